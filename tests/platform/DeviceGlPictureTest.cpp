// DeviceGlPictureTest.cpp -- small pictures drawn by the OpenGL device and read back
#include "platform/Device.h"
#include "platform/MemoryTally.h"
#include "platform/gl/GlDevice.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/GlResources.h"

#include <SDL2/SDL.h>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

using namespace platform;

namespace
{
constexpr uint32_t kSize = 64;

// The order and size of the fields have to match kFvf: position, colour, one pair of texture
// coordinates, 24 bytes together. The device reads the vertices as raw memory with this size as
// the stride.
struct Vertex
{
    float x, y, z;
    uint32_t color;
    float u, v;
};
constexpr uint32_t kFvf = Fvf::Xyz | Fvf::Diffuse | Fvf::Tex1;

// Rows (2 / w, 0, 0, 0), (0, -2 / h, 0, 0), (0, 0, 1 / 3200, 0), (-1, 1, 0.5, 1): pixels, y down.
void Ortho(float w, float h, float* m)
{
    // Positions are row vectors, so the translation stands in the last row. On a 64 pixel target x
    // = 0 goes to -1 and x = 64 to 1, while y = 0 goes to the top. Depth is 0.5 + z / 3200, so z =
    // 100 becomes 0.53125 and a smaller z is nearer.
    const float rows[16] = {2 / w, 0, 0, 0, 0, -2 / h, 0, 0, 0, 0, 0.0003125f, 0, -1, 1, 0.5f, 1};
    std::copy(rows, rows + 16, m);
}

int Channel(uint32_t c, int shift)
{
    return int((c >> shift) & 0xFF);
}

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 3)
{
    // The four channels are compared one by one. Blending and modulation may round differently
    // between drivers, so a small difference in each is accepted, but not a large one in a single
    // channel.
    for (int shift : {0, 8, 16, 24})
        if (std::abs(Channel(actual, shift) - Channel(expected, shift)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << actual << ", expected 0x" << expected;
    return ::testing::AssertionSuccess();
}

// SetUp makes an adapter, a window and a device and leaves a scene open on a black target. A test
// then draws with Quad, mostly in pixel coordinates, and reads the result with At. Tests that need
// the scene closed call EndScene themselves.
class DevicePicture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        adapter = CreateAdapter();
        ASSERT_NE(adapter, nullptr);
        // SDL applies OpenGL attributes when a window is created, so they have to be set before
        // SDL_CreateWindow.
        PrepareDeviceWindowAttributes();
        window = SDL_CreateWindow("picture", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        // The back buffer size is left unset. CreateDevice fills in the window's size, which is
        // checked below.
        PresentParameters p;
        p.windowed = true;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = Format::D24X8;
        p.presentationInterval = PresentInterval::Immediate;
        ASSERT_EQ(adapter->CreateDevice(window, CreateFlag::SoftwareVertexProcessing, p, &device),
                  Result::Ok);
        EXPECT_EQ(p.backBufferWidth, kSize);
        EXPECT_EQ(p.backBufferHeight, kSize);
        float m[16];
        Ortho(float(kSize), float(kSize), m);
        device->SetTransform(Transform::Projection, m);
        // Plain drawing: no lighting, no depth, no culling, stage 0 off.
        device->SetRenderState(RenderState::Lighting, 0);
        device->SetRenderState(RenderState::ZEnable, 0);
        device->SetRenderState(RenderState::CullMode, Cull::None);
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Disable);
        device->SetFVF(kFvf);
        // Depth is cleared to 1, the farthest value, so the first depth-tested draw of a test has
        // something to pass against.
        device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
        device->BeginScene();
    }
    // GoogleTest runs TearDown even when an assertion in SetUp failed, so each pointer may still
    // be null. The device goes first, then the adapter that made it, then the window it draws
    // into.
    void TearDown() override
    {
        if (device)
            device->Release();
        if (adapter)
            adapter->Release();
        if (window)
            SDL_DestroyWindow(window);
        // Video stays up: the device keeps it for the process.
    }

    // A rectangle in pixels with one colour and texture coordinates u0..u1, v0..v1; the corners run
    // clockwise on screen unless counterClockwise.
    Result Quad(float x0, float y0, float x1, float y1, uint32_t color, float u0 = 0, float v0 = 0,
                float u1 = 1, float v1 = 1, bool counterClockwise = false, float z = 0)
    {
        // The corners are top left, top right, bottom left and bottom right.
        Vertex v[4] = {{x0, y0, z, color, u0, v0},
                       {x1, y0, z, color, u1, v0},
                       {x0, y1, z, color, u0, v1},
                       {x1, y1, z, color, u1, v1}};
        // Both triangles share the diagonal between corners 1 and 2 and have the same winding.
        // With y pointing down, 0, 1, 2 runs clockwise on screen, and the second list swaps the
        // order of both triangles.
        uint16_t cw[6] = {0, 1, 2, 2, 1, 3};
        uint16_t ccw[6] = {0, 2, 1, 2, 3, 1};
        return device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 4, 2,
                                              counterClockwise ? ccw : cw, Format::Index16, v,
                                              sizeof(Vertex));
    }

    // Texels are given row by row as 0xAARRGGBB. For an A8 texture just their top byte is kept.
    // The texture has one level unless the usage asks for generated ones, and the caller has to
    // release it.
    Texture* MakeTexture(uint32_t w, uint32_t h, const std::vector<uint32_t>& texels, uint32_t usage = 0,
                         Format format = Format::A8R8G8B8)
    {
        Texture* t = nullptr;
        EXPECT_EQ(device->CreateTexture(w, h, 1, usage, format, Pool::Managed, &t), Result::Ok);
        LockedRect r;
        EXPECT_EQ(t->LockRect(0, r, nullptr, 0), Result::Ok);
        // Rows are copied one at a time because the pitch of the locked memory may be larger than
        // the width of a row.
        for (uint32_t y = 0; y < h; ++y)
            if (format == Format::A8)
                for (uint32_t x = 0; x < w; ++x)
                    static_cast<uint8_t*>(r.bits)[y * r.pitch + x] = uint8_t(texels[y * w + x] >> 24);
            else
                std::memcpy(static_cast<uint8_t*>(r.bits) + y * r.pitch, &texels[y * w], w * 4);
        EXPECT_EQ(t->UnlockRect(0), Result::Ok);
        return t;
    }

    // Colour combines the texture as first argument with the vertex colour as second, by the
    // operation given. Alpha is the product of the two whatever the colour operation is.
    void UseTexture(Texture* t, uint32_t colorOp = TextureOp::Modulate)
    {
        device->SetTexture(0, t);
        device->SetTextureStageState(0, StageState::ColorOp, colorOp);
        device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::Texture);
        device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
        device->SetTextureStageState(0, StageState::AlphaOp, TextureOp::Modulate);
        device->SetTextureStageState(0, StageState::AlphaArg1, TextureArg::Texture);
        device->SetTextureStageState(0, StageState::AlphaArg2, TextureArg::Diffuse);
    }

    // The back buffer is read once and kept in pixels. A test that draws again after a read has to
    // clear pixels first, or it sees the old picture.
    uint32_t At(uint32_t x, uint32_t y)
    {
        if (pixels.empty())
        {
            uint32_t w, h;
            EXPECT_TRUE(device->ReadBackBuffer(pixels, w, h));
            EXPECT_EQ(w, kSize);
            EXPECT_EQ(h, kSize);
        }
        return pixels[y * kSize + x];
    }

    SDL_Window* window = nullptr;
    Adapter* adapter = nullptr;
    // The device is replaced by the capture test, and TearDown releases whichever one is here.
    Device* device = nullptr;
    std::vector<uint32_t> pixels;
};

