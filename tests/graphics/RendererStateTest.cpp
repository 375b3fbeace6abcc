// RendererStateTest.cpp -- the state caches, the state restore, device loss and the screen reset
#include "RendererTestSupport.h"

#include "graphics/cMaterial.h"
#include "graphics/cScreen.h"
#include "graphics/cTexture.h"

#include <gmock/gmock.h>

using namespace rendertest;
using platform::Result;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
// Adds nothing to the base fixture: each test starts with the 800 x 600 windowed device that SetUp
// made.
class RendererStates : public RendererTest
{
};

TEST_F(RendererStates, InitialisationRestoresEveryStateAndTheDefaultsGiveHalvedAmbient)
{
    // Made again to look at what the restore sent.
    renderer->DestroyDevice();
    ASSERT_TRUE(renderer->InitDevice("Corvellan", 800, 600, true));
    // A reference to the live state, so the checks below read what the device holds after the
    // whole restore.
    const platform::DeviceState& s = Device()->State();
    auto rs = [&](platform::RenderState id) { return s.renderStates[uint32_t(id)]; };
    EXPECT_EQ(rs(platform::RenderState::ZFunc), platform::Cmp::LessEqual);
    EXPECT_EQ(rs(platform::RenderState::AlphaTestEnable), 1u);
    EXPECT_EQ(rs(platform::RenderState::AlphaRef), 1u);
    EXPECT_EQ(rs(platform::RenderState::Lighting), 0u);
    // 0x7F is 0xFF halved and rounded down, 255 / 2 = 127. With multipliers of 64, the cache test
    // below gets its ambient colour through unchanged.
    EXPECT_EQ(rs(platform::RenderState::Ambient), 0x7F101010u);
    EXPECT_EQ(rs(platform::RenderState::SpecularEnable), 0u);
    EXPECT_EQ(rs(platform::RenderState::DiffuseMaterialSource), platform::MaterialSource::Color1);
    EXPECT_EQ(rs(platform::RenderState::AmbientMaterialSource), platform::MaterialSource::Color1);
    EXPECT_EQ(s.samplerStates[1][uint32_t(platform::SamplerState::MipFilter)],
              platform::TextureFilter::Linear);
    EXPECT_EQ(s.samplerStates[0][uint32_t(platform::SamplerState::AddressU)],
              platform::TextureAddress::Clamp);
    EXPECT_EQ(s.stageStates[0][uint32_t(platform::StageState::ColorOp)], platform::TextureOp::Modulate);
    // Direct3D stops combining at the first disabled stage, so by default stage 0 alone gives the
    // colour.
    for (uint32_t stage = 1; stage < 8; ++stage)
        EXPECT_EQ(s.stageStates[stage][uint32_t(platform::StageState::ColorOp)],
                  platform::TextureOp::Disable);
    // A full diffuse channel goes to the device material as 12.75.
    EXPECT_FLOAT_EQ(s.material.diffuse.r, 12.75f);
    EXPECT_FLOAT_EQ(s.material.ambient.r, 0.0f);
    // The forced record goes out in the cache's own order.
    std::vector<std::string> order;
    // A recorded call reads as the function, the state's name and its value. "SetRenderState " is
    // 15 characters long, so the name runs from there to the next space.
    for (const std::string& call : Calls("SetRenderState"))
        order.push_back(call.substr(15, call.find(' ', 15) - 15));
    // Gives the position of the first sending. A name that was not sent gets the position past the
    // end, so a missing first name fails its EXPECT_LT.
    auto at = [&](const char* name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("AlphaBlendEnable"), at("SrcBlend"));
    EXPECT_LT(at("AlphaTestEnable"), at("Lighting"));
    EXPECT_LT(at("ZWriteEnable"), at("TextureFactor"));
}

