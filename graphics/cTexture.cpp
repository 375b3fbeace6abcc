// cTexture.cpp -- textures: device textures, channel planes, loading from the pak and from disk
#include "graphics/cTexture.h"

#include "graphics/PictureDecoder.h"

#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "platform/MemoryTally.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// Turns pictures into device textures and keeps optional float copies of their channels, called
// planes. Create only records size, format and kind; the device texture is made by Prepare, which
// Lock calls when needed. The loaders decode a picture, call Create and write the texels under a
// lock; the pak loader falls back to the planes when there is no lock. Plane edits set a dirty
// flag, and WriteChannels later carries them to the texels. On destruction, the models and
// materials using the texture are made to let go of it first.
uint32_t PowerOfTwoAtLeast(int32_t n)
{
    uint32_t p = 1;
    while (int64_t(p) < n)
        p <<= 1;
    return p;
}

// Reverses the division by 256 used when planes are filled: 0.5 gives 128, and 1.0 would give 256
// and is held at 255. The negated test also sends a NaN to 0, which a plain "<= 0" would let
// through to the cast.
uint8_t ToByte(float value)
{
    float scaled = value * 256.0f;
    if (!(scaled > 0.0f))
        return 0;
    if (scaled >= 255.0f)
        return 255;
    return uint8_t(scaled);
}

// The shifts of a name's colour suffix. Reads only characters inside the name: a suffix cut short
// counts its missing digits as absent.
struct ColorShift
{
    int32_t hue = 0, saturation = 0, value = 0;
    bool Any() const { return hue || saturation || value; }
};

// Reads the sign at signAt and up to three digits after it, stopping at the first other character:
// "+030" gives 30 and "-015" gives -15. Any sign character but '+' counts as minus.
int32_t ShiftAt(const cString& name, int32_t signAt)
{
    int32_t length = name.StoredLength();
    if (signAt >= length)
        return 0;
    int32_t number = 0;
    for (int32_t i = signAt + 1; i < signAt + 4 && i < length; ++i)
    {
        char c = name.At(i);
        if (c < '0' || c > '9')
            break;
        number = number * 10 + (c - '0');
    }
    return name.At(signAt) == '+' ? number : -number;
}

// Splits "base:+hhh+sss+vvv" into the base and its shifts; a name without ':' has none.
cString SplitSuffix(const cString& file, ColorShift& shift)
{
    const char* text = file.CStr();
    const char* colon = std::strchr(text, ':');
    if (!colon)
        return file;
    // Each shift takes four characters, so the signs sit 1, 5 and 9 places after the colon.
    // "gem:+120-020+000" gives the base "gem", hue 120, saturation -20 and value 0.
    int32_t p = int32_t(colon - text);
    shift.hue = ShiftAt(file, p + 1);
    shift.saturation = ShiftAt(file, p + 5);
    shift.value = ShiftAt(file, p + 9);
    return file.Left(p);
}

// Copies RGBA image pixels (w x h) into locked texels of 4 bytes (B, G, R, A), pitch bytes a row,
// with the colour shift applied; texels beyond the image get `outside` in every byte.
void ImageToTexels(uint8_t* bits, int32_t pitch, uint32_t width, uint32_t height, const uint8_t* rgba,
                   int32_t w, int32_t h, uint8_t outside, const ColorShift& shift)
{
    for (uint32_t y = 0; y < height; ++y)
    {
        uint8_t* row = bits + size_t(y) * size_t(pitch);
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* texel = row + size_t(x) * 4;
            if (int64_t(x) >= w || int64_t(y) >= h)
            {
                std::memset(texel, outside, 4);
                continue;
            }
            const uint8_t* p = rgba + (size_t(y) * size_t(w) + x) * 4;
            int32_t r = p[0], g = p[1], b = p[2];
            // Skipped without a shift, because the trip through HSV truncates and would darken
            // pixels slightly even with zero shifts. HsvToRgb wraps the hue and clamps the other
            // two, so the sums need no range check here.
            if (shift.Any())
            {
                float hh, ss, vv, rf, gf, bf;
                cTexture::RgbToHsv(r, g, b, hh, ss, vv);
                cTexture::HsvToRgb(int32_t(hh + float(shift.hue)), int32_t(ss + float(shift.saturation)),
                                   int32_t(vv + float(shift.value)), rf, gf, bf);
                r = int32_t(rf);
                g = int32_t(gf);
                b = int32_t(bf);
            }
            texel[0] = uint8_t(b);
            texel[1] = uint8_t(g);
            texel[2] = uint8_t(r);
            texel[3] = p[3];
        }
    }
}
} // namespace

