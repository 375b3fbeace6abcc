// cSoundChannel.cpp -- memory sounds and looping streams fed half a buffer at a time, fades and the volume
// law
#include "sound/cSoundChannel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "platform/SoundDevice.h"
#include "sound/VorbisFileCallbacks.h"
#include "sound/cSoundData.h"
#include "sound/cSoundManager.h"

cSoundChannel::cSoundChannel(int32_t channels, platform::SoundDevice* device, int32_t bufferBytes)
    : mChannels(channels), mBufferBytes(0)
{
    if (device && bufferBytes > 0)
        mBuffer = device->CreateSoundBuffer({uint16_t(channels), uint32_t(bufferBytes)});
    if (mBuffer)
        mBufferBytes = int32_t(mBuffer->GetBytes());
}

cSoundChannel::~cSoundChannel()
{
    if (mStreamFile)
        CloseStreamFile();
}

int32_t cSoundChannel::Attenuation(float e)
{
    // Outside 0..1 the law leaves the buffer's range; clamping keeps such a volume from being refused
    // and the previous sound's volume from staying on.
    if (!(e > 0.0f))
        e = 0.0f;
    if (e > 1.0f)
        e = 1.0f;
    return int32_t(100.0f - 100.0f * std::pow(100.0f, 1.0f - e));
}

void cSoundChannel::Play(const cString& name, float volume, float pan, float pitch, bool loop)
{
    if (mPlaying)
        Stop();
    cSoundManager* manager = cSoundManager::GetInstance();
    mMemorySound = manager ? manager->GetSound(name) : nullptr;
    mLoop = loop;
    if (!mMemorySound || !mBuffer || mMemorySound->GetSize() == 0)
    {
        mMemorySound = nullptr;
        return;
    }
    uint8_t* data = LockAll();
    if (!data)
    {
        mMemorySound = nullptr;
        return;
    }
    mPlaying = true;
    mReadOffset = 0;
    // A sound shorter than the buffer is laid in whole (repeated when it loops, padded with silence
    // when not); a longer one fills the buffer, which then loops while Update feeds the rest.
    const bool longSound = mMemorySound->GetSize() >= mBufferBytes;
    CopySound(data, mBufferBytes);
    Unlock(data, uint32_t(mBufferBytes));
    mSecondHalf = false;
    mRate = mMemorySound->GetRate();
    // Volume, pitch and pan before the buffer starts, so nothing is heard at the last sound's settings.
    // A volume outside 0..1 would otherwise reach past the effects volume (or past full scale).
    SetVolume(volume > 0.0f ? std::min(volume, 1.0f) : 0.0f);
    SetPitch(pitch);
    SetPan(pan);
    StartPlayback(longSound ? true : loop);
}

void cSoundChannel::PlayStream(const cString& name, float volume, int32_t mode, float fade, int32_t start)
{
    if (mode < kStreamImmediate || mode > kStreamStopAfterFade)
    {
        Log(2, cString::Format("Unknown music switch mode %d", mode));
        return;
    }
    if (!(fade > 0.0f))
        fade = 0.0f;
    if (mode == kStreamStopAfterFade)
    {
        // Fades out whatever plays, and the channel stops when the fade is done. The stream is
        // forgotten at once: music asked for during the fade, the same one too, is queued as usual.
        mStreamPath.Clear();
        mPendingMode = mode;
        mQueuedFade = fade;
        mQueuedVolume = volume;
        FadeOut(fade);
        return;
    }
    const cString path = cString("audio/") + name + ".ogg";
    if (path == mStreamPath)
        return;
    mStreamPath = path;
    mPendingMode = mode;
    mQueuedFade = fade;
    mStreamStart = start;
    if (mode == kStreamImmediate)
    {
        printf("Preload stream %s from position %d", path.CStr(), start);
        fflush(stdout);
        OpenStream(start);
        mSecondHalf = false;
        if (mPlaying)
        {
            SetVolume(volume);
            StartPlayback(true);
        }
    }
    else
    {
        FadeOut(fade);
    }
    mQueuedVolume = volume;
}

