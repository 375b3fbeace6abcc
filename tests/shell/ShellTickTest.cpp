// ShellTickTest.cpp -- frame timing with an injected clock, the window procedure, commands and the editor
// buffer
#include "ShellSupport.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cInterpreter.h"
#include "kernel/cTarq.h"
#include "platform/Clock.h"
#include "platform/Cursor.h"
#include "platform/Link.h"
#include "support/LinkTestSupport.h"
#include "platform/Window.h"
#include "sound/cSoundManager.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

namespace
{
using namespace shelltest;

// The injected clock: seconds and the tick count are set by the test; sleeps are recorded only.
double gSeconds = 100.0;
// Unsigned and 32 bits wide, so a test can take it through its wrap.
uint32_t gTicks = 5000;
std::vector<uint32_t> gSleeps;

// What the fakes were asked to do. It is global because the application makes the fakes through
// factories and the tests hold no pointer to them; SetUp assigns a fresh one for each test.
struct Calls
{
    int checkDevice = 0;
    int recoverDevice = 0;
    std::vector<float> rendered;
    std::vector<std::string> creates;
    std::vector<std::string> resets;
    std::vector<std::pair<int32_t, int32_t>> windowSizes;
    // An input rather than a record: a test sets it to false to make the renderer report a lost
    // device.
    bool holdsBackBuffer = true;
    std::vector<std::string> gui;
};
Calls gCalls;

// Records the drawing calls but opens a real platform window, because the tests look it up with
// MainWindow and send SDL events to its id.
class FakeRenderer : public cTarq::cRendererService
{
  public:
    FakeRenderer() { mModule.SetName("Renderer"); }
    cModule* GetModule() override { return &mModule; }
    void Create(const cString& title, int32_t width, int32_t height, bool windowed) override
    {
        // Noted before the defaults are filled in, so the tests see what the application asked
        // for: a request for 0 x 0 reads "0x0" here while the window opens at 800 x 600.
        gCalls.creates.push_back(Said(title, width, height, windowed));
        mWindow = platform::Window::Create(title.CStr(), 0, 0, width ? width : 800, height ? height : 600,
                                           platform::WindowStyle::Fixed);
    }
    void SetLowDetailTextures(bool) override {}
    void LoadBrandLogos() override {}
    // The window has to go here: the shutdown test expects MainWindow to be null afterwards.
    void Destroy() override { mWindow.reset(); }
    bool CheckDevice() override
    {
        ++gCalls.checkDevice;
        return gCalls.holdsBackBuffer;
    }
    void RecoverDevice() override { ++gCalls.recoverDevice; }
    void ResetScreen(const cString& title, int32_t width, int32_t height, bool windowed) override
    {
        // Leaves the window as it is; the tests compare the request alone.
        gCalls.resets.push_back(Said(title, width, height, windowed));
    }
    void SetWindowSize(int32_t width, int32_t height) override
    {
        gCalls.windowSizes.emplace_back(width, height);
    }
    bool HoldsBackBuffer() const override { return gCalls.holdsBackBuffer; }
    // With the 800 x 600 screen below, the same proportions give a height of 1600 x 600 / 800 =
    // 1200, the "ortho 1600x1200" the reset test looks for.
    float GetVirtualWidth() const override { return 1600.0f; }
    void GetScreenSize(int32_t& width, int32_t& height) const override
    {
        width = 800;
        height = 600;
    }
    void RenderFrame(float dt) override { gCalls.rendered.push_back(dt); }

