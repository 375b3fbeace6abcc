// PanelsTest.cpp -- panels, faders, image panels and the pointer rebuild what their fields say
#include "GuiTestSupport.h"

#include "graphics/cLine.h"
#include "graphics/cRadialPoly.h"
#include "graphics/cRectangle.h"
#include "graphics/cShape.h"
#include "graphics/cSprite.h"
#include "gui/cFader.h"
#include "gui/cMousePointer.h"
#include "gui/cPanel.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"

#include <cmath>

namespace
{
using guitest::GuiTest;

// Null unless the model has exactly four vertices, so callers assert on the result before reading
// corners. In the rectangles checked here corner 0 is at the top, 2 at the bottom, and 3 is the
// far corner at (width, height).
const cVertexColorTex* Corners(const cModel* model)
{
    return model->GetVertexCount() == 4 ? model->Vertices<cVertexColorTex>() : nullptr;
}

// The number of outline points decides what is filled: with fewer than three the rectangle is
// used, from three on the polygon. Rebuild has to empty the model that is no longer used, or both
// would be drawn.
TEST_F(GuiTest, APanelFillsItsRectangleOrItsOutline)
{
    cPanel panel;
    panel.SetRect(0, 0, 120, 60);
    panel.SetStyle(0xFF102030, 0xFF405060, 0, 0xFF000000, 2.0f);
    panel.SetPoint(1, cVector3(50, 0, 0)); // two points: still the rectangle
    panel.Rebuild();
    const cVertexColorTex* v = Corners(panel.GetFillRectangle());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[3].x, 120);
    EXPECT_EQ(v[3].y, 60);
    EXPECT_EQ(v[0].diffuse, 0xFF102030u) << "the fill colour at the top";
    EXPECT_EQ(v[2].diffuse, 0xFF405060u) << "the second fill colour at the bottom";
    EXPECT_EQ(panel.GetFillShape()->GetVertexCount(), 0);
    // The border follows the same choice: four points around the rectangle here, three around the
    // polygon below.
    EXPECT_EQ(panel.GetBorder()->GetPointCount(), 4);

    panel.SetPoint(2, cVector3(0, 40, 0));
    panel.Rebuild();
    EXPECT_EQ(panel.GetFillRectangle()->GetVertexCount(), 0) << "three points: the polygon, no rectangle";
    EXPECT_EQ(panel.GetFillShape()->GetPointCount(), 3);
    EXPECT_EQ(panel.GetFillShape()->GetColor(), 0xFF102030u);
    EXPECT_EQ(panel.GetBorder()->GetPointCount(), 3);
}

TEST_F(GuiTest, BorderShadingLightsRaisedAndSunkenFrames)
{
    // Point k's colour is the light on the edge from point k to k + 1: 0 top, 1 right, 2 bottom, 3 left.
    auto shades = [](int32_t shading)
    {
        // A new panel for each shading, so nothing carries over from the one before.
        cPanel panel;
        panel.SetRect(0, 0, 100, 100);
        panel.SetStyle(0xFFFFFFFF, 0xFFFFFFFF, shading, 0xFF808080, 3.0f);
        panel.Rebuild();
        std::vector<uint32_t> grey;
        for (int32_t k = 0; k < 4; ++k)
            grey.push_back(ColorRed(panel.GetBorder()->GetPointColor(k)));
        return grey;
    };
    const std::vector<uint32_t> plain = shades(0), raised = shades(1), sunken = shades(3);
    EXPECT_EQ(plain, std::vector<uint32_t>(4, 255)) << "shading 0 keeps the plain border colour";
    // Needed by the next check, which compares only which edge is lighter: if all edges were
    // equal, both of its sides would be false and it would pass.
    EXPECT_NE(raised[0], raised[2]);
    // Compares the order of light and dark instead of exact greys, so the strength of the light
    // can change without breaking the test.
    EXPECT_EQ(raised[0] > raised[2], sunken[2] > sunken[0]) << "shading 3 lights the opposite edges";
    EXPECT_EQ(raised[1] > raised[3], sunken[3] > sunken[1]);
}

TEST_F(GuiTest, APanelShadowLiesAtItsOffset)
{
    cPanel panel;
    panel.SetRect(0, 0, 80, 40);
    panel.Rebuild();
    EXPECT_EQ(panel.GetShadowRectangle()->GetVertexCount(), 0) << "colour 0: no shadow";
    EXPECT_EQ(panel.GetShadowLine()->GetPointCount(), 0);
    panel.SetShadow(0x80000000, 6.0f, cVector3(5, 7, 0));
    panel.Rebuild();
    EXPECT_EQ(panel.GetShadowRectangle()->GetWidth(), 80);
    // The offset moves the shadow and leaves its size alone: the width stays 80 while y becomes 7.
    EXPECT_EQ(panel.GetShadowRectangle()->GetPosition().y, 7);
    EXPECT_EQ(panel.GetShadowLine()->GetPointCount(), 4);
}

