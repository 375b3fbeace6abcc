// SoundChannelTest.cpp -- one-shots and loops fed half a buffer at a time, music start, loop, switch and stop
#include "SoundTestSupport.h"

#include <algorithm>
#include <cstring>

namespace
{
// The left side of the heard stereo samples, from frame `from` on, against the mono sound.
void ExpectHeard(const std::vector<int16_t>& heard, size_t from, const int16_t* sound, size_t frames,
                 const char* what)
{
    // A fatal assertion returns only from this helper, so the calling test goes on. It keeps the
    // loop below from reading past the end of the heard samples.
    ASSERT_GE(heard.size() / 2, from + frames) << what;
    // Wrong frames are counted and checked once, so a shifted sound gives one failure line instead
    // of one for each of its thousands of frames.
    size_t wrong = 0;
    for (size_t i = 0; i < frames; ++i)
        if (heard[2 * (from + i)] != sound[i] || heard[2 * (from + i) + 1] != sound[i])
            ++wrong;
    EXPECT_EQ(wrong, 0u) << what;
}

// `from` is a frame, doubled below because the samples are interleaved stereo. It must not lie
// past the last frame; exactly at the end, the empty range counts as silent.
bool Silent(const std::vector<int16_t>& heard, size_t from)
{
    return std::all_of(heard.begin() + long(2 * from), heard.end(), [](int16_t s) { return s == 0; });
}

} // namespace

TEST_F(SoundTest, OneShotsAreHeardWholeOnceThenTheChannelIsFree)
{
    // Shorter than half the buffer, longer than half, and longer than the whole buffer (5.94 s).
    const double lengths[] = {1.0, 4.0, 10.0};
    for (double seconds : lengths)
    {
        const std::string name = "sfx/shot" + std::to_string(int(seconds));
        WriteTone(name, seconds, 1);
        StdoutCapture capture;
        cSoundChannel* c = mManager->PlaySound(name.c_str(), 1.0f, 0.0f, 1.0f, false);
        capture.Take();
        ASSERT_NE(c, nullptr) << name;
        // The reference is the sound data the manager itself holds, not the tone as it was
        // generated, so the samples can be compared exactly.
        const cSoundData* sound = mManager->GetSound(name.c_str());
        // GetSize is in bytes; a mono frame of 16 bits takes two.
        const size_t frames = size_t(sound->GetSize()) / 2;
        // The extra second shows that nothing follows the sound, such as an old half of the buffer
        // played again, and leaves time for the channel to be freed.
        std::vector<int16_t> heard = Run(seconds + 1.0);
        ExpectHeard(heard, 0, reinterpret_cast<const int16_t*>(sound->GetData()), frames, name.c_str());
        EXPECT_TRUE(Silent(heard, frames)) << name;
        EXPECT_TRUE(c->IsFree()) << name;
        EXPECT_FALSE(c->IsBufferPlaying()) << name;
    }
}

TEST_F(SoundTest, OneShotIsFreedWithinAFrameOfItsEnd)
{
    WriteTone("sfx/short", 1.0, 1);
    StdoutCapture capture;
    cSoundChannel* c = mManager->PlaySound("sfx/short", 1.0f, 0.0f, 1.0f, false);
    capture.Take();
    // The two runs bracket the end at 1.0 s: at 0.98 s the channel must still be playing, at 1.04
    // s it must be free. Freeing it early cuts the sound, freeing it late holds the channel back
    // from other sounds.
    Run(0.98);
    EXPECT_TRUE(c->IsPlaying());
    Run(0.06);
    EXPECT_TRUE(c->IsFree());
}

