// RecordingDevice.cpp -- the recording adapter, device and resources
#include "platform/recording/RecordingDevice.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstring>

namespace platform::recording
{
namespace
{
// The format attribute lets the compiler check the arguments against the format string, as it does
// for printf. It sits on a declaration of its own because GCC does not accept it between the
// parameters and the body of a definition.
std::string Format_(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format_(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    // vsnprintf ends the text with a zero and cuts it at 511 characters, so a longer log line
    // loses its tail but does not overrun the buffer.
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

const char* ResultName(Result r)
{
    // The switch has no default label, so a compiler with switch warnings on can point out an
    // enumerator that was added and not named here. A value outside the enumeration falls through
    // to "?".
    switch (r)
    {
    case Result::Ok:
        return "Ok";
    case Result::DeviceLost:
        return "DeviceLost";
    case Result::DeviceNotReset:
        return "DeviceNotReset";
    case Result::OutOfVideoMemory:
        return "OutOfVideoMemory";
    case Result::DriverInternalError:
        return "DriverInternalError";
    case Result::InvalidCall:
        return "InvalidCall";
    case Result::NotAvailable:
        return "NotAvailable";
    }
    return "?";
}

const char* FormatName(Format f)
{
    switch (f)
    {
    case Format::Unknown:
        return "Unknown";
    case Format::A8R8G8B8:
        return "A8R8G8B8";
    case Format::X8R8G8B8:
        return "X8R8G8B8";
    case Format::R5G6B5:
        return "R5G6B5";
    case Format::A8:
        return "A8";
    case Format::D24S8:
        return "D24S8";
    case Format::D24X8:
        return "D24X8";
    case Format::D16:
        return "D16";
    case Format::Index16:
        return "Index16";
    case Format::Index32:
        return "Index32";
    }
    return "?";
}

const char* PoolName(Pool p)
{
    switch (p)
    {
    case Pool::Default:
        return "Default";
    case Pool::Managed:
        return "Managed";
    case Pool::SystemMem:
        return "SystemMem";
    }
    return "?";
}

const char* PrimitiveName(PrimitiveType t)
{
    // Indexed by the numeric value of the type, so the order must follow PrimitiveType. Slot 0 is
    // a filler: both 0 and anything above 6 come out as "?".
    static const char* const kNames[] = {
        "?", "PointList", "LineList", "LineStrip", "TriangleList", "TriangleStrip", "TriangleFan"};
    return uint32_t(t) <= 6 ? kNames[uint32_t(t)] : "?";
}

// Zero means the format has no texel size here, which holds for the depth, index and unknown
// formats. CreateTexture relies on that zero to refuse them, so giving a format a size here also
// makes it creatable, unless it is excluded there by name.
uint32_t BytesPerTexel(Format f)
{
    switch (f)
    {
    case Format::A8:
        return 1;
    case Format::R5G6B5:
        return 2;
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    default:
        return 0;
    }
}

// How many indices a draw reads. Lists use separate vertices for each primitive while strips and
// fans share them: 4 triangles take 12 indices as a list and 6 as a strip. The draw calls use this
// count to bound their index checks.
uint32_t IndexCount(PrimitiveType type, uint32_t primitives)
{
    switch (type)
    {
    case PrimitiveType::PointList:
        return primitives;
    case PrimitiveType::LineList:
        return primitives * 2;
    case PrimitiveType::LineStrip:
        return primitives + 1;
    case PrimitiveType::TriangleList:
        return primitives * 3;
    case PrimitiveType::TriangleStrip:
    case PrimitiveType::TriangleFan:
        return primitives + 2;
    }
    return 0;
}

// Shared by the log lines of CreateDevice and Reset so both read alike, for example "800x600
// windowed X8R8G8B8 nodepth". The depth format is shown only when the automatic depth buffer is
// enabled.
std::string ParamsText(const PresentParameters& p)
{
    return Format_("%ux%u %s %s %s", p.backBufferWidth, p.backBufferHeight,
                   p.windowed ? "windowed" : "fullscreen", FormatName(p.backBufferFormat),
                   p.enableAutoDepthStencil ? FormatName(p.autoDepthStencilFormat) : "nodepth");
}
} // namespace

// Common part of every object a recording device makes: its log name, its pool and the references
// the device itself holds (bindings), which do not count against a Reset.
class RecordingResource
{
  public:
    // The name is the kind followed by an id from the device, such as "tex" and 7 giving "tex7".
    // Surfaces draw an id as well, although their constructor then replaces the name, so the
    // numbers of textures and buffers can have gaps.
    RecordingResource(RecordingDevice* device, const char* kind, Pool pool)
        : mDevice(device), mPool(pool), mName(Format_("%s%u", kind, device ? device->NextId() : 0))
    {
        if (mDevice)
            mDevice->Adopt(this);
    }
    virtual ~RecordingResource() = default;
    // This base is not itself reference counted. Object() leads from the device's resource list to
    // the counted interface of the same object, which Reset needs to read its reference count.
    virtual DeviceObject* Object() = 0;

    // Called by the device's destructor for objects that outlive it. From then on Owner() is null,
    // so another device refuses to bind the object and its methods must test mDevice before using
    // it.
    void Orphan() { mDevice = nullptr; }
    RecordingDevice* Owner() const { return mDevice; }
    Pool GetPool() const { return mPool; }
    const std::string& Name() const { return mName; }
    // How many of the object's references come from the device's own texture bindings. BindTexture
    // keeps it in step with AddRef and Release, and Reset takes any count above it to be an
    // outside holder.
    uint32_t deviceReferences = 0;

  protected:
    // Called from the destructors of the derived classes, so the device does not keep a pointer to
    // a dead object. After Orphan there is no device left to tell and this does nothing.
    void Unlink()
    {
        if (mDevice)
            mDevice->Forget(this);
    }
    RecordingDevice* mDevice;
    Pool mPool;
    std::string mName;
};

// Surface and texture refer to each other, so the surface's constructor and destructor are defined
// further down, once RecordingTexture is complete.
class RecordingTexture;

// Describes either one level of a texture or the back buffer. It holds no pixels: the bytes of a
// level stay in the texture, which OwnerTexture() leads to and which is null for the back buffer.
class RecordingSurface : public Surface, public RecordingResource
{
  public:
    // A level of texture (holding a reference to it), or the back buffer when texture is null.
    RecordingSurface(RecordingDevice* device, RecordingTexture* texture, uint32_t level, SurfaceDesc desc);
    ~RecordingSurface() override;
    DeviceObject* Object() override { return this; }
    Result GetDesc(SurfaceDesc& desc) override
    {
        desc = mDesc;
        return Result::Ok;
    }
    RecordingTexture* OwnerTexture() const { return mTexture; }
    uint32_t Level() const { return mLevel; }
    // Used by ApplyParameters to give the one back-buffer object a new size and format after a
    // Reset, so its identity stays the same across resets.
    void SetDesc(const SurfaceDesc& desc) { mDesc = desc; }

  private:
    RecordingTexture* mTexture;
    uint32_t mLevel;
    SurfaceDesc mDesc;
};

// A texture whose levels are real byte arrays in memory. What is written through LockRect stays in
// them and can be read with Bytes().
class RecordingTexture : public Texture, public RecordingResource
{
  public:
    RecordingTexture(RecordingDevice* device, uint32_t width, uint32_t height, uint32_t levels,
                     uint32_t usage, Format format, Pool pool)
        : RecordingResource(device, "tex", pool), mUsage(usage), mFormat(format)
    {
        for (uint32_t l = 0; l < levels; ++l)
        {
            // Each level halves the one before, and neither side goes below 1: a 256x64 texture
            // has 1x1 as level 8, with 4x1 as level 6 and 2x1 as level 7. The bytes start as zero.
            uint32_t w = std::max(1u, width >> l), h = std::max(1u, height >> l);
            mLevels.push_back(
                {w, h, std::vector<uint8_t>(size_t(w) * h * BytesPerTexel(format)), false, nullptr});
        }
    }
    ~RecordingTexture() override { Unlink(); }
    DeviceObject* Object() override { return this; }

    uint32_t GetLevelCount() override { return uint32_t(mLevels.size()); }
    Result GetLevelDesc(uint32_t level, SurfaceDesc& desc) override
    {
        if (level >= mLevels.size())
            return Result::InvalidCall;
        desc = {mFormat, mUsage, mPool, mLevels[level].width, mLevels[level].height};
        return Result::Ok;
    }
    // Default-pool textures can be locked only when made with Dynamic usage; those of the other
    // pools always can.
    bool Lockable() const { return mPool != Pool::Default || (mUsage & Usage::Dynamic); }
    Result LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) override
    {
        if (mDevice)
            mDevice->Log(Format_("LockRect %s %u%s", mName.c_str(), level,
                                 (flags & LockFlag::ReadOnly) ? " readonly" : ""));
        // The level is range-checked before it is used as an index. A level can be locked once at
        // a time, and a texture whose device is gone refuses too, then without a fault since
        // nobody is left to record it.
        if (!mDevice || level >= mLevels.size() || mLevels[level].locked || !Lockable())
        {
            if (mDevice)
                mDevice->Fault("LockRect of " + mName +
                               (Lockable() ? " refused" : ", which cannot be locked"));
            return Result::InvalidCall;
        }
        Level& l = mLevels[level];
        uint32_t bpp = BytesPerTexel(mFormat);
        // Rows are packed without padding, so the pitch is the width times the texel size. In a 16
        // wide A8R8G8B8 level, a rect at left 2, top 1 starts at 1 * 16 * 4 + 2 * 4 = byte 72,
        // with a pitch of 64. Without a rect the pointer is the start of the level.
        size_t offset = rect ? size_t(rect->top) * l.width * bpp + size_t(rect->left) * bpp : 0;
        l.locked = true;
        locked.pitch = int32_t(l.width * bpp);
        locked.bits = l.bytes.data() + offset;
        return Result::Ok;
    }
    Result UnlockRect(uint32_t level) override
    {
        if (mDevice)
            mDevice->Log(Format_("UnlockRect %s %u", mName.c_str(), level));
        // No live device is required here, so a lock taken before the device went away can still
        // be closed. Unlocking a level that is not locked returns InvalidCall but records no
        // fault.
        if (level >= mLevels.size() || !mLevels[level].locked)
            return Result::InvalidCall;
        mLevels[level].locked = false;
        return Result::Ok;
    }
    // One surface object per level while anyone holds it, as the same level always is the same surface.
    Result GetSurfaceLevel(uint32_t level, Surface** surface) override
    {
        if (!mDevice || level >= mLevels.size())
            return Result::InvalidCall;
        // A surface still held somewhere is shared and gets one more reference. A new one is
        // handed out below with the reference it is created with, so in both cases the caller owes
        // exactly one Release.
        if (mLevels[level].surface)
        {
            mLevels[level].surface->AddRef();
            *surface = mLevels[level].surface;
            return Result::Ok;
        }
        SurfaceDesc desc;
        GetLevelDesc(level, desc);
        mLevels[level].surface = new RecordingSurface(mDevice, this, level, desc);
        *surface = mLevels[level].surface;
        return Result::Ok;
    }
    // Called by the surface's destructor. Without it the next GetSurfaceLevel would hand out a
    // pointer to a destroyed surface.
    void ForgetSurface(uint32_t level) { mLevels[level].surface = nullptr; }
    uint32_t Usage() const { return mUsage; }
    std::vector<uint8_t>& Bytes(uint32_t level) { return mLevels[level].bytes; }

  private:
    struct Level
    {
        uint32_t width, height;
        std::vector<uint8_t> bytes;
        bool locked;
        Surface* surface; // not a reference: the surface holds one on the texture
    };
    uint32_t mUsage;
    Format mFormat;
    std::vector<Level> mLevels;
};

RecordingSurface::RecordingSurface(RecordingDevice* device, RecordingTexture* texture, uint32_t level,
                                   SurfaceDesc desc)
    : RecordingResource(device, "surface", texture ? texture->GetPool() : Pool::Default), mTexture(texture),
      mLevel(level), mDesc(desc)
{
    // The reference keeps the texture alive for as long as any of its surfaces is held, even after
    // its creator has released it. The name becomes that of the texture and the level, such as
    // "tex7.0".
    if (mTexture)
    {
        mTexture->AddRef();
        mName = Format_("%s.%u", mTexture->Name().c_str(), level);
    }
    else
        mName = "backbuffer";
}

RecordingSurface::~RecordingSurface()
{
    Unlink();
    if (mTexture)
    {
        // The order matters: Release may destroy the texture, so the level's pointer has to be
        // cleared first.
        mTexture->ForgetSurface(mLevel);
        mTexture->Release();
    }
}

// Vertex and index buffers: plain memory.
template <class Base> class RecordingBuffer : public Base, public RecordingResource
{
  public:
    RecordingBuffer(RecordingDevice* device, const char* kind, uint32_t length, Pool pool)
        : RecordingResource(device, kind, pool), mBytes(length)
    {
    }
    ~RecordingBuffer() override { Unlink(); }
    DeviceObject* Object() override { return this; }
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t) override
    {
        // Testing the offset first keeps the subtraction from wrapping, and comparing against the
        // remainder avoids the overflow that offset + size could have. In a buffer of 100 bytes,
        // offset 60 accepts a size of 40 and refuses 41. A buffer that is already locked is
        // refused as well.
        if (mLocked || offset > mBytes.size() || size > mBytes.size() - offset)
        {
            if (mDevice)
                mDevice->Fault("Lock of " + mName + " refused");
            return Result::InvalidCall;
        }
        mLocked = true;
        *data = mBytes.data() + offset;
        return Result::Ok;
    }
    Result Unlock() override
    {
        if (!mLocked)
            return Result::InvalidCall;
        mLocked = false;
        return Result::Ok;
    }
    uint32_t GetLength() override { return uint32_t(mBytes.size()); }
    // Lets the device read the indices of a draw directly, without going through Lock and its
    // locked flag.
    const uint8_t* Data() const { return mBytes.data(); }

