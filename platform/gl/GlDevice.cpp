// GlDevice.cpp -- the OpenGL device: state, batching, targets and presentation
#include "platform/gl/GlDevice.h"

#include "platform/gl/FrameCapture.h"
#include "platform/gl/GlAdapter.h"
#include "platform/gl/GlFunctions.h"
#include "platform/gl/GlMeasure.h"
#include "platform/gl/GlResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::gl
{
namespace
{

// Draws are gathered into one mapped vertex and index batch and sent to OpenGL late. The setters
// store state and first call Flush when the change would alter the waiting batch; AppendDraw
// copies and transforms vertices into the batch, and Flush unmaps it, brings OpenGL in line with
// the stored state and draws. mGl remembers what OpenGL was last told, so code that binds directly
// must update or restore it. Draws are accepted between BeginScene and EndScene; Present copies an
// offscreen back buffer to the window when there is one, swaps, and paces frames with fences.
constexpr size_t kMaxBatchVertices = size_t(1) << 18;
// 8 MiB of vertices and 4 MiB of indices to start with; MapBatch makes a store larger when one
// draw needs more.
constexpr size_t kInitialVertexBytes = size_t(8) << 20;
constexpr size_t kInitialIndexBytes = size_t(4) << 20;

// Row-by-column product of 4x4 matrices stored row after row, for row vectors: a is applied first,
// then b, and a translation sits in elements 12 to 14. out must be neither a nor b, since both are
// still read while it is filled.
void Multiply(const float* a, const float* b, float* out)
{
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out[i * 4 + j] = a[i * 4] * b[j] + a[i * 4 + 1] * b[4 + j] + a[i * 4 + 2] * b[8 + j] +
                             a[i * 4 + 3] * b[12 + j];
}

// Splits 0xAARRGGBB into red, green, blue and alpha from 0 to 1: 0x80FF0000 gives 1, 0, 0 and
// 128/255, about 0.502.
void ColorToFloats(uint32_t argb, float* rgba)
{
    rgba[0] = float((argb >> 16) & 0xFF) / 255.0f;
    rgba[1] = float((argb >> 8) & 0xFF) / 255.0f;
    rgba[2] = float(argb & 0xFF) / 255.0f;
    rgba[3] = float(argb >> 24) / 255.0f;
}

void ColorValueToFloats(const ColorValue& c, float* rgba)
{
    rgba[0] = c.r;
    rgba[1] = c.g;
    rgba[2] = c.b;
    rgba[3] = c.a;
}

// Values without a case of their own, Blend::One among them, come out as GL_ONE.
GLenum BlendFactor(uint32_t blend)
{
    switch (blend)
    {
    case Blend::Zero:
        return GL_ZERO;
    case Blend::SrcColor:
        return GL_SRC_COLOR;
    case Blend::InvSrcColor:
        return GL_ONE_MINUS_SRC_COLOR;
    case Blend::SrcAlpha:
        return GL_SRC_ALPHA;
    case Blend::InvSrcAlpha:
        return GL_ONE_MINUS_SRC_ALPHA;
    case Blend::DestAlpha:
        return GL_DST_ALPHA;
    case Blend::InvDestAlpha:
        return GL_ONE_MINUS_DST_ALPHA;
    case Blend::DestColor:
        return GL_DST_COLOR;
    case Blend::InvDestColor:
        return GL_ONE_MINUS_DST_COLOR;
    case Blend::SrcAlphaSat:
        return GL_SRC_ALPHA_SATURATE;
    default:
        return GL_ONE;
    }
}

// Cmp::Always and unlisted values fall to GL_ALWAYS, which lets every fragment pass.
GLenum CompareFunction(uint32_t cmp)
{
    switch (cmp)
    {
    case Cmp::Never:
        return GL_NEVER;
    case Cmp::Less:
        return GL_LESS;
    case Cmp::Equal:
        return GL_EQUAL;
    case Cmp::LessEqual:
        return GL_LEQUAL;
    case Cmp::Greater:
        return GL_GREATER;
    case Cmp::NotEqual:
        return GL_NOTEQUAL;
    case Cmp::GreaterEqual:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// States with no effect on what this device draws (fog, specular and lights are not drawn here).
bool AffectsDrawing(RenderState s)
{
    switch (s)
    {
    case RenderState::FogEnable:
    case RenderState::FogColor:
    case RenderState::FogTableMode:
    case RenderState::FogStart:
    case RenderState::FogEnd:
    case RenderState::FogDensity:
    case RenderState::SpecularEnable:
    case RenderState::LocalViewer:
    case RenderState::MultisampleAntialias:
    case RenderState::SpecularMaterialSource:
        return false;
    default:
        return true;
    }
}

// The states that matter to lit draws alone. MattersNow lets a batch go on across them while
// lighting is off.
bool OnlyWhenLit(RenderState s)
{
    return s == RenderState::Ambient || s == RenderState::ColorVertex ||
           s == RenderState::DiffuseMaterialSource || s == RenderState::AmbientMaterialSource ||
           s == RenderState::EmissiveMaterialSource;
}

// Copied out with memcpy because the indices may come straight from a caller's pointer, which need
// not be aligned for the type.
uint32_t ReadIndex(const uint8_t* indices, bool wide, uint32_t k)
{
    if (wide)
    {
        uint32_t v;
        std::memcpy(&v, indices + size_t(k) * 4, 4);
        return v;
    }
    uint16_t v;
    std::memcpy(&v, indices + size_t(k) * 2, 2);
    return v;
}

// Order does not matter to a product, so texture times diffuse and diffuse times texture both
// count; CurrentStageMode uses this to recognise its two Modulate modes.
bool IsStandardPair(uint32_t a, uint32_t b)
{
    return (a == TextureArg::Texture && b == TextureArg::Diffuse) ||
           (a == TextureArg::Diffuse && b == TextureArg::Texture);
}
} // namespace

// Builds the device in stages: context, OpenGL objects, window and back buffer, default state.
// Once the device exists a failure goes through Release, and the destructor copes with a device
// that is only part made and deletes the context. The caller's pointer stays null unless every
// stage succeeds.
Result GlDevice::Create(GlAdapter* adapter, SDL_Window* window, PresentParameters& params, GlDevice** device)
{
    *device = nullptr;
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return Result::InvalidCall;
    PrepareDeviceWindowAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context)
    {
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "device: no OpenGL 3.3 context: %s", SDL_GetError());
        return Result::NotAvailable;
    }
    auto* made = new GlDevice(adapter, window, context);
    if (!made->Initialise())
    {
        made->Release();
        return Result::DriverInternalError;
    }
    Result r = made->ApplyParameters(params);
    if (r != Result::Ok)
    {
        made->Release();
        return r;
    }
    made->ResetState();
    *device = made;
    return Result::Ok;
}

// Takes over the context, which the destructor deletes, and holds a reference on the adapter until
// then.
GlDevice::GlDevice(GlAdapter* adapter, SDL_Window* window, SDL_GLContext context)
    : mAdapter(adapter), mWindow(window), mContext(context)
{
    mAdapter->AddRef();
    std::memset(mViewProjection, 0, sizeof mViewProjection);
}

// Needs the context current, then loads the OpenGL functions, checks the version and makes the
// objects that live as long as the device. On false the cleaning up is left to the destructor,
// which tests each name before deleting it.
bool GlDevice::Initialise()
{
    MakeCurrent();
    if (!LoadFunctions())
        return false;
    // Set as soon as the functions are loaded, before anything is made with them: the destructor
    // reads it to know whether it may call OpenGL at all.
    mGlReady = true;
    GLint major = 0, minor = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    if (major < 3 || (major == 3 && minor < 3))
        return false;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    mMaxTextureSize = uint32_t(std::max(maxSize, 0));

    glGenVertexArrays(1, &mVertexArray);
    // The core profile draws only with a vertex array bound. This one records the index buffer
    // binding and the attribute layout below, so binding it again brings both back.
    glBindVertexArray(mVertexArray);
    glGenBuffers(1, &mVertexBuffer);
    glGenBuffers(1, &mIndexBuffer);
    // The attribute pointers take the buffer bound at the time they are set, so this bind must
    // come before them. MapBatch later replaces the store under the same buffer name, which leaves
    // them valid.
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    mVertexCapacity = kInitialVertexBytes;
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mVertexCapacity), nullptr, GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mIndexBuffer);
    mIndexCapacity = kInitialIndexBytes;
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mIndexCapacity), nullptr, GL_STREAM_DRAW);
    glEnableVertexAttribArray(kAttributePosition);
    glEnableVertexAttribArray(kAttributeColor);
    glEnableVertexAttribArray(kAttributeTexCoord);
    glVertexAttribPointer(kAttributePosition, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, x)));
    // Vertex colours are 0xAARRGGBB words: bytes blue, green, red, alpha.
    glVertexAttribPointer(kAttributeColor, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kAttributeTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, u)));

    // Stages without a texture read opaque white.
    glGenTextures(1, &mWhiteTexture);
    BindForUpload(mWhiteTexture);
    const uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_BGRA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glCullFace(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // Two references are held on the back buffer: the one it is made with, in mBackBuffer, and
    // another for its part as the render target. Each is released on its own.
    mBackBuffer = new GlSurface(this, nullptr, 0);
    mRenderTarget = mBackBuffer;
    mRenderTarget->AddRef();
    InstallCaptureSignal();
    // Builds the plain modulate program at once, so a driver that cannot compile it fails device
    // creation instead of the first draw.
    return ProgramFor(StageMode::Modulate, false, false, false) != nullptr;
}

// Takes the device down in order: unsent work is dropped, references to resources are released,
// resources still alive are orphaned while the context exists, then the device's own objects go,
// and the context and the adapter reference last.
GlDevice::~GlDevice()
{
    MakeCurrent();
    // Without loaded functions there are no OpenGL objects to delete and no way to delete them, so
    // just the context and the adapter reference go.
    if (!mGlReady)
    {
        SDL_GL_MakeCurrent(mWindow, nullptr);
        SDL_GL_DeleteContext(mContext);
        mAdapter->Release();
        return;
    }
    UnmapBatch();
    for (uint32_t s = 0; s < kDeviceStages; ++s)
        SetTextureBinding(s, nullptr);
    if (mState.stream)
        mState.stream->Release();
    if (mState.indices)
        mState.indices->Release();
    mState.stream = nullptr;
    mState.indices = nullptr;
    if (mRenderTarget)
        mRenderTarget->Release();
    // The loop relies on Orphan taking the resource out of the set. begin() is asked again on each
    // turn, because an iterator to a removed element could not be used.
    while (!mResources.empty())
        (*mResources.begin())->Orphan();
    if (mBackBuffer)
        mBackBuffer->Release();
    if (mBackFramebuffer)
        glDeleteFramebuffers(1, &mBackFramebuffer);
    if (mBackColor)
        glDeleteRenderbuffers(1, &mBackColor);
    if (mBackDepth)
        glDeleteRenderbuffers(1, &mBackDepth);
    for (auto& modes : mPrograms)
        for (auto& tests : modes)
            for (auto& lights : tests)
                for (Program& p : lights)
                    p.Destroy();
    if (mWhiteTexture)
        glDeleteTextures(1, &mWhiteTexture);
    for (GLsync& fence : mFrameFences)
        if (fence)
            glDeleteSync(fence);
    if (mVertexBuffer)
        glDeleteBuffers(1, &mVertexBuffer);
    if (mIndexBuffer)
        glDeleteBuffers(1, &mIndexBuffer);
    if (mVertexArray)
        glDeleteVertexArrays(1, &mVertexArray);
    SDL_GL_MakeCurrent(mWindow, nullptr);
    SDL_GL_DeleteContext(mContext);
    mAdapter->Release();
}

