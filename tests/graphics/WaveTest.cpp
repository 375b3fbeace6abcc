// WaveTest.cpp -- wave mesh geometry, easing and colours over injected time, and the editor grid
#include "graphics/ColorFunctions.h"
#include "graphics/cGrid.h"
#include "graphics/cWaveMesh.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Models here are driven by injected time: StepFor feeds Update fixed slices, so results do not
// depend on a real clock. It rounds the step count because a quotient such as 1.99 / 0.01 may land
// just under the whole number and lose a step. Wave vertices are read after a Draw, while the grid
// has them from construction and needs RebuildGeometry after a setting changes. Both wave vertices
// and height cells are addressed by row and column, with 21 vertices to a row.
void StepFor(cModel& model, float seconds, float dt = 0.01f)
{
    const int steps = int(std::lround(seconds / dt));
    for (int i = 0; i < steps; ++i)
        model.Update(dt);
}
} // namespace

TEST(WaveMeshGeometry, GridCountsPositionsAndIndices)
{
    cWaveMesh wave;
    // The last argument is the number of rows; the columns are fixed at 20. That gives 21 x 11 =
    // 231 vertices and 20 x 10 cells with 6 indices each, 1200.
    wave.SetGrid(1600, 400, 10);
    wave.Draw(cMatrix(), true);
    ASSERT_EQ(wave.GetVertexCount(), 21 * 11);
    ASSERT_EQ(wave.GetIndexCount(0), 1200);
    for (int r = 0; r <= 10; ++r)
        for (int c = 0; c <= 20; ++c)
            ASSERT_FLOAT_EQ(wave.GetHeightCell(c, r)->value, 1.0f);
    // Columns run from 0 to 20, and a cell outside them is answered with null.
    EXPECT_EQ(wave.GetHeightCell(21, 0), nullptr);
    const cVertexColorTex* v = wave.Vertices<cVertexColorTex>();
    // Row 3, column 5: x = 5 * 1600 / 20 = 400 and y = 3 * 400 / 10 = 120.
    EXPECT_FLOAT_EQ(v[21 * 3 + 5].x, 400);
    EXPECT_FLOAT_EQ(v[21 * 3 + 5].y, 120);
    EXPECT_FLOAT_EQ(v[21 * 10 + 20].x, 1600);
    // Cell (row 1, column 2): a = 21 + 2, b = a + 21.
    const uint32_t cell[6] = {23, 24, 44, 45, 44, 24};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(wave.GetIndex(0, 6 * (20 * 1 + 2) + i), cell[i]);
}

TEST(WaveMeshGeometry, TextureCoordinatesWobbleOnlyInsideRows)
{
    cWaveMesh wave;
    wave.SetGrid(100, 100, 4);
    // Only the fraction of the scroll reaches the coordinates: 2.25 shifts v by 0.25, so the last
    // row reads 1 + 0.25.
    wave.SetScroll(2.25f);
    StepFor(wave, 1.0f, 0.5f);
    wave.Draw(cMatrix(), true);
    const cVertexColorTex* v = wave.Vertices<cVertexColorTex>();
    const float T = wave.GetClock();
    EXPECT_FLOAT_EQ(v[3].v, 0.25f) << "first row: scroll only";
    EXPECT_FLOAT_EQ(v[21 * 4 + 3].v, 1.25f) << "last row unchanged by the wobble";
    // For row 2 of 4 and column 3: the phase is column + 2 * row, the 0.5 is 2 / 4, and the last
    // 0.25 is the scroll. T is read from the wave because the phase follows its own clock.
    const float want = std::sin(T * 0.4f + 3 + 2 * 2) * 0.0075f + 0.5f + 0.25f;
    EXPECT_NEAR(v[21 * 2 + 3].v, want, 1e-5);
    EXPECT_FLOAT_EQ(v[21 * 2 + 3].u, 3.0f / 20);
}

TEST(WaveMeshHeights, EaseWithoutOvershoot)
{
    cWaveMesh wave;
    wave.SetGrid(100, 100, 1);
    cWaveMesh::cHeight* down = wave.GetHeightCell(0, 0);
    cWaveMesh::cHeight* up = wave.GetHeightCell(1, 0);
    down->target = 0;
    up->value = 0;
    up->target = 1;
    // Heights start at 1. After 199 steps the falling one has lost 0.995; two more steps take it
    // to the target, where it must stop exactly.
    StepFor(wave, 1.99f);
    EXPECT_GT(down->value, 0);
    StepFor(wave, 0.02f);
    EXPECT_EQ(down->value, 0) << "falls at 0.5 per second";
    // The clock is now at 3.31 s, and 3.31 * 0.3 = 0.993 is just short of 1. The next 0.05 s would
    // pass it, so the value is held at the target.
    StepFor(wave, 1.3f);
    EXPECT_LT(up->value, 1);
    StepFor(wave, 0.05f);
    EXPECT_EQ(up->value, 1) << "rises at 0.3 per second, reached after about 3.33 s";
    StepFor(wave, 1.0f);
    EXPECT_EQ(up->value, 1);
    EXPECT_EQ(down->value, 0);
}

