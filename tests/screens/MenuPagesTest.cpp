// MenuPagesTest.cpp -- the page machine: first page, timers, clicks between pages, keys, profiles
#include <functional>
#include <vector>

#include "MenuTestSupport.h"
#include "platform/Keyboard.h"
#include "screens/MenuPlaces.h"
#include "screens/MenuWidgets.h"

using namespace menutest;
using M = cMenuInterface;
namespace places = menu::places;

namespace
{
// Drives a cMenuInterface through its page machine: a page is reached, time passes through Run or
// a widget or key is pressed, and the test reads back the page, its argument and the calls
// recorded in host. MakeMenu leaves the menu waiting for its first page, while MenuOn starts a
// test on a chosen one. The loops over case tables call Restart at the top of every row and then
// make the menu again, so rows don't build on one another. The remaining tests check widget state
// directly: the coin counter, the store button's blink and the fit of the plate titles.
class MenuPages : public MenuTest
{
};

// The first page is already chosen when the menu is made, but it is only pending. The logo numbers
// decide it: {2, 3} gives kPageBrand2, {1, 3} gives kPageStart, and an empty list falls through to
// the company page.
TEST_F(MenuPages, FirstPageIsTheLowestBrandLogoPresent)
{
    struct Case
    {
        std::initializer_list<int> logos;
        int32_t first;
    };
    const Case cases[] = {{{}, M::kPageCompany},
                          {{2}, M::kPageBrand2},
                          {{3}, M::kPageBrand3},
                          {{2, 3}, M::kPageBrand2},
                          {{1, 3}, M::kPageStart}};
    for (const Case& c : cases)
    {
        Restart();
        MakeMenu(c.logos);
        EXPECT_EQ(menu->GetPage(), M::kPageNone);
        EXPECT_EQ(menu->GetPendingPage(), c.first);
        EXPECT_EQ(menu->GetPageArgument(), M::kPageInGame);
        // The two runs straddle the 0.1 s delay: at 0.05 s there is still no page, at 0.15 s the
        // pending one has become current.
        Run(0.05f);
        EXPECT_EQ(menu->GetPage(), M::kPageNone) << "the first page waits 0.1 s";
        Run(0.1f);
        EXPECT_EQ(menu->GetPage(), c.first);
    }
}

// A missing logo leaves no null panel behind: the panel exists, shows the transparent image and is
// frozen, so code that walks brandLogos needs no gap handling in this case.
TEST_F(MenuPages, WithoutBrandLogosThePanelsKeepTheTransparentImage)
{
    MakeMenu();
    for (ciImagePanel* logo : menu->Intro().brandLogos)
    {
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->GetImageName(), "gui/main/maingui_transparent");
        EXPECT_TRUE(logo->IsFrozen());
    }
}

// One step of the machine: the page stood on, what happens, the page that follows and a widget that
// stands at its place once the moves are done.
struct Step
{
    const char* name;
    int32_t from;
    // Receives the fixture as well as the menu, because a captureless lambda in the table has no
    // other way to run time or click.
    std::function<void(MenuTest&, cMenuInterface*)> action;
    int32_t to;
    int32_t argument;
    // May be null, for rows that check only the page and its argument; the place is then left
    // unread.
    std::function<const cInterfaceObject*(cMenuInterface*)> widget;
    cMenuPlace place;
};

// The helpers cast the fixture down without a check. That holds because the object passed in is
// the running TEST_F(MenuSteps, ...) itself; handing them another MenuTest would be undefined
// behaviour.
class MenuSteps : public MenuTest
{
  protected:
    static void Wait(MenuTest& t, float seconds) { static_cast<MenuSteps&>(t).Run(seconds); }
    static void Press(MenuTest& t, cInterfaceObject* w) { static_cast<MenuSteps&>(t).ClickOn(w); }
};

