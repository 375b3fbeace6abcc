// ModelTest.cpp -- model storage, colour fades over injected time, and the colour functions
#include "graphics/ColorFunctions.h"
#include "graphics/cModel.h"
#include "graphics/cRectangle.h"
#include <gtest/gtest.h>

namespace
{
// Steps a model's update in fixed frames.
void StepFor(cModel& model, float seconds, float dt = 0.05f)
{
    // The margin absorbs rounding in the running sum. For 0.5 seconds in steps of 0.05, ten
    // additions may end just under 0.5, and without the margin that would run an eleventh update.
    for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        model.Update(dt);
}
} // namespace

TEST(ModelColorFunctions, TableOfCases)
{
    // The results are scaled by 256, not 255, and rounded down. A lerp at t = 1 gives 255 * 255 /
    // 256 = 254 (0xFE), and modulating 0x80 by white gives 0x7F, so neither returns its input
    // exactly. The first colour of a lerp is the one reached at t = 1. Alpha 128 scaled by 128 is
    // 64 (0x40), and brightness leaves alpha as it was.
    struct Case
    {
        const char* what;
        cColor got, want;
    } cases[] = {
        {"lerp white/zero at 0.5 gives 126 each", LerpColor(0xFFFFFFFF, 0, 0.5f), 0x7E7E7E7E},
        {"lerp t=1 gives a x 255/256", LerpColor(0xFFFFFFFF, 0, 1.0f), 0xFEFEFEFE},
        {"lerp t=0 gives b x 255/256", LerpColor(0, 0xFF808080, 0.0f), 0xFE7F7F7F},
        {"lerp clamps t above 1", LerpColor(0xFF000000, 0xFFFFFFFF, 7.0f),
         LerpColor(0xFF000000, 0xFFFFFFFF, 1.0f)},
        {"lerp clamps t below 0", LerpColor(0xFF000000, 0xFFFFFFFF, -3.0f),
         LerpColor(0xFF000000, 0xFFFFFFFF, 0.0f)},
        {"scale alpha 128 by 128", ScaleColorAlpha(0x80123456, 128), 0x40123456},
        {"scale alpha saturates", ScaleColorAlpha(0xFF123456, 300), 0xFF123456},
        {"scale alpha by 0", ScaleColorAlpha(0xFF123456, 0), 0x00123456},
        {"brightness +32 clamps green", AddColorBrightness(0x7710F080, 32), 0x7730FFA0},
        {"brightness -32 clamps at 0", AddColorBrightness(0x7710F080, -32), 0x7700D060},
        {"modulate by white", ModulateColor(0x80808080, 0xFFFFFFFF), 0x7F7F7F7F},
        {"modulate channels", ModulateColor(0xFF00FF80, 0x80FF8000), 0x7F007F00},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.want) << c.what;
}

TEST(ModelFade, FadeToZeroEndsOnTransparentBlackNotNoColour)
{
    cModel model;
    model.SetColor(0xFFFFFFFF);
    // Colour 0 stands for no colour, so the fade ends on black with alpha 1, which is all but
    // invisible yet still a set colour.
    model.StartColorFade(0, 1.0f);
    EXPECT_TRUE(model.IsFading());
    StepFor(model, 0.5f);
    EXPECT_NE(model.GetColor(), 0xFFFFFFFFu);
    // Together the steps come to 1.05 seconds, a little past the end, so rounding cannot leave the
    // fade unfinished.
    StepFor(model, 0.55f);
    EXPECT_FALSE(model.IsFading());
    EXPECT_EQ(model.GetColor(), 0x01000000u);
}

TEST(ModelFade, HalfwayIsTheLerpOfStartAndTarget)
{
    cModel model;
    model.SetColor(0xFF000000);
    model.StartColorFade(0xFFFFFFFF, 2.0f);
    model.Update(1.0f);
    // The target goes first, because t weights the first argument. One second of two gives t =
    // 0.5.
    EXPECT_EQ(model.GetColor(), LerpColor(0xFFFFFFFF, 0xFF000000, 0.5f));
    EXPECT_TRUE(model.IsDirty());
}