void cSoundChannel::FadeOut(float fade)
{
    mTargetVolume = 0.0f;
    if (fade == 0.0f)
    {
        mCurrentVolume = 0.0f;
        mFadeSpeed = 0.0f;
    }
    else
    {
        // The current sound fades out over fade x current volume seconds.
        mFadeSpeed = 1.0f / fade;
    }
}

bool cSoundChannel::OpenStream(int32_t start)
{
    if (mStreamFile)
        CloseStream();
    cFileSystem* fs = GetFileSystem();
    mStreamFile = fs ? fs->Open(mStreamPath) : nullptr;
    if (mBuffer && OpenVorbisRecord(mStreamFile, &mDecoder))
    {
        mStreaming = true;
        mPlaying = true;
        // Positions count bytes of the buffer's format, whatever the file's own channel count.
        const int32_t frameBytes = 2 * mChannels;
        const ogg_int64_t frames = ov_pcm_total(&mDecoder, -1);
        // A damaged stream can announce any length; one no position could count is taken as unknown.
        mStreamLength = frames > 0 && frames <= INT64_MAX / frameBytes ? int64_t(frames) * frameBytes : 0;
        mStreamPosition = start;
        uint8_t* data = LockAll();
        // A start outside the stream (a stale saved position) plays it from its beginning.
        if (start < 0 || start >= mStreamLength || ov_pcm_seek(&mDecoder, start / frameBytes) != 0)
        {
            ov_pcm_seek(&mDecoder, 0);
            mStreamPosition = 0;
        }
        if (data)
        {
            DecodeStream(data, mBufferBytes);
            Unlock(data, uint32_t(mBufferBytes));
        }
        mSecondHalf = false;
        const vorbis_info* info = ov_info(&mDecoder, -1);
        mRate = info && info->rate > 0 ? int32_t(info->rate) : 44100;
        SetPitch(mPitch);
        return true;
    }
    Log(2, cString("Cannot play the music file ") + mStreamPath);
    if (mPlaying)
    {
        mCurrentVolume = mTargetVolume = 0.0f;
        ApplyVolume();
        Stop();
    }
    mTargetVolume = 0.0f;
    mPendingMode = kStreamImmediate;
    mQueuedFade = 0.0f;
    if (mStreamFile)
    {
        if (fs)
            fs->Close(mStreamFile);
        mStreamFile = nullptr;
    }
    // Forgotten, so that the next request for this music tries the file again.
    mStreamPath.Clear();
    return false;
}

void cSoundChannel::CloseStream()
{
    Log(0, "Sound channel close\n");
    if (mStreamFile)
        ReleaseStream();
}

void cSoundChannel::ReleaseStream()
{
    Stop();
    mStreaming = false;
    CloseStreamFile();
}

void cSoundChannel::CloseStreamFile()
{
    ov_clear(&mDecoder);
    if (cFileSystem* fs = GetFileSystem())
        fs->Close(mStreamFile);
    else
        delete mStreamFile;
    mStreamFile = nullptr;
}

