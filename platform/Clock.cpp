// Clock.cpp -- monotonic time over clock_gettime
#include "platform/Clock.h"

#include <ctime>

namespace platform
{
namespace
{
// Each hook is tested on its own, so a test may replace one and keep the real clock for the
// others.
ClockHooks gHooks;

double MonotonicSeconds()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}
} // namespace

double Seconds()
{
    return gHooks.seconds ? gHooks.seconds() : MonotonicSeconds();
}

uint32_t TickCount()
{
    if (gHooks.tickCount)
        return gHooks.tickCount();
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // The narrowing wraps after 2^32 ms, about 49.7 days; an unsigned difference of two counts
    // stays right across one wrap.
    return uint32_t(uint64_t(ts.tv_sec) * 1000u + uint64_t(ts.tv_nsec) / 1000000u);
}

void Sleep(uint32_t milliseconds)
{
    if (gHooks.sleep)
    {
        gHooks.sleep(milliseconds);
        return;
    }
    timespec ts{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1000000L};
    // An interrupted nanosleep writes the time left into ts, so the loop sleeps only the rest.
    while (nanosleep(&ts, &ts) != 0)
    {
    }
}

void SetClockHooks(const ClockHooks& hooks)
{
    gHooks = hooks;
}
} // namespace platform
