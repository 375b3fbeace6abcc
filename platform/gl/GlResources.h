// GlResources.h -- textures, surfaces and buffers of the OpenGL device
#pragma once
#include "platform/Device.h"

#include <GL/glcorearb.h>
#include <vector>

namespace platform::gl
{
class GlDevice;
class GlSurface;

// What every object of an OpenGL device shares: the device link, cut when the device goes first.
class GlResource
{
  public:
    explicit GlResource(GlDevice* device);
    virtual ~GlResource();
    // Frees the OpenGL objects (the device's context is current) and forgets the device.
    virtual void Orphan();
    GlDevice* Owner() const { return mDevice; }

  protected:
    GlDevice* mDevice;
};

class GlTexture : public Texture, public GlResource
{
  public:
    // Made by GlDevice::CreateTexture, which checks the arguments; Valid says whether OpenGL agreed.
    GlTexture(GlDevice* device, uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
              Format format, Pool pool);
    ~GlTexture() override;
    Result Status() const { return mStatus; }

    uint32_t GetLevelCount() override { return uint32_t(mLevels.size()); }
    Result GetLevelDesc(uint32_t level, SurfaceDesc& desc) override;
    Result LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) override;
    Result UnlockRect(uint32_t level) override;
    Result GetSurfaceLevel(uint32_t level, Surface** surface) override;
    void Orphan() override;

    GLuint Name() const { return mName; }
    Format GetFormat() const { return mFormat; }
    Pool GetPool() const { return mPool; }
    uint32_t GetUsage() const { return mUsage; }
    bool IsRenderTarget() const { return (mUsage & Usage::RenderTarget) != 0; }
    uint32_t Width(uint32_t level) const { return mLevels[level].width; }
    uint32_t Height(uint32_t level) const { return mLevels[level].height; }
    std::vector<uint8_t>& Bytes(uint32_t level) { return mLevels[level].bytes; }
    void ForgetSurface(uint32_t level) { mLevels[level].surface = nullptr; }
    // The framebuffer that renders into level 0, with a depth buffer of its own; made on first use.
    GLuint Framebuffer();
    bool HasMipChain() const { return mMipChain; }
    // Sets filtering and addressing on the bound texture when they differ from what it has; the mip
    // filter applies only where mip levels exist and when the draws shrink the texture (useMips).
    void ApplySampling(uint32_t mag, uint32_t min, uint32_t mip, uint32_t addressU, uint32_t addressV,
                       bool useMips);
    // A depth clear of the render target's own depth buffer that waits for a draw testing depth.
    bool depthPending = false;
    float depthValue = 1.0f;

  private:
    struct Level
    {
        uint32_t width, height;
        // The texels a lock sees. Kept between locks only where the texels are wanted again and again
        // (system memory, dynamic textures, levels written more than once); otherwise made at the lock
        // and read back from OpenGL when it holds texels of its own.
        std::vector<uint8_t> bytes;
        bool locked;
        bool readOnly;
        Rect rect;
        GlSurface* surface; // not a reference: the surface holds one on the texture
        bool stored;        // OpenGL holds texels that bytes does not (else they are all zero)
        uint32_t writeLocks;
    };
    void Upload(uint32_t level, const Rect& rect);
    void MakeMipLevels(const Level& first);
    bool KeepsCopy(const Level& level) const;
    // Makes the level's bytes, with the texels OpenGL holds; false when they cannot be read.
    bool FillCopy(uint32_t level);
    void DropCopy(Level& level);

    uint32_t mUsage;
    Format mFormat;
    Pool mPool;
    std::vector<Level> mLevels;
    Result mStatus = Result::Ok;
    GLuint mName = 0, mFramebuffer = 0, mDepth = 0;
    bool mMipChain = false;
    GLint mMag = -1, mMin = -1, mWrapS = -1, mWrapT = -1;
};

// A texture level (holding a reference to its texture) or the device's back buffer.
class GlSurface : public Surface, public GlResource
{
  public:
    GlSurface(GlDevice* device, GlTexture* texture, uint32_t level);
    ~GlSurface() override;
    Result GetDesc(SurfaceDesc& desc) override;
    GlTexture* OwnerTexture() const { return mTexture; }
    uint32_t Level() const { return mLevel; }

  private:
    GlTexture* mTexture;
    uint32_t mLevel;
};

// Vertex and index buffers live in memory; draws read them like caller memory.
class GlVertexBuffer : public VertexBuffer, public GlResource
{
  public:
    GlVertexBuffer(GlDevice* device, uint32_t length) : GlResource(device), mBytes(length) {}
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    Result Unlock() override;
    uint32_t GetLength() override { return uint32_t(mBytes.size()); }
    const uint8_t* Data() const { return mBytes.data(); }

  private:
    std::vector<uint8_t> mBytes;
    bool mLocked = false;
};

class GlIndexBuffer : public IndexBuffer, public GlResource
{
  public:
    GlIndexBuffer(GlDevice* device, uint32_t length, Format format)
        : GlResource(device), mBytes(length), mFormat(format)
    {
    }
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) override;
    Result Unlock() override;
    uint32_t GetLength() override { return uint32_t(mBytes.size()); }
    Format GetFormat() override { return mFormat; }
    const uint8_t* Data() const { return mBytes.data(); }

  private:
    std::vector<uint8_t> mBytes;
    Format mFormat;
    bool mLocked = false;
};

uint32_t BytesPerTexel(Format format);
} // namespace platform::gl
