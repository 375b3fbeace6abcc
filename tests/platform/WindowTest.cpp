// WindowTest.cpp -- system events become window messages in order; cursor counter; headless window
#include "platform/Cursor.h"
#include "platform/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// Each test gets its own SDL window, pushes made-up SDL events into the system queue and reads
// what the pump makes of them through Drain().
class WindowMessages : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        window = platform::Window::Create("messages", 10, 20, 320, 200, platform::WindowStyle::Fixed);
        ASSERT_TRUE(window) << platform::LastError();
        Drain(); // whatever the system said about the new window
    }

    // PeekMessage returns false when nothing is waiting, so this empties the queue and keeps the
    // messages in the order they came.
    std::vector<platform::Message> Drain()
    {
        std::vector<platform::Message> got;
        platform::Message m;
        while (platform::PeekMessage(m))
            got.push_back(m);
        return got;
    }

    // The event carries the id of the test's window, since a window event with a foreign id gives
    // no message.
    void PushWindowEvent(uint8_t event)
    {
        SDL_Event e = {};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = SDL_GetWindowID(window->Handle());
        e.window.event = event;
        SDL_PushEvent(&e);
    }

    // Only the key code is filled in. Key, text and mouse events leave their window id at zero,
    // unlike the window events above.
    void PushKey(SDL_Keycode key)
    {
        SDL_Event e = {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = key;
        SDL_PushEvent(&e);
    }

    void PushText(const char* text)
    {
        SDL_Event e = {};
        e.type = SDL_TEXTINPUT;
        // The event starts zeroed and the copy stops one byte short of the buffer, so the text
        // stays terminated even when it is cut.
        std::strncpy(e.text.text, text, sizeof e.text.text - 1);
        SDL_PushEvent(&e);
    }

    void PushButton(bool down, uint8_t button, int x, int y)
    {
        SDL_Event e = {};
        e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
    }

    void PushMotion(int x, int y)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
    }

    // SDL marks reversed scrolling with the direction field and leaves y as it is, so the pump has
    // to turn the sign itself.
    void PushWheel(int y, bool flipped)
    {
        SDL_Event e = {};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.y = y;
        e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
        SDL_PushEvent(&e);
    }

    std::unique_ptr<platform::Window> window;
};

// The part of a message that ExpectMessages compares; the text of a message is not among it.
struct Expected
{
    uint32_t id;
    int32_t value;
    int32_t x;
    int32_t y;
};

void ExpectMessages(const std::vector<platform::Message>& got, const std::vector<Expected>& expected)
{
    // A fatal failure here leaves this helper, which keeps the loop from indexing past the shorter
    // list, but the calling test goes on.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i)
    {
        EXPECT_EQ(got[i].id, expected[i].id) << "message " << i;
        EXPECT_EQ(got[i].value, expected[i].value) << "message " << i;
        EXPECT_EQ(got[i].x, expected[i].x) << "message " << i;
        EXPECT_EQ(got[i].y, expected[i].y) << "message " << i;
    }
}

TEST_F(WindowMessages, EventsArriveAsMessagesInTheirOrder)
{
    using namespace platform;
    // Gaining the focus gives kMsgActivate with value 1, and losing it gives the same message with
    // value 0.
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    PushMotion(5, 7);
    PushButton(true, SDL_BUTTON_LEFT, 5, 7);
    PushButton(false, SDL_BUTTON_LEFT, 5, 7);
    PushButton(true, SDL_BUTTON_RIGHT, 6, 8);
    PushButton(false, SDL_BUTTON_MIDDLE, 6, 8);
    PushButton(true, SDL_BUTTON_X1, 6, 8); // no message of its own
    // One wheel step is worth 120, so -2 becomes -240, and a flipped 1 becomes -120.
    PushWheel(1, false);
    PushWheel(-2, false);
    PushWheel(1, true);
    // The UTF-8 text holds three characters and gives three messages, each with a one-byte code:
    // 'a', 0xE9 for U+00E9, and 0x80 for the euro sign, which is its place in Windows-1252.
    PushText("a\xC3\xA9\xE2\x82\xAC");
    // These keys produce no text input, so they arrive as the control characters 8, 13 and 27.
    // Both Enter keys give 13.
    PushKey(SDLK_BACKSPACE);
    PushKey(SDLK_RETURN);
    PushKey(SDLK_KP_ENTER);
    PushKey(SDLK_ESCAPE);
    PushKey(SDLK_a); // typed text comes as text input, not as a key
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    // Nineteen events also give nineteen messages, but not one for one: the X1 button and the A
    // key give none, while the text gives three.
    ExpectMessages(
        Drain(), {
                     {kMsgActivate, 1, 0, 0},     {kMsgMouseMove, 0, 5, 7},     {kMsgLButtonDown, 0, 5, 7},
                     {kMsgLButtonUp, 0, 5, 7},    {kMsgRButtonDown, 0, 6, 8},   {kMsgMButtonUp, 0, 6, 8},
                     {kMsgMouseWheel, 120, 0, 0}, {kMsgMouseWheel, -240, 0, 0}, {kMsgMouseWheel, -120, 0, 0},
                     {kMsgChar, 'a', 0, 0},       {kMsgChar, 0xE9, 0, 0},       {kMsgChar, 0x80, 0, 0},
                     {kMsgChar, 8, 0, 0},         {kMsgChar, 13, 0, 0},         {kMsgChar, 13, 0, 0},
                     {kMsgChar, 27, 0, 0},        {kMsgActivate, 0, 0, 0},      {kMsgClose, 0, 0, 0},
                     {kMsgQuit, 0, 0, 0},
                 });
}

