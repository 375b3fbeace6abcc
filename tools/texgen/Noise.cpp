// Noise.cpp -- deterministic hashes and smooth value noise for textures that need a little life
#include "Noise.h"

#include <cmath>

namespace texgen
{

uint32_t Hash(uint32_t x)
{
    x ^= x >> 16;
    x *= 0x7feb352du;
    x ^= x >> 15;
    x *= 0x846ca68bu;
    x ^= x >> 16;
    return x;
}

float Hash01(int x, int y, uint32_t seed)
{
    // The seed goes in with y and is hashed before x joins, so swapping x and y generally gives
    // another number.
    const uint32_t h = Hash(uint32_t(x) * 0x9e3779b1u ^ Hash(uint32_t(y) + seed * 0x85ebca6bu));
    // Dropping 8 bits leaves 24, which a float holds exactly, so the largest result is 16777215 /
    // 16777216 and never rounds up to 1.
    return float(h >> 8) / 16777216.0f;
}

float ValueNoise(float x, float y, uint32_t seed, int period)
{
    const float fx = std::floor(x), fy = std::floor(y);
    int x0 = int(fx), y0 = int(fy);
    float tx = x - fx, ty = y - fy;
    // This fade has zero slope at both ends of a cell, so neighbouring cells meet without a
    // crease.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    int x1 = x0 + 1, y1 = y0 + 1;
    if (period > 0)
    {
        // The remainder of a negative number is negative in C++, hence the added period: with
        // period 4, cell -1 becomes 3.
        auto wrap = [period](int v) { return ((v % period) + period) % period; };
        x0 = wrap(x0);
        x1 = wrap(x1);
        y0 = wrap(y0);
        y1 = wrap(y1);
    }
    const float a = Hash01(x0, y0, seed), b = Hash01(x1, y0, seed);
    const float c = Hash01(x0, y1, seed), d = Hash01(x1, y1, seed);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, int octaves, uint32_t seed, int period)
{
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i)
    {
        sum += ValueNoise(x, y, seed + uint32_t(i) * 101u, period) * amp;
        norm += amp;
        amp *= 0.5f;
        x *= 2;
        y *= 2;
        if (period > 0)
            period *= 2;
    }
    return sum / norm;
}

float Dice::Next()
{
    mState = mState * 1664525u + 1013904223u;
    return float(Hash(mState) >> 8) / 16777216.0f;
}

} // namespace texgen