TEST(WaveMeshColors, StylesAndHeightAlpha)
{
    cWaveMesh wave;
    wave.SetGrid(100, 100, 4);
    wave.SetStyle("simple", 0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0);
    wave.GetHeightCell(0, 0)->value = 0.5f;
    wave.Draw(cMatrix(), true);
    const cVertexColorTex* v = wave.Vertices<cVertexColorTex>();
    // The height scales alpha: 0.5 * 255 is cut to 127, and (127 * 254) >> 8 = 126.
    EXPECT_EQ(ColorAlpha(v[0].diffuse), uint32_t((int(0.5f * 255) * 254) >> 8));
    EXPECT_EQ(ColorAlpha(v[1].diffuse), 253u) << "(255 x 254) >> 8";

    wave.SetStyle("bottom", 0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0);
    wave.Draw(cMatrix(), true);
    v = wave.Vertices<cVertexColorTex>();
    // Only colour C has any green, so the green byte tells how far a vertex has moved toward it.
    EXPECT_GT(ColorGreen(v[21 * 4].diffuse), 250u) << "the bottom row shades toward colour C";
    EXPECT_EQ(ColorGreen(v[1].diffuse), 0u);

    wave.SetStyle("other", 0xFF0000FF, 0xFFFF0000, 0xFF00FF00, 0);
    // The colour is copied out before the next Draw, which may rewrite the vertices that v points
    // to.
    const cColor before = v[1].diffuse;
    wave.Draw(cMatrix(), true);
    EXPECT_EQ(wave.Vertices<cVertexColorTex>()[1].diffuse, before) << "unknown styles leave colours";
}

TEST(WaveMeshColors, FadeawayIsTransparentUntilEightSeconds)
{
    cWaveMesh wave;
    wave.SetGrid(100, 100, 2);
    wave.SetStyle("fadeaway", 0xFF202020, 0xFFFFFFFF, 0x00000000, 0);
    StepFor(wave, 7.9f, 0.1f);
    wave.Draw(cMatrix(), true);
    const cVertexColorTex* v = wave.Vertices<cVertexColorTex>();
    for (int i = 0; i < wave.GetVertexCount(); ++i)
        ASSERT_EQ(ColorAlpha(v[i].diffuse), 0u) << i;
    // The clock now stands at 19.9 s, well past the 8 s, so the first vertex has had time to fade
    // in.
    StepFor(wave, 12.0f, 0.1f);
    wave.Draw(cMatrix(), true);
    EXPECT_GT(ColorAlpha(wave.Vertices<cVertexColorTex>()[0].diffuse), 80u);
}

TEST(WaveMeshColors, ColorAtSamplesTheSimpleColour)
{
    cWaveMesh wave;
    (void)wave.GetColorAt(10, 10); // before SetGrid: must read no missing heights
    wave.SetGrid(200, 100, 4);
    EXPECT_EQ(wave.GetColorAt(-20, 10), 0u);
    EXPECT_EQ(wave.GetColorAt(10, 130), 0u);
    // 1e30 does not fit an int, so the position has to be checked as a float before it becomes a
    // column number.
    EXPECT_EQ(wave.GetColorAt(1e30f, 10), 0u);
    // Cells are 200 / 20 = 10 wide and 100 / 4 = 25 high, so (20, 25) falls exactly on column 2,
    // row 1, whose height of 0 makes it transparent.
    wave.GetHeightCell(2, 1)->value = 0;
    EXPECT_EQ(ColorAlpha(wave.GetColorAt(20, 25)), 0u);
    EXPECT_NE(wave.GetColorAt(50, 50), 0u);
}

TEST(GridGeometry, DefaultsSpanAndHighlights)
{
    cGrid grid;
    EXPECT_TRUE(grid.IsLineList());
    // 51 lines each way with two ends each make 2 * 51 * 2 = 204 vertices, and each is used by one
    // index.
    ASSERT_EQ(grid.GetVertexCount(), 204);
    ASSERT_EQ(grid.GetIndexCount(0), 204);
    const cVertexColor* v = grid.Vertices<cVertexColor>();
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 204; ++i)
    {
        lo = std::min({lo, v[i].x, v[i].y});
        hi = std::max({hi, v[i].x, v[i].y});
    }
    EXPECT_EQ(lo, -250);
    EXPECT_EQ(hi, 250);
    for (int i = 0; i <= 50; ++i)
    {
        // The lines are 10 apart, so every fifth, at a multiple of 50, gets the brighter colour.
        const bool major = int(v[i].x) % 50 == 0;
        EXPECT_EQ(v[i].diffuse, major ? 0xFF505050u : 0xFF303030u) << v[i].x;
    }
    // Line i joins bottom and top edges; line 51 + i the left and right edges.
    EXPECT_EQ(grid.GetIndex(0, 0), 0u);
    EXPECT_EQ(grid.GetIndex(0, 1), 51u);
    EXPECT_EQ(grid.GetIndex(0, 102), 102u);
    EXPECT_EQ(grid.GetIndex(0, 103), 153u);

    // The interval must not be used as a divisor when it is 0. Vertex 25 is the centre line at x =
    // 0, which was highlighted before.
    grid.SetHighlightInterval(0);
    grid.RebuildGeometry();
    EXPECT_EQ(grid.Vertices<cVertexColor>()[25].diffuse, 0xFF303030u) << "interval 0 highlights nothing";

    // A half count whose line count leaves the index range draws nothing rather than overflowing.
    grid.SetHalfCount(600000000);
    // 600000000 on each side means 1200000001 lines each way and 4800000004 vertices, past the
    // 2147483647 of a 32-bit int.
    grid.RebuildGeometry();
    EXPECT_EQ(grid.GetVertexCount(), 0);
    EXPECT_EQ(grid.GetIndexCount(0), 0);
}
