// cRenderer.cpp -- the renderer: device lifecycle, state caches, the frame and model drawing
#include "graphics/cRenderer.h"

#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cResourceManager.h"
#include "graphics/cScreen.h"
#include "graphics/cTexture.h"
#include "kernel/FatalError.h"
#include "kernel/cConsoleLog.h"
#include "platform/Clock.h"
#include "scene/cBody.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using platform::RenderState;
using platform::Result;
using platform::SamplerState;
using platform::StageState;

// Creates the Direct3D 9 device through a cScreen, keeps it usable across losses and draws the
// layers with it. CreateDirect3D comes first, then InitDevice, then RenderFrame once per frame;
// DestroyDevice and ShutdownDirect3D undo the first two. RenderFrame takes each enabled layer
// through target, states and lights, then draws either its body tree or the material queues, and
// both routes end in DrawModel. Material states, stages, textures and colours go through caches
// that must mirror the device, which is why RestoreStates forces them out after a reset.
cRenderer* gRenderer = nullptr;
platform::Device* gDevice = nullptr;
// Parallel to gTextureBytesPerPixel, index by index: entry 1 is A8 at 1 byte per pixel, entries 2
// and 3 are the 32-bit formats at 4. A change to one table needs the same change in the other.
platform::Format gTextureFormats[4] = {platform::Format::Unknown, platform::Format::A8,
                                       platform::Format::X8R8G8B8, platform::Format::A8R8G8B8};
int32_t gTextureBytesPerPixel[4] = {0, 1, 4, 4};
// These limits stay 0 until CreateDirect3D has read the device caps; before that StageCount gives
// 0.
uint32_t gMaxTextureSize = 0;
uint32_t gMaxSimultaneousTextures = 0;
uint32_t gMaxTextureBlendStages = 0;
bool gSphereMapSupported = false;

namespace
{
void SetState(RenderState state, uint32_t value)
{
    gDevice->SetRenderState(state, value);
}

platform::ColorValue Scaled(cColor c, float scale)
{
    return {float(ColorRed(c)) * scale, float(ColorGreen(c)) * scale, float(ColorBlue(c)) * scale,
            float(ColorAlpha(c)) * scale};
}

bool SameColors(const cMaterialColors& a, const cMaterialColors& b)
{
    return a.diffuse == b.diffuse && a.ambient == b.ambient && a.emissive == b.emissive &&
           a.specular == b.specular && a.power == b.power;
}
} // namespace

// Makes this object the one GetInstance returns and clears gDevice, so a second renderer must not
// be built while the first still has a device.
cRenderer::cRenderer()
{
    SetName("Renderer");
    SetType("RENDERER");
    gRenderer = this;
    gDevice = nullptr;
    mDisabledStage.colorOp = 1;
    mDisabledStage.alphaOp = 1;
}

// The device and adapter go first, while gRenderer still points here. The pointer is cleared only
// if it is still this object, so a renderer built later keeps its place.
cRenderer::~cRenderer()
{
    ShutdownDirect3D();
    mLayers.Free();
    if (gRenderer == this)
        gRenderer = nullptr;
}

cRenderer* cRenderer::GetInstance()
{
    return gRenderer;
}

platform::Device* cRenderer::GetDevice() const
{
    return gDevice;
}

const platform::Format* cRenderer::GetTextureFormats() const
{
    return gTextureFormats;
}

// Capped at 8, the number of textures a part carries; a device reporting 4 gives 4.
int32_t cRenderer::StageCount() const
{
    return int32_t(std::min<uint32_t>(gMaxSimultaneousTextures, 8));
}

// ---- lifecycle

bool cRenderer::CreateDirect3D()
{
    if (mDirect3DCreated)
        return true;
    Log(0, "Creating DirectX 9 renderer...");
    mAdapter = platform::CreateAdapter();
    if (!mAdapter)
    {
        ShowFatalError("DirectX 9 cannot be initialized.");
        return false;
    }
    platform::Caps caps;
    mAdapter->GetDeviceCaps(caps);
    // The smaller side counts, since a texture must fit both ways: 4096 by 2048 gives 2048.
    gMaxTextureSize = std::min(caps.maxTextureWidth, caps.maxTextureHeight);
    gMaxSimultaneousTextures = caps.maxSimultaneousTextures;
    gMaxTextureBlendStages = caps.maxTextureBlendStages;
    gSphereMapSupported = caps.sphereMapTexGen;
    Log(0, "MaxTextureSize: " + cString::FromInt(int32_t(gMaxTextureSize)));
    Log(0, "MaxTextureBlendStages: " + cString::FromInt(int32_t(gMaxTextureBlendStages)));
    if (gMaxTextureSize < 512)
        ShowFatalError("GPU cannot support large textures!");
    mClock = 0.0f;
    mFrameCount = 0;
    mFps = 0.0f;
    Log(0, "Initialized.");
    ::Log(0, " ");
    mDirect3DCreated = true;
    return true;
}