TEST_F(MenuSteps, PagesFollowTheirTimersAndClicks)
{
    // The argument column tells apart moves that land on the same page. Both the episodes'
    // main-menu corner and a level button lead to kPageTransition, but the first carries
    // kPageMainMenu as the target and the second kPageInGame. Rows cover one step of a chain at a
    // time: transition to level load after 1 s, then level load to its target within 0.7 s.
    const Step steps[] = {
        {"company page ends after 2 s", M::kPageCompany, [](MenuTest& t, M*) { Wait(t, 2.0f); },
         M::kPageIntroEnd, M::kPageInGame, [](M* m) { return m->Shared().rightCorner; },
         places::kRightCornerIntroEnd},
        {"a click skips the company page",
         M::kPageCompany,
         [](MenuTest& t, M* m) { Press(t, m); },
         M::kPageIntroEnd,
         M::kPageInGame,
         nullptr,
         {}},
        {"intro end leads to the main menu", M::kPageIntroEnd, [](MenuTest& t, M*) { Wait(t, 2.0f); },
         M::kPageMainMenu, M::kPageInGame, [](M* m) { return m->Main().playPlate; }, places::kPlayPlateShown},
        {"play opens the episodes", M::kPageMainMenu,
         [](MenuTest& t, M* m) { Press(t, m->Main().playButton); }, M::kPageEpisodes, M::kPageInGame,
         [](M* m) { return m->Episodes().panels[0]; }, places::EpisodeShown(0)},
        {"the main-menu corner of the episodes reloads the menu level", M::kPageEpisodes,
         [](MenuTest& t, M* m) { Press(t, m->Shared().mainCornerButton); }, M::kPageTransition,
         M::kPageMainMenu, [](M* m) { return m->Episodes().panels[4]; }, places::EpisodeRest(4)},
        {"an open episode leads to its levels", M::kPageEpisodes,
         [](MenuTest& t, M* m) { Press(t, m->Episodes().panels[0]); }, M::kPageLevels, M::kPageInGame,
         [](M* m) { return m->Levels().plates[7]; }, places::LevelPlateShown(7)},
        {"a level button starts the chain towards play", M::kPageLevels,
         [](MenuTest& t, M* m) { Press(t, m->Levels().buttons[0]); }, M::kPageTransition, M::kPageInGame,
         [](M* m) { return m->Levels().plates[0]; }, places::LevelPlateRest(0)},
        {"back from the levels to the episodes", M::kPageLevels,
         [](MenuTest& t, M* m) { Press(t, m->Shared().mainCornerButton); }, M::kPageEpisodes, M::kPageInGame,
         [](M* m) { return m->Levels().plates[14]; }, places::LevelPlateRest(14)},
        {"the store button opens the store", M::kPageEpisodes,
         [](MenuTest& t, M* m) { Press(t, m->Shared().storeButton); }, M::kPageStore, M::kPageInGame,
         [](M* m) { return m->Levels().storeTitle; }, places::kTitleShown},
        {"back from the store", M::kPageStore,
         [](MenuTest& t, M* m) { Press(t, m->Shared().mainCornerButton); }, M::kPageEpisodes, M::kPageInGame,
         [](M* m) { return m->Levels().storeTitle; }, places::kTitleAbove},
        {"the treasure-room button opens the room", M::kPageEpisodes,
         [](MenuTest& t, M* m) { Press(t, m->Episodes().treasureButton); }, M::kPageTreasure, M::kPageInGame,
         [](M* m) { return m->Shared().rightCorner; }, places::kRightCornerTreasure},
        {"OK leaves the room", M::kPageTreasure,
         [](MenuTest& t, M* m) { Press(t, m->Shared().mainCornerButton); }, M::kPageEpisodes, M::kPageInGame,
         [](M* m) { return m->Episodes().treasurePlate; }, places::kTreasurePlateShown},
        {"fade-out goes on to loading after 1 s, nothing to preload", M::kPageTransition,
         [](MenuTest& t, M*) { Wait(t, 1.0f); }, M::kPageLevelLoad, M::kPageInGame,
         [](M* m) { return m->Shared().leftCorner; }, places::kLeftCornerRest},
        {"loading without images goes on at once",
         M::kPageLoading,
         [](MenuTest& t, M*) { Wait(t, 1.0f / 64.0f); },
         M::kPageLevelLoad,
         M::kPageInGame,
         nullptr,
         {}},
        {"level load hands over to the target", M::kPageLevelLoad, [](MenuTest& t, M*) { Wait(t, 0.7f); },
         M::kPageInGame, M::kPageInGame, [](M* m) { return m->Shared().rightCorner; },
         places::kRightCornerRest},
        {"quit from the main menu asks first", M::kPageMainMenu,
         [](MenuTest& t, M* m) { Press(t, m->Shared().mainCornerButton); }, M::kPageDialog, M::kPageInGame,
         [](M* m) { return m->Shared().leftCorner; }, places::kLeftCornerRest},
        {"a click on empty screen of the main menu does nothing",
         M::kPageMainMenu,
         [](MenuTest& t, M* m) { Press(t, m); },
         M::kPageMainMenu,
         M::kPageInGame,
         nullptr,
         {}},
    };
    for (const Step& s : steps)
    {
        Restart();
        // The levels are listed before the menu is put on its page, so a row that starts on the
        // level page finds them there.
        host.ListStoryLevels();
        MenuOn(s.from);
        s.action(*this, menu);
        // Brings the widgets to their places before they are compared. Rows expecting
        // kPageTransition also rely on this not carrying the machine on to the next page.
        Settle();
        EXPECT_EQ(menu->GetPage(), s.to) << s.name;
        EXPECT_EQ(menu->GetPageArgument(), s.argument) << s.name;
        if (s.widget)
        {
            // The horizontal place is worked out from the screen width, while y is taken as it
            // stands.
            EXPECT_TRUE(At(s.widget(menu), s.place.X(Width()), s.place.y)) << s.name;
        }
    }
}

