// MenuResultsTest.cpp -- the level result dialog: stars, coins for new stars, the daily zen coin, the
// star animation and the buttons' ways on
#include "MenuTestSupport.h"
#include "kernel/cInterpreter.h"

using namespace menutest;
using M = cMenuInterface;

namespace
{
// Plays the end of a level against the menu: EndLevel puts the task states into the recording
// game, opens the result dialog and lets the menu work out stars, coins and message. The tests
// then read the game's maps, or run frames and count the star bursts it was asked for.
class MenuResults : public MenuTest
{
  protected:
    // The level end's order: the dialog with its message, then the results.
    void EndLevel(const char* level, std::initializer_list<int> tasks, const cString& message = " ")
    {
        // Cleared here so that the saves checked later are those of the level end and not of the
        // menu's setup.
        host.saves = 0;
        host.levelName = level;
        int i = 0;
        // The list may hold at most three states, the size of taskStates. A shorter one would
        // leave the remaining slots as they were.
        for (int state : tasks)
            host.taskStates[i++] = state;
        // The blank default message is replaced by the result text, while a message with words of
        // its own is kept.
        menu->OpenDialog(M::kDialogResults, "Done", message, 3, 48.0f, 260.0f);
        menu->ShowLevelResult();
    }
    // Counts the bursts of one size by the end of their recorded line, where the size stands. The
    // callers pass it with its leading space: " 256" matches "Burst 608 300 256" but not a line
    // ending in 1256. It must not be longer than the line, since the start of the comparison is
    // found by subtraction.
    int Bursts(const char* size) const
    {
        int n = 0;
        for (const std::string& call : host.calls)
            n += call.rfind("Burst ", 0) == 0 && call.size() > 4 &&
                 call.compare(call.size() - std::strlen(size), std::string::npos, size) == 0;
        return n;
    }
};

// The coin count with the picture markup the menu puts behind it. The messages are compared whole,
// so the spaces matter too.
cString Coins(int n)
{
    return cString::FromInt(n) + " #Ca#ca { #C0#c0 ";
}

TEST_F(MenuResults, StarsPayOnlyWhatBeatsTheBest)
{
    struct Case
    {
        const char* name;
        // State 2 earns a star; 0, 1 and 3 do not, so {2, 3, 2} makes two stars and {3, 3, 0}
        // none.
        int tasks[3];
        int best;
        const char* message; // the message the level end passes
        int coins;           // after, from 10
        int state;
        cString expected;
    };
    // The pay is the number of stars above the old best, and nothing when there are none above it:
    // three stars over a best of 2 turn 10 coins into 11. One star under a best of 3 pays nothing
    // and leaves the best at 3, while the text still speaks of this run's one star. The table
    // stands inside the test because its texts need the language that SetUp loads.
    const Case cases[] = {
        {"three first stars", {2, 2, 2}, 0, " ", 13, 3, GetFormattedText("BEST_SCORE", Coins(3))},
        {"two of three", {2, 3, 2}, 0, " ", 12, 2, GetFormattedText("BEST_SCORE_MORE", Coins(2))},
        {"one better", {2, 2, 2}, 2, " ", 11, 3, GetFormattedText("BEST_SCORE", Coins(1))},
        {"equal to the best", {2, 1, 2}, 2, " ", 10, 2, GetText("RESULT_STAR2")},
        {"below the best", {0, 2, 3}, 3, " ", 10, 3, GetText("RESULT_STAR1")},
        {"no task", {3, 3, 0}, 0, " ", 10, 0, GetText("RESULT_STAR0")},
        {"message kept", {2, 0, 0}, 0, "Own text", 11, 1, "Own text"},
        {"message kept, no gain", {0, 0, 0}, 1, "Own text", 10, 1, "Own text"},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(M::kPageInGame);
        host.numbers["StarCoins"] = 10;
        host.levelStates["level_1_04"] = c.best;
        EndLevel("level_1_04", {c.tasks[0], c.tasks[1], c.tasks[2]}, c.message);
        EXPECT_EQ(host.numbers["StarCoins"], float(c.coins)) << c.name;
        EXPECT_EQ(host.levelStates["level_1_04"], c.state) << c.name;
        EXPECT_STREQ(menu->Dialog().message->GetText().CStr(), c.expected.CStr()) << c.name;
        // One save in each row, even when nothing was won.
        EXPECT_EQ(host.saves, 1) << c.name;
        if (c.coins > 10)
        {
            // The counter is compared only after a payment; 13 coins read "13x".
            EXPECT_STREQ(menu->Shared().coinCounter->GetText().CStr(),
                         (cString::FromInt(c.coins) + "x").CStr())
                << c.name;
        }
    }
}

TEST_F(MenuResults, RelaxedLevelPaysTheDailyCoinWhileAnyIsLeft)
{
    struct Case
    {
        const char* name;
        int left;
        int coins;
        int leftAfter;
        cString expected;
    };
    const cString found = GetText("RESULT_ZENFM") + "\n";
    // With three left, 5 coins become 6 and the text names the 2 that remain. The last coin joins
    // the found text to the one saying that none are left. With none left the coins stay at 5 and
    // the found text is missing.
    const Case cases[] = {
        {"three left", 3, 6, 2, found + GetFormattedText("ZEN_MOBILECOIN", cString("2"))},
        {"last one", 1, 6, 0, found + GetText("ZEN_NOMOBILECOIN")},
        {"none left", 0, 5, 0, GetText("ZEN_NOMOBILECOIN")},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(M::kPageInGame);
        host.numbers["StarCoins"] = 5;
        host.numbers["ZenCoinsLeft"] = float(c.left);
        // The counter goes up by one in every row, whether or not a coin was paid.
        host.numbers["ZenCounter"] = 7;
        // Three earned tasks are given on purpose: on a relaxed level they add nothing to the one
        // daily coin.
        EndLevel("level_d_01", {2, 2, 2});
        EXPECT_EQ(host.numbers["StarCoins"], float(c.coins)) << c.name;
        EXPECT_EQ(host.numbers["ZenCoinsLeft"], float(c.leftAfter)) << c.name;
        EXPECT_EQ(host.numbers["ZenCounter"], 8.0f) << c.name;
        EXPECT_STREQ(menu->Dialog().message->GetText().CStr(), c.expected.CStr()) << c.name;
        EXPECT_EQ(host.levelStates["level_d_01"], 0) << c.name << ": the relaxed level keeps no stars";
        EXPECT_EQ(host.saves, 1) << c.name;
    }
}

TEST_F(MenuResults, FailedReopenKeepsTheSetupOfTheFirstOpening)
{
    MenuOn(M::kPageInGame);
    menu->AppendNextLevelName("lv"); // shorter than a level name: its numbers read as 0
    EndLevel("level_1_04", {0, 0, 0});
    Settle();
    const float w = Width();
    EXPECT_TRUE(At(menu->Shared().storePlate, w - 192.0f, 144.0f));
    // Opened again while the results are still up. No frame is run and no move finished
    // afterwards, so a plate sent back to its starting place would be caught by the next check.
    menu->OpenDialog(M::kDialogResults, GetText("GUI_LEVELFAILED"), GetText("GUI_NOSTARS"), 3, 48.0f, 260.0f);
    EXPECT_TRUE(At(menu->Shared().storePlate, w - 192.0f, 144.0f)) << "the setup ran again";
    EXPECT_STREQ(menu->Dialog().message->GetText().CStr(), GetText("GUI_NOSTARS").CStr());
    EXPECT_EQ(menu->GetPage(), M::kPageDialog);
}

TEST_F(MenuResults, StarsLightOneByOneAndEndInABurst)
{
    struct Case
    {
        const char* level;
        std::initializer_list<int> tasks;
        int starBursts;
        int lit[3]; // the stars that end opaque
    };
    // Each star that lights gives a 256 burst and the sequence closes with one of 384, even when
    // no star was earned. The relaxed level lights the middle star alone, whatever its tasks.
    const Case cases[] = {
        {"level_1_04", {2, 2, 0}, 2, {1, 1, 0}},
        {"level_1_04", {2, 2, 2}, 3, {1, 1, 1}},
        {"level_1_04", {0, 0, 0}, 0, {0, 0, 0}},
        {"level_d_01", {0, 0, 0}, 1, {0, 1, 0}},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(M::kPageInGame);
        EndLevel(c.level, c.tasks);
        Run(3.0f);
        const std::string name = std::string(c.level) + " " + std::to_string(c.starBursts);
        EXPECT_EQ(Bursts(" 256"), c.starBursts) << name;
        EXPECT_EQ(Bursts(" 384"), 1) << name;
        for (int i = 0; i < 3; ++i)
        {
            const ciImagePanel* star = menu->Dialog().litStars[i];
            // The shift is done before the comparison, so this tests the alpha byte. Anything
            // above 0xF0 counts as lit, which leaves room for a fade that stops just short of
            // full.
            EXPECT_EQ(star->GetColour() >> 24 > 0xF0, c.lit[i] == 1) << name << " star " << i;
            if (c.lit[i])
            {
                // At a width of 1600 the three places are 608, 736 and 864. Unlit stars are not
                // held to them.
                EXPECT_NEAR(star->GetX(), Width() / 2 - 192.0f + 128.0f * i, 4.0f) << name << " star " << i;
            }
        }
        // The finished sequence is dropped from the record, so a closing burst in the following
        // second could only come from a second round.
        host.calls.clear();
        Run(1.0f);
        EXPECT_EQ(Bursts(" 384"), 0) << name << ": the animation ran on";
    }
}

// A level that earned a trophy: the level end opens the results, then shows the treasure room first.
// The room holds the star animation; the rewards are already paid and saved; OK brings the results back
// with their message, the stars light again and nothing is paid twice.
TEST_F(MenuResults, AnEarnedTrophyShowsTheTreasureRoomBeforeTheResults)
{
    MenuOn(M::kPageInGame);
    host.numbers["StarCoins"] = 10;
    host.levelTexts["NextLevel"] = "level_1_05";
    EndLevel("level_1_04", {2, 2, 0});
    const cString message = menu->Dialog().message->GetText();
    // The way back is set before the room opens, as the corner button will follow it to the
    // dialog.
    menu->SetTreasureReturnPage(M::kPageDialog);
    menu->SetPage(M::kPageTreasure, M::kPageInGame);
    EXPECT_EQ(menu->GetPage(), M::kPageTreasure);
    EXPECT_EQ(host.numbers["StarCoins"], 12.0f) << "paid before the room";
    EXPECT_EQ(host.levelStates["level_1_04"], 2);
    EXPECT_GE(host.saves, 1);

    // As long as the star test above gives the whole animation, so silence here means it is held
    // and not just late.
    Run(3.0f);
    EXPECT_EQ(Bursts(" 256"), 0) << "no stars light under the room";
    EXPECT_EQ(Bursts(" 384"), 0);
    for (const ciImagePanel* star : menu->Dialog().litStars)
        EXPECT_EQ(star->GetColour() >> 24, 0u);
    EXPECT_EQ(menu->Dialog().panel->GetColour() >> 24, 0u) << "the dialog is closed under the room";

    ClickOn(menu->Shared().mainCornerButton);
    Run(3.0f);
    Settle();
    EXPECT_EQ(menu->GetPage(), M::kPageDialog);
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogResults);
    EXPECT_STREQ(menu->Dialog().message->GetText().CStr(), message.CStr());
    // The calls were not cleared since the start of the test, so two is the total for both
    // showings of the dialog.
    EXPECT_EQ(Bursts(" 256"), 2) << "the two stars light now";
    EXPECT_EQ(Bursts(" 384"), 1);
    EXPECT_EQ(host.numbers["StarCoins"], 12.0f) << "nothing is paid twice";
    EXPECT_EQ(host.levelStates["level_1_04"], 2);

