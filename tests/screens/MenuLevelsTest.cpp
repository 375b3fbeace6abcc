// MenuLevelsTest.cpp -- the level choice: enabled levels, stars, the single-level episodes, daily zen coins
#include <cmath>

#include "MenuTestSupport.h"
#include "screens/MenuPlaces.h"

using namespace menutest;
using M = cMenuInterface;
namespace places = menu::places;

namespace
{
// Checks the level choice page against seeded star states, catalogue entries, profile values and a
// fixed date. Episode opens the page for one episode and lets it settle; Enabled then reads back
// which buttons can be pressed. The host has to be seeded before the page is entered, because the
// setup works out buttons, stars, coins and texts from it. Tests that loop over cases call Restart
// so that one case's states do not leak into the next.
class MenuLevels : public MenuTest
{
  protected:
    // The episode index starts at 0 while level names count from 1, so Episode(1) shows level_2_01
    // onwards. The episode is chosen before kPageLevels is entered, since that page's setup
    // depends on it.
    cMenuInterface* Episode(int32_t e)
    {
        MenuOn(M::kPageEpisodes);
        menu->SetChosenEpisode(e);
        menu->SetPage(M::kPageLevels, M::kPageInGame);
        Settle();
        return menu;
    }
    // Returns level numbers, not button indices: button 0 is reported as 1.
    std::vector<int> Enabled()
    {
        std::vector<int> on;
        for (int n = 0; n < M::kLevelButtons; ++n)
            if (menu->Levels().buttons[n]->IsEnabled())
                on.push_back(n + 1);
        return on;
    }
};

// A button opens when the level before it has a state above zero and its own level is in the
// catalogue; the first level needs no predecessor. A level's own state does not open it.
TEST_F(MenuLevels, FinishedLevelsOpenTheNextAndMissingOnesStayShut)
{
    struct Case
    {
        const char* name;
        std::map<std::string, int> states;
        std::vector<std::string> unlisted;
        std::vector<int> enabled;
    };
    // In "a gap", level 1 opens 2 and level 5 opens 6, but 5 itself stays shut because 4 has no
    // state. In "not in the catalogue", level 1 is finished, yet 2 stays shut because its entry
    // was erased.
    const Case cases[] = {
        {"new profile", {}, {}, {1}},
        {"first two finished", {{"level_2_01", 1}, {"level_2_02", 3}}, {}, {1, 2, 3}},
        {"a gap", {{"level_2_01", 2}, {"level_2_05", 1}}, {}, {1, 2, 6}},
        {"not in the catalogue", {{"level_2_01", 2}}, {"level_2_02"}, {1}},
        {"all done", {{"level_2_14", 1}}, {}, {1, 15}},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.ListStoryLevels();
        for (const std::string& name : c.unlisted)
            host.catalogue.erase(name);
        // States go in after Restart and before Episode, which reads them while setting up the
        // page.
        for (const auto& [level, stars] : c.states)
            host.levelStates[level] = stars;
        Episode(1);
        EXPECT_EQ(Enabled(), c.enabled) << c.name;
        for (int n = 0; n < M::kLevelButtons; ++n)
            EXPECT_TRUE(At(menu->Levels().plates[n], places::LevelPlateShown(n).X(Width()),
                           places::LevelPlateShown(n).y))
                << c.name << " " << n;
    }
    // Every name of the episode now has a state.
    EXPECT_EQ(host.levelStates.count("level_2_15"), 1u);
}

TEST_F(MenuLevels, StarsLightByTheLevelState)
{
    host.ListStoryLevels();
    host.levelStates["level_1_01"] = 3;
    host.levelStates["level_1_02"] = 1;
    host.levelStates["level_1_03"] = 2;
    Episode(0);
    // One row per level, one column per star. The fourth level has no seeded state and must show
    // none lit; an unlit star is a frozen one.
    const int lit[4][3] = {{1, 1, 1}, {1, 0, 0}, {1, 1, 0}, {0, 0, 0}};
    for (int n = 0; n < 4; ++n)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(!menu->Levels().stars[n][c]->IsFrozen(), bool(lit[n][c])) << n << " " << c;
    EXPECT_EQ(menu->Levels().titleText->GetText(), GetText("ZIRARO2_EPISODE_01"));
}

TEST_F(MenuLevels, SingleLevelEpisodesShowThePlayButtonAlone)
{
    host.ListStoryLevels();
    for (int e : {M::kEndlessEpisode, M::kZenEpisode})
    {
        Episode(e);
        EXPECT_EQ(menu->Levels().buttons[12]->GetCaption(), GetText("GUI_PLAY")) << e;
        EXPECT_TRUE(menu->Levels().buttons[12]->IsEnabled()) << e;
        for (int n = 0; n < M::kLevelButtons; ++n)
        {
            // Only the plate at index 12, the thirteenth, comes to its shown place; the others
            // must remain at rest.
            const cMenuPlace place = n == 12 ? places::LevelPlateShown(n) : places::LevelPlateRest(n);
            EXPECT_TRUE(At(menu->Levels().plates[n], place.X(Width()), place.y)) << e << " " << n;
        }
        ClickOn(menu->Levels().buttons[12]);
        EXPECT_EQ(menu->GetNextLevelName(), e == M::kEndlessEpisode ? "level_e_01" : "level_d_01");
        EXPECT_EQ(menu->GetPage(), M::kPageTransition);
        EXPECT_EQ(menu->GetPageArgument(), M::kPageInGame);
        // Restarting at the end of the pass, not the start, leaves a fresh host after the loop.
        // The check that level_6_15 has no state yet depends on it.
        Restart();
        host.ListStoryLevels();
    }
    // Their names carry the episode numbers 5 and 6.
    EXPECT_EQ(host.levelStates.count("level_6_15"), 0u);
    Episode(M::kZenEpisode);
    // Opening the page reads states under level_6 names, although the play button starts
    // level_d_01.
    EXPECT_EQ(host.levelStates.count("level_6_15"), 1u);
    // A story episode shows its number again.
    menu->SetPage(M::kPageEpisodes, M::kPageInGame);
    menu->SetChosenEpisode(0);
    menu->SetPage(M::kPageLevels, M::kPageInGame);
    // Index 12 is level 13; the play caption must not survive from the zen episode shown before.
    EXPECT_EQ(menu->Levels().buttons[12]->GetCaption(), "13");
}

TEST_F(MenuLevels, DailyZenCoinsTheMenuGrantsThreeAndTheLevelChoiceTen)
{
    gToday = {2031, 3, 7};
    // The date is stored as year, month and day digits, here the day before gToday, so a new day
    // has begun.
    host.texts["LastZenDate"] = "20310306";
    host.numbers["ZenCoinsLeft"] = 1;
    MenuOn(M::kPageMainMenu);
    EXPECT_EQ(host.numbers["ZenCoinsLeft"], 3.0f);
    // If the main menu stored today's date, the level choice would take the day as already served
    // and never grant its ten.
    EXPECT_EQ(host.texts["LastZenDate"], "20310306") << "the main menu writes no date";
    menu->SetPage(M::kPageEpisodes, M::kPageInGame);
    menu->SetPage(M::kPageLevels, M::kPageInGame);
    EXPECT_EQ(host.numbers["ZenCoinsLeft"], 10.0f);
    EXPECT_EQ(host.texts["LastZenDate"], "20310307");
    // The rest of the day leaves them alone.
    host.numbers["ZenCoinsLeft"] = 4;
    menu->SetPage(M::kPageEpisodes, M::kPageInGame);
    menu->SetPage(M::kPageLevels, M::kPageInGame);
    menu->SetPage(M::kPageMainMenu, M::kPageInGame);
    // With today's date stored, neither page may touch the count, whether to top it up or to lower
    // it.
    EXPECT_EQ(host.numbers["ZenCoinsLeft"], 4.0f);
}

// The rank is one plus the number of thresholds reached, and reaching one exactly is enough: 249
// gives 18 and 250 gives 19. Beyond the last threshold the rank stays at 19.
TEST_F(MenuLevels, ZenRanksCountTheThresholdsReached)
{
    const std::pair<int, int> cases[] = {{0, 1}, {1, 2}, {2, 2}, {10, 5}, {249, 18}, {250, 19}, {9999, 19}};
    for (auto [counter, rank] : cases)
        EXPECT_EQ(M::ZenRank(counter), rank) << counter;
}

TEST_F(MenuLevels, ZenPanelShowsRankAndTheDaysCoins)
{
    struct Case
    {
        float counter;
        float coins;
        const char* rank;
        const char* coinLine;
        const char* counterLine;
    };
    // Profile numbers come from a file a player can edit: NaN shows as 0, a number beyond the integer
    // range as the largest integer.
    const Case cases[] = {
        {0, 10, "ZENRANK_01", "ZEN_MOBILECOIN", "\n\n0 #Ca"},
        {10, 0, "ZENRANK_05", "ZEN_NOMOBILECOIN", "\n\n10 #Ca"},
        {std::nanf(""), std::nanf(""), "ZENRANK_01", "ZEN_NOMOBILECOIN", "\n\n0 #Ca"},
        {1e10f, 0, "ZENRANK_19", "ZEN_NOMOBILECOIN", "\n\n2147483647 #Ca"},
    };
    for (const Case& c : cases)
    {
        Restart();
        gToday = {2031, 3, 7};
        // Storing today's date keeps the daily grant from overwriting the coin count seeded for
        // the case.
        host.texts["LastZenDate"] = "20310307";
        host.numbers["ZenCounter"] = c.counter;
        host.numbers["ZenCoinsLeft"] = c.coins;
        Episode(M::kZenEpisode);
        const std::string text = menu->Levels().zenText->GetText().CStr();
        EXPECT_NE(text.find(GetText(c.rank).CStr()), std::string::npos) << text;
        // Only the line for available coins takes a number. NaN is not equal to 10, so that case
        // expects the plain line without coins.
        const cString line = c.coins == 10 ? GetFormattedText(c.coinLine, cString("10")) : GetText(c.coinLine);
        EXPECT_NE(text.find(line.CStr()), std::string::npos) << text;
        // The leading line breaks pin the start of the number; without them a search for "0 #Ca"
        // would also be satisfied by "10 #Ca".
        EXPECT_NE(text.find(c.counterLine), std::string::npos) << text;
        // Searching backwards from position 0 can only match at the very start, so this asks
        // whether the text begins with the heading.
        EXPECT_EQ(text.rfind(GetText("ZENRANK").CStr(), 0), 0u) << text;
        Run(1.1f);
        EXPECT_EQ(menu->Levels().zenText->GetTopColour(), 0xFFFFFFFFu);
    }
}

TEST_F(MenuLevels, HoverShowsTheLevelNameOnlyWhenItHasOne)
{
    struct Case
    {
        const char* name;
        const char* nameText;
        bool listed;
        bool shown;
    };
    const Case cases[] = {
        {"named", "ZIRARO2_EPISODE_02", true, true},
        {"none", "NONE", true, false},
        {"empty", "", true, false},
        {"not listed", "ZIRARO2_EPISODE_02", false, false},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.ListStoryLevels();
        if (!c.listed)
            host.catalogue.erase("level_1_01");
        // The name is set even for the unlisted level, so that case shows that the catalogue entry
        // decides and not the text alone.
        host.catalogueTexts["level_1_01"]["NameText"] = c.nameText;
        Episode(0);
        // The second button is entered first and never left, so the line must follow the latest
        // button entered.
        menu->OnEvent(menu->Levels().buttons[1], MouseEnter, 0, 0, 0, nullptr);
        menu->OnEvent(menu->Levels().buttons[0], MouseEnter, 0, 0, 0, nullptr);
        EXPECT_EQ(!menu->Levels().nameLine->IsFrozen(), c.shown) << c.name;
        if (c.shown)
        {
            EXPECT_EQ(menu->Levels().nameLine->GetText(), GetText(c.nameText)) << c.name;
        }
        menu->OnEvent(menu->Levels().buttons[0], MouseLeave, 0, 0, 0, nullptr);
        EXPECT_TRUE(menu->Levels().nameLine->IsFrozen()) << c.name;
    }
}

TEST_F(MenuLevels, LevelButtonStartsTheChainAndBackReturns)
{
    host.ListStoryLevels();
    // A state for level 6 opens level 7, which is button index 6; without it the click would meet
    // a shut button.
    host.levelStates["level_3_06"] = 1;
    Episode(2);
    ClickOn(menu->Levels().buttons[6]);
    EXPECT_EQ(menu->GetNextLevelName(), "level_3_07");
    EXPECT_EQ(menu->GetPage(), M::kPageTransition);
    menu->SetPage(M::kPageLevels, M::kPageInGame);
    ClickOn(menu->Shared().optionsCornerButton);
    EXPECT_EQ(menu->GetDialogReturnPage(), M::kPageLevels);
    EXPECT_EQ(menu->Dialog().buttons[1]->GetCaption(), GetText("GUI_BACK"));
}
} // namespace
