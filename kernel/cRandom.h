// cRandom.h -- the engine's linear congruential random generator
#pragma once
#include <cstdint>

// Every draw first advances seed = seed x 69069 + 1 (mod 2^32) and then uses the new seed. Each owner
// of random numbers keeps its own generator.
class cRandom
{
  public:
    cRandom() = default;
    explicit cRandom(uint32_t seed) : mSeed(seed) {}

    // A value of 0 leaves the seed unchanged.
    void SetSeed(uint32_t value)
    {
        if (value != 0)
            mSeed = value;
    }
    void SeedFromTickCount();
    uint32_t GetSeed() const { return mSeed; }

    // Advances the seed and returns the new one.
    uint32_t Next()
    {
        mSeed = mSeed * 69069u + 1u;
        return mSeed;
    }
    // a + (b - a) x u with 0 <= u < 1; never exactly b when a != b.
    float Range(float a, float b);
    // x x u; never exactly x when x != 0.
    float Float(float x);
    // lo + (seed mod (hi - lo + 1)) in unsigned arithmetic. lo == hi, and hi == lo - 1 (a divisor of 0),
    // return lo without advancing the seed.
    int32_t IntRange(int32_t lo, int32_t hi);
    // (seed >> 1) mod n in unsigned arithmetic; n = 0 gives 0 (the seed still advances).
    int32_t Index(int32_t n);
    // The seed a new owner takes from this generator: (seed >> 1) mod 32767 after one step.
    uint32_t DrawSeed() { return (Next() >> 1) % 32767u; }

  private:
    uint32_t mSeed = 0;
};
