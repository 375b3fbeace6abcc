// KeyboardTest.cpp -- scan-code map, key state bytes, acquire rules and the code page of typed text
#include "platform/Keyboard.h"
#include "platform/Window.h"
#include "platform/sdl/SdlKeyMap.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>

namespace
{
struct KeyCase
{
    SDL_Scancode sdl;
    uint8_t scanCode;
};

TEST(Keyboard, ScanCodesOfTheKeysTheGameNames)
{
    const KeyCase cases[] = {
        {SDL_SCANCODE_ESCAPE, 1},     {SDL_SCANCODE_1, 2},           {SDL_SCANCODE_0, 11},
        {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15},        {SDL_SCANCODE_Q, 16},
        {SDL_SCANCODE_RETURN, 28},    {SDL_SCANCODE_LCTRL, 29},      {SDL_SCANCODE_A, 30},
        {SDL_SCANCODE_LSHIFT, 42},    {SDL_SCANCODE_Z, 44},          {SDL_SCANCODE_RSHIFT, 54},
        {SDL_SCANCODE_LALT, 56},      {SDL_SCANCODE_SPACE, 57},      {SDL_SCANCODE_F1, 59},
        {SDL_SCANCODE_F10, 68},       {SDL_SCANCODE_KP_7, 71},       {SDL_SCANCODE_KP_0, 82},
        {SDL_SCANCODE_F11, 87},       {SDL_SCANCODE_F12, 88},        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_RCTRL, 157},    {SDL_SCANCODE_KP_DIVIDE, 181}, {SDL_SCANCODE_RALT, 184},
        {SDL_SCANCODE_HOME, 199},     {SDL_SCANCODE_UP, 200},        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},    {SDL_SCANCODE_DOWN, 208},      {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(platform::ScanCodeFromSdl(c.sdl), c.scanCode) << SDL_GetScancodeName(c.sdl);
    EXPECT_EQ(platform::ScanCodeFromSdl(-1), 0);
    EXPECT_EQ(platform::ScanCodeFromSdl(SDL_NUM_SCANCODES), 0);
}

TEST(Keyboard, NoTwoKeysShareAScanCode)
{
    int owner[256];
    for (int& o : owner)
        o = -1;
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl)
    {
        const uint8_t code = platform::ScanCodeFromSdl(sdl);
        if (code == 0)
            continue;
        EXPECT_EQ(owner[code], -1) << "scan code " << int(code) << " for "
                                   << SDL_GetScancodeName(SDL_Scancode(sdl)) << " and "
                                   << SDL_GetScancodeName(SDL_Scancode(owner[code]));
        owner[code] = sdl;
    }
}

TEST(Keyboard, HeldKeysReadExactly0x80AndAllOthersZero)
{
    uint8_t sdlState[SDL_NUM_SCANCODES] = {};
    sdlState[SDL_SCANCODE_A] = 1;
    sdlState[SDL_SCANCODE_RALT] = 0xFF;
    sdlState[SDL_SCANCODE_UNKNOWN] = 1; // no byte for it
    uint8_t state[256];
    std::memset(state, 0x55, sizeof state);
    platform::KeyStateFromSdl(sdlState, SDL_NUM_SCANCODES, state);
    for (int i = 0; i < 256; ++i)
    {
        const uint8_t expected = (i == 0x1E || i == 0xB8) ? 0x80 : 0;
        EXPECT_EQ(state[i], expected) << "scan code " << i;
    }
    // A short array (an older SDL) is read only as far as it goes.
    platform::KeyStateFromSdl(sdlState, SDL_SCANCODE_A, state);
    EXPECT_EQ(state[0x1E], 0);
}

void PressSpace(uint8_t state[256])
{
    state[platform::kKeySpace] = platform::kKeyHeld;
}

