// SoundDevice.cpp -- the sound device base and the choice of the game's audio output
#include "platform/SoundDevice.h"

#include "platform/sdlaudio/SdlAudioDevice.h"

namespace platform
{
SoundDevice::~SoundDevice() = default;

std::unique_ptr<SoundDevice> OpenSoundDevice(std::string* error)
{
    return SdlAudioDevice::Open(error);
}
} // namespace platform
