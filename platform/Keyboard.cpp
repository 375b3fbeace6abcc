// Keyboard.cpp -- acquire rules of the keyboard and the code page of typed characters
#include "platform/Keyboard.h"

#include "platform/Window.h"

#include <cstring>

namespace platform
{
// The system key state; the backend fills it (platform/sdl).
void ReadSystemKeys(uint8_t state[256]);

namespace
{
// While this is null, GetState reads the system keyboard; it is looked at on each read, so a
// change takes effect at the next one.
KeyStateHook gKeyStateHook = nullptr;

bool WindowInFront()
{
    Window* window = MainWindow();
    // Having no main window counts as not being in front, so Acquire fails then too.
    return window && window->IsInFront();
}

// Unicode code points of the desktop code page's 0x80..0x9F; 0 where it has none.
constexpr uint16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};
} // namespace

bool Keyboard::Acquire()
{
    mAcquired = WindowInFront();
    return mAcquired;
}

bool Keyboard::GetState(uint8_t state[256])
{
    if (!mAcquired)
        return false;
    // Tested on each read because the front can be lost after Acquire. Clearing mAcquired makes
    // the loss last: returning to the front is not enough without another Acquire.
    if (!WindowInFront())
    {
        mAcquired = false;
        return false;
    }
    if (gKeyStateHook)
    {
        // Cleared first, so a hook needs to set only the held keys.
        std::memset(state, 0, 256);
        gKeyStateHook(state);
        return true;
    }
    ReadSystemKeys(state);
    return true;
}

void SetKeyStateHook(KeyStateHook hook)
{
    gKeyStateHook = hook;
}

int32_t CodePageFromUnicode(uint32_t codePoint)
{
    // These ranges have the same numbers in both sets. 0x80..0x9F goes on to the table, which
    // holds no such values, so those control characters give -1.
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return int32_t(codePoint);
    // The index gives the code: 0x0152 stands at index 12 and returns 0x8C.
    for (int32_t i = 0; i < 32; ++i)
        if (kHighControls[i] != 0 && kHighControls[i] == codePoint)
            return 0x80 + i;
    return -1;
}

// Each sequence is decoded to a code point, then mapped to at most one byte: E2 82 AC builds 0x2,
// 0x82, 0x20AC and comes out as 0x80.
std::string CodePageFromUtf8(const std::string& text)
{
    std::string out;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n)
    {
        const uint8_t lead = uint8_t(text[i]);
        uint32_t codePoint = 0;
        size_t length = 0;
        if (lead < 0x80)
        {
            codePoint = lead;
            length = 1;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            codePoint = lead & 0x1F;
            length = 2;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            codePoint = lead & 0x0F;
            length = 3;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            codePoint = lead & 0x07;
            length = 4;
        }
        else
        {
            ++i; // a stray continuation or an invalid lead byte
            continue;
        }
        // A sequence cut off by the end stops decoding and keeps what came before; the test also
        // keeps text[i + k] inside the string.
        if (i + length > n)
            break;
        bool valid = true;
        for (size_t k = 1; k < length; ++k)
        {
            const uint8_t next = uint8_t(text[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                valid = false;
                break;
            }
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        if (!valid)
        {
            // Only the lead is skipped, so the byte that broke the sequence is tried as a lead
            // itself: C3 41 still yields "A".
            ++i;
            continue;
        }
        i += length;
        // Overlong forms would let a hidden control character through.
        static constexpr uint32_t kMinimum[5] = {0, 0, 0x80, 0x800, 0x10000};
        // C0 80 decodes to 0, below the two-byte minimum 0x80, and is dropped whole, since i has
        // already moved past it.
        if (codePoint < kMinimum[length])
            continue;
        // Surrogates and values above 0x10FFFF need no test of their own: they get -1 here.
        const int32_t code = CodePageFromUnicode(codePoint);
        if (code >= 0)
            out.push_back(char(uint8_t(code)));
    }
    return out;
}
} // namespace platform
