// main.cpp -- mixsession: plays a fixed session of the real game (the menus' buttons, level 1 with its
// matches and a bomb, the result) with its sound recorded by SDL's disk output, then prints the
// recording's levels: full-scale samples, the music alone, the loudest effects and the buttons' sounds
// over the music
#include "JourneyDriver.h"
#include "JourneyPlaces.h"
#include "LinkView.h"
#include "Measure.h"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{
using namespace shelltest;
using mixcheck::Levels;
using namespace std::chrono_literals;

// Somewhere on every menu page that is no button.
constexpr Point kNowhere{1560.0f, 40.0f};
// The power-up of the session: a bomb let go this far above an orbel of the field (two radii and a bit).
constexpr float kBombAbove = 110.0f;
constexpr int kPlayBudgetMs = 300000;
// The buttons' sounds ring above the songs' weight: they are also measured above this.
constexpr double kClickBand = 1000.0;
// The second level only adds matches to measure; a long one is measured as far as it was played.
constexpr int kSecondLevelBudgetMs = 150000;

size_t Seconds(double s)
{
    return size_t(s * mixcheck::kRate);
}

class Session
{
  public:
    explicit Session(const std::string& folder)
        : mRaw(folder + "/session.raw"),
          mGame(folder + "/frames", {"SDL_AUDIODRIVER=disk", "SDL_DISKAUDIOFILE=" + mRaw})
    {
    }

    bool Play();
    void Report() const;
    const std::string& RawPath() const { return mRaw; }

  private:
    struct Mark
    {
        std::string name;
        size_t frame;
        size_t end = 0; // of a stretch
    };

    // The frames recorded so far: the disk output writes each period as the mixer makes it.
    size_t Now() const
    {
        struct stat s;
        return stat(mRaw.c_str(), &s) == 0 ? size_t(s.st_size) / 4 : 0;
    }
    void Note(std::vector<Mark>& list, const std::string& name) { list.push_back({name, Now()}); }
    bool Fail(const char* what)
    {
        std::fprintf(stderr, "mixsession: %s\n", what);
        return false;
    }
    // Rests the pointer off the buttons, then hovers over the button and presses it, each after a
    // second and a half of music; true once the page that follows stands.
    bool Button(const std::string& name, Point p, const PagePlace& next, bool loads = false);
    // Five seconds and a half of music alone.
    void Quiet(const std::string& name)
    {
        Note(mQuiet, name);
        std::this_thread::sleep_for(5500ms);
        mQuiet.back().end = Now();
    }
    bool PlayLevel(const std::string& name, int budgetMs);

    std::string mRaw;
    JourneyDriver mGame;
    std::vector<Mark> mQuiet; // stretches of music alone
    std::vector<Mark> mButtons;
    struct LevelRun
    {
        std::string name;
        std::vector<size_t> drops;
        size_t result = 0, end = 0;
    };
    std::vector<LevelRun> mLevels;
    size_t mBomb = 0, mBombEnd = 0, mEnd = 0;
};

bool Session::Button(const std::string& name, Point p, const PagePlace& next, bool loads)
{
    mGame.MoveTo(kNowhere.x, kNowhere.y);
    std::this_thread::sleep_for(1500ms);
    Note(mButtons, "hover " + name);
    mGame.MoveTo(p.x, p.y);
    std::this_thread::sleep_for(1500ms);
    Note(mButtons, "click " + name);
    mGame.Press(0);
    if (mGame.WaitForPlace(next.widget, next.x, next.y, loads ? 30000 : 4000))
        return true;
    return mGame.ClickUntil(p.x, p.y, next.widget, next.x, next.y, loads ? 2 : 6, loads ? 30000 : 4000);
}

// Plays the live level with the automatic player until its result stands, marking each drop; then
// the result's jingles ring for a few seconds.
bool Session::PlayLevel(const std::string& name, int budgetMs)
{
    mLevels.push_back({name, {}, 0});
    LinkPlayer player(mGame);
    const bool won = player.PlayUntil(
        [&] { return mGame.WaitForPlace(kResultButtons.widget, kResultButtons.x, kResultButtons.y, 1); },
        budgetMs, [&](int) { mLevels.back().drops.push_back(Now()); });
    mLevels.back().result = Now();
    if (won)
        std::this_thread::sleep_for(8000ms);
    mLevels.back().end = Now();
    return won;
}

