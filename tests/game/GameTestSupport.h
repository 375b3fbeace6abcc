// GameTestSupport.h -- a temporary user folder with the engine's file services for the game's tests
#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kernel/FileTestSupport.h"

namespace gametest
{
namespace fs = std::filesystem;

// The game's folder below the temporary user folder root.
inline fs::path GameFolder(const filetest::WorkingFolder& folder)
{
    return folder.UserRoot() / "MorvaneGames" / "Tidewyn";
}

// Lines of a script text, without their CR LF.
inline std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline bool HasLine(const std::string& text, const std::string& line)
{
    for (const std::string& l : Lines(text))
        if (l == line)
            return true;
    return false;
}

// Replaces the first occurrence of from by to; fails the test when from is not there.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "'" << from << "' is not in the file";
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}
} // namespace gametest

#include <cstdlib>
#include <map>
#include <sys/stat.h>

#include "game/cGame.h"
#include "game/cLevel.h"
#include "gui/cGuiService.h"
#include "gui/cInterface.h"
#include "platform/Window.h"

namespace gametest
{
// A pak archive at path holding the files (name -> bytes), in the engine's layout.
inline void WritePak(const fs::path& path, const std::map<std::string, std::string>& files)
{
    std::string directory, body;
    for (const auto& [name, bytes] : files)
    {
        directory +=
            "File " + name + " " + std::to_string(body.size()) + " " + std::to_string(bytes.size()) + "\r\n";
        body += bytes;
    }
    directory.resize(size_t(cFileSystem::kDirectorySize), '\0');
    filetest::WriteBytes(path, directory + body);
}

// A live level that counts its updates and remembers the level name each one saw.
class RecordingLevel : public cLevel
{
  public:
    void Update(float dt, float frameDt) override
    {
        updates.push_back(GetLevelName().CStr());
        cLevel::Update(dt, frameDt);
    }
    std::vector<std::string> updates;
};

class TestGame : public cGame
{
  public:
    RecordingLevel* GetRecordingLevel() const { return static_cast<RecordingLevel*>(GetLevel()); }

  protected:
    cLevel* MakeLevel() override { return new RecordingLevel(); }
};

// The game started for real in a fresh working folder (data of the test's own) with its user folder,
// runtime folder and the GUI layer on a headless window; no renderer. Shut down at the end.
class GameFixture : public ::testing::Test
{
  protected:
    void TearDown() override { Stop(); }

    // The data of the working folder: a pak and loose files below "data".
    void WriteData(const std::map<std::string, std::string>& pak,
                   const std::map<std::string, std::string>& loose)
    {
        if (!pak.empty())
            WritePak(folder.Path() / cFileSystem::kPakName, pak);
        for (const auto& [name, bytes] : loose)
            filetest::WriteBytes(folder.Path() / "data" / name, bytes);
    }
    fs::path UserFolder() const { return GameFolder(folder); }

    TestGame& Start()
    {
        const fs::path runtime = folder.Path() / "run";
        fs::create_directories(runtime);
        chmod(runtime.c_str(), 0700);
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        oldRuntime = old ? old : "";
        hadRuntime = old != nullptr;
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        window = platform::Window::Create("game", 0, 0, 800, 600, platform::WindowStyle::Fixed);
        cTarq::cServices services;
        services.rootInterface = cGuiService::Make;
        cTarq::SetServices(services);
        game = std::make_unique<TestGame>();
        gRunningApplication = game.get();
        game->Init();
        return *game;
    }

    void Stop()
    {
        if (game)
        {
            game->Shutdown();
            game.reset();
        }
        cTarq::SetServices({});
        window.reset();
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        hadRuntime = false;
    }

    // Every line of the console history so far, formatted as the console shows it, oldest first.
    std::string LogText() const
    {
        std::string all;
        for (int32_t i = gConsoleLog.RingSize(); i >= 1; --i)
        {
            const cLogEntry* e = gConsoleLog.GetLatest(i);
            if (e && (e->text.Length() > 0 || e->moduleName.Length() > 0))
                all +=
                    std::string(FormatLogLine(e->level, e->text, e->moduleName, e->moduleType).CStr()) + "\n";
        }
        return all;
    }
    bool Logged(const std::string& part) const { return LogText().find(part) != std::string::npos; }

    // Frames of dt seconds until seconds have passed.
    void Run(float seconds, float dt = 0.02f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
        {
            cInterface::GetInstance()->Process(dt);
            game->OnFrame(dt);
        }
    }

    filetest::WorkingFolder folder;
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<TestGame> game;
    std::string oldRuntime;
    bool hadRuntime = false;
};
} // namespace gametest
