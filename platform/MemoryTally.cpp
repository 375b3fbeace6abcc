// MemoryTally.cpp -- the running totals
#include "platform/MemoryTally.h"

#include <atomic>

namespace platform
{
namespace
{
// Keeps one signed atomic counter per holding, indexed by the enum's value; relaxed order keeps
// each sum exact but orders no other memory.
std::atomic<int64_t> gTotals[size_t(Holding::Count)];
} // namespace

void Tally(Holding holding, int64_t bytes)
{
    gTotals[size_t(holding)].fetch_add(bytes, std::memory_order_relaxed);
}

int64_t Tallied(Holding holding)
{
    return gTotals[size_t(holding)].load(std::memory_order_relaxed);
}
} // namespace platform