bool Session::Play()
{
    if (!mGame.Start())
        return Fail("the game did not start");
    if (!mGame.WaitForPlace(kMainMenu.widget, kMainMenu.x, kMainMenu.y, 60000))
        return Fail("no main menu");
    mGame.MoveTo(kNowhere.x, kNowhere.y);
    std::this_thread::sleep_for(2000ms);
    Quiet("menu music");
    if (!Button("Play", kPlayButton, kEpisodes) || !Button("episode 1", kFirstEpisode, kLevels) ||
        !Button("level 1", kFirstLevel, kInGame, true))
        return Fail("the menus did not lead to level 1");
    if (!mGame.WaitForLevel("level_1_01", 30000))
        return Fail("level 1 did not load");
    // The menu music fades out and the level's starts; its first seconds are the level's own.
    std::this_thread::sleep_for(7000ms);
    Quiet("level music");
    // The bomb falls onto an orbel of the field and bursts as it touches it.
    LinkView view(mGame);
    const auto field = view.Look(0.0f);
    float x = 800.0f, y = 160.0f;
    if (field && !field->orbels.empty())
    {
        // The lowest, which lies on the field rather than in the launcher.
        const auto lowest = std::max_element(field->orbels.begin(), field->orbels.end(),
                                             [](const auto& a, const auto& b) { return a.y < b.y; });
        x = lowest->x;
        y = lowest->y - kBombAbove;
    }
    mBomb = Now();
    mGame.Send("*/Level/addorbel orbel_pudrop_04 " + std::to_string(int(x)) + " " + std::to_string(int(y)) +
               " 0");
    std::this_thread::sleep_for(5000ms);
    mBombEnd = Now();
    if (!PlayLevel("level 1", kPlayBudgetMs))
        return Fail("the automatic player did not reach level 1's result");
    mGame.MoveTo(kNowhere.x, kNowhere.y);
    std::this_thread::sleep_for(1500ms);
    Note(mButtons, "hover result row 2");
    mGame.MoveTo(800.0f, DialogButtonY(1, 260.0f));
    std::this_thread::sleep_for(1500ms);
    // Level 2 comes after a cut-scene, whose pages the automatic player turns.
    if (Button("next level", {800.0f, DialogButtonY(0, 260.0f)}, kDialogClosed, true))
        PlayLevel("level 2", kSecondLevelBudgetMs);
    mEnd = Now();
    kill(mGame.GamePid(), SIGTERM);
    int status = 0;
    mGame.WaitExit(20000, status);
    return true;
}

void Row(const std::string& name, const Levels& l)
{
    std::printf("  %-34s %7.1f %8.1f %9.1f\n", name.c_str(), l.peak, l.rms, l.loudestRms);
}

