// cScreen.h -- the game window and its device, made through the fallback chain of formats, sizes and modes
#pragma once
#include <cstdint>
#include <memory>

#include "kernel/cModule.h"
#include "kernel/cString.h"
#include "platform/Device.h"

namespace platform
{
class Window;
}

// Module "Screen", type "SCREEN", a child of the renderer, which makes one per device. The first
// Create makes window and device; later calls reset that device with new parameters (size, windowed or
// fullscreen) and restyle the same window. Ownership: it owns the window and the device, not the adapter.
class cScreen : public cModule
{
  public:
    cScreen();
    ~cScreen() override;

    // Stores the adapter once.
    void SetDirect3D(platform::Adapter* adapter);
    // Creates (or resets) window and device; true when a device is usable. 0 x 0 means the desktop
    // size in fullscreen and three quarters of the work area in a window. *device gets the device.
    bool Create(const cString& title, int32_t width, int32_t height, int32_t bitsPerPixel, bool windowed,
                platform::Device** device);
    // Releases the device and destroys the window.
    void Destroy();
    // Destroy, then the adapter is forgotten.
    void Shutdown();
    // Windowed only: the client size, the window's top-left corner kept; the size is fitted to the
    // work area as Create fits it (0 x 0 is the default size).
    void SetWindowSize(int32_t width, int32_t height);
    platform::PresentParameters GetPresentParameters() const { return mParams; }

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    bool IsWindowed() const { return mWindowed; }
    bool IsCreated() const { return mCreated; }
    platform::Device* GetDevice() const { return mDevice; }
    platform::Window* GetWindow() const { return mWindow.get(); }
    const platform::AdapterMode& GetDesktopMode() const { return mDesktop; }

  private:
    // The attempts of one size and mode; false when all six failed.
    bool TryFormats(const cString& title, int32_t width, int32_t height, bool windowed, bool reset,
                    int32_t outerWidth, int32_t outerHeight, int32_t x, int32_t y);
    bool MakeWindow(const cString& title, int32_t x, int32_t y, int32_t width, int32_t height, bool windowed);
    void Restyle(bool windowed, int32_t x, int32_t y, int32_t width, int32_t height);
    void DropWindow();

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    int32_t mBitsPerPixel = 0;
    bool mDirect3DSet = false;
    bool mCreated = false;
    bool mWindowed = false;
    bool mDeviceExists = false;
    platform::Adapter* mAdapter = nullptr;
    platform::Device* mDevice = nullptr;
    platform::AdapterMode mDesktop;
    platform::PresentParameters mParams;
    std::unique_ptr<platform::Window> mWindow;
};
