// main.cpp -- shots: frames of the real game as a player meets it. The menus lead to episode 1's
// level 1, which the automatic player plays to its result; Next Level leads into the cut-scene that
// follows, whose pages are captured one by one. Each further level is loaded over the editor link
// while the in-game page stands (a load over the link keeps the menu's page, so from any other page
// that page would stay drawn over the level), captured as it starts and after a few drops.
#include "JourneyDriver.h"
#include "JourneyPlaces.h"
#include "LinkView.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace shelltest;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 1024, kHeight = 768;
// Level 1 must reach its result for the road into the cut-scene; the player wins it well within this.
constexpr int kFirstLevelBudgetMs = 240000;
// A level in play: this many drops, or this long; a scene of hidden objects this long (the automatic
// player knows where they lie and would finish it before a player found the second).
constexpr int kDrops = 5;
constexpr int kPlayMs = 25000;
constexpr int kHiddenPlayMs = 3500;
// A cut-scene holds no more pages than this.
constexpr int kMostPages = 6;
// The ordinary colours by index ("orbel_01" is 0).
constexpr const char* kColours[] = {"red", "orange", "yellow", "green", "cyan", "blue", "magenta"};
// Somewhere that is no button, where a click turns a cut-scene's page.
constexpr Point kNowhere{1560.0f, 40.0f};

std::vector<std::string> DefaultLevels()
{
    std::vector<std::string> levels;
    for (int e = 1; e <= 4; ++e)
        for (const char* n : {"01", "08", "15"})
            levels.push_back("level_" + std::to_string(e) + "_" + n);
    return levels;
}

bool IsCutscene(const std::string& level)
{
    return !level.empty() && level.back() == 'c';
}

class Shots
{
  public:
    // display: the X server the window opens on (headless, a window takes at most three quarters of
    // a 1024 x 768 desktop).
    Shots(const std::string& folder, const std::string& display)
        : mFolder(folder), mGame(folder, {"SDL_VIDEODRIVER=x11", "DISPLAY=" + display})
    {
        std::ofstream(mGame.UserFolder() + "/config.vsc")
            << "screensize " << kWidth << " " << kHeight << "\r\nfullscreen 0\r\n";
    }

    bool Run(const std::vector<std::string>& levels);
    // The game's log beside the frames; the number of its error lines.
    int KeepLog() const;

  private:
    bool Fail(const std::string& what)
    {
        std::fprintf(stderr, "shots: %s\n", what.c_str());
        return false;
    }
    void Capture(const std::string& name)
    {
        if (mGame.Capture(name))
            std::printf("%s/%s.png\n", mFolder.c_str(), name.c_str());
        else
            std::fprintf(stderr, "shots: no frame for %s\n", name.c_str());
        std::fflush(stdout);
    }
    bool ClickTo(Point p, const PagePlace& page, bool loads = false)
    {
        return mGame.ClickUntil(p.x, p.y, page.widget, page.x, page.y, loads ? 2 : 6, loads ? 30000 : 4000);
    }
    bool IntoFirstLevel();
    void CutscenePages(const std::string& name);
    // leave: a result that stands after the play is closed with Play Again.
    void PlayAndCapture(const std::string& name, int drops = kDrops, bool leave = true);
    // Waits until the live level is another than name; its name, or empty.
    std::string NextLevel(const std::string& name, int ms);
    void LeaveResult(const std::string& name);
    // The results dialog's buttons stand in their places within ms.
    bool ResultStands(int ms)
    {
        return mGame.WaitForPlace(kResultButtons.widget, kResultButtons.x, kResultButtons.y, ms);
    }

    std::string mFolder;
    JourneyDriver mGame;
};

bool Shots::IntoFirstLevel()
{
    if (!mGame.WaitForPlace(kMainMenu.widget, kMainMenu.x, kMainMenu.y, 60000))
        return Fail("no main menu");
    mGame.MoveTo(kNowhere.x, kNowhere.y);
    std::this_thread::sleep_for(2s);
    Capture("01-main-menu");
    if (!ClickTo(kPlayButton, kEpisodes))
        return Fail("Play did not open the episodes");
    std::this_thread::sleep_for(2s);
    Capture("02-episodes");
    if (!ClickTo(kFirstEpisode, kLevels))
        return Fail("episode 1 did not open its levels");
    std::this_thread::sleep_for(2s);
    Capture("03-levels");
    if (!ClickTo(kFirstLevel, kInGame, true) || !mGame.WaitForLevel("level_1_01", 30000))
        return Fail("the level choice did not lead to level 1");
    return true;
}

// The pages of the live cut-scene: each captured once its fade is over, then turned with a click.
void Shots::CutscenePages(const std::string& name)
{
    for (int page = 1; page <= kMostPages; ++page)
    {
        std::this_thread::sleep_for(3500ms);
        if (mGame.LevelText("OriginalName") != name)
            break;
        Capture(name + "-page" + std::to_string(page));
        mGame.Click(kNowhere.x, kNowhere.y);
    }
}

