// cTarq.h -- the application base: start-up and shutdown, the frame tick, the window procedure, the editor
// link
#pragma once
#include <cstdint>
#include <functional>
#include <memory>

#include "kernel/cModule.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"

class cCommand;
class cConsoleLog;
class cFileSystem;
class cInterpreter;
class cSoundManager;

namespace platform
{
class EngineLink;
class FolderLock;
struct Message;
} // namespace platform

// The one application object of the process, and the root of the module tree ("*"). It owns the
// interpreter, the file system, the renderer with the game window, the root GUI layer with the console
// view and the sound manager; the console history is the global gConsoleLog, which it starts and
// releases. The game's application class derives from it and fills the hooks.
//
// The renderer and the root GUI layer are reached through the two service interfaces below, made by
// the factories of cTarq::SetServices: a run without them (a part of the program not built yet, or a
// test) simply has no window or no GUI layer, and everything else runs as usual.
class cTarq : public cModule
{
  public:
    // The renderer with the game window and its device, as start-up, the tick and the window
    // procedure drive it.
    class cRendererService
    {
      public:
        virtual ~cRendererService() = default;
        // The renderer module ("Renderer"); the application makes it its child.
        virtual cModule* GetModule() = 0;
        // Creates the device system, the game window and the device (0 x 0: the desktop size).
        virtual void Create(const cString& title, int32_t width, int32_t height, bool windowed) = 0;
        // The resource manager's low-detail textures switch, and its brand logos.
        virtual void SetLowDetailTextures(bool on) = 0;
        virtual void LoadBrandLogos() = 0;
        // Destroys the device and the window and releases the device system.
        virtual void Destroy() = 0;
        // Per-frame device test; true when the device can draw.
        virtual bool CheckDevice() = 0;
        // Device test on window activation.
        virtual void RecoverDevice() = 0;
        virtual void ResetScreen(const cString& title, int32_t width, int32_t height, bool windowed) = 0;
        // Windowed mode only: moves the window to that size.
        virtual void SetWindowSize(int32_t width, int32_t height) = 0;
        // The device is usable: not lost.
        virtual bool HoldsBackBuffer() const = 0;
        // max(1600, screen width x 1200 / screen height).
        virtual float GetVirtualWidth() const = 0;
        // The screen's current size in pixels.
        virtual void GetScreenSize(int32_t& width, int32_t& height) const = 0;
        virtual void RenderFrame(float dt) = 0;
    };

    // The root GUI layer with the console view, as start-up and the window procedure drive it.
    class cInterfaceService
    {
      public:
        virtual ~cInterfaceService() = default;
        // The layer module ("Interface"); the application makes it its child.
        virtual cModule* GetModule() = 0;
        // Init of the layer (faders, pointer, keyboard, fonts), then the console view on the
        // history: created, marked for rebuild, a child and body of the layer ("ConsoleView").
        virtual void Create(cConsoleLog* history) = 0;
        // The console view taken out and deleted, then the layer's Shutdown (widgets, fonts, keyboard).
        virtual void Destroy() = 0;
        virtual void SetMouseRange(int32_t width, int32_t height) = 0;
        virtual void SetOrtho(float width, float height) = 0;
        virtual void AcquireKeyboard() = 0;
        virtual void SetMousePixel(int16_t x, int16_t y) = 0;
        virtual void OnMouseDown(int32_t button) = 0;
        virtual void OnMouseUp(int32_t button) = 0;
        virtual void OnMouseWheel(int16_t delta) = 0;
        virtual void OnChar(int32_t character) = 0;
    };

