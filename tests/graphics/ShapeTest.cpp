// ShapeTest.cpp -- filled outlines and radial polygons as functions of their points, rings and offsets
#include "graphics/cRadialPoly.h"
#include "graphics/cShape.h"
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace
{
// Twice the signed area of the triangles an index list names, summed.
float TriangleArea(cModel& m)
{
    const cVertexColor* v = m.Vertices<cVertexColor>();
    float area = 0;
    // Asking for i + 2 below the count skips an incomplete triangle at the end and runs no rounds
    // for an empty list.
    for (int i = 0; i + 2 < m.GetIndexCount(0); i += 3)
    {
        const cVertexColor &a = v[m.GetIndex(0, i)], &b = v[m.GetIndex(0, i + 1)],
                           &c = v[m.GetIndex(0, i + 2)];
        // The absolute value keeps triangles of opposite winding from cancelling out. Triangles
        // that overlap or reach outside the outline therefore make the sum too large, which is how
        // a bad cut is noticed.
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y));
    }
    // Each cross product is twice a triangle's area: the 10 x 10 square sums to 100 + 100, halved
    // to 100.
    return area / 2;
}
} // namespace

TEST(ShapeGeometry, OutlinesOfEitherWindingAndAConcaveEar)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<float, float>> points;
        // An outline of n points is cut into n - 2 triangles, so 3 * (n - 2) indices: 6 for the
        // square, 9 for the pentagon, 12 for the L.
        int indices;
        // Zero skips the area check, as for the pentagon. The L covers 400 - 100 = 300. Cutting
        // off its first corner, which is reflex, would add the outside triangle (20, 10), (10,
        // 10), (10, 20) of area 50 and leave a rest of 350, 400 in all.
        float area;
    } cases[] = {
        {"two points draw nothing", {{0, 0}, {1, 0}}, 0, 0},
        {"square clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 6, 100},
        {"square anticlockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 6, 100},
        {"pentagon", {{0, 0}, {10, 0}, {12, 8}, {5, 14}, {-2, 8}}, 9, 0},
        {"L shape starting at its reflex corner",
         {{10, 10}, {10, 20}, {0, 20}, {0, 0}, {20, 0}, {20, 10}},
         12,
         300},
    };
    for (const Case& c : cases)
    {
        cShape shape;
        shape.SetColor(0xFF336699);
        for (size_t i = 0; i < c.points.size(); ++i)
            shape.SetPoint(int32_t(i), c.points[i].first, c.points[i].second, 5);
        shape.RebuildGeometry();
        EXPECT_EQ(shape.GetIndexCount(0), c.indices) << c.what;
        if (c.indices == 0)
        {
            EXPECT_EQ(shape.GetVertexCount(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(shape.GetVertexCount(), int32_t(c.points.size())) << c.what;
        const cVertexColor* v = shape.Vertices<cVertexColor>();
        // Vertices keep the order in which the points were set, for both windings, so vertex i can
        // be compared directly with point i.
        for (size_t i = 0; i < c.points.size(); ++i)
        {
            EXPECT_EQ(v[i].x, c.points[i].first) << c.what;
            EXPECT_EQ(v[i].z, 0) << c.what << ": z is not used";
            EXPECT_EQ(v[i].diffuse, 0xFF336699u) << c.what;
        }
        if (c.area > 0)
        {
            EXPECT_FLOAT_EQ(TriangleArea(shape), c.area) << c.what;
        }
    }
}

TEST(ShapeGeometry, SetPointGrowsWithZeroPoints)
{
    cShape shape;
    // Index 2 on an empty shape grows the list to three points; points 0 and 1 are filled with
    // zeros.
    shape.SetPoint(2, 5, 6, 0);
    ASSERT_EQ(shape.GetPointCount(), 3);
    EXPECT_EQ(shape.GetPoint(0).x, 0);
    EXPECT_EQ(shape.GetPoint(2).y, 6);
}

TEST(RadialPolyGeometry, RingsSidesAndBothYConventions)
{
    for (bool yDown : {true, false})
    {
        cRadialPoly poly;
        poly.SetSides(4);
        poly.SetRing(0, 10, 0, 0xFF0000FF);
        poly.SetYDown(yDown);
        poly.RebuildGeometry();
        // Four sides times two circles of vertices: 0 to 3 are copies of the centre, one per side,
        // and 4 to 7 are the ring.
        ASSERT_EQ(poly.GetVertexCount(), 8);
        ASSERT_EQ(poly.GetIndexCount(0), 24);
        const cVertexColor* v = poly.Vertices<cVertexColor>();
        for (int j = 0; j < 4; ++j)
        {
            EXPECT_EQ(v[j].x, 0);
            EXPECT_EQ(v[j].diffuse, 0x80000000u) << "centre colour";
            EXPECT_NEAR(std::hypot(v[4 + j].x, v[4 + j].y), 10, 1e-4);
            EXPECT_EQ(v[4 + j].diffuse, 0xFF0000FFu);
        }
        EXPECT_NEAR(v[4].x, 0, 1e-4);
        // Side 0 is at the top of the screen in both conventions: -10 is up when y grows downward,
        // 10 when it grows upward.
        EXPECT_NEAR(v[4].y, yDown ? -10 : 10, 1e-4);
        // Clockwise on screen: with y down the second side lies right of the top one.
        if (yDown)
        {
            EXPECT_GT(v[5].x, 5);
        }
        // A side is two triangles between the ring and the centre copies. For side j they are 4 +
        // j, 5 + j, j and then 5 + j, 1 + j, j.
        const uint32_t first[6] = {4, 5, 0, 5, 1, 0};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(poly.GetIndex(0, i), first[i]);
        // The last side's six indices start at 3 * 6 = 18. Its neighbour would be vertex 8, which
        // does not exist, so it wraps to 4.
        EXPECT_EQ(poly.GetIndex(0, 18), 7u) << "last side wraps to side 0";
        EXPECT_EQ(poly.GetIndex(0, 19), 4u);
    }
}

TEST(RadialPolyGeometry, RingStepsAccumulate)
{
    cRadialPoly poly;
    poly.SetSides(3);
    poly.SetRing(0, 10, 0.25f, 0xFF000001);
    poly.SetRing(1, 5, 0.25f, 0xFF000002);
    poly.SetYDown(true);
    poly.RebuildGeometry();
    const cVertexColor* v = poly.Vertices<cVertexColor>();
    // Radii are steps from the ring inside: 10 + 5 = 15. With three sides the centre takes
    // vertices 0 to 2 and ring 0 takes 3 to 5, so ring 1 starts at 6. Its angle likewise adds up
    // to 0.25 + 0.25 = 0.5.
    EXPECT_NEAR(std::hypot(v[6].x, v[6].y), 15, 1e-4);
    // Angle pi + 0.5: x' = -15 sin(pi + 0.5).
    EXPECT_NEAR(v[6].x, -15 * std::sin(3.1415927 + 0.5), 1e-3);
    EXPECT_EQ(v[6].diffuse, 0xFF000002u);
}

TEST(RadialPolyGeometry, NoRingsGivesCentreVerticesOnly)
{
    cRadialPoly poly;
    // A new polygon has three sides and no ring, which leaves just the three centre copies and
    // nothing to fill.
    EXPECT_EQ(poly.GetVertexCount(), 3) << "built once by the constructor";
    EXPECT_EQ(poly.GetIndexCount(0), 0);
}

TEST(RadialPolyOffsets, ExplicitOffsetsZeroTheOtherSidesAndRefuseBadIndices)
{
    cRadialPoly poly;
    poly.SetSides(4);
    poly.SetRing(0, 2, 0, 0xFFFFFFFF);
    poly.SetYDown(true);
    EXPECT_FALSE(poly.SetVertexOffset(4, 1, 1, 0)) << "side at the count";
    EXPECT_FALSE(poly.SetVertexOffset(-1, 1, 1, 0));
    // A refused index must not switch the polygon over to explicit offsets, because that would
    // collapse the sides that were never set.
    EXPECT_FALSE(poly.HasExplicitOffsets());
    EXPECT_TRUE(poly.SetVertexOffset(1, 3, 0, 0));
    EXPECT_TRUE(poly.HasExplicitOffsets());
    poly.RebuildGeometry();
    const cVertexColor* v = poly.Vertices<cVertexColor>();
    // Offset (3, 0) x radius 2 turned by the ring angle pi.
    EXPECT_NEAR(v[5].x, -6, 1e-4);
    EXPECT_NEAR(v[5].y, 0, 1e-4);
    // These sides were never given an offset. Theirs is zero, and zero times the radius stays at
    // the centre whatever the angle.
    for (int j : {0, 2, 3})
    {
        EXPECT_NEAR(v[4 + j].x, 0, 1e-5) << "side " << j << " collapses onto the centre";
        EXPECT_NEAR(v[4 + j].y, 0, 1e-5);
    }
    poly.SetSides(6);
    EXPECT_TRUE(poly.SetVertexOffset(5, 1, 0, 0)) << "offsets reset to the new side count";
    poly.RebuildGeometry();
    // Six sides times centre and ring. Index 5 would have been refused before the side count
    // changed.
    EXPECT_EQ(poly.GetVertexCount(), 12);
}
