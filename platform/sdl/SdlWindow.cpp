// SdlWindow.cpp -- the game window and its message queue over SDL
#include "platform/Window.h"

#include "platform/Cursor.h"
#include "platform/Keyboard.h"
#include "platform/Signals.h"
#include "platform/sdl/SdlKeyMap.h"

#include <SDL2/SDL.h>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>

namespace platform
{
namespace
{
// Everything the game reads comes through here, oldest first: translated SDL events, the quit
// signal, the message source and posted messages are all appended at the back, and PeekMessage
// takes from the front.
std::deque<Message> gQueue;
// Not owning: Window::Create adds an entry and the destructor removes it, so when the main window
// goes, the next oldest takes its place.
std::vector<Window*> gWindows; // creation order: the first is the main window
MessageSource* gSource = nullptr;
bool gVideoUp = false;
// Scratch list for the message source, kept between calls so that its storage is reused.
std::vector<Message> gPolled;

void Queue(uint32_t id, int32_t value = 0)
{
    Message m;
    m.id = id;
    m.value = value;
    gQueue.push_back(std::move(m));
}

void QueueMouse(uint32_t id, int32_t x, int32_t y)
{
    Message m;
    m.id = id;
    m.x = x;
    m.y = y;
    gQueue.push_back(std::move(m));
}

#if defined(__SANITIZE_ADDRESS__)
// Mesa's GL drivers keep a few one-time allocations in their own globals and are unloaded before the
// leak check runs, which then reports them. Pinned, they stay mapped and their globals are scanned.
void PinGlDrivers()
{
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*)
        {
            const char* name = info->dlpi_name;
            // RTLD_NOLOAD only finds a library that is already loaded, so nothing new is brought
            // in; RTLD_NODELETE then keeps it mapped after its last close.
            if (name && (std::strstr(name, "/dri/") || std::strstr(name, "libgallium") ||
                         std::strstr(name, "_mesa.so")))
                dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            // Zero lets dl_iterate_phdr go on to the next library; any other value would end the
            // walk.
            return 0;
        },
        nullptr);
}
#else
void PinGlDrivers() {}
#endif

// Ignores case; a null driver matches no name.
bool NameIs(const char* driver, const char* name)
{
    return driver && SDL_strcasecmp(driver, name) == 0;
}
} // namespace

// The message translation needs the window's remembered state.
struct WindowAccess
{
    static Window* Find(uint32_t windowId)
    {
        for (Window* w : gWindows)
            if (SDL_GetWindowID(w->mWindow) == windowId)
                return w;
        return nullptr;
    }

