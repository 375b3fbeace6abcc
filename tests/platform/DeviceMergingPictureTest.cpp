// DeviceMergingPictureTest.cpp -- whole frames of the game on llvmpipe, drawn once with the OpenGL device's
// batching and skipping and once without: the pictures must agree
#include "graphics/RendererTestSupport.h"
#include "screens/MenuTestSupport.h"
#include "support/LiveLevelTest.h"

#include <cstdlib>

using M = cMenuInterface;

namespace
{
// The live level at 640 x 480 pixels, the menus over it.
class DeviceMergingPicture : public gltest::LiveLevelTest
{
  protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    int32_t WindowWidth() const override { return kWidth; }
    int32_t WindowHeight() const override { return kHeight; }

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
        uint32_t w = 0, h = 0;
        frame.pixels = DrawFrame(w, h);
        frame.batches = device->BatchCount() - batches;
        frame.skipped = device->SkippedDrawCount() - skipped;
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

    cMenuInterface* menu = nullptr;
    menutest::RecordingHost host;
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
