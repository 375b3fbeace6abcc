// cTarq.cpp -- the application base: start-up and shutdown, the frame tick, the window procedure, the editor
// link
#include "kernel/cTarq.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "kernel/DataScript.h"
#include "kernel/FatalError.h"
#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Signals.h"
#include "platform/Link.h"
#include "platform/Window.h"
#include "sound/cSoundManager.h"

enum
{
    kCmdQuit = 101,
    kCmdScreenSize = 102,
    kCmdFullscreen = 103,
    kCmdReset = 104,
    kCmdHide = 105,
    kCmdShow = 106,
    kCmdSfxVolume = 107,
    kCmdMusicVolume = 108,
    kCmdCustomCursors = 109,
};

const cCommandTemplate kTarqCommands[] = {
    {kCmdQuit, "quit"},
    {kCmdScreenSize, "screensize 1024 768"},
    {kCmdFullscreen, "fullscreen 1"},
    {kCmdCustomCursors, "customcursors 1"},
    {kCmdReset, "reset"},
    {kCmdHide, "hide"},
    {kCmdShow, "show"},
    {kCmdSfxVolume, "SFXVolume 1"},
    {kCmdMusicVolume, "MusicVolume 1"},
};

cTarq* gApplication = nullptr;
cTarq* gRunningApplication = nullptr;
bool gMouseTracking = false;

