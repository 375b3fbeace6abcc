// SoundDevice.h -- the DirectSound-shaped device: makes sound buffers and plays their mix on an output
#pragma once
#include "platform/Mixer.h"
#include "platform/SoundBuffer.h"

#include <memory>
#include <string>

namespace platform
{
// Base of the audio outputs (platform/sdlaudio/, platform/virtualaudio/). The buffers it makes are
// owned by its mixer and freed with the device; an output backend stops pulling from the mixer in its
// own destructor, before the buffers go.
class SoundDevice
{
  public:
    virtual ~SoundDevice();
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // A new stopped buffer of silence; null for a bad description.
    SoundBuffer* CreateSoundBuffer(const SoundBufferDesc& desc) { return mMixer.CreateBuffer(desc); }
    Mixer& GetMixer() { return mMixer; }

  protected:
    SoundDevice() = default;
    Mixer mMixer;
};

// The game's output: the system's audio through SDL2 (SDL's dummy driver when SDL_AUDIODRIVER says so).
// Null when no output can be opened, with the reason in error when given.
std::unique_ptr<SoundDevice> OpenSoundDevice(std::string* error = nullptr);
} // namespace platform
