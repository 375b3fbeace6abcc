// JourneyTest.cpp -- the player's journey through the real program: intro, menus, a level to its result,
// the next level, pause and options, back to the main menu, quit
#include "LinkView.h"
#include "PlayerTest.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>
#include <thread>

namespace
{
using namespace shelltest;

// A level that the automatic player has not won by then fails the journey, which must stay short for CI.
constexpr int kPlayBudgetMs = 150000;

std::string Frames()
{
    return BuildFolder() + "/journey";
}

class Journey : public PlayerTest
{
  protected:
    Journey() : PlayerTest(Frames()) {}

    std::string Settings() { return game.ReadUserFile("config.vsc"); }
    // The number after a setting's name in the settings file; -1 when it has none.
    float SettingsNumber(const std::string& name)
    {
        const std::string text = Settings();
        const size_t at = text.find(name + " ");
        return at == std::string::npos ? -1.0f : std::strtof(text.c_str() + at + name.size() + 1, nullptr);
    }

    // The automatic player plays the live level until the results dialog stands open; false when the
    // budget ends.
    bool PlayToResult()
    {
        LinkPlayer player(game);
        const bool ended = player.PlayUntil(
            [&] { return game.WaitForPlace(kResultButtons.widget, kResultButtons.x, kResultButtons.y, 1); },
            kPlayBudgetMs,
            [&](int drops)
            {
                if (drops == 2)
                    Capture("06-level-in-play");
            });
        std::printf("level played in %d drops, %d looks\n", player.Drops(), player.Looks());
        return ended;
    }

