// Effects.cpp -- the game's sound effects: clicks, chimes, impacts, whooshes, sparkles and ambient beds
#include "Recipes.h"

#include <algorithm>

namespace synth
{
namespace
{
// The single channel is what lets LoopedNoise and LoopedSine write to channel 0 alone. One-shot
// effects pass false as the last argument, where MakeBed passes true for its loops.
Track Mono(double seconds)
{
    return Track(1, Frames(seconds), false);
}

// Glass and chime partials: near-harmonic, the upper ones dying first.
const std::vector<Partial> kChime = {
    {1.0, 1.0f, 0.40}, {2.0, 0.28f, 0.20}, {3.0, 0.09f, 0.12}, {4.16, 0.05f, 0.05}};
// Church-bell ratios, softened.
const std::vector<Partial> kBell = {
    {1.0, 1.0f, 0.70}, {2.0, 0.30f, 0.40}, {2.76, 0.35f, 0.30}, {5.40, 0.16f, 0.14}, {8.93, 0.07f, 0.07}};
// The ratios above the first are not whole numbers, which gives a metallic ring instead of a clear
// chime: over a fundamental of 1000 Hz the second partial sits at 2410 Hz. The last figure of each
// entry shrinks with the ratio, so the clink dulls as it fades.
const std::vector<Partial> kCoin = {
    {1.0, 1.0f, 0.25}, {2.41, 0.45f, 0.12}, {3.93, 0.25f, 0.07}, {5.3, 0.1f, 0.04}};
const std::vector<Partial> kShortGlass = {{1.0, 1.0f, 0.09}, {2.0, 0.2f, 0.05}, {3.0, 0.06f, 0.03}};

// A sparkle: quick notes of a pentatonic run, each a short glass tone.
void Sparkle(Track& t, double at, int firstMidi, int notes, double spacing, float gain, uint32_t seed)
{
    // Semitones above the octave's first note, in a major pentatonic scale. It has no semitone
    // steps, so notes that overlap do not clash.
    static const int kSteps[5] = {0, 2, 4, 7, 9};
    // The loop draws the level and the delay of every note from this one generator, so adding or
    // reordering a draw changes all the notes after it.
    Rng rng(seed);
    for (int i = 0; i < notes; ++i)
    {
        // After five notes the pattern starts again an octave higher. From 84, note i = 6 is 84 +
        // 12 + 2 = 98.
        const int midi = firstMidi + 12 * (i / 5) + kSteps[i % 5];
        // The level falls along the run but stays above half before the random factor: with 7
        // notes the last has 1 - 0.5 x 6 / 7, about 0.57. With no notes the loop never runs, so
        // the division by zero is not reached.
        const float g = gain * (1.0f - 0.5f * float(i) / float(notes)) * rng.Range(0.8f, 1.0f);
        // The random delay is only ever late, by at most 8 ms. That is well under the spacings
        // used here (45 ms and up), so the notes loosen in time but keep their order.
        Place(t, Bell(Note(midi), 0.5, kShortGlass, 0.001), at + i * spacing + rng.Range(0.0f, 0.008f), g);
    }
}

// A creak: small wooden clicks, their rate rising and falling, the body pitch gliding.
void Creak(Track& t, double at, double seconds, double pitch0, double pitch1, int clicks, float gain,
           uint32_t seed)
{
    Rng rng(seed);
    // Decays of 12 ms and less leave each click a dry tick with hardly any pitch of its own; the
    // creak's tone comes from how the ticks follow one another.
    const std::vector<Partial> modes = {{1.0, 1.0f, 0.012}, {2.3, 0.5f, 0.006}, {3.9, 0.2f, 0.004}};
    for (int i = 0; i < clicks; ++i)
    {
        // Progress through the creak, from 0 up to but not including 1: with 26 clicks the last
        // has k = 25 / 26.
        const double k = double(i) / clicks;
        // Denser in the middle of the creak, as a hinge under load.
        const double when = at + seconds * (0.5 - 0.5 * std::cos(kPi * k));
        // Interpolates by ratio, so the pitch moves by equal musical steps. From 520 to 700 the
        // halfway pitch is the geometric mean, about 603, not 610. Both pitches must be above
        // zero.
        const double pitch = pitch0 * std::pow(pitch1 / pitch0, k);
        // The 0.9 and 0.05 keep the angle between 0.05 pi and 0.95 pi, so the first click still
        // sounds, at sin(0.05 pi) or about 0.16 of the gain, and the loudest falls halfway.
        const float g = gain * float(std::sin(kPi * (k * 0.9 + 0.05))) * rng.Range(0.6f, 1.0f);
        Place(t, Impact(modes, pitch * rng.Range(0.95f, 1.05f), 0.05, 0.0006, rng.Next()), when, g);
    }
}

// Bubbles: short sines that rise as a bubble does when it leaves the water.
void Bubbles(Track& t, double at, double seconds, int count, double low, double high, float gain,
             uint32_t seed)
{
    Rng rng(seed);
    for (int i = 0; i < count; ++i)
    {
        const double f = rng.Range(float(low), float(high));
        // The start is drawn from the whole span, so a late bubble sounds on past at + seconds and
        // the caller needs spare track after it. In oyster_open the last possible start is 0.5 +
        // 0.45 = 0.95 s of a 1.1 s track.
        const double when = at + rng.Range(0.0f, float(seconds));
        Place(t, Glide(f, f * rng.Range(1.6f, 2.4f), 0.03, 0.09, 0.002, 0.025), when,
              gain * rng.Range(0.5f, 1.0f));
    }
}

// Takes the clip by value and hands it back, so a freshly made clip can be wrapped inside a Place
// call, as the beam and lightning effects do.
Clip Tremolo(Clip c, double rate, float depth)
{
    // The factor swings between 1 - depth and 1, so a depth from 0 to 1 never raises the level.
    // With depth 0.4 it runs from 0.6 to 1 and starts midway, at 0.8.
    for (size_t i = 0; i < c.size(); ++i)
        c[i] *= 1.0f - depth * float(0.5 + 0.5 * std::sin(kTwoPi * rate * double(i) / kRate));
    return c;
}

// Rounds off the peaks and lifts what lies beneath them, which adds harmonics. The drive must not
// be zero, or the division is 0 / 0.
Clip Saturate(Clip c, float drive)
{
    // Dividing by tanh(drive) maps full scale back onto full scale, so input within -1 to 1 stays
    // there. With drive 2, a sample of 0.5 becomes tanh(1) / tanh(2), about 0.79.
    for (float& v : c)
        v = std::tanh(v * drive) / std::tanh(drive);
    return c;
}

// The loudest an effect is heard, in dBFS: at the largest volume the game plays it at, a match, a
// burst or a jingle stays this far below full scale, so that several at once still fit, and it stands
// 6 to 12 dB above the music.
constexpr double kLoudestHeard = -9.0;

// The gain the sound channels give an effect played at volume v: 100 - 100 x 100^(1 - v) hundredths
// of a decibel.
double VolumeGain(double v)
{
    // Dividing by 2000 turns hundredths of a decibel into an exponent of ten for amplitude. Volume
    // 1 gives 0 dB and a gain of 1; 0.5 gives 100 - 1000 = -900, which is -9 dB or about 0.355; 0
    // gives -99 dB, very small but not zero, so Effect can divide by it.
    return std::pow(10.0, (100.0 - 100.0 * std::pow(100.0, 1.0 - v)) / 2000.0);
}

// An effect that the game plays at volumes up to loudestVolume: made at its own peak, then turned
// down where that peak would be heard above kLoudestHeard. Effects played only softly (the buttons,
// the impacts) keep their own peak.
Recipe Effect(const std::string& name, float loudestVolume, std::function<Track()> make)
{
    // The highest peak the file may have so that, after the channel's gain, it is heard at
    // kLoudestHeard. At volume 1 this is about 0.355. At 0.5 the channel itself takes off 9 dB, so
    // the ceiling is 1, and below that volume it exceeds 1 and leaves a peak within full scale
    // alone.
    const float ceiling = float(std::pow(10.0, kLoudestHeard / 20.0) / VolumeGain(loudestVolume));
    // Nothing is rendered here. The recipe owns the moved-in maker and the finished ceiling, so it
    // can run long after this call has returned.
    return {"sfx/" + name, 0.4f,
            [make = std::move(make), ceiling]
            {
                Track t = make();
                // Comes after the maker's own Finish, so the ceiling has the last word. A maker
                // that finishes at 0.85 for volume 1 ends up at about 0.355; changing its Finish
                // value above the ceiling changes nothing that is heard.
                LimitPeak(t, ceiling);
                return t;
            }};
}

// The beds are quiet, so they get a finer encoding: at the effects' quality the coding error at the
// loop's seam grows as large as the bed's own steps from sample to sample.
Recipe Bed(const std::string& name, std::function<Track()> make)
{
    // Unlike Effect, no ceiling is applied: the peak in the bed's BedSpec is the level it ends up
    // with.
    return {"sfx/" + name, 0.6f, std::move(make)};
}

// Noise under a periodic band-pass and level over a loop of whole seconds: the filter runs round the
// loop twice so its state at the end meets its state at the start.
void LoopedNoise(Track& t, double centre, double depth, int cycles, double q, float gain, float swell,
                 uint32_t seed)
{
    const size_t n = t.FrameCount();
    Rng rng(seed);
    // The noise is stored for the whole loop because both rounds must filter the very same
    // samples. Fresh noise in the second round would leave the filter in a different state at the
    // end from the one the loop starts with.
    std::vector<float> white(n);
    for (float& v : white)
        v = rng.Noise();
    Svf filter;
    // The first round only settles the filter and writes nothing; the second starts from the state
    // the first ended in and is the one that is heard. Dropping the first would put a step at the
    // seam.
    for (int round = 0; round < 2; ++round)
    {
        for (size_t i = 0; i < n; ++i)
        {
            // A whole number of turns over the loop, so the filter's centre and the level both
            // return to their starting values at the seam. This is why cycles is an integer.
            const double phase = kTwoPi * cycles * double(i) / double(n);
            // The depth is in octaves each way: a centre of 500 with depth 0.7 moves between about
            // 308 and 812 Hz.
            filter.Set(centre * std::pow(2.0, depth * std::sin(phase)), q);
            filter.Run(white[i]);
            if (round == 1)
            {
                // The level moves between 1 - swell and 1. The offset of one radian makes the
                // loudest point come a little after the filter's highest one, so brightness and
                // loudness do not rise and fall as one.
                const float level = 1.0f - swell * float(0.5 + 0.5 * std::cos(phase + 1.0));
                // Adds to what the track already holds, which is how the noise layers, sines and
                // bubbles of a bed are stacked.
                t.Add(int64_t(i), 0, float(filter.low) * gain * level);
            }
        }
    }
}

// A sine of exactly `cycles` periods over the loop, so it joins itself.
void LoopedSine(Track& t, int cycles, float gain)
{
    // The period is measured in frames of the track itself, not in seconds, so the sine closes
    // exactly whatever length the track was rounded to.
    const size_t n = t.FrameCount();
    for (size_t i = 0; i < n; ++i)
        t.Add(int64_t(i), 0, gain * float(std::sin(kTwoPi * cycles * double(i) / double(n))));
}

// The whole recipe for a hit that is one struck body and nothing else, shared by the plain, wood
// and metal variants. The clay hit adds dust before its Finish and so builds its own track.
Track Impacts(const std::vector<Partial>& modes, double base, double seconds, double burst, uint32_t seed,
              float peak)
{
    Track t = Mono(seconds);
    Place(t, Impact(modes, base, seconds, burst, seed), 0, 1.0f);
    Finish(t, peak);
    return t;
}
// An ambient bed: a loop of whole seconds made of looped filtered noise, sines of whole cycles over
// the loop, drips and bubbles, in a room. The level plays them at up to 0.8 under music that plays at
// 0.75 x its setting, so they are made quiet to sit beneath it.
struct BedNoise
{
    // The middle of the sweep in hertz, and how many octaves the sweep goes to either side of it.
    double centre, depth;
    // Sweeps over the whole loop, not per second: 3 cycles in the 12-second tide make a wave every
    // four seconds.
    int cycles;
    double q;
    // The swell is the share of the level taken away at the quietest point, from 0 for a steady
    // layer to 1 for one that falls silent.
    float gain, swell;
};
// A steady tone for LoopedSine. Two entries a few cycles apart beat against each other, and as
// both counts are whole the beat closes with the loop too.
struct BedSine
{
    int cycles; // over the loop: the frequency times the loop's seconds
    // Only the balance against the other layers, since MakeBed sets the final level from the peak.
    float gain;
};
// Passed to Bubbles with the whole loop as its span, so the count is for one pass of the loop: 14
// in the sea's 8 seconds is a little under two a second.
struct BedBubbles
{
    int count;
    double low, high; // hertz
    float gain;
};
// Handed to Reverb in this order once the layers are mixed.
struct BedRoom
{
    float wet, room, damping;
};
// Filled by position in kBeds, so a field added or moved here means changing every entry there.
struct BedSpec
{
    const char* name;
    // Changing this retunes the bed, because sines and sweeps are counted in cycles per loop: 440
    // cycles over 8 seconds is 55 Hz, over 16 seconds 27.5 Hz.
    double seconds;
    std::vector<BedNoise> noises;
    std::vector<BedSine> sines;
    // Drips per loop; zero leaves them out.
    int drips;
    BedBubbles bubbles;
    BedRoom room;
    // The level of the finished mix. The gains above only weigh the layers against each other.
    float peak;
    // The first of a small range: the noises take seed, seed + 1 and so on, the bubbles the next
    // one, and the drips seed + 50. The beds' seeds lie ten apart, which leaves room for more
    // noise layers without meeting the next bed's.
    uint32_t seed;
};

// The recipes hold references to these entries, so the table has to outlive them and must not be
// changed once they are made. Cycles divided by seconds give hertz: in the deep bed 440 / 8 = 55
// and 442 / 8 = 55.25, hence the quarter-hertz beat; in the calm one 110 and 110.125 Hz beat once
// in eight seconds.
const std::vector<BedSpec> kBeds = {
    // Story levels: the sea around the playfield.
    {"ambient_sea",
     8.0,
     {{500, 0.7, 2, 0.7, 1.0f, 0.6f}, {2200, 0.5, 3, 1.5, 0.15f, 0.5f}},
     {},
     0,
     {14, 350, 1100, 0.08f},
     {0.3f, 0.85f, 0.5f},
     0.1f,
     401},
    // Timed levels and the endless descent: deep water, a low hum beating at a quarter hertz.
    {"ambient_deep",
     8.0,
     {{250, 0.5, 1, 0.8, 0.8f, 0.7f}},
     {{440, 0.35f}, {442, 0.35f}, {660, 0.15f}, {881, 0.08f}},
     0,
     {6, 200, 500, 0.06f},
     {0.35f, 0.88f, 0.6f},
     0.058f,
     411},
    // Hidden-object scenes: a still grotto, its low hum and slow drips from the rock.
    {"ambient_grotto",
     12.0,
     {{180, 0.4, 1, 0.7, 0.7f, 0.4f}},
     {{12 * 73, 0.06f}},
     9,
     {5, 250, 600, 0.05f},
     {0.55f, 0.9f, 0.4f},
     0.088f,
     421},
    // Story scenes: the tide washing in and out, a wave every four seconds.
    {"ambient_tide",
     12.0,
     {{650, 0.9, 3, 0.6, 1.0f, 0.85f}, {3200, 0.6, 3, 1.2, 0.12f, 0.9f}},
     {},
     0,
     {10, 400, 1200, 0.05f},
     {0.3f, 0.85f, 0.5f},
     0.1f,
     431},
    // The menus and the relaxed mode: a soft drone beating every eight seconds over gentle water.
    {"ambient_calm",
     16.0,
     {{420, 0.5, 2, 0.7, 0.6f, 0.5f}},
     {{16 * 110, 0.12f}, {16 * 110 + 2, 0.12f}, {16 * 165, 0.05f}},
     0,
     {12, 350, 1000, 0.05f},
     {0.4f, 0.88f, 0.5f},
     0.058f,
     441},
};

Track MakeBed(const BedSpec& b)
{
    Track t(1, Frames(b.seconds), true);
    // A running copy that moves on with each noise layer. With one shared seed the layers would be
    // the same noise filtered twice and would move together instead of sounding like separate
    // water.
    uint32_t seed = b.seed;
    for (const BedNoise& n : b.noises)
        LoopedNoise(t, n.centre, n.depth, n.cycles, n.q, n.gain, n.swell, seed++);
    for (const BedSine& w : b.sines)
        LoopedSine(t, w.cycles, w.gain);
    // By now the seed is one past the last noise layer's: the sea uses 401 and 402 for noise and
    // 403 here.
    Bubbles(t, 0.0, b.seconds, b.bubbles.count, b.bubbles.low, b.bubbles.high, b.bubbles.gain, seed);
    Rng rng(b.seed + 50);
    for (int i = 0; i < b.drips; ++i)
    {
        // A random pitch per drip, rising to 1.6 times itself, a longer and sharper cousin of the
        // bubble.
        const double f = rng.Range(900, 1700);
        Place(t, Glide(f, f * 1.6, 0.012, 0.25, 0.001, 0.06), rng.Range(0.0f, float(b.seconds)),
              rng.Range(0.05f, 0.12f));
    }
    // The room comes after the last layer so that all of them share it, and Finish after the room
    // because the tails add to the peak.
    Reverb(t, b.room.wet, b.room.room, b.room.damping);
    Finish(t, b.peak);
    return t;
}
} // namespace

// Builds the list without rendering a sample; a sound is made when its recipe is run. The usual
// maker places its layers, adds the room if it has one, then calls Finish, since mixing and reverb
// both change the peak. The number after each name is the loudest volume the game uses for it and
// sets the ceiling, so it has to follow the game. The tables above are filled at start-up, so do
// not call this from another file's static initialiser.
std::vector<Recipe> EffectRecipes()
{
    std::vector<Recipe> r;

    // Interface.
    r.push_back(Effect("menu_click", 0.35f,
                       []
                       {
                           Track t = Mono(0.14);
                           Place(t,
                                 Impact({{1.0, 1.0f, 0.030}, {2.3, 0.45f, 0.014}, {3.7, 0.2f, 0.008}}, 1500,
                                        0.14, 0.0012, 11),
                                 0, 1);
                           // A ring that lasts a little, and the knock rounded off so that more of it
                           // stands near its peak: the click plays softly and must carry over the
                           // menu's song.
                           Place(t, Bell(Note(78), 0.14, {{1.0, 1.0f, 0.06}}), 0, 0.6f);
                           // Brings the mix to full scale first, so that the rounding on the next
                           // line depends on the drive alone and not on how loud the two layers
                           // happened to add up.
                           Finish(t, 1.0f);
                           t.samples = Saturate(t.samples, 2.0f);
                           // The coding's ringing around the rounded knock rises above its peak.
                           Finish(t, 0.85f);
                           return t;
                       }));
    r.push_back(
        Effect("menu_mouseover", 0.45f,
               []
               {
                   Track t = Mono(0.22);
                   Place(t, Bell(Note(96), 0.22, {{1.0, 1.0f, 0.05}, {2.0, 0.15f, 0.03}}, 0.004), 0, 1);
                   Place(t, Bell(Note(91), 0.22, {{1.0, 1.0f, 0.04}}, 0.004), 0.0, 0.4f);
                   // At volume 0.45 the ceiling is about 1.35, so this peak is kept as it stands.
                   Finish(t, 0.94f);
                   return t;
               }));
    r.push_back(Effect(
        "menu_disabled", 1.0f,
        []
        {
            Track t = Mono(0.3);
            // Two knocks 85 ms apart, the second lower: its thud starts at 165 instead of 210 Hz
            // and its impact sits at 360 instead of 420. Each has its own seed so that they are
            // not copies.
            for (int k = 0; k < 2; ++k)
            {
                Clip thud = Glide(210 - 45 * k, 160 - 35 * k, 0.05, 0.15, 0.003, 0.045);
                Place(t, thud, 0.085 * k, 1.0f);
                Place(t, Impact({{1.0, 1.0f, 0.01}, {2.1, 0.4f, 0.006}}, 420 - 60 * k, 0.05, 0.002, 30 + k),
                      0.085 * k, 0.4f);
            }
            Finish(t, 0.7f);
            return t;
        }));
    r.push_back(Effect("click_cost", 1.0f,
                       []
                       {
                           Track t = Mono(0.8);
                           Place(t, Bell(Note(95), 0.8, kCoin, 0.001), 0, 0.8f);
                           // Five semitones above the first note and 75 ms behind it; the rise and
                           // the short gap make the two strikes read as one coin sound.
                           Place(t, Bell(Note(100), 0.7, kCoin, 0.001), 0.075, 1.0f);
                           Reverb(t, 0.15f, 0.75f, 0.3f);
                           Finish(t, 0.85f);
                           return t;
                       }));
    r.push_back(Effect("gui_star", 0.7f,
                       []
                       {
                           Track t = Mono(1.0);
                           // Seven notes go one past the scale's octave: the run starts at 84 and
                           // ends at 98.
                           Sparkle(t, 0.0, 84, 7, 0.045, 1.0f, 41);
                           Place(t, NoiseSweep(0.6, 6000, 11000, 2.0, 0.05, 0.05, 0.5, 42), 0, 0.15f);
                           Reverb(t, 0.25f, 0.8f, 0.35f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    r.push_back(Effect("gui_hidden", 0.65f,
                       []
                       {
                           Track t = Mono(1.0);
                           Place(t, Fm(Note(79), 0.9, 1.0, 1.6, 0.1, 0.002, 0.3), 0, 0.8f);
                           Place(t, Fm(Note(86), 0.9, 1.0, 1.6, 0.1, 0.002, 0.35), 0.09, 1.0f);
                           // An octave below the first FM note, giving the rising fifth above it a
                           // body.
                           Place(t, Pluck(Note(67), 0.9, 0.5f, 51), 0, 0.5f);
                           Reverb(t, 0.25f, 0.8f, 0.3f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    r.push_back(Effect("gui_switch", 0.7f,
                       []
                       {
                           Track t = Mono(0.4);
                           Place(t, NoiseSweep(0.32, 500, 4000, 2.5, 0.09, 0.04, 0.19, 61), 0, 1.0f);
                           Place(t, Glide(700, 1400, 0.18, 0.3, 0.02, 0.08), 0.02, 0.25f);
                           Place(t, Bell(Note(88), 0.2, kShortGlass), 0.2, 0.3f);
                           Finish(t, 0.7f);
                           return t;
                       }));
    r.push_back(Effect("results", 0.4f,
                       []
                       {
                           Track t = Mono(0.4);
                           Place(t, Bell(Note(88), 0.4, kShortGlass, 0.001), 0, 1.0f);
                           Place(t, Impact({{1.0, 1.0f, 0.01}}, 3000, 0.05, 0.0005, 71), 0, 0.2f);
                           Finish(t, 0.7f);
                           return t;
                       }));
    r.push_back(Effect("intro_fade", 0.8f,
                       []
                       {
                           Track t = Mono(2.6);
                           Clip air = NoiseSweep(2.6, 150, 900, 0.8, 1.0, 0.3, 1.3, 81);
                           // Filtered while still a separate clip, so the pads placed next keep
                           // their own tone.
                           LowPass(air, 1500);
                           Place(t, air, 0, 1.0f);
                           Place(t, Pad(Note(33), 2.6, 1.0, 1.4, 300), 0, 0.6f);
                           Place(t, Pad(Note(40), 2.6, 1.2, 1.2, 400), 0, 0.3f);
                           Reverb(t, 0.3f, 0.85f, 0.4f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    r.push_back(Effect("background_appear", 1.0f,
                       []
                       {
                           Track t = Mono(1.7);
                           Place(t, NoiseSweep(1.6, 300, 2000, 1.0, 0.7, 0.2, 0.7, 91), 0, 0.8f);
                           Place(t, Pad(Note(67), 1.6, 0.6, 0.9, 1800), 0, 0.35f);
                           Place(t, Pad(Note(74), 1.6, 0.7, 0.8, 1800), 0, 0.25f);
                           Reverb(t, 0.3f, 0.85f, 0.4f);
                           Finish(t, 0.75f);
                           return t;
                       }));
    r.push_back(Effect("treasure_appear", 1.0f,
                       []
                       {
                           Track t = Mono(2.4);
                           // A major seventh chord, each note at a low weight because the four
                           // sound together under the bell.
                           for (int m : {72, 76, 79, 83})
                               Place(t, Pad(Note(m), 2.0, 0.6, 1.2, 2500), 0, 0.22f);
                           Place(t, Bell(Note(72), 1.8, kBell), 0.45, 0.7f);
                           // Twelve notes reach into a third octave, ending at 91 + 24 + 2 = 117.
                           // The last starts at about 1.49 s, which leaves the track time for its
                           // tail.
                           Sparkle(t, 0.5, 91, 12, 0.09, 0.6f, 101);
                           Reverb(t, 0.4f, 0.86f, 0.35f);
                           Finish(t, 0.85f);
                           return t;
                       }));

    // Matches and rewards.
    r.push_back(Effect(
        "match3", 1.0f,
        []
        {
            Track t = Mono(1.0);
            Place(t, Bell(Note(84), 1.0, kChime, 0.001), 0, 1.0f);
            Place(t, Impact({{1.0, 1.0f, 0.006}, {1.5, 0.5f, 0.004}}, 5200, 0.03, 0.0004, 111), 0, 0.15f);
            Reverb(t, 0.15f, 0.75f, 0.35f);
            // A match sets off one chime for each orbel it takes, all at once: a decibel under the cap.
            Finish(t, 0.32f);
            return t;
        }));
    r.push_back(Effect("match3_treasure", 0.6f,
                       []
                       {
                           Track t = Mono(1.4);
                           Place(t, Bell(Note(84), 1.3, kBell, 0.001), 0, 1.0f);
                           Place(t, Bell(Note(91), 1.0, kChime, 0.001), 0.03, 0.4f);
                           Sparkle(t, 0.06, 96, 5, 0.05, 0.35f, 121);
                           Reverb(t, 0.25f, 0.82f, 0.3f);
                           Finish(t, 0.58f); // a decibel under the cap at 0.6, as the ordinary chime
                           return t;
                       }));
    r.push_back(Effect("item_match", 0.45f,
                       []
                       {
                           Track t = Mono(0.9);
                           Place(t, Fm(Note(91), 0.8, 1.0, 2.0, 0.08, 0.002, 0.3), 0, 0.9f);
                           Place(t, Fm(Note(100), 0.8, 1.0, 1.5, 0.08, 0.002, 0.3), 0.06, 0.7f);
                           Reverb(t, 0.2f, 0.8f, 0.3f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    // A major triad, one note per star, so the three heard in turn climb a chord.
    const int starNotes[3] = {84, 88, 91};
    for (int i = 0; i < 3; ++i)
    {
        const std::string letter(1, char('a' + i));
        const int midi = starNotes[i];
        // The names end in a, b and c. Although the volumes rise from 0.85 to 0.95, the ceiling
        // falls to match: all three finish above it and are heard at the same peak, so the later
        // stars stand out by pitch and by their longer sparkles.
        r.push_back(Effect("star_win" + letter, 0.85f + 0.05f * float(i),
                           [i, midi]
                           {
                               Track t = Mono(1.5);
                               Place(t, Bell(Note(midi), 1.4, kBell, 0.001), 0, 1.0f);
                               Place(t, Bell(Note(midi + 12), 1.0, kChime, 0.001), 0.02, 0.3f);
                               // Three, five, then seven notes, an octave above the star's own.
                               Sparkle(t, 0.05, midi + 12, 3 + 2 * i, 0.05, 0.3f, 131 + uint32_t(i));
                               Reverb(t, 0.3f, 0.84f, 0.3f);
                               Finish(t, 0.85f);
                               return t;
                           }));
    }
    r.push_back(Effect("taskcomplete", 1.0f,
                       []
                       {
                           Track t = Mono(1.5);
                           const int notes[4] = {72, 76, 79, 84};
                           // A rising major chord in which each note is louder and shorter than
                           // the one before, from 0.7 to 1.0 in level, so the line leans towards
                           // its top note.
                           for (int i = 0; i < 4; ++i)
                               Place(t, Fm(Note(notes[i]), 1.2 - 0.1 * i, 1.0, 1.8, 0.1, 0.002, 0.45),
                                     0.09 * i, 0.7f + 0.1f * i);
                           // Starts at 4 x 0.09 s, just where a fifth note of the arpeggio would
                           // fall, so the sparkle carries the rise on without a gap.
                           Sparkle(t, 0.36, 96, 5, 0.05, 0.25f, 141);
                           Reverb(t, 0.3f, 0.84f, 0.3f);
                           Finish(t, 0.85f);
                           return t;
                       }));
    r.push_back(Effect(
        "taskfailed", 1.0f,
        []
        {
            Track t = Mono(1.4);
            // A minor triad going down. The first two notes are short and the last is held, which
            // makes it sound like an ending.
            const int notes[3] = {67, 63, 60};
            for (int i = 0; i < 3; ++i)
                Place(t, Pad(Note(notes[i]), i == 2 ? 0.9 : 0.3, 0.01, i == 2 ? 0.7 : 0.15, 1100, 0.003),
                      0.18 * i, 1.0f);
            Reverb(t, 0.25f, 0.8f, 0.4f);
            Finish(t, 0.75f);
            return t;
        }));
    r.push_back(Effect("timewarning", 1.0f,
                       []
                       {
                           Track t = Mono(0.4);
                           Place(t, Fm(880, 0.25, 1.0, 1.2, 0.05, 0.002, 0.07), 0, 1.0f);
                           Place(t, Fm(660, 0.25, 1.0, 1.0, 0.05, 0.002, 0.07), 0.13, 0.8f);
                           Finish(t, 0.75f);
                           return t;
                       }));

    // The treasure meter.
    r.push_back(Effect("meter_fill", 1.0f,
                       []
                       {
                           Track t = Mono(1.0);
                           // Eight blips 80 ms apart, each starting 1.16 times higher than the
                           // last, from 300 to about 848 Hz.
                           for (int k = 0; k < 8; ++k)
                           {
                               const double f = 300 * std::pow(1.16, k);
                               Place(t, Glide(f, f * 1.8, 0.04, 0.12, 0.002, 0.03), 0.08 * k, 0.7f);
                           }
                           Place(t, Glide(400, 1600, 0.7, 0.9, 0.05, 0.3), 0, 0.25f);
                           Reverb(t, 0.25f, 0.8f, 0.4f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    r.push_back(Effect("meter_launch", 0.8f,
                       []
                       {
                           Track t = Mono(0.8);
                           // Both the noise and the tone below it sweep downwards, so the launch
                           // seems to move away.
                           Place(t, NoiseSweep(0.6, 3000, 400, 2.0, 0.02, 0.1, 0.48, 151), 0, 1.0f);
                           Place(t, Glide(220, 70, 0.3, 0.6, 0.003, 0.15), 0, 0.6f);
                           Reverb(t, 0.2f, 0.8f, 0.4f);
                           Finish(t, 0.8f);
                           return t;
                       }));

    // Orbel impacts, three variants each: the game picks one at random.
    for (int n = 1; n <= 3; ++n)
    {
        // The variants are 7 percent apart in pitch: 0.93, 1 and 1.07 times the base. Pitch and
        // seed both differ, so repeated hits do not sound like one recording.
        const double v = 1.0 + 0.07 * (n - 2);
        // Seeds 201 to 203. The dust, wood and metal add 10, 20 and 30 to them, which keeps those
        // ranges apart.
        const uint32_t seed = 200 + uint32_t(n);
        r.push_back(
            Effect("orbel_hit" + std::to_string(n), 0.4f,
                   [v, seed]
                   {
                       return Impacts(
                           {{1.0, 1.0f, 0.03}, {1.47, 0.6f, 0.02}, {2.09, 0.4f, 0.012}, {2.56, 0.2f, 0.008}},
                           2600 * v, 0.16, 0.0008, seed, 0.8f);
                   }));
        r.push_back(Effect("orbel_clayhit" + std::to_string(n), 0.4f,
                           [v, seed]
                           {
                               Track t = Mono(0.2);
                               Place(t,
                                     Impact({{1.0, 1.0f, 0.02}, {1.8, 0.5f, 0.012}, {2.9, 0.3f, 0.006}},
                                            260 * v, 0.2, 0.004, seed),
                                     0, 1.0f);
                               // A short burst of noise over the knock. With it the clay crumbles;
                               // without it this would be only a duller hit.
                               Clip dust = NoiseSweep(0.05, 900, 500, 0.7, 0.001, 0.005, 0.04, seed + 10);
                               Place(t, dust, 0, 0.4f);
                               Finish(t, 0.8f);
                               return t;
                           }));
        r.push_back(Effect("orbel_woodhit" + std::to_string(n), 0.4f,
                           [v, seed]
                           {
                               return Impacts({{1.0, 1.0f, 0.05}, {2.57, 0.45f, 0.025}, {4.2, 0.2f, 0.012}},
                                              820 * v, 0.25, 0.001, seed + 20, 0.8f);
                           }));
        // The metal hits are the only ones played at full volume, so their peak of 0.75 is brought
        // down to about 0.355, while the others, played at 0.4, keep their 0.8. Their decays are
        // also much longer, which is why they get 0.9 s.
        r.push_back(Effect(
            "orbel_metalhit" + std::to_string(n), 1.0f,
            [v, seed]
            {
                return Impacts({{1.0, 1.0f, 0.35}, {2.76, 0.5f, 0.2}, {5.40, 0.3f, 0.1}, {8.93, 0.15f, 0.05}},
                               1180 * v, 0.9, 0.0006, seed + 30, 0.75f);
            }));
    }

    // Shells and chests.
    r.push_back(Effect("oyster_open", 1.0f,
                       []
                       {
                           Track t = Mono(1.1);
                           // The pitch rises as the shell opens; oyster_close runs its creak
                           // downwards.
                           Creak(t, 0.0, 0.6, 520, 700, 26, 0.8f, 301);
                           Clip water = NoiseSweep(0.8, 300, 900, 0.8, 0.2, 0.2, 0.4, 302);
                           Place(t, water, 0.1, 0.35f);
                           Bubbles(t, 0.5, 0.45, 6, 500, 1200, 0.5f, 303);
                           Reverb(t, 0.25f, 0.8f, 0.5f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    r.push_back(
        Effect("oyster_close", 1.0f,
               []
               {
                   Track t = Mono(0.7);
                   Creak(t, 0.0, 0.25, 650, 480, 10, 0.6f, 311);
                   // The shell meets just after the creak, which spans the first 0.25 s. Move the
                   // two together.
                   Place(t, Impact({{1.0, 1.0f, 0.04}, {1.9, 0.4f, 0.02}}, 180, 0.3, 0.003, 312), 0.26, 1.0f);
                   Bubbles(t, 0.3, 0.3, 3, 400, 900, 0.4f, 313);
                   Reverb(t, 0.2f, 0.8f, 0.5f);
                   Finish(t, 0.8f);
                   return t;
               }));
    r.push_back(
        Effect("chest_open", 1.0f,
               []
               {
                   Track t = Mono(1.6);
                   Creak(t, 0.0, 0.55, 380, 520, 24, 0.8f, 321);
                   // Lands where the creak's 0.55 s end, as the lid stops, and the sparkle follows
                   // 50 ms later.
                   Place(t, Impact({{1.0, 1.0f, 0.05}, {2.2, 0.4f, 0.02}}, 240, 0.3, 0.003, 322), 0.55, 0.8f);
                   Sparkle(t, 0.6, 86, 9, 0.06, 0.55f, 323);
                   Reverb(t, 0.3f, 0.84f, 0.35f);
                   Finish(t, 0.85f);
                   return t;
               }));

    // Power-ups.
    r.push_back(Effect("powerup_pickup", 1.0f,
                       []
                       {
                           Track t = Mono(0.6);
                           const int notes[3] = {84, 91, 96};
                           for (int i = 0; i < 3; ++i)
                               Place(t, Fm(Note(notes[i]), 0.35, 1.0, 1.5, 0.05, 0.002, 0.12), 0.07 * i,
                                     0.8f);
                           Reverb(t, 0.2f, 0.8f, 0.3f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    r.push_back(Effect("powerup_swap", 1.0f,
                       []
                       {
                           Track t = Mono(0.55);
                           // Two equal tones that swap places, one going up the octave while the
                           // other comes down it.
                           Place(t, Glide(500, 1000, 0.35, 0.45, 0.03, 0.15), 0, 0.6f);
                           Place(t, Glide(1000, 500, 0.35, 0.45, 0.03, 0.15), 0, 0.6f);
                           Place(t, NoiseSweep(0.4, 800, 3000, 2.0, 0.1, 0.05, 0.25, 331), 0, 0.5f);
                           Reverb(t, 0.2f, 0.8f, 0.3f);
                           Finish(t, 0.75f);
                           return t;
                       }));
    r.push_back(Effect("powerup_beam_activate", 1.0f,
                       []
                       {
                           Track t = Mono(0.65);
                           Place(t, Tremolo(Glide(300, 1500, 0.5, 0.6, 0.05, 0.4), 18, 0.4f), 0, 0.8f);
                           // Half as high again as the first glide at both ends, so the two stay a
                           // fifth apart all the way up. The same tremolo rate and depth make them
                           // pulse as one.
                           Place(t, Tremolo(Glide(450, 2250, 0.5, 0.6, 0.05, 0.4), 18, 0.4f), 0, 0.3f);
                           Finish(t, 0.75f);
                           return t;
                       }));
    r.push_back(Effect("powerup_beam", 1.0f,
                       []
                       {
                           Track t = Mono(1.2);
                           Place(t, Fm(880, 1.1, 2.0, 4.0, 0.5, 0.01, 0.45), 0, 0.6f);
                           Place(t, Fm(1320, 1.1, 2.0, 3.0, 0.4, 0.01, 0.4), 0, 0.4f);
                           Place(t, NoiseSweep(1.1, 6000, 2000, 1.5, 0.01, 0.1, 0.9, 341), 0, 0.3f);
                           Reverb(t, 0.25f, 0.82f, 0.35f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    r.push_back(
        Effect("powerup_bomb_activate", 1.0f,
               []
               {
                   Track t = Mono(0.7);
                   Rng rng(351);
                   // Forty very short ticks at random times make the crackle of a fuse. Starts
                   // stop at 0.65 s of the 0.7 s track so that the last one still has room.
                   for (int i = 0; i < 40; ++i)
                       Place(t, Impact({{1.0, 1.0f, 0.004}}, rng.Range(2500, 6000), 0.02, 0.0003, rng.Next()),
                             rng.Range(0.0f, 0.65f), rng.Range(0.2f, 0.6f));
                   Place(t, NoiseSweep(0.7, 3000, 5000, 1.0, 0.1, 0.4, 0.2, 352), 0, 0.25f);
                   Place(t, Glide(200, 600, 0.6, 0.7, 0.1, 0.5), 0, 0.4f);
                   Finish(t, 0.7f);
                   return t;
               }));
    r.push_back(
        Effect("powerup_bomb", 1.0f,
               []
               {
                   Track t = Mono(1.8);
                   Clip boom = NoiseSweep(1.8, 700, 70, 0.7, 0.004, 0.05, 1.6, 361);
                   // Takes the hiss off the boom alone, before it joins the falling tone and the
                   // thump.
                   LowPass(boom, 900);
                   Place(t, boom, 0, 1.0f);
                   Place(t, Glide(90, 35, 0.5, 1.6, 0.003, 0.45), 0, 0.9f);
                   Place(t, Impact({{1.0, 1.0f, 0.06}, {1.7, 0.5f, 0.03}}, 120, 0.4, 0.006, 362), 0, 0.6f);
                   Reverb(t, 0.3f, 0.85f, 0.5f);
                   Finish(t, 0.9f);
                   return t;
               }));
    r.push_back(Effect("powerup_bouncy", 1.0f,
                       []
                       {
                           Track t = Mono(0.65);
                           Clip boing(Frames(0.6));
                           // The frequency changes from sample to sample, so the phase is summed
                           // step by step. Working out sin(2 pi f s) directly would bend the pitch
                           // wrongly as f moves.
                           double phase = 0;
                           for (size_t i = 0; i < boing.size(); ++i)
                           {
                               const double s = double(i) / kRate;
                               // Starts from 190 Hz and climbs by 40 percent of that per second,
                               // with a wobble 13 times a second of up to 30 percent that dies
                               // away. At 0.2 s the base is about 205 Hz and the wobble has shrunk
                               // to about 11 percent.
                               const double f = 190 * (1.0 + 0.4 * s) *
                                                (1.0 + 0.3 * std::exp(-s / 0.2) * std::sin(kTwoPi * 13 * s));
                               // Wrapping at a full turn keeps the number small and changes
                               // neither sine below, since doubling the phase still wraps by whole
                               // turns.
                               phase = std::fmod(phase + kTwoPi * f / kRate, kTwoPi);
                               boing[i] =
                                   float(std::sin(phase) + 0.3 * std::sin(2 * phase)) * Strike(s, 0.003, 0.2);
                           }
                           Place(t, boing, 0, 1.0f);
                           Finish(t, 0.8f);
                           return t;
                       }));
    r.push_back(Effect("powerup_colorclear", 1.0f,
                       []
                       {
                           Track t = Mono(1.8);
                           static const int kMajor[7] = {0, 2, 4, 5, 7, 9, 11};
                           // Two octaves of the major scale, 50 ms a note. The last, i = 13, is 72
                           // + 12 + 11 = 95, one semitone short of the next octave's C.
                           for (int i = 0; i < 14; ++i)
                               Place(t, Bell(Note(72 + 12 * (i / 7) + kMajor[i % 7]), 0.7, kChime, 0.001),
                                     0.05 * i, 0.6f);
                           Place(t, Pad(Note(84), 1.6, 0.4, 1.0, 3000), 0.2, 0.2f);
                           Reverb(t, 0.35f, 0.86f, 0.3f);
                           Finish(t, 0.85f);
                           return t;
                       }));
    r.push_back(Effect("powerup_laser", 1.0f,
                       []
                       {
                           Track t = Mono(0.8);
                           // Three falling shots 0.12 s apart at levels 1, 0.7 and 0.4, like one
                           // shot and its echoes. The saturation gives the plain glide a harder
                           // edge.
                           for (int i = 0; i < 3; ++i)
                               Place(t, Saturate(Glide(1800, 300, 0.15, 0.2, 0.002, 0.08), 2.5f), 0.12 * i,
                                     1.0f - 0.3f * i);
                           Reverb(t, 0.2f, 0.8f, 0.4f);
                           Finish(t, 0.7f);
                           return t;
                       }));
    r.push_back(Effect("powerup_lightning_activate", 1.0f,
                       []
                       {
                           Track t = Mono(0.55);
                           // The pulse drops to 0.4 of the level thirty times a second, fast
                           // enough to be heard as a buzz. Pad is given hertz directly here
                           // instead of a Note.
                           Place(t, Tremolo(Pad(110, 0.5, 0.05, 0.2, 3000), 30, 0.6f), 0, 0.8f);
                           Place(t, Glide(400, 1200, 0.45, 0.5, 0.05, 0.3), 0, 0.3f);
                           Finish(t, 0.7f);
                           return t;
                       }));
    r.push_back(Effect("powerup_lightning", 1.0f,
                       []
                       {
                           Track t = Mono(1.1);
                           Rng rng(371);
                           for (int i = 0; i < 30; ++i)
                           {
                               // The product of two random numbers leans towards zero, so the
                               // sparks crowd at the strike and thin out: the average start is
                               // about 0.075 s, the latest 0.3 s.
                               const float when = 0.3f * rng.Uniform() * rng.Uniform();
                               Place(t,
                                     Impact({{1.0, 1.0f, 0.003}, {1.6, 0.6f, 0.002}}, rng.Range(2500, 6500),
                                            0.02, 0.0002, rng.Next()),
                                     when, rng.Range(0.3f, 1.0f));
                           }
                           Clip rumble = NoiseSweep(1.0, 220, 70, 0.7, 0.05, 0.1, 0.85, 372);
                           LowPass(rumble, 400);
                           // A weight above 1 is fine here because Finish sets the peak
                           // afterwards; it only puts the rumble ahead of the crackle.
                           Place(t, rumble, 0.05, 1.2f);
                           Reverb(t, 0.25f, 0.84f, 0.4f);
                           Finish(t, 0.85f);
                           return t;
                       }));

    // Capturing b by reference is sound only because it names an entry of kBeds, which lives as
    // long as the program. If the loop took copies, the recipes would be left pointing at entries
    // that no longer exist.
    for (const BedSpec& b : kBeds)
        r.push_back(Bed(b.name, [&b] { return MakeBed(b); }));
    return r;
}
} // namespace synth
