// HudModesTest.cpp -- the HUD's modes and level start, title band, talk and story panels, centre text
#include "HudTestSupport.h"
#include "MenuTestSupport.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "graphics/cSprite.h"
#include "gui/cButton.h"

using namespace hudtest;
using HUD = cGameInterface;

namespace
{
// Colours are written as 0xAARRGGBB. This one is white with alpha 0, not plain zero, because a
// panel faded out from kWhite loses its alpha and keeps its white. A comparison with 0x00000000
// would fail on such a panel.
constexpr cColor kClear = 0x00FFFFFF;
constexpr cColor kWhite = 0xFFFFFFFF;

// Returns a std::string so that EXPECT_EQ with a literal compares the characters and not two
// pointers.
std::string ImageOf(ciImagePanel* panel)
{
    return std::string(panel->GetImageName().CStr());
}
} // namespace

// Each case starts from mode off, soils the meter body, asks for the level start and then steps
// across the two-second timer. The checks fetch the widgets by id each time, since the level start
// puts a new meter body in place of the old one.
TEST_F(HudTest, LevelStartByLevelKindThenPlayingAfterTwoSeconds)
{
    struct Case
    {
        const char* name;
        // The type picks the meters: "orbels" shows the depth meter and the timer top, "quest" the
        // treasure top alone, and the other types here none of them.
        const char* type;
        bool depthMeter;
        const char* meterTop; // null: meter top and glow hidden
        bool menuButton;
    };
    // The second and last rows show that the menu button does not follow from the type alone:
    // level_1_02 and level_m_01 are both "normal", yet the button shows in the first and is hidden
    // in the second.
    const Case cases[] = {
        {"level_e_01", "orbels", true, "gui/main/timer_top", true},
        {"level_1_01", "quest", false, "gui/main/treasure_meter_top", true},
        {"level_1_02", "normal", false, nullptr, true},
        {"level_1_05", "hidden", false, nullptr, true},
        {"level_map", "map", false, nullptr, true},
        {"level_1_03c", "cinematics", false, nullptr, false},
        // The menus' own level, behind the menu pages with their own corner buttons.
        {"level_m_01", "normal", false, nullptr, false},
    };
    for (const Case& c : cases)
    {
        hud->SetMode(HUD::kModeOff);
        UseLevel(c.name, c.type);
        // A wrong place and an extra model are planted here, so that the later checks for y 192
        // and a single model can pass only if the level start really renewed the body.
        Image(HUD::kMeterBody)->SetLocation(5, 5);
        Image(HUD::kMeterBody)->AddModel(new cSprite());
        hud->SetMode(HUD::kModeLevelStart);
        EXPECT_EQ(hud->GetMode(), HUD::kModeLevelStart) << c.name;
        EXPECT_FLOAT_EQ(hud->GetModeTimer(), 2.0f) << c.name;
        EXPECT_FLOAT_EQ(hud->GetLevelClock(), 0.0f) << c.name;
        EXPECT_FLOAT_EQ(hud->GetNextMarkerY(), 610.0f) << c.name;
        EXPECT_EQ(hud->GetMarkerOrbel(), 10) << c.name;
        EXPECT_EQ(hud->GetMarkerCount(), 0) << c.name;
        // A new meter body, without the old one's markers, in its place.
        EXPECT_EQ(Image(HUD::kMeterBody)->GetModelCount(), 1) << c.name;
        EXPECT_FLOAT_EQ(Image(HUD::kMeterBody)->GetY(), 192.0f) << c.name;
        EXPECT_FLOAT_EQ(Image(HUD::kMeterBody)->GetWidth(), 128.0f) << c.name;
        EXPECT_EQ(Image(HUD::kMeterBody)->GetParent(), hud);
        EXPECT_EQ(Image(HUD::kMeterBody)->GetColour(), kWhite);
        EXPECT_EQ(!Image(HUD::kDepthMeter)->IsFrozen(), c.depthMeter) << c.name;
        EXPECT_EQ(!Image(HUD::kMeterTop)->IsFrozen(), c.meterTop != nullptr) << c.name;
        if (c.meterTop)
        {
            // The glow is left unfrozen at alpha 0: it is ready to flash but not seen. So a
            // widget's frozen state alone does not tell whether it shows.
            EXPECT_EQ(ImageOf(Image(HUD::kMeterTop)), c.meterTop) << c.name;
            EXPECT_EQ(Image(HUD::kMeterTop)->GetColour(), kWhite) << c.name;
            EXPECT_EQ(Image(HUD::kMeterGlow)->GetColour(), kClear) << c.name;
            EXPECT_FALSE(Image(HUD::kMeterGlow)->IsFrozen()) << c.name;
        }
        EXPECT_EQ(!hud->GetMenuButton()->IsFrozen(), c.menuButton) << c.name;
        EXPECT_EQ(!Image(HUD::kCornerFrame)->IsFrozen(), c.menuButton) << c.name;
        // The two runs bracket the timer of 2.0 s: at 1.98 s the start still holds, and at 2.03 s
        // play has begun.
        Run(1.98f);
        EXPECT_EQ(hud->GetMode(), HUD::kModeLevelStart) << c.name;
        Run(0.05f);
        EXPECT_EQ(hud->GetMode(), HUD::kModePlaying) << c.name;
        EXPECT_FLOAT_EQ(hud->GetModeTimer(), 0.0f) << c.name;
    }
    // The screen fader cleared in 0.5 s at the level start.
    EXPECT_EQ(Image(HUD::kScreenFader)->GetColour(), 0x00000000u);
    // A request for the current mode 2 or 0 changes nothing; mode 0 drops a pending switch.
    hud->SetMode(HUD::kModePlaying);
    EXPECT_EQ(hud->GetMode(), HUD::kModePlaying);
    // The start sets a two-second switch to play and the next line turns the HUD off with no frame
    // between them. The run of 3 s afterwards is longer than that timer, so a switch left pending
    // would show as mode playing.
    hud->SetMode(HUD::kModeLevelStart);
    hud->SetMode(HUD::kModeOff);
    EXPECT_FLOAT_EQ(hud->GetModeTimer(), 0.0f);
    Run(3.0f);
    EXPECT_EQ(hud->GetMode(), HUD::kModeOff);
}

