// Mixer.h -- sums the playing sound buffers into 44100 Hz 16-bit stereo, with resampling, gain, pan and
// a limiter at full scale
#pragma once
#include "platform/SoundBuffer.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform
{
// Owns the sound buffers and mixes them. The game thread changes buffers while the audio thread
// calls Mix; both go through the one lock the mixer holds.
class Mixer
{
  public:
    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A new stopped, silent (all zero) buffer owned by the mixer; null for a bad description.
    SoundBuffer* CreateBuffer(const SoundBufferDesc& desc);
    // Frees a buffer made by CreateBuffer.
    void DestroyBuffer(SoundBuffer* buffer);

    // Writes frames of interleaved stereo samples: every playing buffer resampled linearly to 44100 Hz,
    // scaled by 10^(volume/2000), the quieter side of its pan by 10^(-|pan|/2000), and summed. A sum
    // that would reach full scale is turned down smoothly to just below it and brought back after;
    // a sum that stays below full scale comes out as it is. Advances the play cursors by what was mixed.
    void Mix(int16_t* out, uint32_t frames);

    std::mutex& GetLock() { return mLock; }

  private:
    void MixBuffer(SoundBuffer& b, float* acc, uint32_t frames);
    void Limit(float* acc, uint32_t frames);

    std::mutex mLock;
    std::vector<std::unique_ptr<SoundBuffer>> mBuffers;
    std::vector<float> mAccumulator;
    // The limiter's gain per frame needed to stay below full scale, and its state between blocks.
    std::vector<float> mNeed;
    float mLimiterGain = 1.0f;
    uint32_t mLimiterHold = 0;
};
} // namespace platform