    ClickOn(menu->Dialog().buttons[0]);
    EXPECT_EQ(menu->GetPage(), M::kPageTransition);
    EXPECT_STREQ(menu->GetNextLevelName().CStr(), "level_1_05");
}

TEST_F(MenuResults, ButtonsLeadOn)
{
    struct Case
    {
        const char* level;
        const char* nextLevel;
        int button; // -1 the store button
        int32_t page;
        const char* loads; // the next level name after the click
    };
    // A next level in the same episode is loaded, while one from another episode, or the map,
    // leads to the episodes page. After level_3_15 and level_4_15 the cut-scenes level_3_16c and
    // level_5_16c come first, whatever the level's own text names. Rows that load nothing still
    // show the name given beforehand.
    const Case cases[] = {
        {"level_1_04", "level_1_05", 0, M::kPageTransition, "level_1_05"},
        {"level_1_15", "level_2_01", 0, M::kPageEpisodes, "level_1_04"},
        {"level_2_07", "level_map", 0, M::kPageEpisodes, "level_1_04"},
        {"level_3_15", "level_m_01", 0, M::kPageTransition, "level_3_16c"},
        {"level_4_15", "level_m_01", 0, M::kPageTransition, "level_5_16c"},
        {"level_d_01", "level_m_01", 0, M::kPageLevels, "level_1_04"},
        {"level_1_04", "level_1_05", 1, M::kPageTransition, "level_1_04"},
        {"level_1_04", "level_1_05", 2, M::kPageEpisodes, "level_1_04"},
        {"level_1_04", "level_1_05", -1, M::kPageStore, "level_1_04"},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(M::kPageInGame);
        // A known starting value, so that a button which leaves the next level alone can be told
        // from one that sets it.
        menu->AppendNextLevelName("level_1_04");
        host.levelTexts["NextLevel"] = c.nextLevel;
        EndLevel(c.level, {2, 0, 0});
        Settle();
        // Finishing the moves is not enough: the dialog takes clicks once 1 s has passed on the
        // menu clock.
        Run(1.0f);
        // The cast to the base class gives both arms of the conditional one pointer type.
        ClickOn(c.button < 0 ? static_cast<cInterfaceObject*>(menu->Shared().storeButton)
                             : menu->Dialog().buttons[c.button]);
        const std::string name = std::string(c.level) + " button " + std::to_string(c.button);
        EXPECT_EQ(menu->GetPage(), c.page) << name;
        EXPECT_STREQ(menu->GetNextLevelName().CStr(), c.loads) << name;
        if (c.button < 0)
        {
            EXPECT_TRUE(host.paused) << name;
            // The store leads back to the episodes, not to the finished level's dialog.
            EXPECT_EQ(menu->GetStoreReturnPage(), M::kPageEpisodes) << name;
        }
    }
}

