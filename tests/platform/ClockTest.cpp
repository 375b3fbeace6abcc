/*
 * Puts fake time and sleep behind the platform clock through hooks, then clears them and checks
 * that the real clock moves on over a real sleep.
 */
#include "platform/Clock.h"

#include <gtest/gtest.h>

namespace
{
double gFakeSeconds = 0;
uint32_t gSlept = 0;
} // namespace

TEST(Clock, HooksReplaceTimeAndSleep)
{
    platform::ClockHooks hooks;
    hooks.seconds = [] { return gFakeSeconds; };
    hooks.sleep = [](uint32_t ms) { gSlept += ms; };
    platform::SetClockHooks(hooks);
    gFakeSeconds = 12.5;
    EXPECT_EQ(platform::Seconds(), 12.5);
    platform::Sleep(16);
    EXPECT_EQ(gSlept, 16u);
    platform::SetClockHooks({});
    double a = platform::Seconds();
    platform::Sleep(2);
    EXPECT_GT(platform::Seconds(), a);
}