TEST_F(SoundTest, ShortLoopFillsTheBufferWithCopiesAndLoopsWithoutAGap)
{
    WriteTone("sfx/loop", 1.0, 1);
    StdoutCapture capture;
    cSoundChannel* c = mManager->PlaySound("sfx/loop", 1.0f, 0.0f, 1.0f, true);
    capture.Take();
    ASSERT_NE(c, nullptr);
    const cSoundData* sound = mManager->GetSound("sfx/loop");
    const auto* pcm = reinterpret_cast<const int16_t*>(sound->GetData());
    const size_t frames = size_t(sound->GetSize()) / 2;

    // Five whole copies and the start of a sixth.
    void* p1 = nullptr;
    uint32_t n1 = 0;
    ASSERT_TRUE(c->GetBuffer()->Lock(0, 0, &p1, &n1, nullptr, nullptr, platform::kSoundLockEntireBuffer));
    const auto* buffer = static_cast<const int16_t*>(p1);
    const size_t bufferFrames = n1 / 2;
    // Whole division: 5.94 s of buffer over a 1.0 s sound gives 5, and the remaining 0.94 s holds
    // the cut-off sixth copy.
    EXPECT_EQ(bufferFrames / frames, 5u);
    size_t wrong = 0;
    for (size_t i = 0; i < bufferFrames; ++i)
        wrong += buffer[i] != pcm[i % frames];
    EXPECT_EQ(wrong, 0u);
    // A locked range is heard as silence, so the buffer has to be unlocked before the run below.
    c->GetBuffer()->Unlock(p1, n1, nullptr, 0);

    // Fourteen seconds: the buffer wraps twice and is refilled half by half, seamlessly.
    std::vector<int16_t> heard = Run(14.0);
    wrong = 0;
    // The index runs on over the whole time heard, not over one turn of the buffer. As the buffer
    // is no multiple of the sound, its second turn must begin about 0.94 s into the sound;
    // replaying the first fill unchanged would jump back to sample 0 there.
    for (size_t i = 0; i < heard.size() / 2; ++i)
        wrong += heard[2 * i] != pcm[i % frames];
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(c->IsPlaying());
    // Stop takes effect within the call: the channel is free before another update, and the next
    // run is silent from its first frame.
    c->Stop();
    EXPECT_TRUE(c->IsFree());
    EXPECT_TRUE(Silent(Run(0.1), 0));
}

TEST_F(SoundTest, LongLoopIsFedFromTheSoundAndGoesRound)
{
    // At 7.5 s the sound never fits the 5.94 s buffer whole. Its end falls inside the third
    // half-buffer (5.94 to 8.91 s), so one refill has to join the sound's end to its start.
    WriteTone("sfx/long", 7.5, 1, 330.0);
    StdoutCapture capture;
    cSoundChannel* c = mManager->PlaySound("sfx/long", 1.0f, 0.0f, 1.0f, true);
    capture.Take();
    const cSoundData* sound = mManager->GetSound("sfx/long");
    const auto* pcm = reinterpret_cast<const int16_t*>(sound->GetData());
    const size_t frames = size_t(sound->GetSize()) / 2;
    std::vector<int16_t> heard = Run(20.0);
    size_t wrong = 0;
    for (size_t i = 0; i < heard.size() / 2; ++i)
        wrong += heard[2 * i] != pcm[i % frames];
    EXPECT_EQ(wrong, 0u);
    EXPECT_TRUE(c->IsPlaying());
}

// Fixture with two stereo streams that differ in pitch and length, so the wrong stream shows up as
// mismatches. The first is longer than the whole buffer, the second only just longer than half of
// it. Both are decoded up front as the reference for what is heard.
class MusicTest : public SoundTest
{
  protected:
    void SetUp() override
    {
        SoundTest::SetUp();
        WriteTone("music/one", 7.0, 2, 220.0);
        WriteTone("music/two", 3.0, 2, 262.0);
        // One piece of music has three spellings: "music/one" when asked for,
        // "audio/music/one.ogg" as the channel's stream path, and this path with "data/" in front
        // for reading the file.
        mOne = Decode("data/audio/music/one.ogg");
        mTwo = Decode("data/audio/music/two.ogg");
        mMusic = mManager->GetMusicChannel();
    }

    // Heard stereo frames from `from` on equal the stream from its frame `at`, going round its end.
    static size_t Mismatches(const std::vector<int16_t>& heard, size_t from, size_t count,
                             const std::vector<int16_t>& stream, size_t at, int tolerance = 0)
    {
        // The stream must not be empty, since positions are taken modulo its frames, and the
        // caller keeps from + count within the heard frames. The result counts samples, so one bad
        // frame can add two.
        const size_t frames = stream.size() / 2;
        size_t wrong = 0;
        for (size_t i = 0; i < count; ++i)
        {
            // With 308700 frames and `at` 308699, i = 0 reads the last frame and i = 1 reads frame
            // 0.
            const size_t k = (at + i) % frames;
            for (int ch = 0; ch < 2; ++ch)
                wrong +=
                    std::abs(heard[2 * (from + i) + size_t(ch)] - stream[2 * k + size_t(ch)]) > tolerance;
        }
        return wrong;
    }

    // Interleaved stereo samples: size() / 2 is the length in frames, size() * 2 the length in
    // bytes.
    std::vector<int16_t> mOne, mTwo;
    cSoundChannel* mMusic = nullptr;
};