TEST_F(MenuPages, LevelLoadSwitchesTheHudOnOnceBeforeTheTarget)
{
    MenuOn(M::kPageLevelLoad, M::kPageMainMenu);
    Run(0.6f);
    EXPECT_EQ(host.Count("HudMode 1"), 0);
    Run(0.1f);
    EXPECT_EQ(menu->GetPage(), M::kPageMainMenu);
    EXPECT_EQ(host.Count("HudMode 1"), 1);
    Run(1.0f);
    EXPECT_EQ(host.Count("HudMode 1"), 1);
}

TEST_F(MenuPages, SwitchingToTheCurrentPageOnlyRecordsTheArgument)
{
    MenuOn(M::kPageEpisodes);
    // Drops what entering the page recorded, so that anything left in the list afterwards comes
    // from the repeated SetPage.
    host.calls.clear();
    menu->SetPage(M::kPageEpisodes, 11);
    EXPECT_EQ(menu->GetPageArgument(), 11);
    // The repeated switch leaves the page as its own predecessor, which code reading the previous
    // page has to expect.
    EXPECT_EQ(menu->GetPreviousPage(), M::kPageEpisodes);
    EXPECT_TRUE(host.calls.empty()) << "the setup ran again";
}

// Transition and level load don't count as previous pages: two switches after the levels,
// GetPreviousPage still names kPageLevels, so a later page can tell where the player came from.
TEST_F(MenuPages, PreviousPageStaysWhileTheChainRuns)
{
    MenuOn(M::kPageLevels);
    menu->SetPage(M::kPageTransition, M::kPageInGame);
    Run(1.0f);
    EXPECT_EQ(menu->GetPage(), M::kPageLevelLoad);
    EXPECT_EQ(menu->GetPreviousPage(), M::kPageLevels);
}

// The quit call is made once for every full second of the hold: 0.9 s gives none, 1.05 s gives one
// and 2.05 s gives two. The same call is recorded both times, so only the count separates the
// request from the insistence.
TEST_F(MenuPages, EscapeHeldForASecondAsksToCloseAndASecondMoreQuits)
{
    struct Case
    {
        const char* name;
        float held;
        bool away;
        int quits;
    };
    const Case cases[] = {
        {"released early", 0.9f, false, 0},
        {"one second", 1.05f, false, 1},
        {"two seconds", 2.05f, false, 2},
        // Keys let go in another window report nothing here: no quit from a stale hold.
        {"window away", 3.0f, true, 0},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(M::kPageMainMenu);
        host.windowAway = c.away;
        Key(true, platform::kKeyEscape);
        Run(c.held);
        Key(false, platform::kKeyEscape);
        // Runs longer than a full second after the release, so a hold that went on counting would
        // add another quit and break the expected number.
        Run(1.5f);
        EXPECT_EQ(host.Count("Quit 0"), c.quits) << c.name;
    }
}