  protected:
    std::vector<uint8_t> mBytes;
    bool mLocked = false;
};

class RecordingVertexBuffer : public RecordingBuffer<VertexBuffer>
{
  public:
    RecordingVertexBuffer(RecordingDevice* device, uint32_t length, Pool pool)
        : RecordingBuffer(device, "vb", length, pool)
    {
    }
};

class RecordingIndexBuffer : public RecordingBuffer<IndexBuffer>
{
  public:
    RecordingIndexBuffer(RecordingDevice* device, uint32_t length, Format format, Pool pool)
        : RecordingBuffer(device, "ib", length, pool), mFormat(format)
    {
    }
    Format GetFormat() override { return mFormat; }

  private:
    // Decides whether the draw reads the bytes as 16-bit or 32-bit indices. CreateIndexBuffer
    // admits only those two formats.
    Format mFormat;
};

// ---- adapter

AdapterDescription RecordingAdapter::DefaultDescription()
{
    AdapterDescription d;
    d.desktop = {1920, 1080, 60, Format::X8R8G8B8};
    // Only the first pair spells out its type; the others are converted to it. All modes share the
    // desktop's format and rate, so a query for another format finds none.
    for (auto [w, h] :
         {std::pair{800u, 600u}, {1024u, 768u}, {1280u, 720u}, {1280u, 800u}, {1600u, 1200u}, {1920u, 1080u}})
        d.modes.push_back({w, h, 60, Format::X8R8G8B8});
    d.workWidth = 1920;
    d.workHeight = 1040;
    // CreateTexture reads the first two values as the largest texture width and height.
    d.caps = {4096, 4096, 8, 8, true};
    return d;
}

RecordingAdapter::RecordingAdapter(AdapterDescription description) : mDescription(std::move(description)) {}

uint32_t RecordingAdapter::GetAdapterModeCount(Format format)
{
    return uint32_t(std::count_if(mDescription.modes.begin(), mDescription.modes.end(),
                                  [format](const AdapterMode& m) { return m.format == format; }));
}

Result RecordingAdapter::EnumAdapterModes(Format format, uint32_t index, AdapterMode& mode)
{
    // The index counts only modes of the asked format, because index-- runs only after the format
    // has matched. With index 1, the first match lowers it to 0 and the second is returned. An
    // index at or past GetAdapterModeCount runs off the list and gives InvalidCall.
    for (const AdapterMode& m : mDescription.modes)
        if (m.format == format && index-- == 0)
        {
            mode = m;
            return Result::Ok;
        }
    return Result::InvalidCall;
}

Result RecordingAdapter::GetAdapterDisplayMode(AdapterMode& mode)
{
    mode = mDescription.desktop;
    return Result::Ok;
}

Result RecordingAdapter::GetDeviceCaps(Caps& caps)
{
    caps = mDescription.caps;
    return Result::Ok;
}

void RecordingAdapter::GetWorkArea(uint32_t& width, uint32_t& height)
{
    width = mDescription.workWidth;
    height = mDescription.workHeight;
}

Result RecordingAdapter::CreateDevice(SDL_Window* window, uint32_t, PresentParameters& params,
                                      Device** device)
{
    *device = nullptr;
    // Works on a copy, so the caller's parameters stay as they were when creation fails.
    PresentParameters p = params;
    p.deviceWindow = window;
    Result r = Result::Ok;
    // A hook, when set, decides the result alone and the mode list is not consulted. Otherwise a
    // windowed device is accepted at once, and a fullscreen one only if its size and format match
    // a listed mode exactly.
    if (createHook)
        r = createHook(p);
    else if (!p.windowed)
    {
        bool listed = false;
        for (const AdapterMode& m : mDescription.modes)
            listed |= m.format == p.backBufferFormat && m.width == p.backBufferWidth &&
                      m.height == p.backBufferHeight;
        if (!listed)
            r = Result::NotAvailable;
    }
    calls.push_back("CreateDevice " + ParamsText(p) + " -> " + ResultName(r));
    if (r != Result::Ok)
        return r;
    auto* made = new RecordingDevice(this, p);
    // Hands back the values the device settled on, such as a window size filled in for zeros.
    params = made->Parameters();
    *device = made;
    return Result::Ok;
}

// ---- device

RecordingDevice::RecordingDevice(RecordingAdapter* adapter, const PresentParameters& params)
    : mAdapter(adapter), mParams(params)
{
    // The device keeps its adapter alive, since it reads the adapter's description and client size
    // in later calls. The reference is returned as the last step of the destructor.
    mAdapter->AddRef();
    mAdapter->mLastDevice = this;
    // The back buffer has to exist before ApplyParameters, which writes its description. It starts
    // empty and is filled in there.
    mBackBuffer = new RecordingSurface(this, nullptr, 0, {});
    ApplyParameters(mParams);
    mRenderTarget = mBackBuffer;
    // The render target holds a reference of its own, even when it is the back buffer. That buffer
    // therefore starts with two device-held references, which BackBufferReferences allows for.
    mRenderTarget->AddRef();
    mBackBuffer->deviceReferences = 1;
}

RecordingDevice::~RecordingDevice()
{
    // Bindings and target are released while the resources still know the device. Such a release
    // can destroy an object, which then takes itself off mResources, so it must not happen during
    // the loop below.
    DropBindings();
    if (mRenderTarget)
        mRenderTarget->Release();
    // Objects still held outside live on without an owner. Once orphaned, the back buffer released
    // below does not call back into the device being destroyed.
    for (RecordingResource* r : mResources)
        r->Orphan();
    mResources.clear();
    mBackBuffer->Release();
    // A newer device may have taken this place already, so it is cleared only if it still points
    // here.
    if (mAdapter->mLastDevice == this)
        mAdapter->mLastDevice = nullptr;
    mAdapter->Release();
}

Result RecordingDevice::ApplyParameters(PresentParameters& params)
{
    // Either side being zero replaces both. A windowed request of 0x600 on a window of 800x500
    // becomes 800x500. Without a window the adapter's client size is used. The results go into the
    // caller's params as well.
    if (params.windowed && (params.backBufferWidth == 0 || params.backBufferHeight == 0))
    {
        int w = int(mAdapter->clientWidth), h = int(mAdapter->clientHeight);
        if (params.deviceWindow)
            SDL_GetWindowSize(params.deviceWindow, &w, &h);
        params.backBufferWidth = uint32_t(w);
        params.backBufferHeight = uint32_t(h);
    }
    if (params.backBufferFormat == Format::Unknown)
        params.backBufferFormat = mAdapter->mDescription.desktop.format;
    mParams = params;
    mBackBuffer->SetDesc({params.backBufferFormat, Usage::RenderTarget, Pool::Default, params.backBufferWidth,
                          params.backBufferHeight});
    // Puts the device state back to its defaults. Reset releases the bindings before coming here,
    // while mState still holds their pointers.
    mState.SetDefaults(params.enableAutoDepthStencil, params.backBufferWidth, params.backBufferHeight);
    return Result::Ok;
}

void RecordingDevice::Log(std::string line)
{
    // Many callers test mCallLog themselves before formatting, which saves building a string that
    // would be dropped here.
    if (mCallLog)
        mCalls.push_back(std::move(line));
}

void RecordingDevice::Fault(std::string what)
{
    // Faults are kept whether or not the call log is on, so misuse still shows when logging is
    // off.
    mFaults.push_back(std::move(what));
}

std::vector<std::string> RecordingDevice::CallsStartingWith(const std::string& prefix) const
{
    std::vector<std::string> out;
    for (const std::string& c : mCalls)
        if (c.compare(0, prefix.size(), prefix) == 0)
            out.push_back(c);
    return out;
}

std::string RecordingDevice::NameOf(const DeviceObject* object)
{
    if (!object)
        return "null";
    // DeviceObject and RecordingResource are unrelated bases, so only a dynamic_cast can cross
    // from one to the other. An object not made from these classes is logged as "foreign".
    if (auto* r = dynamic_cast<const RecordingResource*>(object))
        return r->Name();
    return "foreign";
}

Texture* RecordingDevice::CurrentRenderTargetTexture() const
{
    // The unchecked cast holds because the target is either the back buffer or a surface that
    // SetRenderTarget has already tested. The result is null while the back buffer is the target.
    auto* s = static_cast<RecordingSurface*>(mRenderTarget);
    return s ? s->OwnerTexture() : nullptr;
}

uint32_t RecordingDevice::BackBufferReferences() const
{
    // Subtracts what the device itself holds: one reference as owner and one more while the back
    // buffer is the target. A count of 3 while it is the target leaves 1 outside holder.
    uint32_t held = 1 + (mRenderTarget == mBackBuffer ? 1 : 0);
    return mBackBuffer->ReferenceCount() - held;
}

Result RecordingDevice::TestCooperativeLevel()
{
    if (mCallLog)
        Log(std::string("TestCooperativeLevel -> ") + ResultName(mCooperative));
    return mCooperative;
}

Result RecordingDevice::Reset(PresentParameters& params)
{
    Result r = Result::Ok;
    // Queued results come first, one per call, and take precedence even over a lost device. With
    // OutOfVideoMemory queued, one Reset fails with it and the next follows the normal path. The
    // hook is asked only when the queue is empty and the device is not lost.
    if (!mResetResults.empty())
    {
        r = mResetResults.front();
        mResetResults.pop_front();
    }
    else if (mCooperative == Result::DeviceLost)
        r = Result::DeviceLost; // a device still lost cannot be reset yet
    else if (resetHook)
        r = resetHook(params);
    // A real device refuses a reset while anyone outside it still holds Default-pool objects.
    uint32_t alive = 0;
    // Counts resources held by more than the device's bindings. A Default texture bound to two
    // stages has 2 references and 2 device references and does not count; a third held by a caller
    // makes it count. A held level surface counts itself and also its texture, through the
    // reference it keeps. The back buffer is tested apart.
    for (RecordingResource* res : mResources)
        if (res != mBackBuffer && res->GetPool() == Pool::Default &&
            res->Object()->ReferenceCount() > res->deviceReferences)
            ++alive;
    if (r == Result::Ok && (alive > 0 || BackBufferReferences() > 0))
    {
        Fault(Format_("Reset with %u Default-pool objects and %u back-buffer references alive", alive,
                      BackBufferReferences()));
        r = Result::InvalidCall;
    }
    // Written before ApplyParameters runs, so sizes left at zero are logged as zero and not as the
    // resolved window size.
    if (mCallLog)
        Log("Reset " + ParamsText(params) + " -> " + ResultName(r));
    if (r != Result::Ok)
    {
        // A failed reset leaves the device unusable until one succeeds. A lost device stays
        // DeviceLost; otherwise the state becomes DeviceNotReset, which TestCooperativeLevel then
        // reports.
        if (mCooperative != Result::DeviceLost)
            mCooperative = Result::DeviceNotReset;
        return r;
    }
    DropBindings();
    // A successful reset returns to the back buffer as target. The old target is released and the
    // back buffer gains the target's reference, as in the constructor.
    if (mRenderTarget != mBackBuffer)
    {
        mRenderTarget->Release();
        mRenderTarget = mBackBuffer;
        mRenderTarget->AddRef();
    }
    // A null window in the new parameters means the one from before, so it must be filled in
    // before ApplyParameters asks for its size and overwrites mParams.
    params.deviceWindow = params.deviceWindow ? params.deviceWindow : mParams.deviceWindow;
    ApplyParameters(params);
    mCooperative = Result::Ok;
    mInScene = false;
    return Result::Ok;
}

Result RecordingDevice::Present()
{
    Log("Present");
    if (mInScene)
        Fault("Present inside a scene");
    // Whatever keeps the device from working is reported as DeviceLost here, including
    // DeviceNotReset. TestCooperativeLevel is the call that tells them apart.
    return mCooperative == Result::Ok ? Result::Ok : Result::DeviceLost;
}

Result RecordingDevice::BeginScene()
{
    Log("BeginScene");
    if (mInScene)
    {
        Fault("BeginScene inside a scene");
        return Result::InvalidCall;
    }
    // Together with EndScene this flag lets the draw calls, Present and StretchRect notice that
    // they are on the wrong side of a scene. Reset clears it.
    mInScene = true;
    return Result::Ok;
}

Result RecordingDevice::EndScene()
{
    Log("EndScene");
    if (!mInScene)
    {
        Fault("EndScene outside a scene");
        return Result::InvalidCall;
    }
    mInScene = false;
    return Result::Ok;
}

Result RecordingDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t)
{
    if (mCallLog)
        Log(Format_("Clear%s%s %08X %g", (flags & ClearFlag::Target) ? " target" : "",
                    (flags & ClearFlag::ZBuffer) ? " depth" : "", color, double(z)));
    return Result::Ok;
}

