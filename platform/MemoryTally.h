// MemoryTally.h -- running totals of the memory some holders keep, for the benchmarks' breakdown
#pragma once
#include <cstdint>

namespace platform
{
enum class Holding
{
    TextureCopies, // texels kept in main memory beside the device's textures
    SoundCache,    // decoded sounds
    Count
};

// Adds bytes (negative when freed) to what holds them; safe from any thread.
void Tally(Holding holding, int64_t bytes);
int64_t Tallied(Holding holding);
} // namespace platform
