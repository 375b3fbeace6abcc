// CodePage.h -- the game's 8-bit code page (Windows Latin-1) as Unicode code points
#pragma once

#include <cstdint>

namespace fontgen
{

// Code point drawn for byte b, or 0 where the code page has no printable character.
inline uint32_t CodePoint(uint8_t b)
{
    // 0x80..0x9F differ from ISO 8859-1; 0 marks the five holes of the code page.
    static const uint16_t high[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    if (b < 0x20 || b == 0x7F)
        return 0;
    if (b >= 0x80 && b < 0xA0)
        return high[b - 0x80];
    return b;
}

} // namespace fontgen
