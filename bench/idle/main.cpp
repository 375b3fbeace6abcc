// main.cpp -- idle benchmark: starts the game headless, lets it idle, reports CPU share, peak memory,
// start-up time, resident memory at the intro and the main menu split off the GL driver's libraries,
// the main menu's CPU by thread kind; then floods a second run's link and reports its worst frame interval
// and peak memory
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

extern char** environ;

namespace
{
using Clock = std::chrono::steady_clock;

constexpr double kIdleSeconds = 10.0;
constexpr double kIntroAtSeconds = 1.5;
constexpr double kMenuFromSeconds = 14.0;
constexpr double kMenuUntilSeconds = 19.0;
constexpr double kCpuGoalPercent = 5.0;
constexpr double kFloodSeconds = 5.0;
constexpr double kSettleSeconds = 3.0;
constexpr int kFloodPeers = 16;
constexpr double kFrameGapGoalMs = 100.0;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User plus system time in seconds from a /proc stat file (a process's or a thread's), and the name
// it gives in brackets; -1 when it cannot be read.
double StatCpuSeconds(const std::string& path, std::string* name = nullptr)
{
    std::ifstream in(path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t open = text.find('('), close = text.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return -1.0;
    if (name)
        *name = text.substr(open + 1, close - open - 1);
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    // Fields from the state (3rd) on; utime and stime are the 14th and 15th.
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15)
            stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// User plus system time of the process, in seconds.
double CpuSeconds(pid_t pid)
{
    return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat");
}

// The peak resident size in kilobytes.
long PeakKilobytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// Resident memory of the game now, split by what holds it: the GL driver's libraries (code and their
// data, file-backed mappings of Mesa, LLVM and their kin) and the rest (our code, the heap and all
// anonymous memory, which also holds the driver's own allocations and its texture storage).
struct Resident
{
    long totalKb = 0, driverLibrariesKb = 0;
};

bool IsDriverLibrary(const std::string& path)
{
    static const char* const kParts[] = {"libLLVM",       "libgallium", "_dri.so", "mesa",       "libglapi",
                                         "libGLdispatch", "libGLX",     "libEGL",  "libgbm",     "libdrm",
                                         "libz3",         "libxml2",    "libelf",  "libsensors", "libedit",
                                         "libvulkan",     "libxcb"};
    for (const char* part : kParts)
        if (path.find(part) != std::string::npos)
            return true;
    return false;
}

Resident ResidentNow(pid_t pid)
{
    Resident r;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    bool driver = false;
    while (std::getline(in, line))
    {
        // A mapping's header: "start-end perms offset dev inode [path]"; its fields have a colon
        // in their first word.
        const std::string first = line.substr(0, line.find(' '));
        if (first.find(':') == std::string::npos && first.find('-') != std::string::npos)
        {
            const size_t slash = line.find('/');
            driver = slash != std::string::npos && IsDriverLibrary(line.substr(slash));
            continue;
        }
        if (line.rfind("Rss:", 0) == 0)
        {
            const long kb = std::atol(line.c_str() + 4);
            r.totalKb += kb;
            if (driver)
                r.driverLibrariesKb += kb;
        }
    }
    return r;
}

// CPU seconds of the game's threads, split into the GL rasteriser's (llvmpipe) and the others.
void ThreadCpuSeconds(pid_t pid, double& driver, double& others)
{
    driver = others = 0.0;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir)
        return;
    while (dirent* entry = readdir(dir))
    {
        if (entry->d_name[0] == '.')
            continue;
        std::string name;
        const double seconds = StatCpuSeconds(tasks + "/" + entry->d_name + "/stat", &name);
        if (seconds < 0.0)
            continue;
        (name.rfind("llvmpipe", 0) == 0 ? driver : others) += seconds;
    }
    closedir(dir);
}

// Takes the game's frames as the editor would; true once the start notice came.
bool ServeEditor(int32_t listenFd, std::vector<int32_t>& peers, platform::FrameReader& reader)
{
    bool started = false;
    for (int32_t fd; (fd = platform::AcceptFrom(listenFd, geteuid())) >= 0;)
        peers.push_back(fd);
    for (int32_t fd : peers)
    {
        uint8_t bytes[65536];
        ssize_t got;
        while ((got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0)
            reader.Feed(bytes, size_t(got));
        platform::FrameHeader header;
        std::vector<uint8_t> data;
        while (reader.Next(header, data))
        {
            if (data.size() >= 64 && platform::LineFromCopyData(data.data(), 64) == "start")
                started = true;
            const uint8_t answer[4] = {1, 0, 0, 0};
            platform::WriteAll(fd, answer, 4, 500);
        }
    }
    return started;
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

struct Run
{
    pid_t pid = -1;
    Clock::time_point launched;
};

// Starts the game headless in the build folder, with HOME at home and any extra environment.
Run Launch(const std::string& game, const std::string& build, const std::string& home,
           const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        if (entry.rfind("HOME=", 0) != 0 && entry.rfind("XDG_DATA_HOME=", 0) != 0 &&
            entry.rfind("SDL_VIDEODRIVER=", 0) != 0 && entry.rfind("SDL_AUDIODRIVER=", 0) != 0)
            env.push_back(entry);
    }
    env.push_back("HOME=" + home);
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* args[] = {const_cast<char*>(game.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, build.c_str());
    Run run;
    run.launched = Clock::now();
    if (posix_spawn(&run.pid, game.c_str(), &actions, nullptr, args, envp.data()) != 0)
        run.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Ends the game the way an editor would (killed when it does not end); true when it ended cleanly.
bool Quit(pid_t pid, const std::string& linkFolder, int32_t listenFd, std::vector<int32_t>& peers,
          platform::FrameReader& reader)
{
    const int32_t gameFd = platform::ConnectTo(linkFolder + "/" + platform::kEngineSocketName);
    bool quitSent = false;
    if (gameFd >= 0)
    {
        const char line[] = "quit";
        quitSent = platform::SendFrame(gameFd, {platform::kFrameCopyData, 0, sizeof line},
                                       reinterpret_cast<const uint8_t*>(line), 5000, nullptr);
        close(gameFd);
    }
    int status = 0;
    const Clock::time_point quitAt = Clock::now();
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (Since(quitAt) > 10.0 || !quitSent)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        ServeEditor(listenFd, peers, reader);
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for the start notice at the editor; the seconds it took, or -1.
double WaitForStart(const Run& run, int32_t listenFd, std::vector<int32_t>& peers,
                    platform::FrameReader& reader)
{
    while (Since(run.launched) < 60.0)
    {
        if (ServeEditor(listenFd, peers, reader))
            return Since(run.launched);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return -1.0;
}

struct FloodResult
{
    double worstGapMs = -1.0;
    long peakKilobytes = -1;
    int lines = 0;
    int failures = 0;
    bool clean = false;
};

// A second run with a small window (so that a frame capture costs little) and frame captures: while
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
    std::ofstream(user + "/config.vsc", std::ios::binary) << "fullscreen 0\r\nscreensize 160 120\r\n";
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
    std::printf("flood of %d peers for %.0f s: %d lines taken, %d peers refused or dropped\n", kFloodPeers,
                kFloodSeconds, flood.lines, flood.failures);
    std::printf("flood: worst interval between presented frames %.0f ms (goal: under %.0f ms)\n",
                flood.worstGapMs, kFrameGapGoalMs);
    std::printf("flood: peak memory %.1f MB, exit %s\n", double(flood.peakKilobytes) / 1024.0,
                flood.clean ? "clean" : "NOT clean");
    return percent < kCpuGoalPercent && flood.worstGapMs >= 0 && flood.worstGapMs < kFrameGapGoalMs ? 0 : 1;
}
