// main.cpp -- idle benchmark: starts the game headless, lets it idle, reports CPU share, peak memory,
// start-up time, resident memory at the intro and the main menu split off the GL driver's libraries,
// the main menu's CPU by thread kind; then floods a second run's link and reports its worst frame interval
// and peak memory
#include "bench/common/GameProcess.h"
#include "platform/Link.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace bench;

constexpr double kIdleSeconds = 10.0;
constexpr double kIntroAtSeconds = 1.5;
constexpr double kMenuFromSeconds = 14.0;
constexpr double kMenuUntilSeconds = 19.0;
constexpr double kCpuGoalPercent = 5.0;
constexpr double kFloodSeconds = 5.0;
constexpr double kSettleSeconds = 3.0;
constexpr int kFloodPeers = 16;
constexpr double kFrameGapGoalMs = 100.0;
constexpr int kFloodWidth = 320, kFloodHeight = 240;

// The machine's load average over the last minute, or -1.
double LoadAverage()
{
    double load = -1.0;
    std::ifstream("/proc/loadavg") >> load;
    return load;
}

size_t FilesIn(const std::string& folder)
{
    size_t n = 0;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* e = readdir(dir))
            n += e->d_name[0] != '.';
        closedir(dir);
    }
    return n;
}

struct FloodResult
{
    double worstGapMs = -1.0;
    long peakKilobytes = -1;
    int lines = 0;
    int failures = 0;
    bool clean = false;
    // The size of the presented frames, read from a capture: the window as drawn, whatever was asked.
    uint32_t drawnWidth = 0, drawnHeight = 0;
};

// The picture size in a PNG file's header (its IHDR chunk, right after the signature); false when the
// file is no PNG.
bool PngSize(const std::string& path, uint32_t& width, uint32_t& height)
{
    unsigned char header[24] = {};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(header), sizeof header) || std::memcmp(header + 12, "IHDR", 4) != 0)
        return false;
    auto word = [&](int at)
    { return uint32_t(header[at]) << 24 | uint32_t(header[at + 1]) << 16 | uint32_t(header[at + 2]) << 8 | header[at + 3]; };
    width = word(16);
    height = word(20);
    return true;
}

// The size of one of the captures in the folder.
void CapturedSize(const std::string& folder, uint32_t& width, uint32_t& height)
{
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* e = readdir(dir))
            if (std::strstr(e->d_name, ".png") && PngSize(folder + "/" + e->d_name, width, height))
                break;
        closedir(dir);
    }
}

