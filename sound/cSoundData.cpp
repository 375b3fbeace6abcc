// cSoundData.cpp -- the decoded sound record
#include "sound/cSoundData.h"

#include "platform/MemoryTally.h"

// A size of 0 or below still allocates one zeroed byte; mSize must stay declared before mData,
// whose initializer reads it.
cSoundData::cSoundData(const cString& name, int32_t size, int32_t rate)
    : cSearchable(name), mSize(size > 0 ? size : 0), mRate(rate),
      mData(new uint8_t[size_t(mSize > 0 ? mSize : 1)]())
{
    platform::Tally(platform::Holding::SoundCache, mSize);
}

cSoundData::~cSoundData()
{
    // Takes back the clamped size the constructor added, so the tally balances.
    platform::Tally(platform::Holding::SoundCache, -int64_t(mSize));
    delete[] mData;
}
