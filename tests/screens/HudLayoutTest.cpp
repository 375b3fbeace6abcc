// HudLayoutTest.cpp -- the HUD's widget tree, its places at three screen widths, particle systems
#include "HudTestSupport.h"

#include "graphics/cParticleSystem.h"
#include "graphics/cpsFlow.h"
#include "gui/cButton.h"

using namespace hudtest;
using HUD = cGameInterface;

namespace
{
// Where a widget stands and how big it is at screen width W. A size from a picture is the picture's
// size times scale, or its width w with the picture's aspect when w is given.
struct Expected
{
    // Used only in the failure message, together with the width and the moment of the check.
    const char* what;
    int32_t id;
    // Places are relative to the parent widget. A w and h of 0 beside a picture mean that the size
    // comes from the picture.
    float x, y, w, h;
    // Without a picture, w and h are the expected size as they stand.
    const char* picture = nullptr;
    float scale = 1.0f;
    bool followsWidth = false; // re-placed by Relayout
};

// Builds the table of expected places for one screen width. Three kinds of x occur: fixed ones,
// ones counted from the middle, and ones counted back from the right edge. Only rows marked
// followsWidth are expected to move when an existing HUD is laid out again; the others hold for a
// HUD newly built at W.
std::vector<Expected> LayoutAt(float W)
{
    // The half is taken in whole numbers, so an odd width would round down. At 1600 it is 800,
    // which puts the dropper at 800 - 256 = 544.
    const float half = float(int32_t(W) / 2);
    std::vector<Expected> rows = {
        {"dropper", HUD::kDropper, half - 256, 0, 0, 0, "gui/main/dropper_01"},
        {"dropper light", HUD::kDropperLight, 70, 80, 128, 0, "particles/light_vol_bold"},
        {"corner frame", HUD::kCornerFrame, 0, 1087.14f, 0, 0, "gui/menu/corner_button_frame_bottom", 0.66f},
        {"menu button", HUD::kMenuButton, 21.12f, 43.56f, 0, 0, "gui/menu/corner_button", 0.66f},
        {"centre text", HUD::kCentreText, half - 700, 1000, 1400, 144},
        {"depth meter", HUD::kDepthMeter, W - 272, 1072, 0, 0, "gui/main/depth_meter", 1, true},
        {"depth text", HUD::kDepthText, 0, 32, 256, 128, nullptr, 1, true},
        {"meter body", HUD::kMeterBody, 0, 192, 128, 512, nullptr, 1, true},
        {"meter top", HUD::kMeterTop, 0, 192, 0, 0, "gui/main/treasure_meter_top", 1, true},
        {"meter glow", HUD::kMeterGlow, 0, 192, 0, 0, "gui/main/treasure_meter_glow", 1, true},
        {"talk portrait", HUD::kTalkPortrait, half - 700, 100, 0, 0, "gui/main/maingui_transparent"},
        {"speech text", HUD::kSpeechText, 384, 37, 704, 256},
        {"story portrait", HUD::kStoryPortrait, half - 700, 100, 0, 0, "gui/main/maingui_transparent"},
        {"particle host", HUD::kParticleHost, 0, 0, 0, 0, "gui/main/maingui_transparent"},
        {"screen fader", HUD::kScreenFader, 0, 0, W + 1, 1201, nullptr, 1, true},
        {"title band", HUD::kTitleBand, 0, 250, W + 1, 192, nullptr, 1, true},
        {"level title", HUD::kLevelTitle, 0, 16, W, 256, nullptr, 1, true},
        {"level instruction", HUD::kLevelInstruction, 0, 104, W, 256, nullptr, 1, true},
    };
    // Tasks and goals come in threes with consecutive ids, so the base id plus i names the widget
    // of slot i.
    for (int32_t i = 0; i < 3; ++i)
    {
        const float fi = float(i);
        // Icons are counted from the right edge: at 1600 they stand at 1464, 1328 and 1192, so
        // slot 0 is the rightmost.
        rows.push_back({"task icon", HUD::kTaskIcon + i, W - 136 * (fi + 1), 1072, 0, 0,
                        "gui/main/task_icon_time", 1, true});
        // The x is 0 in each slot because the value is a child of its icon and moves along with
        // it.
        rows.push_back({"task value", HUD::kTaskValue + i, 0, 64, 128, 128, nullptr, 1, true});
        rows.push_back(
            {"task description", HUD::kTaskDescription + i, -128, -80, 384, 128, nullptr, 1, true});
        rows.push_back({"task cross", HUD::kTaskCross + i, 0, 0, 0, 0, "gui/main/task_lose"});
        rows.push_back({"task star", HUD::kTaskStar + i, 0, 0, 0, 0, "gui/main/task_star"});
        // Goal panels are counted from the left edge, at 16, 192 and 368, so they do not depend on
        // W.
        rows.push_back({"goal panel", HUD::kGoalPanel + i, 16 + 176 * fi, 16, 0, 0, "gui/main/hidden_panel"});
        // Only the width of 80 is given; Check derives the height from the picture's aspect.
        rows.push_back({"goal image", HUD::kGoalImage + i, 40, 40, 80, 0, "hidden/hid_snail_02"});
        rows.push_back({"goal count", HUD::kGoalCount + i, 0, 80, 128, 128});
    }
    return rows;
}

// Adds the table check to the HUD fixture, so that a built HUD and one laid out again are measured
// against the same rows.
class HudLayout : public HudTest
{
  protected:
    // Checks each row against the widget; only the rows that follow the width when onlyFollowing.
    void Check(const cGameInterface* h, float W, bool onlyFollowing, const char* when)
    {
        for (const Expected& e : LayoutAt(W))
        {
            // Rows such as the dropper use the middle of W but keep the place of the width they
            // were built at. At 1920 their row says 960 - 256 = 704 while the widget stays at 544,
            // so they must be left out after a Relayout.
            if (onlyFollowing && !e.followsWidth)
                continue;
            const cInterfaceObject* widget = h->GetWidget(e.id);
            float w = e.w, height = e.h;
            if (e.picture)
            {
                const auto [pw, ph] = PictureSize(e.picture);
                // The width is a divisor below, so a picture without a size ends the check here.
                ASSERT_GT(pw, 0) << e.picture;
                // A given width wins over the scale. For the dropper light, w is 128 and the
                // height becomes the picture's height times 128 over its width.
                w = e.w ? e.w : pw * e.scale;
                height = e.w ? ph * e.w / pw : ph * e.scale;
            }
            const std::string where = std::string(e.what) + " at W " + std::to_string(int(W)) + " " + when;
            EXPECT_FLOAT_EQ(widget->GetX(), e.x) << where;
            EXPECT_FLOAT_EQ(widget->GetY(), e.y) << where;
            // Sizes may come from a multiplication and a division, so they get a small absolute
            // tolerance instead of the tighter float comparison used for places.
            EXPECT_NEAR(widget->GetWidth(), w, 1e-3) << where;
            EXPECT_NEAR(widget->GetHeight(), height, 1e-3) << where;
        }
    }
};
} // namespace

