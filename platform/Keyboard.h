// Keyboard.h -- the keyboard as 256 key bytes by scan code, and typed text as code-page characters
#pragma once
#include <cstdint>
#include <string>

namespace platform
{
// Scan codes of the keys the game names (the PC keyboard's set 1; extended keys have 0x80 added).
enum ScanCode : uint8_t
{
    kKeyEscape = 0x01,
    kKeyBackspace = 0x0E,
    kKeyTab = 0x0F,
    kKeyEnter = 0x1C,
    kKeyLeftControl = 0x1D,
    kKeyLeftShift = 0x2A,
    kKeyRightShift = 0x36,
    kKeyLeftAlt = 0x38,
    kKeySpace = 0x39,
    kKeyF1 = 0x3B,
    kKeyNumpadEnter = 0x9C,
    kKeyRightControl = 0x9D,
    kKeyRightAlt = 0xB8,
    kKeyUp = 0xC8,
    kKeyLeft = 0xCB,
    kKeyRight = 0xCD,
    kKeyDown = 0xD0,
    kKeyDelete = 0xD3,
};

// Key byte of a held key in the state.
constexpr uint8_t kKeyHeld = 0x80;

// The system keyboard, read whole once a frame; a key that went down and up again since the last read
// reads as held for that one read. Like a foreground input device it works only while
// the main window is in front: it is lost when the window leaves the front and must be acquired
// again (on activation).
class Keyboard
{
  public:
    // False while the main window is not in front.
    bool Acquire();
    void Unacquire() { mAcquired = false; }
    bool IsAcquired() const { return mAcquired; }
    // Fills the 256 bytes by scan code, kKeyHeld for a held key and 0 otherwise. False, with the bytes
    // untouched, when the keyboard is not acquired or the window has left the front (it is then lost).
    bool GetState(uint8_t state[256]);

  private:
    bool mAcquired = false;
};

// Tests replace the key source: the hook fills the 256 bytes in place of the system keyboard, after the
// acquire and front rules; null restores the system keyboard.
using KeyStateHook = void (*)(uint8_t state[256]);
void SetKeyStateHook(KeyStateHook hook);

// The game's 8-bit code page (Western European, with the printable 0x80..0x9F of the desktop code
// page): the code of a Unicode code point, or -1 when the code page has none.
int32_t CodePageFromUnicode(uint32_t codePoint);
// Typed text (UTF-8) as code-page characters; characters outside the code page and malformed bytes
// are left out.
std::string CodePageFromUtf8(const std::string& text);
} // namespace platform