TEST_F(DevicePicture, VertexColourKeepsItsByteOrderAndPixelCentresLieOnIntegers)
{
    // The three colour bytes differ, so exchanged red and blue would show.
    ASSERT_EQ(Quad(10, 20, 20, 30, 0xFF102030), Result::Ok);
    // A rectangle from 10 to 20 covers pixels 10 to 19: the centre of pixel 10 lies on the left
    // edge and counts as inside, that of pixel 20 lies on the right edge and does not.
    EXPECT_EQ(At(10, 20), 0xFF102030u);
    EXPECT_EQ(At(19, 29), 0xFF102030u);
    // The right and bottom edges belong to the next pixels.
    EXPECT_EQ(At(20, 25), 0xFF000000u);
    EXPECT_EQ(At(15, 30), 0xFF000000u);
    EXPECT_EQ(At(9, 25), 0xFF000000u);
    EXPECT_EQ(At(15, 19), 0xFF000000u);
}

TEST_F(DevicePicture, CullModesNameTheWindingOnScreen)
{
    // The cull mode names the winding that is removed, so Ccw leaves the clockwise quad on the
    // left and Cw the other on the right.
    struct Case
    {
        uint32_t cull;
        bool clockwiseShown, counterClockwiseShown;
    };
    for (Case c : {Case{Cull::Ccw, true, false}, Case{Cull::Cw, false, true}, Case{Cull::None, true, true}})
    {
        // The kept pixels are dropped for each mode because the same points are read again after a
        // new clear.
        pixels.clear();
        device->Clear(ClearFlag::Target, 0xFF000000, 1, 0);
        device->SetRenderState(RenderState::CullMode, c.cull);
        Quad(0, 0, 32, 32, 0xFFFF0000, 0, 0, 1, 1, false);
        Quad(32, 0, 64, 32, 0xFF00FF00, 0, 0, 1, 1, true);
        EXPECT_EQ(At(16, 16), c.clockwiseShown ? 0xFFFF0000u : 0xFF000000u) << "cull " << c.cull;
        EXPECT_EQ(At(48, 16), c.counterClockwiseShown ? 0xFF00FF00u : 0xFF000000u) << "cull " << c.cull;
    }
}

TEST_F(DevicePicture, BlendModes)
{
    // For the usual alpha blend, source alpha 0x80 is about half: red is 255 / 2 + 32 / 2, about
    // 0x8F, green falls from 0x40 to 0x20 and blue from 0x80 to 0x40. With Zero and SrcColor the
    // background is multiplied by the red source, which leaves just its own red of 0x20.
    struct Case
    {
        uint32_t enable, source, dest;
        uint32_t expected;
    };
    // Drawn over a background of 0xFF204080 with 50 % red.
    const Case cases[] = {
        {0, Blend::SrcAlpha, Blend::InvSrcAlpha, 0x80FF0000},
        {1, Blend::SrcAlpha, Blend::InvSrcAlpha, 0xBF8F2040},
        {1, Blend::SrcAlpha, Blend::One, 0xFF9F4080},
        {1, Blend::One, Blend::Zero, 0x80FF0000},
        {1, Blend::Zero, Blend::SrcColor, 0x80200000},
        {1, Blend::DestColor, Blend::Zero, 0x40200000},
    };
    for (const Case& c : cases)
    {
        pixels.clear();
        // The background is drawn with blending off, which replaces what the previous case left.
        device->SetRenderState(RenderState::AlphaBlendEnable, 0);
        Quad(0, 0, 64, 64, 0xFF204080);
        device->SetRenderState(RenderState::AlphaBlendEnable, c.enable);
        device->SetRenderState(RenderState::SrcBlend, c.source);
        device->SetRenderState(RenderState::DestBlend, c.dest);
        Quad(0, 0, 64, 64, 0x80FF0000);
        // The back buffer keeps no alpha of its own.
        EXPECT_TRUE(Near(At(5, 5), c.expected | 0xFF000000u)) << c.source << " " << c.dest;
    }
}

