// cRandom.cpp -- linear congruential draws
#include "kernel/cRandom.h"

#include "platform/Clock.h"

#include <cmath>

namespace
{
// The seed as a fraction in [0, 1); double keeps the top seeds below 1.
double Unit(uint32_t seed)
{
    return double(seed) * (1.0 / 4294967296.0);
}
} // namespace

void cRandom::SeedFromTickCount()
{
    mSeed = platform::TickCount();
}

// Narrowing the top fractions to float can round up onto the end of the range; keep it open there, so
// that a draw truncated to an index never reaches the count.
float cRandom::Range(float a, float b)
{
    double u = Unit(Next());
    float value = float(double(a) + (double(b) - double(a)) * u);
    if (value == b && a != b)
        value = std::nextafter(b, a);
    return value;
}

float cRandom::Float(float x)
{
    float value = float(double(x) * Unit(Next()));
    if (value == x && x != 0.0f)
        value = std::nextafter(x, 0.0f);
    return value;
}

int32_t cRandom::IntRange(int32_t lo, int32_t hi)
{
    uint32_t divisor = uint32_t(hi) - uint32_t(lo) + 1u;
    if (lo == hi || divisor == 0)
        return lo;
    return int32_t(uint32_t(lo) + Next() % divisor);
}

int32_t cRandom::Index(int32_t n)
{
    uint32_t seed = Next();
    if (n == 0)
        return 0;
    return int32_t((seed >> 1) % uint32_t(n));
}