Result RecordingDevice::SetRenderState(RenderState state, uint32_t value)
{
    // The range is tested before the value is used for a name or as an array index, so a refused
    // call leaves no log line and no change of state. The other setters below that take an index
    // check it first in the same way.
    if (uint32_t(state) >= uint32_t(RenderState::Count))
        return Result::InvalidCall;
    if (mCallLog)
        Log(Format_("SetRenderState %s %u", RenderStateName(state), value));
    mState.renderStates[uint32_t(state)] = value;
    return Result::Ok;
}

Result RecordingDevice::SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value)
{
    if (sampler >= kDeviceSamplers || uint32_t(state) >= uint32_t(SamplerState::Count))
        return Result::InvalidCall;
    if (mCallLog)
        Log(Format_("SetSamplerState %u %s %u", sampler, SamplerStateName(state), value));
    mState.samplerStates[sampler][uint32_t(state)] = value;
    return Result::Ok;
}

Result RecordingDevice::SetTextureStageState(uint32_t stage, StageState state, uint32_t value)
{
    if (stage >= kDeviceStages || uint32_t(state) >= uint32_t(StageState::Count))
        return Result::InvalidCall;
    if (mCallLog)
        Log(Format_("SetTextureStageState %u %s %u", stage, StageStateName(state), value));
    mState.stageStates[stage][uint32_t(state)] = value;
    return Result::Ok;
}