TEST_F(DevicePicture, StageZeroModulatesModulatesTwiceOrIsDisabled)
{
    // The texel is about one half in each colour channel, so the vertex colour 804020 is halved to
    // 402010 by Modulate and comes back to itself with Modulate2x. Add gives 80 + 80, which stops
    // at FF, then 80 + 40 = C0 and 80 + 20 = A0.
    Texture* t = MakeTexture(1, 1, {0xFF808080});
    struct Case
    {
        uint32_t op;
        uint32_t expected;
    };
    for (Case c : {Case{TextureOp::Modulate, 0xFF402010}, Case{TextureOp::Modulate2x, 0xFF804020},
                   Case{TextureOp::Disable, 0xFF804020}, Case{TextureOp::SelectArg1, 0xFF808080},
                   Case{TextureOp::Add, 0xFFFFC0A0}})
    {
        pixels.clear();
        UseTexture(t, c.op);
        Quad(0, 0, 64, 64, 0xFF804020);
        EXPECT_TRUE(Near(At(30, 30), c.expected)) << "op " << c.op;
    }
    t->Release();
}

TEST_F(DevicePicture, TextureFactorAndAlphaTextures)
{
    // An A8 texture keeps just the 0x80 of this texel. SelectArg2 therefore takes the colour from
    // the vertex, while the alpha operation still brings in the texture.
    Texture* alpha = MakeTexture(1, 1, {0x80FFFFFF}, 0, Format::A8);
    UseTexture(alpha, TextureOp::SelectArg2);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
    device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
    // Colour from the vertex, alpha from an a8 texture: half white over black.
    Quad(0, 0, 32, 64, 0xFFFFFFFF);
    // These changes follow the first quad at once. That quad has to keep the states it was drawn
    // with even if the device has not sent it to OpenGL yet.
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(RenderState::TextureFactor, 0xFF00FF00);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate);
    // The constant colour takes the place of the texture: full green times the grey vertex colour
    // 0x80 gives 0x008000. Blending is off, so the alpha still taken from the texture has no
    // effect here.
    device->SetTextureStageState(0, StageState::ColorArg1, TextureArg::TFactor);
    device->SetTextureStageState(0, StageState::ColorArg2, TextureArg::Diffuse);
    Quad(32, 0, 64, 64, 0xFF808080);
    EXPECT_TRUE(Near(At(10, 10), 0xFF808080));
    EXPECT_TRUE(Near(At(40, 10), 0xFF008000));
    alpha->Release();
}

TEST_F(DevicePicture, ClampAndWrapAddressing)
{
    // 2 x 1 texels: red, green; u runs from -1 to 2 across 48 pixels, 16 pixels a texture width.
    Texture* t = MakeTexture(2, 1, {0xFFFF0000, 0xFF00FF00});
    UseTexture(t);
    // Point filtering keeps the two texel colours unmixed, so the pixels can be compared exactly.
    device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
    device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
    for (uint32_t mode : {TextureAddress::Clamp, TextureAddress::Wrap})
    {
        pixels.clear();
        device->SetSamplerState(0, SamplerState::AddressU, mode);
        device->SetSamplerState(0, SamplerState::AddressV, mode);
        // At pixel x the coordinate is u = x / 16 - 1, measured without the half texel. Pixel 12
        // has u = -0.25, which wraps to 0.75 and is green but clamps to the left texel, red. Pixel
        // 36 has u = 1.25, which wraps to 0.25 and is red but clamps to green. Between 0 and 1
        // both modes agree.
        Quad(0, 0, 48, 8, 0xFFFFFFFF, -1, 0, 2, 1);
        bool wrap = mode == TextureAddress::Wrap;
        EXPECT_EQ(At(3, 4), wrap ? 0xFFFF0000u : 0xFFFF0000u);
        EXPECT_EQ(At(12, 4), wrap ? 0xFF00FF00u : 0xFFFF0000u);
        EXPECT_EQ(At(20, 4), 0xFFFF0000u);
        EXPECT_EQ(At(28, 4), 0xFF00FF00u);
        EXPECT_EQ(At(36, 4), wrap ? 0xFFFF0000u : 0xFF00FF00u);
        EXPECT_EQ(At(44, 4), 0xFF00FF00u);
    }
    t->Release();
}

TEST_F(DevicePicture, MipFilteringOnlyWhereLevelsExist)
{
    // Neighbouring texels alternate between black and white, so sampling the full-size level gives
    // a mix that depends on position, while the smaller levels are even grey.
    std::vector<uint32_t> checker(64 * 64);
    for (uint32_t i = 0; i < checker.size(); ++i)
        checker[i] = ((i % 64 + i / 64) & 1) ? 0xFFFFFFFF : 0xFF000000;
    Texture* mipmapped = MakeTexture(64, 64, checker, Usage::AutoGenMipmap);
    // This texture has a single level although the sampler below asks for filtering between
    // levels. OpenGL treats a texture with missing levels as incomplete under such a filter, so
    // the device has to choose another filter for it or it would not show its colour.
    Texture* single = MakeTexture(64, 64, std::vector<uint32_t>(64 * 64, 0xFF3060C0));
    device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Linear);
    device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Linear);
    device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::Linear);
    UseTexture(mipmapped);
    // 64 texels fall on 8 pixels, which calls for the third level below the full size.
    Quad(0, 0, 8, 8, 0xFFFFFFFF);
    UseTexture(single);
    Quad(16, 0, 24, 8, 0xFFFFFFFF);
    // The checker shrunk eightfold averages to grey; a texture without levels still draws.
    EXPECT_TRUE(Near(At(4, 4), 0xFF808080, 12));
    EXPECT_EQ(At(20, 4), 0xFF3060C0u);
    mipmapped->Release();
    single->Release();
}

