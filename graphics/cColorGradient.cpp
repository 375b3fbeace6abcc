// cColorGradient.cpp -- a scripted map from a position to a colour, by straight lines between sorted points
#include "graphics/cColorGradient.h"
#include "graphics/CurvePoints.h"
#include "kernel/cCommand.h"

namespace
{
// Keeps colour points sorted by position and blends between the two neighbours of a queried
// position. Scripts and C++ callers both fill the list through AddColor, and GetColor reads it;
// the searching and ordering is left to CurvePoints, keyed on the position field.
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
        // The script gives the position first and the colour second, the reverse of AddColor's
        // parameters.
        AddColor(command->GetArgument(1)->GetHex(), command->GetArgument(0)->GetValue());
        break;
    default:
        break;
    }
}

int32_t cColorGradient::FindIndex(float position) const
{
    return CurvePoints::FindIndex<&cGradientPoint::position>(mPoints, position);
}

void cColorGradient::AddColor(cColor color, float position)
{
    CurvePoints::Add<&cGradientPoint::position>(mPoints, {position, color});
}

cColor cColorGradient::GetColor(float t) const
{
    int32_t from, to;
    float f;
    if (!CurvePoints::Segment<&cGradientPoint::position>(mPoints, t, from, to, f))
        return 0;
    const cColor a = mPoints[from].color, b = mPoints[to].color;
    // Both indices name the same point here, so its colour is returned exactly, without blending.
    if (from == to)
        return a;
    // The cast truncates: halfway from 0 to 255 gives 127.5, stored as 127.
    auto mix = [f](uint32_t c0, uint32_t c1) { return uint32_t(float(c0) * (1.0f - f) + float(c1) * f); };
    return MakeColor(mix(ColorAlpha(a), ColorAlpha(b)), mix(ColorRed(a), ColorRed(b)),
                     mix(ColorGreen(a), ColorGreen(b)), mix(ColorBlue(a), ColorBlue(b)));
}
