// Clock.h -- monotonic time, the millisecond tick count and sleeping, replaceable in tests
#pragma once
#include <cstdint>

namespace platform
{
// Seconds since an arbitrary start, monotonic.
double Seconds();
// Milliseconds since an arbitrary start; wraps like a 32-bit counter.
uint32_t TickCount();
void Sleep(uint32_t milliseconds);

// Tests replace the three calls to check timing rules without waiting; null restores the real ones.
struct ClockHooks
{
    double (*seconds)() = nullptr;
    uint32_t (*tickCount)() = nullptr;
    void (*sleep)(uint32_t) = nullptr;
};
void SetClockHooks(const ClockHooks& hooks);
} // namespace platform
