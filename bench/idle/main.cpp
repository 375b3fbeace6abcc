// main.cpp -- idle benchmark: starts the game headless, lets it idle, reports CPU share, peak memory,
// start-up time
#include "platform/Link.h"

#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
constexpr double kCpuGoalPercent = 5.0;

double Since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// User plus system time of the process, in seconds.
double CpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return -1.0;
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
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char* args[] = {const_cast<char*>(game.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, build.c_str());

    const Clock::time_point launched = Clock::now();
    pid_t pid = -1;
    if (posix_spawn(&pid, game.c_str(), &actions, nullptr, args, envp.data()) != 0)
        return 2;
    posix_spawn_file_actions_destroy(&actions);

    std::vector<int32_t> peers;
    platform::FrameReader reader;
    bool started = false;
    while (!started && Since(launched) < 60.0)
    {
        started = ServeEditor(listenFd, peers, reader);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!started)
    {
        std::fprintf(stderr, "bench_idle: the game did not start\n");
        kill(pid, SIGKILL);
        return 1;
    }
    // The first frame tick follows the start notice directly.
    const double startSeconds = Since(launched);

    const double cpuBefore = CpuSeconds(pid);
    const Clock::time_point idleStart = Clock::now();
    while (Since(idleStart) < kIdleSeconds)
    {
        ServeEditor(listenFd, peers, reader);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const double cpu = CpuSeconds(pid) - cpuBefore;
    const double wall = Since(idleStart);
    const long peak = PeakKilobytes(pid);

    // Ends it the way an editor would.
    const int32_t gameFd = platform::ConnectTo(folder.path + "/" + platform::kEngineSocketName);
    bool quitSent = false;
    if (gameFd >= 0)
    {
        const char line[] = "quit";
        quitSent = platform::SendFrame(gameFd, {platform::kFrameCopyData, 0, sizeof line},
                                       reinterpret_cast<const uint8_t*>(line), 2000, nullptr);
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
    for (int32_t fd : peers)
        close(fd);
    close(listenFd);
    std::system(("rm -rf '" + root + "'").c_str());

    const double percent = 100.0 * cpu / wall;
    std::printf("start to first frame tick: %.0f ms\n", startSeconds * 1000.0);
    std::printf("idle CPU: %.2f %% of one core over %.1f s (goal: under %.0f %%)\n", percent, wall,
                kCpuGoalPercent);
    std::printf("peak memory: %.1f MB\n", double(peak) / 1024.0);
    std::printf("exit: %s\n", WIFEXITED(status) && WEXITSTATUS(status) == 0 ? "clean" : "NOT clean");
    return percent < kCpuGoalPercent ? 0 : 1;
}
