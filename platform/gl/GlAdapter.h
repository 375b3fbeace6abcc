// GlAdapter.h -- the display adapter of the OpenGL backend: SDL's display modes and OpenGL's limits
#pragma once
#include "platform/Device.h"

namespace platform::gl
{
class GlAdapter : public Adapter
{
  public:
    // Starts SDL video (kept for the process) and probes OpenGL 3.3 core on a hidden window; null when either
    // is missing.
    static GlAdapter* Create();
    ~GlAdapter() override;

    uint32_t GetAdapterModeCount(Format format) override;
    Result EnumAdapterModes(Format format, uint32_t index, AdapterMode& mode) override;
    Result GetAdapterDisplayMode(AdapterMode& mode) override;
    Result GetDeviceCaps(Caps& caps) override;
    void GetWorkArea(uint32_t& width, uint32_t& height) override;
    Result CreateDevice(SDL_Window* window, uint32_t createFlags, PresentParameters& params,
                        Device** device) override;

    // Whether the display offers width x height in format (any format for Unknown).
    bool ListsMode(Format format, uint32_t width, uint32_t height) const;

  private:
    GlAdapter() = default;
    AdapterDescription mDescription;
};

Adapter* CreateAdapter();
} // namespace platform::gl