cTexture::cTexture()
{
    SetName("!NULL");
    SetType("TEXTURE");
}

cTexture::~cTexture()
{
    // The users are told while the texture is still whole, and the lists are freed last because
    // DetachUsers walks them.
    DetachUsers();
    ReleaseAll();
    mUsers.Free();
    mMaterialUsers.Free();
    mUnmanagedUses.Free();
}

void cTexture::DetachUsers()
{
    // Both model lists are walked while the models are being called and are cleared only
    // afterwards, so DetachPartTexture must not add or remove entries in them.
    for (const cTextureUser& u : mUsers)
        u.model->DetachPartTexture(u.part, u.stage);
    for (const cTextureUser& u : mUnmanagedUses)
        u.model->DetachPartTexture(u.part, u.stage);
    mUsers.Clear();
    mUnmanagedUses.Clear();
    // Each material is told once; it drops every stage and local entry of this texture.
    while (mMaterialUsers.Count())
    {
        // The material's entries are removed before it is called, and from the back, so that
        // RemoveAt does not shift an entry that is still to be tested. Every round removes at
        // least entry 0, which ends the outer loop.
        cMaterial* material = mMaterialUsers.At(0).material;
        for (int32_t i = mMaterialUsers.Count() - 1; i >= 0; --i)
            if (mMaterialUsers.At(i).material == material)
                mMaterialUsers.RemoveAt(i);
        material->ForgetStageTexture(this);
    }
}

// Makes no device texture, so it returns true even for a size or format the device will refuse;
// that shows up later, in Prepare or Lock. Whatever the object held before is dropped first. The
// picture size is not set here: the loaders store it after this call.
bool cTexture::Create(const cString& name, uint32_t width, uint32_t height, int32_t format, int32_t kind,
                      bool withChannels)
{
    if (mTexture)
    {
        Log(2, "Texture already exists. Overwriting.");
        ReleaseAll();
    }
    else
    {
        // Planes of an earlier size would not fit the new one.
        FreeChannels();
        // A failed Prepare leaves this flag set with no texture. Clearing it gives the new
        // settings a fresh attempt.
        mPrepared = false;
    }
    mWidth = width;
    mHeight = height;
    // An unknown format becomes kTextureFormatNone, which Prepare refuses, so gTextureFormats is
    // not indexed out of range.
    mFormat = format >= kTextureFormatNone && format <= kTextureFormatArgb32 ? format : kTextureFormatNone;
    mBytesPerTexel = mFormat == kTextureFormatA8 ? 1 : 4;
    SetName(name);
    mKind = kind;
    mLocked = false;
    mLockPitch = 0;
    mLockBits = nullptr;
    if (withChannels)
        CreateChannels();
    return true;
}

// Makes the device texture from the values Create recorded. The contents are not filled in here;
// the caller writes them through Lock.
void cTexture::Prepare()
{
    if (mPrepared)
        return;
    if (mKind == kTextureTemporary)
    {
        ::Log(0, "Texture " + GetName() + ": Warning! Temporary textures cannot be prepared for rendering.");
        return;
    }
    // Set before the attempt, so a refusal is logged once and later Lock calls simply fail.
    // Unprepare, ReleaseAll or Create allows another try.
    mPrepared = true;
    uint32_t usage = 0;
    platform::Pool pool = platform::Pool::Managed;
    switch (mKind)
    {
    case kTextureMipmapped:
        usage = platform::Usage::AutoGenMipmap;
        break;
    case kTextureDynamic:
        usage = platform::Usage::Dynamic;
        pool = platform::Pool::Default;
        break;
    case kTextureRenderTarget:
        usage = platform::Usage::RenderTarget;
        pool = platform::Pool::Default;
        break;
    case kTextureSystemMemory:
        pool = platform::Pool::SystemMem;
        break;
    default:
        break;
    }
    platform::Texture* made = nullptr;
    // The tests run left to right, so the format table is read only with a device present and a
    // real format.
    if (!gDevice || mFormat == kTextureFormatNone ||
        gDevice->CreateTexture(mWidth, mHeight, 1, usage, gTextureFormats[mFormat], pool, &made) !=
            platform::Result::Ok)
    {
        Log(0, "Texture cannot be prepared for rendering.");
        mTexture = nullptr;
        return;
    }
    mTexture = made;
}

