// ShellSupport.h -- temporary user folders and child processes for the shell's tests
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace shelltest
{
// A fresh folder under /tmp with home/ and run/ (mode 0700) for HOME and XDG_RUNTIME_DIR; removed
// again by the destructor.
class TempRoot
{
  public:
    TempRoot();
    ~TempRoot();
    TempRoot(const TempRoot&) = delete;
    TempRoot& operator=(const TempRoot&) = delete;

    const std::string& Path() const { return mPath; }
    std::string Home() const { return mPath + "/home"; }
    std::string Runtime() const { return mPath + "/run"; }
    // The link's folder inside the runtime folder.
    std::string LinkFolder() const { return Runtime() + "/tidewyn"; }
    std::string UserFolder() const { return Home() + "/.local/share/MorvaneGames/Tidewyn"; }
    // Points this process's HOME and XDG_RUNTIME_DIR here (XDG_DATA_HOME unset) until destruction.
    void UseForThisProcess();

  private:
    std::string mPath;
    std::vector<std::pair<std::string, std::string>> mSaved;
    bool mUsed = false;
};

// The environment for a child: this process's, with HOME and XDG_RUNTIME_DIR at the root, no
// XDG_DATA_HOME, and the headless video and audio drivers.
std::vector<std::string> ChildEnvironment(const TempRoot& root);

// A started program with its standard input and output on pipes; killed (by its id) if still running
// when destroyed.
class Child
{
  public:
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& cwd);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool Started() const { return mPid > 0; }
    pid_t Pid() const { return mPid; }
    // Writes a line (a newline is added) to its standard input.
    bool Send(const std::string& line);
    void CloseInput();
    // Reads the lines that came so far, waiting up to ms for more.
    void Read(int ms);
    // Waits until a line from index from on satisfies the test; false when the time runs out.
    bool WaitForLine(const std::function<bool(const std::string&)>& test, int ms, size_t from = 0);
    bool WaitForLine(const std::string& line, int ms, size_t from = 0);
    const std::vector<std::string>& Lines() const { return mLines; }
    // Waits up to ms for the program to end; true with its exit status when it did.
    bool WaitExit(int ms, int& status);
    void Signal(int signal);

  private:
    pid_t mPid = -1;
    int mInput = -1;
    int mOutput = -1;
    std::string mPartial;
    std::vector<std::string> mLines;
    bool mReaped = false;
};

// Waits until the path exists.
bool WaitForPath(const std::string& path, int ms);
// The build folder (TIDEWYN_BUILD_DIR, else the one the tests were built in).
std::string BuildFolder();
} // namespace shelltest
