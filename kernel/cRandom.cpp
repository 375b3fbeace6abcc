// cRandom.cpp -- linear congruential draws
#include "kernel/cRandom.h"

#include "platform/Clock.h"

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

float cRandom::Range(float a, float b)
{
    double u = Unit(Next());
    return float(double(a) + (double(b) - double(a)) * u);
}

float cRandom::Float(float x)
{
    return float(double(x) * Unit(Next()));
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
