// cCharacteristic.cpp -- a scripted value curve: straight lines between points sorted by x
#include "graphics/cCharacteristic.h"
#include "graphics/CurvePoints.h"
#include "kernel/cCommand.h"

namespace
{
// Commands or direct calls store points, and GetValue reads the curve between them. Search and
// insertion are left to CurvePoints, keyed on the x member in FindIndex, AddValue and GetValue
// alike, so all three work on the same order.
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
    return CurvePoints::FindIndex<&cCharacteristicPoint::x>(mPoints, x);
}

void cCharacteristic::AddValue(float x, float y)
{
    CurvePoints::Add<&cCharacteristicPoint::x>(mPoints, {x, y});
}

float cCharacteristic::GetValue(float x) const
{
    int32_t from, to;
    float f;
    if (!CurvePoints::Segment<&cCharacteristicPoint::x>(mPoints, x, from, to, f))
        return 0.0f;
    // When both indexes are equal, that point's y is taken as it is; otherwise f weighs the two,
    // so y values 10 and 20 with f 0.25 give 12.5.
    return from == to ? mPoints[from].y : (1.0f - f) * mPoints[from].y + f * mPoints[to].y;
}
