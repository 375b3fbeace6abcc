// main.cpp -- frame benchmark: drives the real game over the editor link in its measuring mode and
// prints what a frame costs at the main menu (headless, as a fresh config gives it: the full screen)
// and in a level entered through the menus (an X window of 1600 x 1200), each beside the size the
// window really had, the memory by holder at the main menu and after each story level's load, the
// load times, and with "callgrind" the instructions of whole menu and level frames
#include "bench/common/GameProcess.h"
#include "platform/Link.h"
#include "tests/shell/JourneyPlaces.h"

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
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
// The level the menus' first level button starts.
const char* const kFirstLevelName = "level_1_01";
// The GUI screen is 1200 units high whatever the window's size.
constexpr double kGuiHeight = 1200.0;

using gamewatch::ReadTotals;
using gamewatch::Totals;

double MiB(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

// A total, or fallback where the file has none (an older build's measuring mode).
double Value(const Totals& t, const std::string& key, double fallback = -1.0)
{
    const auto at = t.find(key);
    return at == t.end() ? fallback : at->second;
}

// The drawable's size as the measuring mode last saw it: "1024 x 768" (and "1024x768" for a file's name).
std::string DrawnSize(const Totals& t)
{
    const double w = Value(t, "drawable_width"), h = Value(t, "drawable_height");
    if (w <= 0 || h <= 0)
        return "window size unknown";
    return std::to_string(int(w)) + " x " + std::to_string(int(h));
}

std::string FileSize(const Totals& t)
{
    std::string size = DrawnSize(t);
    std::erase(size, ' ');
    return size;
}

struct Game
{
    std::string root, home, linkFolder, totalsPath;
    int32_t listenFd = -1;
    std::vector<int32_t> peers;
    platform::FrameReader reader;
    Run run;
    // What the console printed while the editor listened.
    std::vector<std::string> lines;
    int asked = 0;
    // How long an answer may take: each console line costs the game about a frame.
    double answerSeconds = 30.0;

    Game() = default;
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;
    // A run that failed half way ends too.
    ~Game() { Stop(); }

    void Serve()
    {
        if (listenFd >= 0)
            ServeEditor(listenFd, peers, reader, &lines);
    }
    Totals Read() const { return ReadTotals(totalsPath); }
    // The seconds the game's last frame took (as the totals last said; 0 before they say it). Under
    // callgrind a frame takes seconds, and every wait on the game is for a frame or more.
    double FrameSeconds() const { return std::max(0.0, Value(Read(), "max_frame_ms", 0)) / 1000.0; }
    // How long a line may wait to be taken: the game takes lines between frames, so the frame in
    // progress and the next one, and never less than SendLine's own 5 s.
    int LineWaitMs() const { return int(std::max(5000.0, 3000.0 * FrameSeconds())); }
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
    // The game may log while it takes the line and waits for its editor's answer then: while the
    // editor listens, it is served until the line is taken.
    bool Send(const std::string& line)
    {
        const int waitMs = LineWaitMs();
        if (listenFd < 0)
            return SendLine(linkFolder, line, waitMs);
        std::atomic<bool> done{false};
        bool taken = false;
        std::thread sender(
            [&]
            {
                taken = SendLine(linkFolder, line, waitMs);
                done = true;
            });
        while (!done)
        {
            Serve();
            SleepMs(1);
        }
        sender.join();
        return taken;
    }

    // Sends the lines between two markers and gives what the console printed for them; false when
    // the answer did not come within seconds (the editor must still listen).
    bool Ask(const std::vector<std::string>& ask, std::vector<std::string>& answer)
    {
        const double seconds = answerSeconds;
        const std::string begin = "@bench-" + std::to_string(++asked), end = begin + "-end";
        const size_t from = lines.size();
        bool sent = Send("echo " + begin);
        for (const std::string& line : ask)
            sent = sent && Send(line);
        sent = sent && Send("echo " + end);
        const Clock::time_point start = Clock::now();
        while (sent && Since(start) < seconds)
        {
            Serve();
            const auto first = std::find(lines.begin() + long(from), lines.end(), begin);
            const auto last = std::find(first, lines.end(), end);
            if (last != lines.end())
            {
                answer.assign(first + 1, last);
                return true;
            }
            SleepMs(10);
        }
        return false;
    }
    // The value the console prints for a property of a module ("*/Level", "OriginalName"); empty
    // when it does not answer.
    std::string Property(const std::string& module, const std::string& name)
    {
        std::vector<std::string> answer;
        if (Ask({module + "/pp " + name}, answer))
            for (const std::string& line : answer)
                if (line.rfind(name + " ", 0) == 0)
                    return line.substr(name.size() + 1);
        return {};
    }
    // Waits until the live level is the named one; false (with the one that answered last) when the
    // time runs out.
    bool WaitForLevel(const std::string& name, double seconds)
    {
        const Clock::time_point start = Clock::now();
        std::string live;
        while (Since(start) < seconds)
            if ((live = Property("*/Level", "OriginalName")) == name)
                return true;
        std::fprintf(stderr, "bench_frame: the live level is '%s', not %s, after %.0f s\n", live.c_str(),
                     name.c_str(), seconds);
        return false;
    }
    // A press and release at a place in GUI units, each in a frame of its own (the pause is at least
    // one frame's time).
    void Click(shelltest::Point p, double pause)
    {
        pause = std::max(pause, 1.5 * FrameSeconds());
        const double perUnit = Value(Read(), "drawable_height", 768.0) / kGuiHeight;
        Send("*/Interface/mousemove " + std::to_string(int(p.x * perUnit)) + " " +
             std::to_string(int(p.y * perUnit)));
        Idle(pause);
        Send("*/Interface/mousedown 0");
        Idle(pause);
        Send("*/Interface/mouseup 0");
    }
    // Clicks at p until the page's widget stands at its place; false (with where it stood) after tries
    // clicks.
    bool ClickTo(shelltest::Point p, const shelltest::PagePlace& page, int tries, double waitEach,
                 double pause)
    {
        std::string place;
        for (int i = 0; i < tries; ++i)
        {
            Click(p, pause);
            const Clock::time_point start = Clock::now();
            while (Since(start) < waitEach)
            {
                place = Property("*/Interface/" + std::string(page.widget), "IPosition");
                float x = 0, y = 0;
                std::istringstream numbers(place);
                if (numbers >> x >> y && std::fabs(x - page.x) < 1.0f && std::fabs(y - page.y) < 1.0f)
                    return true;
                Idle(pause);
            }
        }
        std::fprintf(stderr, "bench_frame: %s stands at '%s', not at %.1f %.1f\n", page.widget, place.c_str(),
                     double(page.x), double(page.y));
        return false;
    }
    // The editor leaves, as it is not there for a player: one that listens would hold every logged
    // line's frame until it answers.
    void DropEditor()
    {
        for (int32_t fd : peers)
            close(fd);
        peers.clear();
        if (listenFd >= 0)
        {
            close(listenFd);
            unlink((linkFolder + "/" + platform::kEditorSocketName).c_str());
        }
        listenFd = -1;
    }
    // Ends the game, killed when it does not quit in time.
    void Stop()
    {
        if (run.pid > 0)
            Quit(run.pid, linkFolder, listenFd, peers, reader, 60.0, LineWaitMs());
        run.pid = -1;
        DropEditor();
    }
};

// A window of width x height; none (0 x 0) leaves the config to the game's defaults, the full screen.
void WriteConfig(const std::string& home, int width, int height)
{
    std::string folder = home;
    for (const char* part : {"/.local", "/share", "/MorvaneGames", "/Tidewyn"})
        mkdir((folder += part).c_str(), 0700);
    if (width > 0 && height > 0)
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
           const std::vector<std::string>& prefix = {}, double startLimit = 60.0, bool keepEditor = false)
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
    // The frames are measured without an editor (see DropEditor); one that goes through the menus
    // first needs it for their answers.
    if (!keepEditor)
        g.DropEditor();
    return started;
}

