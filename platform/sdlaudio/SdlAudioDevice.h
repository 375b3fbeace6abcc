// SdlAudioDevice.h -- the sound device that plays the mixer through an SDL2 audio device
#pragma once
#include "platform/SoundDevice.h"

#include <SDL2/SDL_audio.h>

namespace platform
{
class SdlAudioDevice : public SoundDevice
{
  public:
    // Opens the default SDL audio device for 44100 Hz 16-bit stereo (SDL converts when the hardware
    // wants another format) and starts it; null, with SDL's reason, when that fails.
    static std::unique_ptr<SoundDevice> Open(std::string* error);
    ~SdlAudioDevice() override;

  private:
    SdlAudioDevice() = default;
    static void Callback(void* self, Uint8* stream, int bytes);

    SDL_AudioDeviceID mDevice = 0;
};
} // namespace platform
