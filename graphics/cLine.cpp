// cLine.cpp -- a polyline drawn as a flat ribbon of coloured bands with mitred joints
#include "graphics/cLine.h"
#include "graphics/ColorFunctions.h"

namespace
{
// Turns a list of points and two lists of band profiles into a triangle ribbon in the xy plane.
// The setters only change the lists; RebuildGeometry lays a row of vertices across the line at
// each point and joins neighbouring rows with quads. ShadePoints computes point colours from a
// light, and like the other setters it takes effect at the next rebuild.
cVector3 Unit(const cVector3& v)
{
    cVector3 u = v;
    u.Normalize();
    return u;
}
} // namespace

cLine::cLine()
{
    RebuildGeometry();
}

void cLine::SetPoint(int32_t i, float x, float y, float z)
{
    if (i < 0)
        return;
    if (mPoints.Count() <= i)
        mPoints.Resize(i + 1);
    mPoints[i] = {x, y, z};
    // Moving a point resets its colour to white, so SetPointColor has to follow SetPoint, not
    // precede it.
    SetPointColor(i, 0xFFFFFFFF);
}

void cLine::SetPointColor(int32_t i, cColor color)
{
    if (i < 0)
        return;
    while (mPointColors.Count() <= i)
        mPointColors.PushBack(0xFFFFFFFF);
    mPointColors[i] = color;
}

void cLine::SetWidth(float width, cColor color)
{
    // Only the first band of side A is replaced; further bands and side B stay.
    if (mSideA.Count() == 0)
        mSideA.PushBack({width, color});
    else
        mSideA[0] = {width, color};
}

void cLine::ClearProfiles()
{
    mSideA.Clear();
    mSideB.Clear();
}

