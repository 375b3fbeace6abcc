// cMemoryPool.cpp -- the memory pool's size classes, set up before main and released at exit
#include "kernel/cMemoryPool.h"

#include <cstdlib>

#include "platform/Mutex.h"

namespace
{
// Keeps one table of bins whose block sizes double from bin to bin, and adds up their counters on
// request. A static object calls MemoryPoolInit, which builds the table and registers
// MemoryPoolRelease to run at exit. A non-null bins pointer is the sign that the table and its
// lock both exist, so the other functions test it before they touch either.
struct PoolGlobals
{
    int32_t smallestBlock = 16;
    int32_t largestBlock = 0x4000000;
    platform::Mutex* lock = nullptr;
    int32_t binCount = 0;
    cMemoryBin** bins = nullptr;
};
PoolGlobals gMemoryPool;

// Counts the bits up to the highest one set: 0 gives 0, 15 gives 4, 16 gives 5.
int32_t BitLength(uint32_t x)
{
    int32_t bits = 0;
    for (; x; x >>= 1)
        ++bits;
    return bits;
}

// Sums one counter over the bins, under the pool's lock.
template <typename F> int32_t SumBins(F value)
{
    if (!gMemoryPool.bins)
        return 0;
    platform::MutexLock hold(*gMemoryPool.lock);
    // Added up in 64 bits, since a single large bin's size times its block count can pass the
    // 32-bit range.
    int64_t sum = 0;
    for (int32_t i = 0; i < gMemoryPool.binCount; ++i)
        sum += value(*gMemoryPool.bins[i]);
    return int32_t(sum);
}

// Runs before main.
struct PoolStarter
{
    PoolStarter() { MemoryPoolInit(); }
} gPoolStarter;
} // namespace

void MemoryPoolInit()
{
    // A repeated call changes nothing, so the exit handler is not registered twice for one table.
    if (gMemoryPool.bins)
        return;
    gMemoryPool.smallestBlock = 16;
    gMemoryPool.largestBlock = 0x4000000;
    gMemoryPool.lock = new platform::Mutex();
    // Subtracting 1 makes a power of two count as its own class: 0x3FFFFFF has 26 bits and 15 has
    // 4, so 26 - 4 + 1 = 23 bins, the last being 16 << 22 = 0x4000000.
    gMemoryPool.binCount = BitLength(uint32_t(gMemoryPool.largestBlock - 1)) -
                           BitLength(uint32_t(gMemoryPool.smallestBlock - 1)) + 1;
    gMemoryPool.bins = new cMemoryBin*[size_t(gMemoryPool.binCount)];
    for (int32_t i = 0; i < gMemoryPool.binCount; ++i)
    {
        gMemoryPool.bins[i] = new cMemoryBin();
        gMemoryPool.bins[i]->blockSize = gMemoryPool.smallestBlock << i;
    }
    std::atexit(MemoryPoolRelease);
}

void MemoryPoolRelease()
{
    if (!gMemoryPool.bins)
        return;
    for (int32_t i = 0; i < gMemoryPool.binCount; ++i)
    {
        cMemoryBin* bin = gMemoryPool.bins[i];
        // Runs to the reserved count, not the count in use, so blocks still handed out are freed
        // too.
        for (int32_t b = 0; b < bin->blocksReserved; ++b)
            std::free(bin->blocks[b]);
        std::free(bin->blocks);
        delete bin;
    }
    delete[] gMemoryPool.bins;
    // Back to the state before set-up: the sums give 0, lookups give null and MemoryPoolInit may
    // build anew.
    gMemoryPool.bins = nullptr;
    gMemoryPool.binCount = 0;
    delete gMemoryPool.lock;
    gMemoryPool.lock = nullptr;
}

int32_t MemoryPoolBytesInUse()
{
    return SumBins([](const cMemoryBin& b) { return int64_t(b.bytesInUse); });
}

int32_t MemoryPoolBytesReserved()
{
    return SumBins([](const cMemoryBin& b) { return (int64_t(b.blockSize) + 12) * b.blocksReserved; });
}

int32_t MemoryPoolBlocksInUse()
{
    return SumBins([](const cMemoryBin& b) { return int64_t(b.blocksInUse); });
}

int32_t MemoryPoolBlocksReserved()
{
    return SumBins([](const cMemoryBin& b) { return int64_t(b.blocksReserved); });
}

int32_t MemoryPoolBinCount()
{
    return gMemoryPool.binCount;
}

const cMemoryBin* MemoryPoolBin(int32_t i)
{
    if (!gMemoryPool.bins || i < 0 || i >= gMemoryPool.binCount)
        return nullptr;
    return gMemoryPool.bins[i];
}
