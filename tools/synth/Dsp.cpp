// Dsp.cpp -- the synthesiser's oscillators, filters, resonators and room
#include "Dsp.h"

#include <algorithm>

namespace synth
{
namespace
{
// Runs the clip through a fixed filter, keeping one of its outputs.
void Filter(Clip& clip, double cutoff, double q, double Svf::*output)
{
    // One filter with zeroed state serves the whole clip, so each sample rings on into the next.
    // The member pointer picks which of the outputs of Run replaces the sample.
    Svf f;
    f.Set(cutoff, q);
    for (float& v : clip)
    {
        f.Run(v);
        v = float(f.*output);
    }
}

// Band-limited sawtooth (polyBLEP) in -1..1.
class Saw
{
  public:
    explicit Saw(double phase = 0) : mPhase(phase) {}
    double Next(double frequency)
    {
        const double dt = frequency / kRate;
        // The plain ramp would drop from 1 to -1 at the wrap and alias. The two branches bend the
        // samples within one step of the wrap so both sides meet near 0: at phase 0, v is -1 and t
        // is 0, so v becomes 0.
        double v = 2.0 * mPhase - 1.0;
        if (mPhase < dt)
        {
            const double t = mPhase / dt;
            v -= t + t - t * t - 1.0;
        }
        else if (mPhase > 1.0 - dt)
        {
            const double t = (mPhase - 1.0) / dt;
            v -= t * t + t + t + 1.0;
        }
        mPhase += dt;
        // One subtraction is enough as long as the frequency stays below kRate, which keeps dt
        // under 1.
        if (mPhase >= 1.0)
            mPhase -= 1.0;
        return v;
    }

  private:
    double mPhase;
};

// A delay line feeding back into itself: an input returns after length samples, then again and
// again, weaker each time. The length must be at least 1, and the feedback below 1 for the echoes
// to die away.
class Comb
{
  public:
    explicit Comb(size_t length) : mLine(length, 0.0f) {}
    float Run(float x, float feedback, float damping)
    {
        const float y = mLine[mPos];
        // A one-pole low-pass inside the loop: the higher the damping, the more treble each trip
        // round the line loses. At 0 the echo goes back unfiltered.
        mStore = y * (1.0f - damping) + mStore * damping;
        mLine[mPos] = x + mStore * feedback;
        if (++mPos == mLine.size())
            mPos = 0;
        return y;
    }

  private:
    std::vector<float> mLine;
    size_t mPos = 0;
    float mStore = 0;
};

// Thickens the echoes of the combs. An input of 1 leaves at once as -1, then comes back every
// length samples as 1, 0.5, 0.25 and so on.
class AllPass
{
  public:
    explicit AllPass(size_t length) : mLine(length, 0.0f) {}
    float Run(float x)
    {
        const float b = mLine[mPos];
        mLine[mPos] = x + b * 0.5f;
        if (++mPos == mLine.size())
            mPos = 0;
        return b - x;
    }