TEST_F(DevicePicture, AlphaTestDepthTestAndScissor)
{
    device->SetRenderState(RenderState::AlphaTestEnable, 1);
    device->SetRenderState(RenderState::AlphaFunc, Cmp::GreaterEqual);
    // The reference is 0x80 with GreaterEqual, so alpha 0x7F is dropped and alpha 0x80 just
    // passes.
    device->SetRenderState(RenderState::AlphaRef, 0x80);
    Quad(0, 0, 16, 16, 0x7FFF0000);
    Quad(16, 0, 32, 16, 0x80FF0000);
    device->SetRenderState(RenderState::AlphaTestEnable, 0);

    device->SetRenderState(RenderState::ZEnable, 1);
    device->SetRenderState(RenderState::ZWriteEnable, 1);
    device->SetRenderState(RenderState::ZFunc, Cmp::LessEqual);
    // The three depths are 0.53125, 0.75 and 0.46875. The first passes against the cleared 1, the
    // second fails against the first and the third passes in the left half.
    Quad(0, 16, 32, 32, 0xFF0000FF, 0, 0, 1, 1, false, 100);  // nearer
    Quad(0, 16, 32, 32, 0xFF00FF00, 0, 0, 1, 1, false, 800);  // behind: hidden
    Quad(0, 16, 16, 32, 0xFFFFFF00, 0, 0, 1, 1, false, -100); // in front
    device->SetRenderState(RenderState::ZEnable, 0);

    device->SetRenderState(RenderState::ScissorTestEnable, 1);
    // Right and bottom are exclusive: columns 40 to 49 and rows 40 to 43 are drawn.
    device->SetScissorRect({40, 40, 50, 44});
    Quad(32, 32, 64, 64, 0xFFFFFFFF);
    device->SetRenderState(RenderState::ScissorTestEnable, 0);

    // The reads come after the last draw because the first call to At fixes the picture for the
    // rest of the test.
    EXPECT_EQ(At(8, 8), 0xFF000000u);
    EXPECT_EQ(At(24, 8), 0xFFFF0000u);
    EXPECT_EQ(At(24, 24), 0xFF0000FFu);
    EXPECT_EQ(At(8, 24), 0xFFFFFF00u);
    EXPECT_EQ(At(40, 40), 0xFFFFFFFFu);
    EXPECT_EQ(At(49, 43), 0xFFFFFFFFu);
    EXPECT_EQ(At(50, 43), 0xFF000000u);
    EXPECT_EQ(At(45, 44), 0xFF000000u);
    EXPECT_EQ(At(39, 40), 0xFF000000u);
}

TEST_F(DevicePicture, SettingTheTargetOpensTheScissorToAllOfItEvenForTheSameTarget)
{
    // A clip left on by the last draw of a frame must not clip the next frame's clear.
    device->SetRenderState(RenderState::ScissorTestEnable, 1);
    // Only the top left 8 x 8 pixels are open, so a clear that still obeyed this rectangle would
    // leave pixel 40, 40 black.
    device->SetScissorRect({0, 0, 8, 8});
    Surface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, &back), Result::Ok);
    // The surface set here is the one already in use. The device must not skip the call as a
    // change of nothing, since opening the scissor is part of it.
    device->SetRenderTarget(0, back);
    // GetBackBuffer handed out a reference of its own, which has to be given back.
    back->Release();
    device->Clear(ClearFlag::Target, 0xFF00FF00, 1.0f, 0);
    EXPECT_EQ(At(4, 4), 0xFF00FF00u);
    EXPECT_EQ(At(40, 40), 0xFF00FF00u);
}

TEST_F(DevicePicture, ClippedDepthClearKeepsTheWholeClearBeforeIt)
{
    // SetUp cleared depth to 1; a scissored clear to 0 follows, then a quad tests depth across it all.
    device->SetRenderState(RenderState::ScissorTestEnable, 1);
    device->SetScissorRect({0, 0, 32, 64});
    // The left half now has depth 0 and the right half keeps 1. The second clear must not take the
    // place of the first, although both are depth clears with no draw between them.
    device->Clear(ClearFlag::ZBuffer, 0, 0.0f, 0);
    device->SetRenderState(RenderState::ScissorTestEnable, 0);
    device->SetRenderState(RenderState::ZEnable, 1);
    device->SetRenderState(RenderState::ZFunc, Cmp::LessEqual);
    // The quad's depth is 0.53125, which fails against 0 on the left and passes against 1 on the
    // right.
    Quad(0, 0, 64, 64, 0xFF00FF00, 0, 0, 1, 1, false, 100);
    EXPECT_EQ(At(16, 32), 0xFF000000u);
    EXPECT_EQ(At(48, 32), 0xFF00FF00u);
}

