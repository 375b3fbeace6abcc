// GlResources.cpp -- textures, surfaces and buffers of the OpenGL device
#include "platform/gl/GlResources.h"

#include "platform/MemoryTally.h"
#include "platform/gl/GlDevice.h"
#include "platform/gl/GlFunctions.h"

#include <algorithm>
#include <cstdlib>

namespace platform::gl
{
// Implements textures, texture-level surfaces and vertex and index buffers over OpenGL, each tied
// to its device until one of the two goes. A texel write passes from LockRect, which makes sure
// the level has a memory copy, to UnlockRect, which uploads the written rectangle and then drops
// the copy unless it is worth keeping. A level's bytes and stored flag together tell FillCopy
// whether to reuse the copy, read it back or start from zeros. Texture calls act on whatever is
// bound, so MakeCurrent and BindForUpload come before uploads and read-backs. Buffers make no
// OpenGL calls here: a lock points straight into their byte vector.
uint32_t BytesPerTexel(Format format)
{
    switch (format)
    {
    case Format::A8:
        return 1;
    case Format::A8R8G8B8:
    case Format::X8R8G8B8:
        return 4;
    default:
        return 0;
    }
}

GlResource::GlResource(GlDevice* device) : mDevice(device)
{
    if (mDevice)
        mDevice->Adopt(this);
}

GlResource::~GlResource()
{
    if (mDevice)
        mDevice->Forget(this);
}

// Clearing the link makes a second call harmless and keeps the destructor from calling Forget
// again.
void GlResource::Orphan()
{
    if (mDevice)
        mDevice->Forget(this);
    mDevice = nullptr;
}

// ---- texture

GlTexture::GlTexture(GlDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                     Format format, Pool pool)
    : GlResource(device), mUsage(usage), mFormat(format), mPool(pool)
{
    uint32_t bpp = BytesPerTexel(format);
    for (uint32_t l = 0; l < levels; ++l)
    {
        // Each level halves the one before, but no side falls below 1: 16 x 4 is followed by 8 x
        // 2, 4 x 1, 2 x 1 and 1 x 1.
        Level level{
            std::max(1u, width >> l), std::max(1u, height >> l), {}, false, false, {}, nullptr, false, 0};
        // Only what keeps its copy for good has one from the start (the OpenGL texture is not made yet).
        if (!IsRenderTarget() && (pool == Pool::SystemMem || (usage & Usage::Dynamic)))
        {
            level.bytes.assign(size_t(level.width) * level.height * bpp, 0);
            Tally(Holding::TextureCopies, int64_t(level.bytes.size()));
        }
        mLevels.push_back(std::move(level));
    }
    // With AutoGenMipmap the OpenGL texture has a full chain even when levels is 1, so
    // mLevels.size() alone does not tell whether mip filtering applies.
    mMipChain = levels > 1 || (usage & Usage::AutoGenMipmap);
    if (pool == Pool::SystemMem)
        return;

    mDevice->MakeCurrent();
    // Errors left by earlier calls are drained first, so that the check at the end reports only on
    // this texture.
    while (glGetError() != GL_NO_ERROR)
    {
    }
    glGenTextures(1, &mName);
    mDevice->BindForUpload(mName);
    // Rows are packed without padding. With OpenGL's default alignment of 4, an A8 level 5 texels
    // wide would be read as 8 bytes a row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    GLenum internal = format == Format::A8 ? GL_R8 : GL_RGBA8;
    GLenum layout = format == Format::A8 ? GL_RED : GL_BGRA;
    for (uint32_t l = 0; l < levels; ++l)
    {
        // A new texture reads as zero; untouched pages of a fresh allocation cost nothing to read.
        const Level& level = mLevels[l];
        const size_t size = size_t(level.width) * level.height * bpp;
        // A render target gets a null pointer, which allocates storage with undefined contents; a
        // level with a copy of its own is uploaded from that instead.
        void* zeros = IsRenderTarget() || !level.bytes.empty() ? nullptr : std::calloc(size, 1);
        glTexImage2D(GL_TEXTURE_2D, GLint(l), GLint(internal), GLsizei(level.width), GLsizei(level.height), 0,
                     layout, GL_UNSIGNED_BYTE, level.bytes.empty() ? zeros : level.bytes.data());
        std::free(zeros);
    }
    // OpenGL expects levels down to 1 x 1 unless told where the chain ends; without this limit a
    // shorter chain would be incomplete under a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL,
                    (usage & Usage::AutoGenMipmap) ? 1000 : GLint(levels - 1));
    // An alpha texture reads as black with its alpha; a texture without alpha reads as opaque.
    if (format == Format::A8)
    {
        GLint swizzle[4] = {GL_ZERO, GL_ZERO, GL_ZERO, GL_RED};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    else if (format == Format::X8R8G8B8)
    {
        GLint swizzle[4] = {GL_RED, GL_GREEN, GL_BLUE, GL_ONE};
        glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    }
    if ((usage & Usage::AutoGenMipmap) && IsRenderTarget())
        glGenerateMipmap(GL_TEXTURE_2D);
    else if (usage & Usage::AutoGenMipmap)
    {
        // The smaller levels of a zero texture are zero too: given as such, they cost no drawing of the
        // driver's, which a later upload into the texture would have to wait for.
        uint32_t w = mLevels[0].width, h = mLevels[0].height;
        for (GLint l = 1; w > 1 || h > 1; ++l)
        {
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
            void* zeros = std::calloc(size_t(w) * h * bpp, 1);
            glTexImage2D(GL_TEXTURE_2D, l, GLint(internal), GLsizei(w), GLsizei(h), 0, layout,
                         GL_UNSIGNED_BYTE, zeros);
            std::free(zeros);
        }
    }
    GLenum error = glGetError();
    // On failure the name goes back to 0, which the other methods take as having no OpenGL
    // texture; the caller learns of it through Status.
    if (error != GL_NO_ERROR)
    {
        mStatus = error == GL_OUT_OF_MEMORY ? Result::OutOfVideoMemory : Result::InvalidCall;
        glDeleteTextures(1, &mName);
        mName = 0;
    }
}

GlTexture::~GlTexture()
{
    for (const Level& level : mLevels)
        Tally(Holding::TextureCopies, -int64_t(level.bytes.size()));
    // Gathered draws may still use this texture, so they are flushed before its objects are
    // deleted. Orphan then clears the device link, which leaves the base destructor nothing to do.
    if (mDevice)
    {
        mDevice->MakeCurrent();
        mDevice->Flush();
        GlTexture::Orphan();
    }
}

void GlTexture::Orphan()
{
    if (mDevice)
    {
        if (mFramebuffer)
            glDeleteFramebuffers(1, &mFramebuffer);
        if (mDepth)
            glDeleteRenderbuffers(1, &mDepth);
        if (mName)
            glDeleteTextures(1, &mName);
        // With the names at 0, UnlockRect no longer uploads and KeepsCopy holds on to the bytes
        // that are left.
        mFramebuffer = mDepth = mName = 0;
    }
    GlResource::Orphan();
}

Result GlTexture::GetLevelDesc(uint32_t level, SurfaceDesc& desc)
{
    if (level >= mLevels.size())
        return Result::InvalidCall;
    desc = {mFormat, mUsage, mPool, mLevels[level].width, mLevels[level].height};
    return Result::Ok;
}

Result GlTexture::LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags)
{
    if (!mDevice || level >= mLevels.size() || mLevels[level].locked || IsRenderTarget())
        return Result::InvalidCall;
    // Textures of the Default pool live on the card only, unless they are dynamic.
    if (mPool == Pool::Default && !(mUsage & Usage::Dynamic))
        return Result::InvalidCall;
    // This must come before the address is taken, as it may allocate the bytes that locked.bits
    // points into.
    if (!FillCopy(level))
        return Result::InvalidCall;
    Level& l = mLevels[level];
    Rect whole{0, 0, int32_t(l.width), int32_t(l.height)};
    Rect r = rect ? *rect : whole;
    if (r.left < 0 || r.top < 0 || r.right > whole.right || r.bottom > whole.bottom || r.left >= r.right ||
        r.top >= r.bottom)
        return Result::InvalidCall;
    uint32_t bpp = BytesPerTexel(mFormat);
    l.locked = true;
    l.readOnly = (flags & LockFlag::ReadOnly) != 0;
    l.rect = r;
    // The pitch is that of the whole level, even for a small rectangle. At 64 texels of 4 bytes it
    // is 256, and a rectangle at left 8, top 2 starts at byte 2 x 256 + 8 x 4 = 544.
    locked.pitch = int32_t(l.width * bpp);
    locked.bits = l.bytes.data() + size_t(r.top) * l.width * bpp + size_t(r.left) * bpp;
    return Result::Ok;
}