// Each widget is first put in the state opposite to the one a careless start might give it. With a
// null level only the depth meter may change, and the timer must still lead on to play.
TEST_F(HudTest, WithoutALevelTheStartHidesTheDepthMeterAndLeavesTheRest)
{
    cGameTestAccess::Set(*game, hud, menu, nullptr);
    Image(HUD::kMeterTop)->SetFrozen(false);
    hud->GetMenuButton()->SetFrozen(true);
    Image(HUD::kDepthMeter)->SetFrozen(false);
    hud->SetMode(HUD::kModeLevelStart);
    EXPECT_TRUE(Image(HUD::kDepthMeter)->IsFrozen());
    EXPECT_FALSE(Image(HUD::kMeterTop)->IsFrozen());
    EXPECT_TRUE(hud->GetMenuButton()->IsFrozen());
    Run(2.1f);
    EXPECT_EQ(hud->GetMode(), HUD::kModePlaying);
    // Gives the game its level again, so that it is not left with the null one after the test.
    cGameTestAccess::Set(*game, hud, menu, level);
}

// Asking for the level start while it is already the current mode must act, unlike a repeated
// request for playing or off. The second request has to bring the clock, timer, meter and title
// back to their first values.
TEST_F(HudTest, AQuickRestartStartsTheNewLevelAgain)
{
    // A level whose load ends while the HUD still starts the last one gets its own start.
    UseLevel("level_1_01", "quest");
    SetLevelText("NameText", "GUI_PAUSED");
    SetLevelText("InstText", "GUI_OK");
    hud->SetMode(HUD::kModeLevelStart);
    // Stops between the title's showing at 1 s and the end of the start at 2 s, so the first title
    // is up and the mode is still the level start when the second level arrives.
    Run(1.5f);
    EXPECT_EQ(TextOf(HUD::kLevelTitle), "Paused");
    Image(HUD::kMeterBody)->AddModel(new cSprite());
    UseLevel("level_e_01", "orbels");
    SetLevelText("NameText", "GUI_CREDITS");
    hud->SetMode(HUD::kModeLevelStart);
    EXPECT_EQ(hud->GetMode(), HUD::kModeLevelStart);
    EXPECT_FLOAT_EQ(hud->GetLevelClock(), 0.0f);
    EXPECT_FLOAT_EQ(hud->GetModeTimer(), 2.0f);
    EXPECT_EQ(Image(HUD::kMeterBody)->GetModelCount(), 1) << "the markers went with the old body";
    EXPECT_EQ(ImageOf(Image(HUD::kMeterTop)), "gui/main/timer_top");
    EXPECT_FALSE(Image(HUD::kDepthMeter)->IsFrozen());
    // The title must come 1 s after the second request. This run and the next add up to 2.05 s,
    // just past the renewed timer.
    Run(1.1f);
    EXPECT_EQ(TextOf(HUD::kLevelTitle), "Credits");
    Run(0.95f);
    EXPECT_EQ(hud->GetMode(), HUD::kModePlaying);
}