// A second run with the smallest window a stored size may ask for (so that a frame capture costs
// little; a smaller one is no screen size and gives the default window) and frame captures: while
// the peers flood the link, each capture is asked for as soon as the last one is written, so the time
// between two captures is the time between two presented frames (or two, when a request comes just
// after a frame).
FloodResult Flood(const std::string& game, const std::string& build, const std::string& root,
                  const std::string& linkFolder, int32_t listenFd)
{
    FloodResult result;
    const std::string home = root + "/flood-home", captures = root + "/captures";
    const std::string user = home + "/.local/share/MorvaneGames/Tidewyn";
    for (const std::string& folder : {home, home + "/.local", home + "/.local/share",
                                      home + "/.local/share/MorvaneGames", user, captures})
        mkdir(folder.c_str(), 0700);
    std::ofstream(user + "/config.vsc", std::ios::binary) << "fullscreen 0\r\nscreensize " << kFloodWidth << " " << kFloodHeight << "\r\n";
    std::vector<int32_t> editors;
    platform::FrameReader reader;
    const Run run = Launch(game, build, home, {"TIDEWYN_CAPTURE=" + captures});
    if (run.pid < 0 || WaitForStart(run, listenFd, editors, reader) < 0)
    {
        if (run.pid > 0)
            kill(run.pid, SIGKILL);
        return result;
    }
    // The game's own start (menus, first pictures) settles before the flood begins.
    const Clock::time_point settle = Clock::now();
    while (Since(settle) < kSettleSeconds)
    {
        ServeEditor(listenFd, editors, reader);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::atomic<bool> stop{false};
    std::atomic<int> lines{0}, failures{0};
    std::vector<std::thread> peers;
    const std::string line = "echo flood " + std::string(platform::kMaxFrameData - 16, 'x');
    for (int p = 0; p < kFloodPeers; ++p)
        peers.emplace_back(
            [&]
            {
                const int32_t fd = platform::ConnectTo(linkFolder + "/" + platform::kEngineSocketName);
                while (fd >= 0 && !stop)
                {
                    int32_t reply = 0;
                    if (!platform::SendFrame(fd, {platform::kFrameCopyData, 0, uint32_t(line.size() + 1)},
                                             reinterpret_cast<const uint8_t*>(line.c_str()), 10000, &reply) ||
                        reply != 1)
                    {
                        ++failures;
                        break;
                    }
                    ++lines;
                }
                if (fd >= 0)
                    close(fd);
            });
    // The editor is served on its own, as a real one would be.
    std::atomic<bool> editorStop{false};
    std::thread editor(
        [&]
        {
            while (!editorStop)
            {
                ServeEditor(listenFd, editors, reader);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    const Clock::time_point start = Clock::now();
    Clock::time_point last = start;
    size_t seen = FilesIn(captures);
    bool first = true;
    while (Since(start) < kFloodSeconds)
    {
        kill(run.pid, SIGUSR1);
        const Clock::time_point asked = Clock::now();
        while (FilesIn(captures) <= seen && Since(asked) < 10.0)
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        seen = FilesIn(captures);
        const Clock::time_point now = Clock::now();
        const double gap = std::chrono::duration<double, std::milli>(now - last).count();
        if (!first)
            result.worstGapMs = std::max(result.worstGapMs, gap);
        first = false;
        last = now;
    }
    result.peakKilobytes = PeakKilobytes(run.pid);
    CapturedSize(captures, result.drawnWidth, result.drawnHeight);
    stop = true;
    for (std::thread& t : peers)
        t.join();
    editorStop = true;
    editor.join();
    result.lines = lines;
    result.failures = failures;
    result.clean = Quit(run.pid, linkFolder, listenFd, editors, reader);
    for (int32_t fd : editors)
        close(fd);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    const std::string build = argc > 1 ? argv[1] : TIDEWYN_BUILD_DIR;
    const std::string game = build + "/tidewyn";
    if (access(game.c_str(), X_OK) != 0)
    {
        std::fprintf(stderr, "bench_idle: no game at %s (usage: bench_idle [build folder])\n", game.c_str());
        return 2;
    }

    char rootName[] = "/tmp/tw-idle-XXXXXX";
    if (!mkdtemp(rootName))
        return 2;
    const std::string root = rootName;
    const std::string home = root + "/home", runtime = root + "/run";
    mkdir(home.c_str(), 0700);
    mkdir(runtime.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const platform::RuntimeFolder folder = platform::OpenRuntimeFolder();
    if (folder.path.empty())
    {
        std::fprintf(stderr, "bench_idle: %s\n", folder.problem.c_str());
        return 2;
    }
    const int32_t listenFd = platform::ListenAt(folder.path + "/" + platform::kEditorSocketName);
    if (listenFd < 0)
    {
        std::fprintf(stderr, "bench_idle: cannot listen as the editor\n");
        return 2;
    }

    const double loadBefore = LoadAverage();
    const Run run = Launch(game, build, home, {});
    if (run.pid < 0)
        return 2;
    const pid_t pid = run.pid;

    std::vector<int32_t> peers;
    platform::FrameReader reader;
    // The first frame tick follows the start notice directly.
    const double startSeconds = WaitForStart(run, listenFd, peers, reader);
    if (startSeconds < 0)
    {
        std::fprintf(stderr, "bench_idle: the game did not start\n");
        kill(pid, SIGKILL);
        return 1;
    }

    // The intro runs by itself for about 12 s (brand logos, the menu level's load, the company page)
    // and ends on the main menu: memory is read on the first brand logo and on the main menu, and the
    // threads' CPU split once the main menu is up.
    const double cpuBefore = CpuSeconds(pid);
    const Clock::time_point idleStart = Clock::now();
    double cpu = -1.0, wall = 0.0;
    Resident intro;
    bool introTaken = false, menuTaken = false;
    double driverBefore = 0, othersBefore = 0;
    Clock::time_point menuStart;
    while (Since(idleStart) < kMenuUntilSeconds)
    {
        ServeEditor(listenFd, peers, reader);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const double t = Since(idleStart);
        if (!introTaken && t >= kIntroAtSeconds)
        {
            intro = ResidentNow(pid);
            introTaken = true;
        }
        if (cpu < 0.0 && t >= kIdleSeconds)
        {
            cpu = CpuSeconds(pid) - cpuBefore;
            wall = t;
        }
        if (!menuTaken && t >= kMenuFromSeconds)
        {
            ThreadCpuSeconds(pid, driverBefore, othersBefore);
            menuStart = Clock::now();
            menuTaken = true;
        }
    }
    double driverAfter = 0, othersAfter = 0;
    ThreadCpuSeconds(pid, driverAfter, othersAfter);
    const double menuWall = Since(menuStart);
    const Resident menu = ResidentNow(pid);
    const long peak = PeakKilobytes(pid);
    const bool clean = Quit(pid, folder.path, listenFd, peers, reader);
    for (int32_t fd : peers)
        close(fd);

    const FloodResult flood = Flood(game, build, root, folder.path, listenFd);
    close(listenFd);
    std::system(("rm -rf '" + root + "'").c_str());

    const double percent = 100.0 * cpu / wall;
    const char* threads = std::getenv("LP_NUM_THREADS");
    std::printf("rasteriser threads: %s; load average %.1f at the start, %.1f at the end\n",
                threads ? threads : "the driver's default (LP_NUM_THREADS unset)", loadBefore, LoadAverage());
    std::printf("start to first frame tick: %.0f ms\n", startSeconds * 1000.0);
    std::printf("idle CPU: %.2f %% of one core over %.1f s (goal: under %.0f %%)\n", percent, wall,
                kCpuGoalPercent);
    std::printf("peak memory: %.1f MB\n", double(peak) / 1024.0);
    for (const auto& [when, r] : {std::pair<const char*, Resident>{"intro (first brand logo)", intro},
                                  std::pair<const char*, Resident>{"main menu", menu}})
        std::printf("resident at the %s: %.1f MB = GL driver libraries %.1f MB + the rest %.1f MB (ours, "
                    "with the driver's heap and texture storage)\n",
                    when, double(r.totalKb) / 1024.0, double(r.driverLibrariesKb) / 1024.0,
                    double(r.totalKb - r.driverLibrariesKb) / 1024.0);
    std::printf("CPU at the main menu over %.1f s: %.1f %% of one core in the GL rasteriser's threads, "
                "%.1f %% in the game's own\n",
                menuWall, 100.0 * (driverAfter - driverBefore) / menuWall,
                100.0 * (othersAfter - othersBefore) / menuWall);
    std::printf("exit: %s\n", clean ? "clean" : "NOT clean");
    std::printf("flood of %d peers for %.0f s, a window of %d x %d asked, drawn %u x %u: %d lines taken, "
                "%d peers refused or dropped\n",
                kFloodPeers, kFloodSeconds, kFloodWidth, kFloodHeight, flood.drawnWidth, flood.drawnHeight,
                flood.lines, flood.failures);
    std::printf("flood: worst interval between presented frames %.0f ms (goal: under %.0f ms)\n",
                flood.worstGapMs, kFrameGapGoalMs);
    std::printf("flood: peak memory %.1f MB, exit %s\n", double(flood.peakKilobytes) / 1024.0,
                flood.clean ? "clean" : "NOT clean");
    return percent < kCpuGoalPercent && flood.worstGapMs >= 0 && flood.worstGapMs < kFrameGapGoalMs ? 0 : 1;
}
