// MenuTreasureTest.cpp -- the treasure room: trophies by state, new ones pulsing once, hover texts, OK
#include "MenuTestSupport.h"
#include "screens/MenuPlaces.h"

using namespace menutest;
using M = cMenuInterface;
namespace places = menu::places;

namespace
{
// The helpers reach straight into the host's achievement map, so a test sets the states before the
// room opens and can afterwards read what the menu stored there.
class MenuTreasure : public MenuTest
{
  protected:
    // The key holds the trophy's zero-based index in two digits: 3 gives "achievement03" and 12
    // gives "achievement12". The text ids in the hover test count from 1 instead.
    void Earn(int i, int state)
    {
        host.achievements["achievement" + std::string(i < 10 ? "0" : "") + std::to_string(i)] = state;
    }
    // Builds the same key as Earn, so the padding has to change in both together.
    int State(int i)
    {
        return host.achievements["achievement" + std::string(i < 10 ? "0" : "") + std::to_string(i)];
    }
};

// State 1 is a trophy not yet shown, and entering the room turns it into 2 with a save. Trophies 3
// and 7 start there, hence two saves; 9 and 12 start at 2 and 3 and get no timer.
TEST_F(MenuTreasure, TrophiesShowTheirStateAndNewOnesPulseOnce)
{
    Earn(3, 1);
    Earn(7, 1);
    Earn(9, 2);
    Earn(12, 3);
    MenuOn(M::kPageEpisodes);
    // Counted from here so that saves made while the menu is set up do not matter.
    const int savesBefore = host.saves;
    menu->SetPage(M::kPageTreasure, M::kPageInGame);
    EXPECT_EQ(host.saves - savesBefore, 2) << "one save for each new trophy";
    EXPECT_EQ(State(3), 2);
    EXPECT_EQ(State(7), 2);
    EXPECT_EQ(menu->Treasure().timers[3], 3.0f);
    EXPECT_EQ(menu->Treasure().timers[9], 0.0f);
    // During the pulse the new trophies swing; the others fade to their steady colours.
    std::set<cColor> swing;
    // Sixty-four steps of 1/64 make exactly one second, well inside the 3 second timer. The set
    // keeps distinct colours, so a trophy that held one colour would leave a single entry and fail
    // the check below.
    for (int i = 0; i < 64; ++i)
    {
        Run(1.0f / 64.0f);
        swing.insert(menu->Treasure().trophies[3]->GetOverrideColour());
    }
    EXPECT_GT(swing.size(), 10u);
    // With the second above this makes 3.5 seconds, past the timer's 3, so it must have stopped at
    // exactly zero and not run below it.
    Run(2.5f);
    EXPECT_EQ(menu->Treasure().timers[3], 0.0f);
    Run(1.0f);
    EXPECT_EQ(menu->Treasure().trophies[3]->GetOverrideColour(), 0xFFFEFEFEu);
    EXPECT_EQ(menu->Treasure().trophies[9]->GetOverrideColour(), 0xFFFEFEFEu);
    EXPECT_EQ(menu->Treasure().trophies[12]->GetOverrideColour(), 0xFFFEFEFEu) << "3 and more read as seen";
    // Trophy 0 was never earned: it stays a near-black shape at half alpha.
    EXPECT_EQ(menu->Treasure().trophies[0]->GetOverrideColour(), 0x80101010u);
    EXPECT_EQ(menu->Treasure().glows[9]->GetColour(), 0x40FFFFFFu);
    EXPECT_EQ(menu->Treasure().background->GetColour(), 0xFFFFFFFFu);
    // Even an unearned trophy takes the mouse while the room is open, as it has a hover text too;
    // once the room is left it must ignore the mouse.
    EXPECT_FALSE(menu->Treasure().trophies[0]->IsIgnoreMouse());

    // A second visit is steady.
    ClickOn(menu->Shared().mainCornerButton);
    EXPECT_EQ(menu->GetPage(), M::kPageEpisodes);
    EXPECT_TRUE(menu->Treasure().trophies[0]->IsIgnoreMouse());
    const int savesSecond = host.saves;
    menu->SetPage(M::kPageTreasure, M::kPageInGame);
    EXPECT_EQ(host.saves, savesSecond);
    EXPECT_EQ(menu->Treasure().timers[3], 0.0f);
}

// The room covers the whole screen; its OK is the left corner's button, so the corners draw over it.
TEST_F(MenuTreasure, TheCornerFramesDrawOverTheRoom)
{
    MenuOn(M::kPageEpisodes);
    const int32_t room = DrawIndex(menu->Treasure().background);
    // A negative index would pass both "less than" checks below without proving anything, so the
    // test stops here.
    ASSERT_GE(room, 0);
    EXPECT_LT(room, DrawIndex(menu->Shared().leftCorner));
    EXPECT_LT(room, DrawIndex(menu->Shared().rightCorner));
    EXPECT_GT(room, DrawIndex(menu->Episodes().panels[0])) << "the room hides the episode panels";
}

// One second in the room takes the timer from 3 to 2, and the three seconds outside leave it
// there. The next visit goes on from that rest: had it started again at 3, 0.9 would be left after
// 2.1 seconds.
TEST_F(MenuTreasure, LeavingDuringAPulseFinishesItOnTheNextVisit)
{
    Earn(5, 1);
    MenuOn(M::kPageEpisodes);
    menu->SetPage(M::kPageTreasure, M::kPageInGame);
    Run(1.0f);
    ClickOn(menu->Shared().mainCornerButton);
    Run(3.0f);
    EXPECT_NEAR(menu->Treasure().timers[5], 2.0f, 0.02f) << "timers run only in the room";
    menu->SetPage(M::kPageTreasure, M::kPageInGame);
    Run(2.1f);
    EXPECT_EQ(menu->Treasure().timers[5], 0.0f);
}

TEST_F(MenuTreasure, HoverNamesTheTrophyWithItsDoneOrToDoText)
{
    Earn(0, 2);
    MenuOn(M::kPageTreasure);
    struct Case
    {
        int trophy;
        const char* description;
        cColor bottom;
    };
    // Trophy 0 is earned and gets the "done" text with a light lower colour; trophy 15 is not and
    // gets the "to do" text with a darker one.
    const Case cases[] = {{0, "ACH_DONE_01", 0xFFC0C0C0}, {15, "ACH_TODO_16", 0xFF606060}};
    for (const Case& c : cases)
    {
        menu->OnEvent(menu->Treasure().trophies[c.trophy], MouseEnter, 0, 0, 0, nullptr);
        Run(0.5f);
        EXPECT_EQ(menu->Treasure().name->GetText(), GetText("ACH_" + cString::FromInt(c.trophy + 1, -2)));
        EXPECT_EQ(menu->Treasure().description->GetText(), GetText(c.description));
        EXPECT_EQ(menu->Treasure().description->GetBottomColour(), c.bottom);
        EXPECT_EQ(menu->Treasure().glows[c.trophy]->GetColour(), 0xFFFFFFFFu);
        menu->OnEvent(menu->Treasure().trophies[c.trophy], MouseLeave, 0, 0, 0, nullptr);
        // The text fades out by its alpha, so only the top byte is checked. The glow does not
        // vanish but falls back to a faint 0x20.
        Run(0.5f);
        EXPECT_EQ(menu->Treasure().description->GetBottomColour() >> 24, 0u);
        EXPECT_EQ(menu->Treasure().glows[c.trophy]->GetColour(), 0x20FFFFFFu);
    }
}

// The dialog must come back with its plates, panel, stars and coins in place, for different star
// patterns.
TEST_F(MenuTreasure, OkFromTheResultsBringsTheDialogBackAsItStood)
{
    struct Case
    {
        const char* level;
        std::vector<bool> stars;
    };
    const Case cases[] = {
        {"level_2_05", {true, true, true}},
        {"level_d_01", {false, true, false}},
        {"level_e_01", {false, false, false}},
    };
    for (const Case& c : cases)
    {
        // A fresh start for each case, so no dialog or star state carries over from the one
        // before.
        Restart();
        host.levelName = c.level;
        MenuOn(M::kPageInGame);
        menu->OpenDialog(M::kDialogResults, "Done", "Well", 2, 48, 260);
        // The results with new stars show the star coins at the top right; the room sends them away.
        menu->Shared().coinIcon->SetLocation(places::kCoinIconShown.X(Width()), places::kCoinIconShown.y);
        menu->Shared().coinCounter->SetLocation(places::kCoinCounterShown.X(Width()),
                                                places::kCoinCounterShown.y);
        // Sets where the room's OK leads. The first test leaves this out and lands on the episodes
        // page.
        menu->SetTreasureReturnPage(M::kPageDialog);
        menu->SetPage(M::kPageTreasure, M::kPageInGame);
        Settle();
        ClickOn(menu->Shared().mainCornerButton);
        Run(1.1f);
        Settle();
        EXPECT_EQ(menu->GetPage(), M::kPageDialog) << c.level;
        for (int b = 0; b < M::kDialogButtons; ++b)
        {
            // The 260 is the offset given to OpenDialog: the first two plates stand that far below
            // their rows, the others 1000 below theirs.
            const float y = places::DialogRow(b) + (b < 2 ? 260.0f : 1000.0f);
            EXPECT_TRUE(At(menu->Dialog().plates[b], Width() / 2 - 211.5f, y)) << c.level << " " << b;
        }
        EXPECT_TRUE(At(menu->Dialog().titlePlate, Width() / 2 - 256, 96)) << c.level;
        EXPECT_EQ(menu->Dialog().panel->GetColour(), 0xFFFFFFFFu) << c.level;
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(menu->Dialog().darkStars[s]->GetColour(), c.stars[s] ? 0x80000000u : 0x00000000u)
                << c.level << " star " << s;
        EXPECT_TRUE(At(menu->Shared().coinIcon, places::kCoinIconShown.X(Width()), places::kCoinIconShown.y))
            << c.level;
        EXPECT_TRUE(At(menu->Shared().coinCounter, places::kCoinCounterShown.X(Width()),
                       places::kCoinCounterShown.y))
            << c.level;
    }
}
} // namespace