// The HUD itself notices the end of a load: the game's load delay was above zero in an earlier
// frame and is now zero. The test sets that delay by hand to play a load through, then checks that
// a load made by the menus' page is left to that page.
TEST_F(HudTest, ALevelLoadedOutsideTheMenusLoadingPageGetsItsOwnStart)
{
    // A treasure level in play: its meter and menu button show.
    UseLevel("level_1_15", "quest");
    hud->SetMode(HUD::kModeLevelStart);
    Run(2.5f);
    ASSERT_EQ(hud->GetMode(), HUD::kModePlaying);
    ASSERT_FALSE(Image(HUD::kMeterTop)->IsFrozen());

    // A cut-scene level loaded by a console line: no meter and no menu button once it is live.
    UseLevel("level_1_15c", "cinematics");
    // The delay must be seen by at least one HUD update before it is cleared, which is why frames
    // are run in between. During them the old level's meter stays on screen.
    cGameTestAccess::SetLoadDelay(*game, 0.5f);
    Run(0.25f);
    EXPECT_EQ(hud->GetMode(), HUD::kModePlaying) << "the load has not ended";
    EXPECT_FALSE(Image(HUD::kMeterTop)->IsFrozen());
    cGameTestAccess::SetLoadDelay(*game, 0.0f);
    // A single frame is enough for the HUD to see the delay at zero and begin the start.
    Run(1.0f / 60.0f);
    EXPECT_EQ(hud->GetMode(), HUD::kModeLevelStart);
    EXPECT_TRUE(Image(HUD::kMeterTop)->IsFrozen());
    EXPECT_TRUE(Image(HUD::kMeterGlow)->IsFrozen());
    EXPECT_TRUE(Image(HUD::kCornerFrame)->IsFrozen());
    EXPECT_TRUE(hud->GetMenuButton()->IsFrozen());
    Run(2.05f);
    EXPECT_EQ(hud->GetMode(), HUD::kModePlaying);

    // Once, for that load: later frames without a load change nothing.
    UseLevel("level_1_15", "quest");
    // The level is now a quest level, whose start would show the meter top. The meter staying
    // frozen therefore proves that no second start ran, even one that had already ended.
    Run(1.0f);
    EXPECT_TRUE(Image(HUD::kMeterTop)->IsFrozen());
    EXPECT_EQ(hud->GetMode(), HUD::kModePlaying);

    // A load that the menus' level-load page made is started by that page, after its own wait.
    menu->SetPage(cMenuInterface::kPageLevelLoad, 16);
    ASSERT_EQ(menu->GetPage(), cMenuInterface::kPageLevelLoad);
    // Without a load delay from the page, the rest of the test would pass without trying anything.
    ASSERT_NE(game->GetLoadDelay(), 0.0f);
    Run(0.25f);
    cGameTestAccess::SetLoadDelay(*game, 0.0f);
    // The load is over but the HUD stays in play, since it leaves this start to the page. A start
    // made here as well would run the level's opening twice.
    Run(0.25f);
    EXPECT_EQ(hud->GetMode(), HUD::kModePlaying);
    EXPECT_TRUE(Image(HUD::kMeterTop)->IsFrozen());
}

// The checks fall at 0.99, 2.09, 3.94, 5.44 and 6.04 s of the level clock: before the band, while
// it holds, just before it leaves at 4 s, during its fade and after it.
TEST_F(HudTest, TitleBandShowsAtOneSecondAndGoesAtFour)
{
    struct Case
    {
        const char* nameText;
        bool shown;
    };
    for (const Case& c : {Case{"GUI_PAUSED", true}, Case{"NONE", false}, Case{"", false}})
    {
        UseLevel("level_1_01", "orbels");
        SetLevelText("NameText", c.nameText);
        SetLevelText("InstText", "GUI_OK");
        // A blank put in beforehand tells a title left alone from one written: the text stays " "
        // in the cases without a band, and the previous case's "Paused" cannot be mistaken for a
        // new one.
        Text(HUD::kLevelTitle)->SetText(" ");
        hud->SetMode(HUD::kModeOff);
        hud->SetMode(HUD::kModeLevelStart);
        Run(0.99f);
        EXPECT_EQ(Image(HUD::kTitleBand)->GetColour(), 0x00000000u) << c.nameText;
        // The band still to come counts as showing: the level clock waits for it.
        EXPECT_EQ(hud->IsTitleShowing(), c.shown) << c.nameText;
        Run(1.1f);
        EXPECT_EQ(Image(HUD::kTitleBand)->GetColour(), c.shown ? 0x80000000u : 0x00000000u) << c.nameText;
        EXPECT_EQ(TextOf(HUD::kLevelTitle), c.shown ? "Paused" : " ") << c.nameText;
        if (c.shown)
        {
            EXPECT_EQ(TextOf(HUD::kLevelInstruction), "OK");
            EXPECT_EQ(Text(HUD::kLevelTitle)->GetTopColour(), 0xFFFFFFC0u);
            EXPECT_EQ(Text(HUD::kLevelTitle)->GetBottomColour(), 0xC0FFC0FFu);
        }
        Run(1.85f); // 3.94 s
        EXPECT_EQ(Image(HUD::kTitleBand)->GetColour(), c.shown ? 0x80000000u : 0x00000000u) << c.nameText;
        Run(1.5f);
        // Fading out, the band is still read.
        EXPECT_EQ(hud->IsTitleShowing(), c.shown) << c.nameText;
        // The band counts as showing until its fade has ended, so code that waits on
        // IsTitleShowing is held back for nearly two seconds after the 4 s mark.
        Run(0.6f);
        EXPECT_FALSE(hud->IsTitleShowing()) << c.nameText;
        EXPECT_EQ(Image(HUD::kTitleBand)->GetColour(), 0x00000000u) << c.nameText;
        EXPECT_TRUE(Image(HUD::kTitleBand)->IsFrozen()) << c.nameText;
        EXPECT_EQ(Text(HUD::kLevelTitle)->GetTopColour(), 0x00FFFFC0u) << c.nameText;
    }
}