bool cRenderer::InitDevice(const cString& title, int32_t width, int32_t height, bool windowed)
{
    if (mDeviceReady)
        DestroyDevice();
    if (!mDirect3DCreated)
        return false;
    // Set before RestoreStates, whose SetMaterialColors reads it to decide on specular.
    mConfiguredWidth = width;
    mScreen = new cScreen;
    mScreen->SetDirect3D(mAdapter);
    // Create fills gDevice through its last argument. On failure mDeviceReady stays false, so
    // CheckDevice keeps RenderFrame from drawing.
    if (!mScreen->Create(title, width, height, 32, windowed, &gDevice))
    {
        delete mScreen;
        mScreen = nullptr;
        gDevice = nullptr;
        return false;
    }
    mScreen->AttachTo(this);

    // The states each enabled layer starts from. The alpha test passes from 1 upwards, so just the
    // wholly transparent pixels (alpha 0) are dropped, and their depth writes with them.
    mDefaultStates.lighting = 0;
    mDefaultStates.zEnable = 1;
    mDefaultStates.zWrite = 1;
    mDefaultStates.alphaBlend = 0;
    mDefaultStates.sourceBlend = platform::Blend::SrcAlpha;
    mDefaultStates.destBlend = platform::Blend::InvSrcAlpha;
    mDefaultStates.alphaFunction = platform::Cmp::GreaterEqual;
    mDefaultStates.alphaReference = 1;
    mDefaultStates.alphaTest = 1;
    mDefaultStates.magFilter = mDefaultStates.minFilter = mDefaultStates.mipFilter =
        platform::TextureFilter::Linear;
    mDefaultStates.textureFactor = 0xFFFFFFFF;
    mDefaultStates.addressU = mDefaultStates.addressV = platform::TextureAddress::Clamp;
    mDefaultStage = cStageStates();
    mDisabledStage = cStageStates();
    mDisabledStage.colorOp = platform::TextureOp::Disable;
    mDisabledStage.alphaOp = platform::TextureOp::Disable;
    mDefaultColors = {0xFFFFFFFF, 0xFF202020, 0, 0, 1.0f};
    // The caches know nothing of the new device, so everything is forced out before the built-in
    // materials are made.
    RestoreStates();

    mResourceManager = new cResourceManager;
    mResourceManager->CreateBuiltinMaterials();
    mResourceManager->AttachTo(this);

    // GetRenderTarget adds a reference to the surface, which DestroyDevice or ReleaseTargets gives
    // back. mRenderTarget shares that one reference while it equals mBackBuffer.
    if (gDevice->GetRenderTarget(0, &mBackBuffer) != Result::Ok)
        mBackBuffer = nullptr;
    mRenderTarget = mBackBuffer;
    Log(0, "Device initialized.");
    ::Log(0, " ");
    mDeviceReady = true;
    return true;
}

void cRenderer::DestroyDevice()
{
    if (!mDeviceReady)
        return;
    // The order runs from users to owner: stage bindings, the resource manager's textures, the
    // surfaces, and last the device with its screen.
    RemoveChild(mResourceManager);
    // The device holds a reference to each texture bound to a stage: let go of them, so that every
    // texture's last reference is its own.
    for (int32_t s = 0; s < StageCount(); ++s)
        SetStageTexture(s, nullptr, true);
    // Forced: whatever still uses a material or texture lets it go first.
    mResourceManager->Shutdown();
    delete mResourceManager;
    mResourceManager = nullptr;
    // A render target other than the back buffer carries a reference of its own; one equal to it
    // shares the reference released below, and a second Release would be one too many.
    if (mRenderTarget && mRenderTarget != mBackBuffer)
        mRenderTarget->Release();
    if (mBackBuffer)
        mBackBuffer->Release();
    mRenderTarget = mBackBuffer = nullptr;
    std::fill(std::begin(mStageTextures), std::end(mStageTextures), nullptr);
    RemoveChild(mScreen);
    mScreen->Destroy();
    gDevice = nullptr;
    mScreen->Shutdown();
    delete mScreen;
    mScreen = nullptr;
    mDeviceReady = false;
}

void cRenderer::ShutdownDirect3D()
{
    // The flag lets the destructor call this after an explicit shutdown without releasing the
    // adapter twice.
    if (!mDirect3DCreated)
        return;
    if (mDeviceReady)
        DestroyDevice();
    if (mAdapter)
        mAdapter->Release();
    mAdapter = nullptr;
    mDirect3DCreated = false;
    mShutDown = true;
}

// Lets go of the surfaces and device textures that would make a Direct3D 9 reset fail while still
// referenced. Afterwards mBackBuffer is null, which CheckDevice and RecoverDevice read as "targets
// already released".
void cRenderer::ReleaseTargets()
{
    if (mRenderTarget && mRenderTarget != mBackBuffer)
        mRenderTarget->Release();
    if (mBackBuffer)
        mBackBuffer->Release();
    mRenderTarget = mBackBuffer = nullptr;
    if (mResourceManager)
        mResourceManager->ReleaseDeviceTextures();
}

// The counterpart of ReleaseTargets once a reset has worked. If no render target comes back,
// mBackBuffer stays null and RenderFrame draws nothing.
void cRenderer::AcquireTargets()
{
    if (gDevice->GetRenderTarget(0, &mBackBuffer) != Result::Ok)
        mBackBuffer = nullptr;
    mRenderTarget = mBackBuffer;
    if (mResourceManager)
        mResourceManager->RestoreDeviceTextures();
}

// ReleaseTargets must have run before. The result is false even after a reset that worked, so
// CheckDevice skips this frame and the next one finds the device Ok. After a failure mBackBuffer
// is still null, and the next frame can try again.
bool cRenderer::TryReset()
{
    platform::PresentParameters params = mScreen->GetPresentParameters();
    Result r = gDevice->Reset(params);
    switch (r)
    {
    case Result::DeviceLost:
        Log(0, "... device lost.");
        return false;
    case Result::DeviceNotReset:
        Log(0, "... not reset.");
        return false;
    case Result::OutOfVideoMemory:
        Log(0, "... out of video memory.");
        return false;
    case Result::DriverInternalError:
        Log(0, "... driver error.");
        return false;
    default:
        break;
    }
    Log(0, cString::FromInt(int32_t(r)));
    // Failure codes are negative, so this catches those the switch does not name.
    if (int32_t(r) < 0)
        return false;
    platform::Sleep(50);
    AcquireTargets();
    Log(0, "Device reset.");
    RestoreStates();
    platform::Sleep(50);
    return false;
}