void cLine::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatColor);
    const int32_t n = mPoints.Count();
    if (n < 2)
    {
        ClearGeometry();
        return;
    }
    const int32_t a = mSideA.Count(), b = mSideB.Count();
    // One vertex per band edge, with the centre line shared by both sides: two bands on A and one
    // on B need 4 stations.
    const int32_t stations = a + b + 1;
    // With segment colours each point gets two rows, one for the segment arriving and one for the
    // segment leaving, so that colours change sharply there.
    const int32_t rows = mSegmentColors ? 2 : 1;
    const int64_t vertexCount = int64_t(n) * stations * rows;
    const int64_t indexCount = 6 * int64_t(a + b) * (mClosed ? n : n - 1);
    if (vertexCount > INT32_MAX || indexCount > INT32_MAX ||
        !PrepareGeometry(int32_t(vertexCount), int32_t(indexCount)))
    {
        ClearGeometry();
        return;
    }
    while (mPointColors.Count() < n)
        mPointColors.PushBack(0xFFFFFFFF);

    float sideBWidth = 0.0f;
    for (int32_t j = 0; j < b; ++j)
        sideBWidth += mSideB[j].width;

    cVertexColor* v = Vertices<cVertexColor>();
    const cVector3* P = mPoints.Items();
    for (int32_t k = 0; k < n; ++k)
    {
        // Reference direction d and tangent t.
        cVector3 d, t;
        // The ends of an open line have one neighbour and are cut square. Elsewhere t is the sum
        // of the two unit directions, which bisects the bend; a closed line wraps round to find
        // its neighbours.
        if (!mClosed && k == 0)
            d = t = Unit(P[1] - P[0]);
        else if (!mClosed && k == n - 1)
            d = t = Unit(P[n - 1] - P[n - 2]);
        else if (k == 0)
        {
            d = Unit(P[1] - P[0]);
            t = Unit(P[0] - P[n - 1]) + d;
        }
        else if (k == n - 1)
        {
            d = Unit(P[n - 1] - P[n - 2]);
            t = Unit(P[0] - P[n - 1]) + d;
        }
        else
        {
            d = Unit(P[k + 1] - P[k]);
            t = Unit(P[k] - P[k - 1]) + d;
        }
        // Dividing by m lengthens the offset at a bend so that the band edges meet.
        const float length = t.Length();
        cVector3 u = length != 0.0f ? t / length : t;
        // This is the cosine of half the bend. At a right angle it is 0.707, so the offset grows
        // to 1.414. When the line doubles straight back t is zero, nothing is divided and the row
        // collapses onto the point.
        const float m = cVector3::Dot(u, d);
        float ox = length != 0.0f ? -t.y / length : -t.y;
        float oy = length != 0.0f ? t.x / length : t.x;
        if (m != 0.0f)
        {
            ox /= m;
            oy /= m;
        }

        for (int32_t row = 0; row < rows; ++row)
        {
            cColor pointColor = mPointColors[k];
            // The arriving row takes the previous point's colour, so a segment is coloured by the
            // point it starts from; point 0 wraps to the last one.
            if (mSegmentColors && row == 0)
                pointColor = mPointColors[k == 0 ? n - 1 : k - 1];
            cVertexColor* out = v + (int64_t(k) * rows + row) * stations;
            auto station = [&](float s, cColor color) {
                *out++ = {P[k].x - s * ox, P[k].y - s * oy, 0.0f, ModulateColor(color, pointColor)};
            };
            // Side B is written from its outer edge inwards. With widths 2 and 3 from the centre,
            // the stations lie at -5 and -2, followed by the centre at 0 and then side A at
            // positive distances.
            float s = -sideBWidth;
            for (int32_t j = 0; j < b; ++j)
            {
                station(s, mSideB[b - 1 - j].color);
                s += mSideB[b - 1 - j].width;
            }
            station(0.0f, mColor);
            s = 0.0f;
            for (int32_t j = 0; j < a; ++j)
            {
                s += mSideA[j].width;
                station(s, mSideA[j].color);
            }
        }
    }

    const int32_t bands = a + b;
    for (int32_t k = 0; k < n - 1; ++k)
    {
        // Joins the leaving row of point k to the arriving row of point k + 1; for k = 1 with
        // segment colours these are rows 3 and 4.
        const uint32_t p = uint32_t((mSegmentColors ? 2 * k + 1 : k) * stations);
        const uint32_t q = uint32_t((mSegmentColors ? 2 * k + 2 : k + 1) * stations);
        for (int32_t j = 0; j < bands; ++j)
        {
            const int32_t at = 6 * (bands * k + j);
            const uint32_t idx[6] = {q + j, p + j, p + j + 1, p + j + 1, q + j + 1, q + j};
            for (int32_t i = 0; i < 6; ++i)
                SetIndex(0, at + i, idx[i]);
        }
    }
    if (mClosed)
    {
        // The closing segment runs from the very last row back to row 0 and fills the index slots
        // after the n - 1 ordinary segments.
        const uint32_t r = uint32_t((mSegmentColors ? 2 * n - 1 : n - 1) * stations);
        for (int32_t j = 0; j < bands; ++j)
        {
            const uint32_t jj = uint32_t(j);
            SetQuadIndices(6 * (bands * (n - 1) + j), jj, r + jj, jj + 1, r + jj + 1);
        }
    }
}

void cLine::ShadePoints(float tilt, float lightX, float lightY, float lightZ, bool reverse)
{
    const int32_t n = mPoints.Count();
    cVector3 l(lightX, lightY, lightZ);
    l.Normalize();
    for (int32_t k = 0; k < n; ++k)
    {
        // The edge leaving the point decides its shade; the last point uses the edge back to point
        // 0.
        cVector3 e = (k == n - 1 ? mPoints[0] : mPoints[k + 1]) - mPoints[k];
        if (reverse)
        {
            e.x = -e.x;
            e.y = -e.y;
        }
        const float h = FloatSqrt(e.x * e.x + e.y * e.y);
        cVector3 normal = h != 0.0f ? cVector3(e.y / h, -e.x / h, tilt) : cVector3(e.y, -e.x, tilt);
        normal.Normalize();
        float g = -cVector3::Dot(normal, l) * 255.0f;
        // Written as a negated comparison so that NaN also becomes 0 before the integer cast.
        if (!(g > 0.0f))
            g = 0.0f;
        if (g > 255.0f)
            g = 255.0f;
        // The multiplication repeats the grey level in all three channels: 200 gives 0xFFC8C8C8.
        SetPointColor(k, 0xFF000000u + uint32_t(g) * 0x010101u);
    }
}
