// RendererScreenTest.cpp -- window sizes and the device's fallback chain of formats, sizes and modes
#include "RendererTestSupport.h"

#include "graphics/cScreen.h"
#include "platform/Window.h"

#include <gmock/gmock.h>
#include <sstream>

using namespace rendertest;
using platform::Format;
using platform::Result;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{
// The log lines of the screen and the renderer, in order.
std::vector<std::string> ChainLines(const filetest::Capture& log)
{
    // A line is kept when the prefix stands at its very start, which rfind with position 0 tests.
    // The prefix plus one more space is a blank message and is dropped. The prefix is 16
    // characters long, so substr(16) leaves the bare message.
    std::vector<std::string> lines;
    std::stringstream all(log.AllLines());
    for (std::string line; std::getline(all, line);)
        if (line.rfind("Screen[SCREEN]: ", 0) == 0 && line != "Screen[SCREEN]:  ")
            lines.push_back(line.substr(16));
    return lines;
}

// MakeDevice returns false, so SetUp stops after CreateDirect3D and each test makes its device
// through Start, with the size, mode and hooks it needs.
class Screen : public RendererTest
{
  protected:
    // SetUp calls this when the fixture is already constructed, so desktop and modes hold their
    // values by then. They are copied here: a later change to the members reaches the adapter only
    // if it is assigned to it again.
    platform::AdapterDescription Description() override
    {
        platform::AdapterDescription d;
        d.desktop = desktop;
        d.modes = modes;
        d.workWidth = 1920;
        d.workHeight = 1040;
        d.caps = {4096, 4096, 8, 8, true};
        return d;
    }
    bool MakeDevice() override { return false; }
    void Start(int32_t width, int32_t height, bool windowed, bool expected = true)
    {
        // Clearing first lets ChainLines return the lines of this one InitDevice call, even when a
        // test starts several devices.
        log.Clear();
        EXPECT_EQ(renderer->InitDevice("Corvellan", width, height, windowed), expected);
    }
    // Null when InitDevice found no usable mode, so a test that may fail there has to check before
    // using it.
    cScreen* Made() { return renderer->GetScreen(); }

    platform::AdapterMode desktop{1920, 1080, 60, Format::X8R8G8B8};
    // Each mode is X8R8G8B8, which is why ARGB32 attempts leave no line. 960 x 600 and 1024 x 768
    // are absent on purpose: tests ask for them to start the fallbacks.
    std::vector<platform::AdapterMode> modes{{800, 600, 60, Format::X8R8G8B8},
                                             {1280, 800, 60, Format::X8R8G8B8},
                                             {1920, 1080, 60, Format::X8R8G8B8}};
};

TEST_F(Screen, WindowedSizesClampToTheWorkAreaAndSixteenByNine)
{
    struct Case
    {
        int32_t width, height, wantWidth, wantHeight;
    };
    // The work area is 1920 x 1040. The default height 780 is three quarters of 1040, and 780 * 16
    // / 9 = 1386.67 is cut to 1386. 1600 x 1200 is too tall and ends at the same size, while 800 x
    // 600 fits and keeps its 4:3 shape.
    for (Case c : {Case{0, 0, 1386, 780}, Case{1600, 1200, 1386, 780}, Case{800, 600, 800, 600}})
    {
        Start(c.width, c.height, true);
        EXPECT_EQ(Made()->GetWidth(), c.wantWidth);
        EXPECT_EQ(Made()->GetHeight(), c.wantHeight);
        EXPECT_EQ(Device()->Parameters().backBufferWidth, uint32_t(c.wantWidth));
        EXPECT_EQ(Device()->Parameters().backBufferHeight, uint32_t(c.wantHeight));
        EXPECT_TRUE(Device()->Parameters().windowed);
        EXPECT_EQ(Made()->GetWindow()->GetStyle(), platform::WindowStyle::Fixed);
        std::string size = std::to_string(c.wantWidth) + "X" + std::to_string(c.wantHeight) + ".";
        // ARGB32 is no display format here: its attempts are skipped without a line.
        EXPECT_THAT(ChainLines(log),
                    ElementsAre("Creating DirectX 9 device...", "Window " + size,
                                "Trying backbuffer format XRGB32 with software vertex processing...",
                                "Device successfully created."));
        // The next case must begin without a device, since Start makes a new one.
        renderer->DestroyDevice();
    }
}

// A size given while the game runs is fitted as at the start: 0 x 0 is the default size, not a window
// of nothing, and one beyond the work area is clamped; the window's client area takes the size.
TEST_F(Screen, AWindowResizedWhileRunningIsFittedAsAtTheStart)
{
    struct Case
    {
        int32_t width, height, wantWidth, wantHeight;
    };
    Start(800, 600, true);
    // Each wanted size differs from the one before it, so a call that changed nothing would show.
    // 1200 x 600 fits in height but is wider than 16:9: 600 * 16 / 9 = 1066.67, cut to 1066.
    for (Case c : {Case{0, 0, 1386, 780}, Case{640, 480, 640, 480}, Case{1600, 1200, 1386, 780},
                   Case{1200, 600, 1066, 600}, Case{800, 600, 800, 600}})
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        renderer->SetWindowSize(c.width, c.height);
        EXPECT_EQ(Made()->GetWidth(), c.wantWidth);
        EXPECT_EQ(Made()->GetHeight(), c.wantHeight);
        // The client area is asked of the window itself, so a screen that changed its own numbers
        // without resizing the window would be caught.
        int32_t width = 0, height = 0;
        Made()->GetWindow()->GetClientSize(width, height);
        EXPECT_EQ(width, c.wantWidth);
        EXPECT_EQ(height, c.wantHeight);
    }
}