// Gives up the device texture but keeps size, format, kind and planes, so a later Prepare can make
// it again and WriteChannels can refill it from the planes.
void cTexture::Unprepare()
{
    if (!mPrepared)
        return;
    mPrepared = false;
    ReleaseDeviceTexture();
}

void cTexture::ReleaseDeviceTexture()
{
    // The lock must end first, because Unlock needs the texture pointer that is cleared below.
    if (mLocked)
        Unlock();
    if (mTexture)
    {
        // Release returns the number of references still held elsewhere; a count above zero means
        // the device object outlives this pointer.
        uint32_t left = mTexture->Release();
        mTexture = nullptr;
        if (left)
            Log(0, "References remained: " + cString::FromInt(int32_t(left)));
    }
}

void cTexture::ReleaseAll()
{
    FreeChannels();
    ReleaseDeviceTexture();
    mPrepared = false;
    // As a temporary texture it can no longer be prepared, so a stray Lock does not bring back an
    // empty device texture. Create sets the kind anew.
    mKind = kTextureTemporary;
}

// Makes the device texture on first use; on success mLockBits and mLockPitch are valid until
// Unlock. Locks do not nest: a second call returns true and keeps the first call's mode, and a
// single Unlock ends both.
bool cTexture::Lock(bool readOnly)
{
    if (mLocked)
        return true;
    if (!mPrepared)
        Prepare();
    if (!mTexture)
        return false;
    platform::LockedRect locked;
    if (mTexture->LockRect(0, locked, nullptr, readOnly ? platform::LockFlag::ReadOnly : 0) !=
        platform::Result::Ok)
        return false;
    mLocked = true;
    mLockPitch = locked.pitch;
    mLockBits = static_cast<uint8_t*>(locked.bits);
    return true;
}

void cTexture::Unlock()
{
    if (!mLocked)
        return;
    if (mTexture)
        mTexture->UnlockRect(0);
    mLocked = false;
    mLockPitch = 0;
    mLockBits = nullptr;
}

// Unlike Lock, this does not prepare the texture, so it returns null until something else has. A
// failed call also gives null, whatever it wrote to the pointer.
platform::Surface* cTexture::GetSurface()
{
    platform::Surface* surface = nullptr;
    if (mTexture && mTexture->GetSurfaceLevel(0, &surface) != platform::Result::Ok)
        surface = nullptr;
    return surface;
}

// The share of the texture's width that the picture fills: 300 texels in a texture of 512 give
// about 0.586. With either size at zero the whole width counts.
float cTexture::GetUScale() const
{
    return mImageWidth && mWidth ? float(mImageWidth) / float(mWidth) : 1.0f;
}

float cTexture::GetVScale() const
{
    return mImageHeight && mHeight ? float(mImageHeight) / float(mHeight) : 1.0f;
}

// ---- channel planes

void cTexture::FreeChannels()
{
    // Null entries are skipped in the tally, so planes that were not created are not subtracted.
    for (float*& plane : mChannels)
    {
        if (plane)
            platform::Tally(platform::Holding::TextureCopies, -int64_t(PlaneBytes()));
        delete[] plane;
        plane = nullptr;
    }
    mHasChannels = false;
    mChannelsDirty = false;
}