Result RecordingDevice::SetTransform(Transform transform, const float* m)
{
    if (uint32_t(transform) >= uint32_t(Transform::Count) || !m)
        return Result::InvalidCall;
    if (mCallLog)
        Log(Format_("SetTransform %s", TransformName(transform)));
    // The matrix is copied, so the caller may reuse its array at once. It must hold 16 floats.
    std::memcpy(mState.transforms[uint32_t(transform)], m, 16 * sizeof(float));
    return Result::Ok;
}

Result RecordingDevice::SetMaterial(const Material& material)
{
    if (mCallLog)
        Log(Format_("SetMaterial diffuse %g %g %g %g power %g", double(material.diffuse.r),
                    double(material.diffuse.g), double(material.diffuse.b), double(material.diffuse.a),
                    double(material.power)));
    mState.material = material;
    return Result::Ok;
}

Result RecordingDevice::SetLight(uint32_t index, const Light& light)
{
    if (index >= kDeviceLights)
        return Result::InvalidCall;
    if (mCallLog)
        Log(Format_("SetLight %u type %u", index, uint32_t(light.type)));
    mState.lights[index] = light;
    return Result::Ok;
}

Result RecordingDevice::LightEnable(uint32_t index, bool enable)
{
    if (index >= kDeviceLights)
        return Result::InvalidCall;
    if (mCallLog)
        Log(Format_("LightEnable %u %d", index, enable ? 1 : 0));
    mState.lightEnabled[index] = enable;
    return Result::Ok;
}

