// cMemoryPool.h -- size-class table of the memory pool and its statistics for the debug text
#pragma once
#include <cstdint>

// One size class. Nothing in the game takes memory from the pool, so the bins stay empty; the table
// and its counters exist for the statistics that the debug text shows.
struct cMemoryBin
{
    int32_t blockSize = 0; // 16 << bin index
    int32_t blocksReserved = 0;
    int32_t blocksInUse = 0;
    int32_t blockListCount = 0; // cleared with the block list
    void** blocks = nullptr;
    int32_t bytesInUse = 0;
};

// Header in front of each reserved block's data.
struct cMemoryBlockHeader
{
    int32_t index; // in its bin
    cMemoryBin* bin;
    int32_t state; // -1 when free
};

// Set up by a static initialiser before main; released at process exit.
void MemoryPoolInit();
void MemoryPoolRelease();

int32_t MemoryPoolBytesInUse();
// Sum of (block size + 12) x blocks reserved.
int32_t MemoryPoolBytesReserved();
int32_t MemoryPoolBlocksInUse();
int32_t MemoryPoolBlocksReserved();

// The size-class table: 23 bins from 16 bytes to 64 MiB; null bin outside the range or after release.
int32_t MemoryPoolBinCount();
const cMemoryBin* MemoryPoolBin(int32_t i);