void cSoundChannel::Update(float dt)
{
    // 1. The queued stream action.
    if (mPlaying)
    {
        if (mPendingMode == kStreamStopAfterFade && mFadeSpeed == 0.0f)
        {
            CloseStream();
            Stop();
            mStreamPath.Clear();
            mPendingMode = kStreamImmediate;
            mQueuedFade = 0.0f;
        }
        else if ((mPendingMode == kStreamFadeOutThenStart || mPendingMode == kStreamFadeOutThenFadeIn) &&
                 mFadeSpeed == 0.0f)
        {
            StartQueuedStream();
        }
    }
    else if (mPendingMode == kStreamFadeOutThenStart || mPendingMode == kStreamFadeOutThenFadeIn)
    {
        StartQueuedStream();
    }
    else if (mPendingMode == kStreamStopAfterFade)
    {
        // Nothing plays: stopped already.
        if (mStreamFile)
            CloseStream();
        mStreamPath.Clear();
        mPendingMode = kStreamImmediate;
        mQueuedFade = 0.0f;
    }

    // 2. The end of a memory sound.
    if (mPlaying && !mStreaming)
    {
        if (!mMemorySound)
        {
            mPlaying = false;
        }
        else if (!mLoop)
        {
            TrackPlayedBytes();
            if (mPlayedBytes >= mMemorySound->GetSize() || !IsBufferPlaying())
                Stop();
        }
    }

    // 3. Memory refill: the half the cursor left gets the next bytes of the sound.
    if (mPlaying && !mStreaming && IsCursorInSecondHalf() != mSecondHalf)
    {
        const int32_t half = mBufferBytes / 2;
        if (uint8_t* data = LockHalf(mSecondHalf))
        {
            CopySound(data, half);
            Unlock(data, uint32_t(half));
        }
        mSecondHalf = !mSecondHalf;
    }

    // 4. Stream refill.
    if (mPlaying && mStreaming && IsCursorInSecondHalf() != mSecondHalf)
    {
        const int32_t half = mBufferBytes / 2;
        if (uint8_t* data = LockHalf(mSecondHalf))
        {
            const int64_t got = DecodeStream(data, half);
            Unlock(data, uint32_t(half));
            // The position follows what is heard; it goes round with the stream, so a position saved
            // from it can always be played again.
            int64_t position = int64_t(mStreamPosition) + got;
            if (mStreamLength > 0)
                position %= mStreamLength;
            mStreamPosition = int32_t(position);
        }
        mSecondHalf = !mSecondHalf;
    }

    // 5. Fade.
    if (mFadeSpeed != 0.0f)
    {
        if (mTargetVolume > mCurrentVolume)
        {
            mCurrentVolume += mFadeSpeed * dt;
            if (mCurrentVolume >= mTargetVolume)
            {
                mCurrentVolume = mTargetVolume;
                mFadeSpeed = 0.0f;
            }
        }
        else if (mTargetVolume < mCurrentVolume)
        {
            mCurrentVolume -= mFadeSpeed * dt;
            if (mCurrentVolume <= mTargetVolume)
            {
                mCurrentVolume = mTargetVolume;
                mFadeSpeed = 0.0f;
            }
        }
        else
        {
            mFadeSpeed = 0.0f;
        }
        ApplyVolume();
    }
}

// Opens the queued stream and starts it at the queued volume (mode 1) or fading in to it (mode 2).
void cSoundChannel::StartQueuedStream()
{
    const int32_t mode = mPendingMode;
    if (!OpenStream(mStreamStart))
        return;
    mSecondHalf = false;
    if (mode == kStreamFadeOutThenStart)
    {
        SetVolume(mQueuedVolume);
    }
    else
    {
        // Fades in from silence: after a fade-out that is where the volume is, and when nothing was
        // playing nothing was heard.
        mTargetVolume = mQueuedVolume;
        if (mQueuedFade == 0.0f)
        {
            SetVolume(mQueuedVolume);
        }
        else
        {
            mCurrentVolume = 0.0f;
            mFadeSpeed = 1.0f / mQueuedFade;
        }
    }
    mPendingMode = kStreamImmediate;
    mQueuedFade = 0.0f;
    StartPlayback(true);
}

void cSoundChannel::Stop()
{
    if (mBuffer)
    {
        mBuffer->SetVolume(platform::kSoundVolumeMin);
        mBuffer->Stop();
        mBuffer->SetCurrentPosition(0);
    }
    mMemorySound = nullptr;
    mPlaying = false;
}

void cSoundChannel::StartPlayback(bool loop)
{
    if (!mBuffer)
        return;
    mBuffer->SetCurrentPosition(0);
    mPlayedBytes = 0;
    mLastCursor = 0;
    ApplyVolume();
    mBuffer->Play(loop ? platform::kSoundPlayLooping : 0);
}

void cSoundChannel::SetVolume(float v)
{
    mCurrentVolume = mTargetVolume = v;
    ApplyVolume();
}

void cSoundChannel::SetMasterVolume(float m)
{
    mMasterVolume = m;
    ApplyVolume();
}

void cSoundChannel::PresetVolume(float v)
{
    mCurrentVolume = mTargetVolume = v;
    mFadeSpeed = 0.0f;
}

