// cSoundManager.cpp -- channel choice for effects, the music channel, volumes and decoding into the cache
#include "sound/cSoundManager.h"

#include <climits>
#include <cstdio>
#include <string>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "kernel/cConsoleLog.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "platform/SoundDevice.h"
#include "sound/VorbisFileCallbacks.h"

// Maps sound requests by name onto a fixed set of channels and keeps decoded effects in a cache.
// Both constructors go through Start, which takes the device and builds the channels; if there is
// none, mNoDevice stays true and the playback, volume and cache calls return early. Effects search
// the channels from 1 up for an idle one, while music goes straight to channel 0. GetSound fills
// mSoundCache from Ogg Vorbis files, and Update must be called regularly to advance the channels.
cSoundManager* gSoundManager = nullptr;

cSoundManager::cSoundManager()
{
    std::string reason;
    // Start has to run first, because it settles mNoDevice. On failure the log therefore holds its
    // general warning and then the reason given by the platform.
    Start(platform::OpenSoundDevice(&reason));
    if (mNoDevice)
        ::Log(0, cString("No audio output: ") + cString(reason.c_str()));
}

cSoundManager::cSoundManager(std::unique_ptr<platform::SoundDevice> device)
{
    Start(std::move(device));
}

void cSoundManager::Start(std::unique_ptr<platform::SoundDevice> device)
{
    mDevice = std::move(device);
    if (mDevice)
    {
        mNoDevice = false;
        CreateChannels();
    }
    else
    {
        ::Log(0, "Warning! No sound device!");
    }
    gSoundManager = this;
}

cSoundManager::~cSoundManager()
{
    // The channels were built with the raw device pointer, so they are deleted while mDevice still
    // owns a live device.
    for (cSoundChannel*& channel : mChannels)
    {
        delete channel;
        channel = nullptr;
    }
    mSoundCache.DeleteAll();
    // The device stops its output before the buffers go.
    mDevice.reset();
    mSoundCache.Free();
    // A manager created later has already put itself in the global pointer, so only the current
    // holder clears it.
    if (gSoundManager == this)
        gSoundManager = nullptr;
}

// Music on a stereo channel, effects on mono ones; all silent until the application applies the
// volume settings.
void cSoundManager::CreateChannels()
{
    for (int32_t i = 0; i < kChannelCount; ++i)
    {
        mChannels[i] = i == 0 ? new cSoundChannel(2, mDevice.get(), kMusicBufferBytes)
                              : new cSoundChannel(1, mDevice.get(), kEffectBufferBytes);
        mChannels[i]->SetMasterVolume(0.0f);
    }
}

cSoundManager* cSoundManager::GetInstance()
{
    return gSoundManager;
}

cSoundChannel* cSoundManager::PlaySound(const cString& name, float volume, float pan, float pitch, bool loop)
{
    if (mNoDevice)
        return nullptr;
    // Channel 0 is skipped because it belongs to music. The lowest idle channel wins, and a
    // playing effect is never cut off to make room.
    for (int32_t i = 1; i < kChannelCount; ++i)
    {
        cSoundChannel* channel = mChannels[i];
        if (channel->IsPlaying())
            continue;
        channel->Play(name, volume, pan, pitch, loop);
        // A channel still idle after Play means the sound did not start. The caller gets null at
        // once, and no other channel is tried.
        return channel->IsPlaying() ? channel : nullptr;
    }
    return nullptr;
}

void cSoundManager::PlayMusic(const cString& name, float volume, int32_t mode, float fade, int32_t start)
{
    if (!mNoDevice)
        mChannels[0]->PlayStream(name, volume, mode, fade, start);
}

cSoundChannel* cSoundManager::GetMusicChannel() const
{
    return mNoDevice ? nullptr : mChannels[0];
}

cSoundChannel* cSoundManager::GetChannel(int32_t i) const
{
    return mNoDevice || i < 0 || i >= kChannelCount ? nullptr : mChannels[i];
}

void cSoundManager::SetSfxVolume(float v)
{
    if (mNoDevice)
        return;
    for (int32_t i = 1; i < kChannelCount; ++i)
        mChannels[i]->SetMasterVolume(v);
}

void cSoundManager::SetMusicVolume(float v)
{
    // A setting of 0.8 gives the channel 0.6, and GetMusicVolume multiplies by 4/3 to report about
    // 0.8 again. The two factors must change together.
    if (!mNoDevice)
        mChannels[0]->SetMasterVolume(0.75f * v);
}

float cSoundManager::GetSfxVolume() const
{
    // SetSfxVolume gives channels 1 to 31 the same value, so channel 1 answers for them.
    return mNoDevice ? 0.0f : mChannels[1]->GetMasterVolume();
}

float cSoundManager::GetMusicVolume() const
{
    return mNoDevice ? 0.0f : mChannels[0]->GetMasterVolume() * 1.3333334f;
}

void cSoundManager::Update(float dt)
{
    if (mNoDevice)
        return;
    for (cSoundChannel* channel : mChannels)
        channel->Update(dt);
}

cSoundData* cSoundManager::GetSound(const cString& name)
{
    if (mNoDevice)
        return nullptr;
    if (cSoundData* cached = mSoundCache.FindAs<cSoundData>(name))
        return cached;
    printf("Pull sound into memory: %s\n", name.CStr());
    const cString path = cString("audio/") + name + ".ogg";
    cFileSystem* fs = GetFileSystem();
    cDataFile* file = fs ? fs->Open(path) : nullptr;
    OggVorbis_File decoder;
    const bool opened = OpenVorbisRecord(file, &decoder);
    const vorbis_info* info = opened ? ov_info(&decoder, -1) : nullptr;
    const int64_t frames = opened ? int64_t(ov_pcm_total(&decoder, -1)) : 0;
    // Effects play on mono channels: a stereo file is mixed down as it is decoded, so it keeps its speed.
    // A damaged stream can announce any length: one a sound cannot hold is refused before it is doubled.
    const int64_t size = info && frames > 0 && frames <= INT32_MAX / 2 ? frames * 2 : 0;
    if (!opened || size <= 0)
    {
        printf("file not exists %s\n", path.CStr());
        fflush(stdout);
        Log(2, cString("Cannot load the sound ") + path);
        if (opened)
            ov_clear(&decoder);
        if (fs && file)
            fs->Close(file);
        return nullptr;
    }
    auto* sound = new cSoundData(name, int32_t(size), int32_t(info->rate));
    // The cache owns the sound from here, before decoding. A file that breaks off partway
    // therefore stays cached with what was decoded, and later requests do not decode it again.
    mSoundCache.Insert(sound);
    ov_pcm_seek(&decoder, 0);
    uint8_t* data = sound->GetData();
    int32_t done = 0;
    std::vector<int16_t> scratch;
    // One read may deliver less than was asked for, so the loop goes on from the bytes already
    // done until the buffer is full or a read returns zero or an error.
    while (done < sound->GetSize())
    {
        const long got = ReadVorbisPcm(&decoder, data + done, sound->GetSize() - done, 1, scratch);
        if (got <= 0)
            break;
        done += int32_t(got);
    }
    // What could not be decoded stays silent.
    if (done < sound->GetSize())
        Log(2, cString::Format("The sound %s is damaged: %d of %d bytes decoded", path.CStr(), done,
                               sound->GetSize()));
    fflush(stdout);
    fs->Close(file);
    ov_clear(&decoder);
    return sound;
}