// The click meant to drop that lands on a panel which is still coming in opens nothing: its buttons and
// the store sign take clicks once its moves have ended, 1 s after it opened (on the menu clock).
TEST_F(MenuResults, APanelStillComingInTakesNoClick)
{
    struct Case
    {
        float after;
        int button; // -1 the store sign
        int32_t page;
    };
    // The times are whole frames of 1/64 s: 0.984375 s is 63 frames, one too few, and 1 s is 64,
    // the first at which a click counts.
    const Case cases[] = {
        {0.0f, -1, M::kPageDialog},       {0.4375f, -1, M::kPageDialog}, {0.9375f, 0, M::kPageDialog},
        {0.984375f, -1, M::kPageDialog}, {1.0f, -1, M::kPageStore},     {1.0f, 0, M::kPageTransition},
    };
    for (const Case& c : cases)
    {
        Restart();
        MenuOn(M::kPageInGame);
        // Moves the menu clock away from zero, so the second has to be measured from the opening
        // of the dialog and not from the start of the menu.
        Run(3.0f);
        host.levelTexts["NextLevel"] = "level_1_05";
        EndLevel("level_1_04", {2, 0, 0});
        // Settle is left out on purpose: the panel has to come in by frames alone. With 0 s no
        // frame is run at all.
        Run(c.after);
        ClickOn(c.button < 0 ? static_cast<cInterfaceObject*>(menu->Shared().storeButton)
                             : menu->Dialog().buttons[c.button]);
        EXPECT_EQ(menu->GetPage(), c.page) << c.after << " s, button " << c.button;
    }
}
} // namespace
