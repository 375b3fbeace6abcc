// MixerTest.cpp -- the mixer's samples for volume, pan, frequency, clipping, looping and locks
#include "platform/virtualaudio/VirtualAudioDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace platform;

namespace
{
// A buffer filled with the given samples (interleaved when stereo).
SoundBuffer* MakeBuffer(VirtualAudioDevice& dev, uint16_t channels, const std::vector<int16_t>& samples)
{
    SoundBuffer* b = dev.CreateSoundBuffer({channels, uint32_t(samples.size() * 2)});
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    EXPECT_TRUE(b->Lock(0, 0, &p1, &n1, &p2, &n2, kSoundLockEntireBuffer));
    EXPECT_EQ(n1, samples.size() * 2);
    std::memcpy(p1, samples.data(), n1);
    EXPECT_TRUE(b->Unlock(p1, n1, p2, n2));
    return b;
}

std::vector<int16_t> Constant(size_t n, int16_t v)
{
    return std::vector<int16_t>(n, v);
}

std::vector<int16_t> Ramp(size_t n, int16_t stepValue)
{
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = int16_t(i * stepValue);
    return s;
}

double Db(double hundredths)
{
    return hundredths <= -10000 ? 0.0 : std::pow(10.0, hundredths / 2000.0);
}
} // namespace

TEST(Mixer, VolumeAndPanFollowTheDecibelLaw)
{
    struct Case
    {
        int32_t volume, pan;
        double left, right; // expected gains
    };
    const Case cases[] = {
        {0, 0, 1, 1},
        {-600, 0, Db(-600), Db(-600)},
        {-2000, 0, 0.1, 0.1},
        {-10000, 0, 0, 0},
        {500, 0, 1, 1},          // above the range: clamped to full volume
        {-20000, 0, 0, 0},       // below: silence
        {0, 1000, Db(-1000), 1}, // pan right lowers the left side only
        {0, -2500, 1, Db(-2500)},
        {-300, 4000, Db(-300) * Db(-4000), Db(-300)},
        {0, 10000, 0, 1},
        {0, -30000, 1, 0}, // clamped to full left
    };
    for (const Case& c : cases)
    {
        VirtualAudioDevice dev;
        SoundBuffer* b = MakeBuffer(dev, 1, Constant(64, 20000));
        b->SetVolume(c.volume);
        b->SetPan(c.pan);
        b->Play(kSoundPlayLooping);
        const auto& out = dev.Advance(16);
        for (int i = 0; i < 16; ++i)
        {
            EXPECT_NEAR(out[2 * i], 20000 * c.left, 1.0) << c.volume << " " << c.pan;
            EXPECT_NEAR(out[2 * i + 1], 20000 * c.right, 1.0) << c.volume << " " << c.pan;
        }
    }
}

TEST(Mixer, StereoBuffersKeepTheirSidesAndPanAsBalance)
{
    VirtualAudioDevice dev;
    std::vector<int16_t> s;
    for (int i = 0; i < 32; ++i)
    {
        s.push_back(int16_t(1000 + i));
        s.push_back(int16_t(-3000 - i));
    }
    SoundBuffer* b = MakeBuffer(dev, 2, s);
    b->SetPan(-1500);
    b->Play(0);
    const auto& out = dev.Advance(32);
    for (int i = 0; i < 32; ++i)
    {
        EXPECT_EQ(out[2 * i], 1000 + i);
        EXPECT_NEAR(out[2 * i + 1], (-3000 - i) * Db(-1500), 1.0);
    }
}

TEST(Mixer, FrequencyResamplesLinearly)
{
    struct Case
    {
        int32_t frequency;
        double step;
    };
    const Case cases[] = {{44100, 1.0}, {0, 1.0}, {22050, 0.5}, {88200, 2.0}, {33075, 0.75}, {11025, 0.25}};
    for (const Case& c : cases)
    {
        VirtualAudioDevice dev;
        SoundBuffer* b = MakeBuffer(dev, 1, Ramp(400, 40));
        b->SetFrequency(c.frequency);
        b->Play(0);
        const auto& out = dev.Advance(100);
        for (int i = 0; i < 100; ++i)
            EXPECT_NEAR(out[2 * i], 40.0 * i * c.step, 1.0) << c.frequency << " at " << i;
        uint32_t cursor = 0;
        b->GetCurrentPosition(&cursor, nullptr);
        EXPECT_EQ(cursor, uint32_t(100 * c.step) * 2) << c.frequency;
    }
}

TEST(Mixer, FrequencyOutsideTheRangeIsClamped)
{
    VirtualAudioDevice dev;
    SoundBuffer* b = MakeBuffer(dev, 1, Ramp(8, 1));
    b->SetFrequency(50);
    EXPECT_EQ(b->GetFrequency(), kSoundFrequencyMin);
    b->SetFrequency(1000000);
    EXPECT_EQ(b->GetFrequency(), kSoundFrequencyMax);
    b->SetFrequency(-5);
    EXPECT_EQ(b->GetFrequency(), kSoundFrequencyMin);
    b->SetFrequency(0);
    EXPECT_EQ(b->GetFrequency(), kSoundRate);
}

