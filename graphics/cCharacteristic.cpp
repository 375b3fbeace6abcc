// cCharacteristic.cpp -- a scripted value curve: straight lines between points sorted by x
#include "graphics/cCharacteristic.h"
#include "kernel/cCommand.h"

namespace
{
enum
{
    kCmdClear = 1,
    kCmdAddValue = 2
};
const cCommandTemplate kCharacteristicCommands[] = {
    {kCmdClear, "clear"},
    {kCmdAddValue, "addvalue 0.0f 0.0f"},
};
} // namespace

cCharacteristic::cCharacteristic()
{
    SetType("CHARACTERISTIC");
    SetName("Characteristic");
    RegisterCommands();
}

void cCharacteristic::RegisterCommands()
{
    if (NeedsCommands())
        AddCommands(kCharacteristicCommands);
}

void cCharacteristic::ExecuteCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case kCmdClear:
        Clear();
        break;
    case kCmdAddValue:
        AddValue(command->GetArgument(0)->GetValue(), command->GetArgument(1)->GetValue());
        break;
    default:
        break;
    }
}

int32_t cCharacteristic::FindIndex(float x) const
{
    const int32_t count = mPoints.Count();
    if (count == 0)
        return -1;
    int32_t lo = 0, hi = count;
    while (lo < hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (mPoints[mid].x < x)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void cCharacteristic::AddValue(float x, float y)
{
    const int32_t i = FindIndex(x);
    if (i == -1 || i == mPoints.Count())
        mPoints.PushBack({x, y});
    else if (mPoints[i].x == x)
        mPoints[i].y = y;
    else
        mPoints.InsertAt(i, {x, y});
}

float cCharacteristic::GetValue(float x) const
{
    const int32_t count = mPoints.Count();
    if (count == 0)
        return 0.0f;
    const int32_t i = FindIndex(x);
    if (i >= count)
        return mPoints[count - 1].y;
    if (i == 0)
        return mPoints[0].y;
    const cCharacteristicPoint& a = mPoints[i - 1];
    const cCharacteristicPoint& b = mPoints[i];
    const float f = (x - a.x) / (b.x - a.x);
    return (1.0f - f) * a.y + f * b.y;
}