// Only textures of this device are ever bound (SetTexture refuses others), so the casts need no check:
// the checked cross-cast cost more than the rest of a draw.
void RecordingDevice::BindTexture(uint32_t stage, Texture* texture)
{
    if (Texture* old = mState.textures[stage])
    {
        // The device's count is lowered before Release, which may destroy the texture. AddRef and
        // deviceReferences move together, or Reset would take a binding for an outside holder.
        static_cast<RecordingTexture*>(old)->deviceReferences--;
        old->Release();
    }
    mState.textures[stage] = texture;
    if (texture)
    {
        texture->AddRef();
        static_cast<RecordingTexture*>(texture)->deviceReferences++;
    }
}

void RecordingDevice::DropBindings()
{
    // Passing null for each stage gives back the reference and the device count of every bound
    // texture. The pointers of stream and indices are cleared after their release so that they are
    // not released a second time.
    for (uint32_t s = 0; s < kDeviceStages; ++s)
        BindTexture(s, nullptr);
    if (mState.stream)
        mState.stream->Release();
    if (mState.indices)
        mState.indices->Release();
    mState.stream = nullptr;
    mState.indices = nullptr;
}

Result RecordingDevice::SetTexture(uint32_t stage, Texture* texture)
{
    if (stage >= kDeviceStages)
        return Result::InvalidCall;
    if (mCallLog)
        Log(Format_("SetTexture %u %s", stage, NameOf(texture).c_str()));
    // A null texture stays null through the cast and passes both tests below, which is how a stage
    // is unbound. A texture of another device, or one whose device is gone, is refused and the old
    // binding stays.
    auto* rt = dynamic_cast<RecordingTexture*>(texture);
    if (texture && (!rt || rt->Owner() != this))
    {
        Fault("SetTexture of an object of another device");
        return Result::InvalidCall;
    }
    if (rt && rt->GetPool() == Pool::SystemMem)
    {
        Fault("SetTexture of system-memory " + rt->Name());
        return Result::InvalidCall;
    }
    BindTexture(stage, texture);
    return Result::Ok;
}