Result GlTexture::UnlockRect(uint32_t level)
{
    if (level >= mLevels.size() || !mLevels[level].locked)
        return Result::InvalidCall;
    Level& l = mLevels[level];
    l.locked = false;
    // Counted before KeepsCopy is asked: the first write lock leaves 1 and the copy may go, the
    // second leaves 2 and it stays.
    if (!l.readOnly)
        ++l.writeLocks;
    // The upload reads the copy, so it has to come before DropCopy. Read-only locks skip it, as do
    // textures without an OpenGL name.
    if (!l.readOnly && mDevice && mName)
        Upload(level, l.rect);
    if (!KeepsCopy(l))
        DropCopy(l);
    return Result::Ok;
}

bool GlTexture::KeepsCopy(const Level& level) const
{
    // Without an OpenGL texture the bytes are all there is; a level written again and again would
    // otherwise be read back at every lock.
    return mPool == Pool::SystemMem || (mUsage & Usage::Dynamic) || !mName || level.writeLocks > 1;
}

bool GlTexture::FillCopy(uint32_t level)
{
    Level& l = mLevels[level];
    if (!l.bytes.empty())
        return true;
    // Texels that only OpenGL held are gone with its texture.
    if (l.stored && !mName)
        return false;
    // A level that was never stored has had no texels written, so zeros are its true contents and
    // no read-back is needed.
    l.bytes.assign(size_t(l.width) * l.height * BytesPerTexel(mFormat), 0);
    Tally(Holding::TextureCopies, int64_t(l.bytes.size()));
    if (!l.stored)
        return true;
    mDevice->MakeCurrent();
    mDevice->BindForUpload(mName);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Reads the whole level, not just the rectangle being locked, so that bytes is complete for
    // later locks and for MakeMipLevels.
    glGetTexImage(GL_TEXTURE_2D, GLint(level), mFormat == Format::A8 ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE,
                  l.bytes.data());
    return true;
}