void cTexture::CreateChannels()
{
    if (mHasChannels)
    {
        Log(2, "ChannelData already exists.");
        return;
    }
    size_t texels = size_t(mWidth) * mHeight;
    for (int32_t p = 0; p < PlaneCount(); ++p)
    {
        // The trailing () zeroes the plane. ClearChannel and CopyChannel rely on this when the
        // texels cannot be read: they then start from zeros, not from random memory.
        mChannels[p] = new float[texels]();
        platform::Tally(platform::Holding::TextureCopies, int64_t(PlaneBytes()));
    }
    mHasChannels = true;
}

// Refills the planes from the texels, so plane edits not yet written are lost and the dirty flag
// is cleared. If the lock fails, planes and flag stay as they were.
void cTexture::ReadChannels()
{
    if (!mHasChannels || !Lock(true))
        return;
    for (uint32_t y = 0; y < mHeight; ++y)
    {
        // Rows are stepped by the pitch the lock returned, which may be larger than the width in
        // bytes, while the planes are packed without gaps.
        const uint8_t* row = mLockBits + size_t(y) * size_t(mLockPitch);
        size_t at = size_t(y) * mWidth;
        for (uint32_t x = 0; x < mWidth; ++x, ++at)
        {
            if (mFormat == kTextureFormatA8)
            {
                mChannels[0][at] = float(row[x]) / 256.0f;
                continue;
            }
            // Planes are ordered alpha, red, green, blue and texel bytes the other way round. A
            // byte of 255 becomes about 0.996, and ToByte turns it back into exactly 255.
            const uint8_t* texel = row + size_t(x) * 4;
            mChannels[0][at] = float(texel[3]) / 256.0f;
            mChannels[1][at] = float(texel[2]) / 256.0f;
            mChannels[2][at] = float(texel[1]) / 256.0f;
            mChannels[3][at] = float(texel[0]) / 256.0f;
        }
    }
    Unlock();
    mChannelsDirty = false;
}

void cTexture::WriteChannels()
{
    // The planes count as written even without a device texture: a temporary texture would otherwise
    // be tried again every frame.
    mChannelsDirty = false;
    if (!mHasChannels || !Lock(false))
        return;
    for (uint32_t y = 0; y < mHeight; ++y)
    {
        uint8_t* row = mLockBits + size_t(y) * size_t(mLockPitch);
        size_t at = size_t(y) * mWidth;
        for (uint32_t x = 0; x < mWidth; ++x, ++at)
        {
            if (mFormat == kTextureFormatA8)
            {
                row[x] = ToByte(mChannels[0][at]);
                continue;
            }
            uint8_t* texel = row + size_t(x) * 4;
            texel[3] = ToByte(mChannels[0][at]);
            texel[2] = ToByte(mChannels[1][at]);
            texel[1] = ToByte(mChannels[2][at]);
            texel[0] = ToByte(mChannels[3][at]);
        }
    }
    Unlock();
}

void cTexture::WriteChannelsIfDirty()
{
    if (mHasChannels && mChannelsDirty)
        WriteChannels();
}

// Changes the planes only; the texels follow at the next WriteChannels. The selectors from
// kChannelAlpha to kChannelBlue double as plane indices, while an A8 texture has a single plane
// that any valid selector fills.
void cTexture::ClearChannel(int32_t selector, float value)
{
    if (selector < kChannelAlpha || selector > kChannelAll)
        return;
    if (!mHasChannels)
    {
        // The new planes are loaded from the texels first, so the channels that are not cleared
        // keep their contents when all of them are written back.
        CreateChannels();
        ReadChannels();
        Log(2, "No Channel Data. Channel data created. ");
    }
    size_t texels = size_t(mWidth) * mHeight;
    auto fill = [&](int32_t plane) { std::fill(mChannels[plane], mChannels[plane] + texels, value); };
    if (mFormat == kTextureFormatA8)
        fill(0);
    else if (selector <= kChannelBlue)
        fill(selector);
    else
        for (int32_t p = 1; p <= 3; ++p)
            fill(p);
    mChannelsDirty = true;
}

void cTexture::ClearColor(cColor color)
{
    ClearChannel(kChannelAlpha, float(ColorAlpha(color)) / 256.0f);
    // Stops here for A8, because each colour clear would land in the same single plane and replace
    // the alpha just set.
    if (mFormat == kTextureFormatA8)
        return;
    ClearChannel(kChannelRed, float(ColorRed(color)) / 256.0f);
    ClearChannel(kChannelGreen, float(ColorGreen(color)) / 256.0f);
    ClearChannel(kChannelBlue, float(ColorBlue(color)) / 256.0f);
}