    void IntoLevelOne();
    void LeaveAndQuit();
};

// The first steps of every journey: the intro, the main menu, episode 1 and its level 1 in play.
void Journey::IntoLevelOne()
{
    // 1. The intro: a fresh user folder gets its profile and the menus' pictures are preloaded.
    ASSERT_TRUE(game.Start());
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Capture("01-intro");
    EXPECT_TRUE(game.WaitForLog("Preload 1[gui/menu/", 30000)) << "the intro's preload";

    // 2. The main menu grants the day's zen coins.
    ASSERT_TRUE(At(kMainMenu, 40000)) << "the main menu";
    EXPECT_TRUE(game.WaitForUserFile("profile0.vsc", "\"ZenCoinsLeft\" 3.", 5000));
    EXPECT_NE(Settings().find("screensize 800 600"), std::string::npos);
    Capture("02-main-menu");

    // 3. Play opens the episodes; episode 1 opens its levels, which grant the zen coins of the day.
    ASSERT_TRUE(ClickTo(kPlayButton, kEpisodes)) << "the episodes";
    Capture("03-episodes");
    ASSERT_TRUE(ClickTo(kFirstEpisode, kLevels)) << "the level choice";
    EXPECT_TRUE(game.WaitForUserFile("profile0.vsc", "\"ZenCoinsLeft\" 10.", 5000));
    EXPECT_EQ(Profile().find("\"LastZenDate\" \"never\""), std::string::npos);
    Capture("04-levels");

    // 4. Level 1 loads through the transition and plays behind the HUD.
    const size_t from = game.LogSize();
    ASSERT_TRUE(ClickToLoad(kFirstLevel, kInGame)) << "level 1";
    EXPECT_TRUE(game.WaitForLog("Preload 1[", 20000, from)) << "the level's preload";
    std::this_thread::sleep_for(std::chrono::seconds(4));
    Capture("05-level-start");
}

// From the pause dialog: level select asks first, then leads to the episodes, and their corner
// button to the main menu; there quit asks, then ends the program.
void Journey::LeaveAndQuit()
{
    ASSERT_TRUE(ClickTo({800.0f, DialogButtonY(2, 0.0f)}, kQuestionButtons)) << "the level select question";
    ASSERT_TRUE(ClickTo({800.0f, DialogButtonY(0, 448.0f)}, kEpisodes)) << "back to the episodes";
    ASSERT_TRUE(ClickToLoad(kCornerButton, kMainMenu)) << "back to the main menu";
    Capture("11-main-menu-again");
    ASSERT_TRUE(ClickTo(kCornerButton, kQuestionButtons)) << "the quit question";
    Capture("12-quit");
    ASSERT_TRUE(game.Click(800.0f, DialogButtonY(0, 448.0f)));
    int status = -1;
    ASSERT_TRUE(game.WaitExit(20000, status)) << "quit ends the program";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// The log, kept beside the frames: no errors in it.
TEST_F(Journey, FromTheIntroThroughALevelItsResultAndTheNextLevelBackToQuit)
{
    IntoLevelOne();
    if (HasFatalFailure())
        return;

    // 5. The automatic player's moves win level 1; its stars are stored in the profile.
    ASSERT_TRUE(PlayToResult()) << "level 1's results";
    EXPECT_TRUE(game.WaitForUserFile("profile0.vsc", "SetLevelState \"level_1_01\" 3", 5000) ||
                game.WaitForUserFile("profile0.vsc", "SetLevelState \"level_1_01\" 2", 1) ||
                game.WaitForUserFile("profile0.vsc", "SetLevelState \"level_1_01\" 1", 1))
        << "the level's stars in the profile: " << Profile();
    std::this_thread::sleep_for(std::chrono::seconds(3));
    Capture("07-result");

    // 6. The next level loads from the results.
    const size_t from = game.LogSize();
    ASSERT_TRUE(ClickToLoad({800.0f, DialogButtonY(0, 260.0f)}, kDialogClosed)) << "the next level";
    EXPECT_TRUE(game.WaitForLog("Preload 1[", 30000, from)) << "the next level's preload";
    std::this_thread::sleep_for(std::chrono::seconds(4));
    Capture("08-next-level");

    // 7. The HUD's menu button pauses; the options lower the effects volume to half, which the
    // settings file keeps, and their OK plays on.
    ASSERT_TRUE(ClickTo(kCornerButton, kPauseButtons)) << "the pause dialog";
    Capture("09-pause");
    const float before = SettingsNumber("SFXVolume");
    ASSERT_TRUE(ClickTo({800.0f, DialogButtonY(3, 0.0f)}, kQuestionButtons)) << "the options";
    game.Click(kEffectsBar.x + kBarStart + kBarLength * 0.5f, kEffectsBar.y + 30.0f);
    Capture("10-options");
    ASSERT_TRUE(ClickTo({800.0f, DialogButtonY(0, 448.0f)}, kDialogClosed)) << "back to the level";
    EXPECT_NEAR(SettingsNumber("SFXVolume"), 0.5f, 0.02f) << Settings();
    EXPECT_GT(std::abs(before - 0.5f), 0.1f) << "the volume was at half already";

    // 8. Back to the main menu through level select, then quit.
    ASSERT_TRUE(ClickTo(kCornerButton, kPauseButtons)) << "the pause dialog again";
    LeaveAndQuit();
    EXPECT_NEAR(SettingsNumber("SFXVolume"), 0.5f, 0.02f) << "kept after quitting: " << Settings();
    EXPECT_NE(Profile().find("SetLevelState \"level_1_01\""), std::string::npos);
    CheckLog();
}

// A player's drop clicks that run on through level 1's end, one every 0.55 s at the right lane where
// the result's store sign comes to stand, open nothing; a click given after the player has stopped
// opens the store, which shows nothing of the result.
TEST_F(Journey, DropClicksRunningOnThroughALevelsEndOpenNothing)
{
    IntoLevelOne();
    if (HasFatalFailure())
        return;
    // The level's end has begun once the menu sends the store sign above the screen.
    constexpr PagePlace kEnding{"MenuInterface/StorePlate", 1068.0f, -224.0f};
    constexpr PagePlace kStore{"MenuInterface/StoreTitle", 544.0f, 8.0f};
    constexpr Point kStoreSign{1600.0f - 192.0f + 96.0f, 144.0f + 48.0f};
    LinkPlayer player(game);
    ASSERT_TRUE(player.PlayUntil([&] { return At(kEnding, 1); }, kPlayBudgetMs)) << "level 1's end";

    // The run goes on until 5 s after the result stands: its stars light and its sign comes in under
    // the clicks.
    ASSERT_TRUE(game.MoveTo(kStoreSign.x, kStoreSign.y));
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    Clock::time_point end = start + std::chrono::seconds(40);
    bool resultStood = false;
    for (int n = 0; Clock::now() < end; ++n)
    {
        std::this_thread::sleep_until(start + std::chrono::milliseconds(550 * n));
        ASSERT_TRUE(game.Press(0));
        if (n % 2 == 1)
        {
            if (At(kStore, 1))
            {
                // What the player then meets, for a look.
                std::this_thread::sleep_for(std::chrono::seconds(4));
                Capture("19-store-opened-by-drop-clicks");
                FAIL() << "the store after " << n + 1 << " drop clicks";
            }
            if (!resultStood && At(kResultButtons, 1))
            {
                resultStood = true;
                end = Clock::now() + std::chrono::seconds(5);
            }
        }
    }
    EXPECT_TRUE(resultStood) << "the result came up during the run";
    EXPECT_TRUE(At(kResultButtons, 1)) << "the result stands after the run";
    EXPECT_FALSE(At(kStore, 1));
    Capture("20-result-after-drop-clicks");

    // The player stops, then presses the store sign on purpose.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_TRUE(ClickTo(kStoreSign, kStore)) << "the store from the result";
    std::this_thread::sleep_for(std::chrono::seconds(4));
    Capture("21-store-from-result");
    CheckLog();
}
} // namespace