TEST_F(Screen, FailedAttemptsFallThroughTheFormats)
{
    // Creation succeeds with a 16 bit depth buffer and nothing else. The XRGB32 and DESKTOP
    // attempts with their usual depth format therefore fail, and the third attempt is the first
    // that can work.
    adapter->createHook = [](const platform::PresentParameters& p)
    { return p.autoDepthStencilFormat == Format::D16 ? Result::Ok : Result::NotAvailable; };
    Start(800, 600, true);
    EXPECT_THAT(
        ChainLines(log),
        ElementsAre("Creating DirectX 9 device...", "Window 800X600.",
                    "Trying backbuffer format XRGB32 with software vertex processing...",
                    "Trying backbuffer format DESKTOP with software vertex processing...",
                    "Trying backbuffer format XRGB32 with 16 bit depth buffer and software processing...",
                    "Device successfully created."));
    EXPECT_EQ(Device()->Parameters().autoDepthStencilFormat, Format::D16);
}

TEST_F(Screen, FullscreenAtTheDesktopSizeTriesOnlyFormatsListingIt)
{
    // This makes A8R8G8B8 a display format, but at 1024 x 768 alone. At the desktop's 1920 x 1080
    // it still has no mode, so it has to be skipped.
    modes.push_back({1024, 768, 60, Format::A8R8G8B8});
    // The renderer is made again so that CreateDirect3D runs with the longer mode list. The
    // adapter outlives the old renderer because the fixture holds a reference of its own.
    renderer.reset();
    adapter->Description() = Description();
    renderer = std::make_unique<cRenderer>();
    renderer->CreateDirect3D();
    Start(0, 0, false);
    // The exact list proves that no A8R8G8B8 device was even attempted.
    EXPECT_THAT(adapter->calls, ElementsAre("CreateDevice 1920x1080 fullscreen X8R8G8B8 D24X8 -> Ok"));
    EXPECT_EQ(Made()->GetWidth(), 1920);
    EXPECT_FALSE(Device()->Parameters().windowed);
    EXPECT_EQ(Device()->Parameters().backBufferCount, 1u);
    EXPECT_EQ(Made()->GetWindow()->GetStyle(), platform::WindowStyle::Popup);
    EXPECT_THAT(ChainLines(log),
                ElementsAre("Creating DirectX 9 device...", "Fullscreen 1920X1080.",
                            "Trying backbuffer format XRGB32 with software vertex processing...",
                            "Device successfully created."));
}