void GlDevice::MakeCurrent()
{
    // Asked of SDL each time: other code (another device, SDL's own renderer) may have switched.
    if (SDL_GL_GetCurrentContext() != mContext || SDL_GL_GetCurrentWindow() != mWindow)
        SDL_GL_MakeCurrent(mWindow, mContext);
}

// Binds on unit 0 and records it in mGl, which displaces whatever texture a draw had there.
// Because of the record, BindStageTexture sees the difference and binds the draw's texture again.
void GlDevice::BindForUpload(GLuint name)
{
    if (mGl.unit != 0)
    {
        glActiveTexture(GL_TEXTURE0);
        mGl.unit = 0;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    mGl.textures[0] = name;
}

// Undoes the separate read and draw bindings of the copying methods: GL_FRAMEBUFFER sets both to
// what mGl says is bound.
void GlDevice::RestoreFramebuffer()
{
    glBindFramebuffer(GL_FRAMEBUFFER, mGl.framebuffer);
}

// ---- presentation parameters and the back buffer

Result GlDevice::ApplyParameters(PresentParameters& params)
{
    // Fullscreen takes sizes from the adapter's list alone; windowed play leaves fullscreen if the
    // window was in it. params is also an output: a missing windowed size, the format and the
    // window are filled in for the caller.
    if (!params.windowed)
    {
        if (!mAdapter->ListsMode(params.backBufferFormat, params.backBufferWidth, params.backBufferHeight))
            return Result::NotAvailable;
        // The desktop's own size keeps the desktop's mode; any other listed size switches the display.
        SDL_DisplayMode desktop;
        int display = std::max(SDL_GetWindowDisplayIndex(mWindow), 0);
        bool atDesktop = SDL_GetDesktopDisplayMode(display, &desktop) == 0 &&
                         uint32_t(desktop.w) == params.backBufferWidth &&
                         uint32_t(desktop.h) == params.backBufferHeight;
        SDL_DisplayMode mode{};
        mode.w = int(params.backBufferWidth);
        mode.h = int(params.backBufferHeight);
        mode.refresh_rate = int(params.refreshRate);
        // The mode is set before fullscreen is entered, because SDL switches to the mode the
        // window holds at that moment.
        bool ok = atDesktop ? SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0
                            : SDL_SetWindowDisplayMode(mWindow, &mode) == 0 &&
                                  SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN) == 0;
        if (!ok)
            return Result::NotAvailable;
    }
    else if (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN)
        SDL_SetWindowFullscreen(mWindow, 0);
    // A windowed size with either side 0 means the window's own drawable size. It is at least 1 x
    // 1, so a drawable of 0 x 0 still gives a back buffer that can exist.
    if (params.windowed && (params.backBufferWidth == 0 || params.backBufferHeight == 0))
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        params.backBufferWidth = uint32_t(std::max(w, 1));
        params.backBufferHeight = uint32_t(std::max(h, 1));
    }
    if (params.backBufferFormat == Format::Unknown)
        params.backBufferFormat = Format::X8R8G8B8;
    params.deviceWindow = mWindow;
    MakeCurrent();
    // Any interval other than Immediate waits for one vertical refresh. The setting belongs to the
    // current context, hence MakeCurrent just before.
    SDL_GL_SetSwapInterval(params.presentationInterval == PresentInterval::Immediate ? 0 : 1);
    // Stored after the gaps are filled and before UpdateBackBufferStorage, which reads the size
    // and the depth wish from mParams. A refusal above returns before this, so the old parameters
    // stay.
    mParams = params;
    UpdateBackBufferStorage();
    return Result::Ok;
}

// Chooses where the back buffer lives: in the window's own framebuffer when that fits, else in a
// framebuffer object that Present stretches to the window. It runs after parameters change and
// after each swap, so it must be cheap when nothing has changed.
void GlDevice::UpdateBackBufferStorage()
{
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(mWindow, &w, &h);
    // Asked of the context once; a negative value means not asked yet.
    if (mWindowDepthBits < 0)
        SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &mWindowDepthBits);
    // An 800 x 600 back buffer on an 800 x 600 drawable with 24 depth bits draws straight to the
    // window; on a 1024 x 768 drawable it needs its own storage. Fewer than 16 depth bits rule the
    // window out when a depth buffer is wanted.
    bool windowFits = uint32_t(w) == mParams.backBufferWidth && uint32_t(h) == mParams.backBufferHeight &&
                      (!mParams.enableAutoDepthStencil || mWindowDepthBits >= 16);
    bool changed = false;
    if (windowFits)
    {
        if (mBackFramebuffer)
        {
            changed = true;
            glDeleteFramebuffers(1, &mBackFramebuffer);
            glDeleteRenderbuffers(1, &mBackColor);
            glDeleteRenderbuffers(1, &mBackDepth);
            mBackFramebuffer = mBackColor = mBackDepth = 0;
        }
    }
    else
    {
        GLint bw = GLint(mParams.backBufferWidth), bh = GLint(mParams.backBufferHeight);
        if (!mBackFramebuffer)
        {
            changed = true;
            glGenFramebuffers(1, &mBackFramebuffer);
            glGenRenderbuffers(1, &mBackColor);
            glGenRenderbuffers(1, &mBackDepth);
            // Zeroed so that the comparison below fails and the new renderbuffers get storage.
            mBackStorageWidth = mBackStorageHeight = 0;
        }
        if (bw != mBackStorageWidth || bh != mBackStorageHeight)
        {
            glBindRenderbuffer(GL_RENDERBUFFER, mBackColor);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, bw, bh);
            glBindRenderbuffer(GL_RENDERBUFFER, mBackDepth);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, bw, bh);
            glBindFramebuffer(GL_FRAMEBUFFER, mBackFramebuffer);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mBackColor);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mBackDepth);
            mBackStorageWidth = bw;
            mBackStorageHeight = bh;
        }
    }
    if (!changed)
        return;
    // ~0 names no framebuffer in use here, so BindTarget binds afresh: the object mGl remembered
    // may have been deleted, or the back buffer may have moved between framebuffer 0 and its own.
    mGl.framebuffer = ~0u;
    if (mRenderTarget)
        BindTarget(CurrentTarget());
}

// Describes a surface as something to draw on. A surface without a texture is the back buffer,
// whose framebuffer is 0 when it lives in the window. The two pointers lead to the owner's waiting
// depth clear, so Clear and ApplyDrawState change it at its source through any copy of the Target.
GlDevice::Target GlDevice::TargetOf(Surface* surface)
{
    auto* s = static_cast<GlSurface*>(surface);
    if (!s || !s->OwnerTexture())
        return {mBackFramebuffer,   mParams.backBufferWidth, mParams.backBufferHeight, false,
                &mBackDepthPending, &mBackDepthValue};
    GlTexture* t = s->OwnerTexture();
    return {t->Framebuffer(), t->Width(0), t->Height(0), true, &t->depthPending, &t->depthValue};
}

// Framebuffer and viewport are compared with mGl separately, since two targets may share a size,
// and the back buffer may change its size under the same framebuffer.
void GlDevice::BindTarget(const Target& target)
{
    if (mGl.framebuffer != target.framebuffer)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
        mGl.framebuffer = target.framebuffer;
    }
    int viewport[4] = {0, 0, int(target.width), int(target.height)};
    if (std::memcmp(viewport, mGl.viewport, sizeof viewport) != 0)
    {
        glViewport(0, 0, GLsizei(target.width), GLsizei(target.height));
        std::memcpy(mGl.viewport, viewport, sizeof viewport);
    }
}

// The defaults are written past the setters, so the values derived from the matrices are set here
// again. It does not flush: Create has no batch yet, and Reset has flushed before.
void GlDevice::ResetState()
{
    mState.SetDefaults(mParams.enableAutoDepthStencil, mParams.backBufferWidth, mParams.backBufferHeight);
    mWorldKind = WorldKind::Identity;
    Multiply(mState.transforms[uint32_t(Transform::View)], mState.transforms[uint32_t(Transform::Projection)],
             mViewProjection);
}

Result GlDevice::TestCooperativeLevel()
{
    // An OpenGL context is never taken away; only a refused Reset leaves the device waiting for one.
    return mResetRefused ? Result::DeviceNotReset : Result::Ok;
}

// Sends the waiting batch, drops the bindings and goes back to the back buffer before the
// parameters change. State returns to defaults even when they are refused; the refusal is kept in
// mResetRefused until a later Reset succeeds. An open scene is ended.
Result GlDevice::Reset(PresentParameters& params)
{
    MakeCurrent();
    Flush();
    for (uint32_t s = 0; s < kDeviceStages; ++s)
        SetTextureBinding(s, nullptr);
    SetStreamSource(0, nullptr, 0, 0);
    SetIndices(nullptr);
    if (mRenderTarget != mBackBuffer)
    {
        mRenderTarget->Release();
        mRenderTarget = mBackBuffer;
        mRenderTarget->AddRef();
    }
    Result r = ApplyParameters(params);
    mResetRefused = r != Result::Ok;
    ResetState();
    mInScene = false;
    return r;
}

// Order matters here: the batch is sent, the picture is captured and, if offscreen, copied to the
// window, and the swap comes after, because a window's back buffer is undefined once swapped. The
// wait on a fence then limits how far the program runs ahead of the graphics card.
Result GlDevice::Present()
{
    MakeCurrent();
    Flush();
    MeasureFrame();
    if (TakeCaptureRequest())
    {
        std::vector<uint32_t> pixels;
        uint32_t w = 0, h = 0;
        if (ReadBackBuffer(pixels, w, h))
            WriteCapture(pixels, w, h);
    }
    if (mBackFramebuffer)
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(mWindow, &w, &h);
        // glBlitFramebuffer is clipped by the scissor test, which would leave part of the window
        // without the new picture.
        if (mGl.scissor != 0)
        {
            glDisable(GL_SCISSOR_TEST);
            mGl.scissor = 0;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mBackFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Source and window both run bottom up, so no flip is needed; GL_LINEAR smooths the
        // picture when the sizes differ.
        glBlitFramebuffer(0, 0, GLint(mParams.backBufferWidth), GLint(mParams.backBufferHeight), 0, 0, w, h,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, mGl.framebuffer);
    }
    SDL_GL_SwapWindow(mWindow);
    // mFrameFences is a ring and mFrameFence points at its oldest entry, the next to be reused.
    // The slot is null until the ring has gone round once, so the first frames do not wait.
    GLsync& oldest = mFrameFences[mFrameFence];
    if (oldest)
    {
        // Bounded: a lost context never signals, and a frame is not worth more than a second.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GLuint64(1000000000));
        glDeleteSync(oldest);
        oldest = nullptr;
    }
    // Asks the next BeginScene to put this frame's fence in the slot just emptied.
    mFrameToFence = true;
    // The window may have changed size: the back buffer keeps its own and is stretched when they differ.
    UpdateBackBufferStorage();
    return Result::Ok;
}

