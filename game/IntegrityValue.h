// IntegrityValue.h -- the keyed digest that seals a saved profile against hand edits
#pragma once
#include <cstdint>
#include <string_view>

#include "kernel/cString.h"

// SipHash-2-4 of the bytes under the 128-bit key (k0, k1).
uint64_t SipHash24(uint64_t k0, uint64_t k1, std::string_view bytes);

// The digest written as 16 capital letters: its 16 nibbles from the most significant one on, each
// as 'A' + nibble ("A" for 0 to "P" for 15).
cString DigestLetters(uint64_t digest);