TEST_F(GuiTest, AFaderFadesLinearlyAndShowsOrHidesAtOnceWithNoTime)
{
    cFader fader;
    fader.Create();
    fader.SetColour(0x80102030);
    fader.Show();
    EXPECT_EQ(fader.GetState(), cFader::FadingIn);
    // Show still passes through FadingIn, but the first update completes it, however short.
    fader.Update(0.01f, 0.01f);
    EXPECT_EQ(fader.GetState(), cFader::Shown);
    fader.FadeOut(2.0f);
    // Half of the two seconds leaves opacity 0.5, so alpha 0x80 (128) becomes 0x40 (64).
    fader.Update(1.0f, 1.0f);
    const cVertexColorTex* v = Corners(fader.GetRectangle());
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v[0].diffuse, 0x40102030u) << "alpha 0x80 at opacity 0.5, the colour kept";
    // The fader was given no rectangle: it covers the whole GUI screen by itself.
    EXPECT_EQ(v[3].x, cInterface::GetGuiWidth());
    EXPECT_EQ(v[3].y, 1200);
    fader.Update(1.0f, 1.0f);
    EXPECT_EQ(fader.GetState(), cFader::Hidden);
    EXPECT_FALSE(fader.IsVisible());

    fader.FadeIn(0.5f);
    // Two quarters add up to exactly 0.5 in floating point, so the fade must end when its time is
    // reached, not only when it is passed.
    fader.Update(0.25f, 0.25f);
    EXPECT_EQ(fader.GetState(), cFader::FadingIn);
    fader.Update(0.25f, 0.25f);
    EXPECT_EQ(fader.GetState(), cFader::Shown);

    // With no time the state changes inside the call, without waiting for an update.
    fader.FadeOut(0.0f);
    EXPECT_EQ(fader.GetState(), cFader::Hidden);
    EXPECT_EQ(fader.GetOpacity(), 0.0f);
    fader.FadeIn(0.0f);
    EXPECT_EQ(fader.GetState(), cFader::Shown);
    EXPECT_TRUE(fader.IsVisible());
    fader.Update(0.1f, 0.1f);
    EXPECT_EQ(fader.GetOpacity(), 1.0f) << "no division by zero, no NaN";
}

TEST_F(GuiTest, TheLayerFadesTheScreenInFromBlackAtStart)
{
    cFader* top = gui->GetTopFader();
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->GetDrawOrder(), 6000);
    EXPECT_EQ(gui->GetMiddleFader()->GetDrawOrder(), 3000);
    EXPECT_EQ(gui->GetWidget(0), gui->GetBottomFader());
    // 119 frames of 1/60 s are about 1.98 s, just short of the end. The longer frame after them
    // passes two seconds clearly, so rounding in the sum cannot decide the result.
    for (int i = 0; i < 119; ++i)
        Frame();
    EXPECT_EQ(top->GetState(), cFader::FadingOut);
    Frame(0.05f);
    EXPECT_EQ(top->GetState(), cFader::Hidden) << "two seconds";
}

TEST_F(GuiTest, ImagePanelFadesFreezeAtTransparentAndShortenOnly)
{
    ciImagePanel panel;
    panel.SetColour(0xFFFFFFFF);
    panel.FadeColour(0x00FFFFFF, 1.0f);
    panel.Update(0.5f, 0.5f);
    EXPECT_FALSE(panel.IsFrozen());
    // The updates add up to 1.1 s for a fade of 1 s; the colour must stop on its target and not
    // run past it.
    panel.Update(0.6f, 0.6f);
    EXPECT_EQ(panel.GetColour(), 0x00FFFFFFu);
    EXPECT_TRUE(panel.IsFrozen());
    panel.FadeColour(0xFF00FF00, 0.0f);
    EXPECT_FALSE(panel.IsFrozen()) << "0 seconds: the colour at once, unfrozen";
    EXPECT_EQ(panel.GetColour(), 0xFF00FF00u);
    EXPECT_FALSE(panel.IsFading());

    panel.FadeColour(0xFF0000FF, 2.0f);
    panel.Update(0.5f, 0.5f);
    const cColor halfway = panel.GetColour();
    panel.FadeColour(0xFF0000FF, 0.75f); // the same target: the running fade is only shortened
    EXPECT_EQ(panel.GetColour(), halfway);
    // The new length counts from the start of the running fade: 0.5 s had passed, so 0.25 s more
    // reaches 0.75 s. A restarted fade would be only a third of the way here.
    panel.Update(0.25f, 0.25f);
    EXPECT_EQ(panel.GetColour(), 0xFF0000FFu);
    EXPECT_FALSE(panel.IsFading());

    panel.SetFrozen(true);
    panel.FadeColour(0xFF0000FF, 1.0f); // already that colour, no fade running
    EXPECT_FALSE(panel.IsFading());
}

