// VirtualAudioDevice.h -- a sound device that mixes into memory only when told to, for tests
#pragma once
#include "platform/SoundDevice.h"

#include <cstdint>
#include <vector>

namespace platform
{
// Nothing plays on its own: the play cursors move only when Advance mixes, so refill logic can be
// driven step by step.
class VirtualAudioDevice : public SoundDevice
{
  public:
    VirtualAudioDevice() = default;

    // Mixes the next frames (44100 a second) and returns them as interleaved stereo samples; the result
    // is valid until the next call.
    const std::vector<int16_t>& Advance(uint32_t frames);
    // Every frame mixed since construction.
    uint64_t GetFramesMixed() const { return mFramesMixed; }

  private:
    std::vector<int16_t> mOut;
    uint64_t mFramesMixed = 0;
};
} // namespace platform
