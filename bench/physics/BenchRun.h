// BenchRun.h -- what one benchmark run measures, and the runners of the three engines
#pragma once

#include "BenchScene.h"

#include <chrono>
#include <cstdint>

namespace bench
{

struct RunResult
{
    double stepsPerSecond = 0;
    double contactsPerStep = 0; // the engine's own count, which each engine defines its own way
    double reAddsPerStep = -1;  // only the engine's own hash space reports re-insertions
    int escapes = 0;            // orbels pressed out of the box and fed back in at the top
    uint64_t positionHash = 0;  // of every orbel's final position, bit for bit (engine only)
    // Measured alike for every engine (OverlapMeter), every kSampleEvery steps, off the clock.
    double contactsAlike = 0;
    double meanOverlap = 0;
    double worstOverlap = 0;
};

constexpr int kSampleEvery = 20;

inline void TakeOverlaps(RunResult& r, const OverlapMeter& m)
{
    r.contactsAlike = m.ContactsPerSample();
    r.meanOverlap = m.MeanOverlap();
    r.worstOverlap = m.WorstOverlap();
}

// Peer settings: one velocity and one position iteration without sleeping, the closest match to the
// engine's one-pass solver, or the library's own defaults.
// OnePass leaves Box2D's continuous collision (time-of-impact sub-steps) off, as the engine has none;
// OnePassContinuous is the same with it on, Box2D's default.
enum class PeerMode
{
    OnePass,
    OnePassContinuous,
    Defaults
};

RunResult RunTidewyn(const Scene& scene, int steps);
RunResult RunBox2D(const Scene& scene, int steps, PeerMode mode);
RunResult RunChipmunk(const Scene& scene, int steps, PeerMode mode);

// Times one call in seconds.
template <class F> double TimeCall(F&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    auto t1 = std::chrono::steady_clock::now();
    return std::chrono::duration<double>(t1 - t0).count();
}

} // namespace bench