void cSoundChannel::SetPan(float p)
{
    mPan = std::isnan(p) ? 0.0f : std::clamp(p, -1.0f, 1.0f);
    if (mBuffer)
        mBuffer->SetPan(int32_t(mPan * 10000.0f));
}

void cSoundChannel::SetPitch(float p)
{
    mPitch = p;
    // Kept inside int32 before the conversion; the buffer clamps to its own range.
    const double hertz = std::clamp(double(p == 0.0f ? 1.0f : p) * mRate, -1e9, 1e9);
    if (mBuffer)
        mBuffer->SetFrequency(std::isnan(hertz) ? 0 : int32_t(hertz));
}

bool cSoundChannel::IsBufferPlaying() const
{
    return mBuffer && (mBuffer->GetStatus() & platform::kSoundStatusPlaying) != 0;
}

uint32_t cSoundChannel::GetPlayCursor() const
{
    uint32_t cursor = 0;
    if (mBuffer)
        mBuffer->GetCurrentPosition(&cursor, nullptr);
    return cursor;
}

void cSoundChannel::ApplyVolume()
{
    if (mBuffer)
        mBuffer->SetVolume(Attenuation(mMasterVolume * mCurrentVolume));
}

uint8_t* cSoundChannel::LockAll()
{
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (!mBuffer || !mBuffer->Lock(0, 0, &p1, &n1, &p2, &n2, platform::kSoundLockEntireBuffer))
        return nullptr;
    return static_cast<uint8_t*>(p1);
}

uint8_t* cSoundChannel::LockHalf(bool second)
{
    const uint32_t half = uint32_t(mBufferBytes / 2);
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    if (!mBuffer || !mBuffer->Lock(second ? half : 0, half, &p1, &n1, &p2, &n2, 0))
        return nullptr;
    return static_cast<uint8_t*>(p1);
}

void cSoundChannel::Unlock(uint8_t* data, uint32_t bytes)
{
    if (mBuffer)
        mBuffer->Unlock(data, bytes, nullptr, 0);
}

bool cSoundChannel::IsCursorInSecondHalf() const
{
    return GetPlayCursor() >= uint32_t(mBufferBytes / 2);
}

void cSoundChannel::CopySound(uint8_t* dest, int32_t n)
{
    const int32_t size = mMemorySound ? mMemorySound->GetSize() : 0;
    if (size == 0 || (!mLoop && mReadOffset >= size))
    {
        std::memset(dest, 0, size_t(n));
        return;
    }
    const uint8_t* sound = mMemorySound->GetData();
    if (mReadOffset >= size)
        mReadOffset = 0;
    const int32_t rest = size - mReadOffset;
    if (n < rest)
    {
        std::memcpy(dest, sound + mReadOffset, size_t(n));
        mReadOffset += n;
        return;
    }
    std::memcpy(dest, sound + mReadOffset, size_t(rest));
    int32_t at = rest;
    if (!mLoop)
    {
        std::memset(dest + at, 0, size_t(n - at));
        mReadOffset = size;
        return;
    }
    while (n - at >= size)
    {
        std::memcpy(dest + at, sound, size_t(size));
        at += size;
    }
    std::memcpy(dest + at, sound, size_t(n - at));
    mReadOffset = n - at;
}

int32_t cSoundChannel::DecodeStream(uint8_t* dest, int32_t n)
{
    int32_t done = 0;
    bool atStart = false; // just went round: a stream that gives nothing from its start is empty
    while (done < n)
    {
        const long got = ReadVorbisPcm(&mDecoder, dest + done, n - done, mChannels, mScratch);
        if (got > 0)
        {
            done += int32_t(got);
            atStart = false;
        }
        else if (got == 0 && !atStart && ov_pcm_seek(&mDecoder, 0) == 0)
        {
            atStart = true;
        }
        else
        {
            break;
        }
    }
    std::memset(dest + done, 0, size_t(n - done));
    return done;
}

void cSoundChannel::TrackPlayedBytes()
{
    const uint32_t cursor = GetPlayCursor();
    const uint32_t bytes = uint32_t(mBufferBytes);
    mPlayedBytes += (cursor + bytes - mLastCursor) % bytes;
    mLastCursor = cursor;
}
