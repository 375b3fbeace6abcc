// cRenderer.h -- the one renderer: device lifecycle, state caches, layers, the frame and model drawing
#pragma once
#include <cstdint>

#include "graphics/cRenderStates.h"
#include "kernel/cArray.h"
#include "kernel/cModule.h"
#include "platform/Device.h"

class cBody;
class cLayer;
class cMaterial;
class cModel;
class cResourceManager;
class cScreen;
class cTexture;

// The drawing statistics of the frames since the last ResetStatistics.
struct cRenderStatistics
{
    int32_t draws = 0, indices = 0, triangles = 0, vertices = 0;
    int32_t hardwareDraws = 0, hardwareIndices = 0, hardwareTriangles = 0, hardwareVertices = 0;
    int32_t bodiesDrawn = 0, modelsDrawn = 0;
    int32_t skinned[2] = {0, 0};
    int32_t materialSwitches = 0;
    // 0 the level's entity count, 1 and 2 the physics box and contact tests, 3 hash-space re-insertions.
    int32_t user[4] = {0, 0, 0, 0};
};

constexpr int32_t kRendererStages = 16;

// Module "Renderer", type "RENDERER". Ownership: it owns the adapter, the screen (with window and
// device) and the resource manager; the screen and the manager are also its child modules. It does not
// own its layers. Every device state goes through its caches, which send a value only when it differs
// from what the device holds (or when forced after a reset).
class cRenderer : public cModule
{
  public:
    cRenderer();
    ~cRenderer() override;

    // Lifecycle.
    // Once: the adapter, the texture format tables and the device limits. False when no drawing is
    // possible ("DirectX 9 cannot be initialized.").
    bool CreateDirect3D();
    // Screen, window and device, default states and the resource manager; false when no device could
    // be made (the renderer then stays without device and draws nothing).
    bool InitDevice(const cString& title, int32_t width, int32_t height, bool windowed);
    void DestroyDevice();
    // Per-frame device test: true when the device can draw; recovers a lost device.
    bool CheckDevice();
    // Device test on window activation.
    void RecoverDevice();
    void ResetScreen(const cString& title, int32_t width, int32_t height, bool windowed);
    void SetWindowSize(int32_t width, int32_t height);
    // DestroyDevice when ready, then the adapter goes.
    void ShutdownDirect3D();

    // State caches.
    void SetRenderStates(const cRenderStates& states, bool force);
    void ApplyStage(int32_t stage, const cStageStates& record, bool force);
    void SetStageTexture(int32_t stage, platform::Texture* texture, bool force);
    void SetMaterialColors(const cMaterialColors& colors, bool force);
    // Fog, lights and the rest of the restore on the device directly (no cache).
    void RestoreStates();

    // The frame.
    void RenderFrame(float dt);
    // Draws the queued parts of a model: all with part -1, else that one.
    void DrawModel(cModel* model, int32_t part);
    void DrawBody(cBody* body);
    void AddLayer(cLayer* layer);
    // Takes every occurrence of the layer off the list, for an owner about to delete it.
    void RemoveLayer(cLayer* layer);
    void SortLayers();
    int32_t GetLayerCount() const { return mLayers.Count(); }
    cLayer* GetLayer(int32_t i) const { return mLayers.At(i); }
    void ResetStatistics();

    // The display's current mode is at least 3:2.
    bool IsWidescreen() const;
    // max(1600, trunc(width x 1200 / height)) of the screen; 0 without one.
    int32_t GetVirtualWidth() const;

    static cRenderer* GetInstance();
    cResourceManager* GetResourceManager() const { return mResourceManager; }
    cScreen* GetScreen() const { return mScreen; }
    int32_t GetScreenWidth() const;
    int32_t GetScreenHeight() const;
    bool HasBackBuffer() const { return mBackBuffer != nullptr; }
    bool IsDeviceReady() const { return mDeviceReady; }
    bool IsDirect3DCreated() const { return mDirect3DCreated; }
    platform::Device* GetDevice() const;
    platform::Adapter* GetAdapter() const { return mAdapter; }
    const platform::Format* GetTextureFormats() const;