// The panel is centred from the text's measured width, so the expected places are worked out from
// the same width and do not depend on the font. The portrait number counts from 0 and the pictures
// from 1: number 6 gives talk_07.
TEST_F(HudTest, TalkPanelIsPlacedAroundItsText)
{
    struct Case
    {
        const char* textId;
        int32_t portrait;
        const char* portraitImage;
    };
    for (const Case& c : {Case{"GUI_OK", 6, "gui/main/talk_07"}, Case{"GAME_LEGAL", 0, "gui/main/talk_01"}})
    {
        hud->Say(800, 750, c.textId, false, c.portrait);
        cText* text = Text(HUD::kSpeechText);
        const float tw = text->GetTextWidth();
        // The panel is the text plus 448, but at least 1024 wide. A text 300 wide gives 748 and so
        // 1024; one 600 wide gives 1048, with the panel at 800 - 524 - 16 = 260.
        const float o = std::max(tw + 448.0f, 1024.0f);
        ciImagePanel* panel = Image(HUD::kSpeechPanel);
        ciImagePanel* portrait = Image(HUD::kTalkPortrait);
        EXPECT_EQ(ImageOf(portrait), c.portraitImage);
        EXPECT_FLOAT_EQ(portrait->GetWidth(), 320.0f);
        EXPECT_TRUE(panel->HasSlices());
        EXPECT_FLOAT_EQ(panel->GetWidth(), o) << c.textId;
        EXPECT_FLOAT_EQ(panel->GetX(), 800.0f - o / 2 - 16) << c.textId;
        EXPECT_FLOAT_EQ(panel->GetY(), 622.0f);
        EXPECT_FLOAT_EQ(portrait->GetX(), 800.0f - o / 2) << c.textId;
        EXPECT_FLOAT_EQ(portrait->GetY(), 666.0f);
        EXPECT_FLOAT_EQ(text->GetX(), std::max(tw, 144.0f) / 2 + 24) << c.textId;
        EXPECT_FLOAT_EQ(text->GetY(), 245.0f - text->GetTextHeight() / 2) << c.textId;
        EXPECT_TRUE(Image(HUD::kStoryPortrait)->IsFrozen());
        Run(1.05f);
        EXPECT_EQ(panel->GetColour(), kWhite);
        EXPECT_EQ(portrait->GetColour(), kWhite);
        EXPECT_EQ(text->GetTopColour(), 0xE0201804u);
        EXPECT_EQ(text->GetBottomColour(), 0xC0403010u);
    }
    // The short text gives the smallest panel; the long one widens it.
    hud->Say(800, 750, "GUI_OK", false, 6);
    // The smallest panel in numbers: half of 1024 is 512, so the portrait stands at 800 - 512 =
    // 288 and the panel 16 further left. The text counts as at least 144 wide, which gives 144 / 2
    // + 24 = 96.
    EXPECT_FLOAT_EQ(Image(HUD::kSpeechPanel)->GetX(), 272.0f);
    EXPECT_FLOAT_EQ(Image(HUD::kTalkPortrait)->GetX(), 288.0f);
    EXPECT_FLOAT_EQ(Text(HUD::kSpeechText)->GetX(), 96.0f);
    hud->Say(800, 750, "GAME_LEGAL", false, 6);
    EXPECT_GT(Image(HUD::kSpeechPanel)->GetWidth(), 1024.0f);
}