TEST(Mixer, SumsBelowFullScaleComeOutAsTheyAre)
{
    VirtualAudioDevice dev;
    MakeBuffer(dev, 1, Constant(16, 30000))->Play(kSoundPlayLooping);
    MakeBuffer(dev, 1, Constant(16, 2766))->Play(kSoundPlayLooping);
    SoundBuffer* low = MakeBuffer(dev, 2, Constant(32, -30000));
    low->SetPan(10000); // only its right side is heard
    low->Play(kSoundPlayLooping);
    const auto& out = dev.Advance(3000);
    for (int i = 0; i < 3000; ++i)
    {
        ASSERT_EQ(out[2 * i], 32766) << i; // one below full scale, untouched
        ASSERT_EQ(out[2 * i + 1], 2766) << i;
    }
    low->SetPan(-10000);
    low->SetVolume(0);
    SoundBuffer* lower = MakeBuffer(dev, 1, Constant(16, -32766));
    lower->Play(kSoundPlayLooping);
    const auto& out2 = dev.Advance(8);
    EXPECT_EQ(out2[0], 30000 + 2766 - 30000 - 32766);
    EXPECT_EQ(out2[1], 30000 + 2766 - 32766);
}

// A tone after a short silence, as 16-bit samples.
std::vector<int16_t> Tone(size_t silence, size_t frames, double amplitude, double hertz)
{
    std::vector<int16_t> s(silence + frames, 0);
    for (size_t i = 0; i < frames; ++i)
        s[silence + i] = int16_t(std::round(amplitude * std::sin(2.0 * M_PI * hertz * double(i) / 44100.0)));
    return s;
}

TEST(Mixer, SumsPastFullScaleAreTurnedDownSmoothlyAndComeBack)
{
    struct Case
    {
        double amplitude, hertz;
        int count;
    };
    // Two tones in phase a little and far past full scale, and a low one whose slow waves the gain
    // must not ride.
    const Case cases[] = {{17000, 440, 2}, {16000, 1000, 4}, {12000, 60, 3}};
    for (const Case& c : cases)
    {
        VirtualAudioDevice dev;
        // A quarter of a second, starting within the first block the mixer makes, then silence.
        const std::vector<int16_t> tone = Tone(300, 11025, c.amplitude, c.hertz);
        for (int k = 0; k < c.count; ++k)
            MakeBuffer(dev, 1, tone)->Play(0);
        MakeBuffer(dev, 1, Constant(64, 1000))->Play(kSoundPlayLooping);
        const std::vector<int16_t> out = dev.Advance(uint32_t(tone.size()));
        int peak = 0;
        double steepest = 0.0;
        for (size_t i = 0; i < tone.size(); ++i)
        {
            peak = std::max({peak, std::abs(int(out[2 * i])), std::abs(int(out[2 * i + 1]))});
            // The gain, where the plain sum is large enough to tell it well, against the frame before.
            const double whole = c.count * tone[i] + 1000.0,
                         before = i ? c.count * tone[i - 1] + 1000.0 : 0.0;
            if (i > 0 && std::fabs(whole) > 4000.0 && std::fabs(before) > 4000.0)
                steepest = std::max(steepest, std::fabs(out[2 * i] / whole - out[2 * i - 2] / before));
        }
        EXPECT_LT(peak, 32767) << c.hertz;
        EXPECT_GT(peak, 30000) << c.hertz; // just below full scale, not far below
        // No step in the gain: between frames a hundredth at most (clipping steps by a third or more).
        EXPECT_LT(steepest, 0.01) << c.hertz;
        // Once the loud part has gone and the gain is back, the rest is the plain sum again.
        const auto& later = dev.Advance(88200);
        EXPECT_EQ(later[2 * 88199], 1000) << c.hertz;
        EXPECT_EQ(later[2 * 88199 + 1], 1000) << c.hertz;
    }
}

TEST(Mixer, OneShotStopsAtItsEndAndLoopWraps)
{
    VirtualAudioDevice dev;
    SoundBuffer* once = MakeBuffer(dev, 1, Constant(100, 1000));
    once->Play(0);
    EXPECT_EQ(once->GetStatus(), kSoundStatusPlaying);
    const auto& out = dev.Advance(150);
    EXPECT_EQ(out[2 * 99], 1000);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_EQ(out[2 * 149], 0);
    EXPECT_EQ(once->GetStatus(), 0u);
    uint32_t cursor = 1;
    once->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 0u);

    SoundBuffer* loop = MakeBuffer(dev, 2, Ramp(200, 1)); // 100 stereo frames
    loop->Play(kSoundPlayLooping);
    EXPECT_EQ(loop->GetStatus(), kSoundStatusPlaying | kSoundStatusLooping);
    const auto& out2 = dev.Advance(250);
    EXPECT_EQ(out2[2 * 99], 198);
    EXPECT_EQ(out2[2 * 100], 0);
    EXPECT_EQ(out2[2 * 249 + 1], 99);
    loop->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 50u * 4);
}