// Recovery is spread over frames: the first that finds the device lost or waiting for a reset
// releases the targets, and a later one, seeing mBackBuffer null, calls TryReset. A device that is
// still lost is just waited for, since it cannot be reset yet.
bool cRenderer::CheckDevice()
{
    if (!mDeviceReady)
        return false;
    switch (gDevice->TestCooperativeLevel())
    {
    case Result::Ok:
        return true;
    case Result::DeviceLost:
        if (mBackBuffer)
            ReleaseTargets();
        Log(0, "Device lost.");
        platform::Sleep(50);
        return false;
    case Result::DeviceNotReset:
        if (mBackBuffer)
        {
            ReleaseTargets();
            Log(0, "Device lost (and tries to reset in 50ms).");
            platform::Sleep(50);
            return false;
        }
        platform::Sleep(50);
        Log(0, "Device tries to reset...");
        return TryReset();
    default:
        return false;
    }
}

// The same release-then-reset steps as CheckDevice, but without a result and held off while
// mResetGrace runs after ResetScreen.
void cRenderer::RecoverDevice()
{
    if (mResetGrace != 0.0f || !mDeviceReady)
        return;
    Result r = gDevice->TestCooperativeLevel();
    if (r != Result::DeviceLost && r != Result::DeviceNotReset)
        return;
    if (mBackBuffer)
    {
        ReleaseTargets();
        Log(0, "Device lost (and tries to reset in 50ms).");
        platform::Sleep(50);
        return;
    }
    platform::Sleep(50);
    Log(0, "Device tries to reset...");
    TryReset();
}

// Changes size or window mode on the live device: targets released, Create called with the
// existing gDevice, targets fetched, states sent again. If Create fails, mBackBuffer stays null
// and frames are skipped until a later reset succeeds.
void cRenderer::ResetScreen(const cString& title, int32_t width, int32_t height, bool windowed)
{
    if (!mDeviceReady)
        return;
    // Holds RecoverDevice off for 5 seconds, counted down by RenderFrame.
    mResetGrace = 5.0f;
    ReleaseTargets();
    mConfiguredWidth = width;
    bool reset = mScreen->Create(title, width, height, 32, windowed, &gDevice);
    mResetWidth = width;
    mResetHeight = height;
    if (!reset)
    {
        // The device waits for a reset with the last good parameters, which CheckDevice tries.
        Log(0, "Device reset failed. (ResetScreen)");
        return;
    }
    AcquireTargets();
    Log(0, "Device reset. (ResetScreen)");
    RestoreStates();
}

void cRenderer::SetWindowSize(int32_t width, int32_t height)
{
    if (mScreen)
        mScreen->SetWindowSize(width, height);
}

// Judges the adapter's display mode, not the window: 1920 by 1200 is 1.6 and counts as wide, 1280
// by 1024 is 1.25 and does not. An unreadable mode counts as not wide.
bool cRenderer::IsWidescreen() const
{
    platform::AdapterMode mode;
    if (!mAdapter || mAdapter->GetAdapterDisplayMode(mode) != Result::Ok || mode.height == 0)
        return false;
    return double(mode.width) / double(mode.height) >= 1.5;
}

int32_t cRenderer::GetScreenWidth() const
{
    return mScreen ? mScreen->GetWidth() : 0;
}

int32_t cRenderer::GetScreenHeight() const
{
    return mScreen ? mScreen->GetHeight() : 0;
}

// The virtual screen is 1200 units high and as wide as the aspect asks, but at least 1600: 1920 by
// 1080 gives 2133, while 1280 by 1024 would give 1500 and is raised to 1600. Without a screen or a
// height it is 0, which a caller must check before dividing.
int32_t cRenderer::GetVirtualWidth() const
{
    if (!mScreen || mScreen->GetHeight() == 0)
        return 0;
    float width = float(mScreen->GetWidth()) * 1200.0f / float(mScreen->GetHeight());
    return std::max(1600, int32_t(width));
}

// Mind the order, blue first. SetMaterialColors applies the values the next time it sends colours.
void cRenderer::SetAmbientMultipliers(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha)
{
    mAmbientMultipliers[0] = blue;
    mAmbientMultipliers[1] = green;
    mAmbientMultipliers[2] = red;
    mAmbientMultipliers[3] = alpha;
}

// ---- state caches

void cRenderer::RestoreStates()
{
    // Needed after a device is created or reset, when its states are the defaults and the caches
    // no longer describe it. States that no cache covers are set directly here; the cached ones go
    // out forced.
    gDevice->SetTextureStageState(0, StageState::TexCoordIndex, 0);
    gDevice->SetTextureStageState(1, StageState::TexCoordIndex, 0);
    SetState(RenderState::ZFunc, platform::Cmp::LessEqual);
    SetState(RenderState::FogEnable, 0);
    SetState(RenderState::FogTableMode, platform::FogMode::Linear);
    SetState(RenderState::ColorVertex, 1);
    SetState(RenderState::SpecularMaterialSource, platform::MaterialSource::Material);
    SetState(RenderState::DiffuseMaterialSource, platform::MaterialSource::Material);
    SetState(RenderState::MultisampleAntialias, 0);
    SetState(RenderState::LocalViewer, 1);
    SetRenderStates(mDefaultStates, true);
    // Each stage is switched off and unbound first, then stage 0 alone is turned on again below.
    for (int32_t s = 0; s < StageCount(); ++s)
    {
        ApplyStage(s, mDisabledStage, true);
        gDevice->SetTexture(uint32_t(s), nullptr);
        mStageTextures[s] = nullptr;
    }
    ApplyStage(0, mDefaultStage, true);
    // Comes after the material sources above because it sets the diffuse source again: the white
    // default diffuse selects the vertex colour.
    SetMaterialColors(mDefaultColors, true);
    // A new or reset device has the scissor test off. The flag must say so, or DrawModel would
    // skip turning it on.
    mScissorOn = false;
}