// Works in two steps: the source planes are brought to this texture's size, then the selectors
// decide which plane goes where. Only planes change, and the texels follow at the next
// WriteChannels. A source without planes is given them and keeps them afterwards.
void cTexture::CopyChannel(cTexture* source, int32_t s, int32_t d, int32_t filter)
{
    if (!source || s < kChannelAlpha || s > kChannelAll || d < kChannelAlpha || d > kChannelAll)
        return;
    if (!source->mHasChannels)
    {
        source->CreateChannels();
        source->ReadChannels();
        Log(2, "Texture '" + source->GetName() + "' has no Channel Data! Channel data created.");
    }
    if (!mHasChannels)
    {
        CreateChannels();
        ReadChannels();
        Log(2, "No Channel Data. Channel data created. ");
    }
    // An A8 texture has only plane 0, so its selector is narrowed to alpha. This keeps the cases
    // below from reading source planes or writing target planes that do not exist.
    if (source->mFormat == kTextureFormatA8)
        s = kChannelAlpha;
    if (mFormat == kTextureFormatA8)
        d = kChannelAlpha;

    size_t texels = size_t(mWidth) * mHeight;
    int32_t sourcePlanes = source->PlaneCount();
    float* planes[4] = {};
    float* resampled[4] = {};
    // With equal sizes, planes borrows the source's own pointers. Only the arrays in resampled
    // belong to this call and are deleted at the end.
    bool sameSize = source->mWidth == mWidth && source->mHeight == mHeight;
    if (sameSize)
        std::copy(source->mChannels, source->mChannels + 4, planes);
    else if (filter == kCopyFilterOff || source->mWidth == 0 || source->mHeight == 0)
    {
        Log(3, "Copy from '" + source->GetName() + "' failed! Resampling needed.");
        return;
    }
    else
    {
        // Both source sizes are at least 1 here, so sw - 1 and sh - 1 below cannot wrap around.
        uint32_t sw = source->mWidth, sh = source->mHeight;
        for (int32_t p = 0; p < sourcePlanes; ++p)
        {
            resampled[p] = new float[texels];
            const float* from = source->mChannels[p];
            for (uint32_t y = 0; y < mHeight; ++y)
                for (uint32_t x = 0; x < mWidth; ++x)
                {
                    float v;
                    // Going from 4 texels to 8, target x = 3 reads source texel 3 * 4 / 8 = 1. The
                    // products are 64-bit, so large sizes cannot overflow.
                    if (filter == kCopyFilterPoint)
                        v = from[size_t(uint64_t(y) * sh / mHeight) * sw + size_t(uint64_t(x) * sw / mWidth)];
                    else
                    {
                        // Bilinear, texel centres matched.
                        float fx = std::clamp((float(x) + 0.5f) * float(sw) / float(mWidth) - 0.5f, 0.0f,
                                              float(sw - 1));
                        float fy = std::clamp((float(y) + 0.5f) * float(sh) / float(mHeight) - 0.5f, 0.0f,
                                              float(sh - 1));
                        // Going from 4 texels to 8, target x = 3 gives fx = 3.5 * 4 / 8 - 0.5 =
                        // 1.25, which is texel 1 weighted 0.75 plus texel 2 weighted 0.25. Target
                        // x = 0 would give -0.25 and is clamped to 0.
                        uint32_t x0 = uint32_t(fx), y0 = uint32_t(fy);
                        // At the last column or row the second neighbour is the texel itself, so
                        // nothing is read past the plane.
                        uint32_t x1 = std::min(x0 + 1, sw - 1), y1 = std::min(y0 + 1, sh - 1);
                        float ax = fx - float(x0), ay = fy - float(y0);
                        float top = from[size_t(y0) * sw + x0] * (1 - ax) + from[size_t(y0) * sw + x1] * ax;
                        float bottom =
                            from[size_t(y1) * sw + x0] * (1 - ax) + from[size_t(y1) * sw + x1] * ax;
                        v = top * (1 - ay) + bottom * ay;
                    }
                    resampled[p][size_t(y) * mWidth + x] = v;
                }
            planes[p] = resampled[p];
        }
    }

    auto copy = [&](int32_t to, int32_t from)
    { std::copy(planes[from], planes[from] + texels, mChannels[to]); };
    // A single source plane goes to one plane, to the three colour planes or to all four. Several
    // source planes going into one are averaged. "All" to "all" includes alpha, and the remaining
    // pairs copy just the three colour planes and leave this texture's alpha alone.
    bool sourcePlain = s <= kChannelBlue, destPlain = d <= kChannelBlue;
    if (sourcePlain && destPlain)
        copy(d, s);
    else if (sourcePlain && d == kChannelColor)
        for (int32_t p = 1; p <= 3; ++p)
            copy(p, s);
    else if (sourcePlain && d == kChannelAll)
        for (int32_t p = 0; p <= 3; ++p)
            copy(p, s);
    else if (destPlain)
    {
        // A grey value of the source's colour, for "all" also weighed by this texture's own alpha.
        for (size_t i = 0; i < texels; ++i)
        {
            // Colours of 0.2, 0.4 and 0.6 give 0.4; with "all" and an own alpha of 0.5 the result
            // is 0.2. When the target is the alpha plane itself, its old value is read before it
            // is replaced.
            float grey = (planes[1][i] + planes[2][i] + planes[3][i]) * 0.33333334f;
            mChannels[d][i] = s == kChannelAll ? grey * mChannels[0][i] : grey;
        }
    }
    else if (s == kChannelAll && d == kChannelAll)
        for (int32_t p = 0; p <= 3; ++p)
            copy(p, p);
    else
        for (int32_t p = 1; p <= 3; ++p)
            copy(p, p);
    // Entries that were not resampled are null, and deleting null does nothing.
    for (float* plane : resampled)
        delete[] plane;
    mChannelsDirty = true;
}

