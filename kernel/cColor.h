// cColor.h -- a colour as one 32-bit 0xAARRGGBB value
#pragma once
#include <cstdint>

// Alpha in the top byte, then red, green, blue: the value scripts write as eight hex digits.
using cColor = uint32_t;

inline constexpr uint32_t ColorAlpha(cColor c)
{
    return c >> 24;
}
inline constexpr uint32_t ColorRed(cColor c)
{
    return (c >> 16) & 0xFF;
}
inline constexpr uint32_t ColorGreen(cColor c)
{
    return (c >> 8) & 0xFF;
}
inline constexpr uint32_t ColorBlue(cColor c)
{
    return c & 0xFF;
}
inline constexpr cColor MakeColor(uint32_t a, uint32_t r, uint32_t g, uint32_t b)
{
    return ((a & 0xFF) << 24) | ((r & 0xFF) << 16) | ((g & 0xFF) << 8) | (b & 0xFF);
}