// Follows one HUD through several widths and builds a new one at each of them. The first shows
// what Relayout moves and what it leaves, the second that a HUD built at that width has every row
// in place.
TEST_F(HudLayout, PlacesAtThreeScreenWidthsBuiltAndRelaidOut)
{
    Check(hud, 1600, false, "built");
    // At 1600 the rows stand where the examples put them.
    EXPECT_FLOAT_EQ(hud->GetWidget(HUD::kTaskIcon)->GetX(), 1464);
    EXPECT_FLOAT_EQ(hud->GetWidget(HUD::kTaskIcon + 1)->GetX(), 1328);
    EXPECT_FLOAT_EQ(hud->GetWidget(HUD::kTaskIcon + 2)->GetX(), 1192);
    EXPECT_FLOAT_EQ(hud->GetWidget(HUD::kDepthMeter)->GetX(), 1328);
    EXPECT_FLOAT_EQ(hud->GetWidget(HUD::kDropper)->GetX(), 544);
    // The list ends at 1600 again, to show that Relayout also brings the moving parts back to
    // where they started.
    for (int32_t pixels : {1920, 2560, 1600})
    {
        // The screen must have its new size before Relayout is called. At a height of 1200 the
        // virtual width equals the pixel width, which the next line makes sure of, since the table
        // is computed from that number.
        Renderer()->ResetScreen("hud", pixels, 1200, false);
        ASSERT_EQ(Renderer()->GetVirtualWidth(), pixels);
        hud->Relayout();
        Check(hud, float(pixels), true, "relaid out");
        // The HUD's own width has to follow too, not only its widgets.
        EXPECT_FLOAT_EQ(hud->GetWidth(), float(pixels));
        // The parts that do not follow the width stay at their places of the first width.
        EXPECT_FLOAT_EQ(hud->GetWidget(HUD::kGoalPanel + 2)->GetX(), 368);
        EXPECT_FLOAT_EQ(hud->GetWidget(HUD::kDropper)->GetX(), 544);
        // Built after the reset, so it takes the current width from the start and can be checked
        // against all rows, including those that do not follow.
        cGameInterface fresh;
        Check(&fresh, float(pixels), false, "built");
    }
}

