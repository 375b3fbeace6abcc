// Dsp.h -- the synthesiser's building blocks: clips, envelopes, oscillators, filters, resonators, reverb
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace synth
{
constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

inline size_t Frames(double seconds)
{
    return size_t(seconds * kRate + 0.5);
}

// Deterministic noise, so every build makes the same files.
class Rng
{
  public:
    explicit Rng(uint32_t seed) : mState(seed ? seed : 0x9e3779b9u) {}
    uint32_t Next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 17;
        mState ^= mState << 5;
        return mState;
    }
    // Uniform in [0, 1).
    float Uniform() { return float(Next() >> 8) * (1.0f / 16777216.0f); }
    float Range(float a, float b) { return a + (b - a) * Uniform(); }
    // White noise in [-1, 1).
    float Noise() { return Uniform() * 2.0f - 1.0f; }

  private:
    uint32_t mState;
};

// Topology-preserving state-variable filter: low, band and high outputs of one input.
class Svf
{
  public:
    // Cutoff in hertz, kept within 10 Hz and 0.45 of the rate.
    void Set(double cutoff, double q)
    {
        cutoff = std::clamp(cutoff, 10.0, kRate * 0.45);
        const double g = std::tan(kPi * cutoff / kRate);
        mK = 1.0 / q;
        mA1 = 1.0 / (1.0 + g * (g + mK));
        mA2 = g * mA1;
        mA3 = g * mA2;
    }
    void Run(double x)
    {
        const double v3 = x - mIc2;
        const double v1 = mA1 * mIc1 + mA2 * v3;
        const double v2 = mIc2 + mA2 * mIc1 + mA3 * v3;
        mIc1 = 2.0 * v1 - mIc1;
        mIc2 = 2.0 * v2 - mIc2;
        low = v2;
        band = v1;
        high = x - mK * v1 - v2;
    }
    double low = 0, band = 0, high = 0;

  private:
    double mK = 1, mA1 = 0, mA2 = 0, mA3 = 0, mIc1 = 0, mIc2 = 0;
};

// A mono clip of one voice or one effect.
using Clip = std::vector<float>;

// A piece of sound in the making: one or two channels, interleaved. A circular track wraps every
// write past its end to its start, so the tails of the last notes ring on into the first and the
// result loops without a seam.
struct Track
{
    int channels = 1;
    bool circular = false;
    std::vector<float> samples;

    Track(int channelCount, size_t frames, bool wraps)
        : channels(channelCount), circular(wraps), samples(frames * size_t(channelCount), 0.0f)
    {
    }
    size_t FrameCount() const { return samples.size() / size_t(channels); }
    void Add(int64_t frame, int channel, float v)
    {
        const int64_t n = int64_t(FrameCount());
        if (circular)
            frame = ((frame % n) + n) % n;
        else if (frame < 0 || frame >= n)
            return;
        samples[size_t(frame) * size_t(channels) + size_t(channel)] += v;
    }
};

// Mixes a mono clip into a track from a time on, at a gain, panned with equal power (-1 left, 1 right).
void Place(Track& track, const Clip& clip, double atSeconds, float gain, float pan = 0.0f);

// Attack (linear), then exponential decay with time constant tau; zero after length.
inline float Strike(double t, double attack, double tau)
{
    if (t < 0)
        return 0.0f;
    if (t < attack)
        return float(t / attack);
    return float(std::exp(-(t - attack) / tau));
}

// Attack, sustain at 1, release, all linear with a smooth (raised cosine) shape; zero outside.
inline float Swell(double t, double attack, double hold, double release)
{
    if (t < 0 || t > attack + hold + release)
        return 0.0f;
    if (t < attack)
        return float(0.5 - 0.5 * std::cos(kPi * t / attack));
    if (t < attack + hold)
        return 1.0f;
    return float(0.5 + 0.5 * std::cos(kPi * (t - attack - hold) / release));
}

// One partial of a struck tone: frequency ratio, amplitude, decay time constant in seconds.
struct Partial
{
    double ratio;
    float amplitude;
    double tau;
};

// A struck tone of partials (bells, chimes, glass, metal), with a few milliseconds of attack.
Clip Bell(double frequency, double seconds, const std::vector<Partial>& partials, double attack = 0.002);

// Two-operator FM: a carrier with a modulator at ratio x frequency whose index decays; soft keys and bells.
Clip Fm(double frequency, double seconds, double ratio, double index, double indexTau, double attack,
        double tau);

// A sine whose pitch glides exponentially from f0 to f1 over glide seconds; bubbles, drops, sweeps.
Clip Glide(double f0, double f1, double glide, double seconds, double attack, double tau);

// Plucked string (Karplus-Strong); brightness 0..1 sets how long the high harmonics last.
Clip Pluck(double frequency, double seconds, float brightness, uint32_t seed);

// Resonant modes excited by a short noise burst: knocks, clicks and clinks of materials.
Clip Impact(const std::vector<Partial>& modes, double baseFrequency, double seconds, double burst,
            uint32_t seed);

// Noise through a band-pass whose centre moves from c0 to c1 (exponentially), under an envelope.
Clip NoiseSweep(double seconds, double c0, double c1, double q, double attack, double hold, double release,
                uint32_t seed);

// A soft analogue-like voice: two detuned band-limited saws through a low-pass, with a swell envelope.
Clip Pad(double frequency, double seconds, double attack, double release, double cutoff,
         double detune = 0.004);

// Low-pass (Butterworth-like, two pole) and high-pass of a clip in place.
void LowPass(Clip& clip, double cutoff, double q = 0.707);
void HighPass(Clip& clip, double cutoff, double q = 0.707);

// Adds a small stereo or mono room: comb and all-pass filters (four and two per channel). A circular
// track is run twice so that the tail of its end is heard at its start.
void Reverb(Track& track, float wet, float room, float damping);

// Scales so that the loudest sample has the given magnitude; fades the last milliseconds of a
// non-circular track out so it ends without a click.
void Finish(Track& track, float peak);
// Scales down so that the loudest sample is at most the given magnitude; a quieter track is untouched.
void LimitPeak(Track& track, float peak);
} // namespace synth