// The story panel has a fixed width, so its place follows from the point alone: (900, 700) gives
// (372, 572). Each picture is set off from there, as number 0 at (116, 700) and number 3 at (372,
// -100), partly above the screen.
TEST_F(HudTest, StoryPanelPicturesByPortraitNumber)
{
    struct Case
    {
        int32_t portrait;
        const char* image;
        float width, dx, dy; // from the panel's place (P, Y)
    };
    const Case cases[] = {
        {0, "gui/main/story_01", 800, -256, 128},
        {1, "gui/main/story_02", 1024, -256, -256},
        {2, "gui/main/story_03", 1024, 0, -512},
        {3, "gui/main/story_04", 1024, 0, -672},
    };
    // A talk panel comes first so that the first story panel has slices to get rid of. Both kinds
    // share one widget, and slices left over would break the single sprite.
    hud->Say(800, 750, "GUI_OK", false, 6);
    for (const Case& c : cases)
    {
        hud->Say(900, 700, "GUI_PAUSED", true, c.portrait);
        const float P = 900 - 528, Y = 700 - 128;
        ciImagePanel* picture = Image(HUD::kStoryPortrait);
        ciImagePanel* panel = Image(HUD::kSpeechPanel);
        EXPECT_EQ(ImageOf(picture), c.image);
        EXPECT_FLOAT_EQ(picture->GetWidth(), c.width) << c.portrait;
        EXPECT_FLOAT_EQ(picture->GetX(), P + c.dx) << c.portrait;
        EXPECT_FLOAT_EQ(picture->GetY(), Y + c.dy) << c.portrait;
        EXPECT_FALSE(picture->IsFrozen());
        EXPECT_TRUE(Image(HUD::kTalkPortrait)->IsFrozen());
        EXPECT_EQ(ImageOf(panel), "gui/main/story_panel");
        EXPECT_FALSE(panel->HasSlices()) << "a single sprite";
        EXPECT_FLOAT_EQ(panel->GetWidth(), 1024.0f);
        EXPECT_FLOAT_EQ(panel->GetX(), P);
        EXPECT_FLOAT_EQ(panel->GetY(), Y);
        EXPECT_FLOAT_EQ(Text(HUD::kSpeechText)->GetX(), 64.0f);
        EXPECT_FLOAT_EQ(Text(HUD::kSpeechText)->GetWidth(), 896.0f);
        EXPECT_FLOAT_EQ(Text(HUD::kSpeechText)->GetGlyphWidth(), 56.0f);
    }
    // Another number leaves the picture where it was.
    hud->Say(900, 700, "GUI_PAUSED", true, 7);
    // This relies on the loop having ended with number 3: its height of -100 is what the unknown
    // number 7 must leave in place.
    EXPECT_FLOAT_EQ(Image(HUD::kStoryPortrait)->GetY(), 572.0f - 672.0f);
    // The talk panel after the story panel has its strip again.
    hud->Say(800, 750, "GUI_OK", false, 6);
    EXPECT_TRUE(Image(HUD::kSpeechPanel)->HasSlices());
}

// Hiding fades the panel, both portraits and the text over about a second, then freezes them. A
// portrait that was already hidden must stay so, or it would flash up again at full strength at
// the start of the fade.
TEST_F(HudTest, HideSpeechFadesOutAndKeepsTheHiddenPictureHidden)
{
    hud->Say(800, 750, "GUI_PAUSED", true, 1);
    Run(1.1f);
    // A talk panel straight after the story panel hides the story picture at once.
    hud->Say(800, 750, "GUI_OK", false, 6);
    Run(1.1f);
    hud->HideSpeech();
    EXPECT_TRUE(Image(HUD::kStoryPortrait)->IsFrozen()) << "the old story picture does not show again";
    EXPECT_EQ(Image(HUD::kStoryPortrait)->GetColour(), kClear);
    Run(0.5f);
    EXPECT_NE(Image(HUD::kSpeechPanel)->GetColour(), kClear) << "still fading";
    // Brings the fade to 1.05 s. The check before it, at 0.5 s, shows that the panel goes
    // gradually and not at once.
    Run(0.55f);
    for (int32_t id : {HUD::kStoryPortrait, HUD::kTalkPortrait, HUD::kSpeechPanel})
    {
        EXPECT_EQ(Image(id)->GetColour(), kClear) << id;
        EXPECT_TRUE(Image(id)->IsFrozen()) << id;
    }
    // The fade takes the alpha away and keeps the red, green and blue of both ends of the
    // gradient.
    EXPECT_EQ(Text(HUD::kSpeechText)->GetTopColour(), 0x00201804u);
    EXPECT_EQ(Text(HUD::kSpeechText)->GetBottomColour(), 0x00403010u);
    EXPECT_EQ(TextOf(HUD::kSpeechText), "OK") << "the text stays for the next time";
}