    // What the pause on focus loss needs of the game: its menus, its live level and the HUD's fader.
    // The game hands one out from GetPlayScreens while it has a live level and menus.
    class cPlayScreens
    {
      public:
        virtual ~cPlayScreens() = default;
        virtual int32_t GetMenuPage() = 0;
        virtual void OpenDialog(int32_t kind, const cString& title, const cString& message, int32_t buttons,
                                float messageOffset, float buttonOffset, float thirdOffset) = 0;
        virtual void SetDialogButton(int32_t index, const cString& caption, int32_t enabled) = 0;
        virtual cString GetLevelScriptName() = 0;
        virtual void PauseLevel() = 0;
        // The HUD's screen fader to the colour over the seconds.
        virtual void FadeScreen(uint32_t colour, float seconds) = 0;
    };

    struct cServices
    {
        std::function<std::unique_ptr<cRendererService>()> renderer;
        std::function<std::unique_ptr<cInterfaceService>()> rootInterface;
    };
    // Set once by the program before start-up.
    static void SetServices(cServices services);

    static constexpr int32_t kEditorBufferSize = 0x20000;
    static constexpr int32_t kChannelNameSize = 64;
    static constexpr int32_t kMaxEditorPayload = kEditorBufferSize - kChannelNameSize;
    // The frame-rate cap as the float the tick compares with.
    static constexpr float kFrameTime = 0.016666668f;
    static constexpr float kMaxFrameTime = 0.2f;
    // The longest time messages may keep a frame waiting, in seconds (one line may run over it).
    static constexpr double kMessageBudget = 0.05;

    // Fields at their start values; makes this gApplication. Name "Tarq", type "TARQ" until the
    // game's constructor sets its own.
    cTarq();
    // Shutdown (a no-op after the first), then the rest.
    ~cTarq() override;

    // Start-up: refuses a second copy, or brings up every service in order. Once.
    void Init();
    // Shutdown in reverse order; only when initialised. No log line may follow it.
    void Shutdown();
    void CreateGraphics();
    void DestroyGraphics();

    // One pass of the loop when no message waits, or when IsFrameDue; true ends the loop.
    bool Tick();
    // Messages have held the frame back for kMessageBudget: the loop ticks before the next message,
    // so that a flood of lines (editor link, console) never stops the frames.
    bool IsFrameDue() const;
    // Opens the pause dialog when a level is played (menu page 16, not a cinematic level).
    void PauseOnFocusLoss();
    // The game window's message handler, on gRunningApplication; returns the message's result.
    static int32_t WindowProcedure(const platform::Message& message);

    // One outgoing editor message: the channel name (at most 63 characters) and n payload bytes (at
    // most kMaxEditorPayload; a longer payload is cut). Nothing when no editor listens.
    void SendToEditor(int32_t n, const cString& channel, const uint8_t* payload);

    // The application commands (quit, screensize, fullscreen, reset, hide, show, volumes, cursors).
    void ExecuteCommand(cCommand* command) override;

    // Hooks, filled by the game.
    virtual void OnInitApplication() {}
    virtual void OnShutdown() {}
    virtual void OnFrame(float dt) { (void)dt; }
    // Sets the quit request; force is not looked at here.
    virtual void Quit(bool force);
    virtual void OnReset() {}
    // Registers the application commands; the game's override calls it first and adds its own.
    virtual void RegisterCommands();
    // Writes the settings file with the current values; called at the first start, without one.
    virtual void SaveConfig() {}
    // A line of the settings file that the file holds: the display, cursor and volume lines (the
    // game adds its own). Start-up refuses every other line of the file.
    virtual bool IsSettingsLine(const cCommand& line) const;
    // The game's screens while a level can be paused; null in the base.
    virtual cPlayScreens* GetPlayScreens() { return nullptr; }

