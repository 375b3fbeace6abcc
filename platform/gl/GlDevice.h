// GlDevice.h -- the drawing device over an OpenGL 3.3 core context
#pragma once
#include "platform/Device.h"
#include "platform/DeviceState.h"
#include "platform/gl/GlPrograms.h"

#include <GL/glcorearb.h>
#include <SDL2/SDL.h>
#include <set>
#include <vector>

namespace platform::gl
{
class GlAdapter;
class GlResource;
class GlSurface;
class GlTexture;

// Draws are gathered into batches while the state stays the same: vertices are moved into world space
// on the CPU, so a change of world matrix does not end a batch. A batch goes to OpenGL when a state it
// depends on changes, and before anything that reads or writes pixels.
class GlDevice : public Device
{
  public:
    // Makes a context on window and the device over it; fills in the back-buffer size.
    static Result Create(GlAdapter* adapter, SDL_Window* window, PresentParameters& params,
                         GlDevice** device);
    ~GlDevice() override;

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

    // Batches handed to OpenGL since the device was made (draw calls as the driver sees them).
    uint64_t BatchCount() const { return mBatches; }
    // On (the default): consecutive draws share a batch while nothing the driver needs changes, and
    // draws that fill no pixel are left out. Off: every draw goes to OpenGL on its own, as a reference
    // picture for the batching.
    void SetDrawMerging(bool on);
    bool DrawMerging() const { return mMerging; }
    // Draws left out since the device was made because they fill no pixel.
    uint64_t SkippedDrawCount() const { return mSkippedDraws; }

    // For the resources.
    void MakeCurrent();
    void Flush();
    // Maps the rest of both rings for a batch that needs at least this much; false when mapping failed.
    bool MapBatch(size_t vertexBytes, size_t indexBytes);
    void UnmapBatch();
    void Adopt(GlResource* resource) { mResources.insert(resource); }
    void Forget(GlResource* resource) { mResources.erase(resource); }
    // Binds a texture on unit 0 for an upload, keeping the binding record right.
    void BindForUpload(GLuint name);
    // Restores the framebuffer binding after a resource bound its own.
    void RestoreFramebuffer();
    uint32_t MaxTextureSize() const { return mMaxTextureSize; }

  private:
    struct Vertex
    {
        float x, y, z;
        uint32_t color;
        float u, v;
    };
    // What OpenGL holds now, so that only changes are sent.
    struct Applied
    {
        GLuint framebuffer = 0;
        int viewport[4] = {-1, -1, -1, -1};
        int blend = -1;
        GLenum source = 0, dest = 0;
        int depthTest = -1, depthMask = -1;
        GLenum depthFunc = 0;
        int cull = -1;
        GLenum frontFace = 0;
        int scissor = -1;
        int scissorBox[4] = {-1, -1, -1, -1};
        Program* program = nullptr;
        GLuint textures[2] = {0, 0};
        GLuint unit = ~0u;
    };
    // The world matrix as the vertices take it: left alone, moved, or fully transformed.
    enum class WorldKind : uint8_t
    {
        Identity,
        Translation,
        General
    };
    // What the minification measure of a draw depends on, besides its vertex and index bytes and the
    // view-projection: the world matrix without its translation, the target's half size and the stage-0
    // texture's size, and the draw's own form. All of four bytes, so that it compares whole.
    struct MinifyShape
    {
        float linear[9];
        float sizes[4];
        uint32_t type, minIndex, vertices, stride, fvf, wide;
    };
    static WorldKind WorldKindOf(const float* m);
    // Where drawing goes now: its framebuffer, size and whether rows run top down (texture targets).
    struct Target
    {
        GLuint framebuffer;
        uint32_t width, height;
        bool topDown;
        // A depth clear that waits for the first draw testing depth, and its value.
        bool* depthPending;
        float* depthValue;
    };