// The level's type alone decides the height, so the name stays the same in each case: 300 for
// "orbels" and "quest", 1000 for the rest. The box runs from 100 to 1500, which centres the text
// on x 800.
TEST_F(HudTest, CentreTextInAndOutByLevelType)
{
    struct Case
    {
        const char* type;
        float y;
    };
    for (const Case& c :
         {Case{"orbels", 300}, Case{"quest", 300}, Case{"normal", 1000}, Case{"hidden", 1000}})
    {
        UseLevel("level_1_01", c.type);
        hud->ShowCentreText("GUI_PAUSED");
        cText* text = Text(HUD::kCentreText);
        EXPECT_FLOAT_EQ(text->GetX(), 100.0f);
        EXPECT_FLOAT_EQ(text->GetY(), c.y) << c.type;
        EXPECT_FLOAT_EQ(text->GetWidth(), 1400.0f);
        EXPECT_EQ(TextOf(HUD::kCentreText), "Paused");
        EXPECT_EQ(std::string(hud->GetCentreTextId().CStr()), "GUI_PAUSED");
        Run(0.52f);
        EXPECT_EQ(text->GetTopColour(), 0xFFC0C0FFu);
        EXPECT_EQ(text->GetBottomColour(), 0xFFFFFFFFu);
        EXPECT_FALSE(text->IsFrozen());
        // The word "off" is a command and not a text id. It is remembered as the current id, but
        // the old line stays in the widget because it is still read while it fades.
        hud->ShowCentreText("off");
        EXPECT_EQ(std::string(hud->GetCentreTextId().CStr()), "off");
        Run(1.02f);
        EXPECT_EQ(TextOf(HUD::kCentreText), "Paused") << "off keeps the text";
        EXPECT_EQ(text->GetTopColour(), 0x00C0C0FFu);
        EXPECT_EQ(text->GetBottomColour(), 0x00FFFFFFu);
        EXPECT_TRUE(text->IsFrozen());
    }
    cGameTestAccess::Set(*game, hud, menu, nullptr);
    hud->ShowCentreText("GUI_OK");
    EXPECT_FLOAT_EQ(Text(HUD::kCentreText)->GetY(), 1000.0f) << "without a level";
    cGameTestAccess::Set(*game, hud, menu, level);
}

// Every level's tutorial line, as its script shows it and as it goes out, stands clear of the HUD's
// boxes: the task boxes, the corner frame, the in-game page's coin icon and counter, and the treasure
// meter of the quest levels. The hidden scenes' long lines wrapped under the boxes and the counter.
TEST_F(HudTest, EveryTutorialLineStandsClearOfTheHudBoxes)
{
    menutest::RecordingHost host;
    UseMenuHost(&host);
    GoTo(cMenuInterface::kPageInGame);
    // Ends the page's slides, so that the coin icon and counter are measured where they come to
    // rest.
    menu->FinishMoves();
    struct Box
    {
        const char* what;
        const cInterfaceObject* widget;
    };
    std::vector<Box> boxes = {{"corner frame", Image(HUD::kCornerFrame)},
                              {"coin icon", menu->Shared().coinIcon},
                              {"coin counter", menu->Shared().coinCounter}};
    for (int32_t i = 0; i < 3; ++i)
        boxes.push_back({"task box", Image(HUD::kTaskIcon + i)});
    int32_t lines = 0;
    // The path is relative, so the test has to run from the folder that holds pakroot. A missing
    // folder makes the iterator throw.
    for (const auto& entry : std::filesystem::directory_iterator("pakroot/scripts/levels"))
    {
        std::ifstream in(entry.path());
        std::string type;
        std::vector<std::string> tutorials;
        for (std::string line; std::getline(in, line);)
        {
            char word[64];
            // The width of 63 leaves room in word for the closing zero. The pattern is matched
            // from the start of the line, so an indented line is passed over.
            if (std::sscanf(line.c_str(), "sp \"Type\" \"%63[a-z]\"", word) == 1)
                type = word;
            // The set holds capitals, digits and underscores alone, so a line "tutorial off" does
            // not match and is not taken for a text id.
            if (std::sscanf(line.c_str(), "Script \"tutorial %63[A-Z0-9_]", word) == 1)
                tutorials.push_back(word);
        }
        const std::string name = entry.path().stem().string();
        UseLevel(name.c_str(), type.c_str());
        for (const std::string& id : tutorials)
            for (const bool goingOut : {false, true})
            {
                // The order of the two rounds matters: "off" keeps the text already there, so the
                // second round measures the line that the first has just shown, in the place where
                // it fades out.
                hud->ShowCentreText(goingOut ? "off" : id.c_str());
                cText* text = Text(HUD::kCentreText);
                // Lays the text out at once, since no frame runs between setting it and measuring
                // it.
                text->Rebuild();
                const float w = text->GetTextWidth(), h = text->GetTextHeight();
                const float x0 = text->GetX() + 700.0f - w / 2.0f, x1 = x0 + w;
                const float y0 = text->GetY(), y1 = y0 + h;
                std::vector<Box> met = boxes;
                if (type == "quest")
                    met.push_back({"treasure meter", Image(HUD::kMeterTop)});
                for (const Box& box : met)
                {
                    const cInterfaceObject* b = box.widget;
                    // Two rectangles meet when they overlap on both axes. The comparisons are
                    // strict, so a text ending at 1100 does not meet a box that begins at 1100.
                    const bool meets = x0 < b->GetX() + b->GetWidth() && b->GetX() < x1 &&
                                       y0 < b->GetY() + b->GetHeight() && b->GetY() < y1;
                    EXPECT_FALSE(meets)
                        << name << "'s " << id << (goingOut ? " going out" : "") << " (" << x0 << ", " << y0
                        << ") to (" << x1 << ", " << y1 << ") meets the " << box.what;
                }
                ++lines;
            }
    }
    // Each tutorial line counts twice, shown and going out, so this asks for at least 60 of them.
    // It keeps the test from passing when the scripts are not read or their form has changed.
    EXPECT_GE(lines, 120);
}

