// cSoundChannel.h -- one playback channel: a sound buffer used as a ring of two halves, refilled as it plays
#pragma once
#include <cstdint>
#include <vector>

#include <vorbis/vorbisfile.h>

#include "kernel/cModule.h"
#include "kernel/cString.h"

class cDataFile;
class cSoundData;

namespace platform
{
class SoundBuffer;
class SoundDevice;
} // namespace platform

// What PlayStream does with the stream that is playing.
enum StreamSwitchMode
{
    kStreamImmediate = 0,         // the new stream starts at once
    kStreamFadeOutThenStart = 1,  // the current one fades out, the new one starts at its volume
    kStreamFadeOutThenFadeIn = 2, // the current one fades out, the new one fades in
    kStreamStopAfterFade = 3,     // the current one fades out and the channel stops
};

// Plays either a decoded sound from the cache (copied in from memory, looping or once) or an Ogg
// Vorbis stream decoded while it plays, looping for ever. Whenever the play cursor moves from one
// half of the buffer into the other, the half it left is refilled. The sound manager owns the
// channels and updates them once a frame; the buffer belongs to the device.
class cSoundChannel : public cModule
{
  public:
    // A channel of 1 (mono) or 2 (stereo) channels over a new buffer of bufferBytes made by the device.
    cSoundChannel(int32_t channels, platform::SoundDevice* device, int32_t bufferBytes);
    // Closes an open stream quietly; the buffer goes with the device.
    ~cSoundChannel() override;

    // Plays the cached sound of that name (decoded on first use); a missing sound leaves the channel free.
    void Play(const cString& name, float volume, float pan, float pitch, bool loop);
    // Starts or queues the stream "audio/" + name + ".ogg" (see StreamSwitchMode). Asking for the
    // stream already set changes nothing; mode 3 fades out whatever plays, whatever the name, and
    // forgets the stream at once. Streams play in the channel's layout: a mono file on both sides.
    void PlayStream(const cString& name, float volume, int32_t mode, float fade, int32_t start);
    // Opens the stream path at byte position start and fills the whole buffer; false, logged, when it
    // cannot be opened (the path is then forgotten, so asking again tries again).
    bool OpenStream(int32_t start);
    // Logs "Sound channel close", then stops and releases an open stream.
    void CloseStream();
    // Once a frame: the queued stream action, the end of a one-shot, the refills and the fade.
    void Update(float dt);

    // Silences, stops and rewinds the buffer and frees the channel; the volumes stay.
    void Stop();
    // Rewinds, applies master x current volume and plays, looping or not.
    void StartPlayback(bool loop);

    // current := target := v, applied at once.
    void SetVolume(float v);
    void SetMasterVolume(float m);
    // current := target := v, no fade, the buffer untouched.
    void PresetVolume(float v);
    // Clamped to -1..1.
    void SetPan(float p);
    // Times the rate of the sound or stream (44100 Hz for the game's files); 0 plays it at that rate.
    void SetPitch(float p);

    bool IsPlaying() const { return mPlaying; }
    bool IsFree() const { return !mPlaying; }
    bool IsFadeDone() const { return mFadeSpeed == 0.0f; }
    bool IsStreaming() const { return mStreaming; }
    float GetMasterVolume() const { return mMasterVolume; }
    float GetVolume() const { return mCurrentVolume; }
    float GetTargetVolume() const { return mTargetVolume; }
    float GetPan() const { return mPan; }
    float GetPitch() const { return mPitch; }
    int32_t GetPendingMode() const { return mPendingMode; }
    const cString& GetStreamPath() const { return mStreamPath; }
    // Byte position in the stream of what is being heard, in steps of half a buffer; always inside
    // the stream's length, also after it has looped.
    int32_t GetStreamPosition() const { return mStreamPosition; }
    bool IsBufferPlaying() const;
    uint32_t GetPlayCursor() const;
    int32_t GetBufferBytes() const { return mBufferBytes; }
    platform::SoundBuffer* GetBuffer() const { return mBuffer; }

    // The buffer attenuation of an effective volume e (master x volume, clamped to 0..1) in hundredths
    // of a decibel: trunc(100 - 100 x 100^(1 - e)), 0 at full volume, -9900 at 0.
    static int32_t Attenuation(float e);

  private:
    void ApplyVolume();
    uint8_t* LockAll();
    uint8_t* LockHalf(bool second);
    void Unlock(uint8_t* data, uint32_t bytes);
    bool IsCursorInSecondHalf() const;
    // Copies the memory sound into dest from the read offset on, n bytes, looping or padding with
    // silence as the sound asks.
    void CopySound(uint8_t* dest, int32_t n);
    // Decodes n bytes of the stream into dest, going round to its start at the end; returns the bytes
    // decoded (the rest is silence after a decoder error).
    int32_t DecodeStream(uint8_t* dest, int32_t n);
    // Target 0 at 1 / fade volume units a second; a fade of 0 silences at once.
    void FadeOut(float fade);
    // Stops the channel and closes the stream.
    void ReleaseStream();
    // Clears the decoder and closes the open stream record.
    void CloseStreamFile();
    void StartQueuedStream();
    void TrackPlayedBytes();

    platform::SoundBuffer* mBuffer = nullptr; // owned by the device
    int32_t mChannels;
    int32_t mBufferBytes;
    float mCurrentVolume = 1.0f;
    float mTargetVolume = 1.0f;
    float mFadeSpeed = 0.0f;
    float mPan = 0.0f;
    float mPitch = 1.0f;
    bool mLoop = false;
    float mMasterVolume = 1.0f;
    cSoundData* mMemorySound = nullptr;
    OggVorbis_File mDecoder{};
    cDataFile* mStreamFile = nullptr;
    bool mStreaming = false;
    bool mSecondHalf = false;
    int32_t mPendingMode = kStreamImmediate;
    float mQueuedFade = 0.0f;
    float mQueuedVolume = 1.0f;
    cString mStreamPath;
    int32_t mStreamStart = 0;
    int32_t mStreamPosition = 0;
    int64_t mStreamLength = 0;     // bytes of the whole stream in the buffer's format
    std::vector<int16_t> mScratch; // the stream's own samples while they are converted
    int32_t mRate = 44100;         // frames a second of what plays
    int32_t mReadOffset = 0;
    bool mPlaying = false;
    // Bytes of a memory sound the cursor has passed since it started: a one-shot is over when they
    // reach its size, however often the buffer wrapped.
    int64_t mPlayedBytes = 0;
    uint32_t mLastCursor = 0;
};