Result GlDevice::BeginScene()
{
    if (mInScene)
        return Result::InvalidCall;
    mInScene = true;
    if (mFrameToFence)
    {
        // The fence of the frame presented last goes in now, before this frame's work: set at once
        // after the swap, it would make a software driver rasterise that frame right there.
        MakeCurrent();
        // The slot is empty by now, as Present deleted its fence. Stepping on makes mFrameFence
        // point at the oldest one again, the fence the next Present waits for.
        mFrameFences[mFrameFence] = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        mFrameFence = (mFrameFence + 1) % kFramesInFlight;
        mFrameToFence = false;
    }
    return Result::Ok;
}

// Sends what is gathered while the scene still counts as open; afterwards AppendDraw refuses draws
// until the next BeginScene.
Result GlDevice::EndScene()
{
    if (!mInScene)
        return Result::InvalidCall;
    MakeCurrent();
    Flush();
    mInScene = false;
    return Result::Ok;
}

// Clears the current target, within the scissor rectangle when that is on. The batch goes first,
// or draws made before the clear would land on top of it. The stencil value is ignored, and flags
// with neither target nor depth do nothing.
Result GlDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t)
{
    if (!(flags & (ClearFlag::Target | ClearFlag::ZBuffer)))
        return Result::Ok;
    MakeCurrent();
    Flush();
    Target target = CurrentTarget();
    BindTarget(target);
    ApplyScissor(target);
    GLbitfield mask = 0;
    if (flags & ClearFlag::Target)
    {
        float c[4];
        ColorToFloats(color, c);
        glClearColor(c[0], c[1], c[2], c[3]);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearFlag::ZBuffer)
    {
        // A whole-target depth clear waits for the first draw that tests depth: frames that never do
        // (the GUI's) write no depth at all. A clipped one happens now, after any that waits.
        if (mGl.scissor && *target.depthPending)
        {
            glDisable(GL_SCISSOR_TEST);
            mGl.scissor = 0;
            ClearPendingDepth(target);
            ApplyScissor(target);
        }
        *target.depthPending = true;
        *target.depthValue = std::clamp(z, 0.0f, 1.0f);
        // mGl.scissor still holds what ApplyScissor set, so this is the clipped case. Otherwise
        // the flag and the value wait in the target, and a second whole clear simply replaces the
        // first.
        if (mGl.scissor)
            ClearPendingDepth(target);
    }
    if (mask)
        glClear(mask);
    return Result::Ok;
}

// Carries out the waiting clear within whatever scissor is on, so the callers settle that
// beforehand. The flag is lowered, and a second call does nothing until Clear raises it again.
void GlDevice::ClearPendingDepth(const Target& target)
{
    if (!*target.depthPending)
        return;
    *target.depthPending = false;
    // Clearing depth ignores the depth-write state.
    if (mGl.depthMask != 1)
    {
        glDepthMask(GL_TRUE);
        mGl.depthMask = 1;
    }
    glClearDepth(double(*target.depthValue));
    // Nothing draws with stencil; clearing it along lets the depth buffer be cleared whole.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

// ---- state

Result GlDevice::SetRenderState(RenderState state, uint32_t value)
{
    if (uint32_t(state) >= uint32_t(RenderState::Count))
        return Result::InvalidCall;
    // The flush comes before the new value is written: ApplyDrawState reads mState, and the
    // waiting draws need the old value. The other setters that flush keep the same order. An equal
    // value returns early, which saves a batch break.
    uint32_t& slot = mState.renderStates[uint32_t(state)];
    if (slot == value)
        return Result::Ok;
    if (MattersNow(state))
        Flush();
    slot = value;
    return Result::Ok;
}

// Whether changing this state would alter the waiting batch. With blending off, for example, a new
// SrcBlend is stored without a flush; switching AlphaBlendEnable on later falls to the default
// case and flushes. With merging off, any state that affects drawing counts.
bool GlDevice::MattersNow(RenderState state) const
{
    if (!AffectsDrawing(state))
        return false;
    // A state that only takes effect under another one waits for that one, whose change ends the
    // batch itself; until then batches go on across it.
    if (!mMerging)
        return true;
    const uint32_t* rs = mState.renderStates;
    auto on = [rs](RenderState s) { return rs[uint32_t(s)] != 0; };
    switch (state)
    {
    case RenderState::SrcBlend:
    case RenderState::DestBlend:
        return on(RenderState::AlphaBlendEnable);
    case RenderState::ZFunc:
    case RenderState::ZWriteEnable:
        // Without a depth buffer on the target ApplyDrawState keeps the depth test off, so neither
        // state can show.
        return on(RenderState::ZEnable) && CurrentTargetHasDepth();
    case RenderState::AlphaRef:
    case RenderState::AlphaFunc:
        return on(RenderState::AlphaTestEnable);
    case RenderState::TextureFactor:
        // The other stage modes combine texture and diffuse at most, so the factor cannot reach
        // them.
        return CurrentStageMode() == StageMode::General;
    default:
        return !OnlyWhenLit(state) || on(RenderState::Lighting);
    }
}

// Whether the waiting batch reads this stage's texture and sampler. Stage 0 is read unless its
// colour op is Disable; stage 1 needs the General mode and a colour op of its own. It mirrors the
// texture binding at the end of ApplyDrawState, and the two must agree.
bool GlDevice::StageSampled(uint32_t stage) const
{
    if (!mMerging)
        return true;
    const StageMode mode = CurrentStageMode();
    if (stage == 0)
        return mode != StageMode::Diffuse;
    return mode == StageMode::General &&
           mState.stageStates[1][uint32_t(StageState::ColorOp)] != TextureOp::Disable;
}

Result GlDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    if (sampler >= kDeviceSamplers || uint32_t(state) >= uint32_t(SamplerState::Count))
        return Result::InvalidCall;
    uint32_t& slot = mState.samplerStates[sampler][uint32_t(state)];
    if (slot == value)
        return Result::Ok;
    // Samplers from 2 up are stored but not drawn with, so their states break no batch.
    if (sampler < 2 && StageSampled(sampler))
        Flush();
    slot = value;
    return Result::Ok;
}

Result GlDevice::SetTextureStageState(uint32_t stage, StageState state, uint32_t value)
{
    if (stage >= kDeviceStages || uint32_t(state) >= uint32_t(StageState::Count))
        return Result::InvalidCall;
    uint32_t& slot = mState.stageStates[stage][uint32_t(state)];
    if (slot == value)
        return Result::Ok;
    // The stage modes and programs follow both stages' colour ops; the rest of an unsampled stage waits.
    if (stage < 2 && (state == StageState::ColorOp || StageSampled(stage)))
        Flush();
    slot = value;
    return Result::Ok;
}

Result GlDevice::SetTransform(Transform transform, const float* m)
{
    uint32_t t = uint32_t(transform);
    if (t >= uint32_t(Transform::Count) || !m)
        return Result::InvalidCall;
    // Compared as bytes: 0 and -0 count as different, which costs a flush at most and changes no
    // picture.
    if (std::memcmp(mState.transforms[t], m, 16 * sizeof(float)) == 0)
        return Result::Ok;
    // Vertices take the world matrix as they are gathered, so it never ends a batch.
    if (transform != Transform::World)
        Flush();
    std::memcpy(mState.transforms[t], m, 16 * sizeof(float));
    // The world matrix has its kind derived from it, view and projection their product. Texture
    // matrices are read as they are by ApplyDrawState.
    if (transform == Transform::World)
        mWorldKind = WorldKindOf(m);
    else if (transform == Transform::View || transform == Transform::Projection)
        Multiply(mState.transforms[uint32_t(Transform::View)],
                 mState.transforms[uint32_t(Transform::Projection)], mViewProjection);
    return Result::Ok;
}

// Sorts the world matrix so that AppendDraw does no more arithmetic than needed: nothing for
// Identity, three additions for Translation, the full product for General. An identity with 5, 0,
// 0 in elements 12 to 14 is a Translation; a scale of 2 in element 0 makes it General.
GlDevice::WorldKind GlDevice::WorldKindOf(const float* m)
{
    // The w column is not used: vertices are points.
    const bool linearIdentity = m[0] == 1 && m[1] == 0 && m[2] == 0 && m[4] == 0 && m[5] == 1 && m[6] == 0 &&
                                m[8] == 0 && m[9] == 0 && m[10] == 1;
    if (!linearIdentity)
        return WorldKind::General;
    return m[12] == 0 && m[13] == 0 && m[14] == 0 ? WorldKind::Identity : WorldKind::Translation;
}

Result GlDevice::SetMaterial(const Material& material)
{
    if (std::memcmp(&material, &mState.material, sizeof material) == 0)
        return Result::Ok;
    // Unlit draws do not depend on the material. A change made while lighting is off is stored and
    // picked up once Lighting is switched on, which flushes by itself.
    if (mState.renderStates[uint32_t(RenderState::Lighting)])
        Flush();
    mState.material = material;
    return Result::Ok;
}

Result GlDevice::SetLight(uint32_t index, const Light& light)
{
    if (index >= kDeviceLights)
        return Result::InvalidCall;
    // No flush: ApplyDrawState passes no lights on, so a waiting batch cannot depend on them.
    mState.lights[index] = light;
    return Result::Ok;
}

Result GlDevice::LightEnable(uint32_t index, bool enable)
{
    if (index >= kDeviceLights)
        return Result::InvalidCall;
    mState.lightEnabled[index] = enable;
    return Result::Ok;
}

void GlDevice::SetTextureBinding(uint32_t stage, Texture* texture)
{
    Rebind(mState.textures[stage], texture);
}

Result GlDevice::SetTexture(uint32_t stage, Texture* texture)
{
    if (stage >= kDeviceStages)
        return Result::InvalidCall;
    // The cast and the owner test keep out textures of other backends and other devices, whose
    // names mean nothing in this context; SystemMem textures are refused as well. A null texture
    // passes and clears the stage.
    auto* t = dynamic_cast<GlTexture*>(texture);
    if (texture && (!t || t->Owner() != this || t->GetPool() == Pool::SystemMem))
        return Result::InvalidCall;
    if (mState.textures[stage] == texture)
        return Result::Ok;
    if (stage < 2 && StageSampled(stage))
        Flush();
    SetTextureBinding(stage, texture);
    return Result::Ok;
}