void GlTexture::DropCopy(Level& level)
{
    if (level.bytes.empty())
        return;
    Tally(Holding::TextureCopies, -int64_t(level.bytes.size()));
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(level.bytes);
    // True because the copy is dropped only while an OpenGL texture exists, after any write has
    // been uploaded. The next lock then reads the texels back.
    level.stored = true;
}

void GlTexture::Upload(uint32_t level, const Rect& r)
{
    mDevice->MakeCurrent();
    // Draws gathered before the lock still see the old texels.
    mDevice->Flush();
    mDevice->BindForUpload(mName);
    const Level& l = mLevels[level];
    uint32_t bpp = BytesPerTexel(mFormat);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The rectangle may be narrower than the rows of the copy, so OpenGL is told the full row
    // width to step from one row to the next.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, GLint(l.width));
    glTexSubImage2D(GL_TEXTURE_2D, GLint(level), r.left, r.top, r.right - r.left, r.bottom - r.top,
                    mFormat == Format::A8 ? GL_RED : GL_BGRA, GL_UNSIGNED_BYTE,
                    l.bytes.data() + size_t(r.top) * l.width * bpp + size_t(r.left) * bpp);
    // Must be reset before the mip levels are made, since those are uploaded from tightly packed
    // rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (level == 0 && (mUsage & Usage::AutoGenMipmap))
        MakeMipLevels(l);
}

namespace
{
bool IsPowerOfTwo(uint32_t n)
{
    // Clearing the lowest set bit leaves zero only for a power of two: 8 & 7 is 0, but 12 & 11 is
    // 8. Zero itself is refused.
    return n && !(n & (n - 1));
}
} // namespace