// Sends just the states that differ from mAppliedStates, or all of them when forced. The bytewise
// test works because the record has no padding.
void cRenderer::SetRenderStates(const cRenderStates& s, bool force)
{
    cRenderStates& a = mAppliedStates;
    // Every part applies its material's states: most of the time nothing differs.
    if (!force && std::memcmp(&s, &a, sizeof s) == 0)
        return;
    auto state = [force](int32_t value, int32_t applied, RenderState id)
    {
        if (force || value != applied)
            SetState(id, uint32_t(value));
    };
    auto sampler = [force](int32_t value, int32_t applied, SamplerState id, bool both)
    {
        if (!force && value == applied)
            return;
        gDevice->SetSamplerState(0, id, uint32_t(value));
        if (both)
            gDevice->SetSamplerState(1, id, uint32_t(value));
    };
    state(s.alphaBlend, a.alphaBlend, RenderState::AlphaBlendEnable);
    state(s.sourceBlend, a.sourceBlend, RenderState::SrcBlend);
    state(s.destBlend, a.destBlend, RenderState::DestBlend);
    state(s.alphaFunction, a.alphaFunction, RenderState::AlphaFunc);
    state(s.alphaReference, a.alphaReference, RenderState::AlphaRef);
    state(s.alphaTest, a.alphaTest, RenderState::AlphaTestEnable);
    state(s.lighting, a.lighting, RenderState::Lighting);
    state(s.zEnable, a.zEnable, RenderState::ZEnable);
    state(s.zWrite, a.zWrite, RenderState::ZWriteEnable);
    sampler(s.magFilter, a.magFilter, SamplerState::MagFilter, true);
    sampler(s.minFilter, a.minFilter, SamplerState::MinFilter, true);
    sampler(s.mipFilter, a.mipFilter, SamplerState::MipFilter, true);
    sampler(s.addressU, a.addressU, SamplerState::AddressU, false);
    sampler(s.addressV, a.addressV, SamplerState::AddressV, false);
    if (force || s.textureFactor != a.textureFactor)
        SetState(RenderState::TextureFactor, s.textureFactor);
    // Copied last: the calls above compare against the old values, and an earlier copy would make
    // each state look already sent.
    a = s;
}

// Works like SetRenderStates, with one cached record per stage; a stage out of range is ignored.
// Matrices are compared by bytes, so 0 and -0 count as different, which costs an extra send and
// nothing else.
void cRenderer::ApplyStage(int32_t stage, const cStageStates& r, bool force)
{
    if (stage < 0 || stage >= kRendererStages)
        return;
    cStageStates& a = mAppliedStages[stage];
    if (!force && std::memcmp(&r, &a, sizeof r) == 0)
        return;
    auto send = [&](int32_t value, int32_t applied, StageState id)
    {
        if (force || value != applied)
            gDevice->SetTextureStageState(uint32_t(stage), id, uint32_t(value));
    };
    send(r.colorOp, a.colorOp, StageState::ColorOp);
    send(r.colorArg1, a.colorArg1, StageState::ColorArg1);
    send(r.colorArg2, a.colorArg2, StageState::ColorArg2);
    send(r.alphaOp, a.alphaOp, StageState::AlphaOp);
    send(r.alphaArg1, a.alphaArg1, StageState::AlphaArg1);
    send(r.alphaArg2, a.alphaArg2, StageState::AlphaArg2);
    if (force || r.texCoordIndex != a.texCoordIndex)
    {
        int32_t index = r.texCoordIndex;
        // Devices without sphere mapping get camera-space normals instead. The cache keeps the
        // index asked for, not the substitute, so the next call with the same record still
        // matches.
        if (uint32_t(index) == platform::TexCoordIndex::SphereMap && !gSphereMapSupported)
            index = int32_t(platform::TexCoordIndex::CameraSpaceNormal);
        gDevice->SetTextureStageState(uint32_t(stage), StageState::TexCoordIndex, uint32_t(index));
    }
    send(r.transformFlags, a.transformFlags, StageState::TextureTransformFlags);
    // The texture transforms are numbered in a row, so stage 2 uses Texture0 + 2.
    if (force || std::memcmp(r.matrix.m, a.matrix.m, sizeof r.matrix.m) != 0)
        gDevice->SetTransform(platform::Transform(uint32_t(platform::Transform::Texture0) + uint32_t(stage)),
                              r.matrix.m);
    a = r;
}

// The device takes a reference to a bound texture, while mStageTextures just remembers the pointer
// to compare. Force makes the device let go whatever the cache says, as DestroyDevice needs.
void cRenderer::SetStageTexture(int32_t stage, platform::Texture* texture, bool force)
{
    if (stage < 0 || stage >= kRendererStages)
        return;
    if (!force && mStageTextures[stage] == texture)
        return;
    gDevice->SetTexture(uint32_t(stage), texture);
    mStageTextures[stage] = texture;
}