// Order matters: Alt must be down at the moment Enter goes down. Enter before Alt, or Alt let go
// in between, toggles nothing, and the company and loading pages ignore the pair altogether.
TEST_F(MenuPages, AltEnterSwitchesFullScreenOutsideTheIntroAndLoading)
{
    struct Case
    {
        const char* name;
        int32_t page;
        std::vector<std::pair<bool, int>> keys;
        int toggles;
    };
    const Case cases[] = {
        {"alt then enter", M::kPageMainMenu, {{true, platform::kKeyLeftAlt}, {true, platform::kKeyEnter}}, 1},
        {"right alt", M::kPageEpisodes, {{true, platform::kKeyRightAlt}, {true, platform::kKeyEnter}}, 1},
        {"enter then alt", M::kPageMainMenu, {{true, platform::kKeyEnter}, {true, platform::kKeyLeftAlt}}, 0},
        {"alt released first",
         M::kPageMainMenu,
         {{true, platform::kKeyLeftAlt}, {false, platform::kKeyLeftAlt}, {true, platform::kKeyEnter}},
         0},
        {"company page", M::kPageCompany, {{true, platform::kKeyLeftAlt}, {true, platform::kKeyEnter}}, 0},
        {"loading", M::kPageLoading, {{true, platform::kKeyLeftAlt}, {true, platform::kKeyEnter}}, 0},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(c.page);
        // Several rows end with keys still down, which is one reason the next row begins with
        // Restart.
        for (auto [down, code] : c.keys)
            Key(down, code);
        EXPECT_EQ(host.Count("ToggleFullScreen"), c.toggles) << c.name;
    }
}

TEST_F(MenuPages, AltHeldIsForgottenWhileTheWindowIsAway)
{
    MenuOn(M::kPageMainMenu);
    Key(true, platform::kKeyLeftAlt);
    host.windowAway = true;
    // Setting the flag calls nothing on the menu; these frames let it notice that the window is
    // away and drop the held Alt. Otherwise the Enter after the return would pair with an Alt
    // whose release was never reported.
    Run(0.1f);
    host.windowAway = false;
    Key(true, platform::kKeyEnter);
    EXPECT_EQ(host.Count("ToggleFullScreen"), 0);
}

// In ordinary play both keys pause. In a cut-scene, here the level name ending in "c", only Space
// does, and Escape leaves the page in play.
TEST_F(MenuPages, EscapeAndSpaceInPlayPauseAndResume)
{
    struct Case
    {
        const char* name;
        const char* level;
        int key;
        bool pauses;
    };
    const Case cases[] = {
        {"escape", "level_1_01", platform::kKeyEscape, true},
        {"space", "level_1_01", platform::kKeySpace, true},
        {"escape in a cut-scene", "level_3_16c", platform::kKeyEscape, false},
        {"space in a cut-scene", "level_3_16c", platform::kKeySpace, true},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.levelName = c.level;
        MenuOn(M::kPageInGame);
        Key(true, c.key);
        // The release makes the later press of the same key a fresh one, which is what resumes
        // play.
        Key(false, c.key);
        EXPECT_EQ(menu->GetPage(), c.pauses ? M::kPageDialog : M::kPageInGame) << c.name;
        if (!c.pauses)
            continue;
        EXPECT_EQ(menu->GetDialogKind(), M::kDialogPause) << c.name;
        EXPECT_TRUE(host.paused) << c.name;
        EXPECT_EQ(menu->Dialog().buttons[1]->GetCaption(), GetText("GUI_RESTARTLEVEL")) << c.name;
        // Resuming happens on the key going down; no release is needed before the page and the
        // pause flag change back.
        Key(true, c.key);
        EXPECT_EQ(menu->GetPage(), M::kPageInGame) << c.name;
        EXPECT_FALSE(host.paused) << c.name;
    }
}