Result RecordingDevice::SetFVF(uint32_t fvf)
{
    if (mCallLog)
        Log(Format_("SetFVF %X", fvf));
    mState.fvf = fvf;
    return Result::Ok;
}

Result RecordingDevice::SetScissorRect(const Rect& rect)
{
    if (mCallLog)
        Log(Format_("SetScissorRect %d %d %d %d", rect.left, rect.top, rect.right, rect.bottom));
    mState.scissor = rect;
    return Result::Ok;
}

Result RecordingDevice::SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                        uint32_t stride)
{
    // Stream 0 is the only one kept, so a single buffer, offset and stride describe the vertex
    // source.
    if (stream != 0)
        return Result::InvalidCall;
    if (mCallLog)
        Log(Format_("SetStreamSource 0 %s %u %u", NameOf(buffer).c_str(), offset, stride));
    Rebind(mState.stream, buffer);
    mState.streamOffset = offset;
    mState.streamStride = stride;
    return Result::Ok;
}

Result RecordingDevice::SetIndices(IndexBuffer* buffer)
{
    if (mCallLog)
        Log("SetIndices " + NameOf(buffer));
    Rebind(mState.indices, buffer);
    return Result::Ok;
}

namespace
{
// Whether every one of count indices lies in first .. first + vertices - 1: one unsigned comparison
// each and no exit, which keeps the check of every draw cheap.
template <typename Index>
bool AllInRange(const Index* indices, uint32_t count, uint32_t first, uint32_t vertices)
{
    bool stray = false;
    for (uint32_t i = 0; i < count; ++i)
        stray |= uint32_t(indices[i]) - first >= vertices;
    return !stray;
}
} // namespace

