// CurveTest.cpp -- colour gradients and value curves: ordering, interpolation and their script commands
#include "graphics/cCharacteristic.h"
#include "graphics/cColorGradient.h"
#include "kernel/cInterpreter.h"
#include <gtest/gtest.h>

TEST(CurveGradient, InterpolatesAndHoldsTheEnds)
{
    cColorGradient gradient;
    // An empty gradient yields colour 0 and index -1 instead of failing.
    EXPECT_EQ(gradient.GetColor(0.5f), 0u) << "no points";
    EXPECT_EQ(gradient.FindIndex(0.5f), -1);
    gradient.AddColor(0xFFFFFFFF, 1.0f);
    gradient.AddColor(0xFF000000, 0.0f);
    struct Case
    {
        float t;
        // Channels are cut down, not rounded: 255 * 0.5 = 127.5 gives 7F, and 255 * 0.25 = 63.75
        // gives 3F.
        cColor want;
    } cases[] = {{0.5f, 0xFF7F7F7F}, {-1.0f, 0xFF000000}, {2.0f, 0xFFFFFFFF},
                 {0.0f, 0xFF000000}, {1.0f, 0xFFFFFFFF},  {0.25f, 0xFF3F3F3F}};
    for (const Case& c : cases)
        EXPECT_EQ(gradient.GetColor(c.t), c.want) << c.t;
}

TEST(CurveGradient, ChannelsBlendIndependently)
{
    cColorGradient gradient;
    gradient.AddColor(0x00FF0000, 0.0f);
    gradient.AddColor(0xFF0000FF, 2.0f);
    // Position 1 is halfway. Alpha and blue rise while red falls, each reaching 7F by itself;
    // blending the colour as one integer would carry between channels.
    EXPECT_EQ(gradient.GetColor(1.0f), 0x7F7F007Fu);
}

TEST(CurveGradient, AddKeepsOrderAndReplacesEqualPositions)
{
    cColorGradient gradient;
    gradient.AddColor(1, 0.5f);
    gradient.AddColor(2, 0.1f);
    gradient.AddColor(3, 0.9f);
    gradient.AddColor(4, 0.3f);
    // Position 0.5 is already taken, so colour 5 replaces colour 1 and the count stays at 4.
    gradient.AddColor(5, 0.5f);
    ASSERT_EQ(gradient.GetPointCount(), 4);
    const float positions[4] = {0.1f, 0.3f, 0.5f, 0.9f};
    const cColor colors[4] = {2, 4, 5, 3};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(gradient.GetPoint(i).position, positions[i]);
        EXPECT_EQ(gradient.GetPoint(i).color, colors[i]);
    }
    EXPECT_EQ(gradient.FindIndex(0.3f), 1);
    // The index is that of the first point at or after the position, so 0.4 finds the point at
    // 0.5. Past the last point it equals the point count, which is not a valid index.
    EXPECT_EQ(gradient.FindIndex(0.4f), 2);
    EXPECT_EQ(gradient.FindIndex(5.0f), 4);
}

TEST(CurveCharacteristic, ValuesOrderAndSinglePoint)
{
    cCharacteristic curve;
    EXPECT_EQ(curve.GetValue(3.0f), 0.0f);
    curve.AddValue(0.0f, 1.0f);
    for (float x : {-5.0f, 0.0f, 0.7f, 100.0f})
        EXPECT_EQ(curve.GetValue(x), 1.0f) << "a single point holds everywhere";
    curve.AddValue(1.0f, 3.0f);
    curve.AddValue(-1.0f, 7.0f);
    EXPECT_EQ(curve.GetPoint(0).x, -1.0f) << "inserted at the front";
    curve.AddValue(-1.0f, 9.0f);
    EXPECT_EQ(curve.GetPointCount(), 3);
    EXPECT_EQ(curve.GetPoint(0).y, 9.0f) << "equal x replaces";
    EXPECT_FLOAT_EQ(curve.GetValue(0.25f), 1.5f);
    // Halfway between (-1, 9) and (0, 1) gives 5; the replaced value 7 would have given 4.
    EXPECT_FLOAT_EQ(curve.GetValue(-0.5f), 5.0f);
    EXPECT_EQ(curve.GetValue(4.0f), 3.0f);
}

TEST(CurveCommands, ScriptLinesAddClearAndReplace)
{
    cInterpreter interpreter;
    cColorGradient gradient;
    cCharacteristic curve;
    // This point sits where the first script line adds its own, so the count of 1 shows that the
    // command replaces as AddColor does.
    gradient.AddColor(0xFF000000, 0.5f);
    interpreter.ExecuteLine(&gradient, "addcolor 0.5 FF00FF00");
    ASSERT_EQ(gradient.GetPointCount(), 1);
    EXPECT_EQ(gradient.GetPoint(0).color, 0xFF00FF00u);
    // Position 0.25 sorts ahead of 0.5, so the new point is at index 0.
    interpreter.ExecuteLine(&gradient, "addcolor 0.25");
    EXPECT_EQ(gradient.GetPoint(0).color, 0xFFFFFFFFu) << "the template's default colour";
    interpreter.ExecuteLine(&gradient, "clear");
    EXPECT_EQ(gradient.GetPointCount(), 0);

    interpreter.ExecuteLine(&curve, "addvalue 2 5");
    // The missing y becomes 0, and the point sorts ahead of the one at 2.
    interpreter.ExecuteLine(&curve, "addvalue 1");
    ASSERT_EQ(curve.GetPointCount(), 2);
    EXPECT_EQ(curve.GetPoint(0).x, 1.0f);
    EXPECT_EQ(curve.GetPoint(0).y, 0.0f);
    EXPECT_EQ(curve.GetType(), "CHARACTERISTIC");
    EXPECT_EQ(gradient.GetName(), "ColorGradient");
    // Both classes answer to the same command word; the object passed in decides which one is
    // emptied.
    interpreter.ExecuteLine(&curve, "clear");
    EXPECT_EQ(curve.GetPointCount(), 0);
}