    GlDevice(GlAdapter* adapter, SDL_Window* window, SDL_GLContext context);
    bool Initialise();
    Result ApplyParameters(PresentParameters& params);
    void ResetState();
    void UpdateBackBufferStorage();
    Target TargetOf(Surface* surface);
    Target CurrentTarget() { return TargetOf(mRenderTarget); }
    void BindTarget(const Target& target);
    // False when no program can draw the batch.
    bool ApplyDrawState();
    void ApplyScissor(const Target& target);
    void ClearPendingDepth(const Target& target);
    StageMode CurrentStageMode() const;
    // Whether a change of the state would change what the batch gathered so far draws.
    bool MattersNow(RenderState state) const;
    // Whether the programs read the stage's texture and sampler now.
    bool StageSampled(uint32_t stage) const;
    // Texture targets have a depth buffer of their own; the back buffer when the parameters ask for one.
    bool CurrentTargetHasDepth() const;
    // Whether a draw with this bounding box in clip space leaves every pixel as it is: no area, outside
    // the target or scissor, or all its vertex alphas 0 where that shows nothing.
    bool FillsNothing(float minX, float maxX, float minY, float maxY, bool triangles, bool transparent) const;
    // Whether a draw of the current state whose vertex alphas are all 0 leaves every pixel as it is.
    bool InvisibleWhenTransparent() const;
    Program* ProgramFor(StageMode mode, bool alphaTest, bool lighting, bool textureTransform);
    void BindStageTexture(uint32_t unit, uint32_t stage, bool useMips);
    // Whether the triangles of the batch from firstIndex on (their vertices from firstVertex on) shrink
    // the stage-0 texture anywhere.
    // Whether the draw being gathered must be measured (it may settle the batch as minified at once).
    bool NeedsMinificationCheck();
    void CheckMinification();
    // Whether a draw is of the shape last measured as not minified, and keeping that shape.
    bool SameMinifyShape(const MinifyShape& shape, const float* viewProjection, const uint8_t* vertices,
                         const uint8_t* indices, size_t indexCount) const;
    void RememberMinifyShape(const float* viewProjection, const uint8_t* vertices, const uint8_t* indices,
                             size_t indexCount);
    Result AppendDraw(PrimitiveType type, uint32_t minIndex, uint32_t numVertices, uint32_t primitiveCount,
                      const uint8_t* indices, bool wide, const uint8_t* vertices, uint32_t stride);
    void SetTextureBinding(uint32_t stage, Texture* texture);
    bool Changes(RenderState state, uint32_t value) const;

    GlAdapter* mAdapter;
    SDL_Window* mWindow;
    SDL_GLContext mContext;
    bool mGlReady = false;
    PresentParameters mParams;
    DeviceState mState;
    bool mInScene = false;
    bool mResetRefused = false;
    WorldKind mWorldKind = WorldKind::Identity;
    float mViewProjection[16];
    uint32_t mMaxTextureSize = 0;

    GLuint mVertexArray = 0, mVertexBuffer = 0, mIndexBuffer = 0;
    // A fence after each presented frame. Present waits for the frame before the last one, so the
    // driver never holds more than two frames of work: a software rasteriser that falls behind would
    // otherwise queue frame after frame, each with its memory.
    static constexpr size_t kFramesInFlight = 2;
    GLsync mFrameFences[kFramesInFlight] = {};
    size_t mFrameFence = 0;
    bool mFrameToFence = false;
    size_t mVertexCapacity = 0, mVertexOffset = 0, mIndexCapacity = 0, mIndexOffset = 0;
    GLuint mWhiteTexture = 0;
    // By stage mode, alpha test, lighting and stage-0 texture matrix.
    Program mPrograms[4][2][2][2];
    Applied mGl;

    // The batch is written straight into the mapped rest of both rings; the counts are what it holds.
    Vertex* mBatchVertices = nullptr;
    uint32_t* mBatchIndices = nullptr;
    size_t mBatchVertexCount = 0, mBatchIndexCount = 0;
    size_t mBatchVertexRoom = 0, mBatchIndexRoom = 0;
    // Pixels and texels of the draw being checked for minification, and its triangles' local indices.
    std::vector<float> mScratch;
    std::vector<uint32_t> mScratchIndices;
    // The last draw measured as showing its texture no smaller than its texels: its shape, view-projection
    // and vertex and index bytes. Draws of the same shape (sprites of one size at other places) skip the
    // measure.
    static constexpr size_t kMinifyMemoBytes = 512;
    bool mMinifyKnown = false;
    MinifyShape mMinifyShape{}, mMinifyPending{};
    float mMinifyViewProjection[16] = {};
    std::vector<uint8_t> mMinifyBytes;
    GLenum mBatchMode = 0;
    bool mBatchVertexColor = true;
    // Some draw of the batch shows its stage-0 texture smaller than its texels: mip levels are needed.
    bool mBatchMinified = false;
    uint64_t mBatches = 0;
    bool mMerging = true;
    uint64_t mSkippedDraws = 0;

    GlSurface* mBackBuffer = nullptr;
    Surface* mRenderTarget = nullptr;
    // The back buffer is the window's own framebuffer while the window's size matches it; otherwise
    // an offscreen one, stretched into the window at Present.
    GLuint mBackFramebuffer = 0, mBackColor = 0, mBackDepth = 0;
    GLint mBackStorageWidth = 0, mBackStorageHeight = 0;
    bool mBackDepthPending = false;
    float mBackDepthValue = 1.0f;
    int mWindowDepthBits = -1; // of the window's own framebuffer, read once
    std::set<GlResource*> mResources;
};
} // namespace platform::gl