  private:
    // One format for Create and ResetScreen, for example "Corvellan 0x0 windowed", so that start
    // and reset can be compared with the same text.
    static std::string Said(const cString& title, int32_t width, int32_t height, bool windowed)
    {
        return std::string(title.CStr()) + " " + std::to_string(width) + "x" + std::to_string(height) +
               (windowed ? " windowed" : " fullscreen");
    }
    cModule mModule;
    std::unique_ptr<platform::Window> mWindow;
};

// Turns input calls of different kinds into short texts in one list, so a test can check their
// order across kinds, such as a move before a button.
class FakeInterface : public cTarq::cInterfaceService
{
  public:
    FakeInterface() { mModule.SetName("Interface"); }
    cModule* GetModule() override { return &mModule; }
    void Create(cConsoleLog*) override {}
    void Destroy() override {}
    void SetMouseRange(int32_t, int32_t) override {}
    void SetOrtho(float w, float h) override
    {
        Note("ortho " + std::to_string(int(w)) + "x" + std::to_string(int(h)));
    }
    void AcquireKeyboard() override { Note("acquire"); }
    void SetMousePixel(int16_t x, int16_t y) override
    {
        Note("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void OnMouseDown(int32_t b) override { Note("down " + std::to_string(b)); }
    void OnMouseUp(int32_t b) override { Note("up " + std::to_string(b)); }
    void OnMouseWheel(int16_t d) override { Note("wheel " + std::to_string(d)); }
    void OnChar(int32_t c) override { Note("char " + std::to_string(c)); }

  private:
    static void Note(const std::string& s) { gCalls.gui.push_back(s); }
    cModule mModule;
};

// The screens of a level in play, as the pause needs them.
class FakeScreens : public cTarq::cPlayScreens
{
  public:
    int32_t GetMenuPage() override { return page; }
    void OpenDialog(int32_t kind, const cString& title, const cString& message, int32_t buttons, float a,
                    float b, float c) override
    {
        // The three floats shrink to " 0" when all are zero and to " offset" otherwise; the pause
        // is expected to pass zeros.
        calls.push_back("dialog " + std::to_string(kind) + " " + title.CStr() + " '" + message.CStr() + "' " +
                        std::to_string(buttons) + (a == 0 && b == 0 && c == 0 ? " 0" : " offset"));
        // An open dialog shows as another page. The second tick of the pause test relies on this
        // to find no level in play and open nothing more.
        page = 21;
    }
    void SetDialogButton(int32_t index, const cString& caption, int32_t enabled) override
    {
        calls.push_back("button " + std::to_string(index) + " " + caption.CStr() + " " +
                        std::to_string(enabled));
    }
    cString GetLevelScriptName() override { return level.c_str(); }
    void PauseLevel() override { calls.push_back("pause"); }
    void FadeScreen(uint32_t colour, float seconds) override
    {
        char text[64];
        // Eight hex digits with leading zeros, so the text has the same width for any colour.
        std::snprintf(text, sizeof text, "fade %08X %.1f", colour, seconds);
        calls.push_back(text);
    }
    // Page and level start as a pair that does pause; the cases of the pause test overwrite both.
    int32_t page = 16;
    std::string level = "level_1_01";
    std::vector<std::string> calls;
};

// The application under test: the base, with its hooks recorded.
class TestApplication : public cTarq
{
  public:
    // Replaces the base's hook without calling it, so a frame leaves nothing but its time.
    void OnFrame(float dt) override { frames.push_back(dt); }
    void Quit(bool force) override
    {
        // Noted first and then passed on, because the tests also check the request the base keeps
        // and the tick that ends the loop.
        quits.push_back(force);
        cTarq::Quit(force);
    }
    // Counts only and writes no file, so a test's config.vsc is the one it wrote itself.
    void SaveConfig() override { ++configWrites; }
    cPlayScreens* GetPlayScreens() override { return screens; }
    std::vector<float> frames;
    std::vector<bool> quits;
    int configWrites = 0;
    // Not owned. A test that points it at a local object must set it back to null before that
    // object ends.
    FakeScreens* screens = nullptr;
};

// Prepares folders, clocks and service factories for each test but does not make the application.
// A test calls Start itself, after it has written settings files or changed the environment that
// start-up reads.
class Shell : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // Comes first, so that nothing below can pick up the real user's folders.
        root.UseForThisProcess();
        gCalls = Calls();
        gSleeps.clear();
        gSeconds = 100.0;
        gTicks = 5000;
        platform::ClockHooks hooks;
        hooks.seconds = [] { return gSeconds; };
        hooks.tickCount = [] { return gTicks; };
        hooks.sleep = [](uint32_t ms) { gSleeps.push_back(ms); };
        platform::SetClockHooks(hooks);
        cTarq::cServices services;
        // The application gets factories, not objects: it makes and owns the fakes itself, which
        // is why they report through gCalls.
        services.renderer = [] { return std::unique_ptr<cTarq::cRendererService>(new FakeRenderer); };
        services.rootInterface = [] { return std::unique_ptr<cTarq::cInterfaceService>(new FakeInterface); };
        cTarq::SetServices(services);
    }

    void TearDown() override
    {
        // The application goes while its services and the injected clocks are still in place, and
        // video is shut down last, after the window is gone.
        app.reset();
        cTarq::SetServices({});
        platform::SetClockHooks({});
        platform::ShutdownVideo();
    }

    TestApplication& Start()
    {
        app = std::make_unique<TestApplication>();
        // Set before Init, so that code run during the start already finds the application through
        // the global.
        gRunningApplication = app.get();
        app->Init();
        return *app;
    }

    // Advances the injected clocks.
    static void Advance(double seconds)
    {
        gSeconds += seconds;
        // Rounded to the nearest millisecond at each step: 0.0117 s adds 12 ticks. The two clocks
        // can therefore differ slightly after several steps.
        gTicks += uint32_t(seconds * 1000.0 + 0.5);
    }

    static void Pump()
    {
        // Takes what SDL has queued and hands it on message by message, so a pushed SDL event
        // travels through the platform's translation before it reaches the window procedure.
        platform::Message m;
        while (platform::PeekMessage(m))
            cTarq::WindowProcedure(m);
    }

    // True when a line with that text is in the console history.
    static bool Logged(const std::string& text)
    {
        // Counts from 1, the latest entry, backwards; places without an entry give null and are
        // passed over. The whole text must match, not a part of it.
        for (int32_t i = 1; i <= gConsoleLog.RingSize(); ++i)
            if (cLogEntry* entry = gConsoleLog.GetLatest(i); entry && text == entry->text.CStr())
                return true;
        return false;
    }