  private:
    std::vector<float> mLine;
    size_t mPos = 0;
};

// Scales a clip so that its loudest sample is 1: noise and resonators have no natural level.
void Normalize(Clip& clip)
{
    float peak = 0;
    for (float v : clip)
        peak = std::max(peak, std::fabs(v));
    // A silent clip stays as it is, since dividing by its peak of 0 would fill it with NaN.
    if (peak > 0)
        for (float& v : clip)
            v /= peak;
}
} // namespace

void Place(Track& track, const Clip& source, double atSeconds, float gain, float pan)
{
    // Every clip ends with a short fade, so a note cut before its tail has died does not click.
    Clip clip = source;
    // The fade takes at most a quarter of the clip, so a very short click keeps its body. Under
    // four samples it is 0 and the loop, with its division, is skipped.
    const size_t fade = std::min(clip.size() / 4, Frames(0.005));
    for (size_t i = 0; i < fade; ++i)
        clip[clip.size() - 1 - i] *= float(i) / float(fade);
    // The start may be negative or the clip may run past the end: Track::Add wraps such frames in
    // a circular track and drops them in any other.
    const int64_t start = int64_t(std::llround(atSeconds * kRate));
    if (track.channels == 1)
    {
        for (size_t i = 0; i < clip.size(); ++i)
            track.Add(start + int64_t(i), 0, clip[i] * gain);
        return;
    }
    // Maps pan -1..1 to an angle of 0..pi/2. The factor sqrt(2) below makes the centre neutral: at
    // pan 0 both sides get exactly gain, at -1 the left gets 1.414 times gain and the right
    // nothing.
    const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
    const float gl = gain * float(std::cos(angle)) * float(std::sqrt(2.0));
    const float gr = gain * float(std::sin(angle)) * float(std::sqrt(2.0));
    for (size_t i = 0; i < clip.size(); ++i)
    {
        track.Add(start + int64_t(i), 0, clip[i] * gl);
        track.Add(start + int64_t(i), 1, clip[i] * gr);
    }
}

Clip Bell(double frequency, double seconds, const std::vector<Partial>& partials, double attack)
{
    Clip out(Frames(seconds), 0.0f);
    for (const Partial& p : partials)
    {
        const double f = frequency * p.ratio;
        // Partials from 19845 Hz up are left out; beyond half the rate they would fold back as
        // false lower tones.
        if (f >= kRate * 0.45)
            continue;
        // Rotating phasor: one complex multiply a sample in place of a sine call.
        const double w = kTwoPi * f / kRate;
        const double cw = std::cos(w), sw = std::sin(w);
        const double decay = std::exp(-1.0 / (p.tau * kRate));
        // The output is the imaginary part, a sine, so each partial starts from 0. The envelope
        // decays from the first sample, during the attack too.
        double re = 1.0, im = 0.0, env = p.amplitude;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double t = double(i) / kRate;
            const double a = t < attack ? t / attack : 1.0;
            out[i] += float(im * env * a);
            const double nre = re * cw - im * sw;
            im = re * sw + im * cw;
            re = nre;
            env *= decay;
            // Rounding slowly changes the phasor's length, which would alter the loudness, so it
            // is brought back to 1 every 1024 samples.
            if ((i & 1023) == 0)
            {
                const double m = std::sqrt(re * re + im * im);
                re /= m;
                im /= m;
            }
        }
    }
    return out;
}

Clip Fm(double frequency, double seconds, double ratio, double index, double indexTau, double attack,
        double tau)
{
    Clip out(Frames(seconds), 0.0f);
    double pc = 0, pm = 0;
    const double dc = kTwoPi * frequency / kRate;
    const double dm = kTwoPi * frequency * ratio / kRate;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        // The modulation fades with its own time constant, so the tone starts bright and settles
        // towards a plain sine.
        const double idx = index * std::exp(-t / indexTau);
        out[i] = float(std::sin(pc + idx * std::sin(pm))) * Strike(t, attack, tau);
        // Dropping whole turns leaves the sine unchanged and keeps the phase small enough to stay
        // precise in long clips.
        pc = std::fmod(pc + dc, kTwoPi);
        pm = std::fmod(pm + dm, kTwoPi);
    }
    return out;
}

Clip Glide(double f0, double f1, double glide, double seconds, double attack, double tau)
{
    Clip out(Frames(seconds), 0.0f);
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        const double k = std::min(t / glide, 1.0);
        // Equal times give equal pitch intervals: from 200 to 800 Hz, the halfway point is 400 Hz,
        // not 500. Both frequencies and glide must be above zero.
        const double f = f0 * std::pow(f1 / f0, k);
        out[i] = float(std::sin(phase)) * Strike(t, attack, tau);
        // The phase is summed step by step, not computed as f times t, so a changing pitch never
        // makes the wave jump.
        phase = std::fmod(phase + kTwoPi * f / kRate, kTwoPi);
    }
    return out;
}

