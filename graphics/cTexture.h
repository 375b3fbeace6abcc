// cTexture.h -- a named image: a device texture of one of six kinds, with optional float channel planes
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cModule.h"
#include "kernel/cString.h"

namespace platform
{
class Surface;
class Texture;
} // namespace platform

class cMaterial;
class cModel;

// Texture format index (the device format is gTextureFormats[index]).
enum : int32_t
{
    kTextureFormatNone = 0,
    kTextureFormatA8 = 1,
    kTextureFormatX8R8G8B8 = 2,
    kTextureFormatArgb32 = 3,
};
// Texture kinds.
enum : int32_t
{
    kTextureNormal = 0,
    kTextureMipmapped = 1,
    kTextureDynamic = 2,
    kTextureRenderTarget = 3,
    kTextureSystemMemory = 4,
    kTextureTemporary = 5,
};
// Channel selectors; for an a8 texture every selector means plane 0.
enum : int32_t
{
    kChannelAlpha = 0,
    kChannelRed = 1,
    kChannelGreen = 2,
    kChannelBlue = 3,
    kChannelColor = 4, // red, green and blue together
    kChannelAll = 5,
};
// Filters of a channel copy between textures of different sizes.
enum : int32_t
{
    kCopyFilterOff = 0,
    kCopyFilterPoint = 1,
    kCopyFilterLinear = 2,
};

// What a texture says of its texels and of its lock, at once.
struct cTextureDescription
{
    int32_t format = 0; // kTextureFormat...
    uint32_t width = 0, height = 0;
    bool locked = false;
    int32_t bytesPerTexel = 0;
    int32_t lockPitch = 0;       // while locked
    uint8_t* lockBits = nullptr; // while locked
};

// A model part that draws with the texture on one stage.
struct cTextureUser
{
    cModel* model;
    int32_t part;
    int32_t stage;
};
// A material that holds the texture as a local stage texture.
struct cTextureMaterialUser
{
    cMaterial* material;
    int32_t stage;
};

// Ownership: the resource manager owns the textures it lists. A texture knows everything that refers to
// it: the users of a managed texture (counted by the resource manager), the uses of an unmanaged one
// (kept so that nothing is left pointing at it) and the materials that bind it; whatever deletes a
// texture, its destructor clears all of them first.
class cTexture : public cModule
{
  public:
    // Instance name "!NULL", type "TEXTURE", kind temporary, nothing created.
    cTexture();
    ~cTexture() override;

    // Stores size, format, kind and name; with withChannels makes the channel planes. The device
    // texture comes later, from Prepare. Recreating drops what the texture held ("Texture already
    // exists. Overwriting.").
    bool Create(const cString& name, uint32_t width, uint32_t height, int32_t format, int32_t kind,
                bool withChannels);
    // Once: makes the device texture for the kind (temporary textures never get one). A texture the
    // device refuses (too large, no device) stays without one and is never locked or bound.
    void Prepare();
    // Releases the device texture; Prepare may make it again (device loss of dynamic and render-target
    // textures).
    void Unprepare();
    // Frees the planes, unlocks, releases the device texture; kind becomes temporary.
    void ReleaseAll();
    // Prepares when needed and locks level 0. False when there is no device texture to lock.
    bool Lock(bool readOnly);
    void Unlock();
    // Level 0 of the device texture with a new reference (the caller releases it), or null.
    platform::Surface* GetSurface();

    // Channel planes (value = byte / 256): plane 0 alpha, 1 red, 2 green, 3 blue; one plane for a8.
    void CreateChannels();
    // Texture into planes.
    void ReadChannels();
    // Planes into the texture, each byte trunc(value x 256) clamped to 0..255.
    void WriteChannels();
    void WriteChannelsIfDirty();
    void ClearChannel(int32_t selector, float value);
    void ClearColor(cColor color);
    // Copies the source's selector s into this texture's selector d.
    void CopyChannel(cTexture* source, int32_t s, int32_t d, int32_t filter);