// From the main menu through the menus into the first level, which leaves the in-game page standing,
// and from there over the link into level; true once level runs. pause: between a click's steps.
bool EnterLevel(Game& g, const std::string& level, double pause, double limit)
{
    using namespace shelltest;
    const bool entered = g.ClickTo(kPlayButton, kEpisodes, 6, limit / 20, pause) &&
                         g.ClickTo(kFirstEpisode, kLevels, 6, limit / 20, pause) &&
                         g.ClickTo(kFirstLevel, kInGame, 3, limit / 6, pause) &&
                         g.WaitForLevel(kFirstLevelName, limit / 2);
    if (!entered)
    {
        std::fprintf(stderr, "bench_frame: the menus did not lead into %s\n", kFirstLevelName);
        return false;
    }
    if (!g.Send("LoadLevel " + level) || !g.WaitForLevel(level, limit / 2))
    {
        std::fprintf(stderr, "bench_frame: %s did not load from the in-game page\n", level.c_str());
        return false;
    }
    return true;
}

// Captures the next presented frame into folder (made when missing) as name.png; false when none came.
bool CaptureFrame(Game& g, const std::string& folder, const std::string& name, double seconds)
{
    const auto pictures = [&]
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(folder.c_str()))
        {
            while (dirent* e = readdir(dir))
                if (std::strstr(e->d_name, ".png"))
                    names.push_back(e->d_name);
            closedir(dir);
        }
        return names;
    };
    const std::vector<std::string> before = pictures();
    kill(g.run.pid, SIGUSR1);
    const Clock::time_point start = Clock::now();
    while (Since(start) < seconds)
    {
        g.Idle(0.1);
        for (const std::string& p : pictures())
            if (std::find(before.begin(), before.end(), p) == before.end())
            {
                // The game names it; the bench renames it for what it shows, once it is written.
                struct stat st = {};
                for (off_t size = -1; stat((folder + "/" + p).c_str(), &st) == 0 && st.st_size != size;)
                {
                    size = st.st_size;
                    g.Idle(0.2);
                }
                const std::string to = folder + "/" + name + ".png";
                std::rename((folder + "/" + p).c_str(), to.c_str());
                std::printf("captured %s\n", to.c_str());
                return true;
            }
    }
    return false;
}