// A character's saying comes once the title band has gone: run from each talking level's own script,
// no frame shows the talk panel with the band (the panel came at 1 s with the band and stood through
// all of it, in 3_08 and 4_08 over a two-line instruction).
TEST_F(HudTest, TheTalkPanelComesAfterTheTitleBand)
{
    cModule root;
    PutLevelUnder(root);
    int32_t talking = 0;
    for (const auto& entry : std::filesystem::directory_iterator("pakroot/scripts/levels"))
    {
        std::ifstream in(entry.path());
        std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // Levels whose script has no say command are skipped, since the check further down
        // requires that a panel was seen.
        if (script.find("Script \"say ") == std::string::npos)
            continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        ++talking;
        level->Load(name.c_str(), false);
        level->StartScene();
        hud->SetMode(HUD::kModeLevelStart);
        // Both conditions are needed: a widget can be unfrozen with alpha 0, or frozen with a
        // colour left on it.
        const auto shown = [](const cInterfaceObject* w, cColor colour)
        { return !w->IsFrozen() && (colour >> 24) != 0; };
        bool talked = false;
        float withBand = 0.0f;
        // Ten seconds in steps of 1/30 s, well past the end of the title band at about 6 s, so a
        // saying held back by the band still has time to come.
        for (int frame = 1; frame <= 30 * 10; ++frame)
        {
            level->Update(1.0f / 30.0f, 1.0f / 30.0f);
            hud->Update(1.0f / 30.0f, 1.0f / 30.0f);
            const bool talk = shown(Image(HUD::kSpeechPanel), Image(HUD::kSpeechPanel)->GetColour());
            const bool band = shown(Image(HUD::kTitleBand), Image(HUD::kTitleBand)->GetColour());
            talked = talked || talk;
            // Keeps the first moment of overlap for the message: frame 45 is reported as 1.5.
            // Frames count from 1, so 0 is free to mean that there was none.
            if (talk && band && withBand == 0.0f)
                withBand = float(frame) / 30.0f;
        }
        EXPECT_EQ(withBand, 0.0f) << "the talk panel with the title band";
        // Without this, a level whose saying did not come at all would pass the overlap check.
        EXPECT_TRUE(talked);
        // Sends the panel away and runs a second of its fade, so that the next level does not
        // begin with this one's saying on screen.
        hud->HideSpeech();
        hud->Update(1.0f, 1.0f);
    }
    EXPECT_GE(talking, 9);
    // The root is local to this test while the level belongs to the fixture. The level is taken
    // out and the interpreter's root cleared before the root is destroyed, or both would be left
    // pointing at a dead object.
    root.RemoveChild(level);
    GetInterpreter()->SetRoot(nullptr);
}

