// bench_userfiles -- what a long name in the settings file and a profile of junk lines cost a start
//
// Usage: bench_userfiles [build folder [game program [case]]], the case one of "tables", "states",
// "manytables" and "junk" (all four without it). The game runs in the build folder (its data);
// the program defaults to the build's own, so an older build's program can be measured on the same
// data. For each case the game starts in fresh folders, with an editor attached and without, and is
// taken as started once it answers a console line and has saved its profile (the first menu page's
// profile switch). Printed per run: the seconds to that point, the CPU seconds, the peak resident
// memory, and the size of config.vsc then; and for the long table names also the seconds from a
// terminate request sent while a save of the start is under way to the end of the process (also for
// a profile of three million states, whose save is long).
#include "bench/common/GameProcess.h"

#include <poll.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace bench;

namespace
{
void WriteFile(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Folders
{
    std::string root, home, runtime, link;
    fs::path user;
};

Folders MakeFolders()
{
    char name[] = "/tmp/tw-userfiles-XXXXXX";
    Folders f;
    f.root = mkdtemp(name) ? name : "";
    f.home = f.root + "/home";
    f.runtime = f.root + "/run";
    mkdir(f.home.c_str(), 0700);
    mkdir(f.runtime.c_str(), 0700);
    f.user = fs::path(f.home) / ".local/share/MorvaneGames/Tidewyn";
    fs::create_directories(f.user);
    setenv("XDG_RUNTIME_DIR", f.runtime.c_str(), 1);
    f.link = platform::OpenRuntimeFolder().path;
    return f;
}

struct Result
{
    double startSeconds = -1, cpuSeconds = -1;
    long peakKb = -1;
    long long configBytes = -1;
};

// An editor stand-in served on its own thread, so the game never waits on it while a line is sent.
class Editor
{
  public:
    explicit Editor(const std::string& link)
        : mListen(platform::ListenAt(link + "/" + platform::kEditorSocketName)), mThread([this] { Serve(); })
    {
    }
    ~Editor()
    {
        mStop = true;
        mThread.join();
        for (int32_t fd : mPeers)
            close(fd);
        close(mListen);
    }

  private:
    void Serve()
    {
        platform::FrameReader reader;
        while (!mStop)
        {
            ServeEditor(mListen, mPeers, reader);
            // Woken by the next frame at once: a game that waits on each answer is never slowed here.
            std::vector<pollfd> fds = {{mListen, POLLIN, 0}};
            for (int32_t fd : mPeers)
                fds.push_back({fd, POLLIN, 0});
            poll(fds.data(), fds.size(), 1);
        }
    }
    int32_t mListen;
    std::vector<int32_t> mPeers;
    std::atomic<bool> mStop{false};
    std::thread mThread;
};

void EndGame(pid_t pid, const std::string& link)
{
    SendLine(link, "quit", 500);
    SendLine(link, "quit", 500);
    const Clock::time_point at = Clock::now();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0)
    {
        if (Since(at) > 20.0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        SleepMs(10);
    }
}

ino_t InodeOf(const fs::path& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

bool SaveUnderWay(const fs::path& user)
{
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(user, ec))
        if (entry.path().filename().string().find(".tmp-") != std::string::npos)
            return true;
    return false;
}

// Waits until the game answers a console line and has replaced its profile (the profile switch of
// the first menu page saves the settings and the profile); false when it did not within the limit.
bool WaitUntilStarted(const Run& run, const Folders& f, ino_t profile, bool stopAtSave)
{
    bool answered = false;
    while (Since(run.launched) < 600.0)
    {
        if (stopAtSave && SaveUnderWay(f.user))
            return true;
        if (!answered)
            answered = SendLine(f.link, "echo ready", 200);
        if (answered && InodeOf(f.user / "profile0.vsc") != profile)
            return true;
        SleepMs(answered ? 1 : 20);
    }
    return false;
}

Result Start(const std::string& game, const std::string& build, const Folders& f, bool withEditor)
{
    std::unique_ptr<Editor> editor = withEditor ? std::make_unique<Editor>(f.link) : nullptr;
    const ino_t profile = InodeOf(f.user / "profile0.vsc");
    const Run run = Launch(game, build, f.home, {});
    Result r;
    if (run.pid < 0)
        return r;
    if (WaitUntilStarted(run, f, profile, false))
        r.startSeconds = Since(run.launched);
    r.cpuSeconds = CpuSeconds(run.pid);
    r.peakKb = PeakKilobytes(run.pid);
    std::error_code ec;
    r.configBytes = (long long)fs::file_size(f.user / "config.vsc", ec);
    EndGame(run.pid, f.link);
    return r;
}

// Seconds from a terminate request, sent as soon as a save of the start is under way, to the end of
// the process.
double TerminateDuringSave(const std::string& game, const std::string& build, const Folders& f)
{
    const Run run = Launch(game, build, f.home, {});
    WaitUntilStarted(run, f, InodeOf(f.user / "profile0.vsc"), true);
    kill(run.pid, SIGTERM);
    const Clock::time_point at = Clock::now();
    int status = 0;
    while (waitpid(run.pid, &status, WNOHANG) == 0)
    {
        if (Since(at) > 600.0)
        {
            kill(run.pid, SIGKILL);
            waitpid(run.pid, &status, 0);
            return -1.0;
        }
        SleepMs(10);
    }
    return Since(at);
}

void Print(const char* what, bool editor, const Result& r)
{
    std::printf("%-30s %-8s start %8.2f s  cpu %8.2f s  peak %9ld kB  config.vsc %11lld bytes\n", what,
                editor ? "editor" : "alone", r.startSeconds, r.cpuSeconds, r.peakKb, r.configBytes);
    std::fflush(stdout);
}

const char* const kDefaults = "screensize 0 0\r\nfullscreen 1\r\ncustomcursors 1\r\n";
const char* const kVolumes = "SFXVolume 1.00\r\nMusicVolume 0.60\r\n";
} // namespace

int main(int argc, char** argv)
{
    const std::string build = argc > 1 ? argv[1] : TIDEWYN_BUILD_DIR;
    const std::string game = argc > 2 ? argv[2] : build + "/tidewyn";
    const std::string only = argc > 3 ? argv[3] : "";
    auto runs = [&](const char* name) { return only.empty() || only == name; };
    if (access(game.c_str(), X_OK) != 0)
    {
        std::fprintf(stderr, "bench_userfiles: no game at %s\n", game.c_str());
        return 2;
    }

    // A sealed profile as the game writes it, from a first start.
    std::string sealed;
    {
        Folders f = MakeFolders();
        Start(game, build, f, false);
        sealed = ReadFile(f.user / "profile0.vsc");
        fs::remove_all(f.root);
    }
    if (sealed.empty())
    {
        std::fprintf(stderr, "bench_userfiles: a first start wrote no profile\n");
        return 1;
    }

    for (const int megabytes : {2, 50})
    {
        if (!runs("tables"))
            break;
        const std::string config = kDefaults + std::string("HighScore ") +
                                   std::string(size_t(megabytes) << 20, 'n') + " \"Ann\" 5.000\r\n" +
                                   kVolumes;
        char what[64];
        std::snprintf(what, sizeof what, "table name of %d MB", megabytes);
        for (const bool editor : {false, true})
        {
            Folders f = MakeFolders();
            WriteFile(f.user / "config.vsc", config);
            WriteFile(f.user / "profile0.vsc", sealed);
            Print(what, editor, Start(game, build, f, editor));
            fs::remove_all(f.root);
        }
        Folders f = MakeFolders();
        WriteFile(f.user / "config.vsc", config);
        WriteFile(f.user / "profile0.vsc", sealed);
        std::printf("%-30s terminate during the start's save: ended %.2f s later\n", what,
                    TerminateDuringSave(game, build, f));
        fs::remove_all(f.root);
    }

    // A long save the names cannot make any more: three million achievement states (not sealed).
    if (runs("states"))
    {
        std::string states;
        char line[64];
        for (int i = 0; i < 3000000; ++i)
            states.append(line,
                          size_t(std::snprintf(line, sizeof line, "SetAchievementState \"a%07d\" 1\r\n", i)));
        Folders f = MakeFolders();
        WriteFile(f.user / "profile0.vsc", states + sealed);
        Print("profile: 3e6 states", false, Start(game, build, f, false));
        fs::remove_all(f.root);
        Folders g = MakeFolders();
        WriteFile(g.user / "profile0.vsc", states + sealed);
        std::printf("%-30s terminate during the start's save: ended %.2f s later\n", "profile: 3e6 states",
                    TerminateDuringSave(game, build, g));
        fs::remove_all(g.root);
    }

    // 800,000 one-entry tables, in the reverse order that inserts each at the front and in name order,
    // beside a file without tables.
    const struct
    {
        const char* what;
        int tables;
        bool reverse;
    } manyTables[] = {{"8e5 tables, reverse order", 800000, true},
                      {"8e5 tables, name order", 800000, false},
                      {"no tables", 0, false}};
    for (const auto& c : manyTables)
    {
        if (!runs("manytables"))
            break;
        std::string config = kDefaults;
        char line[64];
        for (int i = 0; i < c.tables; ++i)
            config.append(line, size_t(std::snprintf(line, sizeof line, "HighScore t%07d \"Ann\" 5.000\r\n",
                                                     c.reverse ? c.tables - 1 - i : i)));
        config += kVolumes;
        Folders f = MakeFolders();
        WriteFile(f.user / "config.vsc", config);
        WriteFile(f.user / "profile0.vsc", sealed);
        std::printf("%-30s config.vsc read %lld bytes\n", c.what, (long long)config.size());
        Print(c.what, false, Start(game, build, f, false));
        fs::remove_all(f.root);
    }

    std::string junk;
    for (int i = 0; i < 1000000; ++i)
        junk += "junk line " + std::to_string(i) + "\r\n";
    for (const bool editor : {false, true})
    {
        if (!runs("junk"))
            break;
        Folders f = MakeFolders();
        WriteFile(f.user / "profile0.vsc", junk + sealed);
        Print("profile: 1e6 junk lines first", editor, Start(game, build, f, editor));
        fs::remove_all(f.root);
    }
    return 0;
}