// Clicks until the main menu's setup saved the day's zen coins; the seconds from launch, or -1.
double ClickToMainMenu(Game& g, double limit)
{
    const Totals t = g.Read();
    g.Send("*/Interface/mousemove " + std::to_string(int(Value(t, "drawable_width", 1024)) / 2) + " " +
           std::to_string(int(Value(t, "drawable_height", 768)) / 2));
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
        return (Value(last, key, 0) - Value(first, key, 0)) / n;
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
    const double framesBefore = Value(g.Read(), "frames", 0);
    g.WaitFor([&](const Totals& t) { return Value(t, "frames", 0) > framesBefore; }, 1.0);
    w.last = g.Read();
    ThreadCpuSeconds(g.run.pid, d1, o1);
    w.seconds = Since(start);
    w.frames = Value(w.last, "frames", 0) - Value(w.first, "frames", 0);
    w.driverCpu = d1 - d0;
    w.gameCpu = o1 - o0;
    return w;
}

// Pixels filled per frame, with the queries on for a while.
double PixelsPerFrame(Game& g, double seconds)
{
    // A build without the measuring mode writes no totals, and would end at the signal.
    if (g.Read().empty())
        return -1.0;
    kill(g.run.pid, SIGUSR2);
    g.Idle(0.5);
    const Totals a = g.Read();
    g.Idle(seconds);
    const Totals b = g.Read();
    kill(g.run.pid, SIGUSR2);
    const double frames = Value(b, "pixel_frames", 0) - Value(a, "pixel_frames", 0);
    return frames > 0 ? (Value(b, "pixels", 0) - Value(a, "pixels", 0)) / frames : -1.0;
}