void cRenderer::SetMaterialColors(const cMaterialColors& c, bool force)
{
    if (!force && SameColors(c, mAppliedColors))
        return;
    // The device material takes the channels scaled by 0.05: a full channel is 12.75, not 1.
    mDeviceMaterial.diffuse = Scaled(c.diffuse, 0.05f);
    mDeviceMaterial.emissive = Scaled(c.emissive, 0.05f);
    mDeviceMaterial.specular = Scaled(c.specular, 0.05f);
    // The material's ambient goes into the Ambient render state below instead, where the Color1
    // source multiplies it by the vertex colour.
    mDeviceMaterial.ambient = {0, 0, 0, 0};
    mDeviceMaterial.power = c.power;
    // Specular is off for a colour of 0 and for configured widths up to 960; a width of 0 means
    // none is configured and does not turn it off.
    bool specular = c.specular != 0 && (mConfiguredWidth == 0 || mConfiguredWidth > 960);
    SetState(RenderState::SpecularEnable, specular ? 1 : 0);
    // Full white hands the diffuse over to the vertex colours; any other value replaces them with
    // the material's colour.
    SetState(RenderState::DiffuseMaterialSource,
             c.diffuse == 0xFFFFFFFF ? platform::MaterialSource::Color1 : platform::MaterialSource::Material);
    gDevice->SetMaterial(mDeviceMaterial);
    SetState(RenderState::AmbientMaterialSource, platform::MaterialSource::Color1);
    // A multiplier of 64 is a factor of one: a channel of 32 with 128 becomes 64, and 200 with 128
    // would be 400 and is held at 255.
    auto channel = [](uint32_t value, uint8_t multiplier)
    { return std::min<uint32_t>(value * multiplier / 64, 255); };
    cColor ambient = MakeColor(channel(ColorAlpha(c.ambient), mAmbientMultipliers[3]),
                               channel(ColorRed(c.ambient), mAmbientMultipliers[2]),
                               channel(ColorGreen(c.ambient), mAmbientMultipliers[1]),
                               channel(ColorBlue(c.ambient), mAmbientMultipliers[0]));
    SetState(RenderState::Ambient, ambient);
    mAppliedColors = c;
}

// ---- layers and statistics

void cRenderer::AddLayer(cLayer* layer)
{
    if (!layer)
        return;
    // RenderFrame draws in list order, so the list is sorted again at once. A layer added twice is
    // listed and drawn twice.
    mLayers.PushBack(layer);
    SortLayers();
}

void cRenderer::RemoveLayer(cLayer* layer)
{
    // Backwards, so that removing an entry does not shift one not yet looked at; duplicates all
    // go.
    for (int32_t i = mLayers.Count() - 1; i >= 0; --i)
        if (mLayers.At(i) == layer)
            mLayers.RemoveAt(i);
}

void cRenderer::SortLayers()
{
    SortByKey(mLayers, false);
}

void cRenderer::ResetStatistics()
{
    mStatistics = cRenderStatistics();
}

// ---- the frame

void cRenderer::RenderFrame(float dt)
{
    if (mResetGrace != 0.0f)
    {
        mResetGrace -= dt;
        // The countdown must end on exactly 0, since RecoverDevice tests for that: with 0.01 left,
        // a dt of 0.02 would leave -0.01.
        if (mResetGrace <= 0.0f)
            mResetGrace = 0.0f;
    }
    // Clock, frame count and rate advance even when the device is lost and nothing is drawn. A dt
    // of 0.02 gives 50 frames per second, and a dt of 0 gives 0 instead of a division by zero.
    mClock += dt;
    ++mFrameCount;
    mFps = dt > 0.0f ? 1.0f / dt : 0.0f;
    if (!CheckDevice() || !mBackBuffer)
        return;

    // The last frame may have ended on a layer's texture.
    if (mRenderTarget && mRenderTarget != mBackBuffer)
        mRenderTarget->Release();
    mRenderTarget = mBackBuffer;
    gDevice->SetRenderTarget(0, mBackBuffer);
    gDevice->Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer, 0xFF000000, 1.0f, 0);
    gDevice->BeginScene();

    // Done once per frame, before the layers, so a material used by several layers advances by dt
    // just once.
    const cNamedList& materials = mResourceManager->GetMaterials();
    for (int32_t i = 0; i < materials.Count(); ++i)
        materials.AtAs<cMaterial>(i)->Update(dt);

    for (int32_t l = 0; l < mLayers.Count(); ++l)
    {
        cLayer* layer = mLayers.At(l);
        cTexture* targetTexture = layer->GetRenderTarget();
        // GetSurface adds a reference, which is handed to SwitchTarget or, for a disabled layer,
        // released here. A capture layer draws into the back buffer, and so does one whose texture
        // has no surface.
        platform::Surface* target = mBackBuffer;
        if (targetTexture && !layer->IsCapture())
            if (platform::Surface* surface = targetTexture->GetSurface())
                target = surface;
        // Each layer has its own view, so the billboard matrix has to be worked out anew.
        mBillboardReady = false;
        if (layer->IsEnabled())
        {
            // Comes first because it may end and begin the scene, and it clears the depth buffer
            // for this layer.
            SwitchTarget(target, layer);
            SetRenderStates(mDefaultStates, false);
            SetMaterialColors(mDefaultColors, false);
            ApplyLayerStates(layer);
            gDevice->SetTransform(platform::Transform::Projection, layer->GetProjection().m);
            gDevice->SetTransform(platform::Transform::View, layer->GetView().m);
            layer->Process(dt);
            // Runs after Process, so that changes Process makes to the lights count in the same
            // frame.
            SetLights(layer);
            if (layer->IsSceneTreeDrawing())
            {
                // Bodies are drawn in tree order with both faces showing, while the other branch
                // goes by material and culls.
                SetState(RenderState::CullMode, platform::Cull::None);
                for (int32_t b = 0; b < layer->GetBodyCount(); ++b)
                    DrawSceneTree(layer->GetBody(b));
            }
            else
                DrawMaterialPasses(layer);
        }
        else if (target != mBackBuffer)
            target->Release();

        // The copy is taken from the back buffer as drawn so far, so it also holds earlier layers
        // drawn there, and it is made even if this layer is disabled. It happens between two
        // scenes; the scene opened again serves the next layer or the final EndScene.
        if (targetTexture && layer->IsCapture())
        {
            gDevice->EndScene();
            platform::Surface* back = nullptr;
            platform::Surface* into = targetTexture->GetSurface();
            if (gDevice->GetBackBuffer(0, 0, &back) == Result::Ok && into)
                gDevice->StretchRect(back, nullptr, into, nullptr, platform::TextureFilter::Linear);
            if (back)
                back->Release();
            if (into)
                into->Release();
            gDevice->BeginScene();
        }
    }
    gDevice->EndScene();
    gDevice->Present();
}

