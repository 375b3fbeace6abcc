// Color.h -- straight-alpha float colours and the few colour sums the drawings need
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace texgen
{

// One colour with straight (not premultiplied) alpha, every channel 0..1.
struct Color
{
    float r = 0, g = 0, b = 0, a = 0;
};

// NaN gives 0: its cast to a byte would be undefined.
inline float Clamp01(float v)
{
    return v > 0.0f ? std::min(v, 1.0f) : 0.0f;
}

// 0xRRGGBB with the given alpha.
inline Color Rgb(uint32_t rgb, float a = 1.0f)
{
    return {float((rgb >> 16) & 255) / 255.0f, float((rgb >> 8) & 255) / 255.0f, float(rgb & 255) / 255.0f,
            a};
}

inline Color WithAlpha(Color c, float a)
{
    c.a = a;
    return c;
}

inline Color Mix(const Color& x, const Color& y, float t)
{
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Scales red, green and blue (not alpha); k above 1 brightens.
inline Color Shade(Color c, float k)
{
    c.r = Clamp01(c.r * k);
    c.g = Clamp01(c.g * k);
    c.b = Clamp01(c.b * k);
    return c;
}

// Moves the colour toward white by t.
inline Color Tint(const Color& c, float t)
{
    return Mix(c, Color{1, 1, 1, c.a}, t);
}

// Length of (x, y); std::hypot guards against overflow we never meet and costs several times more.
inline float Length(float x, float y)
{
    return std::sqrt(x * x + y * y);
}

inline float Smoothstep(float e0, float e1, float x)
{
    const float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3.0f - 2.0f * t);
}

// The colours every drawing uses.
namespace pal
{
inline const Color kWhite = Rgb(0xffffff);
} // namespace pal

} // namespace texgen
