// WindowTest.cpp -- the real program in a real X window (Xvfb), driven by real X input: clicks through
// the intro and the main menu, Alt+Enter between window and full screen, a tap of Space that pauses
// level 1, Escape held to quit
#include "JourneyDriver.h"
#include "JourneyPlaces.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <thread>

namespace
{
// Once the menu level is loaded, the intro's pages take at least 6 s by their timers (game time never
// runs ahead of the wall clock), so a shorter wait means the clicks ended them. The load itself is
// left out of the measure: on a busy machine it alone can take that long.
constexpr double kSkippedIntroSeconds = 6.0;

using namespace shelltest;
using Clock = std::chrono::steady_clock;

const char* const kServer = "/usr/bin/Xvfb";
const char* const kInput = "/usr/bin/xdotool";

void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// An X server of its own on a display it picks (-displayfd), stopped by the destructor.
class XServer
{
  public:
    XServer()
    {
        if (access(kServer, X_OK) != 0)
            return;
        mServer =
            std::make_unique<Child>(std::vector<std::string>{kServer, "-displayfd", "1", "-screen", "0",
                                                             "1024x768x24", "-nolisten", "tcp", "-noreset"},
                                    std::vector<std::string>{"PATH=/usr/bin:/bin"}, "/");
        if (mServer->Started() &&
            mServer->WaitForLine([](const std::string& l) { return !l.empty(); }, 10000))
            mDisplay = ":" + mServer->Lines().front();
    }
    const std::string& Display() const { return mDisplay; }

  private:
    std::unique_ptr<Child> mServer;
    std::string mDisplay;
};

class Window : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        if (access(kServer, X_OK) != 0 || access(kInput, X_OK) != 0)
            GTEST_SKIP()
                << "no Xvfb or xdotool (tools/install-deps.sh installs them): the window test is skipped";
        server = std::make_unique<XServer>();
        if (server->Display().empty())
            GTEST_SKIP() << "the X server did not start: the window test is skipped";
        game = std::make_unique<JourneyDriver>(
            BuildFolder() + "/window",
            std::vector<std::string>{"SDL_VIDEODRIVER=x11", "DISPLAY=" + server->Display()});
    }

    // Runs xdotool with the arguments; its first line of output.
    std::string Input(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), kInput);
        Child tool(arguments, {"DISPLAY=" + server->Display(), "PATH=/usr/bin:/bin"}, "/");
        int status = -1;
        tool.WaitExit(10000, status);
        tool.Read(50);
        return tool.Lines().empty() ? std::string() : tool.Lines().front();
    }

    // Finds the game's window and gives it the input focus (there is no window manager to do it).
    bool FindWindow()
    {
        for (int i = 0; i < 50 && window.empty(); ++i, Sleep(200))
            window = Input({"search", "--onlyvisible", "--pid", std::to_string(game->GamePid())});
        if (window.empty())
            return false;
        Input({"windowfocus", "--sync", window});
        return true;
    }

    // A real left click at GUI units (x, y) of the window.
    void ClickAt(float x, float y)
    {
        const float scale = game->PixelsPerUnit();
        Input({"mousemove", "--window", window, std::to_string(int(std::lround(x * scale))),
               std::to_string(int(std::lround(y * scale)))});
        Sleep(300);
        Input({"click", "--window", window, "1"});
        Sleep(300);
    }

    // A real click at (x, y) until the widget stands at its place (a slow frame can miss a click).
    bool ClickUntil(Point point, const PagePlace& page, int tries = 6, int ms = 4000)
    {
        for (int i = 0; i < tries; ++i)
        {
            ClickAt(point.x, point.y);
            if (game->WaitForPlace(page.widget, page.x, page.y, ms))
                return true;
        }
        return false;
    }

    // A key pressed and let go at once, with no time held: far shorter than a frame of the game.
    void Tap(const std::string& key)
    {
        Input({"windowfocus", "--sync", window});
        Input({"key", "--window", window, "--delay", "0", key});
    }

    // Holds the keys down together for ms, then lets them go.
    void Hold(const std::vector<std::string>& keys, int ms)
    {
        Input({"windowfocus", "--sync", window});
        for (const std::string& key : keys)
        {
            Input({"keydown", "--window", window, key});
            Sleep(150);
        }
        Sleep(ms);
        for (auto key = keys.rbegin(); key != keys.rend(); ++key)
        {
            Input({"keyup", "--window", window, *key});
            Sleep(150);
        }
    }

    std::unique_ptr<XServer> server;
    std::unique_ptr<JourneyDriver> game;
    std::string window;
};