void Session::Report() const
{
    const mixcheck::Recording r = mixcheck::ReadRaw(mRaw);
    mixcheck::WriteWav(r, mRaw.substr(0, mRaw.size() - 4) + ".wav");
    const size_t end = std::min(r.Frames(), mEnd ? mEnd : r.Frames());
    std::printf("recorded %.1f s of 44100 Hz 16-bit stereo\n", double(r.Frames()) / mixcheck::kRate);
    std::printf("full-scale samples: %zu of %zu\n", mixcheck::FullScaleSamples(r), r.samples.size());
    std::printf("\n  %-34s %7s %8s %9s   (dBFS)\n", "", "peak", "RMS", "RMS 50ms");

    std::vector<Levels> quiet;
    for (const Mark& m : mQuiet)
    {
        quiet.push_back(mixcheck::Measure(r, m.frame, m.end));
        Row(m.name + " alone", quiet.back());
    }
    const Levels levelMusic = quiet.size() < 2 ? Levels{} : quiet[1];

    // Each drop until the next: its impacts, and the matches, combos and bursts it set off.
    std::vector<std::pair<Levels, std::string>> drops;
    std::vector<Levels> results;
    for (const LevelRun& run : mLevels)
    {
        const size_t playEnd = run.result > Seconds(3.0) ? run.result - Seconds(3.0) : run.result;
        for (size_t i = 0; i < run.drops.size(); ++i)
        {
            const size_t until = i + 1 < run.drops.size() ? run.drops[i + 1] : playEnd;
            drops.push_back(
                {mixcheck::Measure(r, run.drops[i], until), run.name + " drop " + std::to_string(i + 1)});
        }
        results.push_back(mixcheck::Measure(r, playEnd, run.end));
    }
    std::sort(drops.begin(), drops.end(),
              [](const auto& a, const auto& b) { return a.first.peak > b.first.peak; });
    std::printf("  %zu drops, the loudest:\n", drops.size());
    for (size_t i = 0; i < std::min<size_t>(5, drops.size()); ++i)
        Row("  " + drops[i].second, drops[i].first);
    if (!drops.empty())
        Row("  median drop", drops[drops.size() / 2].first);
    std::printf("  drop peaks:");
    for (const auto& d : drops)
        std::printf(" %.1f", d.first.peak);
    std::printf("\n");
    if (mBomb)
        Row("the bomb (5 s from its fall)", mixcheck::Measure(r, mBomb, mBombEnd));
    for (size_t i = 0; i < results.size(); ++i)
        Row(mLevels[i].name + "'s end and result", results[i]);
    Row("whole session", mixcheck::Measure(r, 0, end));

    // RMS-RMS: the sound's loudest 50 ms against the music's RMS in the second before it.
    std::printf("\n  %-34s %9s %8s %9s %8s\n", "over the music (dB)", "peak-peak", "RMS-RMS", "peak-peak",
                "RMS-RMS");
    std::printf("  %-34s %18s %18s\n", "", "whole band", "above 1 kHz");
    for (const Mark& m : mButtons)
    {
        const size_t musicFrom = m.frame - Seconds(1.2), musicTo = m.frame - Seconds(0.05);
        const size_t soundTo = m.frame + Seconds(0.4);
        const Levels music = mixcheck::Measure(r, musicFrom, musicTo);
        const Levels sound = mixcheck::Measure(r, m.frame, soundTo);
        const Levels musicHigh = mixcheck::MeasureAbove(r, musicFrom, musicTo, kClickBand);
        const Levels soundHigh = mixcheck::MeasureAbove(r, m.frame, soundTo, kClickBand);
        std::printf("  %-34s %+9.1f %+8.1f %+9.1f %+8.1f\n", m.name.c_str(), sound.peak - music.peak,
                    sound.loudestRms - music.rms, soundHigh.peak - musicHigh.peak,
                    soundHigh.loudestRms - musicHigh.rms);
    }
    if (!drops.empty())
    {
        std::printf("  %-34s %+9.1f %+8.1f\n", "loudest drop over level music",
                    drops.front().first.peak - levelMusic.peak,
                    drops.front().first.loudestRms - levelMusic.rms);
        std::printf("  %-34s %+9.1f %+8.1f\n", "median drop over level music",
                    drops[drops.size() / 2].first.peak - levelMusic.peak,
                    drops[drops.size() / 2].first.loudestRms - levelMusic.rms);
    }
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("  %-34s %+9.1f %+8.1f\n", (mLevels[i].name + "'s result over level music").c_str(),
                    results[i].peak - levelMusic.peak, results[i].loudestRms - levelMusic.rms);
    if (mBomb)
    {
        const Levels bomb = mixcheck::Measure(r, mBomb, mBombEnd);
        std::printf("  %-34s %+9.1f %+8.1f\n", "the bomb over level music", bomb.peak - levelMusic.peak,
                    bomb.loudestRms - levelMusic.rms);
    }
}
} // namespace

// Usage: mixsession <folder>: the recording goes to <folder>/session.raw (and .wav), the frames the
// driver captures to <folder>/frames.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    Session session(argv[1]);
    const bool played = session.Play();
    session.Report();
    return played ? 0 : 1;
}
