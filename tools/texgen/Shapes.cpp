// Shapes.cpp -- signed distance fields of the shapes the drawings are made of, and their combinations
#include "Shapes.h"

#include "Color.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace texgen
{

namespace
{
// Builds every shape as a closure that returns the signed distance at a point, and every
// combination as a closure that calls the closures it was given. A drawing therefore evaluates a
// tree of fields once per sample, from the outermost combination inward. Small parameters are
// captured by value, while point lists, runs and cached samples sit behind shared pointers, so
// copies of a field share them. CoarseField stands apart: it samples a function in its constructor
// and afterwards only interpolates its own grid.
constexpr float kPi = 3.14159265f;

float SegmentDistance(float px, float py, float ax, float ay, float bx, float by)
{
    const float pax = px - ax, pay = py - ay, bax = bx - ax, bay = by - ay;
    const float len2 = bax * bax + bay * bay;
    // Clamping keeps the nearest point on the segment: from (0,0)-(10,0) the point (13,4) gives
    // 1.3, clamped to 1, and distance 5. Coinciding ends leave len2 at 0, and the distance is then
    // to that one point.
    const float h = len2 > 0 ? std::clamp((pax * bax + pay * bay) / len2, 0.0f, 1.0f) : 0.0f;
    const float dx = pax - bax * h, dy = pay - bay * h;
    return std::sqrt(dx * dx + dy * dy);
}
} // namespace

Field Circle(float cx, float cy, float r)
{
    return [=](float x, float y) { return Length(x - cx, y - cy) - r; };
}

Field Ellipse(float cx, float cy, float rx, float ry)
{
    return [=](float x, float y)
    {
        const float nx = (x - cx) / rx, ny = (y - cy) / ry;
        const float k = std::sqrt(nx * nx + ny * ny);
        // At the centre k is 0 and would be divided by below; the nearest edge there is the
        // smaller radius away.
        if (k < 1e-6f)
            return -std::min(rx, ry);
        // Distance along the ray scaled by the local radius: exact on a circle, close on an ellipse.
        const float gx = nx / (rx * k), gy = ny / (ry * k);
        // With rx = 20 and ry = 10, a point 30 right of the centre has k = 1.5 and gradient 0.05,
        // so 0.5 / 0.05 = 10.
        return (k - 1.0f) / std::sqrt(gx * gx + gy * gy);
    };
}

Field RoundBox(float cx, float cy, float hx, float hy, float radius)
{
    // A corner radius cannot exceed either half extent: hx = 20, hy = 5 and radius 8 give 5, a box
    // with fully round ends.
    radius = std::min({radius, hx, hy});
    return [=](float x, float y)
    {
        const float qx = std::fabs(x - cx) - hx + radius;
        const float qy = std::fabs(y - cy) - hy + radius;
        const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // The root counts outside the inner box, the min term inside it. At the centre of hx = 10,
        // hy = 6, radius = 2 this is 0 - 4 - 2 = -6, the way to the nearer side.
        return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Field Capsule(float ax, float ay, float bx, float by, float halfWidth)
{
    return [=](float x, float y) { return SegmentDistance(x, y, ax, ay, bx, by) - halfWidth; };
}

Field Polygon(std::vector<Point> points)
{
    auto pts = std::make_shared<std::vector<Point>>(std::move(points));
    return [pts](float x, float y)
    {
        const std::vector<Point>& v = *pts;
        const size_t n = v.size();
        float d = 1e30f;
        bool inside = false;
        // An empty list makes j wrap, but the loop body never runs and every point counts as far
        // outside.
        for (size_t i = 0, j = n - 1; i < n; j = i++)
        {
            d = std::min(d, SegmentDistance(x, y, v[j].x, v[j].y, v[i].x, v[i].y));
            // Even-odd test: each edge crossed to the right of the point flips inside. The first
            // condition holds only when the ends' heights differ, so horizontal edges never reach
            // the division.
            if ((v[i].y > y) != (v[j].y > y) &&
                x < (v[j].x - v[i].x) * (y - v[i].y) / (v[j].y - v[i].y) + v[i].x)
                inside = !inside;
        }
        return inside ? -d : d;
    };
}

Field Star(float cx, float cy, float outer, float inner, int points, float rotation)
{
    std::vector<Point> v;
    for (int i = 0; i < points * 2; ++i)
    {
        // Corners alternate between the two radii, half a point apart: 5 points give 10 corners at
        // 36 degree steps.
        const float a = rotation + float(i) * kPi / float(points);
        const float r = (i % 2 == 0) ? outer : inner;
        v.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r});
    }
    return Polygon(std::move(v));
}

namespace
{
// A polyline cut into runs of a few segments, each with its box, so that a point skips the runs that
// lie farther away than the nearest segment found so far.
struct Run
{
    float x0, y0, x1, y1;
    size_t first, last; // segments first..last-1 (segment i joins points i and i + 1)
};
} // namespace

Field Polyline(std::vector<Point> points, float halfWidth)
{
    auto pts = std::make_shared<std::vector<Point>>(std::move(points));
    auto runs = std::make_shared<std::vector<Run>>();
    constexpr size_t kRun = 6;
    // Fourteen points give segments 0-5, 6-11 and 12. Writing i + 1 on the left keeps an empty
    // list from wrapping below zero.
    for (size_t i = 0; i + 1 < pts->size(); i += kRun)
    {
        Run r{1e30f, 1e30f, -1e30f, -1e30f, i, std::min(i + kRun, pts->size() - 1)};
        // Includes the point at r.last, which ends the run's last segment and also starts the next
        // run.
        for (size_t k = r.first; k <= r.last; ++k)
        {
            r.x0 = std::min(r.x0, (*pts)[k].x);
            r.y0 = std::min(r.y0, (*pts)[k].y);
            r.x1 = std::max(r.x1, (*pts)[k].x);
            r.y1 = std::max(r.y1, (*pts)[k].y);
        }
        runs->push_back(r);
    }
    return [pts, runs, halfWidth](float x, float y)
    {
        const std::vector<Point>& v = *pts;
        // A single point has no segment and so no run; it becomes a dot of radius halfWidth.
        if (v.size() == 1)
            return Length(x - v[0].x, y - v[0].y) - halfWidth;
        float d = 1e30f;
        for (const Run& r : *runs)
        {
            const float bx = std::max({r.x0 - x, 0.0f, x - r.x1});
            const float by = std::max({r.y0 - y, 0.0f, y - r.y1});
            // The distance to the box is a lower bound for every segment in it. The boxes hold the
            // centre line only, so halfWidth must stay out of this comparison.
            if (bx * bx + by * by >= d * d)
                continue;
            for (size_t i = r.first; i < r.last; ++i)
                d = std::min(d, SegmentDistance(x, y, v[i].x, v[i].y, v[i + 1].x, v[i + 1].y));
        }
        return d - halfWidth;
    };
}

Field Arc(float cx, float cy, float r, float a0, float a1, float halfWidth)
{
    // Keeps half from going negative, which would leave no angle within the arc.
    if (a1 < a0)
        std::swap(a0, a1);
    const float mid = (a0 + a1) * 0.5f, half = (a1 - a0) * 0.5f;
    const float e0x = cx + std::cos(a0) * r, e0y = cy + std::sin(a0) * r;
    const float e1x = cx + std::cos(a1) * r, e1y = cy + std::sin(a1) * r;
    return [=](float x, float y)
    {
        const float dx = x - cx, dy = y - cy;
        // The point's angle measured from the arc's middle, in [-pi, pi].
        float a = std::atan2(dy, dx) - mid;
        a -= std::round(a / (2 * kPi)) * 2 * kPi;
        if (std::fabs(a) <= half)
            return std::fabs(Length(dx, dy) - r) - halfWidth;
        // Beyond either end the nearer end point decides, which rounds the stroke's ends.
        return std::min(Length(x - e0x, y - e0y), Length(x - e1x, y - e1y)) - halfWidth;
    };
}

Field Union(Field a, Field b)
{
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}

Field Union(std::vector<Field> parts)
{
    auto all = std::make_shared<std::vector<Field>>(std::move(parts));
    return [all](float x, float y)
    {
        // An empty list stays at this value, a shape that contains no point.
        float d = 1e30f;
        for (const Field& f : *all)
            d = std::min(d, f(x, y));
        return d;
    };
}

Field Intersect(Field a, Field b)
{
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}

Field Subtract(Field a, Field b)
{
    // Negating b swaps its inside and outside: a = -5 and b = -2 give max(-5, 2) = 2, outside.
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}

Field Grow(Field a, float amount)
{
    return [a = std::move(a), amount](float x, float y) { return a(x, y) - amount; };
}

Field Outline(Field a, float halfWidth)
{
    return [a = std::move(a), halfWidth](float x, float y) { return std::fabs(a(x, y)) - halfWidth; };
}

Field Translate(Field a, float dx, float dy)
{
    return [a = std::move(a), dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

Field Rotate(Field a, float cx, float cy, float angle)
{
    // The query point is turned back by the angle, which makes the shape appear turned forward.
    const float c = std::cos(-angle), s = std::sin(-angle);
    return [a = std::move(a), cx, cy, c, s](float x, float y)
    {
        const float dx = x - cx, dy = y - cy;
        return a(cx + dx * c - dy * s, cy + dx * s + dy * c);
    };
}

Field Cached(const Field& a, int x0, int y0, int x1, int y1)
{
    // A reversed box counts as empty, and every query then goes to the field itself.
    const int w = std::max(0, x1 - x0), h = std::max(0, y1 - y0);
    auto values = std::make_shared<std::vector<float>>(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            (*values)[size_t(y) * size_t(w) + size_t(x)] = a(float(x0 + x) + 0.5f, float(y0 + y) + 0.5f);
    return [a, values, x0, y0, w, h](float x, float y)
    {
        // floor rather than a plain cast: x = -0.5 belongs to pixel -1, where a cast would give 0.
        const int ix = int(std::floor(x)) - x0, iy = int(std::floor(y)) - y0;
        if (ix < 0 || iy < 0 || ix >= w || iy >= h)
            return a(x, y);
        return (*values)[size_t(iy) * size_t(w) + size_t(ix)];
    };
}

CoarseField::CoarseField(int w, int h, int step, const std::function<float(float x, float y)>& f)
    : mColumns(w / step + 2), mRows(h / step + 2), mStep(step), mSamples(size_t(mColumns) * size_t(mRows))
{
    // f is called only here and not kept, so whatever it captures by reference need only outlive
    // the constructor. The two extra columns and rows give the last pixels a right and lower
    // neighbour: w = 100, step = 8 samples up to column 104.
    for (int r = 0; r < mRows; ++r)
        for (int c = 0; c < mColumns; ++c)
            mSamples[size_t(r) * size_t(mColumns) + size_t(c)] =
                f(float(c * step) + 0.5f, float(r * step) + 0.5f);
}

float CoarseField::At(int x, int y) const
{
    // Expects a pixel of the picture, not a negative one. With step 8, x = 20 lies halfway between
    // columns 2 and 3.
    const int c = x / mStep, r = y / mStep;
    const float fx = float(x - c * mStep) / float(mStep), fy = float(y - r * mStep) / float(mStep);
    const int c1 = std::min(c + 1, mColumns - 1), r1 = std::min(r + 1, mRows - 1);
    auto at = [this](int cc, int rr) { return mSamples[size_t(rr) * size_t(mColumns) + size_t(cc)]; };
    const float top = at(c, r) + (at(c1, r) - at(c, r)) * fx;
    const float bottom = at(c, r1) + (at(c1, r1) - at(c, r1)) * fx;
    return top + (bottom - top) * fy;
}

} // namespace texgen
