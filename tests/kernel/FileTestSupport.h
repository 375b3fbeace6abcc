// FileTestSupport.h -- temporary working folders, captured log lines and tool runs for the file tests
#pragma once
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "kernel/FatalError.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "support/FolderCheck.h"

extern char** environ;

namespace filetest
{
namespace fs = std::filesystem;

inline void WriteBytes(const fs::path& path, const std::string& bytes)
{
    fs::create_directories(path.parent_path().empty() ? fs::path(".") : path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string Bytes(const cDataFile& file)
{
    const uint8_t* data = file.GetData();
    return data ? std::string(reinterpret_cast<const char*>(data), size_t(file.GetSize())) : std::string();
}

// A fresh folder that becomes the working folder, with the user folder root ($XDG_DATA_HOME) below
// it at "home"; both are restored and the folder removed at the end.
class WorkingFolder
{
  public:
    WorkingFolder()
    {
        char pattern[] = "/tmp/tidewyn-files-XXXXXX";
        mPath = mkdtemp(pattern);
        mOld = fs::current_path();
        const char* xdg = std::getenv("XDG_DATA_HOME");
        mHadXdg = xdg != nullptr;
        mOldXdg = xdg ? xdg : "";
        fs::current_path(mPath);
        fs::create_directories(mPath / "home");
        setenv("XDG_DATA_HOME", (mPath / "home").c_str(), 1);
    }
    ~WorkingFolder()
    {
        fs::current_path(mOld);
        if (mHadXdg)
            setenv("XDG_DATA_HOME", mOldXdg.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::error_code ec;
        fs::permissions(mPath, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(mPath, ec);
    }
    const fs::path& Path() const { return mPath; }
    fs::path UserRoot() const { return mPath / "home"; }

  private:
    fs::path mPath;
    fs::path mOld;
    bool mHadXdg = false;
    std::string mOldXdg;
};

// Collects every log line (formatted as the console forwards it) and every "Fatal Error!" text.
class Capture
{
  public:
    Capture()
    {
        SetLogSink(&gConsoleLog);
        SetLogForwardHook([this](const cString& line) { mLines.emplace_back(line.CStr()); });
        SetFatalErrorHook([this](const cString& text) { mFatal.emplace_back(text.CStr()); });
    }
    ~Capture()
    {
        SetFatalErrorHook(nullptr);
        SetLogForwardHook(nullptr);
        SetLogSink(nullptr);
    }
    bool Logged(const std::string& part) const
    {
        for (const std::string& line : mLines)
        {
            if (line.find(part) != std::string::npos)
                return true;
        }
        return false;
    }
    // Lines holding the part.
    int Count(const std::string& part) const
    {
        int n = 0;
        for (const std::string& line : mLines)
            n += line.find(part) != std::string::npos;
        return n;
    }
    std::string AllLines() const
    {
        std::string all;
        for (const std::string& line : mLines)
            all += line + "\n";
        return all;
    }
    const std::vector<std::string>& Fatal() const { return mFatal; }
    void Clear()
    {
        mLines.clear();
        mFatal.clear();
    }

  private:
    std::vector<std::string> mLines;
    std::vector<std::string> mFatal;
};

// The engine's file services in a fresh working folder: an interpreter and a file system.
class FileSystemTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mInterpreter = std::make_unique<cInterpreter>();
        mFileSystem = std::make_unique<cFileSystem>();
    }
    void TearDown() override
    {
        mFileSystem.reset();
        mInterpreter.reset();
    }
    // Opens, takes the bytes and closes again.
    std::string Contents(const char* name, bool* found = nullptr)
    {
        cDataFile* file = mFileSystem->Open(name);
        std::string bytes = Bytes(*file);
        if (found)
            *found = file->Exists();
        mFileSystem->Close(file);
        return bytes;
    }

    WorkingFolder mFolder;
    Capture mCapture;
    std::unique_ptr<cInterpreter> mInterpreter;
    std::unique_ptr<cFileSystem> mFileSystem;
};

// The path of one of the data tools built beside the tests ("pak" gives tools/pak/tidewyn_pak).
inline std::string ToolPath(const char* name)
{
    return (testfolders::BuildDir() / "tools" / name / (std::string("tidewyn_") + name)).string();
}

// Runs a program with its arguments (no shell); its stdout and stderr end up in output.
inline int RunTool(const std::string& program, const std::vector<std::string>& args, std::string* output)
{
    std::string log =
        (fs::temp_directory_path() / ("tidewyn-tool-" + std::to_string(getpid()) + ".txt")).string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    if (output)
        *output = ReadBytes(log);
    std::remove(log.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace filetest
