// RandomTest.cpp -- the linear congruential sequence and its range rules
#include "kernel/cRandom.h"

#include "platform/Clock.h"

#include <gtest/gtest.h>

TEST(Random, SequenceFromKnownSeed)
{
    // Each seed is the previous one times 69069 plus 1, kept to 32 bits: 1 gives 69070, and 69070
    // * 69069 + 1 = 4770595831 wraps to 475628535.
    cRandom r(1);
    const uint32_t want[] = {69070u, 475628535u, 3277404108u, 772999773u};
    for (uint32_t w : want)
        EXPECT_EQ(r.Next(), w);
    // SetSeed ignores 0 and keeps the current seed.
    r.SetSeed(0);
    EXPECT_EQ(r.GetSeed(), 772999773u);
    r.SetSeed(7);
    EXPECT_EQ(r.GetSeed(), 7u);
}

TEST(Random, DrawsUseTheNewSeed)
{
    cRandom r(1);
    // The draw is a fraction of 2^32, so a scale of 2^32 gives back the new seed itself.
    EXPECT_FLOAT_EQ(r.Float(4294967296.0f), 69070.0f);
    r.SetSeed(1);
    EXPECT_FLOAT_EQ(r.Range(10.0f, 10.0f + 4294967296.0f), 10.0f + 69070.0f);
    r.SetSeed(1);
    EXPECT_EQ(r.IntRange(0, 9), 0); // 69070 mod 10
    EXPECT_EQ(r.GetSeed(), 69070u);
    r.SetSeed(1);
    EXPECT_EQ(r.Index(1000), 535); // (69070 >> 1) mod 1000
    // A new seed of 0xFFFFFFFF still gives a fraction below 1.
    cRandom top(0xb43ab1f6u);
    // As a float 0xFFFFFFFF rounds up to 2^32, so a plain float division would give exactly 1
    // here.
    EXPECT_LT(top.Float(1.0f), 1.0f);
    EXPECT_EQ(top.GetSeed(), 0xFFFFFFFFu);
}

TEST(Random, IntRangeEdges)
{
    // The divisor is hi - lo + 1 in 32 bits, and the full int32 range wraps it to 0. With a
    // divisor of 0 or 1 the low end is returned and the seed stays. 69070 mod 7 is 1, so -3 to 3
    // gives -2.
    struct Case
    {
        int32_t lo, hi;
        int32_t want;
        bool advances;
    } cases[] = {
        {5, 5, 5, false},
        {5, 4, 5, false},                         // divisor 0
        {INT32_MIN, INT32_MAX, INT32_MIN, false}, // also divisor 0
        {-3, 3, -3 + int32_t(69070u % 7u), true},
        {10, 12, 10 + int32_t(69070u % 3u), true},
    };
    for (const Case& c : cases)
    {
        cRandom r(1);
        int32_t got = r.IntRange(c.lo, c.hi);
        if (c.advances)
        {
            EXPECT_EQ(got, c.want) << c.lo << " " << c.hi;
            EXPECT_EQ(r.GetSeed(), 69070u);
        }
        else
        {
            EXPECT_EQ(got, c.want);
            EXPECT_EQ(r.GetSeed(), 1u);
        }
    }
    cRandom r(1);
    // A count of 0 gives 0 instead of a division by zero.
    EXPECT_EQ(r.Index(0), 0);
}

TEST(Random, SeedFromTickCount)
{
    platform::ClockHooks hooks;
    hooks.tickCount = [] { return uint32_t(123456); };
    platform::SetClockHooks(hooks);
    cRandom r;
    r.SeedFromTickCount();
    // The hook is removed so that later tests see the real tick count.
    platform::SetClockHooks({});
    EXPECT_EQ(r.GetSeed(), 123456u);
}

TEST(Random, DrawnSeedsStepTheGeneratorOnceAndStayBelow32767)
{
    // Seed 1 gives 69070 / 2 = 34535, and 34535 - 32767 = 1768. The constructor, unlike SetSeed,
    // accepts 0.
    struct Case
    {
        uint32_t seed;
        uint32_t want;
    } cases[] = {
        {1, (69070u >> 1) % 32767u},
        {0xb43ab1f6u, (0xFFFFFFFFu >> 1) % 32767u}, // the top seed folds back into range
        {0, 0},                                     // next seed 1, halved to 0
    };
    for (const Case& c : cases)
    {
        cRandom r(c.seed);
        EXPECT_EQ(r.DrawSeed(), c.want) << c.seed;
        EXPECT_EQ(r.GetSeed(), c.seed * 69069u + 1u);
    }
}