TEST_F(Screen, NineSixtyRetriesAtTwelveEightyThenWindowed)
{
    // 960 x 600 is not in the mode list, so no format is tried between its Fullscreen line and the
    // step to 1280 x 800. The whole chain then starts again at the new size.
    Start(960, 600, false);
    EXPECT_THAT(ChainLines(log),
                ElementsAre("Creating DirectX 9 device...", "Fullscreen 960X600.", "Trying 1280x800 mode...",
                            "Creating DirectX 9 device...", "Fullscreen 1280X800.",
                            "Trying backbuffer format XRGB32 with software vertex processing...",
                            "Device successfully created."));
    EXPECT_EQ(Made()->GetWidth(), 1280);
    renderer->DestroyDevice();

    // Now 1280 x 800 is listed but refused in each format, which leads on to the last resort, a
    // window.
    adapter->createHook = [](const platform::PresentParameters& p)
    { return p.windowed ? Result::Ok : Result::NotAvailable; };
    Start(960, 600, false);
    std::vector<std::string> lines = ChainLines(log);
    EXPECT_THAT(lines, ::testing::Contains("Trying 1280x800 mode..."));
    EXPECT_THAT(lines, ::testing::Contains("Trying windowed mode..."));
    // A successful chain ends with the size line, the format line and the success line, so the
    // size stands third from the end. The window gets the default size, not the 960 x 600 asked
    // for.
    EXPECT_EQ(lines[lines.size() - 3], "Window 1386X780.");
    EXPECT_TRUE(Made()->IsWindowed());
    EXPECT_EQ(Made()->GetWidth(), 1386);
}

TEST_F(Screen, UnlistedFullscreenSizeGoesWindowedAndNarrowDesktopsTryEightHundred)
{
    // Unlike 960 x 600, this unlisted size has no other fullscreen mode to try. It goes straight
    // to a window and keeps its size, because 768 is below the height limit of 780.
    Start(1024, 768, false);
    EXPECT_THAT(ChainLines(log),
                ElementsAre("Creating DirectX 9 device...", "Fullscreen 1024X768.", "Trying windowed mode...",
                            "Creating DirectX 9 device...", "Window 1024X768.",
                            "Trying backbuffer format XRGB32 with software vertex processing...",
                            "Device successfully created."));
    EXPECT_TRUE(Made()->IsWindowed());
    renderer->DestroyDevice();

    // The desktop is now 1.25 times as wide as high instead of 1.78. 1280 x 800 is still listed,
    // so it is the desktop and not the mode list that turns the fallback to 800 x 600.
    adapter->Description().desktop = {1280, 1024, 60, Format::X8R8G8B8};
    Start(960, 600, false);
    EXPECT_THAT(ChainLines(log), ::testing::Contains("Trying 800x600 mode..."));
    EXPECT_EQ(Made()->GetWidth(), 800);
    EXPECT_FALSE(Made()->IsWindowed());
}

// A negative size (what a number out of range reads as) gets the default size of its mode, windowed or
// fullscreen, with a line; huge and small sizes take their usual way.
TEST_F(Screen, NegativeSizesGetTheDefaultSizeWithALine)
{
    struct Case
    {
        int32_t width, height;
        bool windowed, refused;
        int32_t wantWidth, wantHeight;
    };
    // One negative side is enough to refuse the pair, as 800 x -1 shows. INT32_MAX is not refused
    // but clamped like any large size, though multiplying it by 16 would overflow 32 bits. 160 x
    // 120 passes unchanged.
    const Case cases[] = {
        {INT32_MIN, INT32_MIN, true, true, 1386, 780},
        {-2000000000, -2000000000, true, true, 1386, 780},
        {800, -1, true, true, 1386, 780},
        {INT32_MIN, INT32_MIN, false, true, 1920, 1080},
        {-2000000000, 600, false, true, 1920, 1080},
        {INT32_MAX, INT32_MAX, true, false, 1386, 780},
        {160, 120, true, false, 160, 120},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                     (c.windowed ? " windowed" : " fullscreen"));
        Start(c.width, c.height, c.windowed);
        // An assertion, because the lines below use the screen and would crash on null.
        ASSERT_NE(Made(), nullptr);
        EXPECT_EQ(Made()->IsWindowed(), c.windowed);
        EXPECT_EQ(Made()->GetWidth(), c.wantWidth);
        EXPECT_EQ(Made()->GetHeight(), c.wantHeight);
        // Comparing with refused checks both ways: the line must appear for negative sizes and
        // must be missing for the others.
        EXPECT_EQ(log.Logged("Screen size " + std::to_string(c.width) + " x " + std::to_string(c.height) +
                             " cannot be shown. The default size is used."),
                  c.refused)
            << log.AllLines();
        // A refused fullscreen size has to be replaced before the mode search. Otherwise it would
        // count as an unlisted size and end in a window.
        EXPECT_THAT(ChainLines(log), ::testing::Not(::testing::Contains("Trying windowed mode...")));
        renderer->DestroyDevice();
    }
}

