// cColorGradient.cpp -- a scripted map from a position to a colour, by straight lines between sorted points
#include "graphics/cColorGradient.h"
#include "kernel/cCommand.h"

namespace
{
enum
{
    kCmdClear = 1,
    kCmdAddColor = 2
};
const cCommandTemplate kGradientCommands[] = {
    {kCmdClear, "clear"},
    {kCmdAddColor, "addcolor 0.0f FFFFFFFF"},
};
} // namespace

cColorGradient::cColorGradient()
{
    SetType("COLORGRADIENT");
    SetName("ColorGradient");
    RegisterCommands();
}

void cColorGradient::RegisterCommands()
{
    if (NeedsCommands())
        AddCommands(kGradientCommands);
}

void cColorGradient::ExecuteCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case kCmdClear:
        Clear();
        break;
    case kCmdAddColor:
        AddColor(command->GetArgument(1)->GetHex(), command->GetArgument(0)->GetValue());
        break;
    default:
        break;
    }
}

int32_t cColorGradient::FindIndex(float position) const
{
    const int32_t count = mPoints.Count();
    if (count == 0)
        return -1;
    int32_t lo = 0, hi = count;
    while (lo < hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (mPoints[mid].position < position)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void cColorGradient::AddColor(cColor color, float position)
{
    const int32_t i = FindIndex(position);
    if (i == -1 || i == mPoints.Count())
        mPoints.PushBack({position, color});
    else if (mPoints[i].position == position)
        mPoints[i].color = color;
    else
        mPoints.InsertAt(i, {position, color});
}

cColor cColorGradient::GetColor(float t) const
{
    const int32_t count = mPoints.Count();
    if (count == 0)
        return 0;
    const int32_t i = FindIndex(t);
    if (i >= count)
        return mPoints[count - 1].color;
    if (i == 0)
        return mPoints[0].color;
    const cGradientPoint& a = mPoints[i - 1];
    const cGradientPoint& b = mPoints[i];
    const float f = (t - a.position) / (b.position - a.position);
    auto mix = [f](uint32_t c0, uint32_t c1) { return uint32_t(float(c0) * (1.0f - f) + float(c1) * f); };
    return MakeColor(mix(ColorAlpha(a.color), ColorAlpha(b.color)), mix(ColorRed(a.color), ColorRed(b.color)),
                     mix(ColorGreen(a.color), ColorGreen(b.color)),
                     mix(ColorBlue(a.color), ColorBlue(b.color)));
}
