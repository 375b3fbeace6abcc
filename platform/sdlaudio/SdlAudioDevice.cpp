// SdlAudioDevice.cpp -- SDL2 audio output: SDL's audio thread pulls each period from the mixer
#include "platform/sdlaudio/SdlAudioDevice.h"

#include <SDL2/SDL.h>

namespace platform
{
std::unique_ptr<SoundDevice> SdlAudioDevice::Open(std::string* error)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> device(new SdlAudioDevice);
    SDL_AudioSpec want{};
    want.freq = int(kSoundRate);
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    // About 23 ms a period: short enough for clicks to feel immediate, long enough not to starve.
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = device.get();
    SDL_AudioSpec got{};
    device->mDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (device->mDevice == 0)
    {
        if (error)
            *error = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    SDL_PauseAudioDevice(device->mDevice, 0);
    return device;
}

SdlAudioDevice::~SdlAudioDevice()
{
    // Closing waits for a running callback, so the mixer is idle before the buffers are freed.
    SDL_CloseAudioDevice(mDevice);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int bytes)
{
    auto* device = static_cast<SdlAudioDevice*>(self);
    device->mMixer.Mix(reinterpret_cast<int16_t*>(stream), uint32_t(bytes) / 4u);
}
} // namespace platform