Clip Pluck(double frequency, double seconds, float brightness, uint32_t seed)
{
    Clip out(Frames(seconds), 0.0f);
    // The line holds one period in whole samples, so 440 Hz gives 100. The minimum of 2 leaves the
    // averaging below a neighbour to read.
    const size_t period = std::max<size_t>(2, size_t(kRate / frequency));
    std::vector<float> line(period);
    Rng rng(seed);
    // A softened burst: plucks with a finger, not a pick.
    float prev = 0;
    for (float& v : line)
    {
        // The two weights add up to 1. Fresh noise counts 0.9 at brightness 1 but only 0.1 at
        // brightness 0, which gives a duller burst.
        prev = prev * (1.0f - brightness * 0.8f - 0.1f) + rng.Noise() * (brightness * 0.8f + 0.1f);
        v = prev;
    }
    // The half turns the sum of two samples into their average; the rest is the loss per period,
    // from 0.994 at brightness 0 to 0.9995 at 1. It must stay below 1 or the string would never
    // fall silent.
    const float loss = 0.5f * (0.994f + 0.0055f * brightness);
    size_t pos = 0;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const size_t next = pos + 1 == period ? 0 : pos + 1;
        const float v = line[pos];
        // Averaging neighbours weakens high harmonics most, so the tone mellows as it rings.
        line[pos] = (v + line[next]) * loss;
        out[i] = v;
        pos = next;
    }
    return out;
}

Clip Impact(const std::vector<Partial>& modes, double baseFrequency, double seconds, double burst,
            uint32_t seed)
{
    Clip out(Frames(seconds), 0.0f);
    Clip excite(out.size(), 0.0f);
    Rng rng(seed);
    const size_t burstFrames = std::max<size_t>(1, Frames(burst));
    for (size_t i = 0; i < burstFrames && i < excite.size(); ++i)
    {
        // A raised-cosine window lets the noise swell from 0 and fade again, so the burst has no
        // hard edge of its own.
        const double w = 0.5 - 0.5 * std::cos(kTwoPi * double(i) / double(burstFrames));
        excite[i] = float(rng.Noise() * w);
    }
    for (const Partial& m : modes)
    {
        const double f = baseFrequency * m.ratio;
        if (f >= kRate * 0.45)
            continue;
        // Each mode is a two-pole resonator driven by the same burst. r is its decay per sample,
        // reaching 1/e after tau seconds; tau must be positive, or r is not below 1 and the mode
        // does not die away.
        const double r = std::exp(-1.0 / (m.tau * kRate));
        const double c = 2.0 * r * std::cos(kTwoPi * f / kRate);
        // Unit gain at the resonance, so a mode's amplitude is what it says whatever its frequency.
        const double norm = 2.0 * (1.0 - r) * std::sin(kTwoPi * f / kRate);
        double y1 = 0, y2 = 0;
        for (size_t i = 0; i < out.size(); ++i)
        {
            const double y = c * y1 - r * r * y2 + excite[i] * norm;
            y2 = y1;
            y1 = y;
            out[i] += float(y * m.amplitude);
        }
    }
    // After this only the ratios between the modes' amplitudes matter, not their absolute size.
    Normalize(out);
    return out;
}

Clip NoiseSweep(double seconds, double c0, double c1, double q, double attack, double hold, double release,
                uint32_t seed)
{
    Clip out(Frames(seconds), 0.0f);
    Rng rng(seed);
    Svf f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        // The tangent and power are costly, so the cutoff moves every 16 samples. Set leaves the
        // filter's state alone, and i = 0 passes the test, so the coefficients exist before the
        // first Run.
        if ((i & 15) == 0)
            f.Set(c0 * std::pow(c1 / c0, t / seconds), q);
        f.Run(rng.Noise());
        out[i] = float(f.band) * Swell(t, attack, hold, release);
    }
    Normalize(out);
    return out;
}