// Covers what the layout table leaves out: order, parents, mouse handling, colours and text
// styles.
TEST_F(HudLayout, WidgetsDrawInCreationOrderAndTakeTheirLooks)
{
    // Siblings keep their creation order, which is the drawing order.
    const int32_t topLevel[] = {
        HUD::kDropper,     HUD::kCornerFrame,   HUD::kCentreText,   HUD::kDepthMeter,  HUD::kTaskIcon,
        HUD::kMeterBody,   HUD::kMeterTop,      HUD::kMeterGlow,    HUD::kGoalPanel,   HUD::kTalkPortrait,
        HUD::kSpeechPanel, HUD::kStoryPortrait, HUD::kParticleHost, HUD::kScreenFader, HUD::kTitleBand};
    // Holds the direct children in their stored order. A listed widget that hangs under another
    // parent is not found in it and stops the test.
    std::vector<const cModule*> order;
    for (int32_t i = 0; i < hud->GetChildCount(); ++i)
        order.push_back(hud->GetChild(i));
    size_t last = 0;
    for (int32_t id : topLevel)
    {
        auto at = std::find(order.begin(), order.end(), hud->GetWidget(id));
        ASSERT_NE(at, order.end()) << id;
        // Each widget must not come before the one listed ahead of it. Other children may stand
        // between them, so the list need not be complete.
        EXPECT_GE(size_t(at - order.begin()), last) << id;
        last = size_t(at - order.begin());
    }
    // Slots are checked away from index 0, so that a widget hung under the wrong slot's parent
    // would show up.
    EXPECT_EQ(hud->GetWidget(HUD::kTaskValue + 1)->GetParent(), hud->GetWidget(HUD::kTaskIcon + 1));
    EXPECT_EQ(hud->GetWidget(HUD::kGoalCount + 2)->GetParent(), hud->GetWidget(HUD::kGoalPanel + 2));
    EXPECT_EQ(hud->GetWidget(HUD::kMenuButton)->GetParent(), hud->GetWidget(HUD::kCornerFrame));

    // Identity, colours and states.
    EXPECT_EQ(std::string(hud->GetName().CStr()), "GameInterface");
    EXPECT_EQ(std::string(hud->GetType().CStr()), "GAMEINTERFACE");
    EXPECT_EQ(hud->GetDrawOrder(), 10);
    EXPECT_FALSE(hud->IsIgnoreMouse());
    struct State
    {
        int32_t id;
        cColor colour;
        // hit means that the widget takes the mouse, the reverse of IsIgnoreMouse; toHud means
        // that its events go to the HUD itself.
        bool frozen, hit, toHud;
    };
    // The depth meter and the task icon take the mouse and report to the HUD; the other images
    // listed let the mouse through and have a different handler or none.
    const State states[] = {
        {HUD::kDepthMeter, 0xFFFFFFFF, true, true, true},
        {HUD::kTaskIcon + 2, 0x00FFFFFF, false, true, true},
        {HUD::kTaskStar, 0x00FFFFFF, false, false, false},
        {HUD::kTaskCross, 0x00FFFFFF, false, false, false},
        {HUD::kMeterTop, 0xFFFFFFFF, true, false, false},
        {HUD::kMeterGlow, 0x00FFFFFF, true, false, false},
        {HUD::kGoalPanel, 0x00FFFFFF, false, false, false},
        {HUD::kSpeechPanel, 0x00FFFFFF, false, false, false},
        {HUD::kScreenFader, 0x00000000, false, false, false},
        {HUD::kTitleBand, 0x00000000, false, false, false},
    };
    for (const State& s : states)
    {
        EXPECT_EQ(Image(s.id)->GetColour(), s.colour) << s.id;
        EXPECT_EQ(Image(s.id)->IsFrozen(), s.frozen) << s.id;
        EXPECT_EQ(!Image(s.id)->IsIgnoreMouse(), s.hit) << s.id;
        EXPECT_EQ(Image(s.id)->GetEventHandler() == hud, s.toHud) << s.id;
    }
    EXPECT_TRUE(Text(HUD::kTaskDescription + 1)->IsFrozen());
    EXPECT_EQ(hud->GetMenuButton()->GetEventHandler(), hud);
    EXPECT_FALSE(hud->GetMenuButton()->IsIgnoreMouse());
    EXPECT_EQ(std::string(hud->GetMenuButton()->GetCaption().CStr()), "Menu");
    EXPECT_TRUE(Image(HUD::kSpeechPanel)->HasSlices());

    struct Look
    {
        int32_t id;
        float glyphWidth, glyphHeight;
        cColor top, bottom;
        const char* text;
    };
    // A text with a single space and an empty one are told apart here. Where top and bottom
    // colours differ, the text has two colours, as the goal count does.
    const Look looks[] = {
        {HUD::kCentreText, 64, 72, 0x00C0C0FF, 0x00FFFFFF, " "},
        {HUD::kDepthText, 64, 72, 0xFFFFFFFF, 0xFFFFFFFF, "0m"},
        {HUD::kTaskValue, 48, 56, 0x00FFFFFF, 0x00FFFFFF, "0:00"},
        {HUD::kTaskDescription, 48, 48, 0xFFFFFFFF, 0xFFFFFFFF, ""},
        {HUD::kGoalCount, 64, 64, 0x00404000, 0x00202010, "x1"},
        {HUD::kSpeechText, 40, 48, 0x00201804, 0x00403010, " "},
        {HUD::kLevelTitle, 80, 96, 0x00FFFFC0, 0x00FFC080, " "},
        {HUD::kLevelInstruction, 60, 60, 0x00FFFFFF, 0x00FFFFFF, " "},
    };
    for (const Look& l : looks)
    {
        EXPECT_FLOAT_EQ(Text(l.id)->GetGlyphWidth(), l.glyphWidth) << l.id;
        EXPECT_FLOAT_EQ(Text(l.id)->GetGlyphHeight(), l.glyphHeight) << l.id;
        EXPECT_EQ(Text(l.id)->GetTopColour(), l.top) << l.id;
        EXPECT_EQ(Text(l.id)->GetBottomColour(), l.bottom) << l.id;
        EXPECT_EQ(TextOf(l.id), l.text) << l.id;
    }
}