// Fills the planes straight from decoded RGBA bytes, for a texture that has no texels to read
// back. The area beyond the picture becomes zero. Without planes nothing is stored, so a temporary
// texture loaded without channels keeps the picture's size but not its pixels.
void cTexture::PlanesFromImage(const uint8_t* rgba, int32_t width, int32_t height)
{
    if (!mHasChannels)
        return;
    for (uint32_t y = 0; y < mHeight; ++y)
        for (uint32_t x = 0; x < mWidth; ++x)
        {
            size_t at = size_t(y) * mWidth + x;
            bool inside = int64_t(x) < width && int64_t(y) < height;
            const uint8_t* p = inside ? rgba + (size_t(y) * size_t(width) + x) * 4 : nullptr;
            if (mFormat == kTextureFormatA8)
            {
                mChannels[0][at] = p ? float(p[3]) / 256.0f : 0.0f;
                continue;
            }
            mChannels[0][at] = p ? float(p[3]) / 256.0f : 0.0f;
            mChannels[1][at] = p ? float(p[0]) / 256.0f : 0.0f;
            mChannels[2][at] = p ? float(p[1]) / 256.0f : 0.0f;
            mChannels[3][at] = p ? float(p[2]) / 256.0f : 0.0f;
        }
}

// ---- loading

