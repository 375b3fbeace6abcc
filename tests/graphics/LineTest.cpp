// LineTest.cpp -- ribbon lines as functions of points, bands, closure, segment colours and shading
#include "graphics/ColorFunctions.h"
#include "graphics/cLine.h"
#include <cmath>
#include <gtest/gtest.h>

TEST(LineGeometry, OnePointDrawsNothing)
{
    cLine line;
    line.SetWidth(10, 0xFFFFFFFF);
    // A lone point has no segment to take a direction from, so there is nothing to offset a band
    // along.
    line.SetPoint(0, 5, 5, 0);
    line.RebuildGeometry();
    EXPECT_EQ(line.GetVertexCount(), 0);
    EXPECT_EQ(line.GetIndexCount(0), 0);
}

TEST(LineGeometry, OpenHorizontalSegmentWithOneBand)
{
    // Two stations per point (the centre and one band edge) over two points give 4 vertices; one
    // segment times one band gives 6 indices. The points lie at z 7, yet the vertices are written
    // with z 0.
    const cColor band = 0x80FF0080, centre = 0x80808080;
    cLine line;
    line.SetColor(centre);
    line.SetWidth(10, band);
    line.SetPoint(0, 0, 0, 7);
    line.SetPoint(1, 100, 0, 7);
    line.RebuildGeometry();
    ASSERT_EQ(line.GetVertexCount(), 4);
    ASSERT_EQ(line.GetIndexCount(0), 6);
    const cVertexColor* v = line.Vertices<cVertexColor>();
    // Vertices run point by point, centre first and then the band edge, which lies toward -y for a
    // line heading along +x.
    const float want[4][2] = {{0, 0}, {0, -10}, {100, 0}, {100, -10}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, want[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, want[i][1]) << i;
        EXPECT_EQ(v[i].z, 0) << i;
    }
    // The modulation keeps the high byte of the product: 0x80 * 0xFF = 0x7F80, which gives 0x7F.
    // Even white by white drops to 0xFE.
    EXPECT_EQ(v[0].diffuse, 0x7F7F7F7Fu) << "0x80 modulated by white becomes 0x7F";
    EXPECT_EQ(v[1].diffuse, ModulateColor(band, 0xFFFFFFFF));
    // Two triangles that share the diagonal from vertex 1 to vertex 2.
    const uint32_t indices[6] = {2, 0, 1, 1, 3, 2};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(line.GetIndex(0, i), indices[i]);
}

TEST(LineGeometry, StationsOfBothSidesInOrder)
{
    cLine line;
    line.SetColor(0xFFFFFFFF);
    // Band widths add up outward from the centre: side A ends at 2 and 2 + 3 = 5, side B at 4 and
    // 4 + 5 = 9. With the centre that makes 5 stations per point, and 4 bands of 6 indices.
    line.AddBandA(2, 0xFF0000A1);
    line.AddBandA(3, 0xFF0000A2);
    line.AddBandB(4, 0xFF0000B1);
    line.AddBandB(5, 0xFF0000B2);
    line.SetPoint(0, 0, 0, 0);
    line.SetPoint(1, 10, 0, 0);
    line.RebuildGeometry();
    ASSERT_EQ(line.GetVertexCount(), 10);
    EXPECT_EQ(line.GetIndexCount(0), 24);
    const cVertexColor* v = line.Vertices<cVertexColor>();
    // Offset direction is (0, 1): side B toward +y (outermost first), side A toward -y.
    const float y[5] = {9, 4, 0, -2, -5};
    // Each colour is one lower per non-zero byte than the one set, for example 0xA1 * 0xFF =
    // 0xA05F, which keeps 0xA0.
    const cColor c[5] = {0xFE0000B1, 0xFE0000B0, 0xFEFEFEFE, 0xFE0000A0, 0xFE0000A1};
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].y, y[i]) << i;
        EXPECT_EQ(v[i].diffuse, c[i]) << i;
    }
}

TEST(LineGeometry, RightAngleMitreIsRootTwoWidthsAlongTheBisector)
{
    cLine line;
    line.SetWidth(10, 0xFFFFFFFF);
    line.SetPoint(0, 0, 0, 0);
    line.SetPoint(1, 100, 0, 0);
    line.SetPoint(2, 100, 100, 0);
    line.RebuildGeometry();
    const cVertexColor* v = line.Vertices<cVertexColor>();
    // Vertices 2 and 3 are the corner's centre and band edge. The two segments offset toward (0,
    // -1) and (1, 0), so the mitre points along (1, -1) with length 10 / cos 45 = 14.14, which is
    // (10, -10).
    const float dx = v[3].x - v[2].x, dy = v[3].y - v[2].y;
    EXPECT_NEAR(std::hypot(dx, dy), 10 * std::sqrt(2.0f), 1e-3);
    EXPECT_NEAR(dx, -dy, 1e-3) << "along the bisector";
    EXPECT_GT(dx, 0);
    EXPECT_EQ(line.GetIndexCount(0), 12);
}

