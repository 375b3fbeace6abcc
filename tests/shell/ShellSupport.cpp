// ShellSupport.cpp -- temporary user folders and child processes for the shell's tests
#include "ShellSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>
#include "support/TestFolders.h"

// Gives the shell tests a throwaway user folder and child processes they can talk to over pipes.
// TempRoot makes the folders, ChildEnvironment turns them into an environment, and Child starts a
// program with it and collects its standard output as lines. That output is taken from the pipe
// only inside Read, which WaitForLine and WaitExit call while they wait; a child that prints much
// can block on a full pipe while the test does something else. The waits compute an end on the
// steady clock once and compare against it through MsLeft.
extern char** environ;

namespace shelltest
{
namespace
{
using Clock = std::chrono::steady_clock;

int64_t MsLeft(Clock::time_point end)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
}
} // namespace

TempRoot::TempRoot()
{
    // A writable array, since mkdtemp replaces the X's in place.
    char name[] = "/tmp/tw-shell-XXXXXX";
    if (mkdtemp(name))
        mPath = name;
    mkdir(Home().c_str(), 0700);
    mkdir(Runtime().c_str(), 0700);
}

TempRoot::~TempRoot()
{
    for (const auto& [key, value] : mSaved)
    {
        // The marker tells a variable that was not set from one that was set to an empty text.
        if (value == "\x01unset")
            unsetenv(key.c_str());
        else
            setenv(key.c_str(), value.c_str(), 1);
    }
    if (!mPath.empty())
    {
        // Folders the tests made read-only must not stop the clean-up.
        std::system(("chmod -R u+rwx '" + mPath + "' 2>/dev/null; rm -rf '" + mPath + "'").c_str());
    }
}

void TempRoot::UseForThisProcess()
{
    // A second call would save the redirected values as the old ones, and the destructor would
    // then restore those.
    if (mUsed)
        return;
    mUsed = true;
    for (const char* key : {"HOME", "XDG_RUNTIME_DIR", "XDG_DATA_HOME"})
    {
        const char* old = std::getenv(key);
        mSaved.emplace_back(key, old ? old : "\x01unset");
    }
    setenv("HOME", Home().c_str(), 1);
    setenv("XDG_RUNTIME_DIR", Runtime().c_str(), 1);
    unsetenv("XDG_DATA_HOME");
}

std::vector<std::string> ChildEnvironment(const TempRoot& root)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        const std::string entry = *e;
        bool replaced = false;
        // The "=" belongs to each key, so HOME= does not match a variable whose name merely begins
        // with HOME.
        for (const char* key :
             {"HOME=", "XDG_RUNTIME_DIR=", "XDG_DATA_HOME=", "SDL_VIDEODRIVER=", "SDL_AUDIODRIVER="})
            replaced = replaced || entry.rfind(key, 0) == 0;
        if (!replaced)
            env.push_back(entry);
    }
    env.push_back("HOME=" + root.Home());
    env.push_back("XDG_RUNTIME_DIR=" + root.Runtime());
    env.push_back("SDL_VIDEODRIVER=offscreen");
    env.push_back("SDL_AUDIODRIVER=dummy");
    return env;
}

Child::Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             const std::string& cwd)
{
    int in[2], out[2];
    // Close-on-exec keeps the parent's pipe ends out of the child; with a copy of in[1] there,
    // CloseInput would not bring the end of input. The descriptors made by dup2 do not inherit the
    // flag.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    std::vector<char*> args, envs;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env)
        envs.push_back(const_cast<char*>(e.c_str()));
    envs.push_back(nullptr);
    if (posix_spawn(&mPid, args[0], &actions, nullptr, args.data(), envs.data()) != 0)
        mPid = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    // With the parent's copy still open, mOutput would not report the end when the child exits.
    close(out[1]);
    mInput = in[1];
    mOutput = out[0];
    // Read empties the pipe until read() fails; on a blocking pipe that last call would hang.
    fcntl(mOutput, F_SETFL, O_NONBLOCK);
}

Child::~Child()
{
    // Once reaped, the id may belong to another process.
    if (mPid > 0 && !mReaped)
    {
        kill(mPid, SIGKILL);
        waitpid(mPid, nullptr, 0);
    }
    if (mInput >= 0)
        close(mInput);
    if (mOutput >= 0)
        close(mOutput);
}

bool Child::Send(const std::string& line)
{
    const std::string text = line + "\n";
    return mInput >= 0 && write(mInput, text.data(), text.size()) == ssize_t(text.size());
}

void Child::CloseInput()
{
    if (mInput >= 0)
        close(mInput);
    mInput = -1;
}

void Child::Read(int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        char bytes[4096];
        ssize_t got;
        while ((got = read(mOutput, bytes, sizeof bytes)) > 0)
        {
            // A line cut by the read stays here until its newline comes; WaitForLine does not see
            // it before.
            mPartial.append(bytes, size_t(got));
            for (size_t nl; (nl = mPartial.find('\n')) != std::string::npos;)
            {
                mLines.push_back(mPartial.substr(0, nl));
                mPartial.erase(0, nl + 1);
            }
        }
        const int64_t left = MsLeft(end);
        if (left <= 0)
            return;
        pollfd p{mOutput, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0 || (p.revents & POLLIN) == 0)
            return;
    }
}

bool Child::WaitForLine(const std::function<bool(const std::string&)>& test, int ms, size_t from)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    size_t checked = from;
    for (;;)
    {
        for (; checked < mLines.size(); ++checked)
            if (test(mLines[checked]))
                return true;
        const int64_t left = MsLeft(end);
        if (left <= 0)
            return false;
        // Read uses up its whole time while the child is running, so short slices let a match be
        // noticed within about 50 ms.
        Read(int(left < 50 ? left : 50));
    }
}

bool Child::WaitForLine(const std::string& line, int ms, size_t from)
{
    return WaitForLine([&line](const std::string& l) { return l == line; }, ms, from);
}

bool Child::WaitExit(int ms, int& status)
{
    if (mReaped)
        return false;
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    for (;;)
    {
        const pid_t done = waitpid(mPid, &status, WNOHANG);
        if (done == mPid)
        {
            mReaped = true;
            return true;
        }
        if (MsLeft(end) <= 0)
            return false;
        // Serves as the pause and drains the output, so that a child blocked on a full pipe can
        // get to its exit.
        Read(10);
    }
}

void Child::Signal(int signal)
{
    if (mPid > 0 && !mReaped)
        kill(mPid, signal);
}

bool WaitForPath(const std::string& path, int ms)
{
    const auto end = Clock::now() + std::chrono::milliseconds(ms);
    while (access(path.c_str(), F_OK) != 0)
    {
        if (MsLeft(end) <= 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

std::string BuildFolder()
{
    return testfolders::BuildDir().string();
}
} // namespace shelltest