Result GlDevice::SetFVF(uint32_t fvf)
{
    // No flush is needed: AppendDraw turns each vertex into the batch's own layout as the draw
    // comes in, so the waiting vertices no longer depend on the format.
    mState.fvf = fvf;
    return Result::Ok;
}

Result GlDevice::SetScissorRect(const Rect& rect)
{
    if (std::memcmp(&rect, &mState.scissor, sizeof rect) == 0)
        return Result::Ok;
    // While the test is off the rectangle has no effect; switching it on flushes, and ApplyScissor
    // then reads the latest one.
    if (mState.renderStates[uint32_t(RenderState::ScissorTestEnable)])
        Flush();
    mState.scissor = rect;
    return Result::Ok;
}

Result GlDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset, uint32_t stride)
{
    auto* b = dynamic_cast<GlVertexBuffer*>(buffer);
    if (stream != 0 || (buffer && (!b || b->Owner() != this)))
        return Result::InvalidCall;
    // Waiting draws hold copies of their vertices, so changing the buffer leaves them as they are.
    // A null buffer with offset and stride 0 unbinds the stream.
    Rebind(mState.stream, buffer);
    mState.streamOffset = offset;
    mState.streamStride = stride;
    return Result::Ok;
}

Result GlDevice::SetIndices(IndexBuffer* buffer)
{
    auto* b = dynamic_cast<GlIndexBuffer*>(buffer);
    if (buffer && (!b || b->Owner() != this))
        return Result::InvalidCall;
    Rebind(mState.indices, buffer);
    return Result::Ok;
}

// ---- drawing

Result GlDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                      uint32_t numVertices, uint32_t startIndex, uint32_t primitiveCount)
{
    // static_cast will do, because SetStreamSource and SetIndices let in buffers of these types
    // only.
    auto* vb = static_cast<GlVertexBuffer*>(mState.stream);
    auto* ib = static_cast<GlIndexBuffer*>(mState.indices);
    if (!vb || !ib || mState.streamStride == 0)
        return Result::InvalidCall;
    bool wide = ib->GetFormat() == Format::Index32;
    uint64_t indexSize = wide ? 4 : 2;
    uint64_t count = primitiveCount + 2; // the most any primitive type needs beyond the list forms
    // Ten triangles take 30 indices as a list but 12 as a strip or fan.
    if (type == PrimitiveType::TriangleList)
        count = uint64_t(primitiveCount) * 3;
    else if (type == PrimitiveType::LineList)
        count = uint64_t(primitiveCount) * 2;
    else if (type == PrimitiveType::PointList)
        count = primitiveCount;
    // Signed and 64 bits wide because baseVertex may be negative: -4 with minIndex 10 starts at
    // vertex 6, while -12 with minIndex 10 gives -2 and is refused below.
    int64_t first = int64_t(baseVertex) + minIndex;
    uint64_t stride = mState.streamStride;
    // Both ranges must lie inside their buffers. A 60-byte buffer of 16-bit indices holds 30: ten
    // listed triangles fit from index 0, but from index 1 they would end at byte 62.
    if ((uint64_t(startIndex) + count) * indexSize > ib->GetLength() || first < 0 ||
        mState.streamOffset + (uint64_t(first) + numVertices) * stride > vb->GetLength())
        return Result::InvalidCall;
    // The vertex pointer already stands at minIndex, so AppendDraw treats an index equal to
    // minIndex as its vertex 0.
    return AppendDraw(type, minIndex, numVertices, primitiveCount, ib->Data() + startIndex * indexSize, wide,
                      vb->Data() + mState.streamOffset + uint64_t(first) * stride, mState.streamStride);
}

// Draws from the caller's memory, which may be reused as soon as this returns, since everything is
// copied into the batch. Nothing tells the lengths of the arrays, so the caller answers for their
// being long enough.
Result GlDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                        uint32_t primitiveCount, const void* indices, Format indexFormat,
                                        const void* vertices, uint32_t stride)
{
    if (!indices || !vertices || (indexFormat != Format::Index16 && indexFormat != Format::Index32))
        return Result::InvalidCall;
    // Drawing from memory leaves no buffers bound.
    if (mState.stream || mState.streamOffset || mState.streamStride)
        SetStreamSource(0, nullptr, 0, 0);
    if (mState.indices)
        SetIndices(nullptr);
    return AppendDraw(type, minIndex, numVertices, primitiveCount, static_cast<const uint8_t*>(indices),
                      indexFormat == Format::Index32,
                      static_cast<const uint8_t*>(vertices) + size_t(minIndex) * stride, stride);
}