    static void WindowEvent(const SDL_WindowEvent& e)
    {
        // Windows that are not ours (a device's probe window) say nothing to the game.
        Window* w = Find(e.windowID);
        if (!w)
            return;
        switch (e.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            Queue(kMsgActivate, 1);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            ForgetKeyTaps(); // a tap before the window left the front is not read after it comes back
            Queue(kMsgActivate, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Queue(kMsgClose);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            w->mMinimised = true;
            Queue(kMsgSysCommand, kScMinimize);
            break;
        case SDL_WINDOWEVENT_MAXIMIZED:
            w->mMaximised = true;
            Queue(kMsgSysCommand, kScMaximize);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            // A restore from the task bar asks first and then opens, as the desktop does.
            if (w->mMinimised || w->mMaximised)
            {
                // A minimised window queues the restore command and then the query, a merely
                // maximised one just the command. Both flags are cleared afterwards, so a further
                // RESTORED event without a new minimise or maximise queues nothing.
                Queue(kMsgSysCommand, kScRestore);
                if (w->mMinimised)
                    Queue(kMsgQueryOpen);
                w->mMinimised = false;
                w->mMaximised = false;
            }
            break;
        case SDL_WINDOWEVENT_LEAVE:
            if (w->mTrackingLeave)
            {
                // One request gives one message: later leaves stay silent until TrackMouseLeave is
                // called again.
                w->mTrackingLeave = false;
                Queue(kMsgMouseLeave);
            }
            break;
        default:
            break;
        }
    }
};

namespace
{
// Turns one SDL event into any number of queued messages: none for an event the game has no use
// for, several for a text input of several characters.
void Translate(const SDL_Event& e)
{
    switch (e.type)
    {
    case SDL_QUIT:
        Queue(kMsgQuit, 0);
        break;
    case SDL_WINDOWEVENT:
        WindowAccess::WindowEvent(e.window);
        break;
    case SDL_MOUSEMOTION:
        QueueMouse(kMsgMouseMove, e.motion.x, e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        // Stays 0 for a button without a message of its own, such as a side button, and the event
        // is then dropped.
        uint32_t id = 0;
        if (e.button.button == SDL_BUTTON_LEFT)
            id = down ? kMsgLButtonDown : kMsgLButtonUp;
        else if (e.button.button == SDL_BUTTON_MIDDLE)
            id = down ? kMsgMButtonDown : kMsgMButtonUp;
        else if (e.button.button == SDL_BUTTON_RIGHT)
            id = down ? kMsgRButtonDown : kMsgRButtonUp;
        if (id)
            QueueMouse(id, e.button.x, e.button.y);
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        int32_t notches = e.wheel.y;
        // SDL marks reversed ("natural") scrolling as flipped; negating restores the wheel's own
        // direction. A flipped y of -2 becomes 2 and is queued as 240. A purely sideways scroll
        // has y 0 and queues nothing.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
        if (notches != 0)
            Queue(kMsgMouseWheel, notches * 120);
        break;
    }
    case SDL_TEXTINPUT:
        // One message per byte of the converted text. The cast keeps codes above 127 positive:
        // byte 0xE9 arrives as 233, not as -23.
        for (char c : CodePageFromUtf8(e.text.text))
            Queue(kMsgChar, uint8_t(c));
        break;
    case SDL_KEYDOWN:
        // Key repeats come through here too and are not filtered, so a held Backspace keeps
        // queuing character 8.
        NoteKeyPressed(e.key.keysym.scancode);
        // These keys type no text in SDL, but the console and the text entries take them as characters.
        switch (e.key.keysym.sym)
        {
        case SDLK_BACKSPACE:
            Queue(kMsgChar, 8);
            break;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            Queue(kMsgChar, 13);
            break;
        case SDLK_ESCAPE:
            Queue(kMsgChar, 27);
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}
} // namespace

// May be called again at any time: once video is up it returns at once, and after a failure the
// next call tries afresh. Functions that need the display call it themselves, so no caller has to
// start video first.
bool InitVideo()
{
    if (gVideoUp)
        return true;
    // The program ends through its own quit sequence, not when its window closes; the quit signals
    // are ours (SIGHUP too, which the video system leaves alone).
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // SDL reads this hint while its event system starts, so it has to be set before
    // SDL_InitSubSystem.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    InstallQuitSignals();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        return false;
    gVideoUp = true;
    // Before this point ShowCursor could move only its counter, not SDL's cursor. One earlier
    // ShowCursor(false) leaves the counter at -1, and the hiding is caught up here.
    if (CursorCounter() < 0)
        SDL_ShowCursor(SDL_DISABLE);
    return true;
}

// Messages not yet read are dropped. A call while video is down does nothing.
void ShutdownVideo()
{
    if (!gVideoUp)
        return;
    gQueue.clear();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    gVideoUp = false;
}

std::string LastError()
{
    return SDL_GetError();
}

bool IsHeadless()
{
    // SDL has no current driver until video is up, so before that the environment's choice is
    // read. If that is unset too, the run does not count as headless.
    const char* driver = gVideoUp ? SDL_GetCurrentVideoDriver() : SDL_getenv("SDL_VIDEODRIVER");
    return NameIs(driver, "offscreen") || NameIs(driver, "dummy");
}

// Asks about the first display only, starting video if needed. On failure the caller gets a
// default-constructed DisplayMode rather than an error.
DisplayMode DesktopMode()
{
    DisplayMode mode;
    SDL_DisplayMode sdl;
    if (InitVideo() && SDL_GetDesktopDisplayMode(0, &sdl) == 0)
        mode = {sdl.w, sdl.h, sdl.refresh_rate};
    return mode;
}

DisplayMode WorkArea()
{
    // Starting from the desktop mode keeps its refresh rate, and leaves the full desktop size as
    // the answer when SDL reports no usable bounds or an empty rectangle.
    DisplayMode mode = DesktopMode();
    SDL_Rect r;
    if (gVideoUp && SDL_GetDisplayUsableBounds(0, &r) == 0 && r.w > 0 && r.h > 0)
    {
        mode.width = r.w;
        mode.height = r.h;
    }
    return mode;
}

// Modes of the first display in SDL's order. One size can appear several times, for instance at
// different refresh rates. The list is empty when video cannot start.
std::vector<DisplayMode> DisplayModes()
{
    std::vector<DisplayMode> modes;
    if (!InitVideo())
        return modes;
    const int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode sdl;
        if (SDL_GetDisplayMode(0, i, &sdl) == 0)
            modes.push_back({sdl.w, sdl.h, sdl.refresh_rate});
    }
    return modes;
}

// Width and height are maximised separately over the desktop and listed modes of every display, so
// the result may be a size that no display has: 2560x1440 beside 1200x1920 gives 2560x1920. The
// refresh rate is not filled in.
DisplayMode LargestDisplaySize()
{
    DisplayMode largest;
    if (!InitVideo())
        return largest;
    auto take = [&largest](const SDL_DisplayMode& m)
    {
        largest.width = std::max(largest.width, m.w);
        largest.height = std::max(largest.height, m.h);
    };
    for (int display = 0, displays = SDL_GetNumVideoDisplays(); display < displays; ++display)
    {
        SDL_DisplayMode sdl;
        if (SDL_GetDesktopDisplayMode(display, &sdl) == 0)
            take(sdl);
        for (int i = 0, count = SDL_GetNumDisplayModes(display); i < count; ++i)
            if (SDL_GetDisplayMode(display, i, &sdl) == 0)
                take(sdl);
    }
    return largest;
}

// The pointer is kept without ownership, so the source has to outlive its use here or be replaced
// first. Null turns polling off.
void SetMessageSource(MessageSource* source)
{
    gSource = source;
}

// Each call first drains every source into the queue and then hands out a single message, so the
// caller loops until it returns false.
bool PeekMessage(Message& out)
{
    if (gVideoUp)
    {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            Translate(e);
    }
    // Outside the video test, so a quit signal is delivered even when video never came up.
    if (TakeQuitSignal())
        Queue(kMsgQuit, 0);
    if (gSource)
    {
        // The entries moved out during the last call are still in the list as empty shells;
        // without this they would be queued again.
        gPolled.clear();
        gSource->Poll(gPolled);
        for (Message& m : gPolled)
            gQueue.push_back(std::move(m));
    }
    if (gQueue.empty())
        return false;
    out = std::move(gQueue.front());
    gQueue.pop_front();
    // Acted on when it is read, not when it is posted, and still returned to the caller.
    if (out.id == kMsgShowWindow)
    {
        if (Window* main = MainWindow())
            main->ShowNormal();
    }
    return true;
}

// Lands behind what is already queued but ahead of SDL events that PeekMessage has not collected
// yet.
void PostMessage(const Message& message)
{
    gQueue.push_back(message);
}

void PostQuitMessage(int32_t code)
{
    Queue(kMsgQuit, code);
}

// The window comes back hidden, so the caller has to show it. Null means that video or the window
// failed; LastError then has SDL's reason.
std::unique_ptr<Window> Window::Create(const std::string& title, int32_t x, int32_t y, int32_t width,
                                       int32_t height, WindowStyle style)
{
    if (!InitVideo())
        return nullptr;
    // SDL picks the window's pixel format from these attributes while creating it, so they must be
    // set before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    uint32_t flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    if (style == WindowStyle::Resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    else if (style == WindowStyle::Popup)
        flags |= SDL_WINDOW_BORDERLESS;
    SDL_Window* sdl = SDL_CreateWindow(title.c_str(), x, y, std::max(width, 1), std::max(height, 1), flags);
    if (!sdl)
        return nullptr;
    // Only after an OpenGL window exists are the drivers loaded; any earlier the pinning would
    // find nothing to hold.
    PinGlDrivers();
    std::unique_ptr<Window> window(new Window);
    window->mWindow = sdl;
    window->mStyle = style;
    // Registered once mWindow is set, because WindowAccess::Find asks SDL for the id of every
    // listed window.
    gWindows.push_back(window.get());
    return window;
}

Window::~Window()
{
    // Leaves the list before the SDL window is destroyed, so event lookup and MainWindow cannot
    // come upon a dead window.
    gWindows.erase(std::remove(gWindows.begin(), gWindows.end(), this), gWindows.end());
    if (mWindow)
        SDL_DestroyWindow(mWindow);
}

void Window::Show()
{
    SDL_ShowWindow(mWindow);
}

void Window::Hide()
{
    SDL_HideWindow(mWindow);
}

void Window::ShowNormal()
{
    if (IsMinimised())
        SDL_RestoreWindow(mWindow);
    SDL_ShowWindow(mWindow);
    SDL_RaiseWindow(mWindow);
}

void Window::Raise()
{
    SDL_RaiseWindow(mWindow);
}

bool Window::IsVisible() const
{
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_SHOWN) != 0;
}

void Window::SetTitle(const std::string& title)
{
    SDL_SetWindowTitle(mWindow, title.c_str());
}

void Window::SetStyle(WindowStyle style)
{
    mStyle = style;
    SDL_SetWindowBordered(mWindow, style == WindowStyle::Popup ? SDL_FALSE : SDL_TRUE);
    SDL_SetWindowResizable(mWindow, style == WindowStyle::Resizable ? SDL_TRUE : SDL_FALSE);
}

// The size is that of the client area, without borders, and is raised to at least 1x1.
void Window::Place(int32_t x, int32_t y, int32_t width, int32_t height)
{
    SDL_SetWindowSize(mWindow, std::max(width, 1), std::max(height, 1));
    SDL_SetWindowPosition(mWindow, x, y);
}

void Window::GetPosition(int32_t& x, int32_t& y) const
{
    int sx = 0, sy = 0;
    SDL_GetWindowPosition(mWindow, &sx, &sy);
    x = sx;
    y = sy;
}

void Window::GetClientSize(int32_t& width, int32_t& height) const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(mWindow, &w, &h);
    width = w;
    height = h;
}