namespace
{
// Without a device known yet, the largest texture every device we run on takes.
constexpr uint32_t kLargestTextureWithoutDevice = 4096;

// A picture larger than the device's largest texture is refused before it is decoded: a small file can
// ask for gigabytes of pixels, and the device could not hold them anyway.
bool FitsDevice(const cTexture& texture, int width, int height, const cString& path)
{
    // A gMaxTextureSize of zero means the device has not reported a limit yet.
    const uint32_t largest = gMaxTextureSize ? gMaxTextureSize : kLargestTextureWithoutDevice;
    if (width > 0 && height > 0 && uint32_t(width) <= largest && uint32_t(height) <= largest)
        return true;
    texture.Log(3, "Texture file '" + path + "' is " + cString::FromInt(width) + " x " +
                       cString::FromInt(height) + " pixels, larger than the largest texture (" +
                       cString::FromInt(int32_t(largest)) + "); it is not loaded.");
    return false;
}

// The pixels of a picture read whole into memory, or null; tooLarge tells a picture the device cannot
// hold (already logged) from one that does not decode.
uint8_t* DecodeFitting(const cTexture& texture, const cDataFile& data, const cString& path, int& width,
                       int& height, bool& tooLarge)
{
    tooLarge = false;
    if (!data.GetData() || data.GetSize() <= 0)
        return nullptr;
    const size_t size = size_t(data.GetSize());
    // A header whose size cannot be read is not refused here; Decode gets its try and has the last
    // word. Pixels it returns must be handed to picture::FreePixels.
    if (picture::ReadSize(data.GetData(), size, width, height) && !FitsDevice(texture, width, height, path))
    {
        tooLarge = true;
        return nullptr;
    }
    return picture::Decode(data.GetData(), size, width, height);
}
} // namespace

// Every failure returns before Create, so the texture then keeps what it held. Once Create has run
// the result is true, even if the device refused the texture.
bool cTexture::LoadFromPak(const cString& file, const cString& name, int32_t kind, bool withChannels)
{
    ColorShift shift;
    cString base = SplitSuffix(file, shift);
    cResourceManager* manager = cResourceManager::GetInstance();
    cString folder = manager ? manager->GetTextureFolder() : cString("textures");
    cFileSystem* files = GetFileSystem();
    if (!files)
        return false;
    cString path = folder + "_low/" + base + ".png";
    cDataFile* data = nullptr;
    // In low detail "textures_low/gem.png" is tried first, and a picture missing there falls back
    // to "textures/gem.png". Open hands back an object even for a missing file, so that one has to
    // be closed as well.
    if (manager && manager->IsLowDetail())
    {
        data = files->Open(path);
        if (!data->Exists())
        {
            files->Close(data);
            data = nullptr;
        }
    }
    if (!data)
    {
        path = folder + "/" + base + ".png";
        data = files->Open(path);
        if (!data->Exists())
        {
            files->Close(data);
            Log(3, "Texture file '" + path + "' not found.");
            return false;
        }
    }
    int w = 0, h = 0;
    bool tooLarge = false;
    uint8_t* rgba = DecodeFitting(*this, *data, path, w, h, tooLarge);
    if (!rgba)
    {
        files->Close(data);
        if (!tooLarge)
            Log(3, "Texture file '" + path + "' cannot be decoded.");
        return false;
    }

    // The sides are rounded up to powers of two: a 300 x 200 picture gets a 512 x 256 texture. The
    // true size is stored next, so that GetUScale and GetVScale can give the part in use.
    Create(name, PowerOfTwoAtLeast(w), PowerOfTwoAtLeast(h), kTextureFormatArgb32, kind, withChannels);
    mImageWidth = w;
    mImageHeight = h;
    // The kind is tested first, so a temporary texture is not sent to Lock, where Prepare would
    // log a warning.
    if (kind == kTextureTemporary || !Lock(false))
        // No device texture (temporary, or refused): the planes keep the picture.
        PlanesFromImage(rgba, w, h);
    else
    {
        ImageToTexels(mLockBits, mLockPitch, mWidth, mHeight, rgba, w, h, 0, shift);
        Unlock();
        // The planes are read back from the texels, not taken from the decoded pixels, so they
        // carry the colour shift too.
        if (mHasChannels)
            ReadChannels();
    }
    picture::FreePixels(rgba);
    files->Close(data);
    return true;
}