// Takes over the caller's reference: a new target keeps it in mRenderTarget until the next switch,
// a repeated one is released. Two layers in a row on one texture thus share its colours, with just
// the depth cleared between them unless the second has a clear colour.
void cRenderer::SwitchTarget(platform::Surface* target, cLayer* layer)
{
    if (target != mRenderTarget)
    {
        gDevice->EndScene();
        if (mRenderTarget != mBackBuffer)
            mRenderTarget->Release();
        mRenderTarget = target;
        gDevice->SetRenderTarget(0, target);
        // A newly set texture target starts as transparent black (0), whatever the layer's clear
        // colour; the back buffer takes the layer's colour.
        gDevice->Clear(platform::ClearFlag::Target | platform::ClearFlag::ZBuffer,
                       target == mBackBuffer ? layer->GetClearColor() : 0, 1.0f, 0);
        gDevice->BeginScene();
        return;
    }
    // The same target: the reference the layer's lookup added goes again.
    if (target != mBackBuffer)
        target->Release();
    gDevice->Clear(platform::ClearFlag::ZBuffer, 0, 1.0f, 0);
    if (layer->GetClearColor() != 0)
        gDevice->Clear(platform::ClearFlag::Target, layer->GetClearColor(), 1.0f, 0);
}

void cRenderer::ApplyLayerStates(cLayer* layer)
{
    switch (layer->GetFogMode())
    {
    case cLayer::kFogLinear:
        SetState(RenderState::FogEnable, 1);
        // Render states take 32-bit integers, so a float is passed as its bit pattern, not
        // converted.
        SetState(RenderState::FogStart, platform::FloatBits(layer->GetFogStart()));
        SetState(RenderState::FogEnd, platform::FloatBits(layer->GetFogEnd()));
        SetState(RenderState::FogColor, layer->GetFogColor());
        SetState(RenderState::FogTableMode, platform::FogMode::Linear);
        break;
    case cLayer::kFogExponential:
        SetState(RenderState::FogEnable, 1);
        SetState(RenderState::FogDensity, platform::FloatBits(layer->GetFogDensity()));
        SetState(RenderState::FogColor, layer->GetFogColor());
        SetState(RenderState::FogTableMode, platform::FogMode::Exp);
        break;
    default:
        // Fog has no cache, so it must be switched off here or the last layer's fog would carry
        // over.
        SetState(RenderState::FogEnable, 0);
        break;
    }
}

void cRenderer::SetLights(cLayer* layer)
{
    cArray<cLayerLight*>* lights = layer->GetLightList();
    if (!lights)
        return;
    // All eight slots are visited, so those past the list's end, or with a type other than 1 and
    // 2, are switched off rather than left on from an earlier layer.
    for (int32_t k = 0; k < 8; ++k)
    {
        const cLayerLight* light = k < lights->Count() ? lights->At(k) : nullptr;
        if (!light || (light->type != 1 && light->type != 2))
        {
            gDevice->LightEnable(uint32_t(k), false);
            continue;
        }
        platform::Light d;
        // Half the intensity, with colours brought to the 0 to 1 range: white at intensity 1 gives
        // 255 * 0.5 / 255 = 0.5 per channel.
        float f = light->intensity * 0.5f;
        d.diffuse = d.specular = Scaled(light->color, f / 255.0f);
        d.ambient = {0, 0, 0, 0};
        if (light->type == 1)
        {
            d.type = platform::LightType::Directional;
            d.direction[0] = light->direction.x;
            d.direction[1] = light->direction.y;
            d.direction[2] = light->direction.z;
            d.range = 1000.0f;
        }
        else
        {
            d.type = platform::LightType::Point;
            d.position[0] = light->position.x;
            d.position[1] = light->position.y;
            d.position[2] = light->position.z;
            d.range = 300.0f;
            d.attenuation0 = 1.0f;
            d.attenuation1 = 0.0f;
            // Point lights fade by 1 / (1 + a * d * d). A falloff of 10 gives a = 0.01, half the
            // brightness at distance 10. A falloff of 0 or less gives 50000, which leaves next to
            // nothing and avoids dividing by zero.
            d.attenuation2 = light->falloff > 0.0f ? 0.1f / light->falloff : 50000.0f;
        }
        gDevice->SetLight(uint32_t(k), d);
        gDevice->LightEnable(uint32_t(k), true);
    }
}

