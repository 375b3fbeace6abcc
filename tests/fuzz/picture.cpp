// picture.cpp -- fuzzes pictures (PNG, JPEG) through the texture loader, on a device of 2048 x 2048
#include "FuzzSupport.h"
#include "graphics/cTexture.h"

namespace
{
void CheckLoaded(const cTexture& texture)
{
    // A loaded picture lies inside its texture, and the texture inside the device.
    if (texture.GetImageWidth() > int32_t(texture.GetWidth()) || texture.GetWidth() > 2048 ||
        texture.GetHeight() > 2048)
        __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::RecordingRenderer* renderer = new fuzz::RecordingRenderer(2048);
    (void)renderer;
    if (size > 1 << 20)
        return 0;
    fuzz::WriteInput(fuzz::Folder() / "data" / "textures" / "fuzz.png", data, size);
    for (int32_t kind : {int32_t(kTextureMipmapped), int32_t(kTextureTemporary)})
    {
        cTexture texture;
        if (texture.LoadFromPak("fuzz", "fuzz", kind, true))
            CheckLoaded(texture);
    }
    // The splash pictures are read by path.
    fuzz::WriteInput(fuzz::Folder() / "splash.jpg", data, size);
    cTexture splash;
    if (splash.LoadFromFile("splash.jpg", "splash"))
        CheckLoaded(splash);
    return 0;
}