void Window::GetBorders(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const
{
    int t = 0, l = 0, b = 0, r = 0;
    // SDL's order is top, left, bottom, right, unlike this method's parameters. Where the driver
    // cannot tell, all four are 0.
    if (SDL_GetWindowBordersSize(mWindow, &t, &l, &b, &r) != 0)
        t = l = b = r = 0;
    left = l;
    top = t;
    right = r;
    bottom = b;
}

// The desktop's own size uses desktop fullscreen and leaves the monitor's mode alone; another size
// needs a listed mode that matches exactly and switches to it. On a 1920x1080 desktop, 1920x1080
// takes the first path and 1024x768 the second.
bool Window::SetFullscreen(int32_t width, int32_t height)
{
    // SDL answers with a negative index on failure; the first display is used then.
    const int display = std::max(SDL_GetWindowDisplayIndex(mWindow), 0);
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) == 0 && desktop.w == width && desktop.h == height)
        return SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0 || mode.w != width || mode.h != height)
            continue;
        // The mode has to be chosen before going fullscreen, as SDL_WINDOW_FULLSCREEN switches to
        // whatever mode the window has set.
        if (SDL_SetWindowDisplayMode(mWindow, &mode) != 0)
            return false;
        return SDL_SetWindowFullscreen(mWindow, SDL_WINDOW_FULLSCREEN) == 0;
    }
    // No SDL call has failed at this point, so the reason is set by hand for LastError to return.
    SDL_SetError("The display has no mode of %dx%d", int(width), int(height));
    return false;
}

void Window::SetWindowed()
{
    SDL_SetWindowFullscreen(mWindow, 0);
}

bool Window::IsFullscreen() const
{
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so both kinds of fullscreen count.
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool Window::IsMinimised() const
{
    // The messages' own record counts too: some drivers report the change without the flag.
    return mMinimised || (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_MINIMIZED) != 0;
}

bool Window::IsInFront() const
{
    // With no desktop to hand out focus, a headless window counts as being in front.
    if (IsHeadless())
        return true;
    return (SDL_GetWindowFlags(mWindow) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

// Arms a single kMsgMouseLeave for the next time the pointer leaves the window.
bool Window::TrackMouseLeave()
{
    mTrackingLeave = true;
    return true;
}

void Window::AllowScreenSaver(bool allow)
{
    if (!InitVideo())
        return;
    if (allow)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

Window* MainWindow()
{
    return gWindows.empty() ? nullptr : gWindows.front();
}

void ShowMessageBox(const std::string& title, const std::string& text)
{
    // Headless there is nobody to click the box away: it would hang the run.
    if (IsHeadless())
        return;
    Window* main = MainWindow();
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(),
                             main ? main->Handle() : nullptr);
}
} // namespace platform