TEST_F(MusicTest, StreamStartsAtOnceAndLoopsForEver)
{
    StdoutCapture capture;
    // After the name come the volume, the mode, the fade in seconds and the start position in
    // bytes.
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, 0);
    EXPECT_EQ(capture.Take(), "Preload stream audio/music/one.ogg from position 0");
    EXPECT_TRUE(mMusic->IsStreaming());
    EXPECT_TRUE(mMusic->IsPlaying());
    // Two whole passes of the 7 s stream and 2 s of a third, so the join is heard twice.
    std::vector<int16_t> heard = Run(16.0);
    EXPECT_EQ(Mismatches(heard, 0, heard.size() / 2, mOne, 0), 0u);
    // The position stays inside the stream, however often it went round.
    EXPECT_GE(mMusic->GetStreamPosition(), 0);
    EXPECT_LT(size_t(mMusic->GetStreamPosition()), mOne.size() * 2);
}

TEST_F(MusicTest, SameStreamAgainChangesNothing)
{
    mManager->PlayMusic("music/one", 0.8f, kStreamImmediate, 0.0f, 0);
    Run(1.0);
    // A request that was wrongly taken would leave a trace: volume 0.2, a fade under way or a
    // pending mode. The stop mode is not among these, because it does act on the music already
    // playing.
    for (int mode : {0, 1, 2})
    {
        mManager->PlayMusic("music/one", 0.2f, mode, 1.0f, 0);
        EXPECT_FLOAT_EQ(mMusic->GetVolume(), 0.8f);
        EXPECT_TRUE(mMusic->IsFadeDone());
        EXPECT_EQ(mMusic->GetPendingMode(), 0);
    }
}

TEST_F(MusicTest, FadeOutThenStartSwitchesAtTheQueuedVolume)
{
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, 0);
    Run(1.0);
    mManager->PlayMusic("music/two", 0.7f, kStreamFadeOutThenStart, 2.0f, 0);
    Run(1.0);
    EXPECT_NEAR(mMusic->GetVolume(), 0.5f, 0.011f);
    // The path names the queued stream as soon as it is asked for, while the old one is still
    // fading out.
    EXPECT_EQ(mMusic->GetStreamPath(), "audio/music/two.ogg");
    Run(0.96);
    EXPECT_LT(mMusic->GetVolume(), 0.03f);
    EXPECT_EQ(mMusic->GetPendingMode(), kStreamFadeOutThenStart);
    // The switch happens at the update after the fade has ended.
    std::vector<int16_t> heard = Run(0.2);
    EXPECT_FLOAT_EQ(mMusic->GetVolume(), 0.7f);
    EXPECT_TRUE(mMusic->IsPlaying());
    EXPECT_EQ(mMusic->GetPendingMode(), 0);
    EXPECT_TRUE(Logged("Sound channel close"));
    // The new stream plays from its start at 0.7 (-310 hundredths of a decibel).
    EXPECT_EQ(mMusic->GetBuffer()->GetVolume(), cSoundChannel::Attenuation(0.7f));
    size_t start = 0;
    while (start < heard.size() / 2 && heard[2 * start] == 0 && heard[2 * start + 1] == 0)
        ++start;
    // The gain comes from the rounded attenuation, not from 0.7 itself: -310 gives about 0.69984,
    // so a sample of 10000 comes out near 6998 and not 7000, which would already miss the
    // tolerance of 1.
    const float g = std::pow(10.0f, cSoundChannel::Attenuation(0.7f) / 2000.0f);
    size_t wrong = 0;
    for (size_t i = start; i < heard.size() / 2; ++i)
        wrong += std::abs(heard[2 * i] - mTwo[2 * (i - start)] * g) > 1.0f;
    EXPECT_EQ(wrong, 0u);
}

TEST_F(MusicTest, FadeOutThenFadeInRisesOverTheQueuedFade)
{
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, 0);
    Run(0.5);
    mManager->PlayMusic("music/two", 1.0f, kStreamFadeOutThenFadeIn, 3.5f, 0);
    // The queued fade is used twice, 3.5 s down and then 3.5 s up. Here the new stream has only
    // just begun; 1.75 s later it is at half volume, and the last run passes the end of the rise.
    Run(3.52);
    EXPECT_EQ(mMusic->GetStreamPath(), "audio/music/two.ogg");
    EXPECT_TRUE(mMusic->IsPlaying());
    EXPECT_LT(mMusic->GetVolume(), 0.02f);
    Run(1.75);
    EXPECT_NEAR(mMusic->GetVolume(), 0.5f, 0.02f);
    Run(1.8);
    EXPECT_FLOAT_EQ(mMusic->GetVolume(), 1.0f);
    EXPECT_TRUE(mMusic->IsFadeDone());
}

