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
    double contactsPerStep = 0;
    double reAddsPerStep = -1; // only the engine's own hash space reports re-insertions
    int escapes = 0;           // orbels pressed out of the box and fed back in at the top
    uint64_t positionHash = 0; // of every orbel's final position, bit for bit (engine only)
};

// Peer settings: one velocity and one position iteration without sleeping, the closest match to the
// engine's one-pass solver, or the library's own defaults.
enum class PeerMode
{
    OnePass,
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