TEST(LineGeometry, ClosedSquareCountsAndClosingSegment)
{
    // Segment colours give every point two rows, arriving and leaving, so the vertices double from
    // 4 * 2 to 4 * 4. The indices stay at 4 segments of 6, as no quad joins the two rows of one
    // point.
    for (bool segments : {false, true})
    {
        cLine line;
        line.SetWidth(4, 0xFFFFFFFF);
        line.SetClosed();
        if (segments)
            line.SetSegmentColors();
        const float p[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
        for (int i = 0; i < 4; ++i)
            line.SetPoint(i, p[i][0], p[i][1], 0);
        line.RebuildGeometry();
        EXPECT_EQ(line.GetVertexCount(), segments ? 16 : 8);
        ASSERT_EQ(line.GetIndexCount(0), 24);
        // The closing segment joins the last point's leaving row to point 0.
        const uint32_t r = segments ? 14 : 6;
        // The closing quad takes the last six indices, from 18 on. It is split along the diagonal
        // from r to vertex 1, the other one than in the open segment tested above.
        const uint32_t closing[6] = {0, r, 1, r + 1, 1, r};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(line.GetIndex(0, 18 + i), closing[i]) << segments;
    }
}

TEST(LineColors, SegmentColoursHoldTheFirstPointsColour)
{
    cLine line;
    line.SetColor(0xFFFFFFFF);
    line.SetSegmentColors();
    line.SetPoint(0, 0, 0, 0);
    line.SetPoint(1, 10, 0, 0);
    line.SetPoint(2, 20, 0, 0);
    line.SetPointColor(0, 0xFF0000FF);
    line.SetPointColor(1, 0xFF00FF00);
    line.SetPointColor(2, 0xFFFF0000);
    line.RebuildGeometry();
    const cVertexColor* v = line.Vertices<cVertexColor>();
    // One station per row; rows 2k (arriving, colour k - 1) and 2k + 1 (leaving, colour k).
    EXPECT_EQ(v[0].diffuse, ModulateColor(0xFFFFFFFF, 0xFFFF0000))
        << "first point arrives in the last colour";
    EXPECT_EQ(v[1].diffuse, ModulateColor(0xFFFFFFFF, 0xFF0000FF));
    // Both ends of the first segment, the leaving row of point 0 and the arriving row of point 1,
    // hold the same colour, so nothing blends along the segment.
    EXPECT_EQ(v[2].diffuse, ModulateColor(0xFFFFFFFF, 0xFF0000FF));
    EXPECT_EQ(v[3].diffuse, ModulateColor(0xFFFFFFFF, 0xFF00FF00));
    EXPECT_EQ(line.GetIndexCount(0), 0) << "no bands, no quads";
}

TEST(LineColors, ShadePointsByFacing)
{
    cLine line;
    // Edges of a square: +x, +y, -x, -y; normals (e.y, -e.x): (0,-1), (1,0), (0,1), (-1,0).
    const float p[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    for (int i = 0; i < 4; ++i)
        line.SetPoint(i, p[i][0], p[i][1], 0);
    // Shading writes point colours directly, so no rebuild is needed before reading them. The line
    // is never closed, yet point 3 still takes its edge from itself to point 0.
    line.ShadePoints(0, 0, 1, 0, false);
    EXPECT_EQ(line.GetPointColor(0), 0xFFFFFFFFu) << "normal against the light";
    EXPECT_EQ(line.GetPointColor(1), 0xFF000000u) << "perpendicular";
    EXPECT_EQ(line.GetPointColor(2), 0xFF000000u) << "facing away";
    // The new shades replace the old ones: point 2 could not turn from black to white if they were
    // multiplied in.
    line.ShadePoints(0, 0, 1, 0, true);
    EXPECT_EQ(line.GetPointColor(2), 0xFFFFFFFFu) << "reverse flips the normals";
    EXPECT_EQ(line.GetPointColor(0), 0xFF000000u);
    // The direction (1, 1) has length root 2 and must be normalised. Against normal (-1, 0) it
    // then gives 0.7071; unnormalised it would give 1 and full white.
    line.ShadePoints(0, 1, 1, 0, false);
    EXPECT_EQ(line.GetPointColor(3), 0xFFB4B4B4u) << "45 degrees: trunc(255 / sqrt 2) = 180";
}