TEST(Mixer, InterpolationAtTheEndWrapsOrFadesToSilence)
{
    VirtualAudioDevice dev;
    // Frames 0..3 hold 4000, 0, 0, 8000; at half speed the frame after the last is heard between
    // 8000 and the first frame (looping) or silence (once).
    std::vector<int16_t> s = {4000, 0, 0, 8000};
    SoundBuffer* loop = MakeBuffer(dev, 1, s);
    SoundBuffer* once = MakeBuffer(dev, 1, s);
    loop->SetPan(-10000);
    once->SetPan(10000);
    loop->SetFrequency(22050);
    once->SetFrequency(22050);
    loop->Play(kSoundPlayLooping);
    once->Play(0);
    const auto& out = dev.Advance(10);
    EXPECT_EQ(out[2 * 6], 8000);
    EXPECT_EQ(out[2 * 7], 6000); // halfway to 4000
    EXPECT_EQ(out[2 * 8], 4000);
    EXPECT_EQ(out[2 * 6 + 1], 8000);
    EXPECT_EQ(out[2 * 7 + 1], 4000); // halfway to silence
    EXPECT_EQ(out[2 * 8 + 1], 0);
    EXPECT_EQ(once->GetStatus(), 0u);
}

TEST(Mixer, LockWrapsAndIsHeardAsSilenceUntilUnlocked)
{
    VirtualAudioDevice dev;
    SoundBuffer* b = MakeBuffer(dev, 1, Constant(100, 500));
    void* p1 = nullptr;
    void* p2 = nullptr;
    uint32_t n1 = 0, n2 = 0;
    // 60 bytes from byte 180: 20 at the end, 40 from the start.
    ASSERT_TRUE(b->Lock(180, 60, &p1, &n1, &p2, &n2, 0));
    EXPECT_EQ(n1, 20u);
    EXPECT_EQ(n2, 40u);
    ASSERT_NE(p2, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(p1) - static_cast<uint8_t*>(p2), 180);
    EXPECT_FALSE(b->Lock(0, 10, &p1, &n1, &p2, &n2, 0)); // one lock at a time
    std::vector<int16_t> fill(30, 2000);
    std::memcpy(p1, fill.data(), n1);
    std::memcpy(p2, fill.data(), n2);
    b->Play(kSoundPlayLooping);
    const auto& out = dev.Advance(100);
    EXPECT_EQ(out[0], 0); // frames 0..19 locked
    EXPECT_EQ(out[2 * 19], 0);
    EXPECT_EQ(out[2 * 20], 500);
    EXPECT_EQ(out[2 * 89], 500);
    EXPECT_EQ(out[2 * 90], 0); // frames 90..99 locked
    EXPECT_FALSE(b->Unlock(p2, n2, nullptr, 0));
    EXPECT_TRUE(b->Unlock(p1, n1, p2, n2));
    const auto& out2 = dev.Advance(100);
    EXPECT_EQ(out2[0], 2000);
    EXPECT_EQ(out2[2 * 19], 2000);
    EXPECT_EQ(out2[2 * 20], 500);
    EXPECT_EQ(out2[2 * 90], 2000);
    // A range longer than the buffer or past its end is refused.
    EXPECT_FALSE(b->Lock(0, 202, &p1, &n1, &p2, &n2, 0));
    EXPECT_FALSE(b->Lock(200, 2, &p1, &n1, &p2, &n2, 0));
    // Without room for a second part a wrapping lock fails.
    EXPECT_FALSE(b->Lock(190, 20, &p1, &n1, nullptr, nullptr, 0));
    EXPECT_TRUE(b->Lock(190, 10, &p1, &n1, nullptr, nullptr, 0));
    EXPECT_TRUE(b->Unlock(p1, n1, nullptr, 0));
}

TEST(Mixer, StopKeepsThePositionAndPlayResumesFromIt)
{
    VirtualAudioDevice dev;
    SoundBuffer* b = MakeBuffer(dev, 1, Ramp(100, 10));
    b->Play(0);
    dev.Advance(30);
    b->Stop();
    EXPECT_EQ(b->GetStatus(), 0u);
    EXPECT_EQ(dev.Advance(10)[0], 0);
    uint32_t cursor = 0;
    b->GetCurrentPosition(&cursor, nullptr);
    EXPECT_EQ(cursor, 60u);
    b->Play(0);
    EXPECT_EQ(dev.Advance(1)[0], 300);
    EXPECT_TRUE(b->SetCurrentPosition(140));
    EXPECT_EQ(dev.Advance(1)[0], 700);
    EXPECT_FALSE(b->SetCurrentPosition(200));
}

TEST(Mixer, BadDescriptionsMakeNoBuffer)
{
    VirtualAudioDevice dev;
    EXPECT_EQ(dev.CreateSoundBuffer({3, 600}), nullptr);
    EXPECT_EQ(dev.CreateSoundBuffer({2, 2}), nullptr);
    EXPECT_EQ(dev.CreateSoundBuffer({1, 0}), nullptr);
    SoundBuffer* b = dev.CreateSoundBuffer({2, 10}); // rounded down to whole frames
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->GetBytes(), 8u);
}