TEST_F(GuiTest, ChildFadesOfAHidingPanelEndOnTheirTargets)
{
    // A panel and its picture and text fade out together; the panel hides after their last step.
    auto* panel = new ciImagePanel();
    // Allocated on the heap because the parent deletes its attached children; the test deletes
    // only the panel.
    auto* mark = new ciImagePanel();
    auto* label = new cText();
    mark->AttachTo(panel);
    label->AttachTo(panel);
    for (ciImagePanel* p : {panel, mark})
    {
        p->SetColour(0xFFFFFFFF);
        p->FadeColour(0x00FFFFFF, 1.0f);
    }
    label->SetColours(0xFFFFFFFF, 0xFF808080);
    label->FadeColours(0x00FFFFFF, 0x00808080, 1.0f);
    // 70 frames are about 1.17 s, enough for the fades of 1 s. Only the panel is updated and it
    // passes the time on, so the children must get their last step before it freezes and stops
    // doing so.
    for (int i = 0; i < 70; ++i)
        panel->Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_TRUE(panel->IsFrozen());
    EXPECT_EQ(mark->GetColour(), 0x00FFFFFFu);
    EXPECT_FALSE(mark->IsFading());
    EXPECT_EQ(label->GetTopColour(), 0x00FFFFFFu);
    EXPECT_EQ(label->GetBottomColour(), 0x00808080u);
    delete panel;
}

TEST_F(GuiTest, ImagePanelSlicesComeAndGo)
{
    ciImagePanel panel;
    panel.SetRect(0, 0, 300, 50);
    panel.SetSlices(0, 0);
    ASSERT_TRUE(panel.HasSlices()) << "a first call makes the strip, even with empty ends";
    EXPECT_FALSE(panel.GetSprite()->IsVisible());
    panel.SetSlices(20, 30);
    panel.Rebuild();
    const cModel* strip = panel.GetSliceModel();
    // Four columns in two rows make 8 vertices; three quads of two triangles make 18 indices.
    ASSERT_EQ(strip->GetVertexCount(), 8);
    ASSERT_EQ(strip->GetIndexCount(0), 18);
    const auto* v = strip->Vertices<cVertexColorTex>();
    // Columns at the left edge, after the left end of 20, before the right end of 30 (300 - 30 =
    // 270) and at the right edge. Vertices 4 to 7 repeat them along the bottom.
    const float xs[4] = {0, 20, 270, 300};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(v[i].x, xs[i]);
        EXPECT_EQ(v[i + 4].y, 50);
        EXPECT_TRUE(std::isfinite(v[i].u)) << "no picture size: no division by zero";
    }
    // The same call that made the strip at first now removes it, and the plain sprite shows again.
    panel.SetSlices(0, 0);
    EXPECT_FALSE(panel.HasSlices());
    EXPECT_TRUE(panel.GetSprite()->IsVisible());
}

TEST_F(GuiTest, ThePointerFollowsThePointerAndShowsWithCustomCursors)
{
    cMousePointer* pointer = gui->GetMousePointer();
    ASSERT_NE(pointer, nullptr);
    // Otherwise the pointer's own widget could be hit in place of what lies under it.
    EXPECT_TRUE(pointer->IsIgnoreMouse());
    gui->SetMousePixel(300, 400);
    Frame();
    // The widget sits 10 units right of and below the pointer position, here (300, 400).
    EXPECT_EQ(pointer->GetX(), 310);
    EXPECT_EQ(pointer->GetY(), 410);
    EXPECT_TRUE(pointer->IsVisible());
    GetApplication()->SetCustomCursors(false);
    Frame();
    EXPECT_FALSE(pointer->IsVisible());
    EXPECT_EQ(pointer->GetMode(), cMousePointer::Arrow) << "no cursor picture in our data: the arrow";
}
} // namespace
