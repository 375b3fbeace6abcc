// RendererGlPictureTest.cpp -- a frame of the renderer on the OpenGL device, captured and compared
#include "RendererTestSupport.h"

#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cRectangle.h"
#include "graphics/cTexture.h"

#include <csignal>
#include <cstdlib>
#include <stb_image.h>

using namespace rendertest;

namespace
{
class RendererGlPicture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        platform::SetClockHooks(hooks);
        interpreter = std::make_unique<cInterpreter>();
        files = std::make_unique<cFileSystem>();
        capture = folder.Path() / "capture";
        fs::create_directories(capture);
        setenv("TIDEWYN_CAPTURE", capture.c_str(), 1);
        renderer = std::make_unique<cRenderer>();
        ASSERT_TRUE(renderer->CreateDirect3D());
        ASSERT_TRUE(renderer->InitDevice("Corvellan", 640, 480, true)) << log.AllLines();
        layer.SetOrtho(float(renderer->GetVirtualWidth()), 1200);
        layer.SetWhiteClearColor();
        renderer->AddLayer(&layer);
    }
    void TearDown() override
    {
        unsetenv("TIDEWYN_CAPTURE");
        renderer.reset();
        files.reset();
        interpreter.reset();
        platform::SetClockHooks({});
    }

    // Renders one frame with a capture request and reads the picture back (RGBA rows top down).
    std::vector<uint8_t> Frame(int& width, int& height)
    {
        for (auto& entry : fs::directory_iterator(capture))
            fs::remove(entry.path());
        raise(SIGUSR1);
        renderer->RenderFrame(0.02f);
        std::vector<uint8_t> pixels;
        for (auto& entry : fs::directory_iterator(capture))
        {
            int n = 0;
            if (unsigned char* rgba = stbi_load(entry.path().c_str(), &width, &height, &n, 4))
            {
                pixels.assign(rgba, rgba + size_t(width) * height * 4);
                stbi_image_free(rgba);
            }
        }
        return pixels;
    }

    filetest::WorkingFolder folder;
    filetest::Capture log;
    fs::path capture;
    std::unique_ptr<cInterpreter> interpreter;
    std::unique_ptr<cFileSystem> files;
    std::unique_ptr<cRenderer> renderer;
    cLayer layer;
};

::testing::AssertionResult Near(const std::vector<uint8_t>& pixels, int width, int x, int y, uint32_t rgb)
{
    const uint8_t* p = pixels.data() + (size_t(y) * width + x) * 4;
    int want[3] = {int(rgb >> 16) & 0xFF, int(rgb >> 8) & 0xFF, int(rgb) & 0xFF};
    for (int c = 0; c < 3; ++c)
        if (std::abs(p[c] - want[c]) > 3)
            return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << int(p[0]) << " "
                                                 << int(p[1]) << " " << int(p[2]);
    return ::testing::AssertionSuccess();
}

TEST_F(RendererGlPicture, ModelPartsDrawThroughTheirMaterialsInNameOrder)
{
    WritePng(folder.Path() / "data/textures/half.png", 2, 1, {0xFFFF0000, 0x8000FF00});
    // Opaque: a textured quad over the left half, modulated by a grey vertex colour.
    cRectangle opaque;
    opaque.SetSize(800, 1200);
    opaque.SetColors(0xFF808080, 0xFF808080, 0xFF808080, 0xFF808080);
    opaque.SetMaterialByName("SYSTEM/default");
    opaque.SetTextureByName("half", 0);
    // Blended, drawn after every opaque one: half-transparent blue over the middle.
    cRectangle glass;
    glass.SetPosition(0, 300, 0);
    glass.SetSize(1200, 600);
    glass.SetColors(0x800000FF, 0x800000FF, 0x800000FF, 0x800000FF);
    glass.SetMaterialByName("SYSTEM/blended");
    cMatrix identity;
    glass.Draw(identity, true);
    opaque.Draw(identity, true);

    int w = 0, h = 0;
    std::vector<uint8_t> pixels = Frame(w, h);
    // 640 x 480 pixels show 1600 x 1200 units: 0.4 pixels a unit.
    ASSERT_EQ(w, 640);
    ASSERT_EQ(h, 480);
    // Linear filtering blends the two texels between their centres; clamped beyond them.
    EXPECT_TRUE(Near(pixels, w, 20, 20, 0x800000));
    EXPECT_TRUE(Near(pixels, w, 300, 20, 0x008000));
    EXPECT_TRUE(Near(pixels, w, 500, 20, 0xFFFFFF));  // the layer's white clear
    EXPECT_TRUE(Near(pixels, w, 20, 200, 0x400080));  // blue glass over the red half
    EXPECT_TRUE(Near(pixels, w, 450, 200, 0x7F7FFF)); // over white
    EXPECT_TRUE(Near(pixels, w, 20, 450, 0x800000));
    EXPECT_EQ(renderer->GetStatistics().draws, 2);
    EXPECT_FALSE(log.Logged("Warning"));
}

TEST_F(RendererGlPicture, ClipOfTheLastModelDoesNotClipTheNextFramesClear)
{
    cRectangle red;
    red.SetSize(1600, 1200);
    red.SetColors(0xFFFF0000, 0xFFFF0000, 0xFFFF0000, 0xFFFF0000);
    red.SetMaterialByName("SYSTEM/default");
    cRectangle clipped;
    clipped.SetPosition(100, 100, 0);
    clipped.SetSize(200, 200);
    clipped.SetClipSize(200, 200);
    clipped.SetColors(0xFF0000FF, 0xFF0000FF, 0xFF0000FF, 0xFF0000FF);
    clipped.SetMaterialByName("SYSTEM/default");
    cMatrix identity;
    red.Draw(identity, true);
    clipped.Draw(identity, true);
    int w = 0, h = 0;
    std::vector<uint8_t> first = Frame(w, h);
    ASSERT_EQ(w, 640);
    EXPECT_TRUE(Near(first, w, 500, 400, 0xFF0000));
    EXPECT_TRUE(Near(first, w, 60, 60, 0x0000FF));
    // Nothing drawn: the layer's white clear covers the whole screen again.
    std::vector<uint8_t> second = Frame(w, h);
    ASSERT_EQ(w, 640);
    EXPECT_TRUE(Near(second, w, 500, 400, 0xFFFFFF));
    EXPECT_TRUE(Near(second, w, 60, 60, 0xFFFFFF));
}
} // namespace
