// cScreen.cpp -- the game window and the device's fallback chain of formats, sizes and modes
#include "graphics/cScreen.h"

#include "kernel/FatalError.h"
#include "kernel/cTarq.h"
#include "platform/Window.h"

#include <algorithm>

using platform::Format;
using platform::Result;

namespace
{
// The six back-buffer and depth formats tried in turn; Unknown stands for the desktop's format.
struct Attempt
{
    // Looked up among the adapter's modes first, then handed to the device as its back-buffer
    // format. Create swaps Unknown for mDesktop.format on the way.
    Format backBuffer;
    Format depth;
    // Logged once the device call has returned, whether it worked or not. An attempt skipped for
    // want of a matching mode logs nothing.
    const char* message;
};
// The order is a preference: all three back buffers are tried with the 24 bit depth buffer before
// any is tried with 16 bits.
const Attempt kAttempts[6] = {
    {Format::A8R8G8B8, Format::D24X8, "Trying backbuffer format ARGB32 with software vertex processing..."},
    {Format::X8R8G8B8, Format::D24X8, "Trying backbuffer format XRGB32 with software vertex processing..."},
    {Format::Unknown, Format::D24X8, "Trying backbuffer format DESKTOP with software vertex processing..."},
    {Format::A8R8G8B8, Format::D16,
     "Trying backbuffer format ARGB32 with 16 bit depth buffer and software processing..."},
    {Format::X8R8G8B8, Format::D16,
     "Trying backbuffer format XRGB32 with 16 bit depth buffer and software processing..."},
    {Format::Unknown, Format::D16,
     "Trying backbuffer format DESKTOP with 16 bit depth buffer and software processing..."},
};

// Without an application object the window counts as wanted, so it is shown.
bool WindowWanted()
{
    cTarq* application = GetApplication();
    return !application || application->IsWindowVisible();
}

cString SizeText(int32_t width, int32_t height)
{
    return cString::FromInt(width) + "X" + cString::FromInt(height) + ".";
}

// A window's client size for the size asked: none (0 x 0), or one beyond three quarters of the work
// area, gets those three quarters; no window is wider than 16:9. The window system adds the frames.
void FitWindow(int32_t workWidth, int32_t workHeight, int32_t& width, int32_t& height)
{
    // One side out of range replaces both. With a work area of 1920 x 1040 the limits are 1440 and
    // 780, so 1600 x 700 becomes 1440 x 780, and the width cap below then makes it 1386 x 780.
    if (width <= 0 || height <= 0 || width > (workWidth / 4) * 3 || height > (workHeight / 4) * 3)
    {
        width = (workWidth / 4) * 3;
        height = (workHeight / 4) * 3;
    }
    // The product is taken in 64 bits so that height * 1920 cannot overflow. The division
    // truncates: 780 * 1920 / 1080 gives 1386.
    width = int32_t(std::min<int64_t>(width, int64_t(height) * 1920 / 1080));
}

} // namespace

cScreen::cScreen()
{
    SetName("Screen");
    SetType("SCREEN");
}

cScreen::~cScreen()
{
    if (mCreated)
        Destroy();
    // Still needed when Destroy was skipped: a windowed Create that finds no format returns false
    // with its window made but mCreated unset.
    mWindow.reset();
}

void cScreen::SetDirect3D(platform::Adapter* adapter)
{
    // Later calls are ignored, even with another adapter, until Shutdown clears the flag.
    if (mDirect3DSet)
        return;
    mAdapter = adapter;
    mDirect3DSet = true;
}

bool cScreen::MakeWindow(const cString& title, int32_t x, int32_t y, int32_t width, int32_t height,
                         bool windowed)
{
    platform::PrepareDeviceWindowAttributes();
    mWindow =
        platform::Window::Create(title.CStr(), x, y, width, height,
                                 windowed ? platform::WindowStyle::Fixed : platform::WindowStyle::Popup);
    if (!mWindow)
    {
        ShowFatalError("Cannot create window.");
        return false;
    }
    if (WindowWanted())
    {
        mWindow->Show();
        mWindow->Raise();
    }
    return true;
}

