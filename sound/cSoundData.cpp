// cSoundData.cpp -- the decoded sound record
#include "sound/cSoundData.h"

cSoundData::cSoundData(const cString& name, int32_t size)
    : cSearchable(name), mSize(size > 0 ? size : 0), mData(new uint8_t[size_t(mSize > 0 ? mSize : 1)]())
{
}

cSoundData::~cSoundData()
{
    delete[] mData;
}