// Draws materials with alphaBlend 0 first, then those with 1, so blended parts go over finished
// opaque ones. Another value matches neither pass and is not drawn. Within a pass the order is
// that of the material list.
void cRenderer::DrawMaterialPasses(cLayer* layer)
{
    SetState(RenderState::CullMode, platform::Cull::Ccw);
    const cNamedList& materials = mResourceManager->GetMaterials();
    for (int32_t pass = 0; pass < 2; ++pass)
        for (int32_t i = 0; i < materials.Count(); ++i)
        {
            cMaterial* material = materials.AtAs<cMaterial>(i);
            cArray<cDrawQueueEntry>& queue = material->GetDrawQueue();
            if (material->IsExcluded() || material->GetRenderStates().alphaBlend != pass ||
                queue.Count() == 0)
                continue;
            // This flag tells whether the material's states were sent and counted; mRunApplied,
            // reset with it, tells whether mRunTextures is valid for the material.
            bool applied = false;
            mRunMaterial = material;
            mRunApplied = false;
            // Turns a queue entry into its part, or null if the entry is out of range or the part
            // is already drawn, since DrawModel clears queued. States go out at the first part
            // found, so a material with nothing left to draw costs no switch.
            auto drawable = [&](const cDrawQueueEntry& e) -> cModelPart*
            {
                if (!e.model || e.part < 0 || e.part >= e.model->GetPartCount())
                    return nullptr;
                cModelPart* part = &e.model->GetParts()[e.part];
                if (!part->queued)
                    return nullptr;
                if (!applied)
                {
                    SetRenderStates(material->GetRenderStates(), false);
                    SetMaterialColors(material->GetColors(), false);
                    ++mStatistics.materialSwitches;
                    applied = true;
                }
                return part;
            };
            if (material->IsTwoSided())
            {
                // Back faces first, then front faces over them, so that the near side of a blended
                // model covers its far side.
                SetState(RenderState::CullMode, platform::Cull::Cw);
                for (int32_t q = 0; q < queue.Count(); ++q)
                    if (cModelPart* part = drawable(queue.At(q)))
                    {
                        DrawModel(queue.At(q).model, queue.At(q).part);
                        // DrawModel cleared the flag; unless it is set again, the front-face loop
                        // below would skip the part.
                        part->queued = true;
                    }
                SetState(RenderState::CullMode, platform::Cull::Ccw);
            }
            for (int32_t q = 0; q < queue.Count(); ++q)
                if (drawable(queue.At(q)))
                {
                    // Must come before DrawModel, which sends the world matrix.
                    if (queue.At(q).model->IsBillboard())
                        PlaceBillboard(layer, queue.At(q).model);
                    DrawModel(queue.At(q).model, queue.At(q).part);
                }
            // Ends the run, so that a DrawModel call outside it finds no match and goes through
            // the caches again.
            mRunMaterial = nullptr;
        }
}

// Turns the model to the camera: the inverse view supplies the axes, the model keeps its position.
// The result replaces the world matrix, so any rotation or scale it held is gone until the matrix
// is set again.
void cRenderer::PlaceBillboard(cLayer* layer, cModel* model)
{
    if (!mBillboardReady)
    {
        mBillboard = cMatrix::Invert(layer->GetView());
        mBillboardReady = true;
    }
    cVector3 translation = model->GetWorldMatrix().Translation();
    cMatrix world = mBillboard;
    if (model->GetBillboardAngle() != 0.0f)
        cMatrix::RotateZ(world, model->GetBillboardAngle());
    world.SetTranslation(translation);
    model->SetWorldMatrix(world);
}

// Parents are drawn before their children, and an inactive body hides its whole subtree.
void cRenderer::DrawSceneTree(cBody* body)
{
    if (!body || !body->IsActive())
        return;
    DrawBodyModels(body);
    for (int32_t c = 0; c < body->GetChildCount(); ++c)
        DrawSceneTree(body->GetChildBody(c));
}

// Draws this one body without its children, and tests visibility and freezing instead of activity.
void cRenderer::DrawBody(cBody* body)
{
    if (!body || !body->IsVisible() || body->IsFrozen())
        return;
    DrawBodyModels(body);
}

// Its own models, then those it shows for another owner (the HUD's particle host carries the
// projectiles' sprites): the body queued both when it drew, and nothing else would draw the second.
void cRenderer::DrawBodyModels(cBody* body)
{
    ++mStatistics.bodiesDrawn;
    for (int32_t m = 0; m < body->GetModelCount(); ++m)
    {
        DrawModel(body->GetModel(m), -1);
        ++mStatistics.modelsDrawn;
    }
    const cShownModels& shown = body->GetShownModels();
    for (int32_t m = 0; m < shown.Count(); ++m)
    {
        DrawModel(shown.At(m), -1);
        ++mStatistics.modelsDrawn;
    }
}

static_assert(kModelStageCount == 8, "the run memo holds a part's textures");

// Brings the device to the material's states and the part's textures with as few calls as
// possible. The array must have kModelStageCount entries, since all are copied at the end even if
// the device has fewer stages. In one run, parts with textures (A, L) and then (B, L) touch stage
// 0 alone.
void cRenderer::ApplyPartStates(cMaterial* material, cTexture* const* textures)
{
    // Within one material's run the caches hold this material's states and the last part's stages:
    // only a stage whose texture differs from the last part's has anything to send.
    const bool sameRun = mRunApplied && material == mRunMaterial;
    if (!sameRun)
    {
        SetRenderStates(material->GetRenderStates(), false);
        SetMaterialColors(material->GetColors(), false);
    }
    for (int32_t s = 0; s < StageCount(); ++s)
    {
        if (sameRun && textures[s] == mRunTextures[s])
            continue;
        // A texture without a device texture (a failed load, a refused size) counts as none.
        cTexture* texture = textures[s];
        // The material's own texture steps in here. If that has no device texture either, the
        // stage is switched off, so no texture of an earlier part shows through.
        if (!texture || !texture->GetD3DTexture())
            texture = material->GetLocalStageTexture(s);
        if (texture && texture->GetD3DTexture())
        {
            ApplyStage(s, material->GetStage(s), false);
            SetStageTexture(s, texture->GetD3DTexture(), false);
        }
        else
        {
            ApplyStage(s, mDisabledStage, false);
            SetStageTexture(s, nullptr, false);
        }
    }
    // A part of another material leaves the caches holding that one's states.
    mRunApplied = material == mRunMaterial;
    if (mRunApplied)
        std::copy(textures, textures + kModelStageCount, mRunTextures);
}