// Copies one draw into the batch. It checks the draw, flushes if it cannot join what is waiting,
// writes world-space vertices and 32-bit list indices behind those already there, and raises the
// batch counts near the end. Until then nothing counts, so a refused or invisible draw is dropped
// simply by returning.
Result GlDevice::AppendDraw(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                            uint32_t primitiveCount, const uint8_t* indices, bool wide,
                            const uint8_t* firstVertex, uint32_t stride)
{
    if (!mInScene)
        return Result::InvalidCall;
    uint32_t fvf = mState.fvf;
    // The vertex format must account for the whole stride; the offsets worked out further down
    // rely on it.
    if (stride == 0 || FvfStride(fvf) != stride)
        return Result::InvalidCall;
    if (primitiveCount == 0 || numVertices == 0)
        return Result::Ok;
    if (numVertices > kMaxBatchVertices)
        return Result::InvalidCall;
    // Without merging each accepted draw gets a batch of its own.
    if (!mMerging)
        Flush();
    GLenum mode = GL_TRIANGLES;
    if (type == PrimitiveType::PointList)
        mode = GL_POINTS;
    else if (type == PrimitiveType::LineList || type == PrimitiveType::LineStrip)
        mode = GL_LINES;
    // Strips and fans are written out as lists, the form in which separate draws can share one
    // call. Four strip triangles read 6 indices and write 12.
    size_t indexCount = 0;
    switch (type)
    {
    case PrimitiveType::PointList:
        indexCount = primitiveCount;
        break;
    case PrimitiveType::LineList:
    case PrimitiveType::LineStrip:
        indexCount = size_t(primitiveCount) * 2;
        break;
    case PrimitiveType::TriangleList:
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        indexCount = size_t(primitiveCount) * 3;
        break;
    default:
        return Result::InvalidCall;
    }
    bool vertexColor = (fvf & Fvf::Diffuse) != 0;
    bool lit = mState.renderStates[uint32_t(RenderState::Lighting)] != 0;
    // One OpenGL call has one primitive mode, so a change ends the batch. Vertex colour matters
    // only when lit, where ApplyDrawState makes one choice for the whole batch; unlit vertices
    // without a colour are given white instead.
    if (mBatchIndexCount != 0 && (mode != mBatchMode || (lit && vertexColor != mBatchVertexColor)))
        Flush();
    if (mBatchVertexCount + numVertices > kMaxBatchVertices)
        Flush();
    const size_t vertexBytes = size_t(numVertices) * sizeof(Vertex),
                 indexBytes = indexCount * sizeof(uint32_t);
    // The mapped ranges cannot grow while they are mapped. A flush lets go of them, and MapBatch
    // below finds or makes room for this draw.
    if (mBatchVertices && ((mBatchVertexCount * sizeof(Vertex) + vertexBytes > mBatchVertexRoom) ||
                           (mBatchIndexCount * sizeof(uint32_t) + indexBytes > mBatchIndexRoom)))
        Flush();
    // With nothing mapped the batch is empty, so a failure here loses this draw and no earlier
    // one.
    if (!mBatchVertices && !MapBatch(vertexBytes, indexBytes))
        return Result::OutOfVideoMemory;
    // Set before the minification test, which reads mBatchMode.
    mBatchMode = mode;
    mBatchVertexColor = vertexColor;

    // Whether this draw's triangles must be measured for minification, and what with.
    bool check = !mBatchMinified && NeedsMinificationCheck();
    bool memo = false;
    const float* m = mViewProjection;
    const float* w = mState.transforms[uint32_t(Transform::World)];
    float halfWidth = 0, halfHeight = 0, texelsU = 0, texelsV = 0;
    if (check)
    {
        Target target = CurrentTarget();
        auto* texture = static_cast<GlTexture*>(mState.textures[0]);
        halfWidth = float(target.width) * 0.5f;
        halfHeight = float(target.height) * 0.5f;
        texelsU = float(texture->Width(0));
        texelsV = float(texture->Height(0));
        // A draw of the same shape as the last one measured whole comes out the same: only the world
        // translation may differ, and moving the triangles changes no texel step.
        const MinifyShape shape{{w[0], w[1], w[2], w[4], w[5], w[6], w[8], w[9], w[10]},
                                {halfWidth, halfHeight, texelsU, texelsV},
                                uint32_t(type),
                                minIndex,
                                numVertices,
                                stride,
                                fvf,
                                wide};
        // Only lists: their index bytes are the indices counted here.
        memo = type == PrimitiveType::TriangleList;
        // A match with the remembered draw means it was measured and found not minified, as only
        // such draws are remembered, so measuring can be skipped. Strips and fans are measured
        // each time.
        check = !memo || !SameMinifyShape(shape, m, firstVertex, indices, indexCount);
        if (check)
        {
            // Four floats a vertex, pixel x and y then texel u and v, for CheckMinification.
            mScratch.resize(size_t(numVertices) * 4);
            mScratchIndices.resize(indexCount);
            mMinifyPending = shape;
        }
    }

    // Whether the draw fills anything is judged from where its vertices land and from their alphas.
    const bool judge = mMerging && m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1;
    // Clip x following world x alone and clip y world y alone: the box in clip space is the world
    // box's, mapped at its ends.
    const bool axisAligned = m[1] == 0 && m[4] == 0 && m[8] == 0 && m[9] == 0;
    // Clip positions are worked out per vertex for measuring, or for judging under a matrix that
    // mixes axes. Otherwise the world-space box is enough and is mapped once after the loop.
    const bool clipPerVertex = check || (judge && !axisAligned);
    float minX = HUGE_VALF, maxX = -HUGE_VALF, minY = HUGE_VALF, maxY = -HUGE_VALF;
    // Gathers all colours with OR: the top byte ends as 0 only if every alpha is 0. 0x00FFFFFF
    // with 0x01000000 leaves 0x01 there, so that draw is not transparent.
    uint32_t colours = 0;

    // Position takes 12 bytes, then come normal, diffuse, specular and texture coordinates, each
    // if present. With normal and diffuse the colour is at 24 and the coordinates at 28; with
    // diffuse alone they are at 12 and 16.
    uint32_t diffuseOffset = 12 + ((fvf & Fvf::Normal) ? 12 : 0);
    uint32_t texOffset = diffuseOffset + (vertexColor ? 4 : 0) + ((fvf & Fvf::Specular) ? 4 : 0);
    bool textured = (fvf & Fvf::TexCountMask) != 0;
    const size_t base = mBatchVertexCount;
    Vertex* out = mBatchVertices + base;
    // The common layout (position, colour, texture coordinates) is the batch's own.
    const bool sameLayout =
        stride == sizeof(Vertex) && vertexColor && textured && diffuseOffset == 12 && texOffset == 16;
    const WorldKind world = mWorldKind;
    for (uint32_t i = 0; i < numVertices; ++i)
    {
        const uint8_t* src = firstVertex + size_t(i) * stride;
        Vertex v;
        if (sameLayout)
            std::memcpy(&v, src, sizeof v);
        else
        {
            std::memcpy(&v.x, src, 12);
            if (vertexColor)
                std::memcpy(&v.color, src + diffuseOffset, 4);
            else
                v.color = 0xFFFFFFFFu;
            if (textured)
                std::memcpy(&v.u, src + texOffset, 8);
            else
                v.u = v.v = 0;
        }
        if (world == WorldKind::Translation)
        {
            v.x += w[12];
            v.y += w[13];
            v.z += w[14];
        }
        else if (world == WorldKind::General)
        {
            // Kept aside because v.x and v.y are overwritten while the next rows still need the
            // old values.
            const float x = v.x, y = v.y, z = v.z;
            v.x = x * w[0] + y * w[4] + z * w[8] + w[12];
            v.y = x * w[1] + y * w[5] + z * w[9] + w[13];
            v.z = x * w[2] + y * w[6] + z * w[10] + w[14];
        }
        // Written once, where OpenGL reads it; the mapped store is never read back.
        out[i] = v;
        colours |= v.color;
        // The box stays in world space here; ends() below maps it when the draw is judged, and
        // otherwise it goes unused.
        if (!clipPerVertex)
        {
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
            continue;
        }
        // Clip-space x and y, for the judgement and the minification check.
        const float cx = v.x * m[0] + v.y * m[4] + v.z * m[8] + m[12];
        const float cy = v.x * m[1] + v.y * m[5] + v.z * m[9] + m[13];
        minX = std::min(minX, cx);
        maxX = std::max(maxX, cx);
        minY = std::min(minY, cy);
        maxY = std::max(maxY, cy);
        if (check)
        {
            float* q = &mScratch[size_t(i) * 4];
            // Clip x from -1 to 1 times half the width gives pixels measured from the centre.
            // CheckMinification uses differences alone, so neither that origin nor the direction
            // of y matters.
            q[0] = cx * halfWidth;
            q[1] = cy * halfHeight;
            q[2] = v.u * texelsU;
            q[3] = v.v * texelsV;
        }
    }
    if (judge && !clipPerVertex)
    {
        // Rounding keeps the order of the ends, so these are the extremes the vertices would give.
        auto ends = [](float& low, float& high, float scale, float offset)
        {
            const float a = low * scale + offset, b = high * scale + offset;
            // A negative scale turns the ends round: 0 and 600 with scale -1/300 and offset 1 map
            // to 1 and -1, which are stored as low -1 and high 1.
            low = scale < 0 ? b : a;
            high = scale < 0 ? a : b;
        };
        ends(minX, maxX, m[0], m[12]);
        ends(minY, maxY, m[5], m[13]);
    }

    uint32_t* dst = mBatchIndices + mBatchIndexCount;
    bool inRange = true;
    // The draw's own index k as an index of the vertices gathered above.
    auto local = [&](uint32_t k)
    {
        uint32_t i = ReadIndex(indices, wide, k);
        // The first test guards the subtraction in the second, which is unsigned. A bad index
        // yields 0 so that the loop can run to its end; inRange then refuses the whole draw.
        if (i < minIndex || i - minIndex >= numVertices)
        {
            inRange = false;
            return 0u;
        }
        return i - minIndex;
    };
    size_t at = 0;
    auto put = [&](uint32_t li)
    {
        // Indices count from the start of the batch, not of the draw; Flush adds the batch's place
        // in the buffer as base vertex.
        dst[at] = uint32_t(base) + li;
        if (check)
            mScratchIndices[at] = li;
        ++at;
    };
    switch (type)
    {
    case PrimitiveType::LineStrip:
        for (uint32_t t = 0; t < primitiveCount; ++t)
        {
            put(local(t));
            put(local(t + 1));
        }
        break;
    case PrimitiveType::TriangleStrip:
        // Indices 0, 1, 2, 3 give the triangles 0 1 2 and 2 1 3.
        for (uint32_t t = 0; t < primitiveCount; ++t)
        {
            // Every other triangle of a strip runs the other way round; swap to keep one winding.
            uint32_t a = local(t), b = local(t + 1), c = local(t + 2);
            if (t & 1)
                std::swap(a, b);
            put(a);
            put(b);
            put(c);
        }
        break;
    case PrimitiveType::TriangleFan:
        // Indices 0, 1, 2, 3 give 0 1 2 and 0 2 3, with the first vertex shared by each triangle.
        for (uint32_t t = 0; t < primitiveCount; ++t)
        {
            put(local(0));
            put(local(t + 1));
            put(local(t + 2));
        }
        break;
    default: // the list forms
    {
        // An index below minIndex wraps round to a large local one.
        uint32_t largest = 0;
        // One addition per index moves it from the draw's numbering to the batch's. With base 100
        // and minIndex 20, first is 80 and index 23 becomes 103. If minIndex is the larger, first
        // wraps below zero and the addition wraps back to the right value.
        const uint32_t first = uint32_t(base) - minIndex;
        if (wide)
            for (size_t k = 0; k < indexCount; ++k)
            {
                const uint32_t i = ReadIndex(indices, true, uint32_t(k));
                largest = std::max(largest, i - minIndex);
                dst[k] = first + i;
            }
        else
            for (size_t k = 0; k < indexCount; ++k)
            {
                const uint32_t i = ReadIndex(indices, false, uint32_t(k));
                largest = std::max(largest, i - minIndex);
                dst[k] = first + i;
            }
        // One test after the loop covers both ends. With minIndex 20, index 18 gives 4294967294,
        // far above numVertices, so it fails just as an index past the last vertex does.
        inRange = largest < numVertices;
        if (check && inRange)
            for (size_t k = 0; k < indexCount; ++k)
                mScratchIndices[k] = dst[k] - uint32_t(base);
        break;
    }
    }
    // A draw with an index out of range adds nothing: the counts stay, and what it wrote is overwritten.
    if (!inRange)
        return Result::InvalidCall;
    // A draw that fills nothing is not sent: what it wrote is overwritten like that of a refused one.
    if (judge && FillsNothing(minX, maxX, minY, maxY, mode == GL_TRIANGLES, (colours >> 24) == 0))
    {
        ++mSkippedDraws;
        return Result::Ok;
    }
    mBatchVertexCount += numVertices;
    mBatchIndexCount += indexCount;
    if (check)
    {
        CheckMinification();
        // The check ran only because the batch was not minified before, so a flag still false
        // speaks for this draw. Minified draws are not remembered: the memo must mean that no mip
        // levels are needed.
        if (!mBatchMinified && memo)
            RememberMinifyShape(m, firstVertex, indices, indexCount);
    }
    return Result::Ok;
}

// Whether the draw matches the remembered one byte for byte in shape, view-projection, vertices
// and indices. The total length is compared before the contents, so the last two memcmp calls stay
// inside mMinifyBytes. A mismatch just means the draw is measured.
bool GlDevice::SameMinifyShape(const MinifyShape& shape, const float* viewProjection, const uint8_t* vertices,
                               const uint8_t* indices, size_t indexCount) const
{
    const size_t vertexBytes = size_t(shape.vertices) * shape.stride;
    const size_t indexBytes = indexCount * (shape.wide ? 4 : 2);
    return mMinifyKnown && std::memcmp(&shape, &mMinifyShape, sizeof shape) == 0 &&
           std::memcmp(viewProjection, mMinifyViewProjection, sizeof mMinifyViewProjection) == 0 &&
           vertexBytes + indexBytes == mMinifyBytes.size() &&
           std::memcmp(vertices, mMinifyBytes.data(), vertexBytes) == 0 &&
           std::memcmp(indices, mMinifyBytes.data() + vertexBytes, indexBytes) == 0;
}

// Keeps a copy of one draw, vertices first and indices behind them, the layout SameMinifyShape
// reads. A draw over kMinifyMemoBytes clears the memo instead, so the older draw is forgotten too.
void GlDevice::RememberMinifyShape(const float* viewProjection, const uint8_t* vertices,
                                   const uint8_t* indices, size_t indexCount)
{
    const MinifyShape& shape = mMinifyPending;
    const size_t vertexBytes = size_t(shape.vertices) * shape.stride;
    const size_t indexBytes = indexCount * (shape.wide ? 4 : 2);
    // Only small draws are worth comparing against: sprites and the like.
    mMinifyKnown = vertexBytes + indexBytes <= kMinifyMemoBytes;
    if (!mMinifyKnown)
        return;
    mMinifyShape = shape;
    std::memcpy(mMinifyViewProjection, viewProjection, sizeof mMinifyViewProjection);
    mMinifyBytes.assign(vertices, vertices + vertexBytes);
    mMinifyBytes.insert(mMinifyBytes.end(), indices, indices + indexBytes);
}

// Whether a draw with these clip-space bounds can change no pixel: its triangles have no area, it
// lies outside the target or scissor rectangle, or it is fully transparent under a blend that then
// keeps the target. Near the edges it answers false, since a needless draw costs less than a
// missing one.
bool GlDevice::FillsNothing(float minX, float maxX, float minY, float maxY, bool triangles,
                            bool transparent) const
{
    // In clip units; NaN fails every test below and so counts as filling.
    if (triangles && (minX == maxX || minY == maxY))
        return true;
    auto* surface = static_cast<GlSurface*>(mRenderTarget);
    const GlTexture* texture = surface ? surface->OwnerTexture() : nullptr;
    // Pixels from the top left, with two pixels to spare for pixel centres, points and lines.
    const float w = float(std::max(texture ? texture->Width(0) : mParams.backBufferWidth, 1u));
    const float h = float(std::max(texture ? texture->Height(0) : mParams.backBufferHeight, 1u));
    // Clip x runs from -1 at the left to 1 at the right, and clip y upwards, so maxY gives the top
    // row. On a width of 800, minX 0.5 lands at pixel 600.
    const float left = (minX + 1.0f) * 0.5f * w, right = (maxX + 1.0f) * 0.5f * w;
    const float top = (1.0f - maxY) * 0.5f * h, bottom = (1.0f - minY) * 0.5f * h;
    float clipLeft = 0, clipTop = 0, clipRight = w, clipBottom = h;
    // The scissor can only shrink the visible box; one that lies outside the target leaves it
    // empty, which the test below catches.
    if (mState.renderStates[uint32_t(RenderState::ScissorTestEnable)])
    {
        const Rect& r = mState.scissor;
        clipLeft = std::max(clipLeft, float(r.left));
        clipTop = std::max(clipTop, float(r.top));
        clipRight = std::min(clipRight, float(r.right));
        clipBottom = std::min(clipBottom, float(r.bottom));
    }
    constexpr float kSpare = 2.0f;
    // On a target 800 wide without a scissor, a left edge at 803 is out but one at 801 is kept,
    // being within the spare. An empty clip box hides everything.
    if (right < clipLeft - kSpare || left > clipRight + kSpare || bottom < clipTop - kSpare ||
        top > clipBottom + kSpare || clipRight <= clipLeft || clipBottom <= clipTop)
        return true;
    return transparent && InvisibleWhenTransparent();
}