TEST_F(RendererStates, CachesSendOnlyWhatChanged)
{
    cRenderStates states = renderer->GetDefaultRenderStates();
    Device()->ClearCalls();
    // Initialisation has already sent these defaults, so an unforced call finds no difference and
    // the device sees nothing.
    renderer->SetRenderStates(states, false);
    EXPECT_THAT(Device()->Calls(), IsEmpty());
    // One field feeds two samplers, so a single change becomes a call for stage 0 and one for
    // stage 1.
    states.mipFilter = platform::TextureFilter::Point;
    renderer->SetRenderStates(states, false);
    EXPECT_THAT(Device()->Calls(),
                ElementsAre("SetSamplerState 0 MipFilter 1", "SetSamplerState 1 MipFilter 1"));

    Device()->ClearCalls();
    cStageStates stage = renderer->GetDefaultStage();
    // Of the three ApplyStage calls only the middle one reaches the device: the first repeats the
    // defaults and the third repeats the second. The stage states go out before the matrix.
    renderer->ApplyStage(0, stage, false);
    stage.matrix.m[12] = 0.5f;
    stage.colorOp = platform::TextureOp::Modulate2x;
    renderer->ApplyStage(0, stage, false);
    renderer->ApplyStage(0, stage, false);
    EXPECT_THAT(Device()->Calls(), ElementsAre("SetTextureStageState 0 ColorOp 5", "SetTransform Texture0"));

    Device()->ClearCalls();
    cMaterialColors colors = renderer->GetDefaultColors();
    renderer->SetMaterialColors(colors, false);
    EXPECT_THAT(Device()->Calls(), IsEmpty());
    // A diffuse colour other than the default moves the source from the vertex colour to the
    // material. The specular colour is set too, to show that it alone does not switch specular
    // light on.
    colors.diffuse = 0xFF808080;
    colors.specular = 0xFF000001;
    renderer->SetMaterialColors(colors, false);
    EXPECT_EQ(Device()->State().renderStates[uint32_t(platform::RenderState::DiffuseMaterialSource)],
              platform::MaterialSource::Material);
    // Specular light is for the desktop size or more than 960 pixels; this screen asked for 800.
    EXPECT_EQ(Device()->State().renderStates[uint32_t(platform::RenderState::SpecularEnable)], 0u);
    // The multipliers are set before the colour, since the next SetMaterialColors has to use them.
    // At 64 each channel passes unchanged, so 0xFF102030 arrives as it is.
    renderer->SetAmbientMultipliers(64, 64, 64, 64);
    colors.ambient = 0xFF102030;
    renderer->SetMaterialColors(colors, false);
    EXPECT_EQ(Device()->State().renderStates[uint32_t(platform::RenderState::Ambient)], 0xFF102030u);

    Device()->ClearCalls();
    // Stage 3 has no texture yet, so the unforced call is dropped as a repeat. The forced one
    // sends the same null anyway, which gives the single call.
    renderer->SetStageTexture(3, nullptr, false);
    renderer->SetStageTexture(3, nullptr, true);
    EXPECT_THAT(Device()->Calls(), ElementsAre("SetTexture 3 null"));
}

class NoSphereMap : public RendererTest
{
    platform::AdapterDescription Description() override
    {
        auto d = platform::recording::RecordingAdapter::DefaultDescription();
        // The one difference from the default adapter. It must be in the description before SetUp
        // creates the renderer, hence the override.
        d.caps.sphereMapTexGen = false;
        return d;
    }
};

TEST_F(NoSphereMap, SphereMapCoordinatesBecomeCameraSpaceNormals)
{
    cStageStates stage = renderer->GetDefaultStage();
    stage.texCoordIndex = int32_t(platform::TexCoordIndex::SphereMap);
    // The stage still asks for the sphere map. ApplyStage replaces the index on its way to the
    // device, so callers need not check the capability.
    renderer->ApplyStage(1, stage, false);
    EXPECT_EQ(Device()->State().stageStates[1][uint32_t(platform::StageState::TexCoordIndex)],
              platform::TexCoordIndex::CameraSpaceNormal);
}

class RendererLoss : public RendererTest
{
  protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // Direct3D 9 requires dynamic textures to be released before Reset, so this one shows
        // whether the renderer lets go of its resources and makes them again.
        dynamic = Manager()->CreateTexture("dyn", 64, 64, kTextureFormatArgb32, kTextureDynamic, false);
        dynamic->Prepare();
        ASSERT_NE(dynamic->GetD3DTexture(), nullptr);
        log.Clear();
    }
    cTexture* dynamic = nullptr;
};

TEST_F(RendererLoss, LostDeviceIsResetOnTheCallAfterTheRelease)
{
    // While the device is lost no reset can work, so this call just releases the back buffer and
    // the dynamic texture. A reference still held would make the later Reset fail.
    Device()->SetCooperativeLevel(Result::DeviceLost);
    EXPECT_FALSE(renderer->CheckDevice());
    EXPECT_TRUE(log.Logged("Renderer[RENDERER]: Device lost."));
    EXPECT_FALSE(renderer->HasBackBuffer());
    EXPECT_EQ(dynamic->GetD3DTexture(), nullptr);
    EXPECT_EQ(Device()->BackBufferReferences(), 0u);

    Device()->SetCooperativeLevel(Result::DeviceNotReset);
    log.Clear();
    // The resources are already released, so this call resets at once and restores them. It still
    // returns false: drawing may go on from the next call, which finds the device in order.
    EXPECT_FALSE(renderer->CheckDevice());
    EXPECT_TRUE(log.Logged("Device tries to reset..."));
    EXPECT_TRUE(log.Logged("Renderer[RENDERER]: 0"));
    EXPECT_TRUE(log.Logged("Device reset."));
    EXPECT_THAT(Device()->Faults(), IsEmpty());
    EXPECT_TRUE(renderer->HasBackBuffer());
    EXPECT_NE(dynamic->GetD3DTexture(), nullptr);
    EXPECT_TRUE(renderer->CheckDevice());
}

