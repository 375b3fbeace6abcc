// picture.cpp -- fuzzes pictures (PNG, JPEG) through the texture loader, on a device of 2048 x 2048
#include <memory>

#include "FuzzSupport.h"
#include "graphics/cRenderer.h"
#include "graphics/cTexture.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "platform/Clock.h"
#include "platform/recording/RecordingDevice.h"

namespace
{
struct Device
{
    Device()
    {
        fuzz::Folder();
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        platform::SetClockHooks(hooks);
        interpreter = std::make_unique<cInterpreter>();
        files = std::make_unique<cFileSystem>();
        platform::AdapterDescription description =
            platform::recording::RecordingAdapter::DefaultDescription();
        description.caps.maxTextureWidth = description.caps.maxTextureHeight = 2048;
        adapter = new platform::recording::RecordingAdapter(description);
        platform::SetAdapterFactory(
            [this]
            {
                adapter->AddRef();
                return adapter;
            });
        renderer = std::make_unique<cRenderer>();
        if (!renderer->CreateDirect3D() || !renderer->InitDevice("Fuzz", 800, 600, true))
            std::abort();
    }
    std::unique_ptr<cInterpreter> interpreter;
    std::unique_ptr<cFileSystem> files;
    platform::recording::RecordingAdapter* adapter = nullptr;
    std::unique_ptr<cRenderer> renderer;
};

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
    static Device* device = new Device;
    (void)device;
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