// what: the scene; the window's size drawn into is printed beside it.
void PrintWindow(const std::string& scene, const Window& w, double pixels)
{
    const double n = w.frames > 0 ? w.frames : 1;
    const std::string what = scene + " (drawn " + DrawnSize(w.last) + ")";
    std::printf(
        "%s: %.1f fps; CPU a frame: game threads %.2f ms, rasteriser threads %.2f ms (%.0f %% of a core "
        "in all)\n",
        what.c_str(), w.frames / w.seconds, 1000.0 * w.gameCpu / n, 1000.0 * w.driverCpu / n,
        100.0 * (w.gameCpu + w.driverCpu) / w.seconds);
    std::printf("%s: a frame %.1f draws, %.1f program switches (%.1f programs set), %.1f texture binds, %.0f "
                "triangles, %.2f M pixels filled\n",
                what.c_str(), w.PerFrame("draws"), w.PerFrame("program_switches"),
                w.PerFrame("program_calls"), w.PerFrame("texture_binds"), w.PerFrame("triangles"),
                pixels / 1e6);
}

// The resident memory by mapping (adding up to the process's resident size), then the anonymous part
// against malloc's ledger and the holders that keep their own: the driver's texture storage (as the
// device gave it), our texture copies and the sound cache.
void PrintMemory(const char* when, pid_t pid, const Totals& t)
{
    const Resident r = ResidentNow(pid);
    auto mb = [](long kb) { return double(kb) / 1024.0; };
    std::printf(
        "resident %s: %.1f MB = GL driver libraries %.1f + our program and the other libraries %.1f + "
        "malloc's main heap %.1f + anonymous mappings %.1f + stacks and kernel pages %.1f\n",
        when, mb(r.totalKb), mb(r.driverLibrariesKb), mb(r.otherFilesKb), mb(r.heapKb), mb(r.anonymousKb),
        mb(r.restKb));
    const double inUse = Value(t, "malloc_in_use");
    const double storage = Value(t, "texture_storage", 0) + Value(t, "renderbuffer_storage", 0);
    const double copies = Value(t, "texture_copies", 0), sound = Value(t, "sound_cache", 0);
    if (inUse < 0)
    {
        std::printf(
            "  (no malloc ledger from this build) driver texture storage %.1f, our texture copies %.1f, "
            "sound cache %.1f\n",
            MiB(storage), MiB(copies), MiB(sound));
        return;
    }
    // A block in use need not be resident all through, so the last figure can be below zero.
    const double anonymous = double(r.heapKb + r.anonymousKb) * 1024.0;
    std::printf(
        "  malloc's blocks in use %.1f MB (%.1f of them mapped alone) = driver texture storage %.1f + "
        "our texture copies %.1f + sound cache %.1f + all other blocks %.1f; malloc keeps %.1f MB free; "
        "heap and anonymous mappings beyond the blocks in use %+.1f MB\n",
        MiB(inUse), MiB(Value(t, "malloc_mapped", 0)), MiB(storage), MiB(copies), MiB(sound),
        MiB(inUse - storage - copies - sound), MiB(Value(t, "malloc_free", 0)), MiB(anonymous - inUse));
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
    const double before = Value(g.Read(), "frames", 0);
    if (!g.Send("LoadLevel " + level))
        return -1.0;
    // The delay's frames, then the load's, then a few of the level's; each write of the totals
    // gives the longest frame since the one before.
    const Clock::time_point sent = Clock::now();
    double longest = -1.0, lastFrames = before;
    bool done = g.WaitFor(
        [&](const Totals& t)
        {
            if (Value(t, "frames", 0) != lastFrames && Since(sent) > 0.3)
                longest = std::max(longest, Value(t, "max_frame_ms", 0));
            lastFrames = Value(t, "frames", 0);
            return Since(sent) > 1.0 && Value(t, "frames", 0) > before + 30;
        },
        limit);
    return done ? longest : -1.0;
}

