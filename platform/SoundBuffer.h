// SoundBuffer.h -- DirectSound-shaped secondary buffers of 16-bit PCM at 44100 Hz, played by a sound device
#pragma once
#include <cstdint>
#include <vector>

namespace platform
{
class Mixer;

// Volume and pan are in hundredths of a decibel, as the buffers of the original platform take them.
constexpr int32_t kSoundVolumeMin = -10000; // silence
constexpr int32_t kSoundVolumeMax = 0;
constexpr int32_t kSoundPanLeft = -10000;
constexpr int32_t kSoundPanRight = 10000;
constexpr uint32_t kSoundFrequencyOriginal = 0; // plays the buffer at its own rate
constexpr uint32_t kSoundFrequencyMin = 100;
constexpr uint32_t kSoundFrequencyMax = 200000;
constexpr uint32_t kSoundRate = 44100;

// Flags of SoundBuffer::Lock, SoundBuffer::Play and bits of SoundBuffer::GetStatus.
constexpr uint32_t kSoundLockEntireBuffer = 0x2;
constexpr uint32_t kSoundPlayLooping = 0x1;
constexpr uint32_t kSoundStatusPlaying = 0x1;
constexpr uint32_t kSoundStatusLooping = 0x4;

struct SoundBufferDesc
{
    uint16_t channels = 1; // 1 mono or 2 stereo, 16-bit samples at 44100 Hz
    uint32_t bytes = 0;    // whole frames; at least one
};

// One buffer of PCM that the mixer plays, looping or once. Made and owned by a Mixer (through its
// SoundDevice); every call may come from the game thread while the audio thread mixes.
class SoundBuffer
{
  public:
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    // Locks bytes from offset for writing; a range that runs past the end wraps to the start and comes
    // back as the second part (null, 0 when it does not wrap). kSoundLockEntireBuffer locks it all.
    // One lock at a time; while locked the mixer hears the locked range as silence.
    bool Lock(uint32_t offset, uint32_t bytes, void** part1, uint32_t* bytes1, void** part2, uint32_t* bytes2,
              uint32_t flags);
    // Ends the lock that Lock handed out (the same first pointer).
    bool Unlock(void* part1, uint32_t bytes1, void* part2, uint32_t bytes2);

    // Starts playing from the current position; with kSoundPlayLooping the buffer wraps for ever,
    // otherwise it stops at its end and rewinds. Playing a playing buffer only changes the flag.
    bool Play(uint32_t flags);
    // Stops where it is; the position stays.
    bool Stop();
    bool SetCurrentPosition(uint32_t bytes);
    // The play cursor in bytes (a whole frame); the write cursor is the same (mixing is in software).
    bool GetCurrentPosition(uint32_t* play, uint32_t* write) const;
    uint32_t GetStatus() const;

    // Values outside the ranges are clamped; frequency 0 is the original 44100 Hz.
    bool SetVolume(int32_t hundredthsDb);
    int32_t GetVolume() const;
    bool SetPan(int32_t hundredthsDb);
    int32_t GetPan() const;
    bool SetFrequency(int32_t hertz);
    uint32_t GetFrequency() const;

    uint32_t GetBytes() const { return uint32_t(mData.size()) * 2; }
    uint16_t GetChannels() const { return mChannels; }

  private:
    friend class Mixer;
    SoundBuffer(Mixer& mixer, const SoundBufferDesc& desc);
    void UpdateGains();
    bool IsLocked(uint32_t frame) const;

    Mixer& mMixer;
    uint16_t mChannels;
    uint32_t mFrames;
    std::vector<int16_t> mData; // interleaved samples
    // Mixer state, guarded by the mixer's lock.
    bool mPlaying = false;
    bool mLooping = false;
    uint64_t mPosition = 0; // frames, 32.32 fixed point
    int32_t mVolume = 0;
    int32_t mPan = 0;
    uint32_t mFrequency = kSoundRate;
    float mGainLeft = 1.0f;
    float mGainRight = 1.0f;
    // The locked frames as up to two ranges [begin, end).
    bool mLocked = false;
    uint32_t mLockBegin[2] = {0, 0};
    uint32_t mLockEnd[2] = {0, 0};
};
} // namespace platform
