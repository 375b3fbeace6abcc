// DeviceRecordingTest.cpp -- the recording device models a real one closely enough to catch misuse
#include "platform/recording/RecordingDevice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace platform;
using platform::recording::RecordingAdapter;
using platform::recording::RecordingDevice;
using ::testing::ElementsAre;

namespace
{
// Gives each test a fresh adapter and a windowed device with a D24X8 depth buffer, then releases
// both. The two pointers own one reference each, so a test that takes further references to
// surfaces or textures must release them itself, or the device outlives TearDown.
class RecordingDeviceTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        adapter = new RecordingAdapter;
        PresentParameters p;
        p.windowed = true;
        p.enableAutoDepthStencil = true;
        p.autoDepthStencilFormat = Format::D24X8;
        Device* made = nullptr;
        ASSERT_EQ(adapter->CreateDevice(nullptr, 0, p, &made), Result::Ok);
        // The downcast is unchecked: it holds only as long as RecordingAdapter makes
        // RecordingDevice objects.
        device = static_cast<RecordingDevice*>(made);
        // No size is set in p above. These are the values it holds after creation, and the scissor
        // test counts on the same 800x600.
        EXPECT_EQ(p.backBufferWidth, 800u);
        EXPECT_EQ(p.backBufferHeight, 600u);
    }
    void TearDown() override
    {
        // A fatal failure in SetUp skips the test body but still runs TearDown, and device is then
        // null.
        if (device)
            device->Release();
        adapter->Release();
    }
    RecordingAdapter* adapter = nullptr;
    RecordingDevice* device = nullptr;
};

TEST_F(RecordingDeviceTest, KeepsEveryStateAndLogsEveryCall)
{
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    device->SetSamplerState(1, SamplerState::MipFilter, TextureFilter::Point);
    device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Modulate2x);
    device->LightEnable(3, true);
    // ElementsAre checks order and count, so this also shows that creating the device leaves no
    // lines in its own log. States are logged by name and values as numbers: Point reads 1,
    // Modulate2x reads 5.
    EXPECT_THAT(device->Calls(),
                ElementsAre("SetRenderState AlphaBlendEnable 1", "SetSamplerState 1 MipFilter 1",
                            "SetTextureStageState 0 ColorOp 5", "LightEnable 3 1"));
    const DeviceState& s = device->State();
    EXPECT_EQ(s.renderStates[uint32_t(RenderState::AlphaBlendEnable)], 1u);
    EXPECT_EQ(s.samplerStates[1][uint32_t(SamplerState::MipFilter)], TextureFilter::Point);
    EXPECT_EQ(s.stageStates[0][uint32_t(StageState::ColorOp)], TextureOp::Modulate2x);
    EXPECT_TRUE(s.lightEnabled[3]);
    // A new device starts as the real ones do.
    EXPECT_EQ(s.renderStates[uint32_t(RenderState::ZEnable)], 1u);
    EXPECT_EQ(s.renderStates[uint32_t(RenderState::Lighting)], 1u);
    EXPECT_EQ(s.stageStates[1][uint32_t(StageState::ColorOp)], TextureOp::Disable);
}

TEST_F(RecordingDeviceTest, SettingTheTargetAgainOpensTheScissorToAllOfIt)
{
    // A smaller scissor goes in first; without it the checks below would pass even if
    // SetRenderTarget left the scissor alone.
    device->SetScissorRect({10, 10, 20, 20});
    Surface* back = nullptr;
    ASSERT_EQ(device->GetBackBuffer(0, 0, &back), Result::Ok);
    device->SetRenderTarget(0, back);
    back->Release();
    const Rect& r = device->State().scissor;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 800);
    EXPECT_EQ(r.bottom, 600);
}

TEST_F(RecordingDeviceTest, ResetIsRefusedWhileDefaultPoolObjectsOrBackBufferReferencesLive)
{
    Texture* dynamic = nullptr;
    Texture* managed = nullptr;
    Surface* back = nullptr;
    // The two textures differ in usage and pool: the default-pool one must block a reset, the
    // managed one must not.
    ASSERT_EQ(device->CreateTexture(64, 64, 1, Usage::Dynamic, Format::A8R8G8B8, Pool::Default, &dynamic),
              Result::Ok);
    ASSERT_EQ(device->CreateTexture(64, 64, 1, 0, Format::A8R8G8B8, Pool::Managed, &managed), Result::Ok);
    device->GetRenderTarget(0, &back);
    // Textures held only by the device's own stage bindings do not count.
    device->SetTexture(0, managed);
    PresentParameters p = device->Parameters();
    // Two things block this first try, the dynamic texture and the back buffer reference.
    // Releasing the surface leaves the texture, which is enough for a second refusal. Only then
    // does Reset succeed, with the managed texture still alive.
    EXPECT_EQ(device->Reset(p), Result::InvalidCall);
    // A refused reset leaves the device waiting for one, and it stays so until a Reset succeeds.
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceNotReset);
    back->Release();
    EXPECT_EQ(device->Reset(p), Result::InvalidCall);
    dynamic->Release();
    EXPECT_EQ(device->Reset(p), Result::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::Ok);
    // One fault for each refused reset, although the first had two causes.
    EXPECT_EQ(device->Faults().size(), 2u);
    // A reset unbinds and restores the starting states.
    EXPECT_EQ(device->State().textures[0], nullptr);
    managed->Release();
}