// The instructions of the dump named name in the folder (its trigger line gives the name), or -1.
double DumpInstructions(const std::string& folder, const std::string& name)
{
    double instructions = -1;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* e = readdir(dir))
        {
            if (std::strncmp(e->d_name, "callgrind.out", 13) != 0)
                continue;
            std::ifstream in(folder + "/" + e->d_name);
            std::string line;
            bool named = false;
            double total = -1;
            while (std::getline(in, line))
            {
                named = named || line == "desc: Trigger: Client Request: " + name;
                if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0)
                    total = std::max(total, std::atof(line.c_str() + line.find(':') + 1));
            }
            if (named)
                instructions = total;
        }
        closedir(dir);
    }
    return instructions;
}

// Instructions a frame over kCallgrindFrames whole frames: the measuring mode starts counting at a
// present and dumps at the present kCallgrindFrames later, so the dump holds those frames alone.
double CallgrindFrames(Game& g, const std::string& folder, const std::string& name, double limit)
{
    const double done = Value(g.Read(), "callgrind_counts", 0);
    std::ofstream(g.totalsPath + ".callgrind") << kCallgrindFrames << " " << name << "\n";
    if (!g.WaitFor([&](const Totals& t) { return Value(t, "callgrind_counts", 0) > done; }, limit))
    {
        std::fprintf(stderr, "bench_frame: the count '%s' did not end within %.0f s\n", name.c_str(), limit);
        return -1.0;
    }
    // The dump is written before the totals say it is done.
    const double instructions = DumpInstructions(folder, name);
    if (instructions <= 0)
        std::fprintf(stderr, "bench_frame: no dump '%s' in %s\n", name.c_str(), folder.c_str());
    return instructions > 0 ? instructions / kCallgrindFrames : -1.0;
}