TEST_F(MusicTest, ZeroFadesSwitchAtTheNextUpdate)
{
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, 0);
    Run(0.5);
    mManager->PlayMusic("music/two", 0.9f, kStreamFadeOutThenStart, 0.0f, 0);
    Run(0.02);
    EXPECT_FLOAT_EQ(mMusic->GetVolume(), 0.9f);
    // The request has to name the other stream again, as one for the stream already playing would
    // be ignored.
    mManager->PlayMusic("music/one", 0.6f, kStreamFadeOutThenFadeIn, 0.0f, 0);
    Run(0.02);
    EXPECT_FLOAT_EQ(mMusic->GetVolume(), 0.6f);
    EXPECT_EQ(mMusic->GetStreamPath(), "audio/music/one.ogg");
}

TEST_F(MusicTest, StopAfterFadeFadesStopsAndLetsMusicStartAgain)
{
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, 0);
    Run(0.5);
    // Unlike the other modes, the stop mode acts although the name is that of the music playing.
    mManager->PlayMusic("music/one", 0.0f, kStreamStopAfterFade, 1.0f, 0);
    Run(0.5);
    EXPECT_NEAR(mMusic->GetVolume(), 0.5f, 0.011f);
    EXPECT_TRUE(mMusic->IsPlaying());
    Run(0.6);
    EXPECT_FALSE(mMusic->IsPlaying());
    EXPECT_FALSE(mMusic->IsBufferPlaying());
    EXPECT_TRUE(Silent(Run(0.5), 0));
    // The same music starts again when asked for.
    mManager->PlayMusic("music/one", 1.0f, kStreamFadeOutThenFadeIn, 1.0f, 0);
    // With nothing left to fade out, the rise starts at once and is over after 1.0 s. Had a
    // fade-out of 1.0 s come first, the volume would be only about 0.2 here.
    Run(1.2);
    EXPECT_TRUE(mMusic->IsPlaying());
    EXPECT_FLOAT_EQ(mMusic->GetVolume(), 1.0f);
}

TEST_F(MusicTest, FadeInFromSilenceRisesOverTheFade)
{
    // Nothing plays yet: the first music fades in rather than starting at full volume.
    mManager->PlayMusic("music/one", 1.0f, kStreamFadeOutThenFadeIn, 2.0f, 0);
    Run(0.02);
    EXPECT_TRUE(mMusic->IsPlaying());
    EXPECT_LT(mMusic->GetVolume(), 0.03f);
    // About 1.02 s into a 2 s rise gives 0.51, within the tolerance.
    Run(1.0);
    EXPECT_NEAR(mMusic->GetVolume(), 0.5f, 0.02f);
    Run(1.1);
    EXPECT_FLOAT_EQ(mMusic->GetVolume(), 1.0f);
}

TEST_F(MusicTest, MusicAskedForDuringTheStopFadeStartsAgain)
{
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, 0);
    Run(0.5);
    mManager->PlayMusic("music/one", 0.0f, kStreamStopAfterFade, 1.0f, 0);
    Run(0.5);
    // The stop request clears the path at once, not when its fade ends. That is why the same name
    // counts as new music below and is not ignored.
    EXPECT_TRUE(mMusic->GetStreamPath().IsEmpty());
    // The same music again before the fade is over: it fades on out, then starts again.
    mManager->PlayMusic("music/one", 1.0f, kStreamFadeOutThenStart, 1.0f, 0);
    Run(0.7);
    std::vector<int16_t> heard = Run(1.0);
    EXPECT_TRUE(mMusic->IsPlaying());
    EXPECT_FLOAT_EQ(mMusic->GetVolume(), 1.0f);
    EXPECT_EQ(mMusic->GetStreamPath(), "audio/music/one.ogg");
    // A quarter of the sample count is the middle frame, 1.2 s after the request and so later than
    // the fade-out, whether it kept its own end or took the new length.
    EXPECT_FALSE(Silent(heard, heard.size() / 4));
}