TEST_F(DevicePicture, RenderTargetTextureKeepsOrientationAndWinding)
{
    Texture* target = nullptr;
    ASSERT_EQ(device->CreateTexture(32, 32, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, &target),
              Result::Ok);
    Surface* back = nullptr;
    Surface* surface = nullptr;
    // The current target is fetched before it is replaced, because it is needed to return to the
    // window and as the source of the copy below.
    ASSERT_EQ(device->GetRenderTarget(0, &back), Result::Ok);
    ASSERT_EQ(target->GetSurfaceLevel(0, &surface), Result::Ok);
    ASSERT_EQ(device->SetRenderTarget(0, surface), Result::Ok);
    float m[16];
    // The projection depends on the size of the target, so it is set again after each change of
    // target.
    Ortho(32, 32, m);
    device->SetTransform(Transform::Projection, m);
    device->Clear(ClearFlag::Target, 0xFF000000, 1, 0);
    // OpenGL counts rows from the bottom, so a flip between window and texture targets also
    // reverses the winding. The red clockwise quad has to survive and the green one has to be
    // culled, just as on the back buffer.
    device->SetRenderState(RenderState::CullMode, Cull::Ccw);
    Quad(0, 0, 32, 16, 0xFFFF0000);                    // top half red, clockwise
    Quad(0, 16, 32, 32, 0xFF00FF00, 0, 0, 1, 1, true); // culled
    device->SetRenderState(RenderState::CullMode, Cull::None);

    // The window becomes the target again before the texture is sampled, since reading a texture
    // while drawing into it is undefined in OpenGL.
    ASSERT_EQ(device->SetRenderTarget(0, back), Result::Ok);
    Ortho(float(kSize), float(kSize), m);
    device->SetTransform(Transform::Projection, m);
    UseTexture(target);
    device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Point);
    device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Point);
    Quad(0, 0, 64, 64, 0xFFFFFFFF);
    // The 32 rows are drawn at double height: row 10 shows texture row 5, in the red half, and row
    // 54 shows texture row 27, where the culled quad left black.
    EXPECT_EQ(At(32, 10), 0xFFFF0000u);
    EXPECT_EQ(At(32, 54), 0xFF000000u);

    // The back buffer copied into the texture comes out the same way up.
    device->EndScene();
    // The 64 x 64 picture is shrunk to 32 x 32, replacing what was drawn into the texture before.
    ASSERT_EQ(device->StretchRect(back, nullptr, surface, nullptr, TextureFilter::Point), Result::Ok);
    Texture* copy = nullptr;
    Surface* copySurface = nullptr;
    // The pixels of a render target are read through a texture in system memory of the same size
    // and format, which can then be locked.
    ASSERT_EQ(device->CreateTexture(32, 32, 1, 0, Format::A8R8G8B8, Pool::SystemMem, &copy), Result::Ok);
    copy->GetSurfaceLevel(0, &copySurface);
    ASSERT_EQ(device->GetRenderTargetData(surface, copySurface), Result::Ok);
    LockedRect r;
    ASSERT_EQ(copy->LockRect(0, r, nullptr, LockFlag::ReadOnly), Result::Ok);
    uint32_t top, bottom;
    // Row 2, column 16 is red and row 29 is black, the same way up as in the window. A texel takes
    // 4 bytes, hence the factor on the column.
    std::memcpy(&top, static_cast<uint8_t*>(r.bits) + 2 * r.pitch + 16 * 4, 4);
    std::memcpy(&bottom, static_cast<uint8_t*>(r.bits) + 29 * r.pitch + 16 * 4, 4);
    copy->UnlockRect(0);
    EXPECT_EQ(top, 0xFFFF0000u);
    EXPECT_EQ(bottom, 0xFF000000u);
    // Surfaces and textures carry their own references, so each one obtained in this test is
    // released.
    copySurface->Release();
    copy->Release();
    surface->Release();
    back->Release();
    target->Release();
}

TEST_F(DevicePicture, AQuadOfOneShapeIsMeasuredAgainForMipLevelsWhenItsScaleChanges)
{
    std::vector<uint32_t> checker(64 * 64);
    for (uint32_t i = 0; i < checker.size(); ++i)
        checker[i] = ((i % 64 + i / 64) & 1) ? 0xFFFFFFFF : 0xFF000000;
    Texture* mipmapped = MakeTexture(64, 64, checker, Usage::AutoGenMipmap);
    device->SetSamplerState(0, SamplerState::MinFilter, TextureFilter::Linear);
    device->SetSamplerState(0, SamplerState::MagFilter, TextureFilter::Linear);
    device->SetSamplerState(0, SamplerState::MipFilter, TextureFilter::Linear);
    UseTexture(mipmapped);
    // The same vertices: texel for pixel at two places, then a quarter the size, placed so that level 0
    // alone would sample texel centres of one colour.
    const float worlds[3][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1},
                                 {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 32, 0, 0, 1},
                                 {0.25f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 40.125f, 40.125f, 0, 1}};
    // A quad spans a quarter of the texture, 16 texels. At scale 1 that is one texel a pixel and
    // level 0 fits. At scale 0.25 it is four texels a pixel and level 2 is needed, so a
    // measurement kept from the earlier quads with the same vertices would pick the wrong level.
    for (const float* world : worlds)
    {
        device->SetTransform(Transform::World, world);
        Quad(0, 0, 16, 16, 0xFFFFFFFF, 0, 0, 0.25f, 0.25f);
    }
    device->EndScene();
    // Shrunk fourfold, the checker averages to grey.
    EXPECT_TRUE(Near(At(42, 42), 0xFF808080, 12));
    device->BeginScene();
    mipmapped->Release();
}