    // Declared before the application and so destroyed after it; its destructor restores the
    // environment and deletes the folders.
    TempRoot root;
    std::unique_ptr<TestApplication> app;
};

// The two steps add up to 5 + 11.7 = 16.7 ms, just over a frame's 16.67 ms. If the sleeping tick
// moved the last readings, the second tick would measure 11.7 ms and sleep again.
TEST_F(Shell, ShortFrameSleepsOutTheRestWithoutAdvancingTheClocks)
{
    TestApplication& a = Start();
    Advance(0.005);
    EXPECT_FALSE(a.Tick());
    ASSERT_EQ(gSleeps, std::vector<uint32_t>{11}) << "trunc((0.016666668 - 0.005) x 1000)";
    EXPECT_TRUE(a.frames.empty());
    EXPECT_TRUE(gCalls.rendered.empty());
    EXPECT_EQ(gCalls.checkDevice, 1) << "a sleeping tick only checks the device";

    // Measured from the same last readings: the whole 16.7 ms.
    Advance(0.0117);
    EXPECT_FALSE(a.Tick());
    ASSERT_EQ(a.frames.size(), 1u);
    EXPECT_NEAR(a.frames[0], 0.0167f, 1e-4f);
    ASSERT_EQ(gCalls.rendered.size(), 1u);
    EXPECT_EQ(gCalls.rendered[0], a.frames[0]) << "hook and renderer see the same frame time";
}

// Messages may hold a frame back for the budget only; then the loop ticks before the next one.
TEST_F(Shell, FramesAreDueOnceMessagesHeldThemBackForTheBudget)
{
    TestApplication& a = Start();
    EXPECT_FALSE(a.IsFrameDue());
    Advance(cTarq::kMessageBudget * 0.5);
    EXPECT_FALSE(a.IsFrameDue());
    // Together 1.1 budgets: past the limit with room for rounding, while either step alone stays
    // below it.
    Advance(cTarq::kMessageBudget * 0.6);
    EXPECT_TRUE(a.IsFrameDue());
    EXPECT_FALSE(a.Tick());
    ASSERT_EQ(a.frames.size(), 1u) << "a due frame runs at once, without a sleep";
    EXPECT_TRUE(gSleeps.empty());
    // The frame took new readings, so the wait for the next one starts from zero.
    EXPECT_FALSE(a.IsFrameDue());
}

// A link that cannot listen (a runtime folder too deep for a socket address) says why, once.
TEST_F(Shell, LinkThatCannotListenSaysWhyOnce)
{
    std::string deep = root.Runtime();
    // A Unix socket address on Linux holds 108 bytes of path. Each level is really created, so the
    // length is the one thing that stops the link, not a folder that does not exist.
    while (deep.size() < 110)
    {
        deep += "/deeper";
        mkdir(deep.c_str(), 0700);
    }
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    TestApplication& a = Start();
    a.CreateGraphics(); // a second window, as a reset of the screen makes
    int logged = 0;
    for (int32_t i = 1; i <= gConsoleLog.RingSize(); ++i)
        if (cLogEntry* e = gConsoleLog.GetLatest(i))
            logged += std::string(e->text.CStr()).rfind("The editor link is off: the path ", 0) == 0 &&
                      std::string(e->text.CStr()).find("too long for a socket address") != std::string::npos;
    EXPECT_EQ(logged, 1);
    // Back to the short path before TearDown takes the application down.
    setenv("XDG_RUNTIME_DIR", root.Runtime().c_str(), 1);
}

TEST_F(Shell, FrameTimesAreSecondsAsFloatsCappedAtTwoTenths)
{
    TestApplication& a = Start();
    // Each time is longer than a frame's 16.67 ms, 0.0175 s only just, so no tick sleeps. 0.2 lies
    // on the cap itself, and the three longer times must come out as 0.2.
    const struct
    {
        double elapsed;
        float expected;
    } cases[] = {{0.1, 0.1f}, {0.0175, 0.0175f}, {0.2, 0.2f}, {0.25, 0.2f}, {1.5, 0.2f}, {30.0, 0.2f}};
    for (const auto& c : cases)
    {
        // Emptied for each case, so that the count of one below belongs to this tick.
        a.frames.clear();
        Advance(c.elapsed);
        a.Tick();
        ASSERT_EQ(a.frames.size(), 1u) << c.elapsed;
        EXPECT_NEAR(a.frames[0], c.expected, 1e-5f) << c.elapsed;
    }
    EXPECT_TRUE(gSleeps.empty());
}

TEST_F(Shell, CounterRunningBackwardsSwitchesToTheTickCountForGood)
{
    TestApplication& a = Start();
    gSeconds -= 3.0; // the counter jumps back
    a.Tick();
    EXPECT_TRUE(a.frames.empty()) << "that frame is 0 s long: a sleeping tick";
    ASSERT_EQ(gSleeps.size(), 1u);
    // A frame of 0 s leaves the whole length to wait: trunc(0.016666668 x 1000) = 16.
    EXPECT_EQ(gSleeps[0], 16u);

    // From now on only the tick count counts, through its wrap.
    gTicks += 25;
    // The seconds have not moved since the last tick, so a frame of 25 ms can only come from the
    // tick count.
    a.Tick();
    ASSERT_EQ(a.frames.size(), 1u);
    EXPECT_NEAR(a.frames[0], 0.025f, 1e-6f);
    gTicks = 0xFFFFFFF0u;
    // Moves the counter forward again as a temptation to return to it. It stands still for the
    // tick after this one, so a return would show there as a frame of 0 s.
    gSeconds += 100.0;
    a.Tick();       // a long frame, capped
    gTicks += 0x30; // wraps past zero
    // 0xFFFFFFF0 + 0x30 wraps to 0x20, yet the unsigned difference is still 0x30 = 48 ms.
    a.Tick();
    ASSERT_EQ(a.frames.size(), 3u);
    EXPECT_NEAR(a.frames[2], 0.048f, 1e-6f);
}

TEST_F(Shell, LostDeviceSkipsTheHookButDrawingAndSoundGoOn)
{
    TestApplication& a = Start();
    gCalls.holdsBackBuffer = false;
    // Longer than a frame, so the missing hook call is due to the lost device and not to a
    // sleeping tick.
    Advance(0.02);
    a.Tick();
    EXPECT_TRUE(a.frames.empty());
    EXPECT_EQ(gCalls.rendered.size(), 1u);
}

TEST_F(Shell, PendingResetRunsOnTheNextWorkingTick)
{
    TestApplication& a = Start();
    a.ExecuteLine("fullscreen 0");
    EXPECT_TRUE(gCalls.resets.empty()) << "fullscreen alone changes nothing visible";
    a.SetResetPending(true);
    Advance(0.01);
    a.Tick();
    EXPECT_TRUE(gCalls.resets.empty()) << "not on a sleeping tick";
    // The sleeping tick kept its readings, so 10 + 10 = 20 ms have now passed, more than a frame
    // needs.
    Advance(0.01);
    a.Tick();
    ASSERT_EQ(gCalls.resets.size(), 1u);
    // 0 x 0 since no size was ever set in this test; "windowed" comes from the fullscreen command
    // above, which had no visible effect until now.
    EXPECT_EQ(gCalls.resets[0], "Corvellan 0x0 windowed");
    EXPECT_FALSE(a.IsResetPending());
    EXPECT_TRUE(a.frames.empty()) << "the reset tick runs no frame";
    const std::vector<std::string> gui = gCalls.gui;
    EXPECT_NE(std::find(gui.begin(), gui.end(), "ortho 1600x1200"), gui.end());
    EXPECT_EQ(gui.back(), "acquire") << "the keyboard is acquired again last";
    Advance(0.02);
    a.Tick();
    EXPECT_EQ(a.frames.size(), 1u);
}

TEST_F(Shell, ApplicationCommands)
{
    TestApplication& a = Start();
    a.ExecuteLine("screensize 800 600");
    EXPECT_EQ(a.GetWidth(), 800);
    EXPECT_EQ(a.GetHeight(), 600);
    ASSERT_EQ(gCalls.windowSizes.size(), 1u) << "the renderer decides: it moves only windowed windows";
    a.ExecuteLine("screensize 100 100");
    EXPECT_EQ(a.GetWidth(), 800) << "a refused size changes nothing";
    EXPECT_EQ(a.GetHeight(), 600);
    // Still one call: the refused size did not reach the renderer either.
    EXPECT_EQ(gCalls.windowSizes.size(), 1u);
    a.ExecuteLine("screensize");
    EXPECT_EQ(a.GetWidth(), 1024) << "the template's defaults";
    a.ExecuteLine("SFXVolume 0.25");
    a.ExecuteLine("MusicVolume 0.5");
    EXPECT_FLOAT_EQ(a.GetEffectsVolume(), 0.25f);
    EXPECT_FLOAT_EQ(a.GetMusicVolume(), 0.5f);
    // A machine without a sound device still runs the test; there only the application's own
    // values are checked.
    if (a.GetSoundManager()->HasDevice())
    {
        EXPECT_FLOAT_EQ(a.GetSoundManager()->GetSfxVolume(), 0.25f);
    }
    a.ExecuteLine("customcursors 0");
    EXPECT_FALSE(a.HasCustomCursors());
    platform::Window* window = platform::MainWindow();
    ASSERT_NE(window, nullptr);
    a.ExecuteLine("show");
    EXPECT_TRUE(window->IsVisible());
    a.ExecuteLine("hide");
    EXPECT_FALSE(window->IsVisible());
    EXPECT_FALSE(a.IsWindowVisible());
    EXPECT_FALSE(a.IsQuitRequested());
    a.ExecuteLine("quit");
    // Past a frame's length, so that this is a working tick and not a sleeping one.
    Advance(0.02);
    EXPECT_TRUE(a.Tick()) << "the tick that finds the quit request ends the loop";
}

TEST_F(Shell, SettingsFileRunsOnTheApplicationBeforeTheSoundManager)
{
    // mkdir makes one level at a time, so the parents come first. All of it must stand before
    // Start, which reads the file.
    mkdir((root.Home() + "/.local").c_str(), 0700);
    mkdir((root.Home() + "/.local/share").c_str(), 0700);
    mkdir((root.Home() + "/.local/share/MorvaneGames").c_str(), 0700);
    mkdir(root.UserFolder().c_str(), 0700);
    // The stream is a temporary: it is closed, and its text on disk, at the end of this statement
    // and thus before Start.
    std::ofstream(root.UserFolder() + "/config.vsc")
        << "SFXVolume 0.5\r\nfullscreen 0\r\nscreensize 800 600\r\n";
    TestApplication& a = Start();
    // With a file present the start leaves the settings alone; FirstStartWritesTheSettingsAtOnce
    // shows the other case.
    EXPECT_EQ(a.configWrites, 0);
    EXPECT_TRUE(Logged("Config file found. Loading..."));
    EXPECT_FLOAT_EQ(a.GetEffectsVolume(), 0.5f);
    EXPECT_TRUE(a.IsWindowed());
    EXPECT_EQ(a.GetWidth(), 800);
    if (a.GetSoundManager()->HasDevice())
    {
        EXPECT_FLOAT_EQ(a.GetSoundManager()->GetSfxVolume(), 0.5f) << "start-up applies what the file stored";
    }
}

// A stored size larger than every display here gives this start's window, and each reset's, the
// default size; the size stays the player's, for a larger display.
TEST_F(Shell, AStoredSizeLargerThanTheDisplaysMakesTheDefaultWindowAndStaysSet)
{
    const platform::DisplayMode largest = platform::LargestDisplaySize();
    ASSERT_GT(largest.width, 0);
    // One pixel too wide and exactly high enough: a single side over the limit is enough to refuse
    // the size.
    const int32_t width = largest.width + 1, height = largest.height;
    for (const std::string& folder : {root.Home() + "/.local", root.Home() + "/.local/share",
                                      root.Home() + "/.local/share/MorvaneGames", root.UserFolder()})
        mkdir(folder.c_str(), 0700);
    std::ofstream(root.UserFolder() + "/config.vsc")
        << "fullscreen 0\r\nscreensize " << width << " " << height << "\r\n";
    TestApplication& a = Start();
    // 0 x 0 is how the application asks the renderer for the default size; the stored numbers do
    // not reach it.
    EXPECT_EQ(gCalls.creates, std::vector<std::string>{"Corvellan 0x0 windowed"});
    EXPECT_TRUE(Logged("Screen size " + std::to_string(width) + " x " + std::to_string(height) +
                       " is larger than the displays here. The default size is used; the setting is kept."));
    EXPECT_EQ(a.GetWidth(), width);
    EXPECT_EQ(a.GetHeight(), height);
    // A reset asks for a size anew, so it has to make the same choice as the start did and also
    // leave the stored width alone.
    a.SetResetPending(true);
    Advance(0.02);
    a.Tick();
    EXPECT_EQ(gCalls.resets, std::vector<std::string>{"Corvellan 0x0 windowed"});
    EXPECT_EQ(a.GetWidth(), width);
}

TEST_F(Shell, FirstStartWritesTheSettingsAtOnce)
{
    TestApplication& a = Start();
    EXPECT_EQ(a.configWrites, 1);
    // Zero stands for no size chosen; the application hands it on as it is, as the "0x0" requests
    // in the other tests show.
    EXPECT_EQ(a.GetWidth(), 0);
    EXPECT_EQ(a.GetHeight(), 0);
    EXPECT_FALSE(a.IsWindowed());
    EXPECT_TRUE(a.HasCustomCursors());
    EXPECT_FLOAT_EQ(a.GetEffectsVolume(), 1.0f);
    EXPECT_FLOAT_EQ(a.GetMusicVolume(), 0.6f);
    struct stat st;
    // SaveConfig is only counted here, so the folder comes from the start-up itself and not from
    // writing the file.
    EXPECT_EQ(stat(root.UserFolder().c_str(), &st), 0);
}

TEST_F(Shell, UserFolderFailuresAreLogged)
{
    // A file where the data folder should be: nothing can be made below it.
    std::ofstream(root.Path() + "/notafolder") << "x";
    // Set after the fixture has removed the variable and before Start reads it; from then on the
    // data folder is looked for below a plain file, where mkdir fails.
    setenv("XDG_DATA_HOME", (root.Path() + "/notafolder").c_str(), 1);
    Start();
    bool found = false;
    for (int32_t i = 1; i <= gConsoleLog.RingSize() && !found; ++i)
        if (cLogEntry* e = gConsoleLog.GetLatest(i))
            found = std::string(e->text.CStr())
                        .rfind("Cannot create folder '" + root.Path() + "/notafolder", 0) == 0;
    EXPECT_TRUE(found);
    // Back to the state the fixture made; the value from before the test returns with the
    // destructor of root.
    unsetenv("XDG_DATA_HOME");
}

TEST_F(Shell, ShutdownRunsOnceAndTakesEverythingDown)
{
    TestApplication& a = Start();
    EXPECT_EQ(a.GetChildCount(), 4) << "file system, interpreter, renderer, interface";
    a.Shutdown();
    EXPECT_FALSE(a.IsInitialised());
    EXPECT_EQ(gInterpreter, nullptr);
    EXPECT_EQ(gLogSink, nullptr);
    EXPECT_EQ(a.GetChildCount(), 0);
    EXPECT_EQ(platform::MainWindow(), nullptr);
    // The second call must find nothing left to do. TearDown destroys the same application once
    // more after this.
    a.Shutdown();
    EXPECT_FALSE(a.Tick()) << "no tick work after shutdown";
}

TEST_F(Shell, WindowProcedureForwardsInputAndHandlesTheCursor)
{
    TestApplication& a = Start();
    // The checks below count from zero: the cursor is hidden while the counter is negative.
    ASSERT_EQ(platform::CursorCounter(), 0);
    gCalls.gui.clear();
    platform::Message m;
    m.id = platform::kMsgMouseMove;
    // 70000 - 65536 = 4464, the x that the expected list holds.
    m.x = 70000; // only the low 16 bits count
    m.y = 20;
    cTarq::WindowProcedure(m);
    EXPECT_LT(platform::CursorCounter(), 0) << "custom cursors hide the system one over the window";
    m.x = 3;
    cTarq::WindowProcedure(m);
    // A second move must not lower the counter to -2, or the single step up on leaving would not
    // bring the cursor back.
    EXPECT_EQ(platform::CursorCounter(), -1) << "hidden once per visit";
    // Left, middle and right become buttons 0, 1 and 2; the mix of down and up shows that both the
    // number and the direction are passed on.
    for (uint32_t id : {platform::kMsgLButtonDown, platform::kMsgMButtonUp, platform::kMsgRButtonDown})
    {
        m.id = id;
        cTarq::WindowProcedure(m);
    }
    m = {};
    m.id = platform::kMsgMouseWheel;
    m.value = -120;
    cTarq::WindowProcedure(m);
    m.id = platform::kMsgChar;
    m.value = 13;
    cTarq::WindowProcedure(m);
    m.id = platform::kMsgMouseLeave;
    cTarq::WindowProcedure(m);
    EXPECT_EQ(platform::CursorCounter(), 0) << "shown again outside";
    EXPECT_FALSE(gMouseTracking);
    // The last entry, "up 2", comes from the leave message: leaving the window releases the right
    // button, here the one pressed above.
    const std::vector<std::string> expected = {"move 4464,20", "move 3,20",  "down 0",  "up 1",
                                               "down 2",       "wheel -120", "char 13", "up 2"};
    EXPECT_EQ(gCalls.gui, expected);

    m.id = platform::kMsgActivate;
    m.value = 1;
    gCalls.gui.clear();
    cTarq::WindowProcedure(m);
    EXPECT_EQ(gCalls.gui, std::vector<std::string>{"acquire"});
    // Becoming active also makes the renderer try to get its device back, once per message.
    EXPECT_EQ(gCalls.recoverDevice, 1);
    EXPECT_TRUE(Logged("System: Activate..."));
    (void)a;
}

TEST_F(Shell, RebuiltWindowStillReportsThePointerLeaving)
{
    TestApplication& a = Start();
    platform::Message move;
    move.id = platform::kMsgMouseMove;
    cTarq::WindowProcedure(move);
    ASSERT_TRUE(gMouseTracking);

    // The old window goes with its pending leave notice; the new one must be asked for its own.
    a.CreateGraphics();
    platform::Window* window = platform::MainWindow();
    ASSERT_NE(window, nullptr);
    // If the tracking flag had survived the rebuild, this move would not ask the new window for a
    // leave notice and the event below would go unreported.
    cTarq::WindowProcedure(move);
    gCalls.gui.clear();
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    // The id ties the event to the new window; the old one's id would no longer lead to it.
    e.window.windowID = SDL_GetWindowID(window->Handle());
    e.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&e);
    Pump();
    // The release is sent although no button was pressed in this test: leaving does not check for
    // one.
    EXPECT_EQ(gCalls.gui, std::vector<std::string>{"up 2"});
    EXPECT_EQ(platform::CursorCounter(), 0) << "the system cursor is back outside the window";
    EXPECT_FALSE(gMouseTracking);
}

