// Lettering.cpp -- the game's own rounded stroke capitals and figures for titles and logos
#include "Lettering.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace texgen
{

namespace
{
using Stroke = std::vector<Point>;

struct Glyph
{
    float width;
    std::vector<Stroke> strokes;
};

// Points of an elliptic arc in glyph units (degrees; y grows downward, so -90 is the top).
void AppendArc(Stroke& s, float cx, float cy, float rx, float ry, float a0, float a1)
{
    // One segment per 10 degrees, but at least 6 so that short arcs stay round. The absolute value
    // lets a1 lie below a0, which runs the arc the other way.
    const int steps = std::max(6, int(std::fabs(a1 - a0) / 10.0f));
    // Both ends are included, so points pushed before or after join the arc by straight lines.
    for (int i = 0; i <= steps; ++i)
    {
        const float a = (a0 + (a1 - a0) * float(i) / float(steps)) * 3.14159265f / 180.0f;
        s.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
}

// Matching is case-sensitive: a lowercase letter falls to the default like a space.
Glyph Shape(char c)
{
    switch (c)
    {
    case '1':
        return {0.36f, {{{0.02f, 0.24f}, {0.3f, 0}, {0.3f, 1}}}};
    case '2':
    {
        Stroke s;
        AppendArc(s, 0.3f, 0.29f, 0.3f, 0.29f, -165, 25);
        s.push_back({0, 1});
        s.push_back({0.62f, 1});
        return {0.62f, {s}};
    }
    case '3':
    {
        Stroke s;
        AppendArc(s, 0.29f, 0.26f, 0.27f, 0.26f, -160, 90);
        // Starts at (0.29, 0.52), exactly where the upper bowl ended, so the two arcs form one
        // unbroken stroke.
        AppendArc(s, 0.29f, 0.76f, 0.31f, 0.24f, -90, 160);
        return {0.6f, {s}};
    }
    case '4':
        return {0.66f, {{{0.5f, 1}, {0.5f, 0}, {0, 0.7f}, {0.66f, 0.7f}}}};
    case 'A':
        return {0.74f, {{{0, 1}, {0.37f, 0}, {0.74f, 1}}, {{0.15f, 0.64f}, {0.59f, 0.64f}}}};
    case 'D':
    {
        Stroke s{{0, 1}, {0, 0}, {0.3f, 0}};
        AppendArc(s, 0.3f, 0.5f, 0.44f, 0.5f, -90, 90);
        s.push_back({0, 1});
        return {0.74f, {s}};
    }
    case 'E':
        return {0.6f, {{{0.6f, 0}, {0, 0}, {0, 1}, {0.6f, 1}}, {{0, 0.5f}, {0.5f, 0.5f}}}};
    case 'F':
        return {0.58f, {{{0.58f, 0}, {0, 0}, {0, 1}}, {{0, 0.48f}, {0.48f, 0.48f}}}};
    case 'G':
    {
        Stroke s;
        // Runs from the upper right over the top, left and bottom to -352, which is 8 degrees
        // below the middle on the right; the bar then goes inward at that height.
        AppendArc(s, 0.42f, 0.5f, 0.42f, 0.5f, -40, -352);
        s.push_back({0.48f, s.back().y});
        return {0.84f, {s}};
    }
    case 'I':
        return {0.0f, {{{0, 0}, {0, 1}}}};
    case 'L':
        return {0.55f, {{{0, 0}, {0, 1}, {0.55f, 1}}}};
    case 'M':
        return {0.84f, {{{0, 1}, {0, 0}, {0.42f, 0.62f}, {0.84f, 0}, {0.84f, 1}}}};
    case 'N':
        return {0.72f, {{{0, 1}, {0, 0}, {0.72f, 1}, {0.72f, 0}}}};
    case 'O':
    {
        Stroke s;
        AppendArc(s, 0.43f, 0.5f, 0.43f, 0.5f, 0, 360);
        return {0.86f, {s}};
    }
    case 'R':
    {
        Stroke s{{0, 1}, {0, 0}, {0.36f, 0}};
        AppendArc(s, 0.36f, 0.26f, 0.27f, 0.26f, -90, 90);
        s.push_back({0, 0.52f});
        return {0.66f, {s, {{0.3f, 0.52f}, {0.66f, 1}}}};
    }
    case 'S':
    {
        Stroke s;
        AppendArc(s, 0.31f, 0.25f, 0.3f, 0.25f, -20, -270);
        AppendArc(s, 0.31f, 0.75f, 0.31f, 0.25f, -90, 160);
        return {0.62f, {s}};
    }
    case 'T':
        return {0.7f, {{{0, 0}, {0.7f, 0}}, {{0.35f, 0}, {0.35f, 1}}}};
    case 'V':
        return {0.72f, {{{0, 0}, {0.36f, 1}, {0.72f, 0}}}};
    case 'W':
        return {1.0f, {{{0, 0}, {0.24f, 1}, {0.5f, 0.34f}, {0.76f, 1}, {1.0f, 0}}}};
    case 'Y':
        return {0.72f, {{{0, 0}, {0.36f, 0.52f}, {0.72f, 0}}, {{0.36f, 0.52f}, {0.36f, 1}}}};
    default:
        // No strokes, but the width still moves the following letters along.
        return {0.4f, {}};
    }
}

} // namespace

Lettering Letter(const std::string& text, float cx, float top, float capHeight, float weight, float tracking)
{
    const float stroke = weight * capHeight;
    const float half = stroke * 0.5f;
    std::vector<Glyph> glyphs;
    float total = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        glyphs.push_back(Shape(text[i]));
        total += glyphs.back().width * capHeight + stroke;
        // Tracking goes only between letters, so the line stays centred on its ink.
        if (i + 1 < text.size())
            total += tracking * capHeight;
    }
    std::vector<Field> strokes;
    // x follows centrelines, so it starts half a stroke inside the left end. For "II" with cap
    // height 100, weight 0.16, tracking 0.18 and cx 100, total is 50, the left end 75, and the
    // stems stand at 83 and 117.
    float x = cx - total * 0.5f + half;
    for (const Glyph& g : glyphs)
    {
        for (const Stroke& s : g.strokes)
        {
            Stroke placed;
            for (const Point& p : s)
                placed.push_back({x + p.x * capHeight, top + p.y * capHeight});
            strokes.push_back(Polyline(std::move(placed), half));
        }
        x += g.width * capHeight + stroke + tracking * capHeight;
    }

    Lettering out;
    out.width = total;
    out.left = cx - total * 0.5f;
    out.top = top;
    // Measured between centrelines; the round strokes reach half a thickness further above and
    // below.
    out.height = capHeight;
    out.shape = Union(std::move(strokes));
    return out;
}

} // namespace texgen