TEST(ModelFade, RepeatedTargetOnlyShortensTheRemainingTime)
{
    struct Case
    {
        // The time to the end is counted from the second call. Half a second into a 2 second fade
        // 1.5 remain: asking for 1 shortens that to 1, while asking for 3 leaves it at 1.5.
        float second, endsAfter;
    } cases[] = {{1.0f, 1.0f}, {3.0f, 1.5f}};
    for (const Case& c : cases)
    {
        cModel model;
        model.SetColor(0xFFFFFFFF);
        model.StartColorFade(0xFF000000, 2.0f);
        model.Update(0.5f);
        model.StartColorFade(0xFF000000, c.second);
        // Stops 0.01 before the expected end, and the next update passes it by 0.01, which pins
        // the end from both sides.
        model.Update(c.endsAfter - 0.01f);
        EXPECT_TRUE(model.IsFading()) << c.second;
        model.Update(0.02f);
        EXPECT_FALSE(model.IsFading()) << c.second;
        EXPECT_EQ(model.GetColor(), 0xFF000000u);
    }
}

TEST(ModelFade, SetColorStopsAFade)
{
    cModel model;
    model.SetColor(0xFFFFFFFF);
    model.StartColorFade(0xFF000000, 1.0f);
    model.Update(0.25f);
    model.SetColor(0xFF00FF00);
    EXPECT_FALSE(model.IsFading());
    // Runs past the end of the old fade; a fade that was still alive would have turned the colour
    // black by now.
    model.Update(1.0f);
    EXPECT_EQ(model.GetColor(), 0xFF00FF00u);
}

TEST(ModelFade, InstantFadeSetsAtOnceAndLeavesNoStaleTarget)
{
    cModel model;
    model.SetColor(0xFFFFFFFF);
    // Clears the flag that earlier changes may have set, so the later check speaks for the instant
    // fade alone.
    model.ClearDirty();
    model.StartColorFade(0xFF102030, 0.0f);
    EXPECT_EQ(model.GetColor(), 0xFF102030u);
    EXPECT_FALSE(model.IsFading());
    EXPECT_TRUE(model.IsDirty());
    // A later fade away and back to the same target runs normally.
    model.StartColorFade(0xFFFFFFFF, 0.0f);
    // The same target was given before. If the instant fade had left it recorded, this call could
    // pass for a repeat of a running fade and not start one.
    model.StartColorFade(0xFF102030, 1.0f);
    EXPECT_TRUE(model.IsFading());
    StepFor(model, 1.05f);
    EXPECT_EQ(model.GetColor(), 0xFF102030u);
}

TEST(ModelFade, FadeFromNoColourStartsAtTransparentBlack)
{
    cModel model;
    model.StartColorFade(0xFFFFFFFF, 1.0f);
    // A model with no colour has nothing to blend from, so the start becomes black with alpha 1.
    EXPECT_EQ(model.GetFadeStart(), 0x01000000u);
    EXPECT_EQ(model.GetFadeTarget(), 0xFFFFFFFFu);
}