TEST_F(Shell, CloseQuitsThroughTheQuitSequenceEvenWithTheDeviceLost)
{
    TestApplication& a = Start();
    platform::Message close;
    // A quit message that reaches the window is taken as a close.
    for (uint32_t id : {platform::kMsgClose, platform::kMsgQuit})
    {
        // Both records are emptied for each message, or the quit and the log line of the close
        // would also satisfy the checks for the quit message.
        a.quits.clear();
        gConsoleLog.Clear();
        close.id = id;
        EXPECT_EQ(cTarq::WindowProcedure(close), 0);
        EXPECT_EQ(a.quits, std::vector<bool>{false}) << id;
        EXPECT_TRUE(Logged("System: Close...")) << id;
        EXPECT_NE(platform::MainWindow(), nullptr) << "the window stays until the quit completes";
    }
    close.id = platform::kMsgClose;

    // With the device lost no frame could finish the game's fade-out: the request is repeated.
    a.quits.clear();
    gCalls.holdsBackBuffer = false;
    cTarq::WindowProcedure(close);
    // First the ordinary request, then the forced one, both within the same message.
    EXPECT_EQ(a.quits, (std::vector<bool>{false, true}));
    EXPECT_NE(platform::MainWindow(), nullptr);
    Advance(0.02);
    // The loop ends although the device is still lost.
    EXPECT_TRUE(a.Tick());
}

