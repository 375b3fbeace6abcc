// Noise.h -- deterministic hashes and smooth value noise for textures that need a little life
#pragma once

#include <cstdint>

namespace texgen
{

uint32_t Hash(uint32_t x);
// A number in [0, 1) fixed by two integers and a seed.
float Hash01(int x, int y, uint32_t seed);
// Smooth noise in [0, 1); with a period above 0 it repeats every period cells in x and y.
float ValueNoise(float x, float y, uint32_t seed, int period = 0);
// Sum of octaves of value noise, normalised to [0, 1); the period (cells of the first octave) doubles
// with each octave so a periodic sum stays periodic.
float Fbm(float x, float y, int octaves, uint32_t seed, int period = 0);

// A small generator for drawings that place things at random (always the same things for a seed).
class Dice
{
  public:
    explicit Dice(uint32_t seed) : mState(seed * 2654435761u + 1u) {}
    // A number in [0, 1).
    float Next();
    float Range(float a, float b) { return a + (b - a) * Next(); }

  private:
    uint32_t mState;
};

} // namespace texgen
