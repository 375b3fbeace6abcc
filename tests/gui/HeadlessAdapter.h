// HeadlessAdapter.h -- the OpenGL adapter offering its desktop mode, for pictures on the headless driver
#pragma once
#include "platform/Device.h"
#include "platform/gl/GlAdapter.h"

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
} // namespace guitest