Clip Pad(double frequency, double seconds, double attack, double release, double cutoff, double detune)
{
    Clip out(Frames(seconds), 0.0f);
    // Different starting phases keep the saws from beginning in step. With detune 0.004 at 440 Hz
    // they run at 438.24 and 441.76 Hz and beat about 3.5 times a second.
    Saw a(0.0), b(0.37);
    Svf f;
    f.Set(cutoff, 0.6);
    // If attack and release together exceed the clip, there is no hold and the clip ends partway
    // through its release.
    const double hold = std::max(0.0, seconds - attack - release);
    for (size_t i = 0; i < out.size(); ++i)
    {
        const double t = double(i) / kRate;
        f.Run(0.5 * (a.Next(frequency * (1.0 - detune)) + b.Next(frequency * (1.0 + detune))));
        out[i] = float(f.low) * Swell(t, attack, hold, release);
    }
    return out;
}

void LowPass(Clip& clip, double cutoff, double q)
{
    Filter(clip, cutoff, q, &Svf::low);
}

void HighPass(Clip& clip, double cutoff, double q)
{
    Filter(clip, cutoff, q, &Svf::high);
}

void Reverb(Track& track, float wet, float room, float damping)
{
    static const size_t kCombs[4] = {1116, 1277, 1422, 1557};
    static const size_t kPasses[2] = {556, 441};
    const size_t frames = track.FrameCount();
    const int c = track.channels;
    // The wet signal goes to its own buffer, so the input stays dry while it is read.
    const std::vector<float>& dry = track.samples;
    std::vector<float> out(track.samples.size(), 0.0f);
    for (int ch = 0; ch < c; ++ch)
    {
        std::vector<Comb> combs;
        std::vector<AllPass> passes;
        for (size_t n : kCombs)
            combs.emplace_back(n + size_t(ch) * 23);
        for (size_t n : kPasses)
            passes.emplace_back(n + size_t(ch) * 23);
        // The first round over a circular track only fills the delay lines with the tail of its
        // end; the second starts from that state and is the one kept. The lines must therefore
        // outlive the round.
        const int rounds = track.circular ? 2 : 1;
        for (int round = 0; round < rounds; ++round)
        {
            for (size_t i = 0; i < frames; ++i)
            {
                float in = 0;
                for (int k = 0; k < c; ++k)
                    in += dry[i * size_t(c) + size_t(k)];
                in *= 0.015f / float(c);
                float y = 0;
                // The combs run side by side and are summed; the all-passes then run one after the
                // other on that sum.
                for (Comb& comb : combs)
                    y += comb.Run(in, room, damping);
                for (AllPass& pass : passes)
                    y = pass.Run(y);
                if (round == rounds - 1)
                    out[i * size_t(c) + size_t(ch)] = y;
            }
        }
    }
    // The room is added on top of the dry sound, so the peak can rise; LimitPeak or Finish belongs
    // after this.
    for (size_t i = 0; i < out.size(); ++i)
        track.samples[i] += out[i] * wet * 3.0f;
}

namespace
{
// Takes all channels together, so scaling by the result keeps the stereo balance.
float Loudest(const Track& track)
{
    float loudest = 0;
    for (float v : track.samples)
        loudest = std::max(loudest, std::fabs(v));
    return loudest;
}

void Scale(Track& track, float g)
{
    for (float& v : track.samples)
        v *= g;
}
} // namespace

void LimitPeak(Track& track, float peak)
{
    const float loudest = Loudest(track);
    if (loudest > peak)
        Scale(track, peak / loudest);
}

void Finish(Track& track, float peak)
{
    const float loudest = Loudest(track);
    if (loudest > 0)
        Scale(track, peak / loudest);
    // A loop must keep its last samples at full level, as a fade would be heard as a gap at the
    // seam.
    if (track.circular)
        return;
    const size_t frames = track.FrameCount();
    const size_t fade = std::min(frames, Frames(0.008));
    for (size_t i = 0; i < fade; ++i)
    {
        // i counts back from the end, so the last frame becomes 0. A track shorter than the fade
        // is faded over its whole length.
        const float g = float(i) / float(fade);
        for (int ch = 0; ch < track.channels; ++ch)
            track.samples[(frames - 1 - i) * size_t(track.channels) + size_t(ch)] *= g;
    }
}
} // namespace synth
