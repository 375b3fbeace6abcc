// Paint.cpp -- filling shapes on a canvas: colours and gradients, soft shadows, glows and light
#include "Paint.h"

#include <cmath>
#include <memory>

namespace texgen
{

Paint Solid(Color c)
{
    return [c](float, float) { return c; };
}

// Needs at least one stop, in rising order of t. Outside their range the first or last colour
// holds, so callers need not clamp t.
Color At(const std::vector<Stop>& stops, float t)
{
    if (t <= stops.front().t)
        return stops.front().c;
    for (size_t i = 1; i < stops.size(); ++i)
        if (t <= stops[i].t)
        {
            const float span = stops[i].t - stops[i - 1].t;
            // With stops at 0, 0.45 and 1, t = 0.725 falls in the second pair and mixes it by
            // 0.275 / 0.55 = 0.5.
            return Mix(stops[i - 1].c, stops[i].c, span > 0 ? (t - stops[i - 1].t) / span : 1.0f);
        }
    return stops.back().c;
}

Paint Linear(float x0, float y0, float x1, float y1, std::vector<Stop> stops)
{
    const float dx = x1 - x0, dy = y1 - y0;
    // The floor avoids a division by zero when both end points coincide; the paint is then the
    // first stop's colour for a list that starts at 0.
    const float len2 = std::max(dx * dx + dy * dy, 1e-6f);
    auto s = std::make_shared<std::vector<Stop>>(std::move(stops));
    // Projects the point onto the line from start to end, so colour is constant at right angles to
    // it. The stops sit behind a shared pointer, so copies of the closure share one list.
    return [=](float x, float y) { return At(*s, ((x - x0) * dx + (y - y0) * dy) / len2); };
}

Paint Linear(float x0, float y0, Color c0, float x1, float y1, Color c1)
{
    return Linear(x0, y0, x1, y1, {{0, c0}, {1, c1}});
}

Paint Radial(float cx, float cy, float radius, std::vector<Stop> stops)
{
    auto s = std::make_shared<std::vector<Stop>>(std::move(stops));
    return [=](float x, float y) { return At(*s, Length(x - cx, y - cy) / radius); };
}

namespace
{
float Coverage(float d, float soft)
{
    // Distances are negative inside a shape. The ramp is soft wide and centred on the edge: with
    // soft = 1, d = -0.5 gives 1, d = 0 gives 0.5 and d = 0.5 gives 0. soft must be above 0.
    return Clamp01(0.5f - d / soft);
}

// Calls draw(x, y, px, py, coverage) for every pixel of the bounds that the shape covers at all.
template <typename Draw>
void Cover(const Canvas& canvas, const Field& shape, float soft, Box bounds, Draw draw)
{
    const Box b = canvas.Clip(bounds);
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
        {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            const float cov = Coverage(shape(px, py), soft);
            if (cov > 0)
                draw(x, y, px, py, cov);
        }
}
} // namespace

void Fill(Canvas& canvas, const Field& shape, const Paint& paint, float soft, Box bounds)
{
    Cover(canvas, shape, soft, bounds,
          [&](int x, int y, float px, float py, float cov) { canvas.Over(x, y, paint(px, py), cov); });
}

void Fill(Canvas& canvas, const Field& shape, const Paint& paint, float soft)
{
    Fill(canvas, shape, paint, soft, canvas.Bounds());
}

void Fill(Canvas& canvas, const Field& shape, Color c, float soft, Box bounds)
{
    Cover(canvas, shape, soft, bounds,
          [&](int x, int y, float, float, float cov) { canvas.Over(x, y, c, cov); });
}

void Fill(Canvas& canvas, const Field& shape, Color c, float soft)
{
    Fill(canvas, shape, c, soft, canvas.Bounds());
}

void Light(Canvas& canvas, const Field& shape, const Paint& paint, float soft, Box bounds)
{
    Cover(canvas, shape, soft, bounds,
          [&](int x, int y, float px, float py, float cov) { canvas.Plus(x, y, paint(px, py), cov); });
}

void Light(Canvas& canvas, const Field& shape, const Paint& paint, float soft)
{
    Light(canvas, shape, paint, soft, canvas.Bounds());
}

void Shadow(Canvas& canvas, const Field& shape, float dx, float dy, float blur, Color c, Box bounds)
{
    const Box b = canvas.Clip(bounds);
    // Keeps the two limits of the Smoothstep below apart when a caller passes a blur of 0.
    blur = std::max(blur, 0.5f);
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
        {
            // Sampling the shape at the point minus the offset moves the shadow by plus dx, dy.
            const float d = shape(float(x) + 0.5f - dx, float(y) + 0.5f - dy);
            const float cov = Smoothstep(blur, -blur, d);
            if (cov > 0)
                canvas.Over(x, y, c, cov);
        }
}

void Shadow(Canvas& canvas, const Field& shape, float dx, float dy, float blur, Color c)
{
    Shadow(canvas, shape, dx, dy, blur, c, canvas.Bounds());
}

void Glow(Canvas& canvas, const Field& shape, float radius, Color c, bool additive, Box bounds)
{
    const Box b = canvas.Clip(bounds);
    // Full strength inside, then exponential decay: about 0.37 at one radius. At four radii the
    // decay alone would still leave 0.018, a visible rim, so the Smoothstep takes it down to zero
    // from three radii on.
    auto strength = [&shape, radius](float x, float y)
    {
        const float d = shape(x, y);
        return d <= 0 ? 1.0f : std::exp(-d / radius) * (1.0f - Smoothstep(radius * 3.0f, radius * 4.0f, d));
    };
    // A wide glow changes slowly: it is sampled on a grid and interpolated, which keeps the large
    // pictures quick to draw.
    const int step = std::clamp(int(radius / 8.0f), 1, 4);
    // Stays null when step is 1, and the loop then evaluates the shape at each pixel. Radius 14
    // gives step 1, 16 gives 2, and 32 or more gives 4.
    std::unique_ptr<CoarseField> coarse;
    // The grid counts from the corner of the clipped box, so the sampler adds that corner back and
    // the lookup below subtracts it.
    if (step > 1)
        coarse = std::make_unique<CoarseField>(b.x1 - b.x0, b.y1 - b.y0, step,
                                               [&](float x, float y)
                                               { return strength(x + float(b.x0), y + float(b.y0)); });
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
        {
            const float t =
                coarse ? coarse->At(x - b.x0, y - b.y0) : strength(float(x) + 0.5f, float(y) + 0.5f);
            if (t <= 0.002f)
                continue;
            if (additive)
                canvas.Plus(x, y, c, t);
            else
                canvas.Over(x, y, c, t);
        }
}

void Glow(Canvas& canvas, const Field& shape, float radius, Color c, bool additive)
{
    Glow(canvas, shape, radius, c, additive, canvas.Bounds());
}

void Bevel(Canvas& canvas, const Field& shape, float width, Color c, Box bounds)
{
    const Box b = canvas.Clip(bounds);
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
        {
            const float d = shape(float(x) + 0.5f, float(y) + 0.5f);
            // Only a band from half a pixel outside the edge to width inside it is touched.
            if (d > 0.5f || d < -width)
                continue;
            const float edge = Coverage(d, 1.0f);
            // Runs from 1 at the edge to 0 at depth width. Squaring it below draws the light
            // towards the edge: halfway in, 0.5 becomes 0.25.
            const float t = 1.0f - Smoothstep(0.0f, width, -d);
            canvas.Over(x, y, c, t * t * edge);
        }
}

void Bevel(Canvas& canvas, const Field& shape, float width, Color c)
{
    Bevel(canvas, shape, width, c, canvas.Bounds());
}

} // namespace texgen