    cRenderStatistics& GetStatistics() { return mStatistics; }
    float GetClock() const { return mClock; }
    int32_t GetFrameCount() const { return mFrameCount; }
    float GetFps() const { return mFps; }
    float GetResetGraceTimer() const { return mResetGrace; }
    const cRenderStates& GetDefaultRenderStates() const { return mDefaultStates; }
    const cRenderStates& GetAppliedRenderStates() const { return mAppliedStates; }
    const cMaterialColors& GetDefaultColors() const { return mDefaultColors; }
    const cStageStates& GetDisabledStage() const { return mDisabledStage; }
    const cStageStates& GetDefaultStage() const { return mDefaultStage; }
    // Per ambient channel (blue, green, red, alpha): 64 keeps it, 32 (the start) halves it.
    void SetAmbientMultipliers(uint8_t blue, uint8_t green, uint8_t red, uint8_t alpha);

  private:
    // The stage loop's bound: min(gMaxSimultaneousTextures, 8).
    int32_t StageCount() const;
    // Lets go of the back buffer, the render target and the device textures (device lost or reset).
    void ReleaseTargets();
    // After a successful reset: targets back, device textures restored.
    void AcquireTargets();
    // The reset attempt shared by CheckDevice and RecoverDevice; always false (drawing resumes next frame).
    bool TryReset();
    void ApplyLayerStates(cLayer* layer);
    void SetLights(cLayer* layer);
    void DrawMaterialPasses(cLayer* layer);
    // A part's material states, colours and stage textures through the caches.
    void ApplyPartStates(cMaterial* material, cTexture* const* textures);
    void DrawSceneTree(cBody* body);
    void DrawBodyModels(cBody* body);
    void PlaceBillboard(cLayer* layer, cModel* model);
    void SwitchTarget(platform::Surface* target, cLayer* layer);

    bool mDirect3DCreated = false;
    bool mShutDown = false;
    bool mDeviceReady = false;
    cScreen* mScreen = nullptr;
    platform::Adapter* mAdapter = nullptr;
    cRenderStates mAppliedStates;
    cRenderStates mDefaultStates;
    cMaterialColors mAppliedColors;
    cMaterialColors mDefaultColors;
    platform::Material mDeviceMaterial;
    cStageStates mAppliedStages[kRendererStages];
    platform::Texture* mStageTextures[kRendererStages] = {};
    cStageStates mDefaultStage;
    cStageStates mDisabledStage;
    cArray<cLayer*> mLayers{16};
    cResourceManager* mResourceManager = nullptr;
    platform::Surface* mRenderTarget = nullptr;
    platform::Surface* mBackBuffer = nullptr;
    float mResetGrace = 0.0f;
    bool mScissorOn = false;
    uint8_t mAmbientMultipliers[4] = {32, 32, 32, 32};
    // The material whose queue the material-order pass is drawing, and the part textures last applied
    // with it (valid while run applied is set).
    cMaterial* mRunMaterial = nullptr;
    bool mRunApplied = false;
    cTexture* mRunTextures[8] = {};
    cMatrix mBillboard;
    bool mBillboardReady = false;
    cRenderStatistics mStatistics;
    float mClock = 0.0f;
    int32_t mFrameCount = 0;
    float mFps = 0.0f;
    int32_t mResetWidth = 0, mResetHeight = 0;
    // The display width the application asked for (0 the desktop); specular light needs more than 960.
    int32_t mConfiguredWidth = 0;
};

// Device globals, filled by cRenderer::CreateDirect3D and the screen.
extern cRenderer* gRenderer;
extern platform::Device* gDevice;
// Device format and bytes per texel by texture format index (none, a8, x8r8g8b8, argb32).
extern platform::Format gTextureFormats[4];
extern int32_t gTextureBytesPerPixel[4];
extern uint32_t gMaxTextureSize;
extern uint32_t gMaxSimultaneousTextures;
extern uint32_t gMaxTextureBlendStages;
extern bool gSphereMapSupported;
