// picture.cpp -- fuzzes pictures (PNG, JPEG) through the texture loader, on a device of 1024 x 1024
#include "FuzzSupport.h"
#include "graphics/cTexture.h"

namespace
{
// A small device: a picture larger than its largest texture is refused, so no input decodes more
// than 1024 x 1024 pixels.
constexpr uint32_t kLargest = 1024;

void CheckLoaded(const cTexture& texture)
{
    // A loaded picture lies inside its texture, and the texture inside the device.
    if (texture.GetImageWidth() > int32_t(texture.GetWidth()) || texture.GetWidth() > kLargest ||
        texture.GetHeight() > kLargest)
        __builtin_trap();
}
} // namespace

// One loader per input, chosen by its length, so that a large picture is decoded once and the time
// bound is its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::RecordingRenderer* renderer = new fuzz::RecordingRenderer(kLargest);
    (void)renderer;
    if (size > 1 << 20)
        return 0;
    const size_t path = size % 3;
    if (path < 2)
    {
        fuzz::WriteInput(fuzz::Folder() / "data" / "textures" / "fuzz.png", data, size);
        cTexture texture;
        if (texture.LoadFromPak("fuzz", "fuzz", path == 0 ? kTextureMipmapped : kTextureTemporary, path == 1))
            CheckLoaded(texture);
        return 0;
    }
    // The splash pictures come from the working folder, not the pak.
    fuzz::WriteInput(fuzz::Folder() / "splash.jpg", data, size);
    cTexture splash;
    if (splash.LoadFromFile("splash.jpg", "splash"))
        CheckLoaded(splash);
    return 0;
}
