// main.cpp -- frame benchmark: drives the real game over the editor link in its measuring mode and
// prints what a frame costs at the main menu (headless, 1024 x 768) and in a level (an X window of
// 1600 x 1200), the memory by holder at the main menu and after each story level's load, the load
// times, and with "callgrind" the instructions of a menu frame and a level frame
#include "bench/common/GameProcess.h"
#include "platform/Link.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <regex>

namespace
{
using namespace bench;

constexpr double kSettleSeconds = 3.0;
constexpr double kWindowSeconds = 5.0;
constexpr double kLevelSettleSeconds = 1.5;
constexpr int kCallgrindFrames = 5;
const char* const kLevelInPlay = "level_1_05";

// The measuring mode's totals file, read whole.
using Totals = std::map<std::string, double>;

Totals ReadTotals(const std::string& path)
{
    Totals totals;
    std::ifstream in(path);
    std::string key;
    double value;
    while (in >> key >> value)
        totals[key] = value;
    return totals;
}

double MiB(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

struct Game
{
    std::string root, home, linkFolder, totalsPath;
    int32_t listenFd = -1;
    std::vector<int32_t> peers;
    platform::FrameReader reader;
    Run run;

    void Serve()
    {
        if (listenFd >= 0)
            ServeEditor(listenFd, peers, reader);
    }
    Totals Read() const { return ReadTotals(totalsPath); }
    // Waits (serving the link) until the totals say pred, at most seconds.
    template <typename P> bool WaitFor(P pred, double seconds)
    {
        const Clock::time_point start = Clock::now();
        while (Since(start) < seconds)
        {
            Serve();
            if (pred(Read()))
                return true;
            SleepMs(5);
        }
        return false;
    }
    void Idle(double seconds)
    {
        const Clock::time_point start = Clock::now();
        while (Since(start) < seconds)
        {
            Serve();
            SleepMs(10);
        }
    }
    bool Send(const std::string& line) { return SendLine(linkFolder, line); }
};

void WriteConfig(const std::string& home, int width, int height)
{
    std::string folder = home;
    for (const char* part : {"/.local", "/share", "/MorvaneGames", "/Tidewyn"})
        mkdir((folder += part).c_str(), 0700);
    std::ofstream(folder + "/config.vsc", std::ios::binary)
        << "fullscreen 0\r\nscreensize " << width << " " << height << "\r\n";
}

bool UserFileHolds(const std::string& home, const std::string& name, const std::string& text)
{
    std::ifstream in(home + "/.local/share/MorvaneGames/Tidewyn/" + name);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return all.find(text) != std::string::npos;
}

// Starts a game of its own (home, link folder, totals file) under root/name.
bool Start(Game& g, const std::string& gamePath, const std::string& build, const std::string& root,
           const std::string& name, int width, int height, std::vector<std::string> env,
           const std::vector<std::string>& prefix = {}, double startLimit = 60.0)
{
    g.root = root + "/" + name;
    g.home = g.root + "/home";
    const std::string runtime = g.root + "/run";
    for (const std::string& f : {g.root, g.home, runtime})
        mkdir(f.c_str(), 0700);
    WriteConfig(g.home, width, height);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const platform::RuntimeFolder folder = platform::OpenRuntimeFolder();
    if (folder.path.empty())
        return false;
    g.linkFolder = folder.path;
    g.listenFd = platform::ListenAt(folder.path + "/" + platform::kEditorSocketName);
    g.totalsPath = g.root + "/totals";
    env.push_back("XDG_RUNTIME_DIR=" + runtime);
    env.push_back("TIDEWYN_MEASURE=" + g.totalsPath);
    g.run = Launch(gamePath, build, g.home, env, prefix);
    const bool started = g.listenFd >= 0 && g.run.pid > 0 &&
                         WaitForStart(g.run, g.listenFd, g.peers, g.reader, startLimit) >= 0;
    // A player's game has no editor: one that listens would hold every logged line's frame up until
    // it answers.
    for (int32_t fd : g.peers)
        close(fd);
    g.peers.clear();
    if (g.listenFd >= 0)
        close(g.listenFd);
    g.listenFd = -1;
    unlink((folder.path + "/" + platform::kEditorSocketName).c_str());
    return started;
}

void Stop(Game& g)
{
    if (g.run.pid > 0)
        Quit(g.run.pid, g.linkFolder, g.listenFd, g.peers, g.reader, 60.0);
    g.run.pid = -1;
}

// Clicks until the main menu's setup saved the day's zen coins; the seconds from launch, or -1.
double ClickToMainMenu(Game& g, int width, int height, double limit)
{
    g.Send("*/Interface/mousemove " + std::to_string(width / 2) + " " + std::to_string(height / 2));
    while (Since(g.run.launched) < limit)
    {
        if (UserFileHolds(g.home, "profile0.vsc", "\"ZenCoinsLeft\" 3."))
            return Since(g.run.launched);
        g.Send("*/Interface/mousedown 0");
        g.Idle(0.03);
        g.Send("*/Interface/mouseup 0");
        g.Idle(0.1);
    }
    return -1.0;
}

// A window of frames: their count and the CPU of each thread kind over it.
struct Window
{
    double seconds = 0, frames = 0, gameCpu = 0, driverCpu = 0;
    Totals first, last;
    double PerFrame(const char* key) const
    {
        const double n = frames > 0 ? frames : 1;
        return (last.at(key) - first.at(key)) / n;
    }
};

Window Measure(Game& g, double seconds)
{
    Window w;
    double d0, o0, d1, o1;
    g.Serve();
    w.first = g.Read();
    ThreadCpuSeconds(g.run.pid, d0, o0);
    const Clock::time_point start = Clock::now();
    g.Idle(seconds);
    // The totals are written at most ten times a second: the window ends at a write.
    const double framesBefore = g.Read()["frames"];
    g.WaitFor([&](const Totals& t) { return t.at("frames") > framesBefore; }, 1.0);
    w.last = g.Read();
    ThreadCpuSeconds(g.run.pid, d1, o1);
    w.seconds = Since(start);
    w.frames = w.last["frames"] - w.first["frames"];
    w.driverCpu = d1 - d0;
    w.gameCpu = o1 - o0;
    return w;
}

// Pixels filled per frame, with the queries on for a while.
double PixelsPerFrame(Game& g, double seconds)
{
    kill(g.run.pid, SIGUSR2);
    g.Idle(0.5);
    const Totals a = g.Read();
    g.Idle(seconds);
    const Totals b = g.Read();
    kill(g.run.pid, SIGUSR2);
    const double frames = b.at("pixel_frames") - a.at("pixel_frames");
    return frames > 0 ? (b.at("pixels") - a.at("pixels")) / frames : -1.0;
}

void PrintWindow(const char* what, const Window& w, double pixels)
{
    const double n = w.frames > 0 ? w.frames : 1;
    std::printf(
        "%s: %.1f fps; CPU a frame: game threads %.2f ms, rasteriser threads %.2f ms (%.0f %% of a core "
        "in all)\n",
        what, w.frames / w.seconds, 1000.0 * w.gameCpu / n, 1000.0 * w.driverCpu / n,
        100.0 * (w.gameCpu + w.driverCpu) / w.seconds);
    std::printf("%s: a frame %.1f draws, %.1f program switches (%.1f programs set), %.1f texture binds, %.0f "
                "triangles, %.2f M pixels filled\n",
                what, w.PerFrame("draws"), w.PerFrame("program_switches"), w.PerFrame("program_calls"),
                w.PerFrame("texture_binds"), w.PerFrame("triangles"), pixels / 1e6);
}

void PrintMemory(const char* when, pid_t pid, const Totals& t)
{
    const Resident r = ResidentNow(pid);
    const double total = double(r.totalKb) * 1024.0, libs = double(r.driverLibrariesKb) * 1024.0;
    const double storage = t.at("texture_storage") + t.at("renderbuffer_storage");
    const double copies = t.at("texture_copies"), sound = t.at("sound_cache");
    std::printf("resident %s: %.1f MB = GL driver libraries %.1f + driver texture storage %.1f + our texture "
                "copies %.1f + sound cache %.1f + the rest %.1f\n",
                when, MiB(total), MiB(libs), MiB(storage), MiB(copies), MiB(sound),
                MiB(total - libs - storage - copies - sound));
}

// The draws of the last frame drawn with the pixel queries on, heaviest first: where the rasteriser's
// time goes (the measuring mode's draw list; each draw ran alone between waits for the driver).
void PrintHeaviestDraws(const Game& g, size_t count)
{
    struct Draw
    {
        unsigned width, height, minFilter, source, dest;
        unsigned long long triangles;
        unsigned pixels;
        double ms;
    };
    std::vector<Draw> draws;
    std::ifstream in(g.totalsPath + ".draws");
    std::string line;
    while (std::getline(in, line))
    {
        Draw d{};
        if (std::sscanf(line.c_str(), "%u %u %x %x %x %llu %u %lf", &d.width, &d.height, &d.minFilter,
                        &d.source, &d.dest, &d.triangles, &d.pixels, &d.ms) == 8)
            draws.push_back(d);
    }
    double total = 0;
    for (const Draw& d : draws)
        total += d.ms;
    std::printf("draws of one frame, each alone: %zu, %.2f ms in all; the heaviest:\n", draws.size(), total);
    std::sort(draws.begin(), draws.end(), [](const Draw& a, const Draw& b) { return a.ms > b.ms; });
    // OpenGL's minifying filters by value.
    auto filter = [](unsigned f)
    {
        switch (f)
        {
        case 0x2703:
            return "trilinear";
        case 0x2701:
            return "bilinear, nearest level";
        case 0x2601:
            return "bilinear";
        default:
            return "nearest";
        }
    };
    for (size_t i = 0; i < std::min(count, draws.size()); ++i)
    {
        const Draw& d = draws[i];
        std::printf(
            "  %.2f ms: %u x %u texture, %s, blend 0x%x 0x%x, %llu triangles, %u pixels (%.1f ns a pixel)\n",
            d.ms, d.width, d.height, filter(d.minFilter), d.source, d.dest, d.triangles, d.pixels,
            d.pixels ? 1e6 * d.ms / d.pixels : 0.0);
    }
}

std::vector<std::string> StoryLevels()
{
    std::vector<std::string> levels;
    const std::regex story("level_[1-4]_[0-9][0-9]\\.vsc");
    if (DIR* dir = opendir(TIDEWYN_SOURCE_DIR "/data/scripts/levels"))
    {
        while (dirent* e = readdir(dir))
            if (std::regex_match(e->d_name, story))
                levels.push_back(std::string(e->d_name).substr(0, std::strlen(e->d_name) - 4));
        closedir(dir);
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

// Loads a level over the link and waits for it to run; the longest frame after the load delay (the
// one that holds the load: from the end of the delay to the level's first frame), or -1.
double LoadLevel(Game& g, const std::string& level, double limit = 60.0)
{
    const double before = g.Read()["frames"];
    if (!g.Send("LoadLevel " + level))
        return -1.0;
    // The delay's frames, then the load's, then a few of the level's; each write of the totals
    // gives the longest frame since the one before.
    const Clock::time_point sent = Clock::now();
    double longest = -1.0, lastFrames = before;
    bool done = g.WaitFor(
        [&](const Totals& t)
        {
            if (t.at("frames") != lastFrames && Since(sent) > 0.3)
                longest = std::max(longest, t.at("max_frame_ms"));
            lastFrames = t.at("frames");
            return Since(sent) > 1.0 && t.at("frames") > before + 30;
        },
        limit);
    return done ? longest : -1.0;
}

// The instructions of the newest dump in the folder, or -1.
double NewestDumpInstructions(const std::string& folder)
{
    double newest = -1;
    std::string newestName;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* e = readdir(dir))
        {
            const std::string name = e->d_name;
            struct stat st;
            if (name.rfind("callgrind.out", 0) != 0 || stat((folder + "/" + name).c_str(), &st) != 0)
                continue;
            const double at = double(st.st_mtim.tv_sec) + 1e-9 * double(st.st_mtim.tv_nsec);
            if (at >= newest)
            {
                newest = at;
                newestName = name;
            }
        }
        closedir(dir);
    }
    // The summary at the top may say 0 where counting started late; the totals at the end do not.
    std::ifstream in(folder + "/" + newestName);
    std::string line;
    double instructions = -1;
    while (std::getline(in, line))
        if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
            instructions = std::max(instructions, std::atof(line.c_str() + line.find(':') + 1));
    return instructions;
}

// Instructions a frame over kCallgrindFrames frames: counting is turned on with zeroed counters and
// dumped at the end, so the dump holds those frames alone.
double CallgrindFrames(Game& g, const std::string& folder)
{
    const std::string pid = " " + std::to_string(g.run.pid) + " >/dev/null";
    std::system(("callgrind_control -z" + pid).c_str());
    std::system(("callgrind_control -i on" + pid).c_str());
    const double f0 = g.Read()["frames"];
    g.WaitFor([&](const Totals& t) { return t.at("frames") >= f0 + kCallgrindFrames; }, 1200.0);
    std::system(("callgrind_control -i off" + pid).c_str());
    const double frames = g.Read()["frames"] - f0;
    std::system(("callgrind_control -d" + pid).c_str());
    g.Idle(5.0);
    const double instructions = NewestDumpInstructions(folder);
    if (frames <= 0 || instructions <= 0)
        std::fprintf(stderr, "bench_frame: %.0f frames counted, %.0f instructions dumped in %s\n", frames,
                     instructions, folder.c_str());
    return frames > 0 && instructions > 0 ? instructions / frames : -1.0;
}

int RunCallgrind(const std::string& gamePath, const std::string& build, const std::string& root)
{
    Game g;
    const std::string out = root + "/callgrind";
    mkdir(out.c_str(), 0700);
    const std::vector<std::string> prefix = {"valgrind", "--tool=callgrind", "--instr-atstart=no",
                                             "--callgrind-out-file=" + out + "/callgrind.out.%p.%n"};
    if (!Start(g, gamePath, build, root, "callgrind", 1024, 768, {"LP_NUM_THREADS=0"}, prefix, 1200.0))
    {
        std::fprintf(stderr, "bench_frame: the game did not start under callgrind\n");
        return 1;
    }
    if (ClickToMainMenu(g, 1024, 768, 1800.0) < 0)
        return 1;
    g.Idle(10.0);
    const double menu = CallgrindFrames(g, out);
    if (LoadLevel(g, kLevelInPlay, 1200.0) < 0)
        return 1;
    g.Idle(10.0);
    const double level = CallgrindFrames(g, out);
    Stop(g);
    std::printf(
        "callgrind (LP_NUM_THREADS=0, %d frames each): a main menu frame %.0f M instructions, a frame of "
        "%s at 1024 x 768 %.0f M\n",
        kCallgrindFrames, menu / 1e6, kLevelInPlay, level / 1e6);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    const bool callgrind = argc > 1 && std::strcmp(argv[1], "callgrind") == 0;
    // "menu": the main menu's figures alone, for comparing changes to its frame quickly, and its
    // heaviest draws (each timed alone while the pixel queries are on).
    const bool menuOnly = argc > 1 && std::strcmp(argv[1], "menu") == 0;
    const int folderArg = callgrind || menuOnly ? 2 : 1;
    const std::string build = argc > folderArg ? argv[folderArg] : TIDEWYN_BUILD_DIR;
    const std::string gamePath = build + "/tidewyn";
    if (access(gamePath.c_str(), X_OK) != 0)
    {
        std::fprintf(stderr,
                     "bench_frame: no game at %s (usage: bench_frame [callgrind|menu] [build folder])\n",
                     gamePath.c_str());
        return 2;
    }
    const char* threads = std::getenv("LP_NUM_THREADS");
    const std::string lpThreads = std::string("LP_NUM_THREADS=") + (threads ? threads : "4");
    const char* display = std::getenv("BENCH_DISPLAY");

    char rootName[] = "/tmp/tw-frame-XXXXXX";
    if (!mkdtemp(rootName))
        return 2;
    const std::string root = rootName;
    if (callgrind)
    {
        const int status = RunCallgrind(gamePath, build, root);
        // The dumps stay for a closer look.
        std::printf("callgrind dumps in %s/callgrind\n", root.c_str());
        return status;
    }

    // 1. The main menu headless: start with each intro page clicked through, the frame's cost, memory.
    Game menu;
    std::vector<std::string> menuEnv = {lpThreads};
    if (menuOnly)
        menuEnv.push_back("TIDEWYN_MEASURE_DRAWS=1");
    if (!Start(menu, gamePath, build, root, "menu", 1024, 768, menuEnv))
    {
        std::fprintf(stderr, "bench_frame: the game did not start\n");
        return 1;
    }
    const double toMenu = ClickToMainMenu(menu, 1024, 768, 60.0);
    std::printf("%s\n", lpThreads.c_str());
    std::printf("start to the main menu, each intro page clicked through: %.2f s (goal: 5 s)\n", toMenu);
    const Totals atMenu = menu.Read();
    std::printf("by then: %.0f frames, %.2f s in texture uploads and %.2f s in mip level generation\n",
                atMenu.count("frames") ? atMenu.at("frames") : 0.0,
                atMenu.count("upload_ms") ? atMenu.at("upload_ms") / 1000.0 : 0.0,
                atMenu.count("mipmap_ms") ? atMenu.at("mipmap_ms") / 1000.0 : 0.0);
    menu.Idle(kSettleSeconds);
    const Window idle = Measure(menu, kWindowSeconds);
    PrintWindow("main menu 1024 x 768", idle, PixelsPerFrame(menu, 2.0));
    PrintMemory("at the main menu", menu.run.pid, menu.Read());
    if (menuOnly)
    {
        PrintHeaviestDraws(menu, 6);
        Stop(menu);
        std::system(("rm -rf '" + root + "'").c_str());
        return 0;
    }

    // 2. Every story level in turn: its load and the memory after it.
    std::vector<double> loads;
    for (const std::string& level : StoryLevels())
    {
        const double ms = LoadLevel(menu, level);
        menu.Idle(kLevelSettleSeconds);
        loads.push_back(ms);
        std::printf("%s: delay end to first frame %.0f ms; ", level.c_str(), ms);
        PrintMemory("after it", menu.run.pid, menu.Read());
        std::fflush(stdout);
    }
    std::sort(loads.begin(), loads.end());
    if (!loads.empty())
        std::printf("loads (goal: 150 ms): median %.0f ms, fastest %.0f, slowest %.0f\n",
                    loads[loads.size() / 2], loads.front(), loads.back());
    std::printf("peak memory: %.1f MB\n", double(PeakKilobytes(menu.run.pid)) / 1024.0);
    Stop(menu);

    // 3. A level in play in an X window of 1600 x 1200 (BENCH_DISPLAY names a running server).
    if (display)
    {
        Game level;
        if (Start(level, gamePath, build, root, "level", 1600, 1200,
                  {lpThreads, "SDL_VIDEODRIVER=x11", std::string("DISPLAY=") + display}))
        {
            ClickToMainMenu(level, 1600, 1200, 60.0);
            LoadLevel(level, kLevelInPlay);
            level.Idle(kSettleSeconds);
            const Window play = Measure(level, kWindowSeconds);
            PrintWindow((std::string(kLevelInPlay) + " 1600 x 1200").c_str(), play,
                        PixelsPerFrame(level, 2.0));
        }
        Stop(level);
    }
    else
        std::printf("no BENCH_DISPLAY: the level in an X window is left out\n");
    std::system(("rm -rf '" + root + "'").c_str());
    return 0;
}