TEST_F(Shell, CopyDataLinesRunLikeConsoleLines)
{
    TestApplication& a = Start();
    platform::Message line;
    line.id = platform::kMsgCopyData;
    line.text = "echo from-the-editor";
    cTarq::WindowProcedure(line);
    EXPECT_TRUE(Logged("from-the-editor"));
    line.text = "quit";
    cTarq::WindowProcedure(line);
    // The request stands as soon as the message has been handled; no tick is needed for a line to
    // run.
    EXPECT_TRUE(a.IsQuitRequested());
}

// One row of the pause test. The button text is compared only where a pause is expected, so the
// other rows leave it empty.
struct PauseCase
{
    int32_t page;
    const char* level;
    bool pauses;
    const char* secondButton;
};

TEST_F(Shell, MinimisedWindowPausesALevelInPlay)
{
    // Page 16 is needed but not sufficient: level_3_05c stays unpaused on it. Pages 1 and 21 do
    // not pause even with a level that otherwise would, and level_d_01 offers "New" where
    // level_1_01 offers "Restart".
    const PauseCase cases[] = {{16, "level_1_01", true, "Restart"},
                               {16, "level_d_01", true, "New"},
                               {16, "level_3_05c", false, ""},
                               {1, "level_1_01", false, ""},
                               {21, "level_1_01", false, ""}};
    // The buttons' texts, from a data folder of the test's own.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    mkdir((root.Path() + "/data").c_str(), 0700);
    mkdir((root.Path() + "/data/scripts").c_str(), 0700);
    // Names and texts alternate, each ended by a zero byte. The array's own terminator ends the
    // last text, which is why sizeof is written in full and not one byte less.
    const char texts[] = "GUI_PAUSED\0Paused\0GUI_QUIT\0Quit\0GUI_CONTINUEGAME\0Continue\0GUI_NEWLEVEL\0New\0"
                         "GUI_RESTARTLEVEL\0Restart\0GUI_LEVELSELECT\0Levels\0GUI_OPTIONS\0Options";
    std::ofstream(root.Path() + "/data/scripts/lang0.vln", std::ios::binary).write(texts, sizeof texts);
    // Start-up looks for data/scripts from the working folder, so the switch has to come before
    // Start.
    ASSERT_EQ(chdir(root.Path().c_str()), 0);
    TestApplication& a = Start();
    // The working folder belongs to the whole process. It is restored before a later ASSERT can
    // end the test early and leave it to the tests that follow.
    ASSERT_EQ(chdir(cwd), 0);
    for (const PauseCase& c : cases)
    {
        FakeScreens screens;
        screens.page = c.page;
        screens.level = c.level;
        a.screens = &screens;
        // Minimised through the window's own messages.
        platform::Window* window = platform::MainWindow();
        ASSERT_NE(window, nullptr);
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->Handle());
        e.window.event = SDL_WINDOWEVENT_MINIMIZED;
        SDL_PushEvent(&e);
        Pump();
        // Confirms that the event went through SDL and the platform window before the ticks are
        // judged.
        ASSERT_TRUE(window->IsMinimised());
        Advance(0.02);
        a.Tick();
        Advance(0.02);
        a.Tick(); // the open dialog changed the page: no second dialog
        if (c.pauses)
        {
            // Five buttons are announced and five captions follow, number 4 first. The level is
            // paused only once the dialog is complete, and the fade comes last.
            const std::vector<std::string> expected = {"dialog 1 Paused ' ' 5 0",
                                                       "button 4 Quit 1",
                                                       "button 0 Continue 1",
                                                       std::string("button 1 ") + c.secondButton + " 1",
                                                       "button 2 Levels 1",
                                                       "button 3 Options 1",
                                                       "pause",
                                                       "fade A0000000 1.0"};
            EXPECT_EQ(screens.calls, expected) << c.level;
        }
        else
        {
            EXPECT_TRUE(screens.calls.empty()) << c.page << " " << c.level;
        }
        // The same window serves all cases, so it must be restored before the next one minimises
        // it again.
        e.window.event = SDL_WINDOWEVENT_RESTORED;
        SDL_PushEvent(&e);
        Pump();
        // The fake ends with this round of the loop; the application must not keep a pointer to
        // it.
        a.screens = nullptr;
    }
    EXPECT_TRUE(Logged("System: Restore..."));
    EXPECT_TRUE(Logged("System: Query Open..."));
}

