// cSoundManager.h -- the sound device, 32 channels (music on 0, effects on 1..31) and the decoded-sound cache
#pragma once
#include <cstdint>
#include <memory>

#include "kernel/cModule.h"
#include "kernel/cNamedList.h"
#include "sound/cSoundChannel.h"
#include "sound/cSoundData.h"

namespace platform
{
class SoundDevice;
}

// Every effect plays through PlaySound and all music through PlayMusic. Sounds are the Ogg Vorbis
// files "audio/" + name + ".ogg", made as mono effects and stereo music at 44100 Hz; other channel
// counts are converted as they are decoded and other rates play at their own speed. Effects are
// decoded whole on first use and kept until the manager goes. Without a device every call does
// nothing (or returns null or 0). One instance (gSoundManager), made and deleted by the application;
// calls come from the game thread only.
class cSoundManager : public cModule
{
  public:
    static constexpr int32_t kChannelCount = 32;
    static constexpr int32_t kMusicBufferBytes = 0x100000;
    static constexpr int32_t kEffectBufferBytes = 0x80000;

    // The game's manager: plays through the system's audio output (SDL2). When none can be opened it
    // logs "Warning! No sound device!" and runs silent.
    cSoundManager();
    // Plays through the given device (for example a platform::VirtualAudioDevice); null runs silent.
    explicit cSoundManager(std::unique_ptr<platform::SoundDevice> device);
    ~cSoundManager() override;

    static cSoundManager* GetInstance();

    // Plays the sound on the first free effect channel; returns that channel while it plays, null
    // when there is no device, every effect channel is busy, or the sound cannot be loaded. Pitch
    // multiplies the sound's own rate (0 plays it at that rate); a looping sound keeps its channel
    // until the caller stops it.
    cSoundChannel* PlaySound(const cString& name, float volume, float pan, float pitch, bool loop);
    // cSoundChannel::PlayStream on the music channel with the same values.
    void PlayMusic(const cString& name, float volume, int32_t mode, float fade, int32_t start);
    // Channel 0; null without a device.
    cSoundChannel* GetMusicChannel() const;
    // Channel i (0..31); null without a device or out of range.
    cSoundChannel* GetChannel(int32_t i) const;

    // The effects volume: master volume of channels 1..31.
    void SetSfxVolume(float v);
    // The music setting v: the music channel's master volume becomes 0.75 x v.
    void SetMusicVolume(float v);
    float GetSfxVolume() const;
    float GetMusicVolume() const;

    // Once a frame: every channel's update, the music channel first.
    void Update(float dt);

    // The cached sound of that name, decoded on first use into mono PCM; null for a missing or
    // undecodable file (nothing is cached then, so the next request tries again).
    cSoundData* GetSound(const cString& name);

    bool HasDevice() const { return !mNoDevice; }
    platform::SoundDevice* GetDevice() const { return mDevice.get(); }
    int32_t GetCachedSoundCount() const { return mSoundCache.Count(); }

  private:
    void Start(std::unique_ptr<platform::SoundDevice> device);
    void CreateChannels();

    cNamedList mSoundCache; // owns its cSoundData
    cSoundChannel* mChannels[kChannelCount] = {};
    std::unique_ptr<platform::SoundDevice> mDevice;
    bool mNoDevice = true;
};

extern cSoundManager* gSoundManager;
