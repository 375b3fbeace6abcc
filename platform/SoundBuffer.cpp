// SoundBuffer.cpp -- the buffer calls of the game side; the audio side reads the state in Mixer.cpp
#include "platform/SoundBuffer.h"

#include "platform/Mixer.h"

#include <algorithm>
#include <cmath>

namespace platform
{
namespace
{
// Hundredths of a decibel to a linear factor; the floor of the range is silence.
float Attenuation(int32_t hundredthsDb)
{
    // The power below never reaches zero by itself, so the floor is handled apart.
    if (hundredthsDb <= kSoundVolumeMin)
        return 0.0f;
    // 2000 hundredths are 20 dB, a factor of ten in amplitude; -600 gives about 0.501.
    return std::pow(10.0f, float(hundredthsDb) / 2000.0f);
}
} // namespace

// Bytes short of a whole frame are dropped: 10 bytes of stereo make 2 frames. mData is sized from
// mFrames, so mFrames must stay declared before it.
SoundBuffer::SoundBuffer(Mixer& mixer, const SoundBufferDesc& desc)
    : mMixer(mixer), mChannels(desc.channels), mFrames(desc.bytes / (2u * desc.channels)),
      mData(size_t(mFrames) * desc.channels, 0)
{
}

// Hands out a byte range that may wrap past the end: with 1000 bytes, offset 900 and 300 bytes
// give 100 at the end and 200 from the start. The mutex is held only for this call; until Unlock
// the mixer plays the marked frames as silence while the caller writes them.
bool SoundBuffer::Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2,
                       uint32_t* bytes2, uint32_t flags)
{
    const uint32_t size = GetBytes();
    if (flags & kSoundLockEntireBuffer)
    {
        offset = 0;
        bytes = size;
    }
    if (!part1 || !bytes1 || offset >= size || bytes == 0 || bytes > size)
        return false;
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    if (mLocked)
        return false;
    const uint32_t first = std::min(bytes, size - offset);
    const uint32_t frameBytes = 2u * mChannels;
    auto* base = reinterpret_cast<uint8_t*>(mData.data());
    *part1 = base + offset;
    *bytes1 = first;
    // Ranges are kept in whole frames, rounded outward so that a partly covered frame counts as
    // locked: stereo bytes 6 to 9 mark frames 1 and 2.
    mLockBegin[0] = offset / frameBytes;
    mLockEnd[0] = (offset + first + frameBytes - 1) / frameBytes;
    mLockBegin[1] = mLockEnd[1] = 0;
    const uint32_t second = bytes - first;
    if (part2)
        *part2 = second ? base : nullptr;
    if (bytes2)
        *bytes2 = second;
    if (second)
    {
        // A wrapped range needs both second outputs. mLocked is still false here, so the ranges
        // just stored have no effect.
        if (!part2 || !bytes2)
            return false;
        mLockEnd[1] = (second + frameBytes - 1) / frameBytes;
    }
    mLocked = true;
    return true;
}

bool SoundBuffer::Unlock(void* part1, uint32_t, void*, uint32_t)
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    auto* base = reinterpret_cast<uint8_t*>(mData.data());
    if (!mLocked || part1 != base + mLockBegin[0] * 2u * mChannels)
        return false;
    // Ends both ranges at once and lets the mixer return to its whole-run paths.
    mLocked = false;
    return true;
}

// Starts from the current position without rewinding; on a playing buffer only the looping choice
// changes.
bool SoundBuffer::Play(uint32_t flags)
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    mPlaying = true;
    mLooping = (flags & kSoundPlayLooping) != 0;
    return true;
}

// Keeps the position, so Play resumes there; a buffer that runs out in the mixer goes back to
// frame 0 instead.
bool SoundBuffer::Stop()
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    mPlaying = false;
    return true;
}

bool SoundBuffer::SetCurrentPosition(uint32_t bytes)
{
    if (bytes >= GetBytes())
        return false;
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    // The upper 32 bits hold the frame and the lower 32 the fraction between frames. Stereo byte
    // 10 rounds down to frame 2, with no fraction.
    mPosition = uint64_t(bytes / (2u * mChannels)) << 32;
    return true;
}

bool SoundBuffer::GetCurrentPosition(uint32_t* play, uint32_t* write) const
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    // Both cursors are the same whole frame. Mix holds the lock for its entire call, so they move
    // in steps of what it mixed.
    const uint32_t cursor = uint32_t(mPosition >> 32) * 2u * mChannels;
    if (play)
        *play = cursor;
    if (write)
        *write = cursor;
    return true;
}

uint32_t SoundBuffer::GetStatus() const
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    if (!mPlaying)
        return 0;
    // Looping is reported only while playing, though the flag outlives Stop.
    return kSoundStatusPlaying | (mLooping ? kSoundStatusLooping : 0);
}

bool SoundBuffer::SetVolume(int32_t hundredthsDb)
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    mVolume = std::clamp(hundredthsDb, kSoundVolumeMin, kSoundVolumeMax);
    UpdateGains();
    return true;
}

int32_t SoundBuffer::GetVolume() const
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    return mVolume;
}

bool SoundBuffer::SetPan(int32_t hundredthsDb)
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    mPan = std::clamp(hundredthsDb, kSoundPanLeft, kSoundPanRight);
    UpdateGains();
    return true;
}

int32_t SoundBuffer::GetPan() const
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    return mPan;
}

bool SoundBuffer::SetFrequency(int32_t hertz)
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    // Tested before the clamp, so that the special value is not taken for a rate.
    if (hertz == int32_t(kSoundFrequencyOriginal))
        mFrequency = kSoundRate;
    else
        mFrequency = uint32_t(std::clamp<int64_t>(hertz, kSoundFrequencyMin, kSoundFrequencyMax));
    return true;
}

uint32_t SoundBuffer::GetFrequency() const
{
    std::lock_guard<std::mutex> guard(mMixer.GetLock());
    return mFrequency;
}

// Caller holds the mixer's lock. Pan attenuates only the side it moves away from, as the
// original platform does: full pan silences the other side, centre leaves both at the volume.
void SoundBuffer::UpdateGains()
{
    // Volume -600 with pan 600 gives 0.251 on the left and 0.501 on the right.
    const float gain = Attenuation(mVolume);
    mGainLeft = gain * (mPan > 0 ? Attenuation(-mPan) : 1.0f);
    mGainRight = gain * (mPan < 0 ? Attenuation(mPan) : 1.0f);
}

// Caller holds the mixer's lock.
bool SoundBuffer::IsLocked(uint32_t frame) const
{
    // Ends are exclusive, so the unused second range, 0 to 0, matches no frame.
    return mLocked && ((frame >= mLockBegin[0] && frame < mLockEnd[0]) ||
                       (frame >= mLockBegin[1] && frame < mLockEnd[1]));
}
} // namespace platform
