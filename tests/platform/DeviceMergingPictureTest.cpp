// DeviceMergingPictureTest.cpp -- whole frames of the game on llvmpipe, drawn once with the OpenGL device's
// batching and skipping and once without: the pictures must agree
#include "entities/EntityPlay.h"
#include "game/cLevel.h"
#include "graphics/RendererTestSupport.h"
#include "gui/HeadlessAdapter.h"
#include "gui/cFader.h"
#include "gui/cGuiService.h"
#include "platform/gl/GlAdapter.h"
#include "platform/gl/GlDevice.h"
#include "screens/MenuTestSupport.h"

#include <cstdlib>

using M = cMenuInterface;

namespace
{
// The renderer on the OpenGL device at 640 x 480 pixels, a live level under a root module and the
// menus over it, all on the build's pak.
class DeviceMergingPicture : public ::testing::Test
{
  protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    void SetUp() override
    {
        ASSERT_TRUE(mPak.Open()) << "TIDEWYN_BUILD_DIR is not set";
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        hooks.tickCount = [] { return 4321u; };
        platform::SetClockHooks(hooks);
        GetInterpreter()->LoadLanguage();
        guitest::UseHeadlessOpenGl();
        mRenderer = std::make_unique<cRenderer>();
        ASSERT_TRUE(mRenderer->CreateDirect3D());
        ASSERT_TRUE(mRenderer->InitDevice("frames", kWidth, kHeight, true));
        device = dynamic_cast<platform::gl::GlDevice*>(mRenderer->GetDevice());
        ASSERT_NE(device, nullptr);

        mRoot = std::make_unique<cModule>();
        mRoot->SetName("Root");
        mRoot->SetType("ROOT");
        GetInterpreter()->SetRoot(mRoot.get());
        level = std::make_unique<cLevel>();
        level->SetName("Level");
        level->AttachTo(mRoot.get());
        level->Initialise();
        SetPlayScreens(level.get(), nullptr);

        // The menus' GUI layer, with the start-up fade and the pointer out of the pictures.
        mService = std::make_unique<cGuiService>();
        mService->Create(&gConsoleLog);
        gui = mService->GetInterface();
        gui->SetGuiWidth(float(mRenderer->GetVirtualWidth()));
        gui->GetTopFader()->Hide();
        gui->SetMousePixel(-2000, -2000);
    }

    void TearDown() override
    {
        mService.reset();
        SetPlayScreens(nullptr, nullptr);
        level.reset();
        if (GetInterpreter())
            GetInterpreter()->SetRoot(nullptr);
        mRoot.reset();
        mRenderer.reset();
        platform::SetAdapterFactory({});
        platform::SetClockHooks({});
        mPak.Close();
    }

    void LoadLevel(const char* name)
    {
        level->Load(name, false);
        level->StartScene();
    }

    // Runs the level and the menus on for the seconds, in steps of a 60th.
    void Run(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f)
        {
            level->Update(1.0f / 60.0f, 1.0f / 60.0f);
            if (menu)
                menu->Update(1.0f / 60.0f, 1.0f / 60.0f);
        }
    }

    struct Frame
    {
        std::vector<uint32_t> pixels;
        uint64_t batches = 0, skipped = 0;
    };
    // The frame as it stands, drawn with the device's merging on or off; nothing moves in between.
    Frame Draw(bool merging)
    {
        Frame frame;
        device->SetDrawMerging(merging);
        const uint64_t batches = device->BatchCount(), skipped = device->SkippedDrawCount();
        // As the game queues the level each frame: through the body, not the level's own Draw.
        static_cast<cBody*>(level.get())->Draw(cMatrix::Identity(), 1);
        mRenderer->RenderFrame(0.0f);
        frame.batches = device->BatchCount() - batches;
        frame.skipped = device->SkippedDrawCount() - skipped;
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(device->ReadBackBuffer(frame.pixels, w, h));
        EXPECT_EQ(w, uint32_t(kWidth));
        return frame;
    }

    // Both ways of drawing give the same picture, within the rounding of the other picture tests.
    void ExpectSamePictures(const char* name)
    {
        Draw(true); // textures and programs made once before either picture
        const Frame merged = Draw(true);
        const Frame plain = Draw(false);
        device->SetDrawMerging(true);
        ASSERT_EQ(merged.pixels.size(), plain.pixels.size());
        int differing = 0, worst = 0;
        for (size_t i = 0; i < merged.pixels.size(); ++i)
            for (int shift : {0, 8, 16})
            {
                const int d = std::abs(int((merged.pixels[i] >> shift) & 0xFF) -
                                       int((plain.pixels[i] >> shift) & 0xFF));
                worst = std::max(worst, d);
                differing += d > 3;
            }
        EXPECT_EQ(differing, 0) << name << ": worst channel difference " << worst;
        // The frame is one worth comparing: the level covers the layers' white clear, and the shortcuts
        // did work on it.
        size_t covered = 0;
        for (uint32_t p : merged.pixels)
            covered += (p & 0xFFFFFF) != 0xFFFFFF;
        EXPECT_GT(covered, merged.pixels.size() * 9 / 10) << name;
        EXPECT_LT(merged.batches, plain.batches) << name;
        EXPECT_GT(merged.skipped, 0u) << name;
        std::vector<uint32_t> opaque(merged.pixels);
        for (uint32_t& pixel : opaque)
            pixel |= 0xFF000000;
        rendertest::WritePng(std::string("merging_pictures/") + name + ".png", kWidth, kHeight, opaque);
    }

    platform::gl::GlDevice* device = nullptr;
    std::unique_ptr<cLevel> level;
    cInterface* gui = nullptr;
    cMenuInterface* menu = nullptr;
    menutest::RecordingHost host;

  private:
    guitest::BuildPak mPak;
    std::unique_ptr<cRenderer> mRenderer;
    std::unique_ptr<cModule> mRoot;
    std::unique_ptr<cGuiService> mService;
};

TEST_F(DeviceMergingPicture, MainMenuOverTheMenuLevel)
{
    LoadLevel("level_m_01");
    menu = new cMenuInterface();
    menu->SetHost(&host);
    gui->AddWidget(menu);
    gui->SortWidgets();
    menu->BuildWidgets();
    menu->SetPage(M::kPageIntroEnd, M::kPageInGame);
    Run(4.0f);
    ASSERT_EQ(menu->GetPage(), M::kPageMainMenu);
    ExpectSamePictures("main_menu");
}

TEST_F(DeviceMergingPicture, LevelInPlay)
{
    LoadLevel("level_1_01");
    Run(3.0f);
    ExpectSamePictures("level_1_01");
}
} // namespace