TEST_F(RecordingDeviceTest, InjectedLossAndResetResults)
{
    device->SetCooperativeLevel(Result::DeviceLost);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::DeviceLost);
    EXPECT_EQ(device->Present(), Result::DeviceLost);
    // A queued result answers one Reset. The next call falls back to the cooperative level, here
    // still DeviceLost.
    device->QueueResetResult(Result::OutOfVideoMemory);
    PresentParameters p = device->Parameters();
    EXPECT_EQ(device->Reset(p), Result::OutOfVideoMemory);
    // Still lost, no reset takes; once the device may be reset, one does.
    EXPECT_EQ(device->Reset(p), Result::DeviceLost);
    device->SetCooperativeLevel(Result::DeviceNotReset);
    EXPECT_EQ(device->Reset(p), Result::Ok);
    EXPECT_EQ(device->TestCooperativeLevel(), Result::Ok);
}

TEST_F(RecordingDeviceTest, MisuseIsListedAsFaults)
{
    // Three floats and a 32-bit colour make 16 bytes, the layout that Xyz | Diffuse describes.
    struct V
    {
        float x, y, z;
        uint32_t c;
    } v[3] = {};
    uint16_t indices[3] = {0, 1, 3};
    device->SetFVF(Fvf::Xyz | Fvf::Diffuse);
    // One draw earns two faults: no scene was begun, and with 3 vertices from 0 the valid indices
    // are 0 to 2, so index 3 is outside.
    device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, indices, Format::Index16, v,
                                   sizeof(V));
    Texture* rt = nullptr;
    device->CreateTexture(32, 32, 1, Usage::RenderTarget, Format::A8R8G8B8, Pool::Default, &rt);
    LockedRect r;
    EXPECT_EQ(rt->LockRect(0, r, nullptr, 0), Result::InvalidCall);
    rt->Release();
    EXPECT_EQ(device->Faults().size(), 3u);
    EXPECT_THAT(device->Faults()[0], ::testing::HasSubstr("outside a scene"));
    EXPECT_THAT(device->Faults()[1], ::testing::HasSubstr("index 3 outside"));
    EXPECT_THAT(device->Faults()[2], ::testing::HasSubstr("cannot be locked"));
}

TEST_F(RecordingDeviceTest, WithoutTheCallLogStatesAndFaultsAreStillKept)
{
    device->SetCallLog(false);
    device->SetRenderState(RenderState::AlphaBlendEnable, 1);
    uint16_t indices[3] = {0, 1, 3};
    // 12 floats are 48 bytes, three vertices at the stride of 16 passed below.
    float v[12] = {};
    device->SetFVF(Fvf::Xyz | Fvf::Diffuse);
    device->DrawIndexedPrimitiveUP(PrimitiveType::TriangleList, 0, 3, 1, indices, Format::Index16, v, 16);
    EXPECT_TRUE(device->Calls().empty());
    EXPECT_EQ(device->State().renderStates[uint32_t(RenderState::AlphaBlendEnable)], 1u);
    EXPECT_EQ(device->Faults().size(), 2u);
    device->SetCallLog(true);
    device->LightEnable(3, true);
    // Logging resumes with the next call; what was set while it was off is not added afterwards.
    EXPECT_THAT(device->Calls(), ElementsAre("LightEnable 3 1"));
}

TEST(RecordingAdapterTest, FullscreenNeedsAListedModeAndObjectsOutliveTheirDevice)
{
    auto* adapter = new RecordingAdapter;
    PresentParameters p;
    p.windowed = false;
    p.backBufferFormat = Format::X8R8G8B8;
    p.backBufferWidth = 1024;
    p.backBufferHeight = 700;
    Device* device = nullptr;
    // 1024x700 is not a listed mode. Only the height changes for the second try, so the mode alone
    // decides the result.
    EXPECT_EQ(adapter->CreateDevice(nullptr, 0, p, &device), Result::NotAvailable);
    p.backBufferHeight = 768;
    ASSERT_EQ(adapter->CreateDevice(nullptr, 0, p, &device), Result::Ok);
    // Refused creations are logged too, with their result.
    EXPECT_THAT(adapter->calls,
                ElementsAre("CreateDevice 1024x700 fullscreen X8R8G8B8 nodepth -> NotAvailable",
                            "CreateDevice 1024x768 fullscreen X8R8G8B8 nodepth -> Ok"));
    Texture* t = nullptr;
    device->CreateTexture(8, 8, 1, 0, Format::A8, Pool::Managed, &t);
    // The texture object survives its device because the test still holds a reference, but locking
    // it is refused from here on.
    device->Release();
    LockedRect r;
    EXPECT_EQ(t->LockRect(0, r, nullptr, 0), Result::InvalidCall);
    EXPECT_EQ(t->Release(), 0u);
    // A count of 0 shows that neither the device nor the texture left a reference on the adapter.
    EXPECT_EQ(adapter->Release(), 0u);
}
} // namespace