TEST(ModelStorage, CapacitiesCountsAndParts)
{
    cModel model;
    EXPECT_EQ(model.GetPartCount(), 1);
    model.SetVertexFormat(kVertexFormatColorTex);
    model.SetVertexCapacity(10);
    EXPECT_EQ(model.GetVertexCapacity(), 10);
    // The flag decides what happens past the capacity: false cuts the count to 10, and true grows
    // the storage to hold all 20.
    model.SetVertexCount(20, false);
    EXPECT_EQ(model.GetVertexCount(), 10) << "used bytes clamp to the capacity";
    model.SetVertexCount(20, true);
    EXPECT_EQ(model.GetVertexCount(), 20);
    // Marks the last vertex in use, the first to be lost if a resize copied too little. The
    // pointer is fetched anew after the resize, since the storage may have moved.
    model.Vertices<cVertexColorTex>()[19].u = 0.5f;
    model.SetVertexCapacity(25);
    EXPECT_EQ(model.Vertices<cVertexColorTex>()[19].u, 0.5f) << "contents kept on resize";
    model.SetVertexCapacity(0);
    EXPECT_EQ(model.GetVertexData(), nullptr);
    EXPECT_EQ(model.GetVertexCount(), 0);

    model.SetIndexCount(6, true);
    EXPECT_EQ(model.GetIndexCount(0), 6);
    // Even asking for a count creates the part: index 3 on a model with one part makes parts 1 to
    // 3 as well, hence the count of 4 below.
    EXPECT_EQ(model.GetIndexCount(3), 0);
    EXPECT_EQ(model.GetPartMaterial(3), nullptr);
    EXPECT_EQ(model.GetPartCount(), 4) << "an operation on a part index ensures the part";
    model.EnsureParts(2);
    EXPECT_EQ(model.GetPartCount(), 4) << "never shrinks";
    EXPECT_EQ(VertexStride(0), 16);
    EXPECT_EQ(VertexStride(1), 24);
    EXPECT_EQ(VertexStride(4), 36);
    // An unknown format has stride 0.
    EXPECT_EQ(VertexStride(2), 0);
    // In Direct3D's flags 0x142 is position (0x002), diffuse colour (0x040) and one texture
    // coordinate set (0x100).
    EXPECT_EQ(VertexFvf(1), 0x142u);
}

TEST(ModelDraw, WorldMatrixQueueingAndVisibility)
{
    cModel model;
    model.EnsureParts(2);
    model.SetPosition(1, 2, 3);
    cMatrix parent;
    parent.SetTranslation({10, 20, 30});
    model.Draw(parent, true);
    // The parent's translation adds to the model's own position: 10 + 1, 20 + 2, 30 + 3.
    EXPECT_EQ(model.GetWorldMatrix().Translation(), cVector3(11, 22, 33));
    EXPECT_TRUE(model.GetPart(0)->queued && model.GetPart(1)->queued);
    EXPECT_FALSE(model.IsDirty()) << "the base rebuild clears dirty";

    cModel hidden;
    hidden.SetVisible(false);
    // Queueing is asked for here too, so the unset flag comes from the model being hidden.
    hidden.Draw(parent, true);
    EXPECT_FALSE(hidden.GetPart(0)->queued);
}

TEST(ModelRectangle, GeometryFromSizeAndCorners)
{
    cRectangle rect;
    // One zero side is enough to leave the rectangle empty, though the other is 50. The same
    // object is then resized, so it must also recover from being empty.
    rect.SetSize(0, 50);
    rect.RebuildGeometry();
    EXPECT_EQ(rect.GetVertexCount(), 0) << "width 0 draws nothing";
    EXPECT_EQ(rect.GetIndexCount(0), 0);

    rect.SetSize(100, 50);
    // Small distinct numbers serve as colours, so each vertex shows which corner it was given.
    rect.SetColors(1, 2, 3, 4);
    rect.SetColor(0xFF00FF00); // ignored by the rectangle
    rect.RebuildGeometry();
    ASSERT_EQ(rect.GetVertexCount(), 4);
    ASSERT_EQ(rect.GetIndexCount(0), 6);
    const cVertexColorTex* v = rect.Vertices<cVertexColorTex>();
    const cVertexColorTex want[4] = {
        {0, 0, 0, 1, 0, 0}, {100, 0, 0, 2, 1, 0}, {0, 50, 0, 3, 0, 1}, {100, 50, 0, 4, 1, 1}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].x, want[i].x) << i;
        EXPECT_EQ(v[i].y, want[i].y) << i;
        EXPECT_EQ(v[i].diffuse, want[i].diffuse) << i;
        EXPECT_EQ(v[i].u, want[i].u) << i;
        EXPECT_EQ(v[i].v, want[i].v) << i;
    }
    // The two triangles share the edge between vertices 1 and 2, the top-right and bottom-left
    // corners, and wind the same way.
    const uint32_t indices[6] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(rect.GetIndex(0, i), indices[i]);
}
