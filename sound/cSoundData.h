// cSoundData.h -- one sound decoded whole: 16-bit PCM kept in the sound manager's cache by name
#pragma once
#include <cstdint>

#include "kernel/cSearchable.h"

// Owned by the sound manager's cache; lives until the manager goes.
class cSoundData : public cSearchable
{
  public:
    // A sound of size bytes of silence, named as it was asked for ("sfx/menu_click"), recorded at
    // rate frames a second.
    cSoundData(const cString& name, int32_t size, int32_t rate = 44100);
    ~cSoundData() override;
    cSoundData(const cSoundData&) = delete;
    cSoundData& operator=(const cSoundData&) = delete;

    int32_t GetSize() const { return mSize; }
    int32_t GetRate() const { return mRate; }
    // Signed 16-bit little-endian mono samples, as the effect channels play them.
    uint8_t* GetData() { return mData; }
    const uint8_t* GetData() const { return mData; }

  private:
    int32_t mSize;
    int32_t mRate;
    uint8_t* mData; // owned
};