TEST_F(Shell, EditorMessagesAreBoundedToTheBuffer)
{
    // Listens before Start, so that the blocks of the start-up are received as well.
    FakeEditor editor(root.LinkFolder(), true);
    TestApplication& a = Start();
    // The base for the indexes below: the start sends many log lines, and their number is not
    // fixed here.
    const size_t startUp = editor.Blocks().size();
    ASSERT_GT(startUp, 10u);
    const std::vector<uint8_t> start = editor.Blocks().back();
    ASSERT_EQ(start.size(), 64u) << "start carries no payload";
    EXPECT_STREQ(reinterpret_cast<const char*>(start.data()), "start");

    // 63 characters and a zero fill the 64 bytes of the name exactly; the name of 100 must be cut
    // to the same 63.
    const std::string name63(63, 'n');
    const std::string name100(100, 'm');
    const std::vector<uint8_t> big(cTarq::kMaxEditorPayload + 500, 'p');
    // The size counts three bytes without the terminator, so the block is 64 + 3 = 67 bytes long.
    a.SendToEditor(3, name63.c_str(), reinterpret_cast<const uint8_t*>("abc"));
    a.SendToEditor(0, name100.c_str(), nullptr);
    a.SendToEditor(int32_t(big.size()), "big", big.data());
    std::vector<std::vector<uint8_t>> blocks = editor.Blocks();
    ASSERT_EQ(blocks.size(), startUp + 3);
    const std::vector<uint8_t>& first = blocks[startUp];
    ASSERT_EQ(first.size(), 67u);
    EXPECT_EQ(std::string(first.begin(), first.begin() + 63), name63);
    EXPECT_EQ(first[63], 0) << "the terminator in byte 63";
    EXPECT_EQ(std::string(first.begin() + 64, first.end()), "abc");
    const std::vector<uint8_t>& second = blocks[startUp + 1];
    ASSERT_EQ(second.size(), 64u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second.data())), std::string(63, 'm'));
    // 500 bytes over the limit: the block fills the buffer to its end and the rest is dropped.
    EXPECT_EQ(blocks[startUp + 2].size(), size_t(cTarq::kEditorBufferSize)) << "a long payload is cut to fit";

    // Every log line goes out on "consoleoutput" as name, type and text.
    a.cModule::Log(2, "checked");
    // Blocks are fetched again after the log line. The assignment replaces the vectors that first
    // and second refer to, so neither may be used from here on.
    blocks = editor.Blocks();
    const std::vector<uint8_t>& logged = blocks.back();
    EXPECT_STREQ(reinterpret_cast<const char*>(logged.data()), "consoleoutput");
    // The payload runs to the end of the block with no terminator, or this comparison would fail;
    // the type 2 given to Log appears as "Warning".
    EXPECT_EQ(std::string(logged.begin() + 64, logged.end()), "Tarq[TARQ]: Warning: checked");
}
} // namespace