void GlTexture::MakeMipLevels(const Level& first)
{
    // The driver draws each level from the one before and waits for its rasteriser between them; a
    // power-of-two colour texture's levels are 2 x 2 averages, made here from the copy at hand.
    if (!IsPowerOfTwo(first.width) || !IsPowerOfTwo(first.height) || first.bytes.empty() ||
        mFormat == Format::A8)
    {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    const uint32_t bpp = BytesPerTexel(mFormat);
    // Works on a duplicate, because the swaps below would otherwise overwrite the copy that locks
    // see.
    std::vector<uint8_t> from = first.bytes, to;
    uint32_t w = first.width, h = first.height;
    const GLenum layout = mFormat == Format::A8 ? GL_RED : GL_BGRA;
    // Runs until both sides are 1, so 8 x 2 yields 4 x 1, 2 x 1 and 1 x 1 as levels 1 to 3.
    for (GLint l = 1; w > 1 || h > 1; ++l)
    {
        const uint32_t nw = std::max(1u, w / 2), nh = std::max(1u, h / 2);
        // Byte steps to the right and lower neighbour. A side already at 1 has no neighbour, so
        // its step is 0 and the texel is averaged with itself instead of reading past the end.
        const uint32_t dx = w > 1 ? bpp : 0, dy = h > 1 ? w * bpp : 0;
        to.resize(size_t(nw) * nh * bpp);
        for (uint32_t y = 0; y < nh; ++y)
            for (uint32_t x = 0; x < nw; ++x)
            {
                // The upper left of the source texels: for x 3, y 1 in a level 8 wide with 4 bytes
                // a texel, (2 x 8 + 6) x 4 = 88.
                const uint8_t* p =
                    from.data() + (size_t(y) * (h > 1 ? 2 : 1) * w + size_t(x) * (w > 1 ? 2 : 1)) * bpp;
                // Rounding at both halvings can land above the true mean: 0 and 0 over 0 and 1
                // give 0 and 1, then 1, although the mean is 0.25.
                uint8_t* q = to.data() + (size_t(y) * nw + x) * bpp;
                // Two rounded halvings, across and then down: the driver's own filter.
                for (uint32_t c = 0; c < bpp; ++c)
                    q[c] = uint8_t(
                        (((p[c] + p[c + dx] + 1) >> 1) + ((p[c + dy] + p[c + dx + dy] + 1) >> 1) + 1) >> 1);
            }
        glTexSubImage2D(GL_TEXTURE_2D, l, 0, 0, GLsizei(nw), GLsizei(nh), layout, GL_UNSIGNED_BYTE,
                        to.data());
        from.swap(to);
        w = nw;
        h = nh;
    }
}

Result GlTexture::GetSurfaceLevel(uint32_t level, Surface** surface)
{
    *surface = nullptr;
    if (!mDevice || level >= mLevels.size())
        return Result::InvalidCall;
    // The same level is always the same surface object while anyone holds it.
    if (GlSurface* held = mLevels[level].surface)
    {
        // The caller gets a reference of its own, to be released like that of a newly made
        // surface.
        held->AddRef();
        *surface = held;
        return Result::Ok;
    }
    // The level keeps a plain pointer, which the surface clears through ForgetSurface when it is
    // destroyed.
    mLevels[level].surface = new GlSurface(mDevice, this, level);
    *surface = mLevels[level].surface;
    return Result::Ok;
}

GLuint GlTexture::Framebuffer()
{
    // Returns the existing framebuffer, or 0 when there is no OpenGL texture to render into.
    if (mFramebuffer || !mName || !mDevice)
        return mFramebuffer;
    glGenFramebuffers(1, &mFramebuffer);
    glGenRenderbuffers(1, &mDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, GLsizei(mLevels[0].width),
                          GLsizei(mLevels[0].height));
    glBindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mName, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Building the framebuffer changed the binding, so the device's own is put back whether or not
    // the check succeeded.
    mDevice->RestoreFramebuffer();
    if (!complete)
    {
        glDeleteFramebuffers(1, &mFramebuffer);
        glDeleteRenderbuffers(1, &mDepth);
        // Callers get 0 for an incomplete framebuffer, and the next call tries again from the
        // start.
        mFramebuffer = mDepth = 0;
    }
    return mFramebuffer;
}

void GlTexture::ApplySampling(uint32_t mag, uint32_t min, uint32_t mip, uint32_t addressU, uint32_t addressV,
                              bool useMips)
{
    auto wrap = [](uint32_t address) -> GLint
    {
        switch (address)
        {
        case TextureAddress::Wrap:
            return GL_REPEAT;
        case TextureAddress::Mirror:
            return GL_MIRRORED_REPEAT;
        case TextureAddress::Border:
            return GL_CLAMP_TO_BORDER;
        default:
            return GL_CLAMP_TO_EDGE;
        }
    };
    GLint wantMag = mag == TextureFilter::Point ? GL_NEAREST : GL_LINEAR;
    bool nearest = min == TextureFilter::Point;
    GLint wantMin = nearest ? GL_NEAREST : GL_LINEAR;
    // A mip filter that is neither Point nor at least Linear leaves the plain filter, which
    // samples level 0 only. Linear min with Point mip gives GL_LINEAR_MIPMAP_NEAREST.
    if (mMipChain && useMips && mip == TextureFilter::Point)
        wantMin = nearest ? GL_NEAREST_MIPMAP_NEAREST : GL_LINEAR_MIPMAP_NEAREST;
    else if (mMipChain && useMips && mip >= TextureFilter::Linear)
        wantMin = nearest ? GL_NEAREST_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_LINEAR;
    GLint wantS = wrap(addressU), wantT = wrap(addressV);
    // The cached values start at -1, which matches no OpenGL setting, so the first call sets all
    // four. The texture must already be bound, or another one would be changed while this cache is
    // updated.
    if (wantMag != mMag)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mMag = wantMag);
    if (wantMin != mMin)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mMin = wantMin);
    if (wantS != mWrapS)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, mWrapS = wantS);
    if (wantT != mWrapT)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, mWrapT = wantT);
}

