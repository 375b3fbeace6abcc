// AllocationCounter.h -- counts the calling thread's heap allocations and their largest size, for tests
// of allocation-free frames and of bounded decoders
#pragma once

#include <cstddef>

// Include from exactly one source file of a test program: it replaces malloc, realloc and calloc.
// Only the calling thread is counted, so driver threads (the GL rasteriser's) stay out of it.
// Built only without the sanitizers, which bring allocators of their own; TIDEWYN_COUNTS_ALLOCATIONS
// says whether it is.
#if !defined(__SANITIZE_ADDRESS__)
#define TIDEWYN_COUNTS_ALLOCATIONS 1
namespace
{
thread_local bool tCountAllocations = false;
thread_local long tAllocations = 0;
thread_local size_t tLargest = 0;

inline void CountAllocation(size_t size)
{
    tAllocations += tCountAllocations;
    if (tCountAllocations && size > tLargest)
        tLargest = size;
}
} // namespace
extern "C"
{
    void* __libc_malloc(size_t size);
    void* __libc_realloc(void* block, size_t size);
    void* __libc_calloc(size_t count, size_t size);
    void* malloc(size_t size)
    {
        CountAllocation(size);
        return __libc_malloc(size);
    }
    void* realloc(void* block, size_t size)
    {
        CountAllocation(size);
        return __libc_realloc(block, size);
    }
    void* calloc(size_t count, size_t size)
    {
        CountAllocation(count * size);
        return __libc_calloc(count, size);
    }
}

namespace AllocationCounter
{
// Counts this thread's allocations from zero on.
inline void Start()
{
    tAllocations = 0;
    tLargest = 0;
    tCountAllocations = true;
}

// How many allocations this thread made since Start, while counting goes on.
inline long Count()
{
    return tAllocations;
}

// The largest block this thread asked for since Start.
inline size_t Largest()
{
    return tLargest;
}

// Stops counting and returns how many allocations this thread made since Start.
inline long Stop()
{
    tCountAllocations = false;
    return tAllocations;
}
} // namespace AllocationCounter
#endif
