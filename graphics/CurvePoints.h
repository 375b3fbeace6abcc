// CurvePoints.h -- sorted key points shared by colour gradients and value curves
#pragma once
#include "kernel/cArray.h"
#include <cstdint>

// Key is the float member that orders the points: ascending, at most one point per key.
namespace CurvePoints
{
// -1 without points; the index of a point with exactly that key; otherwise the insertion index (the
// number of points with a smaller key).
template <auto Key, typename Point> int32_t FindIndex(const cArray<Point>& points, float key)
{
    const int32_t count = points.Count();
    if (count == 0)
        return -1;
    int32_t lo = 0, hi = count;
    while (lo < hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (points[mid].*Key < key)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Replaces the point with the same key, or inserts it in order.
template <auto Key, typename Point> void Add(cArray<Point>& points, const Point& point)
{
    const int32_t i = FindIndex<Key>(points, point.*Key);
    if (i == -1 || i == points.Count())
        points.PushBack(point);
    else if (points[i].*Key == point.*Key)
        points[i] = point;
    else
        points.InsertAt(i, point);
}

// The stretch that holds key: false without points. At or before the first point from = to = 0, beyond
// the last from = to = the last; otherwise the two points around key and f, its fraction between them.
template <auto Key, typename Point>
bool Segment(const cArray<Point>& points, float key, int32_t& from, int32_t& to, float& f)
{
    const int32_t count = points.Count();
    if (count == 0)
        return false;
    const int32_t i = FindIndex<Key>(points, key);
    f = 0.0f;
    if (i >= count || i == 0)
    {
        from = to = i >= count ? count - 1 : 0;
        return true;
    }
    from = i - 1;
    to = i;
    f = (key - points[from].*Key) / (points[to].*Key - points[from].*Key);
    return true;
}
} // namespace CurvePoints