// Looks the two systems up by name, then checks their place in the drawing list and their
// settings. The lookup respects case, so "Sparkle" finds nothing, and neither does an empty name.
TEST_F(HudLayout, ParticleSystemsByExactNameOnTheHost)
{
    cParticleSystem* sparkle = hud->GetParticleSystem("sparkle");
    cParticleSystem* bloblight = hud->GetParticleSystem("bloblight");
    // Both pointers are dereferenced further down, so the test cannot go on without them.
    ASSERT_NE(sparkle, nullptr);
    ASSERT_NE(bloblight, nullptr);
    EXPECT_NE(sparkle, bloblight);
    EXPECT_EQ(hud->GetParticleSystem("Sparkle"), nullptr);
    EXPECT_EQ(hud->GetParticleSystem(""), nullptr);
    // Both are models of the particle host, sparkle first; capacities are halved into records.
    ciImagePanel* host = hud->GetParticleHost();
    std::vector<cModel*> models;
    for (int32_t i = 0; i < host->GetModelCount(); ++i)
        models.push_back(host->GetModel(i));
    auto s = std::find(models.begin(), models.end(), sparkle),
         b = std::find(models.begin(), models.end(), bloblight);
    // Both must be found before their places are compared: a missing bloblight would give the end
    // position, which lies after sparkle and would pass the order check.
    ASSERT_NE(s, models.end());
    ASSERT_NE(b, models.end());
    EXPECT_LT(s, b);
    EXPECT_EQ(sparkle->GetPoolSize(), 150);
    EXPECT_EQ(bloblight->GetPoolSize(), 300);
    EXPECT_EQ(sparkle->GetFrameColumns(), 2);
    EXPECT_TRUE(sparkle->IsYDown());
    EXPECT_FALSE(bloblight->IsBillboard());
    // static_cast makes no check at run time, so the getters below rely on "sparkle" having been
    // created as a cpsFlow. If its class changes, this cast has to change with it.
    auto* flow = static_cast<cpsFlow*>(sparkle);
    EXPECT_FLOAT_EQ(flow->GetFadeInTime(), 0.1f);
    EXPECT_FLOAT_EQ(flow->GetFadeOutTime(), 0.6f);
    EXPECT_FLOAT_EQ(flow->GetSizeFactor(), 1.5f);
}