void cRenderer::DrawModel(cModel* model, int32_t part)
{
    if (!model || !gDevice)
        return;
    // A clip height of 0 means no clipping. The test is switched just when mScissorOn has to
    // change, while the rectangle is sent for every clipped model.
    if (model->GetClipHeight() != 0.0f)
    {
        if (!mScissorOn)
        {
            SetState(RenderState::ScissorTestEnable, 1);
            mScissorOn = true;
        }
        platform::PresentParameters params = mScreen->GetPresentParameters();
        float virtualWidth = float(GetVirtualWidth());
        float bw = float(params.backBufferWidth), bh = float(params.backBufferHeight);
        cVector3 at = model->GetWorldMatrix().Translation();
        platform::Rect rect;
        if (virtualWidth > 0.0f)
        {
            // From virtual units to back-buffer pixels: at 800 by 600 the virtual width is 1600,
            // so a model at (100, 200) with a clip size of 300 by 100 gets left 50, top 100, right
            // 200 and bottom 150.
            rect.left = int32_t(at.x / virtualWidth * bw);
            rect.top = int32_t(at.y / 1200.0f * bh);
            rect.right = int32_t(model->GetClipWidth() / virtualWidth * bw + float(rect.left));
            rect.bottom = int32_t(model->GetClipHeight() / 1200.0f * bh + float(rect.top));
        }
        gDevice->SetScissorRect(rect);
    }
    else if (mScissorOn)
    {
        SetState(RenderState::ScissorTestEnable, 0);
        mScissorOn = false;
    }
    gDevice->SetTransform(platform::Transform::World, model->GetWorldMatrix().m);

    const int32_t vertexCount = model->GetVertexCount();
    const int32_t stride = model->GetVertexStride();
    const int32_t indexSize = IndexSize(model->GetIndexFormat());
    const int32_t partCount = model->GetPartCount();
    // Drawing adds no part, so the array stays where it is.
    cModelPart* const parts = model->GetParts();
    for (int32_t i = 0; i < partCount; ++i)
    {
        // A part argument of -1 takes every queued part, another value just the part at that
        // index.
        cModelPart* p = &parts[i];
        if (!p->queued || (part != -1 && i != part))
            continue;
        // Just the bytes in use count: 12 bytes of 16-bit indices are 6 indices, or 2 triangles.
        const int32_t indexCount = p->indexBytesUsed / indexSize;
        cMaterial* material = p->material;
        if (indexCount > 0 && material)
        {
            // Within one material's run of the material-order pass nothing but drawing comes between two
            // parts, so a part with the last one's material and textures would send the caches nothing.
            const bool repeat = mRunApplied && material == mRunMaterial &&
                                std::equal(std::begin(p->textures), std::end(p->textures), mRunTextures);
            if (!repeat)
                ApplyPartStates(material, p->textures);
            ++mStatistics.draws;
            mStatistics.indices += indexCount;
            mStatistics.triangles += indexCount / 3;
            // The whole vertex count is added per part, so a model of 100 vertices drawn in 3
            // parts counts 300.
            mStatistics.vertices += vertexCount;
            gDevice->SetFVF(VertexFvf(model->GetVertexFormat()));
            bool lines = model->IsLineList();
            // Integer division drops an incomplete primitive: 7 indices make 3 lines or 2
            // triangles.
            int32_t primitives = lines ? indexCount / 2 : indexCount / 3;
            const auto type =
                lines ? platform::PrimitiveType::LineList : platform::PrimitiveType::TriangleList;
            if (model->HasHardwareBuffers())
            {
                // A locked buffer cannot be drawn from.
                model->UnlockVertices();
                model->UnlockIndices();
                if (primitives > 0 && vertexCount > 0 && model->GetVertexBuffer() && p->indexBuffer)
                {
                    ++mStatistics.hardwareDraws;
                    mStatistics.hardwareIndices += indexCount;
                    mStatistics.hardwareTriangles += indexCount / 3;
                    mStatistics.hardwareVertices += vertexCount;
                    // The parts share one vertex buffer but have their own index buffers, hence
                    // base vertex and start index 0.
                    gDevice->SetStreamSource(0, model->GetVertexBuffer(), 0, uint32_t(stride));
                    gDevice->SetIndices(p->indexBuffer);
                    gDevice->DrawIndexedPrimitive(type, 0, 0, uint32_t(vertexCount), 0, uint32_t(primitives));
                    // Bound buffers hold a reference: the model stays their one owner.
                    gDevice->SetStreamSource(0, nullptr, 0, 0);
                    gDevice->SetIndices(nullptr);
                }
            }
            else if (primitives > 0 && vertexCount > 0 && stride > 0)
                gDevice->DrawIndexedPrimitiveUP(
                    lines ? platform::PrimitiveType::LineList : platform::PrimitiveType::TriangleList, 0,
                    uint32_t(vertexCount), uint32_t(primitives), p->indices,
                    model->GetIndexFormat() == kIndexFormat32 ? platform::Format::Index32
                                                              : platform::Format::Index16,
                    model->GetVertexData(), uint32_t(stride));
        }
        // Cleared even if nothing could be drawn, so a part without indices or material does not
        // stay queued.
        p->queued = false;
    }
}