// Escape and Space resume only from the pause dialog. On the quit dialog they neither close it nor
// send "Pause 0" to the host.
TEST_F(MenuPages, EscapeOnAnotherDialogDoesNothing)
{
    MenuOn(M::kPageMainMenu);
    ClickOn(menu->Shared().mainCornerButton);
    // Fatal on purpose: without the quit dialog open, the checks below would say nothing about it.
    ASSERT_EQ(menu->GetDialogKind(), M::kDialogQuit);
    Key(true, platform::kKeyEscape);
    Key(true, platform::kKeySpace);
    EXPECT_EQ(menu->GetPage(), M::kPageDialog);
    EXPECT_EQ(host.Count("Pause 0"), 0);
}

// With no list a profile is created, with a list but no current one the first is selected, and a
// current profile is left alone.
TEST_F(MenuPages, TheFirstSwitchMakesTheFirstProfileCurrent)
{
    struct Case
    {
        const char* name;
        bool list;
        bool current;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"first run", false, false, {"CreateFirstProfile"}},
        {"no current profile", true, false, {"SetProfile profile0"}},
        {"a current profile", true, true, {}},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.profileList = c.list;
        host.profile = c.current;
        MakeMenu();
        Run(0.2f);
        ASSERT_EQ(menu->GetPage(), M::kPageCompany) << c.name;
        // Long enough for the whole intro: the 0.1 s wait, 2 s of company page and 2 s of intro
        // end make 4.1 s, and 4.7 s have run by then.
        Run(4.5f);
        ASSERT_EQ(menu->GetPage(), M::kPageMainMenu) << c.name;
        std::vector<std::string> profileCalls;
        // Keeps only calls that begin with either name. As the exact list is compared after three
        // page switches, a second creation or selection on a later switch would fail too.
        for (const std::string& call : host.calls)
            if (call.rfind("CreateFirstProfile", 0) == 0 || call.rfind("SetProfile", 0) == 0)
                profileCalls.push_back(call);
        EXPECT_EQ(profileCalls, c.calls) << c.name;
    }
}

// The number is cut, not rounded: 7.9 shows as "7x". The two frames add up to about 0.03 s, less
// than the wait for the first page, so the counter is updated even before any page is current.
TEST_F(MenuPages, StarCoinCounterFollowsTheProfileEveryFrame)
{
    MakeMenu();
    menu->BuildWidgets();
    EXPECT_EQ(menu->Shared().coinCounter->GetText(), "0x");
    host.numbers["StarCoins"] = 7.9f;
    Run(1.0f / 64.0f);
    EXPECT_EQ(menu->Shared().coinCounter->GetText(), "7x");
    host.numbers["StarCoins"] = 12.0f;
    Run(1.0f / 64.0f);
    EXPECT_EQ(menu->Shared().coinCounter->GetText(), "12x");
}

TEST_F(MenuPages, StoreButtonBlinksForFiveSeconds)
{
    MenuOn(M::kPageMainMenu);
    menu->BlinkStoreButton();
    std::set<cColor> seen;
    // 310 frames of 1/64 s are about 4.84 s, just inside the five seconds; the 0.3 s run below
    // takes it to about 5.14 s, past the end.
    for (int i = 0; i < 310; ++i)
    {
        Run(1.0f / 64.0f);
        seen.insert(menu->Shared().storeButton->GetOverrideColour());
    }
    // Equality of the sets proves two things: both colours turned up, and no frame of the blink
    // had the override at 0, the value it returns to afterwards.
    EXPECT_EQ(seen, (std::set<cColor>{0xFF606060, 0xFFFFFFFF}));
    Run(0.3f);
    EXPECT_EQ(menu->Shared().storeButton->GetOverrideColour(), 0u);
}

TEST_F(MenuPages, DateKeyHasTwoDigitMonthAndDay)
{
    gToday = {2031, 3, 7};
    EXPECT_EQ(cMenuInterface::GetDateKey(), "20310307");
    gToday = {2030, 12, 25};
    EXPECT_EQ(cMenuInterface::GetDateKey(), "20301225");
    // Puts the first date back, so the December date doesn't stay in the global. The checks above
    // are non-fatal, so this line is reached even if one fails.
    gToday = {2031, 3, 7};
}

// Despite its name, AppendNextLevelName keeps no queue: the second name takes the place of the
// first.
TEST_F(MenuPages, NextLevelNameIsReplaced)
{
    MakeMenu();
    menu->AppendNextLevelName("level_1_01");
    menu->AppendNextLevelName("level_2_03");
    EXPECT_EQ(menu->GetNextLevelName(), "level_2_03");
}

