// GlAdapter.cpp -- display modes from SDL, limits from a probe context, devices over OpenGL
#include "platform/gl/GlAdapter.h"

#include "platform/gl/GlDevice.h"
#include "platform/gl/GlFunctions.h"

#include <SDL2/SDL.h>
#include <algorithm>

namespace platform::gl
{
namespace
{
// Texture stages the stage programs evaluate.
constexpr uint32_t kStages = 2;

// Reads the texture limit from a throwaway context on a hidden window; 0 when OpenGL 3.3 is missing.
uint32_t ProbeMaxTextureSize()
{
    // The attributes come before the window, since SDL chooses the window's pixel format from them
    // when it makes it.
    PrepareDeviceWindowAttributes();
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window)
        return 0;
    uint32_t size = 0;
    if (SDL_GLContext context = SDL_GL_CreateContext(window))
    {
        auto getIntegerv = reinterpret_cast<PFNGLGETINTEGERVPROC>(SDL_GL_GetProcAddress("glGetIntegerv"));
        GLint major = 0, minor = 0, maxSize = 0;
        if (getIntegerv)
        {
            getIntegerv(GL_MAJOR_VERSION, &major);
            getIntegerv(GL_MINOR_VERSION, &minor);
            getIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
        }
        // Major 4 passes whatever its minor; 3.2 fails and leaves size 0. The three values also
        // stay 0 when glGetIntegerv was not found, so that case reports failure too.
        if (major > 3 || (major == 3 && minor >= 3))
            size = uint32_t(std::max(maxSize, 0));
        // The context is let go and deleted while its window still exists, and the window goes
        // last.
        SDL_GL_MakeCurrent(window, nullptr);
        SDL_GL_DeleteContext(context);
    }
    SDL_DestroyWindow(window);
    return size;
}

// Video and the OpenGL library start once and stay for the life of the process: drivers leak when they
// are unloaded, and every new device would load them again.
bool StartVideoOnce()
{
    // -1 means not tried yet, 0 failed, 1 started. A failure is remembered too, so later calls
    // return false without trying again.
    static int started = -1;
    if (started < 0)
    {
        started = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 && SDL_GL_LoadLibrary(nullptr) == 0;
        if (!started)
            SDL_LogError(SDL_LOG_CATEGORY_VIDEO, "device: no OpenGL video: %s", SDL_GetError());
    }
    return started > 0;
}
} // namespace

// Starts video, then fills the description: the display part from ReadDisplayDescription, the caps
// from the probed texture limit. A limit of 0 or an unreadable display gives the half-made adapter
// back through Release.
GlAdapter* GlAdapter::Create()
{
    if (!StartVideoOnce())
        return nullptr;
    auto* adapter = new GlAdapter;
    uint32_t maxSize = ProbeMaxTextureSize();
    if (maxSize == 0 || !ReadDisplayDescription(adapter->mDescription))
    {
        adapter->Release();
        return nullptr;
    }
    adapter->mDescription.caps = {maxSize, maxSize, kStages, kStages, false};
    return adapter;
}

GlAdapter::~GlAdapter() = default;

uint32_t GlAdapter::GetAdapterModeCount(Format format)
{
    return uint32_t(std::count_if(mDescription.modes.begin(), mDescription.modes.end(),
                                  [format](const AdapterMode& m) { return m.format == format; }));
}

Result GlAdapter::EnumAdapterModes(Format format, uint32_t index, AdapterMode& mode)
{
    // index counts down on modes of the wanted format alone, because the format test
    // short-circuits the decrement. With index 1 the first match lowers it to 0 and the second is
    // returned; past the last match the call is invalid.
    for (const AdapterMode& m : mDescription.modes)
        if (m.format == format && index-- == 0)
        {
            mode = m;
            return Result::Ok;
        }
    return Result::InvalidCall;
}

Result GlAdapter::GetAdapterDisplayMode(AdapterMode& mode)
{
    // The mode the display shows now, which a fullscreen device may have changed.
    SDL_DisplayMode m;
    if (SDL_GetCurrentDisplayMode(0, &m) != 0)
        return Result::NotAvailable;
    // SDL's signed numbers are held at 0 or above before they become unsigned; the format is that
    // of the desktop recorded at creation.
    mode = {uint32_t(std::max(m.w, 0)), uint32_t(std::max(m.h, 0)), uint32_t(std::max(m.refresh_rate, 0)),
            mDescription.desktop.format};
    return Result::Ok;
}

Result GlAdapter::GetDeviceCaps(Caps& caps)
{
    caps = mDescription.caps;
    return Result::Ok;
}

void GlAdapter::GetWorkArea(uint32_t& width, uint32_t& height)
{
    width = mDescription.workWidth;
    height = mDescription.workHeight;
}

bool GlAdapter::ListsMode(Format format, uint32_t width, uint32_t height) const
{
    return std::any_of(mDescription.modes.begin(), mDescription.modes.end(),
                       [&](const AdapterMode& m) {
                           return (format == Format::Unknown || m.format == format) && m.width == width &&
                                  m.height == height;
                       });
}

Result GlAdapter::CreateDevice(SDL_Window* window, uint32_t, PresentParameters& params, Device** device)
{
    *device = nullptr;
    if (params.backBufferFormat != Format::Unknown && params.backBufferFormat != Format::A8R8G8B8 &&
        params.backBufferFormat != Format::X8R8G8B8)
        return Result::NotAvailable;
    // The depth format counts only when the device is to make its own depth buffer.
    if (params.enableAutoDepthStencil && params.autoDepthStencilFormat != Format::D24X8 &&
        params.autoDepthStencilFormat != Format::D24S8 && params.autoDepthStencilFormat != Format::D16)
        return Result::NotAvailable;
    GlDevice* made = nullptr;
    // A device window named in params wins over the window argument.
    Result r = GlDevice::Create(this, params.deviceWindow ? params.deviceWindow : window, params, &made);
    *device = made;
    return r;
}

Adapter* CreateAdapter()
{
    return GlAdapter::Create();
}
} // namespace platform::gl