TEST_F(DevicePicture, DrawsWithDifferentWorldMatricesShareOneBatch)
{
    // The counter belongs to the OpenGL device and is not part of the general device interface.
    auto* gl = static_cast<gl::GlDevice*>(device);
    // The scene is closed before the counter is read, so that work pending from SetUp cannot be
    // counted with the four quads.
    device->EndScene();
    uint64_t before = gl->BatchCount();
    device->BeginScene();
    for (int i = 0; i < 4; ++i)
    {
        // The translation puts the quads at x = 0, 16, 32 and 48 with y = 40, each 8 pixels wide
        // with a gap of 8.
        float world[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, float(i * 16), 40, 0, 1};
        device->SetTransform(Transform::World, world);
        Quad(0, 0, 8, 8, 0xFF00FF00);
    }
    device->EndScene();
    // Four draws with four matrices add a single batch, and the pixels below prove that each quad
    // was still moved by its own matrix.
    EXPECT_EQ(gl->BatchCount() - before, 1u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(At(uint32_t(i * 16 + 4), 44), 0xFF00FF00u);
    EXPECT_EQ(At(12, 44), 0xFF000000u);
    device->BeginScene();
}

TEST_F(DevicePicture, DrawsThatFillNoPixelAreLeftOutAndOnlyThose)
{
    auto* gl = static_cast<gl::GlDevice*>(device);
    // The skipped field tells whether the draw may be left out while merging is on. The expected
    // pixel holds in both modes, so leaving a draw out must not change the picture.
    struct Case
    {
        const char* what;
        float x0, x1;
        uint32_t color, source, dest;
        bool depthWrites, scissored, skipped;
        uint32_t middle; // the pixel at the middle afterwards, merging on or off
    };
    const uint32_t clear = 0x00FF0000; // alpha 0 red
    // Alpha 0 alone is no reason to leave a draw out. With SrcAlpha as source factor and the
    // target kept, it adds nothing. With One as source factor the red still arrives, and with
    // depth writes on the depth buffer changes although the colour does not.
    const Case cases[] = {
        {"left of the target", -30, -10, 0xFF00FF00, Blend::One, Blend::Zero, false, false, true, 0xFF000000},
        {"right of the target", 70, 90, 0xFF00FF00, Blend::One, Blend::Zero, false, false, true, 0xFF000000},
        {"no width", 20, 20, 0xFF00FF00, Blend::One, Blend::Zero, false, false, true, 0xFF000000},
        {"outside the scissor", 40, 60, 0xFF00FF00, Blend::One, Blend::Zero, false, true, true, 0xFF000000},
        {"alpha 0 over source alpha", 8, 56, clear, Blend::SrcAlpha, Blend::InvSrcAlpha, false, false, true,
         0xFF000000},
        {"alpha 0 added", 8, 56, clear, Blend::SrcAlpha, Blend::One, false, false, true, 0xFF000000},
        {"alpha 0 not blended", 8, 56, clear, Blend::One, Blend::Zero, false, false, false, 0xFFFF0000},
        {"alpha 0 writing depth", 8, 56, clear, Blend::SrcAlpha, Blend::InvSrcAlpha, true, false, false,
         0xFF000000},
        {"alpha 0 under a blend that keeps colour", 8, 56, clear, Blend::One, Blend::One, false, false, false,
         0xFFFF0000},
    };
    for (const Case& c : cases)
    {
        // With merging off the counter has to stand still, and the same pixels show what the full
        // drawing gives.
        for (bool merging : {true, false})
        {
            gl->SetDrawMerging(merging);
            device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
            // One and Zero together simply replace the target, so these cases run with blending
            // off.
            const bool blended = c.source != Blend::One || c.dest != Blend::Zero;
            device->SetRenderState(RenderState::AlphaBlendEnable, blended);
            device->SetRenderState(RenderState::SrcBlend, c.source);
            device->SetRenderState(RenderState::DestBlend, c.dest);
            device->SetRenderState(RenderState::ZEnable, c.depthWrites);
            device->SetRenderState(RenderState::ZWriteEnable, c.depthWrites);
            // Depth testing passes in each case, so a missing quad cannot be explained by the
            // depth left from an earlier draw.
            device->SetRenderState(RenderState::ZFunc, Cmp::Always);
            device->SetRenderState(RenderState::ScissorTestEnable, c.scissored);
            // Set for each case but effective just where scissored is true: the quad from x = 40
            // to 60 lies wholly outside columns 0 to 19.
            device->SetScissorRect({0, 0, 20, 20});
            const uint64_t before = gl->SkippedDrawCount();
            EXPECT_EQ(Quad(c.x0, 8, c.x1, 56, c.color), Result::Ok);
            EXPECT_EQ(gl->SkippedDrawCount() - before, c.skipped && merging ? 1u : 0u) << c.what;
            device->EndScene();
            // The scene is closed and the old copy dropped, so At reads the picture of this very
            // case.
            pixels.clear();
            EXPECT_EQ(At(32, 32), c.middle) << c.what << (merging ? "" : ", merging off");
            // The quads start at y = 8, so this corner shows the clear and proves that it ran.
            EXPECT_EQ(At(2, 2), 0xFF000000u) << c.what;
            device->BeginScene();
        }
    }
    gl->SetDrawMerging(true);
    device->SetRenderState(RenderState::ScissorTestEnable, 0);
    device->SetRenderState(RenderState::AlphaBlendEnable, 0);
    device->SetRenderState(RenderState::ZEnable, 0);
}

TEST_F(DevicePicture, DrawsRefuseIndicesOutsideTheirVertices)
{
    Vertex v[3] = {{0, 0, 0, 0xFFFFFFFF, 0, 0}, {64, 0, 0, 0xFFFFFFFF, 0, 0}, {0, 64, 0, 0xFFFFFFFF, 0, 0}};
    // Index 7 points past the three vertices given. The call has to be refused before memory
    // behind the array is read.
    uint16_t bad[3] = {0, 1, 7};
    EXPECT_EQ(device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, bad, Format::Index16, v,
                                             sizeof(Vertex)),
              Result::InvalidCall);
    // The stride of 16 is also shorter than the 24 bytes that the vertex format needs.
    EXPECT_EQ(
        device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, bad, Format::Index16, v, 16),
        Result::InvalidCall);
    // A refused call draws nothing at all, not even the part with valid indices.
    EXPECT_EQ(At(5, 5), 0xFF000000u);
}