void RecordingDevice::CheckIndices(const void* indices, Format format, uint32_t count, uint32_t minIndex,
                                   uint32_t numVertices, int32_t baseVertex)
{
    // The quick pass first (its unsigned wrap holds while the range stays below 2^32); only a draw that
    // fails it looks for the first stray.
    if (int64_t(minIndex) + numVertices <= int64_t(UINT32_MAX) + 1)
    {
        const bool inRange =
            format == Format::Index32
                ? AllInRange(static_cast<const uint32_t*>(indices), count, minIndex, numVertices)
                : AllInRange(static_cast<const uint16_t*>(indices), count, minIndex, numVertices);
        if (inRange)
            return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        int64_t index = format == Format::Index32 ? int64_t(static_cast<const uint32_t*>(indices)[i])
                                                  : int64_t(static_cast<const uint16_t*>(indices)[i]);
        // Only the first stray is recorded, so a bad draw adds one fault and not one per index.
        // The draw itself still returns Ok.
        if (index < minIndex || index >= int64_t(minIndex) + numVertices)
        {
            Fault(Format_("index %lld outside vertices %u..%u", static_cast<long long>(index + baseVertex),
                          minIndex, minIndex + numVertices));
            return;
        }
    }
}

Result RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                             uint32_t numVertices, uint32_t startIndex,
                                             uint32_t primitiveCount)
{
    if (mCallLog)
        Log(Format_("DrawIndexedPrimitive %s %d %u %u %u %u", PrimitiveName(type), baseVertex, minIndex,
                    numVertices, startIndex, primitiveCount));
    // Recorded as a fault, but the call goes on, so the buffers and indices of such a draw are
    // checked too.
    if (!mInScene)
        Fault("draw outside a scene");
    auto* ib = dynamic_cast<RecordingIndexBuffer*>(mState.indices);
    auto* vb = dynamic_cast<RecordingVertexBuffer*>(mState.stream);
    // The casts give null for an empty binding as well as for a buffer of another class, so one
    // test covers both.
    if (!ib || !vb)
    {
        Fault("DrawIndexedPrimitive without buffers");
        return Result::InvalidCall;
    }
    uint32_t size = ib->GetFormat() == Format::Index32 ? 4 : 2;
    uint32_t count = IndexCount(type, primitiveCount);
    // Compares in bytes: 2 triangles of a list from index 6 in a 16-bit buffer end at (6 + 6) * 2
    // = 24, so the buffer needs at least 24 bytes. This has to come before CheckIndices, which
    // reads the memory without a bound of its own.
    if (uint64_t(startIndex + count) * size > ib->GetLength())
    {
        Fault("DrawIndexedPrimitive past the index buffer");
        return Result::InvalidCall;
    }
    CheckIndices(ib->Data() + size_t(startIndex) * size, ib->GetFormat(), count, minIndex, numVertices,
                 baseVertex);
    return Result::Ok;
}

Result RecordingDevice::DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                               uint32_t primitiveCount, const void* indices,
                                               Format indexFormat, const void* vertices, uint32_t stride)
{
    if (mCallLog)
        Log(Format_("DrawIndexedPrimitiveUP %s %u %u %u %s %u", PrimitiveName(type), minIndex, numVertices,
                    primitiveCount, FormatName(indexFormat), stride));
    if (!mInScene)
        Fault("draw outside a scene");
    if (!indices || !vertices || (indexFormat != Format::Index16 && indexFormat != Format::Index32))
    {
        Fault("DrawIndexedPrimitiveUP without data");
        return Result::InvalidCall;
    }
    // A stride that differs from the size implied by the current vertex format is recorded, but
    // the draw continues. The vertices themselves are not read; they only have to be present.
    if (stride != FvfStride(mState.fvf))
        Fault(Format_("stride %u does not match vertex format %X", stride, mState.fvf));
    CheckIndices(indices, indexFormat, IndexCount(type, primitiveCount), minIndex, numVertices, 0);
    // A draw that unbinds stream sources, as a real device does after drawing from memory.
    if (mState.stream)
        mState.stream->Release();
    mState.stream = nullptr;
    if (mState.indices)
        mState.indices->Release();
    mState.indices = nullptr;
    return Result::Ok;
}

Result RecordingDevice::GetRenderTarget(uint32_t index, Surface** surface)
{
    if (mCallLog)
        Log(Format_("GetRenderTarget %u", index));
    if (index != 0 || !mRenderTarget)
        return Result::NotAvailable;
    // The caller receives a reference of its own and has to release it; until then it counts as an
    // outside holder in Reset.
    mRenderTarget->AddRef();
    *surface = mRenderTarget;
    return Result::Ok;
}

Result RecordingDevice::SetRenderTarget(uint32_t index, Surface* surface)
{
    if (mCallLog)
        Log(Format_("SetRenderTarget %u %s", index, NameOf(surface).c_str()));
    // Accepts the back buffer, which has no texture, or a level of a texture made with
    // RenderTarget usage, and only from this device. Null fails the cast and is refused, so there
    // is no way to leave the device without a target.
    auto* s = dynamic_cast<RecordingSurface*>(surface);
    if (index != 0 || !s || s->Owner() != this ||
        (s->OwnerTexture() && !(s->OwnerTexture()->Usage() & Usage::RenderTarget)))
    {
        Fault("SetRenderTarget to a surface that is not a render target");
        return Result::InvalidCall;
    }
    // The new target is referenced before the old one is released. When both are the same surface,
    // the opposite order could destroy it in between.
    surface->AddRef();
    mRenderTarget->Release();
    mRenderTarget = surface;
    // As on a real device, setting a target (the same one included) opens the scissor over all of it.
    SurfaceDesc desc;
    if (surface->GetDesc(desc) == Result::Ok)
        mState.scissor = {0, 0, int32_t(desc.width), int32_t(desc.height)};
    return Result::Ok;
}

