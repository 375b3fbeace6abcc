// GameProcess.h -- what the game benchmarks share: starting the game, serving it as its editor, and
// reading its threads' CPU and its resident memory from /proc
#pragma once
#include "platform/Link.h"
#include "tests/support/GameWatch.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench
{
using Clock = std::chrono::steady_clock;

inline double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

inline void SleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// User plus system time in seconds from a /proc stat file (a process's or a thread's), and the name
// it gives in brackets; -1 when it cannot be read.
inline double StatCpuSeconds(const std::string& path, std::string* name = nullptr)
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
inline double CpuSeconds(pid_t pid)
{
    return StatCpuSeconds("/proc/" + std::to_string(pid) + "/stat");
}

using gamewatch::PeakKilobytes;

// Resident memory of the game now, by the kind of mapping that holds it (from smaps): the GL driver's
// libraries (code and data of Mesa, LLVM and their kin), the other files (our program, the other
// libraries), malloc's main heap, the anonymous mappings (large blocks malloc maps alone, the other
// threads' arenas and stacks, the driver's own mappings) and the rest (the main stack, the kernel's
// pages). The parts add up to total, which is the process's resident size.
struct Resident
{
    long totalKb = 0, driverLibrariesKb = 0, otherFilesKb = 0, heapKb = 0, anonymousKb = 0, restKb = 0;
};

inline bool IsDriverLibrary(const std::string& path)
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

inline Resident ResidentNow(pid_t pid)
{
    Resident r;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps");
    std::string line;
    long* holder = &r.restKb;
    while (std::getline(in, line))
    {
        // A mapping's header: "start-end perms offset dev inode [path]"; its fields have a colon
        // in their first word.
        const std::string first = line.substr(0, line.find(' '));
        if (first.find(':') == std::string::npos && first.find('-') != std::string::npos)
        {
            std::istringstream fields(line);
            std::string range, perms, offset, device, inode, path;
            fields >> range >> perms >> offset >> device >> inode;
            std::getline(fields >> std::ws, path);
            if (path.empty() || path.rfind("[anon", 0) == 0)
                holder = &r.anonymousKb;
            else if (path == "[heap]")
                holder = &r.heapKb;
            else if (path[0] == '/' && inode != "0")
                holder = IsDriverLibrary(path) ? &r.driverLibrariesKb : &r.otherFilesKb;
            else
                holder = &r.restKb;
            continue;
        }
        if (line.rfind("Rss:", 0) == 0)
        {
            const long kb = std::atol(line.c_str() + 4);
            r.totalKb += kb;
            *holder += kb;
        }
    }
    return r;
}

// CPU seconds of the game's threads, split into the GL rasteriser's (llvmpipe) and the others.
inline void ThreadCpuSeconds(pid_t pid, double& driver, double& others)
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

// Takes the game's frames as the editor would; true once the start notice came. With lines, what
// the console printed is kept there, a line each.
inline bool ServeEditor(int32_t listenFd, std::vector<int32_t>& peers, platform::FrameReader& reader,
                        std::vector<std::string>* lines = nullptr)
{
    // A block: its channel's name in the first bytes, zero-padded, then the payload.
    constexpr size_t kChannel = 64;
    bool started = false;
    gamewatch::TakeFrames(listenFd, peers, reader, true,
                          [&](const std::vector<uint8_t>& data)
                          {
                              if (data.size() < kChannel)
                                  return;
                              const std::string channel = platform::LineFromCopyData(data.data(), kChannel);
                              started = started || channel == "start";
                              if (lines && channel == "consoleoutput")
                              {
                                  std::string text(data.begin() + kChannel, data.end());
                                  while (!text.empty() && (text.back() == '\0' || text.back() == '\n'))
                                      text.pop_back();
                                  lines->push_back(text);
                              }
                          });
    return started;
}

// The games started and not yet reaped: a benchmark stopped by a signal ends them before it goes.
inline std::atomic<pid_t> gLive[8];

inline void Track(pid_t pid, bool live)
{
    for (std::atomic<pid_t>& slot : gLive)
    {
        pid_t expected = live ? 0 : pid;
        if (slot.compare_exchange_strong(expected, live ? pid : 0))
            return;
    }
}

inline void EndLiveOnSignal()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    struct sigaction action = {};
    action.sa_handler = [](int number)
    {
        for (std::atomic<pid_t>& slot : gLive)
            if (const pid_t pid = slot.load(); pid > 0)
                kill(pid, SIGKILL);
        signal(number, SIG_DFL);
        raise(number);
    };
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

struct Run
{
    pid_t pid = -1;
    Clock::time_point launched;
};

// Starts the game (or a tool wrapping it: prefix, e.g. valgrind and its options) in the build folder,
// headless and silent, with HOME at home; entries of extra add to or replace those of the environment.
inline Run Launch(const std::string& game, const std::string& build, const std::string& home,
                  const std::vector<std::string>& extra, const std::vector<std::string>& prefix = {})
{
    std::vector<std::string> env = {"HOME=" + home, "SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    auto key = [](const std::string& entry) { return entry.substr(0, entry.find('=') + 1); };
    for (const std::string& e : extra)
    {
        std::erase_if(env, [&](const std::string& old) { return key(old) == key(e); });
        env.push_back(e);
    }
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        bool replaced = entry.rfind("XDG_DATA_HOME=", 0) == 0;
        for (const std::string& mine : env)
            replaced = replaced || key(mine) == key(entry);
        if (!replaced)
            env.push_back(entry);
    }
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> words = prefix;
    words.push_back(game);
    std::vector<char*> args;
    for (std::string& w : words)
        args.push_back(w.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, build.c_str());
    Run run;
    run.launched = Clock::now();
    EndLiveOnSignal();
    if (posix_spawnp(&run.pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0)
        run.pid = -1;
    else
        Track(run.pid, true);
    posix_spawn_file_actions_destroy(&actions);
    return run;
}

// Sends one console line to the running game; false when it did not take it.
inline bool SendLine(const std::string& linkFolder, const std::string& line, int timeoutMs = 5000)
{
    const int32_t fd = platform::ConnectTo(linkFolder + "/" + platform::kEngineSocketName);
    if (fd < 0)
        return false;
    int32_t reply = 0;
    const bool sent = platform::SendFrame(fd, {platform::kFrameCopyData, 0, uint32_t(line.size() + 1)},
                                          reinterpret_cast<const uint8_t*>(line.c_str()), timeoutMs, &reply);
    close(fd);
    return sent && reply == 1;
}

// Ends the game the way an editor would (killed when it does not end within waitSeconds, or when the
// quit line is not taken within lineWaitMs); true when it ended cleanly.
inline bool Quit(pid_t pid, const std::string& linkFolder, int32_t listenFd, std::vector<int32_t>& peers,
                 platform::FrameReader& reader, double waitSeconds = 10.0, int lineWaitMs = 5000)
{
    const bool quitSent = SendLine(linkFolder, "quit", lineWaitMs);
    int status = 0;
    const Clock::time_point quitAt = Clock::now();
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (Since(quitAt) > waitSeconds || !quitSent)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        ServeEditor(listenFd, peers, reader);
        SleepMs(5);
    }
    Track(pid, false);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for the start notice at the editor; the seconds it took, or -1.
inline double WaitForStart(const Run& run, int32_t listenFd, std::vector<int32_t>& peers,
                           platform::FrameReader& reader, double limitSeconds = 60.0)
{
    while (Since(run.launched) < limitSeconds)
    {
        if (ServeEditor(listenFd, peers, reader))
            return Since(run.launched);
        SleepMs(1);
    }
    return -1.0;
}
} // namespace bench