TEST_F(DevicePicture, TexturesBeyondTheLimitAreRefused)
{
    Caps caps;
    adapter->GetDeviceCaps(caps);
    EXPECT_GE(caps.maxTextureWidth, 1024u);
    // The pointer starts as a value that is not null, so the check below proves that a failed
    // CreateTexture sets it to null. It must not be dereferenced.
    Texture* t = reinterpret_cast<Texture*>(1);
    EXPECT_NE(device->CreateTexture(caps.maxTextureWidth * 2, 4, 1, 0, Format::A8R8G8B8, Pool::Managed, &t),
              Result::Ok);
    EXPECT_EQ(t, nullptr);
}

TEST_F(DevicePicture, BackBufferOfAnotherSizeIsStretchedAndReadAtItsOwnSize)
{
    // The scene SetUp opened is closed before the Reset and opened again at the end.
    device->EndScene();
    PresentParameters p;
    p.windowed = true;
    // The back buffer is 32 x 16 while the window stays 64 x 64, so the two sizes differ in both
    // directions and in shape.
    p.backBufferWidth = 32;
    p.backBufferHeight = 16;
    p.enableAutoDepthStencil = true;
    p.autoDepthStencilFormat = Format::D24X8;
    p.presentationInterval = PresentInterval::Immediate;
    ASSERT_EQ(device->Reset(p), Result::Ok);
    // The states, the vertex format and a projection for the new size are set again here, so the
    // picture does not rely on what a Reset keeps.
    device->SetRenderState(RenderState::Lighting, 0);
    device->SetFVF(kFvf);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Disable);
    float m[16];
    Ortho(32, 16, m);
    device->SetTransform(Transform::Projection, m);
    device->Clear(ClearFlag::Target | ClearFlag::ZBuffer, 0xFF000000, 1, 0);
    device->BeginScene();
    Quad(16, 0, 32, 16, 0xFFFFFFFF);
    device->EndScene();
    // At is not used because it expects rows of 64 pixels. Here a row has 32, so index 8 * 32 + 24
    // is row 8, column 24, in the white right half.
    std::vector<uint32_t> back;
    uint32_t w, h;
    ASSERT_TRUE(device->ReadBackBuffer(back, w, h));
    ASSERT_EQ(w, 32u);
    ASSERT_EQ(h, 16u);
    EXPECT_EQ(back[8 * 32 + 8], 0xFF000000u);
    EXPECT_EQ(back[8 * 32 + 24], 0xFFFFFFFFu);
    EXPECT_EQ(device->Present(), Result::Ok);
    device->BeginScene();
}

TEST_F(DevicePicture, SignalWritesThePresentedFrameWhenCaptureIsOn)
{
    // The process number in the name keeps test runs side by side out of each other's folder, and
    // a folder left by an earlier run is removed so the file count starts at zero.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("tidewyn-capture-" + std::to_string(getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("TIDEWYN_CAPTURE", folder.c_str(), 1);
    // The handler is installed by a device made while the variable is set.
    device->Release();
    PresentParameters p;
    p.windowed = true;
    p.presentationInterval = PresentInterval::Immediate;
    // The new device goes into the fixture's pointer, so TearDown releases it like the first.
    ASSERT_EQ(adapter->CreateDevice(window, 0, p, &device), Result::Ok);
    device->Clear(ClearFlag::Target, 0xFF336699, 1, 0);
    // raise returns after the handler has run, so the request is already noted when Present is
    // called. Without a handler the default action of SIGUSR1 would end the test process.
    raise(SIGUSR1);
    device->Present();
    unsetenv("TIDEWYN_CAPTURE");
    std::vector<std::filesystem::path> files;
    for (auto& entry : std::filesystem::directory_iterator(folder))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    int w = 0, h = 0, n = 0;
    // Four channels are requested whatever the file holds, so the first pixel is at bytes 0 to 3
    // in the order red, green, blue, alpha.
    unsigned char* rgba = stbi_load(files[0].c_str(), &w, &h, &n, 4);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(w, int(kSize));
    EXPECT_EQ(h, int(kSize));
    EXPECT_EQ(rgba[0], 0x33);
    EXPECT_EQ(rgba[1], 0x66);
    EXPECT_EQ(rgba[2], 0x99);
    stbi_image_free(rgba);
    // No request, no file.
    device->Present();
    EXPECT_EQ(
        std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(folder);
}
} // namespace