Result RecordingDevice::GetBackBuffer(uint32_t swapChain, uint32_t index, Surface** surface)
{
    if (mCallLog)
        Log(Format_("GetBackBuffer %u %u", swapChain, index));
    if (swapChain != 0 || index != 0)
        return Result::InvalidCall;
    mBackBuffer->AddRef();
    *surface = mBackBuffer;
    return Result::Ok;
}

Result RecordingDevice::StretchRect(Surface* source, const Rect*, Surface* dest, const Rect*, uint32_t filter)
{
    if (mCallLog)
        Log(Format_("StretchRect %s %s %u", NameOf(source).c_str(), NameOf(dest).c_str(), filter));
    if (mInScene)
        Fault("StretchRect inside a scene");
    // No pixels are copied and the rectangles are ignored; the call is only recorded. Doing it
    // inside a scene adds a fault but does not change the result.
    return source && dest ? Result::Ok : Result::InvalidCall;
}

Result RecordingDevice::GetRenderTargetData(Surface* renderTarget, Surface* dest)
{
    if (mCallLog)
        Log(Format_("GetRenderTargetData %s %s", NameOf(renderTarget).c_str(), NameOf(dest).c_str()));
    auto* d = dynamic_cast<RecordingSurface*>(dest);
    // The destination must be a level of a SystemMem texture, which rules out the back buffer
    // because it has no texture. On success the destination's bytes are left as they were.
    if (!renderTarget || !d || !d->OwnerTexture() || d->OwnerTexture()->GetPool() != Pool::SystemMem)
    {
        Fault("GetRenderTargetData into a surface outside system memory");
        return Result::InvalidCall;
    }
    return Result::Ok;
}

Result RecordingDevice::CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                      Format format, Pool pool, Texture** texture)
{
    *texture = nullptr;
    const Caps& caps = mAdapter->mDescription.caps;
    Result r = Result::Ok;
    // R5G6B5 has a texel size but is refused by name. Depth and index formats are refused through
    // their zero size, and render targets are accepted only in the Default pool.
    if (width == 0 || height == 0 || BytesPerTexel(format) == 0 || (format == Format::R5G6B5))
        r = Result::InvalidCall;
    else if (width > caps.maxTextureWidth || height > caps.maxTextureHeight)
        r = Result::InvalidCall;
    else if ((usage & Usage::RenderTarget) && pool != Pool::Default)
        r = Result::InvalidCall;
    uint32_t chain = 1;
    // Counts the levels down to 1x1, following the longer side: 256x64 gives 9, as 256 >> 8 is
    // still 1 and 256 >> 9 is 0.
    while ((width >> chain) > 0 || (height >> chain) > 0)
        ++chain;
    // Zero levels or more than the chain means the full chain, so 0 or 20 for a 256x64 texture
    // becomes 9. With AutoGenMipmap a single level is exposed whatever was asked. The log line
    // below shows the adjusted number.
    if ((usage & Usage::AutoGenMipmap) || levels == 0 || levels > chain)
        levels = (usage & Usage::AutoGenMipmap) ? 1 : (levels == 0 || levels > chain ? chain : levels);
    RecordingTexture* made = nullptr;
    if (r == Result::Ok)
    {
        made = new RecordingTexture(this, width, height, levels, usage, format, pool);
        *texture = made;
    }
    // Logged after creation so that the line can carry the new texture's name, which later calls
    // use for it, or the error when there is none.
    if (mCallLog)
        Log(Format_("CreateTexture %ux%u levels %u usage %X %s %s -> %s", width, height, levels, usage,
                    FormatName(format), PoolName(pool), made ? made->Name().c_str() : ResultName(r)));
    return r;
}

Result RecordingDevice::CreateVertexBuffer(uint32_t length, uint32_t, uint32_t fvf, Pool pool,
                                           VertexBuffer** buffer)
{
    // The buffer is memory of the given length. The usage argument is not used, and the vertex
    // format goes only into the log.
    auto* made = new RecordingVertexBuffer(this, length, pool);
    *buffer = made;
    if (mCallLog)
        Log(Format_("CreateVertexBuffer %u %X %s -> %s", length, fvf, PoolName(pool), made->Name().c_str()));
    return Result::Ok;
}

Result RecordingDevice::CreateIndexBuffer(uint32_t length, uint32_t, Format format, Pool pool,
                                          IndexBuffer** buffer)
{
    *buffer = nullptr;
    // Other formats are refused before anything is made or logged, and the caller's pointer is
    // already null by then.
    if (format != Format::Index16 && format != Format::Index32)
        return Result::InvalidCall;
    auto* made = new RecordingIndexBuffer(this, length, format, pool);
    *buffer = made;
    if (mCallLog)
        Log(Format_("CreateIndexBuffer %u %s %s -> %s", length, FormatName(format), PoolName(pool),
                    made->Name().c_str()));
    return Result::Ok;
}

bool RecordingDevice::ReadBackBuffer(std::vector<uint32_t>&, uint32_t&, uint32_t&)
{
    // Draws are checked and recorded but produce no pixels, so there is nothing to read back. The
    // output arguments are left untouched.
    return false;
}
} // namespace platform::recording
