// Icons.cpp -- the star coin and the star, drawn from distance fields with 4 x 4 samples a texel
#include "Icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace fontgen
{
namespace
{

// Straight colour with its coverage in a: Over takes and returns this form, and Sample multiplies
// the colour by a only when it sums its samples.
struct Rgba
{
    float r, g, b, a;
};

using Point = std::array<float, 2>;

// Signed distance from (x, y) to a closed polygon, negative inside.
float PolygonDistance(const std::vector<Point>& poly, float x, float y)
{
    // Holds the squared distance until the return, so the loop needs no square root per edge.
    float best = 1e9f;
    bool inside = false;
    // j starts at the last point and then trails i, so the edge that closes the polygon is
    // measured too.
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++)
    {
        const Point& a = poly[i];
        const Point& b = poly[j];
        const float ex = b[0] - a[0], ey = b[1] - a[1];
        const float wx = x - a[0], wy = y - a[1];
        // The clamp keeps the nearest point on the edge itself, not on its endless line.
        // Neighbouring points must differ, or this divides 0 by 0.
        const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        const float dx = wx - ex * t, dy = wy - ey * t;
        best = std::min(best, dx * dx + dy * dy);
        // Even-odd test: each edge crossed by a ray towards larger x flips the state. The first
        // condition rules out level edges, so the division by the height difference never meets
        // zero.
        if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
            inside = !inside;
    }
    return inside ? -std::sqrt(best) : std::sqrt(best);
}

// Five points, the first one up; y grows downward as in the texture.
std::vector<Point> StarOutline(float cx, float cy, float outer, float inner)
{
    std::vector<Point> pts;
    for (int i = 0; i < 10; ++i)
    {
        // Starts at minus a quarter turn, which is up, and steps 36 degrees. Even points lie on
        // the outer radius and odd ones on the inner, so the outline is concave between the tips.
        const float angle = -1.5707963f + i * 0.62831853f;
        const float r = (i % 2 == 0) ? outer : inner;
        pts.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
    }
    return pts;
}

// Blends alpha as well, so callers set the result's a to the shape's coverage afterwards. t is not
// clamped here.
Rgba Mix(const Rgba& a, const Rgba& b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `over` (straight colour with coverage) over `under`.
Rgba Over(const Rgba& under, const Rgba& over)
{
    const float a = over.a + under.a * (1 - over.a);
    // Nothing visible in either layer: returning here avoids dividing by zero below.
    if (a <= 0)
        return {0, 0, 0, 0};
    auto ch = [&](float o, float u) { return (o * over.a + u * under.a * (1 - over.a)) / a; };
    return {ch(over.r, under.r), ch(over.g, under.g), ch(over.b, under.b), a};
}

// Coverage of an edge at signed distance d, with half a sample of softening.
float Inside(float d, float soft)
{
    // The ramp is soft wide and centred on the edge: d = 0 gives 0.5, d = -soft / 2 gives 1 and d
    // = soft / 2 gives 0.
    return std::clamp(0.5f - d / soft, 0.0f, 1.0f);
}

// Calls shade with positions in 0..1 of the cell, y downward, so the shapes keep their proportions
// at any cell size.
void Sample(int cell, std::vector<float>& out, const std::function<Rgba(float, float, float)>& shade)
{
    constexpr int n = 4;
    out.assign(size_t(cell) * cell * 4, 0.0f);
    // The spacing of two samples: 1/256 of the cell for a 64-texel cell.
    const float soft = 1.0f / (cell * n);
    for (int py = 0; py < cell; ++py)
        for (int px = 0; px < cell; ++px)
        {
            float acc[4] = {0, 0, 0, 0};
            for (int sy = 0; sy < n; ++sy)
                for (int sx = 0; sx < n; ++sx)
                {
                    const float x = (px + (sx + 0.5f) / n) / cell;
                    const float y = (py + (sy + 0.5f) / n) / cell;
                    const Rgba c = shade(x, y, soft);
                    // Weighting by alpha keeps the colour of clear samples out of edge texels.
                    // With 8 of 16 samples opaque and red 1, the texel holds red 0.5 and alpha
                    // 0.5, which divides back to red 1.
                    acc[0] += c.r * c.a;
                    acc[1] += c.g * c.a;
                    acc[2] += c.b * c.a;
                    acc[3] += c.a;
                }
            float* texel = &out[(size_t(py) * cell + px) * 4];
            for (int k = 0; k < 4; ++k)
                texel[k] = acc[k] / (n * n);
        }
}

const Rgba kEdge{0.20f, 0.11f, 0.0f, 1.0f};
const Rgba kGoldLight{1.0f, 0.90f, 0.42f, 1.0f};
const Rgba kGoldDeep{0.86f, 0.52f, 0.06f, 1.0f};

} // namespace

float DrawStarCoin(int cell, std::vector<float>& rgba)
{
    const float radius = 0.40f, rim = 0.05f, edge = 0.025f;
    const std::vector<Point> star = StarOutline(0.5f, 0.51f, 0.23f, 0.10f);
    Sample(cell, rgba,
           [&](float x, float y, float soft)
           {
               const float d = std::hypot(x - 0.5f, y - 0.5f) - radius;
               Rgba c{0, 0, 0, 0};
               // Subtracting from a distance grows a shape and adding shrinks it: the dark disc
               // reaches 0.425, the rim 0.40 and the face 0.35. Larger discs go first, so each
               // later one leaves a ring of the one before.
               c = Over(c, {kEdge.r, kEdge.g, kEdge.b, Inside(d - edge, soft)});
               // Rim lit from above, face shaded the other way so the coin looks struck.
               const float t = std::clamp((y - 0.1f) / 0.8f, 0.0f, 1.0f);
               Rgba rimColour = Mix(kGoldLight, kGoldDeep, t);
               rimColour.a = Inside(d, soft);
               c = Over(c, rimColour);
               Rgba face = Mix(kGoldDeep, kGoldLight, t);
               face.a = Inside(d + rim, soft);
               c = Over(c, face);
               const float s = PolygonDistance(star, x, y);
               Rgba emboss = Mix(Rgba{1.0f, 0.97f, 0.70f, 1}, kGoldLight, t);
               emboss.a = Inside(s, soft);
               // The star grown by 0.015 in a darker gold goes under the emboss, leaving a thin
               // contour around it.
               c = Over(c, {kGoldDeep.r * 0.8f, kGoldDeep.g * 0.8f, kGoldDeep.b, Inside(s - 0.015f, soft)});
               return Over(c, emboss);
           });
    // The dark disc's diameter plus a small gap: 2 * 0.425 + 0.04 = 0.89 of the cell.
    return 2 * (radius + edge) + 0.04f;
}

float DrawStar(int cell, std::vector<float>& rgba)
{
    // The centre lies below the middle because the two lower tips reach down less than the top one
    // reaches up: the star spans about 0.09 to 0.89 in y.
    const std::vector<Point> star = StarOutline(0.5f, 0.53f, 0.44f, 0.19f);
    const float edge = 0.03f;
    Sample(cell, rgba,
           [&](float x, float y, float soft)
           {
               const float d = PolygonDistance(star, x, y);
               Rgba c{kEdge.r, kEdge.g, kEdge.b, Inside(d - edge, soft)};
               Rgba fill = Mix(kGoldLight, kGoldDeep, std::clamp((y - 0.1f) / 0.85f, 0.0f, 1.0f));
               fill.a = Inside(d, soft);
               c = Over(c, fill);
               // A lighter core, brighter at the top, so the star reads as raised.
               Rgba shine{1.0f, 1.0f, 0.85f, 0.55f * Inside(d + 0.07f, soft) * (y < 0.5f ? 1.0f : 0.4f)};
               // The core begins 0.07 inside the outline and covers at most 0.55 in the upper half
               // and 0.22 in the lower, so the gold gradient still shows through.
               return Over(c, shine);
           });
    // The side tips span about 0.84 and the dark edge adds 0.06, so this leaves a narrow gap in
    // the text.
    return 0.92f;
}

} // namespace fontgen
