// SdlKeyMap.h -- SDL's key positions mapped to the keyboard's scan codes
#pragma once
#include <cstdint>

namespace platform
{
// The scan code of an SDL scancode, or 0 for a key the keyboard state has no byte for.
uint8_t ScanCodeFromSdl(int32_t sdlScancode);
// Turns SDL's key state array (one byte per SDL scancode, non-zero while held) into the 256 key bytes.
void KeyStateFromSdl(const uint8_t* sdlState, int32_t count, uint8_t state[256]);
} // namespace platform