namespace
{
cTarq::cServices gServices;

// The game's window title; the application name is what the log calls it.
const char* const kWindowTitle = "Corvellan";
const char* const kUserFolder = "MorvaneGames/Tidewyn";
// The user folder's lock file (platform::FolderLock), in that folder.
const char* const kUserLockName = "running.lock";
const char* const kSettingsFile = "@MorvaneGames\\Tidewyn\\config.vsc";
const char* const kRule = "----------------------------------------------------- ";
const int64_t kCounterFrequency = 1000000000; // the counter counts nanoseconds

int64_t ReadCounter()
{
    return int64_t(platform::Seconds() * double(kCounterFrequency));
}

// No display shows more than this on a side; the smallest a display shows is 320 x 240.
constexpr int32_t kLargestScreenSide = 16384;

// A screen size some display can show: 0 x 0 (the default), or 320 x 240 up to the largest side.
bool IsScreenSize(int32_t width, int32_t height)
{
    if (width == 0 && height == 0)
        return true;
    return width >= 320 && height >= 240 && width <= kLargestScreenSide && height <= kLargestScreenSide;
}

// A size the displays of this machine show: no larger than the largest of them (a largest measure of
// 0, none told, bounds nothing).
bool FitsTheDisplays(int32_t width, int32_t height, const platform::DisplayMode& largest)
{
    return (largest.width <= 0 || width <= largest.width) && (largest.height <= 0 || height <= largest.height);
}

cString SizeText(int32_t width, int32_t height)
{
    return cString::FromInt(width) + " x " + cString::FromInt(height);
}

void LogTarq(const char* text)
{
    ::Log(0, text, "Tarq", cString());
}

// Makes one folder; "exists" is what every later start finds and is no failure.
bool MakeFolder(const std::string& path, std::string& error)
{
    if (mkdir(path.c_str(), 0700) == 0 || errno == EEXIST)
        return true;
    error = "Cannot create folder '" + path + "': " + std::strerror(errno);
    return false;
}

// The GUI layer's button number of a button message: 0 left, 1 middle, 2 right.
int32_t MouseButton(uint32_t id)
{
    if (id == platform::kMsgLButtonDown || id == platform::kMsgLButtonUp)
        return 0;
    if (id == platform::kMsgMButtonDown || id == platform::kMsgMButtonUp)
        return 1;
    return 2;
}

bool FolderExists(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
} // namespace

cTarq* GetApplication()
{
    return gApplication;
}

uint32_t DrawEntitySeed()
{
    if (gApplication)
        return gApplication->GetRandom().DrawSeed();
    cRandom fromTicks;
    fromTicks.SeedFromTickCount();
    return fromTicks.DrawSeed();
}

cString GetUserDataPath()
{
    return cString(platform::UserDataFolder().c_str());
}

void cTarq::SetServices(cServices services)
{
    gServices = std::move(services);
}

cTarq::cTarq()
{
    SetName("Tarq");
    SetType("TARQ");
    mRandom.SeedFromTickCount();
    gApplication = this;
    SetFatalErrorHook([](const cString& text) { platform::ShowMessageBox("Fatal Error!", text.CStr()); });
}

cTarq::~cTarq()
{
    Shutdown();
    mUserLock.reset();
    mLink.reset();
    SetFatalErrorHook(nullptr);
    if (gApplication == this)
        gApplication = nullptr;
    if (gRunningApplication == this)
        gRunningApplication = nullptr;
}

void cTarq::Init()
{
    if (mInitialised)
        return;

    // A copy that already runs holds the lock: it is asked to the front, and this one ends on its first
    // tick without having made anything.
    if (!mResetPending)
    {
        mLink = std::make_unique<platform::EngineLink>();
        if (mLink->ClaimSingleCopy() == platform::EngineLink::Claim::OtherRunning)
        {
            mQuitRequested = true;
            return;
        }
    }
    mResetPending = false;
    mEditorBuffer = std::make_unique<uint8_t[]>(kEditorBufferSize);

    gConsoleLog.Init();
    mConsoleLog = &gConsoleLog;
    SetLogSink(&gConsoleLog);
    SetLogForwardHook(
        [](const cString& line)
        {
            if (gApplication)
                gApplication->SendToEditor(line.Length(), "consoleoutput",
                                           reinterpret_cast<const uint8_t*>(line.CStr()));
        });

    ::Log(0, cString("Tarq Engine [") + __DATE__ + " / " + __TIME__ + "]");
    ::Log(0, cString("Application: ") + mApplicationName);
    ::Log(0, " ");
    ::Log(0, " ");
    ::Log(0, kRule);
    LogTarq("Initializing...");
    if (mLink && !mLink->Problem().empty())
    {
        mLinkProblemLogged = true;
        ::Log(2, cString("Single-copy check and editor link are off: ") + mLink->Problem().c_str(), "Tarq",
              cString());
    }

    mInterpreter = new cInterpreter();
    // A terminate request must end even a script that runs for long.
    cInterpreter::SetStopCheck(platform::QuitSignalled);
    // Lines without a module, the settings file's among them, address the application.
    mInterpreter->SetRoot(this);
    mInterpreter->SetCurrentModule(this);
    mFileSystem = new cFileSystem();
    mFileSystem->InitPak();

    const cString root = GetUserDataPath();
    CreateUserFolders(root);
    cModule::Log(0, cString("User path: ") + root + "/" + kUserFolder);
    // Every running copy holds the user folder's lock: while this one holds it alone, a temporary file
    // of a save in the folder is one that a killed run left behind. The single-copy lock cannot tell:
    // a copy with another runtime folder (another login, another machine) may share the user folder.
    if (!mUserLock && !root.IsEmpty())
    {
        const cString userFolder = root + "/" + kUserFolder;
        mUserLock = std::make_unique<platform::FolderLock>();
        const platform::FolderLock::Hold hold = mUserLock->Take((userFolder + "/" + kUserLockName).CStr());
        const int error = errno;
        if (hold == platform::FolderLock::Hold::Alone)
        {
            if (const int removed = platform::RemoveStaleTemporaries(userFolder.CStr(), 2))
                cModule::Log(1, "Removed " + cString::FromInt(removed) +
                                    " temporary file(s) of an unfinished save.");
            mUserLock->Share();
        }
        else if (hold == platform::FolderLock::Hold::None)
            cModule::Log(2, "Cannot lock '" + userFolder + "/" + kUserLockName + "': " +
                                std::strerror(error) + ". Temporary files of unfinished saves are left.");
    }

    mInterpreter->LoadLanguage();
    RegisterCommands();

    cDataFile* settings = mFileSystem->Open(kSettingsFile);
    if (settings->Exists())
    {
        LogTarq("Config file found. Loading...");
        // Read as data: a settings file is no place for other commands.
        mReadingSettings = true;
        const int32_t lines =
            RunDataScript(kSettingsFile, this, [this](const cCommand& line) { return IsSettingsLine(line); });
        mReadingSettings = false;
        if (lines <= 0 && lines != kDataScriptStopped)
            ::Log(2, "Config file holds no settings. The defaults stay.", "Tarq", cString());
    }
    else
    {
        mWidth = 0;
        mHeight = 0;
        SaveConfig();
    }
    mFileSystem->Close(settings);
    LogTarq("Config loaded.");

    CreateGraphics();

    mSoundManager = new cSoundManager();
    if (mSoundManager->HasDevice())
    {
        mSoundManager->SetMusicVolume(mMusicVolume);
        mSoundManager->SetSfxVolume(mEffectsVolume);
    }

    LogTarq("Initialization completed.");
    ::Log(0, " ");
    LogTarq("Initializing application...");
    OnInitApplication();
    LogTarq("Application initialized.");
    ::Log(0, kRule);
    ::Log(0, " ");

    SendToEditor(0, "start", nullptr);

    mInitialised = true;
    StartClocks();
    mFileSystem->AttachTo(this);
    mInterpreter->AttachTo(this);
}

void cTarq::SizeForTheDisplays(int32_t& width, int32_t& height) const
{
    if (FitsTheDisplays(width, height, platform::LargestDisplaySize()))
        return;
    ::Log(2,
          "Screen size " + SizeText(width, height) +
              " is larger than the displays here. The default size is used; the setting is kept.",
          "Tarq", cString());
    width = height = 0;
}

bool cTarq::IsSettingsLine(const cCommand& line) const
{
    static const char* const kSettingsCommands[] = {"screensize", "fullscreen", "customcursors", "SFXVolume",
                                                    "MusicVolume"};
    for (const char* name : kSettingsCommands)
    {
        if (line.GetCommandName().IsEqualText(name))
            return true;
    }
    return false;
}

void cTarq::CreateUserFolders(const cString& root)
{
    // The root itself may be missing in a fresh home folder; it is made the way the base-directory
    // rules ask (mode 0700), one level at a time.
    std::string error;
    const std::string path = root.CStr();
    if (path.empty())
    {
        cModule::Log(2, "Cannot find the user's data folder.");
        return;
    }
    bool ok = true;
    if (!FolderExists(path))
    {
        for (size_t slash = path.find('/', 1); ok; slash = path.find('/', slash + 1))
        {
            ok = MakeFolder(path.substr(0, slash), error);
            if (slash == std::string::npos)
                break;
        }
    }
    if (ok)
        ok = MakeFolder(path + "/MorvaneGames", error) && MakeFolder(path + "/" + kUserFolder, error);
    if (!ok)
        cModule::Log(2, error.c_str());
}

void cTarq::StartClocks()
{
    mCounterFrequency = kCounterFrequency;
    mLastCounter = mCurrentCounter = ReadCounter();
    mLastTick = mCurrentTick = platform::TickCount();
}

void cTarq::Shutdown()
{
    if (!mInitialised)
        return;
    // The quit request is being carried out: scripts of the shutdown itself run whole.
    cInterpreter::SetStopCheck(nullptr);
    RemoveChild(mFileSystem);
    RemoveChild(mInterpreter);
    OnShutdown();
    delete mSoundManager;
    mSoundManager = nullptr;
    DestroyGraphics();
    delete mInterpreter;
    mInterpreter = nullptr;
    SetLogForwardHook(nullptr);
    if (mConsoleLog)
        mConsoleLog->Release();
    mConsoleLog = nullptr;
    mFileSystem->MarkPakNotLoaded();
    delete mFileSystem;
    mFileSystem = nullptr;
    mEditorBuffer.reset();
    mInitialised = false;
}

void cTarq::CreateGraphics()
{
    if (mGraphicsCreated)
        DestroyGraphics();

    if (gServices.renderer)
        mRenderer = gServices.renderer();
    if (mRenderer)
    {
        int32_t width = mWidth, height = mHeight;
        SizeForTheDisplays(width, height);
        mRenderer->Create(kWindowTitle, width, height, mWindowed);
        mRenderer->SetLowDetailTextures(width != 0);
        mRenderer->LoadBrandLogos();
    }

    if (gServices.rootInterface)
        mRootInterface = gServices.rootInterface();
    if (mRootInterface)
    {
        mRootInterface->Create(mConsoleLog);
        int32_t width = 0, height = 0;
        if (mRenderer)
            mRenderer->GetScreenSize(width, height);
        mRootInterface->SetMouseRange(width, height);
    }

    if (mRenderer)
        mRenderer->GetModule()->AttachTo(this);
    if (mRootInterface)
        mRootInterface->GetModule()->AttachTo(this);
    mGraphicsCreated = true;

    platform::Window::AllowScreenSaver(mWindowed);
    // Other programs reach this copy while its window exists.
    if (mLink && mLink->Listen())
        platform::SetMessageSource(mLink.get());
    else if (mLink && !mLinkProblemLogged && !mLink->Problem().empty())
    {
        mLinkProblemLogged = true;
        ::Log(2, cString("The editor link is off: ") + mLink->Problem().c_str(), "Tarq", cString());
    }
}

void cTarq::DestroyGraphics()
{
    if (!mGraphicsCreated)
        return;
    if (mLink)
    {
        platform::SetMessageSource(nullptr);
        mLink->StopListening();
    }
    if (mRootInterface)
    {
        RemoveChild(mRootInterface->GetModule());
        mRootInterface->Destroy();
        mRootInterface.reset();
    }
    if (mRenderer)
    {
        RemoveChild(mRenderer->GetModule());
        mRenderer->Destroy();
        mRenderer.reset();
    }
    // The leave notice asked of the old window never comes; the next window is asked afresh.
    gMouseTracking = false;
    mGraphicsCreated = false;
}

bool cTarq::IsWindowAway() const
{
    const platform::Window* window = platform::MainWindow();
    return window && (window->IsMinimised() || !window->IsInFront());
}

bool cTarq::IsFrameDue() const
{
    if (!mInitialised)
        return false;
    const double waited = double(ReadCounter() - mLastCounter) / double(mCounterFrequency);
    return waited >= kMessageBudget;
}

bool cTarq::Tick()
{
    if (!mInitialised)
        return mQuitRequested;

    mCurrentCounter = ReadCounter();
    mCurrentTick = platform::TickCount();

    // In floating point: an integer quotient would make every frame under a second last 0 s.
    float dt;
    if (mUseTickCount)
        dt = float(uint32_t(mCurrentTick - mLastTick)) * 0.001f;
    else
        dt = float(double(mCurrentCounter - mLastCounter) / double(mCounterFrequency));
    if (dt < 0.0f)
    {
        dt = 0.0f;
        mUseTickCount = true;
    }

    if (IsWindowAway())
        PauseOnFocusLoss();

    if (dt > kMaxFrameTime)
        dt = kMaxFrameTime;
    else if (dt < kFrameTime)
    {
        if (mRenderer)
            mRenderer->CheckDevice();
        platform::Sleep(uint32_t((kFrameTime - dt) * 1000.0f));
        return false;
    }

    if (mResetPending)
    {
        ExecuteLine("reset");
        mResetPending = false;
        return false;
    }

    if (mRootInterface)
    {
        int32_t width = 0, height = 0;
        if (mRenderer)
            mRenderer->GetScreenSize(width, height);
        mRootInterface->SetMouseRange(width, height);
    }
    // Without any renderer the game still runs its frames (there is nothing to lose).
    if (!mRenderer || mRenderer->HoldsBackBuffer())
        OnFrame(dt);
    if (mRenderer)
        mRenderer->RenderFrame(dt);
    if (mSoundManager)
        mSoundManager->Update(dt);

    mLastCounter = mCurrentCounter;
    mLastTick = mCurrentTick;
    return mQuitRequested;
}

void cTarq::PauseOnFocusLoss()
{
    cPlayScreens* screens = GetPlayScreens();
    if (!screens || screens->GetMenuPage() != 16)
        return;
    const cString level = screens->GetLevelScriptName();
    if (!level.IsEmpty() && level.At(level.Length() - 1) == 'c')
        return;
    screens->OpenDialog(1, GetText("GUI_PAUSED"), " ", 5, 0.0f, 0.0f, 0.0f);
    screens->SetDialogButton(4, GetText("GUI_QUIT"), 1);
    screens->SetDialogButton(0, GetText("GUI_CONTINUEGAME"), 1);
    screens->SetDialogButton(1, GetText(level == "level_d_01" ? "GUI_NEWLEVEL" : "GUI_RESTARTLEVEL"), 1);
    screens->SetDialogButton(2, GetText("GUI_LEVELSELECT"), 1);
    screens->SetDialogButton(3, GetText("GUI_OPTIONS"), 1);
    screens->PauseLevel();
    screens->FadeScreen(0xA0000000u, 1.0f);
}

int32_t cTarq::WindowProcedure(const platform::Message& message)
{
    cTarq* app = gRunningApplication;
    cInterfaceService* gui = app ? app->mRootInterface.get() : nullptr;
    cRendererService* renderer = app ? app->mRenderer.get() : nullptr;
    platform::Window* window = platform::MainWindow();

    switch (message.id)
    {
    case platform::kMsgActivate:
        if (gui)
        {
            gui->AcquireKeyboard();
            if (renderer)
                renderer->RecoverDevice();
        }
        ::Log(0, "System: Activate...");
        return 0;

    case platform::kMsgClose:
    case platform::kMsgQuit: // only should it reach the window: the loop takes it out first
        ::Log(0, "System: Close...");
        if (app)
        {
            app->Quit(false);
            // Without a usable device no frame runs the game's quit sequence to its end: ask again,
            // which ends it at once. The window stays until shutdown takes it down.
            if (renderer && !renderer->HoldsBackBuffer())
                app->Quit(true);
        }
        return 0;

    case platform::kMsgQueryOpen:
        ::Log(0, "System: Query Open...");
        if (window)
        {
            window->Show();
            window->Raise();
        }
        return 0;

    case platform::kMsgCopyData:
        if (gInterpreter)
            gInterpreter->ExecuteLine(nullptr, message.text.c_str());
        return 0;

    case platform::kMsgChar:
        if (gui)
            gui->OnChar(message.value);
        return 0;

    case platform::kMsgSysCommand:
        if (message.value == platform::kScMaximize || message.value == platform::kScRestore)
        {
            ::Log(0, "System: Restore...");
            if (window)
            {
                window->Show();
                window->Raise();
            }
            if (renderer)
                renderer->CheckDevice();
        }
        else if ((message.value == platform::kScScreenSave || message.value == platform::kScMonitorPower) &&
                 app && !app->mWindowed)
        {
            ::Log(0, "System: Power...");
        }
        return 0;

    case platform::kMsgMouseMove:
        if (!gui)
            return 0;
        gui->SetMousePixel(int16_t(message.x), int16_t(message.y));
        if (!gMouseTracking && window && window->TrackMouseLeave())
        {
            if (app->mCustomCursors)
                platform::SetCursorShown(false);
            gMouseTracking = true;
        }
        return 0;

    case platform::kMsgLButtonDown:
    case platform::kMsgMButtonDown:
    case platform::kMsgRButtonDown:
        if (gui)
            gui->OnMouseDown(MouseButton(message.id));
        return 0;

    case platform::kMsgLButtonUp:
    case platform::kMsgMButtonUp:
    case platform::kMsgRButtonUp:
        if (gui)
            gui->OnMouseUp(MouseButton(message.id));
        return 0;

    case platform::kMsgMouseWheel:
        if (gui)
            gui->OnMouseWheel(int16_t(message.value));
        return 0;

    case platform::kMsgMouseLeave:
        if (!gui)
            return 0;
        gui->OnMouseUp(2);
        if (app->mCustomCursors)
            platform::SetCursorShown(true);
        gMouseTracking = false;
        return 0;

    default:
        return 0;
    }
}

void cTarq::SendToEditor(int32_t n, const cString& channel, const uint8_t* payload)
{
    if (!mEditorBuffer || !mLink)
        return;
    // Both parts are bounded to the buffer, whatever a log line holds.
    uint8_t* buffer = mEditorBuffer.get();
    std::memset(buffer, 0, kChannelNameSize);
    const int32_t nameLength =
        channel.Length() < kChannelNameSize - 1 ? channel.Length() : kChannelNameSize - 1;
    std::memcpy(buffer, channel.CStr(), size_t(nameLength));
    if (n < 0 || !payload)
        n = 0;
    if (n > kMaxEditorPayload)
        n = kMaxEditorPayload;
    if (n > 0)
        std::memcpy(buffer + kChannelNameSize, payload, size_t(n));
    mLink->SendToEditor(buffer, size_t(kChannelNameSize + n));
}

void cTarq::Quit(bool force)
{
    (void)force;
    mQuitRequested = true;
}

void cTarq::RegisterCommands()
{
    AddCommands(kTarqCommands);
}

void cTarq::ExecuteCommand(cCommand* command)
{
    auto argument = [command](int32_t i) { return command->GetArgument(i); };
    platform::Window* window = platform::MainWindow();
    switch (command->GetId())
    {
    case kCmdQuit:
        mQuitRequested = true;
        break;
    case kCmdScreenSize:
    {
        const int32_t width = argument(0)->GetInt(), height = argument(1)->GetInt();
        const cString asked = "Screen size '" + argument(0)->GetText() + " " + argument(1)->GetText() + "'";
        // The settings file keeps a size larger than this machine's displays for a larger one (this
        // start uses the default); what no display shows would open a window of no use at every
        // start and gives way to the default.
        if (mReadingSettings)
        {
            const bool kept = IsScreenSize(width, height);
            if (!kept)
                ::Log(2,
                      asked + " cannot be shown (a display shows 320 x 240 up to " +
                          SizeText(kLargestScreenSide, kLargestScreenSide) + "). The default size is used.",
                      "Tarq", cString());
            mWidth = kept ? width : 0;
            mHeight = kept ? height : 0;
            break;
        }
        // Asked now, it is for a display of this machine; refused, the size and window stay as they are.
        const platform::DisplayMode largest = platform::LargestDisplaySize();
        if (!IsScreenSize(width, height) || !FitsTheDisplays(width, height, largest))
        {
            const cString bound = largest.width > 0 && largest.height > 0
                                      ? SizeText(largest.width, largest.height)
                                      : SizeText(kLargestScreenSide, kLargestScreenSide);
            ::Log(2,
                  asked + " cannot be shown (a display here shows 320 x 240 up to " + bound +
                      "). The size stays " +
                      (mWidth == 0 && mHeight == 0 ? cString("the default") : SizeText(mWidth, mHeight)) + ".",
                  "Tarq", cString());
            break;
        }
        mWidth = width;
        mHeight = height;
        if (mRenderer)
            mRenderer->SetWindowSize(mWidth, mHeight);
        break;
    }
    case kCmdFullscreen:
        mWindowed = argument(0)->GetValue() == 0.0f;
        break;
    case kCmdCustomCursors:
        mCustomCursors = argument(0)->IsTrue();
        break;
    case kCmdReset:
        if (mRenderer)
        {
            int32_t width = mWidth, height = mHeight;
            SizeForTheDisplays(width, height);
            mRenderer->ResetScreen(kWindowTitle, width, height, mWindowed);
        }
        if (mRootInterface)
            mRootInterface->SetOrtho(mRenderer ? mRenderer->GetVirtualWidth() : 1600.0f, 1200.0f);
        OnReset();
        if (mRootInterface)
            mRootInterface->AcquireKeyboard();
        platform::Window::AllowScreenSaver(mWindowed);
        break;
    case kCmdHide:
        if (window)
            window->Hide();
        mWindowVisible = false;
        break;
    case kCmdShow:
        if (window)
            window->Show();
        mWindowVisible = true;
        break;
    case kCmdSfxVolume:
        if (mSoundManager)
            mSoundManager->SetSfxVolume(argument(0)->GetValue());
        mEffectsVolume = argument(0)->GetValue();
        break;
    case kCmdMusicVolume:
        if (mSoundManager)
            mSoundManager->SetMusicVolume(argument(0)->GetValue());
        mMusicVolume = argument(0)->GetValue();
        break;
    default:
        break;
    }
}