// Flushes first, so that a batch gathered under one setting is sent before the other applies. With
// merging off, the setters and AppendDraw flush more readily and draws are not judged for filling
// nothing.
void GlDevice::SetDrawMerging(bool on)
{
    MakeCurrent();
    Flush();
    mMerging = on;
}

// Returns whether the coming draw must be measured, and marks the batch minified itself when
// measuring is impossible. Stage 0 needs a texture with mip levels and a mip filter, or there is
// nothing to decide.
bool GlDevice::NeedsMinificationCheck()
{
    // Mip levels cost the sampler even where it ends up on level 0, so a batch samples them only when
    // one of its triangles shows the texture smaller than its texels. Where that cannot be worked out
    // here (lines, projective transforms, texture matrices) the levels are used.
    const uint32_t* s0 = mState.stageStates[0];
    auto* texture = static_cast<GlTexture*>(mState.textures[0]);
    if (s0[uint32_t(StageState::ColorOp)] == TextureOp::Disable || !texture || !texture->HasMipChain() ||
        mState.samplerStates[0][uint32_t(SamplerState::MipFilter)] == TextureFilter::None)
        return false;
    const float* m = mViewProjection;
    // Elements 3, 7, 11 and 15 as 0, 0, 0, 1 keep clip w at 1, so clip x and y are screen
    // positions without a division. Otherwise the texel step could vary within a triangle.
    if (mBatchMode != GL_TRIANGLES || s0[uint32_t(StageState::TextureTransformFlags)] != 0 || m[3] != 0 ||
        m[7] != 0 || m[11] != 0 || m[15] != 1)
    {
        mBatchMinified = true;
        return false;
    }
    return true;
}

// Marks the batch when some triangle steps more than about one texel per pixel along screen x or
// y. One such triangle is enough, since the whole batch is drawn with one sampling setting.
void GlDevice::CheckMinification()
{
    // Pixels and texels of each vertex of the draw are in the scratch, its triangles in local indices.
    for (size_t i = 0; i + 2 < mScratchIndices.size(); i += 3)
    {
        const float* a = &mScratch[size_t(mScratchIndices[i]) * 4];
        const float* b = &mScratch[size_t(mScratchIndices[i + 1]) * 4];
        const float* c = &mScratch[size_t(mScratchIndices[i + 2]) * 4];
        // The texel steps per pixel step in x and in y, from the triangle's two edges, times det.
        float ax = b[0] - a[0], ay = b[1] - a[1], bx = c[0] - a[0], by = c[1] - a[1];
        // Twice the triangle's signed area in pixels. Near 0 the triangle covers next to nothing,
        // and the steps would have no meaningful scale.
        float det = ax * by - ay * bx;
        if (std::fabs(det) < 1e-6f)
            continue;
        float au = b[2] - a[2], av = b[3] - a[3], bu = c[2] - a[2], bv = c[3] - a[3];
        // Nothing is divided by det; the limit is scaled by det squared instead. Edges of 100
        // pixels along x and y give det 10000. Over 200 texels dudx is 20000, and its square 4e8
        // exceeds 1.001e8: minified. Over 100 texels the square is 1e8, which the 0.1 percent of
        // slack lets pass.
        float dudx = au * by - bu * ay, dvdx = av * by - bv * ay;
        float dudy = bu * ax - au * bx, dvdy = bv * ax - av * bx;
        float limit = 1.001f * det * det;
        if (dudx * dudx + dvdx * dvdx > limit || dudy * dudy + dvdy * dvdy > limit)
        {
            mBatchMinified = true;
            return;
        }
    }
}

// Programs are built on first use, one for each combination of the four arguments, and kept until
// the device goes. A failed build returns null.
Program* GlDevice::ProgramFor(StageMode mode, bool alphaTest, bool lighting, bool textureTransform)
{
    Program& p = mPrograms[uint32_t(mode)][alphaTest][lighting][textureTransform];
    if (!p.Valid())
    {
        // Building leaves the new program in use.
        mGl.program = nullptr;
        if (!p.Build(mode, alphaTest, lighting, textureTransform))
            return nullptr;
    }
    return &p;
}

// Brings the scissor test and its box in line with the state, and leaves mGl.scissor for Clear to
// read. The rectangle is held inside the target, with right and bottom no less than left and top,
// so width and height cannot be negative.
void GlDevice::ApplyScissor(const Target& target)
{
    int on = mState.renderStates[uint32_t(RenderState::ScissorTestEnable)] != 0;
    if (on != mGl.scissor)
    {
        on ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        mGl.scissor = on;
    }
    if (!on)
        return;
    const Rect& r = mState.scissor;
    int left = std::clamp(r.left, 0, int(target.width)), right = std::clamp(r.right, left, int(target.width));
    int top = std::clamp(r.top, 0, int(target.height)),
        bottom = std::clamp(r.bottom, top, int(target.height));
    // OpenGL counts rows from the bottom. On a window 600 high, top 100 and bottom 300 give y 300
    // and height 200; a top-down texture keeps y 100.
    int box[4] = {left, target.topDown ? top : int(target.height) - bottom, right - left, bottom - top};
    if (std::memcmp(box, mGl.scissorBox, sizeof box) != 0)
    {
        glScissor(box[0], box[1], box[2], box[3]);
        std::memcpy(mGl.scissorBox, box, sizeof box);
    }
}

// Gives a texture unit the stage's texture, or the white one when the stage has none or its
// texture has no OpenGL name. The white texture keeps the sampling set in Initialise.
void GlDevice::BindStageTexture(uint32_t unit, uint32_t stage, bool useMips)
{
    auto* t = static_cast<GlTexture*>(mState.textures[stage]);
    GLuint name = t && t->Name() ? t->Name() : mWhiteTexture;
    if (mGl.textures[unit] != name)
    {
        if (mGl.unit != unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            mGl.unit = unit;
        }
        glBindTexture(GL_TEXTURE_2D, name);
        mGl.textures[unit] = name;
    }
    if (name == mWhiteTexture)
        return;
    // Needed even when the binding was already right: sampling parameters are set on the texture
    // of the active unit, and that may be the other one.
    if (mGl.unit != unit)
    {
        glActiveTexture(GL_TEXTURE0 + unit);
        mGl.unit = unit;
    }
    const uint32_t* s = mState.samplerStates[stage];
    t->ApplySampling(s[uint32_t(SamplerState::MagFilter)], s[uint32_t(SamplerState::MinFilter)],
                     s[uint32_t(SamplerState::MipFilter)], s[uint32_t(SamplerState::AddressU)],
                     s[uint32_t(SamplerState::AddressV)], useMips);
}

// A texture target counts as having depth whatever the parameters say; the back buffer has it only
// when an automatic depth buffer was asked for.
bool GlDevice::CurrentTargetHasDepth() const
{
    auto* s = static_cast<GlSurface*>(mRenderTarget);
    return (s && s->OwnerTexture()) || mParams.enableAutoDepthStencil;
}

// Picks the program family from the stage states. Disable on stage 0 means vertex colour alone.
// Texture times diffuse for colour and alpha, with no second stage and no texture matrix, is
// Modulate, or Modulate2x for the doubled colour op; everything else is General.
StageMode GlDevice::CurrentStageMode() const
{
    const uint32_t* s0 = mState.stageStates[0];
    const uint32_t* s1 = mState.stageStates[1];
    auto st = [](const uint32_t* s, StageState k) { return s[uint32_t(k)]; };
    if (st(s0, StageState::ColorOp) == TextureOp::Disable)
        return StageMode::Diffuse;
    if (st(s1, StageState::ColorOp) == TextureOp::Disable &&
        st(s0, StageState::TextureTransformFlags) == TextureTransformFlag::Disable &&
        IsStandardPair(st(s0, StageState::ColorArg1), st(s0, StageState::ColorArg2)) &&
        st(s0, StageState::AlphaOp) == TextureOp::Modulate &&
        IsStandardPair(st(s0, StageState::AlphaArg1), st(s0, StageState::AlphaArg2)))
    {
        if (st(s0, StageState::ColorOp) == TextureOp::Modulate)
            return StageMode::Modulate;
        if (st(s0, StageState::ColorOp) == TextureOp::Modulate2x)
            return StageMode::Modulate2x;
    }
    return StageMode::General;
}

bool GlDevice::InvisibleWhenTransparent() const
{
    // Under a source-alpha blend that keeps the target where alpha is 0, a draw whose vertex alphas are
    // all 0 changes no pixel, as long as its alpha is the vertex alpha times at most a texel's and it
    // writes no depth.
    const uint32_t* rs = mState.renderStates;
    auto get = [rs](RenderState s) { return rs[uint32_t(s)]; };
    // With source factor 0 nothing is added, and a destination factor of one minus 0, or One,
    // keeps what is there. Lit draws and the General mode are left out, since their alpha need not
    // follow the vertex.
    if (!get(RenderState::AlphaBlendEnable) || get(RenderState::SrcBlend) != Blend::SrcAlpha ||
        (get(RenderState::DestBlend) != Blend::InvSrcAlpha && get(RenderState::DestBlend) != Blend::One) ||
        get(RenderState::Lighting) != 0 || !(mState.fvf & Fvf::Diffuse) ||
        CurrentStageMode() == StageMode::General)
        return false;
    const bool hasDepth = CurrentTargetHasDepth();
    return !(hasDepth && get(RenderState::ZEnable) != 0 && get(RenderState::ZWriteEnable) != 0);
}