TEST_F(RendererLoss, NotResetWhileHoldingReleasesFirstAndFailedResetsAreNotSuccesses)
{
    // The device can be reset straight away, but the resources are still held. This call releases
    // them and leaves the reset to the next one, so no Reset is recorded yet.
    Device()->SetCooperativeLevel(Result::DeviceNotReset);
    EXPECT_FALSE(renderer->CheckDevice());
    EXPECT_TRUE(log.Logged("Device lost (and tries to reset in 50ms)."));
    EXPECT_THAT(Device()->CallsStartingWith("Reset"), IsEmpty());

    struct Case
    {
        Result result;
        const char* line;
    };
    // Each CheckDevice uses up one queued result. Four of them have a text of their own, while
    // InvalidCall is logged as its number, -5. The back buffer must stay released after each
    // failure, ready for another try.
    for (Case c :
         {Case{Result::DeviceLost, "... device lost."}, Case{Result::DeviceNotReset, "... not reset."},
          Case{Result::OutOfVideoMemory, "... out of video memory."},
          Case{Result::DriverInternalError, "... driver error."}, Case{Result::InvalidCall, "-5"}})
    {
        log.Clear();
        Device()->QueueResetResult(c.result);
        EXPECT_FALSE(renderer->CheckDevice());
        EXPECT_TRUE(log.Logged(c.line)) << c.line;
        EXPECT_FALSE(log.Logged("Device reset.")) << c.line;
        EXPECT_FALSE(renderer->HasBackBuffer());
    }
    // The queue is empty, so this reset succeeds, but as after any reset here the answer is false
    // once and true on the following call.
    EXPECT_FALSE(renderer->CheckDevice());
    EXPECT_TRUE(renderer->CheckDevice());
}

TEST_F(RendererLoss, ScreenResetKeepsActivationAwayForFiveSeconds)
{
    renderer->ResetScreen("Corvellan", 1024, 768, true);
    EXPECT_TRUE(log.Logged("Device reset. (ResetScreen)"));
    EXPECT_NE(dynamic->GetD3DTexture(), nullptr);
    EXPECT_THAT(Device()->Faults(), IsEmpty());
    EXPECT_EQ(renderer->GetScreenWidth(), 1024);
    // 1600 is 1200 * 1024 / 768, the same as for 800 x 600, because both sizes are 4:3.
    EXPECT_EQ(renderer->GetVirtualWidth(), 1600);

    Device()->SetCooperativeLevel(Result::DeviceLost);
    Device()->ClearCalls();
    // Within the grace time RecoverDevice returns before it makes a single device call, even
    // though the device is lost.
    renderer->RecoverDevice();
    EXPECT_THAT(Device()->Calls(), IsEmpty());
    // 4.0 + 1.5 = 5.5 seconds pass the five, and the timer stops at exactly 0 rather than at -0.5.
    renderer->RenderFrame(4.0f);
    renderer->RenderFrame(1.5f);
    EXPECT_EQ(renderer->GetResetGraceTimer(), 0.0f);
    Device()->ClearCalls();
    renderer->RecoverDevice();
    // Once the time is over RecoverDevice tries a reset even while the device is still lost. The
    // attempt fails, so the back buffer is not taken again.
    EXPECT_THAT(Device()->CallsStartingWith("Reset"), ElementsAre(::testing::HasSubstr("-> DeviceLost")));
    EXPECT_FALSE(renderer->HasBackBuffer());
}

TEST_F(RendererLoss, RefusedScreenResetIsReportedAndRecoveredWithTheLastGoodParameters)
{
    // The hook refuses each reset, whatever the parameters, so ResetScreen runs out of modes and
    // leaves the resources released.
    Device()->resetHook = [](const platform::PresentParameters&) { return Result::NotAvailable; };
    renderer->ResetScreen("Corvellan", 1024, 768, true);
    EXPECT_THAT(log.Fatal(), ElementsAre("Suitable video mode cannot be found!"));
    EXPECT_TRUE(log.Logged("Device reset failed. (ResetScreen)"));
    EXPECT_FALSE(log.Logged("Device reset. (ResetScreen)"));
    EXPECT_FALSE(renderer->HasBackBuffer());

    Device()->resetHook = nullptr;
    // With the hook gone the ordinary recovery works: one call resets, the next reports success.
    // The width of 800 below shows that the refused 1024 x 768 was not kept.
    EXPECT_FALSE(renderer->CheckDevice());
    EXPECT_TRUE(renderer->CheckDevice());
    EXPECT_TRUE(renderer->HasBackBuffer());
    EXPECT_EQ(Device()->Parameters().backBufferWidth, 800u);
}

TEST_F(RendererStates, WidescreenAndVirtualWidth)
{
    // The desktop decides this, not the window, which is 4:3 here.
    EXPECT_TRUE(renderer->IsWidescreen()); // 1920 x 1080 desktop
    EXPECT_EQ(renderer->GetVirtualWidth(), 1600);
    renderer->ResetScreen("Corvellan", 1280, 720, true);
    // 1200 * 1280 / 720 = 2133.33, cut to 2133.
    EXPECT_EQ(renderer->GetVirtualWidth(), 2133);
    renderer->DestroyDevice();
    // Without a screen the width is 0 instead of the last value, and the calls below must return
    // quietly without a device.
    EXPECT_EQ(renderer->GetVirtualWidth(), 0);
    EXPECT_EQ(renderer->GetResourceManager(), nullptr);
    EXPECT_FALSE(renderer->CheckDevice());
    renderer->RenderFrame(0.016f);
}
} // namespace