TEST_F(MusicTest, MonoOrOtherRateMusicKeepsItsSpeed)
{
    // A mono file is heard on both sides at its own speed, and goes round as a stereo one does.
    WriteTone("music/mono", 3.0, 1, 220.0);
    const std::vector<int16_t> mono = Decode("data/audio/music/mono.ogg");
    mManager->PlayMusic("music/mono", 1.0f, kStreamImmediate, 0.0f, 0);
    std::vector<int16_t> heard = Run(9.0);
    size_t wrong = 0;
    for (size_t i = 0; i < heard.size() / 2; ++i)
        wrong += heard[2 * i] != mono[i % mono.size()] || heard[2 * i + 1] != mono[i % mono.size()];
    EXPECT_EQ(wrong, 0u);
    // The position counts stereo frames of four bytes even for a mono file: 132300 mono samples
    // make a stream of 529200 bytes.
    EXPECT_LT(size_t(mMusic->GetStreamPosition()), mono.size() * 4);
    EXPECT_EQ(mMusic->GetStreamPosition() % 4, 0);

    // A 48000 Hz file plays at 48000 Hz.
    WriteTone("music/fast", 2.0, 2, 220.0, 48000);
    mManager->PlayMusic("music/fast", 1.0f, kStreamImmediate, 0.0f, 0);
    EXPECT_EQ(mMusic->GetBuffer()->GetFrequency(), 48000u);
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, 0);
    // The buffer's frequency has to be set anew for each stream; left at 48000 Hz, this one would
    // play about 9% too fast.
    EXPECT_EQ(mMusic->GetBuffer()->GetFrequency(), 44100u);
}

TEST_F(MusicTest, SavedPositionStaysInsideTheStreamAndPlaysBack)
{
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, 0);
    const int32_t length = int32_t(mOne.size() * 2);
    const int32_t half = mMusic->GetBufferBytes() / 2;
    // Ten refills of half a buffer: 5 MiB of a 1.2 MB stream.
    for (int i = 1; i <= 10; ++i)
    {
        Run(2.99); // a little more than the 2.97 s of half a buffer
        EXPECT_LT(mMusic->GetStreamPosition(), length);
    }
    const int32_t saved = mMusic->GetStreamPosition();
    // The position is the start of the half being played, wrapped to the stream. In frames: ten
    // halves of 131072 are 1310720, less four passes of 308700 leaves 75920, about 1.72 s into the
    // music.
    EXPECT_EQ(saved, int32_t((int64_t(half) * 10) % length));
    // As the low-time music does: switch away, then come back at the saved position.
    mManager->PlayMusic("music/two", 1.0f, kStreamFadeOutThenStart, 0.0f, 0);
    Run(0.5);
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, saved);
    std::vector<int16_t> heard = Run(1.0);
    // The saved position is in bytes, four to a frame. Samples may differ by 2 after starting in
    // mid-stream, while a start from the beginning must match exactly.
    EXPECT_EQ(Mismatches(heard, 0, heard.size() / 2, mOne, size_t(saved) / 4, 2), 0u);
    // A position past the stream's end plays it from its start.
    mManager->PlayMusic("music/two", 1.0f, kStreamImmediate, 0.0f, 0);
    mManager->PlayMusic("music/one", 1.0f, kStreamImmediate, 0.0f, length + 4000);
    EXPECT_EQ(mMusic->GetStreamPosition(), 0);
    heard = Run(0.5);
    EXPECT_EQ(Mismatches(heard, 0, heard.size() / 2, mOne, 0), 0u);
}

TEST_F(MusicTest, MissingMusicIsLoggedSilentAndTriedAgain)
{
    mManager->PlayMusic("music/later", 1.0f, kStreamFadeOutThenFadeIn, 2.0f, 0);
    Run(0.1);
    EXPECT_TRUE(Logged("Cannot play the music file audio/music/later.ogg"));
    EXPECT_FALSE(mMusic->IsPlaying());
    // The empty path lets the same name be tried again later instead of being taken for music
    // already playing.
    EXPECT_TRUE(mMusic->GetStreamPath().IsEmpty());
    EXPECT_TRUE(Silent(Run(0.2), 0));
    WriteTone("music/later", 2.0, 2);
    mManager->PlayMusic("music/later", 1.0f, kStreamFadeOutThenStart, 0.0f, 0);
    Run(0.1);
    EXPECT_TRUE(mMusic->IsPlaying());
    EXPECT_FALSE(Silent(Run(0.2), 0));
}

TEST_F(MusicTest, DamagedMusicIsSilent)
{
    std::vector<char> bytes = ReadBytes("music/one");
    WriteBytes("music/cut", std::vector<char>(bytes.begin(), bytes.begin() + long(bytes.size() / 2)));
    WriteBytes("music/junk", std::vector<char>(3000, 'x'));
    // The file is refused within the call, so no run is needed before the checks.
    mManager->PlayMusic("music/junk", 1.0f, kStreamImmediate, 0.0f, 0);
    EXPECT_FALSE(mMusic->IsPlaying());
    EXPECT_TRUE(Logged("audio/music/junk.ogg"));
    // A stream cut short plays what it holds and goes round.
    mManager->PlayMusic("music/cut", 1.0f, kStreamImmediate, 0.0f, 0);
    // Long enough to pass the end of the shortened stream more than once.
    Run(12.0);
    EXPECT_GE(mMusic->GetStreamPosition(), 0);
}