// Called from Flush for the waiting batch. Compares the blend, depth, cull, scissor and program
// settings with mGl and tells OpenGL what differs, then uploads the uniforms and binds the
// textures. False means that not even the plain vertex-colour program could be built.
bool GlDevice::ApplyDrawState()
{
    const uint32_t* rs = mState.renderStates;
    auto get = [rs](RenderState s) { return rs[uint32_t(s)]; };
    Target target = CurrentTarget();
    BindTarget(target);

    int blend = get(RenderState::AlphaBlendEnable) != 0;
    if (blend != mGl.blend)
    {
        blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        mGl.blend = blend;
    }
    if (blend)
    {
        // Factors changed while blending was off wait in mState until a batch blends, and are
        // compared here.
        GLenum source = BlendFactor(get(RenderState::SrcBlend)),
               dest = BlendFactor(get(RenderState::DestBlend));
        if (source != mGl.source || dest != mGl.dest)
        {
            glBlendFunc(source, dest);
            mGl.source = source;
            mGl.dest = dest;
        }
    }

    bool hasDepth = CurrentTargetHasDepth();
    // Switching the test off also stops depth writes in OpenGL, so the function and the mask need
    // care only while it is on.
    int depthTest = hasDepth && get(RenderState::ZEnable) != 0;
    if (depthTest && *target.depthPending)
    {
        // The waiting clear covers the whole target, whatever the scissor of this draw.
        if (mGl.scissor)
        {
            glDisable(GL_SCISSOR_TEST);
            mGl.scissor = 0;
        }
        ClearPendingDepth(target);
    }
    if (depthTest != mGl.depthTest)
    {
        depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        mGl.depthTest = depthTest;
    }
    if (depthTest)
    {
        GLenum func = CompareFunction(get(RenderState::ZFunc));
        if (func != mGl.depthFunc)
        {
            glDepthFunc(func);
            mGl.depthFunc = func;
        }
        int mask = get(RenderState::ZWriteEnable) != 0;
        if (mask != mGl.depthMask)
        {
            glDepthMask(mask ? GL_TRUE : GL_FALSE);
            mGl.depthMask = mask;
        }
    }

    // The cull modes name the winding seen on the screen; a texture target is drawn upside down, which
    // turns every winding round.
    uint32_t cullMode = get(RenderState::CullMode);
    int cull = cullMode == Cull::Cw || cullMode == Cull::Ccw;
    if (cull != mGl.cull)
    {
        cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
        mGl.cull = cull;
    }
    if (cull)
    {
        // Ccw culls counter-clockwise triangles, so clockwise ones are the front. On the window
        // that is GL_CW; on a top-down texture the picture is flipped, and the same triangles
        // count as GL_CCW. GL_BACK is what gets culled, set once in Initialise.
        bool keepClockwise = (cullMode == Cull::Ccw) != target.topDown;
        GLenum front = keepClockwise ? GL_CW : GL_CCW;
        if (front != mGl.frontFace)
        {
            glFrontFace(front);
            mGl.frontFace = front;
        }
    }
    ApplyScissor(target);

    const uint32_t* s0 = mState.stageStates[0];
    const uint32_t* s1 = mState.stageStates[1];
    auto st = [](const uint32_t* s, StageState k) { return s[uint32_t(k)]; };
    const StageMode mode = CurrentStageMode();
    // A test that passes everything is the same as none, so the program without it serves.
    bool alphaTest = get(RenderState::AlphaTestEnable) != 0 && get(RenderState::AlphaFunc) != Cmp::Always;
    bool lighting = get(RenderState::Lighting) != 0;
    bool transform = mode != StageMode::Diffuse && st(s0, StageState::TextureTransformFlags) != 0;
    Program* program = ProgramFor(mode, alphaTest, lighting, transform);
    // The vertex-colour program stands in when the wanted one cannot be built, so that the shapes
    // still appear.
    if (!program)
        program = ProgramFor(StageMode::Diffuse, false, false, false);
    if (!program)
        return false;
    if (program != mGl.program)
    {
        program->Use();
        mGl.program = program;
    }

    ProgramUniforms u;
    std::memcpy(u.viewProjection, mViewProjection, sizeof u.viewProjection);
    // Pixel centres lie on integer coordinates: the picture moves by just under half a pixel right and
    // down, so an edge on a pixel centre takes the pixels below and right of it, whatever the rasteriser's
    // own rule for ties.
    const float shift = 2.0f * (0.5f - 1.0f / 64.0f);
    // shift is 2 x 0.484375 = 0.96875, and clip space spans 2 units over the width, so this moves
    // the picture by 0.484375 pixels. At a width of 800 it is about 0.00121. y is negated because
    // clip y points up.
    u.clipAdjust[0] = shift / float(std::max(target.width, 1u));
    u.clipAdjust[1] = -shift / float(std::max(target.height, 1u));
    // Turns the picture upside down on textures, so that their first row is the top one, as
    // StretchRect and GetRenderTargetData expect.
    u.clipAdjust[2] = target.topDown ? -1.0f : 1.0f;
    u.clipAdjust[3] = 0;
    u.lighting = get(RenderState::Lighting) != 0;
    // Colours can come from the vertices only if the batch has them; AppendDraw keeps lit draws
    // with and without a colour apart for this.
    bool fromVertex = mBatchVertexColor && get(RenderState::ColorVertex) != 0;
    u.fromVertex[0] = fromVertex && get(RenderState::AmbientMaterialSource) == MaterialSource::Color1;
    u.fromVertex[1] = fromVertex && get(RenderState::DiffuseMaterialSource) == MaterialSource::Color1;
    u.fromVertex[2] = fromVertex && get(RenderState::EmissiveMaterialSource) == MaterialSource::Color1;
    ColorToFloats(get(RenderState::Ambient), u.ambient);
    ColorValueToFloats(mState.material.ambient, u.materialAmbient);
    ColorValueToFloats(mState.material.diffuse, u.materialDiffuse);
    ColorValueToFloats(mState.material.emissive, u.materialEmissive);
    for (uint32_t s = 0; s < 2; ++s)
    {
        const uint32_t* ss = mState.stageStates[s];
        u.textureTransform[s] = int32_t(ss[uint32_t(StageState::TextureTransformFlags)]);
        // The two texture matrices must lie one after the other in mState.transforms, from
        // Texture0 on, for this addition to find them.
        std::memcpy(u.textureMatrix[s], mState.transforms[uint32_t(Transform::Texture0) + s],
                    sizeof u.textureMatrix[s]);
        u.colorOps[s][0] = int32_t(ss[uint32_t(StageState::ColorOp)]);
        u.colorOps[s][1] = int32_t(ss[uint32_t(StageState::ColorArg1)]);
        u.colorOps[s][2] = int32_t(ss[uint32_t(StageState::ColorArg2)]);
        u.colorOps[s][3] = 0;
        u.alphaOps[s][0] = int32_t(ss[uint32_t(StageState::AlphaOp)]);
        u.alphaOps[s][1] = int32_t(ss[uint32_t(StageState::AlphaArg1)]);
        u.alphaOps[s][2] = int32_t(ss[uint32_t(StageState::AlphaArg2)]);
        u.alphaOps[s][3] = 0;
    }
    ColorToFloats(get(RenderState::TextureFactor), u.textureFactor);
    u.alphaFunction = int32_t(get(RenderState::AlphaFunc));
    // Left on the scale of 0 to 255, with bits above the low byte dropped.
    u.alphaReference = float(get(RenderState::AlphaRef) & 0xFF);
    program->Upload(u);

    // Stage 0 follows the batch's minification check; stage 1 is not measured and is bound with
    // its mip levels in use.
    if (mode != StageMode::Diffuse)
        BindStageTexture(0, 0, mBatchMinified);
    if (mode == StageMode::General && st(s1, StageState::ColorOp) != TextureOp::Disable)
        BindStageTexture(1, 1, true);
    return true;
}

// Maps the free rest of both buffers for writing and gives AppendDraw the pointers and the room in
// bytes. The whole rest is mapped because the batch's final size is not known yet; Flush reports
// how much was used. On failure nothing is left mapped.
bool GlDevice::MapBatch(size_t vertexBytes, size_t indexBytes)
{
    MakeCurrent();
    glBindVertexArray(mVertexArray);
    // Both buffers are rings written without waiting; when one is full it is replaced by a fresh store.
    const GLbitfield access = GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT |
                              GL_MAP_FLUSH_EXPLICIT_BIT;
    // The draw call takes its start as a whole number of vertices. With 24-byte vertices an offset
    // of 100 would move up to 120; an exact multiple stays.
    mVertexOffset = (mVertexOffset + sizeof(Vertex) - 1) / sizeof(Vertex) * sizeof(Vertex);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    // Unsynchronised writing is right only for bytes no earlier draw reads, so the offset moves
    // forward until the store is used up. glBufferData then gives the buffer a new store, while
    // draws already sent keep the old one. A draw larger than the store makes it grow.
    if (mVertexOffset + vertexBytes > mVertexCapacity)
    {
        mVertexCapacity = std::max(mVertexCapacity, vertexBytes);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mVertexCapacity), nullptr, GL_STREAM_DRAW);
        mVertexOffset = 0;
    }
    void* vertices = glMapBufferRange(GL_ARRAY_BUFFER, GLintptr(mVertexOffset),
                                      GLsizeiptr(mVertexCapacity - mVertexOffset), access);
    if (mIndexOffset + indexBytes > mIndexCapacity)
    {
        mIndexCapacity = std::max(mIndexCapacity, indexBytes);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mIndexCapacity), nullptr, GL_STREAM_DRAW);
        mIndexOffset = 0;
    }
    void* indices = glMapBufferRange(GL_ELEMENT_ARRAY_BUFFER, GLintptr(mIndexOffset),
                                     GLsizeiptr(mIndexCapacity - mIndexOffset), access);
    mBatchVertices = static_cast<Vertex*>(vertices);
    mBatchIndices = static_cast<uint32_t*>(indices);
    mBatchVertexRoom = mVertexCapacity - mVertexOffset;
    mBatchIndexRoom = mIndexCapacity - mIndexOffset;
    if (vertices && indices)
        return true;
    // One of the two mappings may have worked; UnmapBatch gives it back and clears both pointers.
    UnmapBatch();
    return false;
}

// Lets go of a mapped batch without drawing it. The offsets stay where they were, so the next
// MapBatch can write over the same bytes, which no draw has read.
void GlDevice::UnmapBatch()
{
    if (!mBatchVertices && !mBatchIndices)
        return;
    MakeCurrent();
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    if (mBatchVertices)
        glUnmapBuffer(GL_ARRAY_BUFFER);
    if (mBatchIndices)
        glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER);
    mBatchVertices = nullptr;
    mBatchIndices = nullptr;
    mBatchVertexCount = mBatchIndexCount = 0;
    mBatchMinified = false;
}

