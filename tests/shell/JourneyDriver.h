// JourneyDriver.h -- the real program driven as a player drives it: mouse commands over the editor link
#pragma once
#include "ShellSupport.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace shelltest
{
// A widget's place in GUI units, as the running program reports it.
struct WidgetPlace
{
    float x = 0.0f;
    float y = 0.0f;
};

// Starts the editor-side tool and the game in a fresh user folder (HOME, XDG_DATA_HOME and
// XDG_RUNTIME_DIR of its own), in a window of 800 x 600, with frame captures into a folder; then
// reads, clicks and captures only through what a player or an editor has: the GUI layer's mouse
// commands, the console's module and property listing, the SIGUSR1 capture, the files in the user
// folder and the log.
class JourneyDriver
{
  public:
    // frames: the folder the captured frames are saved into (made when missing); environment:
    // entries that replace the headless ones ("SDL_VIDEODRIVER=x11", "DISPLAY=:5").
    explicit JourneyDriver(const std::string& frames, const std::vector<std::string>& environment = {});
    ~JourneyDriver();
    JourneyDriver(const JourneyDriver&) = delete;
    JourneyDriver& operator=(const JourneyDriver&) = delete;

    // Starts both programs and waits for the game's start notice and its window size.
    bool Start();
    // The user folder under XDG_DATA_HOME.
    std::string UserFolder() const;
    std::string ReadUserFile(const std::string& name) const;
    // Waits until the user file holds the text.
    bool WaitForUserFile(const std::string& name, const std::string& text, int ms) const;

    // The place of a widget by its path below the GUI layer ("MenuInterface/BackPlayPlate"), read with
    // the console's "pp IPosition"; nothing when the program does not answer.
    std::optional<WidgetPlace> Place(const std::string& path);
    // Waits until the widget stands at (x, y) within a unit.
    bool WaitForPlace(const std::string& path, float x, float y, int ms);

    // Sends the lines and returns what the console printed for them (between two markers);
    // nothing when the program does not answer.
    std::optional<std::vector<std::string>> Ask(const std::vector<std::string>& lines);
    // A property of the live level, as the console prints it; empty when it does not answer.
    std::string LevelText(const std::string& property);
    // Waits until the live level is the named one. The game answers the link between frames, so a
    // level answers once its load is over.
    bool WaitForLevel(const std::string& name, int ms);

    // The pointer to GUI units (x, y); a press and release of a button there.
    bool MoveTo(float x, float y);
    bool Click(float x, float y, int button = 0);
    // A press and release of a button where the pointer stands.
    bool Press(int button);
    // Clicks at (x, y) until the widget stands at its place (a software renderer's frames can be
    // slow enough for a click to fall between them), waiting ms after each; false after tries clicks.
    bool ClickUntil(float x, float y, const std::string& path, float px, float py, int tries = 6,
                    int ms = 4000);

    // Captures the next drawn frame into the frames folder as name.png.
    bool Capture(const std::string& name);

    // Waits for a log line that holds text, from line index from on.
    bool WaitForLog(const std::string& text, int ms, size_t from = 0);
    // The pixels per GUI unit of the game's window.
    float PixelsPerUnit() const { return mPixelsPerUnit; }
    size_t LogSize() const;
    const std::vector<std::string>& Log() const;
    bool Send(const std::string& line);

    // The game's process id (0 before Start).
    pid_t GamePid() const;
    // Waits up to ms for the game to end; true with its exit status when it did.
    bool WaitExit(int ms, int& status);

  private:
    TempRoot mRoot;
    std::string mFrames;
    std::vector<std::string> mEnv;
    std::unique_ptr<Child> mEditor;
    std::unique_ptr<Child> mGame;
    float mPixelsPerUnit = 0.0f;
    int mQueries = 0;
};

// The GUI layer's first virtual width: 1600 units at 4:3.
constexpr float kGuiWidth = 1600.0f;
} // namespace shelltest
