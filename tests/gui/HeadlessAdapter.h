// HeadlessAdapter.h -- the OpenGL adapter offering its desktop mode, for pictures on the headless driver
#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Device.h"
#include "platform/gl/GlAdapter.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace guitest
{
// The OpenGL adapter, except that the display offers its desktop mode: the headless video driver
// lists a single mode of size 0 and no format, which no back buffer matches.
class HeadlessAdapter : public platform::Adapter
{
  public:
    explicit HeadlessAdapter(platform::Adapter* gl) : mGl(gl) { mGl->GetAdapterDisplayMode(mDesktop); }
    ~HeadlessAdapter() override { mGl->Release(); }
    uint32_t GetAdapterModeCount(platform::Format format) override
    {
        return format == mDesktop.format ? 1 : 0;
    }
    platform::Result EnumAdapterModes(platform::Format format, uint32_t index,
                                      platform::AdapterMode& mode) override
    {
        if (format != mDesktop.format || index != 0)
            return platform::Result::InvalidCall;
        mode = mDesktop;
        return platform::Result::Ok;
    }
    platform::Result GetAdapterDisplayMode(platform::AdapterMode& mode) override
    {
        mode = mDesktop;
        return platform::Result::Ok;
    }
    platform::Result GetDeviceCaps(platform::Caps& caps) override { return mGl->GetDeviceCaps(caps); }
    void GetWorkArea(uint32_t& width, uint32_t& height) override { mGl->GetWorkArea(width, height); }
    platform::Result CreateDevice(SDL_Window* window, uint32_t flags, platform::PresentParameters& params,
                                  platform::Device** device) override
    {
        return mGl->CreateDevice(window, flags, params, device);
    }

  private:
    platform::Adapter* mGl;
    platform::AdapterMode mDesktop;
};

// Renderers made from now on draw on llvmpipe through the headless adapter.
inline void UseHeadlessOpenGl()
{
    platform::SetAdapterFactory(
        []() -> platform::Adapter*
        {
            platform::Adapter* gl = platform::gl::CreateAdapter();
            return gl ? new HeadlessAdapter(gl) : nullptr;
        });
}

// Writes back-buffer pixels (0xAARRGGBB, opaque) as a PNG in folder beside the build, for a look;
// false when the file could not be written.
inline bool SavePicture(const std::vector<uint32_t>& pixels, int width, int height, const std::string& folder,
                        const std::string& name)
{
    std::vector<uint8_t> rgba(pixels.size() * 4);
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        rgba[i * 4] = uint8_t(pixels[i] >> 16);
        rgba[i * 4 + 1] = uint8_t(pixels[i] >> 8);
        rgba[i * 4 + 2] = uint8_t(pixels[i]);
        rgba[i * 4 + 3] = 255;
    }
    std::filesystem::create_directories(folder);
    return stbi_write_png((folder + "/" + name + ".png").c_str(), width, height, 4, rgba.data(), width * 4) != 0;
}
} // namespace guitest
