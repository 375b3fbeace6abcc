// SdlKeyMap.h -- SDL's key positions mapped to the keyboard's scan codes
#pragma once
#include <cstdint>

namespace platform
{
// The scan code of an SDL scancode, or 0 for a key the keyboard state has no byte for.
uint8_t ScanCodeFromSdl(int32_t sdlScancode);
// Turns SDL's key state array (one byte per SDL scancode, non-zero while held) into the 256 key bytes.
void KeyStateFromSdl(const uint8_t* sdlState, int32_t count, uint8_t state[256]);
// A key-down event of the window's queue: the key reads as held at the next read of the system keys
// even when it is up again by then, so a tap shorter than a frame still reaches the game.
void NoteKeyPressed(int32_t sdlScancode);
// Drops the taps noted so far (the window left the front).
void ForgetKeyTaps();
} // namespace platform