// Timed effects are checked twice where it matters: right after the call for the colour they start
// from, and just past their duration for the one they end on.
TEST_F(HudTest, FaderGoalImagesAndMeterEffects)
{
    // A duration of 0 sets the colour within the call, which is why no frame is run before the
    // check.
    hud->Fade(0xFF000000, 0.0f);
    EXPECT_EQ(Image(HUD::kScreenFader)->GetColour(), 0xFF000000u);
    EXPECT_FALSE(Image(HUD::kScreenFader)->IsFrozen());
    hud->Fade(0xA0000000, 1.0f);
    Run(1.02f);
    EXPECT_EQ(Image(HUD::kScreenFader)->GetColour(), 0xA0000000u);

    hud->SetGoalImage(1, "hidden/hid_key_01");
    hud->SetGoalImage(3, "hidden/hid_crab_01");
    hud->SetGoalImage(-1, "hidden/hid_crab_01");
    EXPECT_EQ(ImageOf(Image(HUD::kGoalImage + 1)), "hidden/hid_key_01");
    EXPECT_FLOAT_EQ(Image(HUD::kGoalImage + 1)->GetWidth(), 80.0f);
    const auto [w, h] = PictureSize("hidden/hid_key_01");
    // The width is fixed at 80 and the height follows the picture's proportions: a picture of 160
    // by 120 would stand 60 high.
    EXPECT_NEAR(Image(HUD::kGoalImage + 1)->GetHeight(), h * 80.0f / w, 1e-3);
    // There are three goal images, 0 to 2. The calls with 3 and -1 must be ignored, so the
    // neighbours of image 1 still have the picture they began with.
    for (int32_t k : {0, 2})
        EXPECT_EQ(ImageOf(Image(HUD::kGoalImage + k)), "hidden/hid_snail_02");

    ciImagePanel* glow = Image(HUD::kMeterGlow);
    hud->FlashMeterGlow(0xFFFF1010, 0.5f);
    EXPECT_FALSE(glow->IsFrozen());
    EXPECT_EQ(glow->GetColour(), 0xFFFF1010u);
    Run(0.52f);
    // The flash ends on opaque black, not on alpha 0: the glow's colour runs down while its alpha
    // stays full.
    EXPECT_EQ(glow->GetColour(), 0xFF000000u);

    Image(HUD::kMeterTop)->SetFrozen(false);
    hud->FadeOutMeter();
    Run(1.02f);
    EXPECT_EQ(Image(HUD::kMeterTop)->GetColour(), kClear);
}

// Presses on the play field at any moment of the title's cycle, the drops of a quick player: the
// level title and instruction end hidden with their band, and show nowhere once it has gone.
TEST_F(HudTest, TheTitlesTextsGoWithTheirBandWheneverThePlayerPresses)
{
    struct Case
    {
        std::vector<float> presses; // level clock of each press
    };
    const Case cases[] = {
        {{}},     {{0.5f}}, {{1.05f}}, {{1.5f}},       {{3.9f}},       {{4.02f}},
        {{4.2f}}, {{4.5f}}, {{4.9f}},  {{3.9f, 4.1f}}, {{4.2f, 4.6f}}, {{0.5f, 1.5f, 4.3f}},
    };
    UseLevel("level_1_01", "orbels");
    SetLevelText("NameText", "GUI_PAUSED");
    SetLevelText("InstText", "GUI_OK");
    for (const Case& c : cases)
    {
        const std::string name = ::testing::PrintToString(c.presses);
        hud->SetMode(HUD::kModeOff);
        hud->SetMode(HUD::kModeLevelStart);
        float clock = 0.0f;
        for (float press : c.presses)
        {
            Run(press - clock);
            clock = press;
            hud->OnEvent(hud, MouseDown, -1, 0, 0, nullptr);
            // Dismissed within 0.4 s of the press.
            Run(0.45f);
            clock += 0.45f;
            // Holds whether the band was up or not. A press at 0.5 s brings the clock to 0.95 s,
            // before the band's time, so there it is dark because it has yet to come and not
            // because it was dismissed.
            EXPECT_EQ(Image(HUD::kTitleBand)->GetColour(), 0x00000000u) << name << " at " << press;
            // Gone for the level clock too, unless its showing at 1 s is still to come.
            EXPECT_EQ(hud->IsTitleShowing(), clock <= 1.0f) << name << " at " << press;
        }
        // Goes on to 8 s, past the latest end of an undisturbed band, so that a fade or showing
        // still queued for the texts would have come to light.
        Run(8.0f - clock);
        EXPECT_TRUE(Image(HUD::kTitleBand)->IsFrozen()) << name;
        for (int32_t id : {HUD::kLevelTitle, HUD::kLevelInstruction})
        {
            // Only the alpha is compared, because the texts keep their own colours when they fade.
            // Both ends of the gradient are checked, since either one left visible would show part
            // of the glyphs.
            EXPECT_EQ(ColorAlpha(Text(id)->GetTopColour()), 0u) << name << " text " << id;
            EXPECT_EQ(ColorAlpha(Text(id)->GetBottomColour()), 0u) << name << " text " << id;
            EXPECT_TRUE(Text(id)->IsFrozen()) << name << " text " << id;
        }
        // The next level's title shows whole again.
        hud->SetMode(HUD::kModeLevelStart);
        // At 3.5 s the band and its texts are in their hold between 1 and 4 s, so the full colours
        // are due. A press during the last level must not carry over into this one.
        Run(3.5f);
        EXPECT_EQ(Image(HUD::kTitleBand)->GetColour(), 0x80000000u) << name;
        EXPECT_EQ(Text(HUD::kLevelInstruction)->GetTopColour(), 0xFFFFFFFFu) << name;
    }
}