TEST_F(Screen, ResetKeepsTheWindowAndMakesItResizable)
{
    Start(800, 600, true);
    platform::Window* window = Made()->GetWindow();
    // The window starts with the Fixed style from InitDevice, and a windowed reset turns it into
    // Resizable. 1024 x 768 fits the work area, so the back buffer gets exactly that size.
    renderer->ResetScreen("Corvellan", 1024, 768, true);
    EXPECT_EQ(Made()->GetWindow(), window);
    EXPECT_EQ(window->GetStyle(), platform::WindowStyle::Resizable);
    EXPECT_THAT(ChainLines(log), ::testing::Contains("Resetting DirectX 9 device..."));
    EXPECT_EQ(Device()->Parameters().backBufferWidth, 1024u);
    EXPECT_THAT(Device()->Faults(), IsEmpty());
    renderer->ResetScreen("Corvellan", 1280, 800, false);
    EXPECT_EQ(window->GetStyle(), platform::WindowStyle::Popup);
    EXPECT_FALSE(Device()->Parameters().windowed);
    // Still the single CreateDevice call from Start: both screen changes went through Reset on the
    // same device.
    EXPECT_EQ(adapter->calls.size(), 1u);
    // In fullscreen a window size is ignored, so the width stays that of the display mode.
    renderer->SetWindowSize(640, 480);
    EXPECT_EQ(Made()->GetWidth(), 1280);
}

TEST_F(Screen, NoModeAtAllIsFatalAndTheProgramRunsOnWithoutDrawing)
{
    // With each creation refused, the chain runs to its end and InitDevice returns false, which is
    // the last argument of Start.
    adapter->createHook = [](const platform::PresentParameters&) { return Result::NotAvailable; };
    Start(800, 600, true, false);
    EXPECT_THAT(log.Fatal(), ElementsAre("Suitable video mode cannot be found!"));
    // The failed start must leave nothing half made: the renderer's pointers, the manager's static
    // instance and the global device are all null.
    EXPECT_EQ(renderer->GetScreen(), nullptr);
    EXPECT_EQ(renderer->GetResourceManager(), nullptr);
    EXPECT_EQ(cResourceManager::GetInstance(), nullptr);
    EXPECT_EQ(gDevice, nullptr);
    EXPECT_FALSE(renderer->CheckDevice());
    // These calls have no result to compare. They must simply return when there is neither a
    // device nor a screen.
    renderer->RenderFrame(0.02f);
    renderer->RecoverDevice();
    renderer->ResetScreen("Corvellan", 800, 600, true);
    renderer->SetWindowSize(800, 600);
    EXPECT_EQ(renderer->GetVirtualWidth(), 0);
}

TEST(ScreenAdapter, NoAdapterIsFatalAndSmallTexturesOnlyWarn)
{
    // Without the fixture, this test sets the adapter factory itself and has to clear it at the
    // end.
    filetest::Capture log;
    platform::SetAdapterFactory([]() -> platform::Adapter* { return nullptr; });
    {
        cRenderer renderer;
        EXPECT_FALSE(renderer.CreateDirect3D());
        // InitDevice after a failed CreateDirect3D returns false without a second fatal line, so
        // the list below holds one entry.
        EXPECT_FALSE(renderer.InitDevice("Corvellan", 800, 600, true));
        EXPECT_THAT(log.Fatal(), ElementsAre("DirectX 9 cannot be initialized."));
    }
    auto description = platform::recording::RecordingAdapter::DefaultDescription();
    description.caps.maxTextureWidth = 256;
    // The factory hands over this reference without AddRef, unlike the fixture's, so the
    // renderer's release is the last one and the test must not release it too.
    auto* small = new platform::recording::RecordingAdapter(description);
    platform::SetAdapterFactory([small] { return small; });
    {
        cRenderer renderer;
        EXPECT_TRUE(renderer.CreateDirect3D());
        EXPECT_EQ(gMaxTextureSize, 256u);
        // The log was not cleared, so the first renderer's line is still there. The texture line
        // is logged as fatal, yet CreateDirect3D returns true.
        EXPECT_THAT(log.Fatal(),
                    ElementsAre("DirectX 9 cannot be initialized.", "GPU cannot support large textures!"));
        EXPECT_TRUE(log.Logged("MaxTextureSize: 256"));
        EXPECT_TRUE(log.Logged("MaxTextureBlendStages: 8"));
    }
    // The factory still captures an adapter that went away with the renderer, so it must not stay
    // set for later tests.
    platform::SetAdapterFactory({});
}
} // namespace