int RunCallgrind(const std::string& gamePath, const std::string& build, const std::string& root)
{
    Game g;
    const std::string out = root + "/dumps";
    mkdir(out.c_str(), 0700);
    const std::vector<std::string> prefix = {"valgrind", "--tool=callgrind", "--instr-atstart=no",
                                             "--callgrind-out-file=" + out + "/callgrind.out.%p"};
    // A fresh config: the full screen, as a player first meets it.
    if (!Start(g, gamePath, build, root, "callgrind", 0, 0, {"LP_NUM_THREADS=0"}, prefix, 1200.0, true))
    {
        std::fprintf(stderr, "bench_frame: the game did not start under callgrind\n");
        return 1;
    }
    if (ClickToMainMenu(g, 1800.0) < 0)
    {
        std::fprintf(stderr, "bench_frame: no main menu under callgrind\n");
        return 1;
    }
    g.Idle(10.0);
    g.answerSeconds = 600.0;
    const std::string menuSize = DrawnSize(g.Read());
    const double menu = CallgrindFrames(g, out, "menu", 1200.0);
    if (menu < 0 || !EnterLevel(g, kLevelInPlay, 1.0, 2400.0))
        return 1;
    g.DropEditor();
    g.Idle(10.0);
    const std::string levelSize = DrawnSize(g.Read());
    const double level = CallgrindFrames(g, out, "level", 1200.0);
    g.Stop();
    if (level < 0)
        return 1;
    std::printf("callgrind (LP_NUM_THREADS=0, %d whole frames each, present to present): a main menu frame "
                "(drawn %s) %.1f M instructions, a frame of %s entered through the menus (drawn %s) %.1f M\n",
                kCallgrindFrames, menuSize.c_str(), menu / 1e6, kLevelInPlay, levelSize.c_str(), level / 1e6);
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
    // Where the level's frames are captured, to be looked at (kept).
    const char* captures = std::getenv("BENCH_CAPTURES");

    char rootName[] = "/tmp/tw-frame-XXXXXX";
    if (!mkdtemp(rootName))
        return 2;
    const std::string root = rootName;
    if (callgrind)
    {
        const int status = RunCallgrind(gamePath, build, root);
        // The dumps stay for a closer look.
        std::printf("callgrind dumps in %s/dumps\n", root.c_str());
        return status;
    }

    // 1. The main menu headless with a fresh config (the full screen at the desktop's size): start with
    // each intro page clicked through, the frame's cost, memory.
    Game menu;
    std::vector<std::string> menuEnv = {lpThreads};
    if (menuOnly)
        menuEnv.push_back("TIDEWYN_MEASURE_DRAWS=1");
    if (captures)
        menuEnv.push_back("TIDEWYN_CAPTURE=" + std::string(captures));
    if (!Start(menu, gamePath, build, root, "menu", 0, 0, menuEnv))
    {
        std::fprintf(stderr, "bench_frame: the game did not start\n");
        return 1;
    }
    const double toMenu = ClickToMainMenu(menu, 60.0);
    std::printf("%s\n", lpThreads.c_str());
    std::printf("start to the main menu, each intro page clicked through: %.2f s (goal: 5 s)\n", toMenu);
    const Totals atMenu = menu.Read();
    std::printf("by then: %.0f frames, %.2f s in texture uploads and %.2f s in mip level generation\n",
                Value(atMenu, "frames", 0), Value(atMenu, "upload_ms", 0) / 1000.0,
                Value(atMenu, "mipmap_ms", 0) / 1000.0);
    menu.Idle(kSettleSeconds);
    const Window idle = Measure(menu, kWindowSeconds);
    PrintWindow("main menu, full screen", idle, PixelsPerFrame(menu, 2.0));
    if (captures)
        CaptureFrame(menu, captures, "main-menu-" + FileSize(idle.last), 20.0);
    PrintMemory("at the main menu", menu.run.pid, menu.Read());
    if (menuOnly)
    {
        PrintHeaviestDraws(menu, 6);
        menu.Stop();
        std::system(("rm -rf '" + root + "'").c_str());
        return 0;
    }

    // 2. Every story level in turn, loaded over the link: its load and the memory after it.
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
    menu.Stop();

    // 3. A level in play in an X window of 1600 x 1200 (BENCH_DISPLAY names a running server large
    // enough that a window of that size is not capped: 2134 x 1600 or more), entered through the menus
    // so that no menu page stands over it.
    int status = 0;
    if (display)
    {
        Game level;
        const bool entered =
            Start(level, gamePath, build, root, "level", 1600, 1200,
                  {lpThreads, "SDL_VIDEODRIVER=x11", std::string("DISPLAY=") + display,
                   "TIDEWYN_CAPTURE=" + std::string(captures ? captures : root + "/captures")},
                  {}, 60.0, true) &&
            ClickToMainMenu(level, 60.0) >= 0 && EnterLevel(level, kLevelInPlay, 0.4, 240.0);
        level.DropEditor();
        if (entered)
        {
            level.Idle(kSettleSeconds);
            const Window play = Measure(level, kWindowSeconds);
            PrintWindow(std::string(kLevelInPlay) + " in a window", play, PixelsPerFrame(level, 2.0));
            if (DrawnSize(play.last) != "1600 x 1200")
                std::printf("the window is not 1600 x 1200: the X server is too small for it\n");
            if (captures)
                CaptureFrame(level, captures, std::string(kLevelInPlay) + "-" + FileSize(play.last), 20.0);
        }
        else
            status = 1;
    }
    else
        std::printf("no BENCH_DISPLAY: the level in an X window is left out\n");
    std::system(("rm -rf '" + root + "'").c_str());
    return status;
}
