// LevelRunTest.cpp -- a level of each kind our data set has, played in the real program from its start to
// its results with the automatic player's pointer moves and presses
#include "LinkView.h"
#include "PlayerTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace
{
using namespace shelltest;

// The results dialog's first button; the relaxed level's one button stands lower.
constexpr PagePlace kRelaxedResultButton{"MenuInterface/DialogPlate0", 588.5f, 788.0f};
// The single level of the relaxed episode: the middle of the second row.
constexpr int kSingleLevelButton = 12;
constexpr int kRelaxedEpisode = 5;
constexpr PagePlace kSingleLevel{"MenuInterface/BackLevelPlate12", 704.0f, 768.0f};
constexpr PagePlace kRelaxedPanel{"MenuInterface/BackEpisodePanel5", 1344.0f, 160.0f};
// Matches refill the endless level's time bar: after these drops the player lets it run out.
constexpr int kEndlessDrops = 8;
// What one level may take at most; each test stays well inside its 600 s.
constexpr int kPlayBudgetMs = 170000;
// The relaxed level's field takes the player anything from about 10 to 130 drops, two to three
// seconds each over the link; its test has 600 s.
constexpr int kRelaxedBudgetMs = 500000;

std::string Frames()
{
    return BuildFolder() + "/levelrun/" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
}

class LevelRun : public PlayerTest
{
  protected:
    LevelRun() : PlayerTest(Frames()) {}


    // The intro and the main menu, with the menus' own level behind it, then the episodes.
    void ToEpisodes()
    {
        ASSERT_TRUE(game.Start());
        ASSERT_TRUE(At(kMainMenu, 60000)) << "the main menu";
        // The menus' backdrop is the one level of type "normal": it runs until the player leaves it.
        EXPECT_TRUE(game.WaitForLevel("level_m_01", 10000));
        EXPECT_EQ(game.LevelText("Type"), "normal");
        ASSERT_TRUE(ClickTo(kPlayButton, kEpisodes)) << "the episodes";
    }
    // From the episodes: level 1 of episode 1 through the level choice (the others open as the
    // story goes on).
    void ChooseFirstLevel()
    {
        ASSERT_TRUE(ClickTo(kFirstEpisode, kLevels)) << "the level choice";
        ASSERT_TRUE(ClickToLoad(kFirstLevel, kInGame)) << "level 1";
        ASSERT_TRUE(game.WaitForLevel("level_1_01", 20000));
    }
    // A story level loaded over the link from a level in play, where the menus open it only to a
    // player who has won the levels before it.
    void LoadFromPlay(const std::string& level)
    {
        ChooseFirstLevel();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(game.Send("LoadLevel " + level));
        ASSERT_TRUE(game.WaitForLevel(level, 20000));
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }

    // The automatic player plays the live level until the results dialog stands open (its first
    // button where it belongs) or the live level is another one.
    bool PlayToResult(const PagePlace& button, const std::string& leadsTo = {}, int dropLimit = 0,
                      int budgetMs = kPlayBudgetMs)
    {
        LinkPlayer player(game);
        player.StopDroppingAfter(dropLimit);
        const std::string level = game.LevelText("OriginalName");
        const bool ended = player.PlayUntil(
            [&]
            {
                if (!leadsTo.empty())
                    return game.LevelText("OriginalName") == leadsTo;
                return game.WaitForPlace(button.widget, button.x, button.y, 1);
            },
            budgetMs,
            [&](int drops)
            {
                if (drops == 3)
                    Capture("in-play-" + level);
            });
        std::printf("%s played in %d drops, %d looks\n", level.c_str(), player.Drops(), player.Looks());
        return ended;
    }
    bool LevelStateAtLeastOne(const std::string& level)
    {
        for (const char* stars : {"1", "2", "3"})
            if (game.WaitForUserFile("profile0.vsc", "SetLevelState \"" + level + "\" " + stars, 1))
                return true;
        return false;
    }

    // From the episodes, a level of that type loaded while one is in play, played to its results.
    void WinLoadedLevel(const std::string& level, const std::string& type)
    {
        ToEpisodes();
        if (HasFatalFailure())
            return;
        LoadFromPlay(level);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(game.LevelText("Type"), type);
        ASSERT_TRUE(PlayToResult(kResultButtons)) << "the " << type << " level's results";
        EXPECT_TRUE(LevelStateAtLeastOne(level)) << Profile();
        Capture("result");
        CheckLog();
    }
};

// Level 1 ("orbels") is won; its results lead on to level 2, whose cut-scene comes first: its pages are
// pressed through and it leads on to its level.
TEST_F(LevelRun, ALevelIsWonAndItsNextLevelsCutSceneIsPressedThrough)
{
    ToEpisodes();
    if (HasFatalFailure())
        return;
    ChooseFirstLevel();
    if (HasFatalFailure())
        return;
    EXPECT_EQ(game.LevelText("Type"), "orbels");
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(PlayToResult(kResultButtons)) << "level 1's results";
    EXPECT_TRUE(LevelStateAtLeastOne("level_1_01")) << Profile();

    ASSERT_TRUE(ClickToLoad({800.0f, DialogButtonY(0, 260.0f)}, kDialogClosed)) << "the next level";
    ASSERT_TRUE(game.WaitForLevel("level_1_02c", 30000)) << "level 2's cut-scene";
    EXPECT_EQ(game.LevelText("Type"), "cinematics");
    std::this_thread::sleep_for(std::chrono::seconds(2));
    Capture("cut-scene");
    ASSERT_TRUE(PlayToResult(kResultButtons, "level_1_02")) << "the cut-scene leads to its level";
    EXPECT_TRUE(At(kInGame));
    EXPECT_EQ(game.LevelText("Type"), "quest");
    CheckLog();
}

// A "quest" level: every orbel on the field cleared wins it.
TEST_F(LevelRun, AQuestLevelIsWon)
{
    WinLoadedLevel("level_1_02", "quest");
}

// A hidden-object level: the objects its goals want are pressed until none is left.
TEST_F(LevelRun, AHiddenObjectLevelIsWon)
{
    WinLoadedLevel("level_1_03", "hidden");
}

// The relaxed episode's one level, drawn from its layouts: every orbel on the field matched ends it,
// and the player's count of relaxed levels grows.
TEST_F(LevelRun, TheRelaxedLevelIsPlayedToItsEnd)
{
    ToEpisodes();
    if (HasFatalFailure())
        return;
    // The outer panels come in last, past the others: a click before would open the one passing by.
    ASSERT_TRUE(At(kRelaxedPanel)) << "the relaxed episode's panel";
    ASSERT_TRUE(ClickTo(EpisodePanel(kRelaxedEpisode), kSingleLevel)) << "the relaxed episode";
    ASSERT_TRUE(ClickToLoad(LevelButton(kSingleLevelButton), kInGame)) << "the relaxed level";
    ASSERT_TRUE(game.WaitForLevel("level_d_01", 20000));
    std::this_thread::sleep_for(std::chrono::seconds(3));
    ASSERT_TRUE(PlayToResult(kRelaxedResultButton, {}, 0, kRelaxedBudgetMs)) << "the relaxed level's results";
    EXPECT_TRUE(game.WaitForUserFile("profile0.vsc", "\"ZenCounter\" 1.", 5000)) << Profile();
    Capture("result");
    CheckLog();
}

// The endless level, which the menus open only for star coins a new player has not earned: loaded over
// the link from a level in play. A few drops, then its time bar runs out and the results tell the depth
// reached.
TEST_F(LevelRun, TheEndlessLevelIsPlayedUntilItsTimeRunsOut)
{
    ToEpisodes();
    if (HasFatalFailure())
        return;
    LoadFromPlay("level_e_01");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PlayToResult(kResultButtons, {}, kEndlessDrops)) << "the endless level's results";
    Capture("result");
    CheckLog();
}