TEST_F(Window, ClicksAltEnterASpaceTapAndEscapeHeldThroughTheWindowsOwnInput)
{
    ASSERT_TRUE(game->Start()) << "the game starts in the X window";
    ASSERT_TRUE(FindWindow()) << "the game's window";

    // 1. Clicks skip the intro's brand and company pages. Once the menus' pictures are preloaded and
    // the menu level loaded, those pages take 6 s by their timers before the main menu's setup saves
    // the day's zen coins; clicks end each page at once.
    ASSERT_TRUE(game->WaitForLog("Preload 1[gui/menu/", 30000)) << "the intro's preload";
    ASSERT_TRUE(game->WaitForLevel("level_m_01", 60000)) << "the menu level";
    const Clock::time_point loaded = Clock::now();
    const float scale = game->PixelsPerUnit();
    Input({"mousemove", "--window", window, std::to_string(int(800 * scale)),
           std::to_string(int(600 * scale))});
    bool menu = false;
    while (!menu && SecondsSince(loaded) < 30.0)
    {
        Input({"click", "--window", window, "--repeat", "4", "--delay", "150", "1"});
        menu = game->WaitForUserFile("profile0.vsc", "\"ZenCoinsLeft\" 3.", 1);
    }
    ASSERT_TRUE(menu) << "the main menu";
    const double skipped = SecondsSince(loaded);
    std::printf("main menu %.1f s after the menu level's load\n", skipped);
    EXPECT_LT(skipped, kSkippedIntroSeconds) << "the clicks skipped the intro pages";
    ASSERT_TRUE(game->WaitForPlace("MenuInterface/BackPlayPlate", 588.5f, 950.0f, 10000)) << "the main menu";

    // 2. The play button opens the episodes.
    bool episodes = false;
    for (int i = 0; i < 6 && !episodes; ++i)
    {
        ClickAt(800.0f, 1002.0f);
        episodes = game->WaitForPlace("MenuInterface/BackEpisodePanel0", 64.0f, 160.0f, 4000);
    }
    ASSERT_TRUE(episodes) << "the episodes";

    // 3. Alt+Enter switches to the full screen and back; the settings file follows.
    Hold({"Alt_L", "Return"}, 300);
    EXPECT_TRUE(game->WaitForUserFile("config.vsc", "fullscreen 1", 10000)) << "full screen";
    ASSERT_TRUE(game->WaitForPlace("MenuInterface/BackEpisodePanel0", 64.0f, 160.0f, 20000)) << "after the reset";
    Sleep(1000);
    Hold({"Alt_L", "Return"}, 300);
    EXPECT_TRUE(game->WaitForUserFile("config.vsc", "fullscreen 0", 10000)) << "a window again";
    ASSERT_TRUE(game->WaitForPlace("MenuInterface/BackEpisodePanel0", 64.0f, 160.0f, 20000)) << "after the reset";

    // 4. Level 1 from the first episode; a tap of Space pauses it and a second tap plays on.
    ASSERT_TRUE(ClickUntil(kFirstEpisode, kLevels)) << "the level choice";
    const size_t from = game->LogSize();
    ASSERT_TRUE(ClickUntil(kFirstLevel, kInGame, 2, 30000)) << "level 1";
    ASSERT_TRUE(game->WaitForLog("Preload 1[", 30000, from)) << "the level's preload";
    ASSERT_TRUE(game->WaitForLevel("level_1_01", 30000));
    Sleep(3000);
    Tap("space");
    EXPECT_TRUE(game->WaitForPlace(kPauseButtons.widget, kPauseButtons.x, kPauseButtons.y, 10000))
        << "a tap of Space pauses";
    Tap("space");
    EXPECT_TRUE(game->WaitForPlace(kDialogClosed.widget, kDialogClosed.x, kDialogClosed.y, 10000))
        << "and a second one plays on";

    // 5. Escape held for a second ends the game.
    Hold({"Escape"}, 1600);
    int status = -1;
    ASSERT_TRUE(game->WaitExit(20000, status)) << "a held Escape quits";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
} // namespace