// Returns true only when the picture has reached a device texture. A file that does not decode
// leaves the texture as it was, but a failed lock comes after Create, when the earlier contents
// are already gone.
bool cTexture::LoadFromFile(const cString& path, const cString& name)
{
    // Read by the files layer from the working folder, never the pak: a FIFO, a device or a folder under
    // the picture's name is refused there with a line instead of being waited on.
    cFileSystem* files = GetFileSystem();
    if (!files)
        return false;
    cDataFile* data = files->Open("&" + path);
    int w = 0, h = 0;
    bool tooLarge = false;
    uint8_t* rgba = DecodeFitting(*this, *data, path, w, h, tooLarge);
    files->Close(data);
    if (!rgba)
        return false;
    // Each side is at least 1024 and is not rounded to a power of two: 640 x 480 gets 1024 x 1024,
    // with scales 0.625 and about 0.469, and 1500 x 900 gets 1500 x 1024.
    Create(name, uint32_t(std::max(1024, w)), uint32_t(std::max(1024, h)), kTextureFormatArgb32,
           kTextureMipmapped, false);
    mImageWidth = w;
    mImageHeight = h;
    bool drawn = Lock(false);
    if (drawn)
    {
        // The 255 fills the area beyond the picture with opaque white, where the pak loader leaves
        // it transparent black.
        ImageToTexels(mLockBits, mLockPitch, mWidth, mHeight, rgba, w, h, 255, ColorShift());
        Unlock();
        if (mHasChannels)
            ReadChannels();
    }
    picture::FreePixels(rgba);
    // A picture the device cannot hold is of no use: the caller drops it.
    return drawn;
}

// ---- colour conversions

void cTexture::RgbToHsv(int32_t r, int32_t g, int32_t b, float& h, float& s, float& v)
{
    // Takes bytes and gives hue in degrees and saturation and value in percent, the last two cut
    // to whole numbers. For (200, 100, 50) the value is 78, the saturation 150 * 100 / 200 = 75
    // and the hue 50 * 60 / 150 = 20.
    int32_t max = std::max({r, g, b}), min = std::min({r, g, b});
    v = float(int32_t(float(max) * 100.0f / 255.0f));
    h = s = 0.0f;
    // Greys and near-blacks keep hue and saturation at zero. Leaving here also avoids dividing by
    // a zero maximum or a zero spread.
    if (v == 0.0f || min >= max)
        return;
    s = float(int32_t(float(max - min) * 100.0f / float(max)));
    float k = 60.0f / float(max - min);
    // Red lies at 0 degrees, so a blue above the green would give a negative hue: (200, 50, 100)
    // gives -20, which becomes 340.
    if (r == max)
        h = float(g - b) * k + (g < b ? 360.0f : 0.0f);
    else if (g == max)
        h = float(b - r) * k + 120.0f;
    else
        h = float(r - g) * k + 240.0f;
}

void cTexture::HsvToRgb(int32_t h, int32_t s, int32_t v, float& r, float& g, float& b)
{
    // Brings any hue into 0 to 359: 370 becomes 10 and -30 becomes 330. The -1 in the negative
    // case makes -360 come out as 0 and not as 360.
    if (h >= 360)
        h %= 360;
    else if (h < 0)
        h = 359 - ((-h - 1) % 360);
    s = std::clamp(s, 0, 100);
    v = std::clamp(v, 0, 100);
    // d is the strongest channel and e the weakest, in whole steps. Hue 20, saturation 75 and
    // value 78 give d = 198 and e = 49, and the colour (198, 98, 49), slightly below the (200,
    // 100, 50) that RgbToHsv turns into those numbers.
    int32_t d = v * 255 / 100;
    int32_t e = (100 - s) * d / 100;
    // The climb from e to d per degree, spread over a sector of 60 degrees.
    float f = float(d - e) * 0.016666668f;
    float fe = float(e), fd = float(d);
    auto t = [](float x) { return float(int32_t(x)); };
    // In each sector one channel stays at d, one at e and the third slides between them. With hue
    // 90, d = 200 and e = 50, f is 2.5 and red is 30 * 2.5 + 50 = 125.
    if (h < 60)
        r = fd, g = t(float(h) * f + fe), b = fe;
    else if (h < 120)
        r = t(float(120 - h) * f + fe), g = fd, b = fe;
    else if (h < 180)
        r = fe, g = fd, b = t(float(h - 120) * f + fe);
    else if (h < 240)
        r = fe, g = t(float(240 - h) * f + fe), b = fd;
    else if (h < 300)
        r = t(float(h - 240) * f + fe), g = fe, b = fd;
    else
        r = fd, g = fe, b = t(float(360 - h) * f + fe);
}