    bool IsInitialised() const { return mInitialised; }
    bool IsQuitRequested() const { return mQuitRequested; }
    void SetQuitRequested(bool quit) { mQuitRequested = quit; }
    bool IsGraphicsCreated() const { return mGraphicsCreated; }
    cRendererService* GetRenderer() const { return mRenderer.get(); }
    cInterfaceService* GetRootInterface() const { return mRootInterface.get(); }
    cSoundManager* GetSoundManager() const { return mSoundManager; }
    const cString& GetApplicationName() const { return mApplicationName; }
    void SetApplicationName(const cString& name) { mApplicationName = name; }
    bool IsWindowVisible() const { return mWindowVisible; }
    float GetEffectsVolume() const { return mEffectsVolume; }
    void SetEffectsVolume(float volume) { mEffectsVolume = volume; }
    float GetMusicVolume() const { return mMusicVolume; }
    void SetMusicVolume(float volume) { mMusicVolume = volume; }
    bool IsWindowed() const { return mWindowed; }
    void SetWindowed(bool windowed) { mWindowed = windowed; }
    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    void SetDisplaySize(int32_t width, int32_t height)
    {
        mWidth = width;
        mHeight = height;
    }
    bool HasCustomCursors() const { return mCustomCursors; }
    void SetCustomCursors(bool on) { mCustomCursors = on; }
    bool IsResetPending() const { return mResetPending; }
    void SetResetPending(bool pending) { mResetPending = pending; }
    // The application's own generator, seeded from the tick count at construction; projectiles and
    // game entities draw their seeds from it (DrawEntitySeed).
    cRandom& GetRandom() { return mRandom; }
    // The game window is minimised or not in front.
    bool IsWindowAway() const;

  private:
    void CreateUserFolders(const cString& root);
    void StartClocks();
    // The size a window is made at: the player's, or the default (0 x 0, with a line) while it is
    // larger than every display of this machine; the player's size stays set for a larger one.
    void SizeForTheDisplays(int32_t& width, int32_t& height) const;

    bool mInitialised = false;
    bool mQuitRequested = false;
    bool mGraphicsCreated = false;
    std::unique_ptr<cRendererService> mRenderer;
    cFileSystem* mFileSystem = nullptr;
    cConsoleLog* mConsoleLog = nullptr;
    std::unique_ptr<cInterfaceService> mRootInterface;
    cInterpreter* mInterpreter = nullptr;
    int64_t mLastCounter = 0;
    int64_t mCurrentCounter = 0;
    uint32_t mLastTick = 0;
    uint32_t mCurrentTick = 0;
    bool mUseTickCount = false;
    int64_t mCounterFrequency = 1;
    cString mApplicationName = "Tarq";
    cSoundManager* mSoundManager = nullptr;
    bool mWindowVisible = true;
    std::unique_ptr<uint8_t[]> mEditorBuffer;
    float mEffectsVolume = 1.0f;
    float mMusicVolume = 0.6f;
    bool mWindowed = false;
    int32_t mWidth = 0;
    int32_t mHeight = 0;
    bool mCustomCursors = true;
    bool mResetPending = false;
    // While the settings file runs: its screen size is judged as a stored one.
    bool mReadingSettings = false;
    cRandom mRandom;
    bool mLinkProblemLogged = false;
    // The single-copy lock and the editor link; kept until the destructor, so that a next copy starts
    // only once this one has shut down.
    std::unique_ptr<platform::EngineLink> mLink;
    // The user folder's lock, held shared from the first start to the destructor, so that another
    // copy, whatever its runtime folder, leaves this copy's temporary files alone.
    std::unique_ptr<platform::FolderLock> mUserLock;
};

extern cTarq* gApplication;
extern cTarq* gRunningApplication;
// A mouse-leave notice has been asked for and not yet delivered; the screen clears it too when it
// destroys the window.
extern bool gMouseTracking;

cTarq* GetApplication();
// The seed a projectile or game entity takes at Init: one step of the application's generator,
// (seed >> 1) mod 32767. Without an application the tick count stands in for its seed.
uint32_t DrawEntitySeed();
// The root of the user's files: $XDG_DATA_HOME, else ~/.local/share. The game's folder,
// "MorvaneGames/Tidewyn", is made below it at start-up.
cString GetUserDataPath();
