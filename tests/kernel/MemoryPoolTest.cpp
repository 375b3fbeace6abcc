// MemoryPoolTest.cpp -- the pool's size classes and its empty statistics
#include "kernel/cMemoryPool.h"

#include <gtest/gtest.h>

TEST(MemoryPool, SizeClassesAreSetUpBeforeMain)
{
    ASSERT_EQ(MemoryPoolBinCount(), 23);
    struct Case
    {
        int bin;
        // The sampled sizes fit 16 << bin: bin 1 gives 32, bin 10 gives 16384 and bin 22, the last
        // one, gives 67108864.
        int size;
    } cases[] = {{0, 16}, {1, 32}, {10, 16384}, {22, 67108864}};
    for (const Case& c : cases)
    {
        ASSERT_NE(MemoryPoolBin(c.bin), nullptr);
        EXPECT_EQ(MemoryPoolBin(c.bin)->blockSize, c.size);
        EXPECT_EQ(MemoryPoolBin(c.bin)->blocksReserved, 0);
    }
    // With 23 bins the valid indices run from 0 to 22, so 23 is one past the end; a lookup outside
    // the range returns null.
    EXPECT_EQ(MemoryPoolBin(23), nullptr);
    EXPECT_EQ(MemoryPoolBin(-1), nullptr);
}

TEST(MemoryPool, StatisticsStayZero)
{
    EXPECT_EQ(MemoryPoolBytesInUse(), 0);
    EXPECT_EQ(MemoryPoolBytesReserved(), 0);
    EXPECT_EQ(MemoryPoolBlocksInUse(), 0);
    EXPECT_EQ(MemoryPoolBlocksReserved(), 0);
    MemoryPoolInit(); // a second start changes nothing
    EXPECT_EQ(MemoryPoolBinCount(), 23);
}