// Sends the gathered batch with the state as it is now, so it must run before that state changes.
// With no indices waiting it still unmaps the buffers. Afterwards the batch is empty and unmapped,
// and its minification mark is cleared.
void GlDevice::Flush()
{
    if (mBatchIndexCount == 0)
    {
        UnmapBatch();
        return;
    }
    MakeCurrent();
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mVertexBuffer);
    const size_t vertexBytes = mBatchVertexCount * sizeof(Vertex);
    const size_t indexBytes = mBatchIndexCount * sizeof(uint32_t);
    // With explicit flushing OpenGL takes over only the ranges named here. They count from the
    // start of the mapping, hence 0 and not mVertexOffset.
    glFlushMappedBufferRange(GL_ARRAY_BUFFER, 0, GLsizeiptr(vertexBytes));
    glFlushMappedBufferRange(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(indexBytes));
    // False says the store was lost while mapped, and then its contents must not be drawn. The
    // second unmap stands before the && so that it runs even if the first failed.
    bool mapped = glUnmapBuffer(GL_ARRAY_BUFFER) == GL_TRUE;
    mapped = glUnmapBuffer(GL_ELEMENT_ARRAY_BUFFER) == GL_TRUE && mapped;
    mBatchVertices = nullptr;
    mBatchIndices = nullptr;
    // No program could be built: the batch is lost rather than drawn wrongly.
    if (ApplyDrawState() && mapped)
    {
        // Batch indices start at 0, so the vertex offset goes in as base vertex; the division is
        // exact thanks to the rounding in MapBatch. The index offset stays in bytes, as OpenGL
        // wants it.
        glDrawElementsBaseVertex(mBatchMode, GLsizei(mBatchIndexCount), GL_UNSIGNED_INT,
                                 reinterpret_cast<void*>(mIndexOffset),
                                 GLint(mVertexOffset / sizeof(Vertex)));
        ++mBatches;
    }
    mVertexOffset += vertexBytes;
    mIndexOffset += indexBytes;
    mBatchVertexCount = mBatchIndexCount = 0;
    mBatchMinified = false;
}

// ---- targets and surfaces

Result GlDevice::GetRenderTarget(uint32_t index, Surface** surface)
{
    if (index != 0 || !mRenderTarget)
        return Result::NotAvailable;
    // The caller gets a reference of its own and must release it.
    mRenderTarget->AddRef();
    *surface = mRenderTarget;
    return Result::Ok;
}

// Switches drawing to the back buffer or to level 0 of a render-target texture of this device.
// Null is refused, so a target stays set once Initialise has chosen one.
Result GlDevice::SetRenderTarget(uint32_t index, Surface* surface)
{
    auto* s = dynamic_cast<GlSurface*>(surface);
    if (index != 0 || !s || s->Owner() != this)
        return Result::InvalidCall;
    if (GlTexture* t = s->OwnerTexture())
    {
        MakeCurrent();
        if (!t->IsRenderTarget() || s->Level() != 0 || !t->Framebuffer())
            return Result::InvalidCall;
    }
    MakeCurrent();
    // The waiting draws belong to the old target, and ApplyDrawState binds whichever is current,
    // so they go out first.
    Flush();
    if (surface != mRenderTarget)
    {
        surface->AddRef();
        mRenderTarget->Release();
        mRenderTarget = surface;
    }
    Target target = CurrentTarget();
    BindTarget(target);
    // Setting a target, the same one included, opens the scissor rectangle over all of it: a clip left
    // on by the last draw must not clip the clear that follows.
    mState.scissor = {0, 0, int32_t(target.width), int32_t(target.height)};
    return Result::Ok;
}

Result GlDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, Surface** surface)
{
    if (swapChain != 0 || index != 0)
        return Result::InvalidCall;
    mBackBuffer->AddRef();
    *surface = mBackBuffer;
    return Result::Ok;
}

// Copies a rectangle between two surfaces of this device, scaled when the sizes differ. A missing
// rectangle means the whole surface. The batch is sent first, as it may still hold draws to either
// surface.
Result GlDevice::StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                             uint32_t filter)
{
    auto* from = dynamic_cast<GlSurface*>(source);
    auto* to = dynamic_cast<GlSurface*>(dest);
    if (!from || !to || from->Owner() != this || to->Owner() != this)
        return Result::InvalidCall;
    for (GlSurface* s : {from, to})
        if (s->OwnerTexture() && (s->OwnerTexture()->GetPool() == Pool::SystemMem || s->Level() != 0))
            return Result::InvalidCall;
    MakeCurrent();
    Flush();
    Target a = TargetOf(from), b = TargetOf(to);
    if ((from->OwnerTexture() && !a.framebuffer) || (to->OwnerTexture() && !b.framebuffer))
        return Result::InvalidCall;
    Rect ra = sourceRect ? *sourceRect : Rect{0, 0, int32_t(a.width), int32_t(a.height)};
    Rect rb = destRect ? *destRect : Rect{0, 0, int32_t(b.width), int32_t(b.height)};
    // Rows of the window's framebuffer run bottom up, rows of textures top down.
    auto rowOf = [](const Target& t, int32_t y) { return t.topDown ? y : int32_t(t.height) - y; };
    if (mGl.scissor != 0)
    {
        glDisable(GL_SCISSOR_TEST);
        mGl.scissor = 0;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, a.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, b.framebuffer);
    // From the window to a texture, rows 100 to 200 of a 600-high source become 500 to 400, while
    // the destination keeps its rising order. The opposed directions make OpenGL flip the picture
    // on the way.
    glBlitFramebuffer(ra.left, rowOf(a, ra.top), ra.right, rowOf(a, ra.bottom), rb.left, rowOf(b, rb.top),
                      rb.right, rowOf(b, rb.bottom), GL_COLOR_BUFFER_BIT,
                      filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);
    RestoreFramebuffer();
    return Result::Ok;
}

// Reads a whole target into one level of a system-memory texture. The sizes must match exactly, as
// nothing is scaled, and A8 is refused because four bytes are written for each pixel.
Result GlDevice::GetRenderTargetData(Surface* renderTarget, Surface* dest)
{
    auto* from = dynamic_cast<GlSurface*>(renderTarget);
    auto* to = dynamic_cast<GlSurface*>(dest);
    if (!from || !to || from->Owner() != this || !to->OwnerTexture() ||
        to->OwnerTexture()->GetPool() != Pool::SystemMem)
        return Result::InvalidCall;
    MakeCurrent();
    Flush();
    Target a = TargetOf(from);
    GlTexture* t = to->OwnerTexture();
    uint32_t level = to->Level();
    if (t->Width(level) != a.width || t->Height(level) != a.height || !a.width ||
        t->GetFormat() == Format::A8 || (from->OwnerTexture() && !a.framebuffer))
        return Result::InvalidCall;
    uint32_t bpp = 4;
    std::vector<uint8_t>& bytes = t->Bytes(level);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, a.framebuffer);
    glReadPixels(0, 0, GLsizei(a.width), GLsizei(a.height), GL_BGRA, GL_UNSIGNED_BYTE, bytes.data());
    RestoreFramebuffer();
    // Window rows arrive bottom first, so they are swapped in pairs around the middle. With 5
    // rows, 0 changes with 4 and 1 with 3, and row 2 stays.
    if (!a.topDown)
    {
        size_t pitch = size_t(a.width) * bpp;
        std::vector<uint8_t> row(pitch);
        for (uint32_t y = 0; y < a.height / 2; ++y)
        {
            uint8_t* top = bytes.data() + y * pitch;
            uint8_t* bottom = bytes.data() + (a.height - 1 - y) * pitch;
            std::memcpy(row.data(), top, pitch);
            std::memcpy(top, bottom, pitch);
            std::memcpy(bottom, row.data(), pitch);
        }
    }
    return Result::Ok;
}

// Gives the back buffer's picture top row first, for the capture in Present. It must be called
// before the swap, and reads the window's framebuffer or the device's own, whichever holds the
// back buffer.
bool GlDevice::ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height)
{
    MakeCurrent();
    Flush();
    Target t = TargetOf(mBackBuffer);
    width = t.width;
    height = t.height;
    pixels.assign(size_t(width) * height, 0);
    std::vector<uint32_t> rows(pixels.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, t.framebuffer);
    glReadPixels(0, 0, GLsizei(width), GLsizei(height), GL_BGRA, GL_UNSIGNED_BYTE, rows.data());
    RestoreFramebuffer();
    // Formats other than A8R8G8B8 promise no meaningful alpha, so it is forced to 255 and the
    // picture comes out opaque.
    uint32_t opaque = mParams.backBufferFormat == Format::A8R8G8B8 ? 0 : 0xFF000000u;
    for (uint32_t y = 0; y < height; ++y)
    {
        const uint32_t* src = rows.data() + size_t(height - 1 - y) * width;
        uint32_t* dst = pixels.data() + size_t(y) * width;
        for (uint32_t x = 0; x < width; ++x)
            dst[x] = src[x] | opaque;
    }
    return glGetError() == GL_NO_ERROR;
}

// ---- resources

Result GlDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                               Format format, Pool pool, Texture** texture)
{
    *texture = nullptr;
    // A format for which BytesPerTexel gives 0 cannot be stored, so it is refused along with empty
    // and oversized textures.
    if (width == 0 || height == 0 || width > mMaxTextureSize || height > mMaxTextureSize ||
        BytesPerTexel(format) == 0)
        return Result::InvalidCall;
    if ((usage & Usage::RenderTarget) && (pool != Pool::Default || format == Format::A8))
        return Result::InvalidCall;
    if ((usage & Usage::Dynamic) && pool == Pool::Managed)
        return Result::InvalidCall;
    // The length of the full chain down to 1 x 1, led by the larger side: 256 x 64 gives 9 levels,
    // since 256 >> 8 is still 1 and 256 >> 9 is 0.
    uint32_t chain = 1;
    while ((width >> chain) > 0 || (height >> chain) > 0)
        ++chain;
    // One level is passed on for generated chains and for targets. Otherwise 0 asks for the full
    // chain, and a number larger than the chain is cut to it.
    if (usage & (Usage::AutoGenMipmap | Usage::RenderTarget))
        levels = 1;
    else if (levels == 0 || levels > chain)
        levels = chain;
    MakeCurrent();
    auto* made = new GlTexture(this, width, height, levels, usage, format, pool);
    // A constructor returns nothing, so the texture keeps its result in Status; a failed one is
    // released here and the caller gets null.
    if (made->Status() != Result::Ok)
    {
        Result r = made->Status();
        made->Release();
        return r;
    }
    *texture = made;
    return Result::Ok;
}

// Usage, format and pool are ignored: draws copy the vertices out of the buffer into the batch, so
// one kind of buffer serves. A length of 0 gives null and InvalidCall.
Result GlDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t, Pool, VertexBuffer** buffer)
{
    *buffer = length ? new GlVertexBuffer(this, length) : nullptr;
    return length ? Result::Ok : Result::InvalidCall;
}

Result GlDevice::CreateIndexBuffer(uint32_t length, uint32_t, Format format, Pool, IndexBuffer** buffer)
{
    *buffer = nullptr;
    // DrawIndexedPrimitive takes anything but Index32 as 16 bits wide, so other formats are kept
    // out here.
    if (!length || (format != Format::Index16 && format != Format::Index32))
        return Result::InvalidCall;
    *buffer = new GlIndexBuffer(this, length, format);
    return Result::Ok;
}
} // namespace platform::gl