TEST_F(WindowMessages, MinimiseAndRestoreAsSystemCommands)
{
    using namespace platform;
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED); // not minimised: nothing to restore
    SDL_Event foreign = {};
    foreign.type = SDL_WINDOWEVENT;
    foreign.window.windowID = SDL_GetWindowID(window->Handle()) + 1000; // a window that is not the game's
    foreign.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&foreign);
    // The pump remembers the minimised state: leaving it gives kScRestore followed by
    // kMsgQueryOpen, while the restore after maximising gives kScRestore alone.
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    ExpectMessages(Drain(), {
                                {kMsgSysCommand, kScMinimize, 0, 0},
                                {kMsgSysCommand, kScRestore, 0, 0},
                                {kMsgQueryOpen, 0, 0, 0},
                                {kMsgSysCommand, kScMaximize, 0, 0},
                                {kMsgSysCommand, kScRestore, 0, 0},
                            });
}

TEST_F(WindowMessages, MouseLeaveComesOnceAfterEachRequest)
{
    using namespace platform;
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    EXPECT_TRUE(Drain().empty()) << "nobody asked for it";
    ASSERT_TRUE(window->TrackMouseLeave());
    // The first leave uses up the request, so the second one passes without a message until
    // TrackMouseLeave is called again.
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    PushWindowEvent(SDL_WINDOWEVENT_LEAVE);
    ExpectMessages(Drain(), {{kMsgMouseLeave, 0, 0, 0}});
}

class FakeSource : public platform::MessageSource
{
  public:
    // Hands over everything pending and then forgets it, so that a later poll in the same drain
    // does not deliver a message twice.
    void Poll(std::vector<platform::Message>& out) override
    {
        for (auto& m : pending)
            out.push_back(m);
        pending.clear();
    }
    std::vector<platform::Message> pending;
};

TEST_F(WindowMessages, SourceMessagesQueueBehindEventsAndShowWindowRaises)
{
    using namespace platform;
    FakeSource source;
    SetMessageSource(&source);
    Message line;
    line.id = kMsgCopyData;
    line.text = "listmodules";
    source.pending.push_back(line);
    Message show;
    show.id = kMsgShowWindow;
    source.pending.push_back(show);
    PushMotion(1, 2);
    // Posted last but delivered first: the quit message with value 3 comes ahead of the mouse
    // motion, and the source's two messages follow in their own order.
    PostQuitMessage(3);
    // The window starts hidden and the test does not show it itself, so the visibility checked at
    // the end comes from draining kMsgShowWindow.
    ASSERT_FALSE(window->IsVisible());
    std::vector<Message> got = Drain();
    // The source is a local object, so it is taken out once the drain no longer needs it.
    SetMessageSource(nullptr);
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0].id, uint32_t(kMsgQuit));
    EXPECT_EQ(got[0].value, 3);
    EXPECT_EQ(got[1].id, uint32_t(kMsgMouseMove));
    EXPECT_EQ(got[2].id, uint32_t(kMsgCopyData));
    EXPECT_EQ(got[2].text, "listmodules");
    EXPECT_EQ(got[3].id, uint32_t(kMsgShowWindow));
    EXPECT_TRUE(window->IsVisible()) << "the show request brings the window up";
}

TEST_F(WindowMessages, HeadlessWindowIsInFrontAndPlaced)
{
    EXPECT_TRUE(platform::IsHeadless());
    EXPECT_TRUE(window->IsInFront());
    EXPECT_FALSE(window->IsMinimised());
    EXPECT_EQ(platform::MainWindow(), window.get());
    // The size given to Place is the client size: GetClientSize reads back the same 400 by 300 in
    // place of the 320 by 200 from SetUp.
    window->Place(30, 40, 400, 300);
    int32_t w = 0, h = 0;
    window->GetClientSize(w, h);
    EXPECT_EQ(w, 400);
    EXPECT_EQ(h, 300);
    auto second = platform::Window::Create("second", 0, 0, 32, 32, platform::WindowStyle::Popup);
    ASSERT_TRUE(second);
    EXPECT_EQ(platform::MainWindow(), window.get()) << "the first window stays the main one";
    EXPECT_NE(SDL_GetWindowFlags(window->Handle()) & SDL_WINDOW_OPENGL, 0u);
}

TEST(Cursor, CounterShowsTheCursorAtZeroAndAbove)
{
    ASSERT_EQ(platform::CursorCounter(), 0);
    // Showing adds one, hiding takes one away, and the call returns the new count. Two hides
    // therefore need two shows to get back to zero.
    const struct
    {
        bool show;
        int32_t counter;
    } steps[] = {{false, -1}, {false, -2}, {true, -1}, {true, 0}, {true, 1}, {false, 0}};
    for (const auto& step : steps)
        EXPECT_EQ(platform::ShowCursor(step.show), step.counter);
    // The rule the window procedure uses: hide until below zero, show until zero or more.
    while (platform::ShowCursor(false) >= 0)
    {
    }
    EXPECT_EQ(platform::CursorCounter(), -1);
    while (platform::ShowCursor(true) < 0)
    {
    }
    EXPECT_EQ(platform::CursorCounter(), 0);
}
} // namespace

namespace
{
// The video system is started by the first window of the run and ended once after the last test.
class VideoEnvironment : public ::testing::Environment
{
  public:
    void TearDown() override { platform::ShutdownVideo(); }
};
// Initialising this variable registers the environment before the tests run. The test framework
// takes ownership of the object, so nothing here deletes it.
const auto* const gVideoEnvironment = ::testing::AddGlobalTestEnvironment(new VideoEnvironment);
} // namespace
