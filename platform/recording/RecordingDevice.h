// RecordingDevice.h -- a device that draws nothing: it keeps every state and logs every call, for tests
#pragma once
#include "platform/Device.h"
#include "platform/DeviceState.h"

#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace platform::recording
{
class RecordingDevice;
class RecordingResource;

// An adapter with a description chosen by the test. Devices it makes log to their own call list.
class RecordingAdapter : public Adapter
{
  public:
    // 1920 x 1080 desktop in X8R8G8B8 with a few common modes, a 1920 x 1040 work area, 4096 texels
    // and 8 stages.
    static AdapterDescription DefaultDescription();

    explicit RecordingAdapter(AdapterDescription description = DefaultDescription());

    uint32_t GetAdapterModeCount(Format format) override;
    Result EnumAdapterModes(Format format, uint32_t index, AdapterMode& mode) override;
    Result GetAdapterDisplayMode(AdapterMode& mode) override;
    Result GetDeviceCaps(Caps& caps) override;
    void GetWorkArea(uint32_t& width, uint32_t& height) override;
    Result CreateDevice(SDL_Window* window, uint32_t createFlags, PresentParameters& params,
                        Device** device) override;

    AdapterDescription& Description() { return mDescription; }
    // Decides each CreateDevice; unset, a windowed device or a listed fullscreen mode succeeds.
    std::function<Result(const PresentParameters&)> createHook;
    // The client size a windowed device without an SDL window takes when asked for 0 x 0.
    uint32_t clientWidth = 800, clientHeight = 600;
    // "CreateDevice 1024x768 fullscreen X8R8G8B8 D24X8 -> Ok" and the like.
    std::vector<std::string> calls;
    // The device made last (not a reference; null once it is gone).
    RecordingDevice* LastDevice() { return mLastDevice; }

  private:
    friend class RecordingDevice;
    AdapterDescription mDescription;
    RecordingDevice* mLastDevice = nullptr;
};

class RecordingDevice : public Device
{
  public:
    RecordingDevice(RecordingAdapter* adapter, const PresentParameters& params);
    ~RecordingDevice() override;

    Result TestCooperativeLevel() override;
    Result Reset(PresentParameters& params) override;
    Result Present() override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    Result SetRenderState(RenderState state, uint32_t value) override;
    Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) override;
    Result SetTextureStageState(uint32_t stage, StageState state, uint32_t value) override;
    Result SetTransform(Transform transform, const float* matrix16) override;
    Result SetMaterial(const Material& material) override;
    Result SetLight(uint32_t index, const Light& light) override;
    Result LightEnable(uint32_t index, bool enable) override;
    Result SetTexture(uint32_t stage, Texture* texture) override;
    Result SetFVF(uint32_t fvf) override;
    Result SetScissorRect(const Rect& rect) override;
    Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride) override;
    Result SetIndices(IndexBuffer* buffer) override;
    Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount) override;
    Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                  uint32_t primitiveCount, const void* indices, Format indexFormat,
                                  const void* vertices, uint32_t stride) override;
    Result GetRenderTarget(uint32_t index, Surface** surface) override;
    Result SetRenderTarget(uint32_t index, Surface* surface) override;
    Result GetBackBuffer(uint32_t swapChain, uint32_t index, Surface** surface) override;
    Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                       uint32_t filter) override;
    Result GetRenderTargetData(Surface* renderTarget, Surface* dest) override;
    Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, Format format,
                         Pool pool, Texture** texture) override;
    Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                              VertexBuffer** buffer) override;
    Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                             IndexBuffer** buffer) override;
    bool ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) override;

    // What the test sees and steers.
    const std::vector<std::string>& Calls() const { return mCalls; }
    void ClearCalls() { mCalls.clear(); }
    // Off, the device checks as before but keeps no call log (and formats none): a benchmark's long run
    // measures the game, not the log. On by default.
    void SetCallLog(bool on) { mCallLog = on; }
    bool KeepsCallLog() const { return mCallLog; }
    // Calls that begin with prefix ("SetRenderState", "DrawIndexedPrimitiveUP TriangleList").
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;
    // Misuse a real device would refuse or draw wrongly: draws outside a scene, locks of textures that
    // cannot be locked, resets while Default-pool resources live, indices outside the vertex range.
    const std::vector<std::string>& Faults() const { return mFaults; }
    const DeviceState& State() const { return mState; }
    const PresentParameters& Parameters() const { return mParams; }
    // The answer of TestCooperativeLevel (and Present) until the next successful Reset.
    void SetCooperativeLevel(Result result) { mCooperative = result; }
    // Answers of the coming Reset calls, in order; after them Reset answers Ok.
    void QueueResetResult(Result result) { mResetResults.push_back(result); }
    // Decides Resets after the queue; unset, Ok.
    std::function<Result(const PresentParameters&)> resetHook;
    // The render target now bound: null for the back buffer, else the texture it belongs to.
    Texture* CurrentRenderTargetTexture() const;
    bool InScene() const { return mInScene; }
    uint32_t LiveResourceCount() const { return uint32_t(mResources.size()); }
    // References held on the back buffer outside the device.
    uint32_t BackBufferReferences() const;
    // Name a resource has in the call log ("tex3", "vb1", "backbuffer", "tex3.0" for a level).
    static std::string NameOf(const DeviceObject* object);

    void Log(std::string line);
    void Fault(std::string what);
    void Adopt(RecordingResource* resource) { mResources.insert(resource); }
    void Forget(RecordingResource* resource) { mResources.erase(resource); }
    uint32_t NextId() { return ++mNextId; }

  private:
    void CheckIndices(const void* indices, Format format, uint32_t count, uint32_t minIndex,
                      uint32_t numVertices, int32_t baseVertex);
    void BindTexture(uint32_t stage, Texture* texture);
    void DropBindings();
    Result ApplyParameters(PresentParameters& params);

    RecordingAdapter* mAdapter;
    PresentParameters mParams;
    DeviceState mState;
    Result mCooperative = Result::Ok;
    std::deque<Result> mResetResults;
    bool mInScene = false;
    std::vector<std::string> mCalls;
    bool mCallLog = true;
    std::vector<std::string> mFaults;
    std::set<RecordingResource*> mResources;
    class RecordingSurface* mBackBuffer = nullptr;
    Surface* mRenderTarget = nullptr; // bound target, with a device reference
    uint32_t mNextId = 0;
};
} // namespace platform::recording