TEST(Keyboard, ReadsOnlyWhileAcquiredWithTheWindowInFront)
{
    platform::SetKeyStateHook(PressSpace);
    platform::Keyboard keyboard;
    uint8_t state[256] = {};
    // No window: nothing is in front.
    ASSERT_EQ(platform::MainWindow(), nullptr);
    EXPECT_FALSE(keyboard.Acquire());
    EXPECT_FALSE(keyboard.GetState(state));

    auto window = platform::Window::Create("keys", 0, 0, 64, 48, platform::WindowStyle::Fixed);
    ASSERT_TRUE(window) << platform::LastError();
    EXPECT_FALSE(keyboard.GetState(state)) << "not acquired yet";
    ASSERT_TRUE(keyboard.Acquire());
    std::memset(state, 0x11, sizeof state);
    ASSERT_TRUE(keyboard.GetState(state));
    EXPECT_EQ(state[platform::kKeySpace], 0x80);
    EXPECT_EQ(state[platform::kKeyEscape], 0);

    // The window goes: the keyboard is lost and the bytes are left alone.
    window.reset();
    std::memset(state, 0x22, sizeof state);
    EXPECT_FALSE(keyboard.GetState(state));
    EXPECT_FALSE(keyboard.IsAcquired());
    EXPECT_EQ(state[platform::kKeySpace], 0x22);
    platform::SetKeyStateHook(nullptr);
}

void PushKey(uint32_t type, SDL_Scancode key)
{
    SDL_Event e{};
    e.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = key;
    SDL_PushEvent(&e);
}

void DrainMessages()
{
    platform::Message m;
    while (platform::PeekMessage(m))
    {
    }
}

// A key that went down and up between two reads (a tap at a slow frame) reads held for that one read,
// so the GUI layer sees its key-down and then its key-up; the system key state alone says "up".
TEST(Keyboard, ATapBetweenTwoReadsReadsHeldForOneRead)
{
    auto window = platform::Window::Create("taps", 0, 0, 64, 48, platform::WindowStyle::Fixed);
    ASSERT_TRUE(window) << platform::LastError();
    platform::Keyboard keyboard;
    ASSERT_TRUE(keyboard.Acquire());
    uint8_t state[256];
    DrainMessages();
    ASSERT_TRUE(keyboard.GetState(state));
    ASSERT_EQ(state[platform::kKeySpace], 0);

    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_SPACE);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_ESCAPE);
    PushKey(SDL_KEYUP, SDL_SCANCODE_ESCAPE);
    DrainMessages();
    ASSERT_TRUE(keyboard.GetState(state));
    EXPECT_EQ(state[platform::kKeySpace], platform::kKeyHeld);
    EXPECT_EQ(state[platform::kKeyEscape], platform::kKeyHeld);
    EXPECT_EQ(state[platform::kKeyEnter], 0);
    ASSERT_TRUE(keyboard.GetState(state));
    EXPECT_EQ(state[platform::kKeySpace], 0) << "up at the next read";
    EXPECT_EQ(state[platform::kKeyEscape], 0);

    // A tap before the window left the front is not read once it is back.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_SPACE);
    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    lost.window.windowID = SDL_GetWindowID(window->Handle());
    SDL_PushEvent(&lost);
    DrainMessages();
    ASSERT_TRUE(keyboard.GetState(state));
    EXPECT_EQ(state[platform::kKeySpace], 0);
}

struct TextCase
{
    const char* utf8;
    const char* codes;
};

TEST(Keyboard, TypedTextBecomesCodePageCharacters)
{
    const TextCase cases[] = {
        {"Az 9", "Az 9"},
        {"\xC3\xA9\xC3\x9F\xC3\xBF", "\xE9\xDF\xFF"},         // é ß ÿ keep their Latin-1 codes
        {"\xE2\x82\xAC\xC5\x93\xE2\x80\x94", "\x80\x9C\x97"}, // € œ — from the 0x80..0x9F row
        {"a\xE4\xB8\xAD"
         "b",
         "ab"},                     // outside the code page
        {"\xC2\x81", ""},           // a C1 control the code page lacks
        {"\xC0\x81x", "x"},         // overlong form
        {"\x80q", "q"},             // stray continuation byte
        {"w\xE2\x82", "w"},         // cut short at the end
        {"\xF0\x9F\x98\x80!", "!"}, // four-byte form
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(platform::CodePageFromUtf8(c.utf8), std::string(c.codes)) << c.utf8;
    EXPECT_EQ(platform::CodePageFromUnicode(0x20AC), 0x80);
    EXPECT_EQ(platform::CodePageFromUnicode(0x0178), 0x9F);
    EXPECT_EQ(platform::CodePageFromUnicode(0x0100), -1);
}
} // namespace
