// Window.h -- the game window, its message queue, display metrics and the fatal-error box
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace platform
{
// Message ids, numbered as the desktop window messages they stand for, so that a window procedure
// written against those reads the same here.
enum MessageId : uint32_t
{
    kMsgActivate = 0x0006,   // value: 1 activated, 0 deactivated
    kMsgClose = 0x0010,      // the user asked to close the window
    kMsgQuit = 0x0012,       // the system asked the program to end; value: exit code
    kMsgQueryOpen = 0x0013,  // a minimised window is being restored
    kMsgShowWindow = 0x0018, // another copy asked this one to come to the front
    kMsgCopyData = 0x004A,   // text: one line from another program
    kMsgChar = 0x0102,       // value: one character of the game's code page
    kMsgSysCommand = 0x0112, // value: one of the kSc codes
    kMsgMouseMove = 0x0200,  // x, y: client pixels
    kMsgLButtonDown = 0x0201,
    kMsgLButtonUp = 0x0202,
    kMsgRButtonDown = 0x0204,
    kMsgRButtonUp = 0x0205,
    kMsgMButtonDown = 0x0207,
    kMsgMButtonUp = 0x0208,
    kMsgMouseWheel = 0x020A, // value: signed delta, 120 per notch, positive away from the user
    kMsgMouseLeave = 0x02A3, // sent once after Window::TrackMouseLeave, when the pointer leaves
};

enum SysCommand : int32_t
{
    kScMinimize = 0xF020,
    kScMaximize = 0xF030,
    kScRestore = 0xF120,
    kScScreenSave = 0xF140,
    kScMonitorPower = 0xF170,
};

struct Message
{
    uint32_t id = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t value = 0;
    uint32_t data = 0; // copy-data: the sender's dwData
    std::string text;  // copy-data: the line, up to its first zero byte
};

// Something besides the window system that delivers messages (the engine link); polled by PeekMessage.
class MessageSource
{
  public:
    virtual ~MessageSource() = default;
    // Appends the messages that arrived since the last poll; must not block.
    virtual void Poll(std::vector<Message>& out) = 0;
};
// One source at a time; null removes it.
void SetMessageSource(MessageSource* source);

// Moves every waiting system event and every message of the source into the queue, in the order they
// came, then removes the oldest message; false when none waits. A kMsgShowWindow is carried out on the
// main window (restored, shown, raised) as it is removed, then handed on like any other.
bool PeekMessage(Message& out);
// Appends a message to the queue (kMsgQuit with the code as value for PostQuitMessage).
void PostMessage(const Message& message);
void PostQuitMessage(int32_t code);

struct DisplayMode
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t refreshRate = 0;
};

// Starts the video system once (later calls do nothing); false with the reason in LastError().
bool InitVideo();
// Ends the video system; every window must be gone.
void ShutdownVideo();
std::string LastError();
// True for the offscreen and dummy video drivers: no display, no user in front of it.
bool IsHeadless();

DisplayMode DesktopMode();
// The desktop area a window may use (without panels and task bars).
DisplayMode WorkArea();
// Every fullscreen mode of the main display, largest first.
std::vector<DisplayMode> DisplayModes();
// The widest and the tallest size any display shows, its desktop or any of its modes (each measure on
// its own); 0 x 0 when the video system tells none.
DisplayMode LargestDisplaySize();

enum class WindowStyle
{
    Fixed,     // title bar and minimise, no sizing frame
    Resizable, // title bar with a sizing frame
    Popup,     // no frame: fullscreen play
};

// The game window. It is made for OpenGL (3.3 core, double-buffered, 24-bit depth, 8-bit stencil)
// so that the device can create its context on Handle(). Created hidden.
class Window
{
  public:
    // Null on failure, with the reason in LastError(). The first window alive is the main window.
    static std::unique_ptr<Window> Create(const std::string& title, int32_t x, int32_t y, int32_t width,
                                          int32_t height, WindowStyle style);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* Handle() const { return mWindow; }

    void Show();
    void Hide();
    // Restores a minimised window, shows it and brings it to the front.
    void ShowNormal();
    void Raise();
    bool IsVisible() const;

    void SetTitle(const std::string& title);
    void SetStyle(WindowStyle style);
    WindowStyle GetStyle() const { return mStyle; }
    // Moves the window and sets its client size.
    void Place(int32_t x, int32_t y, int32_t width, int32_t height);
    void GetPosition(int32_t& x, int32_t& y) const;
    void GetClientSize(int32_t& width, int32_t& height) const;
    // Size of the frame around the client area, when the system tells it (else zero).
    void GetBorders(int32_t& left, int32_t& top, int32_t& right, int32_t& bottom) const;

    // Fullscreen at exactly that display mode (the desktop size keeps the desktop's mode);
    // false when the display has no such mode.
    bool SetFullscreen(int32_t width, int32_t height);
    void SetWindowed();
    bool IsFullscreen() const;

    bool IsMinimised() const;
    // The window has the keyboard focus. Headless runs count as always in front.
    bool IsInFront() const;

    // Asks for one kMsgMouseLeave when the pointer next leaves the window; true when granted.
    bool TrackMouseLeave();

    // Screen saver and monitor power-off: allowed in windowed play, refused in fullscreen.
    static void AllowScreenSaver(bool allow);

  private:
    Window() = default;
    friend struct WindowAccess;
    SDL_Window* mWindow = nullptr;
    WindowStyle mStyle = WindowStyle::Fixed;
    bool mMinimised = false;
    bool mMaximised = false;
    bool mTrackingLeave = false;
};

// The first window alive, or null.
Window* MainWindow();

// Shows a modal error box over the main window. Headless runs show none (nobody could close it): the
// caller also reports the text elsewhere (ShowFatalError logs it and writes it to stderr).
void ShowMessageBox(const std::string& title, const std::string& text);
} // namespace platform