// With too few coins a press on the power-up offer slides the store sign in over the right lane, and
// the store it opens shows nothing of the level: the offer waits off the screen and comes back with
// play. Offers come once level 1_03 has a star; a first offer is bought while the coins last.
TEST_F(LevelRun, TheStoreFromTheSignAfterARefusedOfferShowsNoOffer)
{
    constexpr PagePlace kOfferShown{"MenuInterface/TimedOffer", 1600.0f - 139.0f, 256.0f};
    constexpr PagePlace kOfferAway{"MenuInterface/TimedOffer", 1600.0f + 16.0f, 256.0f};
    constexpr PagePlace kSignIn{"MenuInterface/StorePlate", 1600.0f - 192.0f, 128.0f};
    constexpr PagePlace kStore{"MenuInterface/StoreTitle", 544.0f, 8.0f};
    constexpr Point kOffer{1600.0f - 139.0f + 70.0f, 256.0f + 70.0f};
    constexpr Point kSign{1600.0f - 96.0f, 128.0f + 48.0f};
    ToEpisodes();
    if (HasFatalFailure())
        return;
    LoadFromPlay("level_1_03");
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(PlayToResult(kResultButtons)) << "level 1_03's results";
    ASSERT_TRUE(LevelStateAtLeastOne("level_1_03")) << Profile();
    ASSERT_TRUE(ClickToLoad({800.0f, DialogButtonY(1, 260.0f)}, kDialogClosed)) << "Play Again";
    bool refused = false;
    for (int offer = 0; offer < 3 && !refused; ++offer)
    {
        // A level loaded over the link starts the offers' cycle anew: the first comes 30 s in.
        ASSERT_TRUE(game.Send("LoadLevel level_1_01"));
        ASSERT_TRUE(game.WaitForLevel("level_1_01", 20000));
        ASSERT_TRUE(At(kOfferShown, 60000)) << "offer " << offer;
        ASSERT_TRUE(game.Click(kOffer.x, kOffer.y));
        refused = At(kSignIn, 4000);
    }
    ASSERT_TRUE(refused) << "no offer was refused: " << Profile();
    Capture("refused-offer");
    ASSERT_TRUE(ClickTo(kSign, kStore)) << "the store from the sign";
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_TRUE(At(kOfferAway, 1)) << "the offer on the store";
    Capture("store-from-refusal-sign");
    ASSERT_TRUE(ClickTo(kCornerButton, kOfferShown)) << "the offer back in play";
    CheckLog();
}
} // namespace