// The two checks catch different faults: the child count would grow if widgets were added twice,
// and the play button's pointer would change if they were replaced by new ones in equal number.
TEST_F(MenuPages, SecondBuildChangesNothing)
{
    MakeMenu();
    menu->BuildWidgets();
    const int32_t children = menu->GetChildCount();
    const cButton* play = menu->Main().playButton;
    menu->BuildWidgets();
    EXPECT_EQ(menu->GetChildCount(), children);
    EXPECT_EQ(menu->Main().playButton, play);
}

// Uses the GUI layer's own mouse calls instead of ClickOn, so finding the widget under the pointer
// is tested as well. The layer is processed after the move, after the press and after the release,
// giving it a frame to act on each.
TEST_F(MenuPages, APointerClickOnPlayThroughTheGuiLayerOpensTheEpisodes)
{
    MenuOn(M::kPageMainMenu);
    cInterface* gui = cInterface::GetInstance();
    gui->SetMouseRange(1600, 1200);
    gui->SetMousePixel(800, 990);
    gui->Process(1.0f / 64.0f);
    gui->OnMouseDown(0);
    gui->Process(1.0f / 64.0f);
    gui->OnMouseUp(0);
    gui->Process(1.0f / 64.0f);
    EXPECT_EQ(menu->GetPage(), M::kPageEpisodes);
}

// Every title on a "gui/menu/menu_text" plate, as built and with the longest texts the pages and
// dialogs give it, stands on one line within the plate's parchment, clear of its scroll ends.
TEST_F(MenuPages, PlateTitlesStayOnTheParchmentBetweenTheScrollEnds)
{
    MenuOn(M::kPageEpisodes);
    const std::pair<const char*, ciImagePanel*> plates[] = {
        {"episodes", menu->Episodes().titles[0]}, {"unlock", menu->Episodes().titles[1]},
        {"credits", menu->Main().creditsPlate},   {"levels", menu->Levels().title},
        {"store", menu->Levels().storeTitle},     {"dialog", menu->Dialog().titlePlate},
    };
    // Every text is tried on every plate, not only on the one that shows it: these ten, the six
    // episode names and the plate's own title make 17 texts for each of the six plates.
    std::vector<cString> texts = {
        GetText("GUI_CHOOSEEP"),
        GetText("GUI_UNLOCKP"),
        GetText("GUI_CREDITS"),
        GetText("GUI_STORE"),
        GetText("UNLOCK_EPISODEB"),
        GetText("UNLOCK_EPISODEC"),
        GetText("GUI_CORRUPTED"),
        GetText("GUI_LEVELFAILED"),
        GetFormattedText("UNLOCK_EPISODE", cString("4")),
        GetFormattedText("GUI_LEVELCOMPLETED", cString("4"), cString("15")),
    };
    for (int e = 1; e <= 6; ++e)
        texts.push_back(GetText("ZIRARO2_EPISODE_0" + cString::FromInt(e)));
    for (const auto& [name, plate] : plates)
    {
        ASSERT_TRUE(plate) << name;
        EXPECT_EQ(plate->GetImageName(), "gui/menu/menu_text") << name;
        auto* title = dynamic_cast<cText*>(plate->FindChild("Title"));
        ASSERT_TRUE(title) << name;
        // The title as built must be read here, before the loop overwrites it.
        std::vector<cString> tried = {title->GetText()};
        tried.insert(tried.end(), texts.begin(), texts.end());
        for (const cString& text : tried)
        {
            SCOPED_TRACE(std::string(name) + ": " + text.CStr());
            title->SetText(text);
            // The width and height are read only after the rebuild, so that they belong to the
            // text just set.
            title->Rebuild();
            // An empty title would pass both upper limits, so the width must also be above zero.
            EXPECT_GT(title->GetTextWidth(), 0.0f);
            EXPECT_LE(title->GetTextWidth(), menu::kPlateTitleWidth);
            // The limit lies midway between one glyph height and two, leaving room for line
            // spacing while a wrapped second line exceeds it.
            EXPECT_LT(title->GetTextHeight(), 1.5f * title->GetGlyphHeight()) << "one line";
        }
    }
}
} // namespace