// The level as it starts, then a few seconds after its last drop of the few (or after a while of
// presses in a scene of hidden objects), before the level can end.
void Shots::PlayAndCapture(const std::string& name, int drops, bool leave)
{
    std::this_thread::sleep_for(4s);
    Capture(name + "-start");
    // Which colour the launcher holds, for judging the frame: the light can shift it.
    LinkView view(mGame);
    const auto look = view.Look(0.0f);
    if (look && look->loaded >= 0 && look->loaded < int(std::size(kColours)))
        std::printf("  %s: the launcher holds %s\n", name.c_str(), kColours[look->loaded]);
    LinkPlayer player(mGame);
    player.StopDroppingAfter(drops);
    const int ms = mGame.LevelText("Type") == "hidden" ? kHiddenPlayMs : kPlayMs;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    bool captured = false;
    player.PlayUntil([&] { return captured || Clock::now() > end || ResultStands(1); }, ms + 5000,
                     [&](int dropped)
                     {
                         if (dropped < drops)
                             return;
                         // The drop comes to rest among the others.
                         std::this_thread::sleep_for(2500ms);
                         Capture(name + "-play");
                         captured = true;
                     });
    if (!captured)
        Capture(name + "-play");
    std::printf("  %s: %d drops, %d looks\n", name.c_str(), player.Drops(), player.Looks());
    if (leave)
        LeaveResult(name);
}

// A level that ended: Play Again closes its result through the menus, back to the in-game page (a
// load over the link would keep the result on top).
void Shots::LeaveResult(const std::string& name)
{
    // The dialog follows the level's end after a moment.
    std::this_thread::sleep_for(1500ms);
    const auto title = mGame.Place(kDialogClosed.widget);
    if (title && std::fabs(title->x - kDialogClosed.x) < 1.0f && std::fabs(title->y - kDialogClosed.y) < 1.0f)
        return;
    std::printf("  %s ended during the play\n", name.c_str());
    if (!ResultStands(20000) || !ClickTo({800.0f, DialogButtonY(1, 260.0f)}, kDialogClosed, true))
        std::fprintf(stderr, "shots: the result of %s did not close\n", name.c_str());
}

std::string Shots::NextLevel(const std::string& name, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < end)
    {
        const std::string live = mGame.LevelText("OriginalName");
        if (!live.empty() && live != name)
            return live;
        std::this_thread::sleep_for(250ms);
    }
    return {};
}

bool Shots::Run(const std::vector<std::string>& levels)
{
    if (!mGame.Start())
        return Fail("the game did not start");
    if (!IntoFirstLevel())
        return false;
    // Level 1 is short: its first drop can end it.
    PlayAndCapture("level_1_01", 1, false);

    // Level 1 to its result, and Next Level into the cut-scene before level 2.
    LinkPlayer player(mGame);
    if (ResultStands(5000) || player.PlayUntil([&] { return ResultStands(1); }, kFirstLevelBudgetMs))
    {
        std::this_thread::sleep_for(3s);
        Capture("level_1_01-result");
        if (ClickTo({800.0f, DialogButtonY(0, 260.0f)}, kDialogClosed, true))
        {
            const std::string next = NextLevel("level_1_01", 30000);
            if (IsCutscene(next))
                CutscenePages(next);
        }
    }
    else
        std::fprintf(stderr, "shots: level 1 reached no result in %d s\n", kFirstLevelBudgetMs / 1000);
    if (!mGame.WaitForPlace(kInGame.widget, kInGame.x, kInGame.y, 30000))
        return Fail("the in-game page does not stand");

    for (const std::string& level : levels)
    {
        if (level == "level_1_01")
            continue;
        if (!mGame.WaitForPlace(kInGame.widget, kInGame.x, kInGame.y, 10000))
            return Fail("the in-game page does not stand before " + level);
        mGame.Send("LoadLevel " + level);
        if (!mGame.WaitForLevel(level, 30000))
        {
            std::fprintf(stderr, "shots: %s did not load\n", level.c_str());
            continue;
        }
        if (IsCutscene(level))
            CutscenePages(level);
        else
            PlayAndCapture(level);
    }
    kill(mGame.GamePid(), SIGTERM);
    int status = 0;
    mGame.WaitExit(20000, status);
    return true;
}

int Shots::KeepLog() const
{
    std::ofstream log(mFolder + "/log.txt");
    int errors = 0;
    for (const std::string& line : mGame.Log())
    {
        log << line << "\n";
        if (line.find("Error") != std::string::npos)
        {
            std::fprintf(stderr, "%s\n", line.c_str());
            ++errors;
        }
    }
    return errors;
}
} // namespace

// Usage: shots <folder> <display> [level ...]: the frames and the log go into the folder; the game's
// window opens on the X display; the levels (default the first, middle and last of each episode; a
// name ending in "c" is a cut-scene) are shown in turn.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <folder> <display> [level ...]\n", argv[0]);
        return 2;
    }
    std::vector<std::string> levels(argv + 3, argv + argc);
    if (levels.empty())
        levels = DefaultLevels();
    Shots shots(argv[1], argv[2]);
    const bool ran = shots.Run(levels);
    const int errors = shots.KeepLog();
    if (errors)
        std::fprintf(stderr, "shots: %d error lines in the log\n", errors);
    return ran && !errors ? 0 : 1;
}