void cScreen::Restyle(bool windowed, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!mWindow)
        return;
    mWindow->SetStyle(windowed ? platform::WindowStyle::Resizable : platform::WindowStyle::Popup);
    mWindow->Place(x, y, width, height);
    if (WindowWanted())
        mWindow->Show();
}

void cScreen::DropWindow()
{
    mWindow.reset();
}

bool cScreen::Create(const cString& title, int32_t width, int32_t height, int32_t bitsPerPixel, bool windowed,
                     platform::Device** device)
{
    if (!mAdapter)
        return false;
    // Decides between two paths for the whole call: reset keeps the device and its window,
    // otherwise both are made here. The flag is set only on success, so the retries of a first
    // creation are still creations.
    const bool reset = mDeviceExists;
    if (!reset)
    {
        Log(0, "Creating DirectX 9 device...");
        // Read only while no device exists, so resets go on using the desktop size and format
        // found at creation.
        mAdapter->GetAdapterDisplayMode(mDesktop);
    }
    else
        Log(0, "Resetting DirectX 9 device...");

    // A negative size (what a number out of range reads as) gets the default, on the retries of the
    // fallback chain too. One too large needs nothing here: a window is clamped to the work area, and
    // fullscreen finds no mode and goes windowed.
    if (width < 0 || height < 0)
    {
        Log(2, "Screen size " + cString::FromInt(width) + " x " + cString::FromInt(height) +
                   " cannot be shown. The default size is used.");
        // One negative side discards both: -1 x 600 becomes 0 x 0, which the code below turns into
        // the default for the mode.
        width = height = 0;
    }

    // The work area stands for the client area of a maximised window; the window system adds frames.
    uint32_t workWidth = 0, workHeight = 0;
    mAdapter->GetWorkArea(workWidth, workHeight);
    const int32_t fw = int32_t(workWidth), fh = int32_t(workHeight);
    int32_t w = width, h = height;
    int32_t x = 0, y = 0;
    if (windowed)
    {
        FitWindow(fw, fh, w, h);
        Log(0, "Window " + SizeText(w, h));
        // Centres the client size in the work area: 1386 x 780 in 1920 x 1040 lands at 267, 130.
        x = (fw - w) / 2;
        y = (fh - h) / 2;
    }
    else
    {
        if (w == 0 || h == 0)
        {
            w = int32_t(mDesktop.width);
            h = int32_t(mDesktop.height);
        }
        Log(0, "Fullscreen " + SizeText(w, h));
    }

    // Tells whether this very call made a window, so that the fallback drops only its own. Each
    // retry starts with a fresh flag.
    bool madeWindow = false;
    // The window has to exist before the device, which is given its handle. In fullscreen this
    // waits for the loop, so no popup is made until a format offers the size.
    if (windowed)
    {
        if (reset)
            Restyle(true, x, y, w, h);
        else
        {
            if (!MakeWindow(title, x, y, w, h, true))
                return false;
            madeWindow = true;
        }
    }

    platform::PresentParameters base;
    base.swapEffect = platform::SwapEffect::Discard;
    base.presentationInterval = platform::PresentInterval::One;
    base.enableAutoDepthStencil = true;
    base.windowed = windowed;
    // In a window the count and size stay 0, and Direct3D 9 then takes the back-buffer size from
    // the client area. Fullscreen needs the exact size of a display mode.
    base.backBufferCount = windowed ? 0 : 1;
    base.backBufferWidth = windowed ? 0 : uint32_t(w);
    base.backBufferHeight = windowed ? 0 : uint32_t(h);
    base.refreshRate = 0;

    bool done = false;
    // Starts as the present device on a reset, because Reset does not fill it in. The assignment
    // after the loop is then right for both paths.
    platform::Device* made = reset ? mDevice : nullptr;
    platform::PresentParameters params;
    for (const Attempt& attempt : kAttempts)
    {
        Format format = attempt.backBuffer == Format::Unknown ? mDesktop.format : attempt.backBuffer;
        uint32_t modes = mAdapter->GetAdapterModeCount(format);
        // A window only needs the format to have some mode. Fullscreen needs one whose width and
        // height both equal the size asked, and the search stops at the first match.
        bool offered = windowed && modes != 0;
        for (uint32_t i = 0; !windowed && i < modes && !offered; ++i)
        {
            platform::AdapterMode mode;
            offered = mAdapter->EnumAdapterModes(format, i, mode) == Result::Ok && int32_t(mode.width) == w &&
                      int32_t(mode.height) == h;
        }
        if (!offered)
            continue;
        if (!windowed)
        {
            if (reset)
                Restyle(false, 0, 0, w, h);
            else if (!madeWindow)
            {
                if (!MakeWindow(title, 0, 0, w, h, false))
                    return false;
                madeWindow = true;
            }
        }
        else if (reset)
            Restyle(true, x, y, w, h);
        // Copied afresh for each attempt so that nothing set for a failed one carries over to the
        // next.
        params = base;
        params.backBufferFormat = format;
        params.autoDepthStencilFormat = attempt.depth;
        params.deviceWindow = mWindow ? mWindow->Handle() : nullptr;
        Result r = reset ? mDevice->Reset(params)
                         : mAdapter->CreateDevice(params.deviceWindow,
                                                  platform::CreateFlag::SoftwareVertexProcessing |
                                                      platform::CreateFlag::Multithreaded,
                                                  params, &made);
        Log(0, attempt.message);
        if (r == Result::Ok)
        {
            done = true;
            break;
        }
    }

    if (!done)
    {
        // Windowed mode is the end of the chain, which is what stops the recursion. Fullscreen 960
        // wide on a 1920 wide desktop goes to 1280 x 800 fullscreen, then 1280 x 800 windowed,
        // then fails here.
        if (windowed)
        {
            ShowFatalError("Suitable video mode cannot be found!");
            return false;
        }
        // The retries start over; a window this call made goes first.
        if (!reset && madeWindow)
            DropWindow();
        if (w == 960)
        {
            if (mDesktop.width > 1280)
            {
                if (!reset)
                    Log(0, "Trying 1280x800 mode...");
                return Create(title, 1280, 800, bitsPerPixel, false, device);
            }
            Log(0, "Trying 800x600 mode...");
            return Create(title, 800, 600, bitsPerPixel, false, device);
        }
        if (!reset)
            Log(0, "Trying windowed mode...");
        // Passes on w and h, not the arguments: a 0 x 0 request has become the desktop size by
        // now, which FitWindow cuts down to three quarters of the work area.
        return Create(title, w, h, bitsPerPixel, true, device);
    }

    mDeviceExists = true;
    Log(0, "Device successfully created.");
    Log(0, " ");
    mDevice = made;
    if (device)
        *device = mDevice;
    // The size, mode and parameters are stored only after success, so a failed call leaves the
    // getters with their former values.
    mWidth = w;
    mHeight = h;
    // Only remembered: the choice of format above does not look at it.
    mBitsPerPixel = bitsPerPixel;
    mCreated = true;
    mWindowed = windowed;
    mParams = params;
    return true;
}

void cScreen::Destroy()
{
    if (!mCreated)
        return;
    // The device goes before the window it presents to.
    if (mDevice)
        mDevice->Release();
    mDevice = nullptr;
    DropWindow();
    mCreated = false;
    mWidth = mHeight = mBitsPerPixel = 0;
}

void cScreen::Shutdown()
{
    if (mCreated)
        Destroy();
    mAdapter = nullptr;
    // Lets SetDirect3D accept an adapter again.
    mDirect3DSet = false;
}

void cScreen::SetWindowSize(int32_t width, int32_t height)
{
    if (!mWindowed || !mWindow)
        return;
    // The size a window is made at: 0 x 0 is the default here too, not a window of nothing.
    uint32_t workWidth = 0, workHeight = 0;
    if (mAdapter)
        mAdapter->GetWorkArea(workWidth, workHeight);
    FitWindow(int32_t(workWidth), int32_t(workHeight), width, height);
    // Only the stored size and the window change here; the device is not reset by this call.
    mWidth = width;
    mHeight = height;
    int32_t x = 0, y = 0;
    mWindow->GetPosition(x, y);
    mWindow->Place(x, y, width, height);
}