TEST_F(DevicePicture, LocksSeeTheTexelsTheTextureHoldsWhetherOrNotACopyIsKept)
{
    // Both texel sizes are tested, since the tally counts bytes and the row arithmetic depends on
    // them.
    for (Format format : {Format::A8R8G8B8, Format::A8})
    {
        SCOPED_TRACE(format == Format::A8 ? "a8" : "argb");
        const uint32_t bpp = format == Format::A8 ? 1 : 4;
        Texture* t = nullptr;
        ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, format, Pool::Managed, &t), Result::Ok);
        // The tally covers the whole process, so differences from this value are checked and not
        // the value itself.
        const int64_t copiesBefore = Tallied(Holding::TextureCopies);
        auto texel = [&](const LockedRect& r, uint32_t x, uint32_t y)
        { return static_cast<uint8_t*>(r.bits) + y * r.pitch + x * bpp; };
        // A new texture reads as zero.
        LockedRect r;
        ASSERT_EQ(t->LockRect(0, r, nullptr, LockFlag::ReadOnly), Result::Ok);
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(*texel(r, i % 4, i / 4), 0);
        ASSERT_EQ(t->UnlockRect(0), Result::Ok);
        // Written once, the texels live in the device alone and come back at the next lock.
        ASSERT_EQ(t->LockRect(0, r, nullptr, 0), Result::Ok);
        // The values run from 1 to 241 in steps of 16, so they fit a byte, differ from each other
        // and are not the zero of a new texture. In a four-byte texel all bytes are equal, so
        // checking the first is enough.
        for (uint32_t i = 0; i < 16; ++i)
            std::memset(texel(r, i % 4, i / 4), int(i * 16 + 1), bpp);
        ASSERT_EQ(t->UnlockRect(0), Result::Ok);
        EXPECT_EQ(Tallied(Holding::TextureCopies), copiesBefore) << "no copy kept after one write";
        ASSERT_EQ(t->LockRect(0, r, nullptr, LockFlag::ReadOnly), Result::Ok);
        for (uint32_t i = 0; i < 16; ++i)
            EXPECT_EQ(*texel(r, i % 4, i / 4), uint8_t(i * 16 + 1)) << i;
        ASSERT_EQ(t->UnlockRect(0), Result::Ok);
        // A rectangle written into it keeps the texels around it; written twice, the level keeps its copy.
        Rect inner{1, 1, 3, 3};
        // The rectangle covers columns and rows 1 and 2, as right and bottom are exclusive. The
        // locked pointer is at the rectangle's own corner, so the loop starts at row 0 and writes
        // two texels a row.
        ASSERT_EQ(t->LockRect(0, r, &inner, 0), Result::Ok);
        for (uint32_t y = 0; y < 2; ++y)
            std::memset(static_cast<uint8_t*>(r.bits) + y * r.pitch, 0xEE, 2 * bpp);
        ASSERT_EQ(t->UnlockRect(0), Result::Ok);
        // One full copy of the level is 16 texels: 64 bytes for argb and 16 for a8.
        EXPECT_EQ(Tallied(Holding::TextureCopies), copiesBefore + 16 * bpp) << "kept after a second write";
        ASSERT_EQ(t->LockRect(0, r, nullptr, LockFlag::ReadOnly), Result::Ok);
        for (uint32_t i = 0; i < 16; ++i)
        {
            const uint32_t x = i % 4, y = i / 4;
            const bool inside = x >= 1 && x < 3 && y >= 1 && y < 3;
            EXPECT_EQ(*texel(r, x, y), inside ? 0xEE : uint8_t(i * 16 + 1)) << i;
        }
        ASSERT_EQ(t->UnlockRect(0), Result::Ok);
        t->Release();
        // Releasing the texture gives back its kept copy, which returns the tally to where it
        // began.
        EXPECT_EQ(Tallied(Holding::TextureCopies), copiesBefore);
    }
}

TEST_F(DevicePicture, MipLevelsMadeFromTheCopyMatchTheDriversOwn)
{
    using namespace platform::gl;
    // Besides a square, one wide and one tall shape are tested, where one side reaches 1 before
    // the other: 32 x 8 goes through 16 x 4, 8 x 2, 4 x 1 and 2 x 1 to 1 x 1.
    for (auto [w, h] : {std::pair<uint32_t, uint32_t>{64, 64}, {32, 8}, {4, 32}})
    {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        std::vector<uint32_t> texels(size_t(w) * h);
        // A fixed seed gives scattered but repeatable texels, so errors in averaging or rounding
        // are not hidden by even colours.
        uint32_t seed = 12345;
        for (uint32_t& t : texels)
            t = seed = seed * 1664525u + 1013904223u;
        Texture* made = MakeTexture(w, h, texels, Usage::AutoGenMipmap);
        // The driver's levels of the same texels, for comparison.
        GLuint reference = 0;
        glGenTextures(1, &reference);
        glBindTexture(GL_TEXTURE_2D, reference);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // BGRA bytes are the memory order of 0xAARRGGBB on a little-endian machine, so the driver
        // gets the same texels that MakeTexture copied.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(w), GLsizei(h), 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     texels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        int worst = 0;
        uint32_t lw = w, lh = h;
        for (GLint level = 1; lw > 1 || lh > 1; ++level)
        {
            // A side that has reached 1 stays there while the other goes on halving, as OpenGL
            // sizes its levels.
            lw = std::max(1u, lw / 2);
            lh = std::max(1u, lh / 2);
            std::vector<uint8_t> ours(size_t(lw) * lh * 4), theirs(ours.size());
            glBindTexture(GL_TEXTURE_2D, static_cast<GlTexture*>(made)->Name());
            glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, ours.data());
            glBindTexture(GL_TEXTURE_2D, reference);
            glGetTexImage(GL_TEXTURE_2D, level, GL_BGRA, GL_UNSIGNED_BYTE, theirs.data());
            // The largest difference over all bytes and levels is kept. It has to be 0, so the
            // rounding must agree with the driver's and not just the average colour.
            for (size_t i = 0; i < ours.size(); ++i)
                worst = std::max(worst, std::abs(int(ours[i]) - int(theirs[i])));
        }
        glDeleteTextures(1, &reference);
        EXPECT_EQ(worst, 0) << "the same levels as the driver's";
        made->Release();
    }
}