// Projectiles and game entities share the application's generator, so two of them in a row differ.
TEST(ShellSeeds, EntitySeedsStepTheApplicationsGenerator)
{
    // A tick count fixed at 1 makes the seeds predictable.
    platform::ClockHooks hooks;
    hooks.tickCount = [] { return uint32_t(1); };
    platform::SetClockHooks(hooks);
    {
        cTarq app;
        // The numbers fit a step of seed x 69069 + 1: from 1 it gives 69070, and half of that,
        // 34535, leaves 1768 after the division by 32767.
        EXPECT_EQ(DrawEntitySeed(), (69070u >> 1) % 32767u);
        // 69070 x 69069 + 1 = 4770595831, which is 475628535 in 32 bits. The second draw continues
        // from the first, and the application keeps the new seed.
        EXPECT_EQ(DrawEntitySeed(), (475628535u >> 1) % 32767u);
        EXPECT_EQ(app.GetRandom().GetSeed(), 475628535u);
    }
    // Without an application the tick count stands in for the seed, every time.
    EXPECT_EQ(DrawEntitySeed(), (69070u >> 1) % 32767u);
    // Nothing stores the step without an application, so the same tick count gives the same value
    // again.
    EXPECT_EQ(DrawEntitySeed(), (69070u >> 1) % 32767u);
    // No fixture does it for this test, so the hook is taken out here; otherwise the clock would
    // stand still for whatever runs next.
    platform::SetClockHooks({});
}
