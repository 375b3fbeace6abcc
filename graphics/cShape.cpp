// cShape.cpp -- a filled polygon from its outline points, in one colour
#include "graphics/cShape.h"

cShape::cShape() = default;

void cShape::SetPoint(int32_t i, float x, float y, float z)
{
    if (i < 0)
        return;
    if (mPoints.Count() <= i)
        mPoints.Resize(i + 1);
    mPoints[i] = {x, y, z};
}

void cShape::Triangulate(cModel& model, const cVector3* points, int32_t count, cArray<int32_t>& work)
{
    work.Clear();
    for (int32_t i = 0; i < count; ++i)
        work.PushBack(i);
    int32_t written = 0;
    // Each pass removes exactly one corner, because the last one is accepted whatever its turn, so
    // the loop must end. Five points give three triangles, 9 indices.
    while (work.Count() >= 3)
    {
        const int32_t m = work.Count();
        for (int32_t k = 0; k < m; ++k)
        {
            const int32_t prev = work[k == 0 ? m - 1 : k - 1];
            const int32_t cur = work[k];
            const int32_t next = work[k == m - 1 ? 0 : k + 1];
            const cVector3& c = points[cur];
            const cVector3& p = points[prev];
            const cVector3& n = points[next];
            // Negative for a counter-clockwise corner with y up: (0,0), (1,0), (1,1) gives -1 and
            // is clipped. In a convex outline of the other winding no corner qualifies, so the
            // last one is clipped each time.
            const float turn = (n.y - c.y) * (p.x - c.x) - (p.y - c.y) * (n.x - c.x);
            if (turn <= 0.0f || k == m - 1)
            {
                model.SetIndex(0, written++, uint32_t(prev));
                model.SetIndex(0, written++, uint32_t(cur));
                model.SetIndex(0, written++, uint32_t(next));
                work.RemoveAt(k);
                break;
            }
        }
    }
    work.Clear();
}

void cShape::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatColor);
    const int32_t n = mPoints.Count();
    // The space asked for is exactly what Triangulate writes. Below three points 3n - 6 is zero or
    // negative, so the geometry is emptied instead.
    if (n < 3 || !PrepareGeometry(n, 3 * n - 6))
    {
        ClearGeometry();
        return;
    }
    cVertexColor* v = Vertices<cVertexColor>();
    for (int32_t k = 0; k < n; ++k)
        v[k] = {mPoints[k].x, mPoints[k].y, 0.0f, mColor};
    Triangulate(*this, mPoints.Items(), n, mWork);
}