// ---- surface

GlSurface::GlSurface(GlDevice* device, GlTexture* texture, uint32_t level)
    : GlResource(device), mTexture(texture), mLevel(level)
{
    if (mTexture)
        mTexture->AddRef();
}

GlSurface::~GlSurface()
{
    if (mTexture)
    {
        // The texture must forget the surface before the release, which may be the last one and
        // destroy the texture.
        mTexture->ForgetSurface(mLevel);
        mTexture->Release();
    }
}

Result GlSurface::GetDesc(SurfaceDesc& desc)
{
    // A surface without a texture has no level to describe and reports InvalidCall.
    if (mTexture)
        return mTexture->GetLevelDesc(mLevel, desc);
    return Result::InvalidCall;
}

// ---- buffers

namespace
{
Result LockBytes(std::vector<uint8_t>& bytes, bool& locked, uint32_t offset, uint32_t size, void** data)
{
    // Checking the offset first keeps the subtractions below from wrapping around. An offset equal
    // to the length passes and, with size 0, locks an empty range.
    if (locked || offset > bytes.size())
        return Result::InvalidCall;
    // A size of 0 locks the whole buffer from offset on.
    if (size == 0)
        size = uint32_t(bytes.size()) - offset;
    // Comparing with the remainder avoids overflow in offset + size. In a buffer of 100 bytes at
    // offset 40, size 0 becomes 60 and size 70 is refused.
    if (size > bytes.size() - offset)
        return Result::InvalidCall;
    locked = true;
    *data = bytes.data() + offset;
    return Result::Ok;
}
} // namespace

Result GlVertexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t)
{
    return LockBytes(mBytes, mLocked, offset, size, data);
}

Result GlVertexBuffer::Unlock()
{
    if (!mLocked)
        return Result::InvalidCall;
    // Nothing is uploaded, because draws read the bytes straight from memory; unlocking only
    // permits the next lock.
    mLocked = false;
    return Result::Ok;
}

Result GlIndexBuffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t)
{
    return LockBytes(mBytes, mLocked, offset, size, data);
}

Result GlIndexBuffer::Unlock()
{
    if (!mLocked)
        return Result::InvalidCall;
    mLocked = false;
    return Result::Ok;
}
} // namespace platform::gl