    // The file (which may end in the colour suffix ":+hhh+sss+vvv") from the resource manager's texture
    // folder, ".png" added, the low-detail twin first when the manager asks for it. False, with the
    // texture as it was, when the file is missing or cannot be decoded.
    bool LoadFromPak(const cString& file, const cString& name, int32_t kind, bool withChannels);
    // An image file on disk (splash pictures): at least 1024 x 1024, white outside the image.
    bool LoadFromFile(const cString& path, const cString& name);

    // h 0..359, s and v 0..100 from 0..255 components, and back.
    static void RgbToHsv(int32_t r, int32_t g, int32_t b, float& h, float& s, float& v);
    static void HsvToRgb(int32_t h, int32_t s, int32_t v, float& r, float& g, float& b);

    uint32_t GetWidth() const { return mWidth; }
    uint32_t GetHeight() const { return mHeight; }
    int32_t GetImageWidth() const { return mImageWidth; }
    int32_t GetImageHeight() const { return mImageHeight; }
    // The image's share of the texture; 1 when no image was loaded.
    float GetUScale() const;
    float GetVScale() const;
    int32_t GetKind() const { return mKind; }
    int32_t GetFormat() const { return mFormat; }
    bool IsPrepared() const { return mPrepared; }
    bool IsLocked() const { return mLocked; }
    int32_t GetLockPitch() const { return mLockPitch; }
    uint8_t* GetLockBits() const { return mLockBits; }
    cTextureDescription GetDescription() const
    {
        return {mFormat, mWidth, mHeight, mLocked, mBytesPerTexel, mLockPitch, mLockBits};
    }
    bool HasChannels() const { return mHasChannels; }
    float* const* GetChannels() const { return mChannels; }
    bool AreChannelsDirty() const { return mChannelsDirty; }
    void SetChannelsDirty() { mChannelsDirty = true; }
    // The device texture to bind, or null (never prepared here: drawing only binds what exists).
    platform::Texture* GetD3DTexture() const { return mTexture; }
    bool IsManaged() const { return mManaged; }
    void SetManaged(bool managed) { mManaged = managed; }
    bool IsKept() const { return mKeep; }
    void SetKeep(bool keep = true) { mKeep = keep; }

    // Users. The managed users list is the resource manager's (AllocateTexture, ReleaseTexture).
    cArray<cTextureUser>& GetUsers() { return mUsers; }
    cArray<cTextureMaterialUser>& GetMaterialUsers() { return mMaterialUsers; }
    // Uses of the texture while it is not managed.
    cArray<cTextureUser>& GetUnmanagedUses() { return mUnmanagedUses; }
    // True while a model part or a material refers to it.
    bool IsInUse() const { return mUsers.Count() || mMaterialUsers.Count() || mUnmanagedUses.Count(); }
    // Clears the texture out of every part and material that holds it.
    void DetachUsers();

  private:
    void FreeChannels();
    // Unlocks and lets go of the device texture, logging references that others still hold.
    void ReleaseDeviceTexture();
    int32_t PlaneCount() const { return mFormat == kTextureFormatA8 ? 1 : 4; }
    size_t PlaneBytes() const { return size_t(mWidth) * mHeight * sizeof(float); }
    // Fills the planes from RGBA pixels of the image (0 outside it).
    void PlanesFromImage(const uint8_t* rgba, int32_t width, int32_t height);

    platform::Texture* mTexture = nullptr;
    int32_t mFormat = kTextureFormatNone;
    uint32_t mWidth = 0, mHeight = 0;
    bool mLocked = false;
    int32_t mBytesPerTexel = 0;
    int32_t mLockPitch = 0;
    uint8_t* mLockBits = nullptr;
    int32_t mImageWidth = 0, mImageHeight = 0;
    bool mPrepared = false;
    int32_t mKind = kTextureTemporary;
    bool mHasChannels = false;
    float* mChannels[4] = {};
    bool mChannelsDirty = false;
    bool mKeep = false;
    cArray<cTextureUser> mUsers{16};
    cArray<cTextureMaterialUser> mMaterialUsers{16};
    cArray<cTextureUser> mUnmanagedUses{16};
    bool mManaged = false;
};
