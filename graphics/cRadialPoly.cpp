// cRadialPoly.cpp -- a regular polygon of N sides built of concentric rings, each with its own step and
// colour
#include "graphics/cRadialPoly.h"

namespace
{
// Builds a flat-coloured mesh of rings around a centre, each ring joined to the one inside it by
// two triangles per side. The setters only store sides, rings and offsets; RebuildGeometry reads
// them all and writes every vertex and index anew. Radius and angle steps add up from the centre
// outward, so changing one ring moves all rings outside it.
constexpr float kPi = 3.1415927f;
}

cRadialPoly::cRadialPoly()
{
    // In a constructor this call runs this class's version, even when a derived object is being
    // built.
    RebuildGeometry();
}

void cRadialPoly::SetSides(int32_t sides)
{
    if (sides < 0)
        return;
    mSides = sides;
    if (mExplicitOffsets)
        ResetVertexOffsets();
}

void cRadialPoly::ResetVertexOffsets()
{
    mOffsets.Resize(mSides);
    for (int32_t i = 0; i < mSides; ++i)
        mOffsets[i] = {0.0f, 0.0f, 0.0f};
}

bool cRadialPoly::SetVertexOffset(int32_t side, float x, float y, float z)
{
    if (side < 0 || side >= mSides)
        return false;
    // Zeroing happens only on the first offset; doing it each time would wipe the sides set
    // before.
    if (!mExplicitOffsets)
    {
        mExplicitOffsets = true;
        ResetVertexOffsets();
    }
    mOffsets[side] = {x, y, z};
    return true;
}

void cRadialPoly::SetRing(int32_t i, float radiusStep, float angleStep, cColor color)
{
    if (i < 0)
        return;
    if (mRings.Count() <= i)
        mRings.Resize(i + 1);
    mRings[i] = {radiusStep, angleStep, color};
}

void cRadialPoly::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatColor);
    const int32_t n = mSides;
    const int32_t rings = mRings.Count();
    // Computed in 64 bits so that large counts are caught below instead of overflowing. 3 sides
    // and 2 rings need 9 vertices and 36 indices.
    const int64_t vertexCount = int64_t(n) * (rings + 1);
    const int64_t indexCount = 6 * int64_t(n) * rings;
    if (vertexCount > INT32_MAX || indexCount > INT32_MAX ||
        !PrepareGeometry(int32_t(vertexCount), int32_t(indexCount)))
    {
        ClearGeometry();
        return;
    }
    cVertexColor* v = Vertices<cVertexColor>();
    // The centre is one vertex per side, all at the origin, so the innermost ring can use the same
    // index arithmetic as the others.
    for (int32_t j = 0; j < n; ++j)
        v[j] = {0.0f, 0.0f, 0.0f, mCentreColor};
    // The offset list can be shorter than the sides when they grew after the offsets were set.
    const bool offsets = mExplicitOffsets && mOffsets.Count() >= n;
    // Half a turn puts side 0 at y = -radius, which is upward once the y sign is chosen below.
    float angle = kPi;
    float radius = 0.0f;
    for (int32_t i = 0; i < rings; ++i)
    {
        angle += mRings[i].angleStep;
        radius += mRings[i].radiusStep;
        for (int32_t j = 0; j < n; ++j)
        {
            cVector3 p;
            float a;
            if (offsets)
            {
                // Offsets are scaled by the radius and turned by the ring's angle alone, so a side
                // left at zero stays at the centre.
                p = mOffsets[j] * radius;
                a = angle;
            }
            else
            {
                p = {0.0f, radius, 0.0f};
                a = angle + float(j) * 2.0f * kPi / float(n);
            }
            const float c = FloatCos(a), s = FloatSin(a);
            const float x = p.x * c - p.y * s;
            const float y = p.x * s + p.y * c;
            v[n * (i + 1) + j] = {x, IsYDown() ? y : -y, p.z, mRings[i].color};
            // The modulo joins the last side to the first. With 3 sides, i = 1 and j = 2, the
            // triangles are 8, 6, 5 and 6, 3, 5, stored from index 30.
            const int32_t o = n * (i + 1), b = n * i, jn = (j + 1) % n;
            const int32_t at = 6 * (n * i + j);
            const uint32_t idx[6] = {uint32_t(o + j),  uint32_t(o + jn), uint32_t(b + j),
                                     uint32_t(o + jn), uint32_t(b + jn), uint32_t(b + j)};
            for (int32_t q = 0; q < 6; ++q)
                SetIndex(0, at + q, idx[q]);
        }
    }
}
