// Music.cpp -- the game's music loops: chords, arpeggios, bass, a melody and light percussion per song
#include "Recipes.h"

#include <algorithm>

namespace synth
{
namespace
{
enum class Voice
{
    ElectricPiano,
    Marimba,
    Kalimba,
    Celesta,
    Harp
};

struct Chord
{
    int root; // semitones above the key's root
    bool minor;
};

struct Song
{
    std::string name;
    double bpm;
    int keyMidi;               // root note of the key, in the octave of the chords
    std::vector<int> scale;    // semitones of the melody's scale
    std::vector<Chord> chords; // one a bar, four beats a bar
    Voice arpeggio;
    Voice lead;
    int arpeggioSteps; // notes a beat: 2 eighths, 4 sixteenths
    float padLevel, arpLevel, bassLevel, leadLevel, drumLevel;
    bool kick, hats, shaker, pulseBass;
    float reverbWet;
    uint32_t seed;
};

Clip Play(Voice v, double f, double seconds, uint32_t seed)
{
    switch (v)
    {
    case Voice::ElectricPiano:
        return Fm(f, seconds, 1.0, 1.8, 0.25, 0.003, 0.7);
    case Voice::Marimba:
        return Bell(f, seconds, {{1.0, 1.0f, 0.28}, {3.93, 0.22f, 0.04}, {9.2, 0.05f, 0.015}}, 0.001);
    case Voice::Kalimba:
        return Bell(f, seconds, {{1.0, 1.0f, 0.45}, {5.9, 0.18f, 0.03}, {2.0, 0.08f, 0.2}}, 0.001);
    case Voice::Celesta:
        return Bell(f, seconds, {{1.0, 1.0f, 0.6}, {2.0, 0.3f, 0.3}, {3.0, 0.1f, 0.15}, {4.2, 0.06f, 0.06}},
                    0.001);
    case Voice::Harp:
        return Pluck(f, seconds, 0.45f, seed);
    }
    return {};
}

// The chord's notes from the key root upwards, in close position around the given octave offset.
std::vector<int> ChordNotes(const Song& s, const Chord& c, int octave)
{
    const int base = s.keyMidi + c.root + 12 * octave;
    return {base, base + (c.minor ? 3 : 4), base + 7};
}

void Pads(Track& t, const Song& s, double bar)
{
    for (size_t b = 0; b < s.chords.size(); ++b)
    {
        // Voice leading: keep the chord tones near the middle of the register.
        for (int n : ChordNotes(s, s.chords[b], 0))
        {
            const int m = n > s.keyMidi + 7 ? n - 12 : n;
            Place(t, Pad(Note(m), bar * 1.15, bar * 0.25, bar * 0.4, 1400, 0.005), bar * double(b),
                  s.padLevel, (m % 3 - 1) * 0.35f);
        }
    }
}

void Arpeggio(Track& t, const Song& s, double beat)
{
    static const int kPattern[8] = {0, 1, 2, 3, 2, 1, 3, 1};
    Rng rng(s.seed + 7);
    const int steps = 4 * s.arpeggioSteps;
    const double step = beat / s.arpeggioSteps;
    for (size_t b = 0; b < s.chords.size(); ++b)
    {
        std::vector<int> notes = ChordNotes(s, s.chords[b], 1);
        notes.push_back(notes[0] + 12);
        for (int i = 0; i < steps; ++i)
        {
            const int midi = notes[size_t(kPattern[i % 8])];
            const float accent = (i % s.arpeggioSteps == 0) ? 1.0f : 0.7f;
            const double when = (double(b) * 4 + i * (1.0 / s.arpeggioSteps)) * beat;
            Place(t, Play(s.arpeggio, Note(midi), std::min(1.2, step * 6), rng.Next()), when,
                  s.arpLevel * accent * rng.Range(0.85f, 1.0f), i % 2 ? 0.35f : -0.35f);
        }
    }
}

void Bass(Track& t, const Song& s, double beat)
{
    for (size_t b = 0; b < s.chords.size(); ++b)
    {
        const int root = s.keyMidi + s.chords[b].root - 24;
        const double start = double(b) * 4 * beat;
        if (s.pulseBass)
        {
            for (int i = 0; i < 8; ++i)
            {
                Clip c = Fm(Note(i == 6 ? root + 7 : root), beat * 0.5, 1.0, 0.9, 0.05, 0.004, 0.15);
                LowPass(c, 700);
                Place(t, c, start + i * beat * 0.5, s.bassLevel * (i % 2 ? 0.75f : 1.0f));
            }
        }
        else
        {
            const double hits[3] = {0.0, 1.5, 2.0};
            const int notes[3] = {root, root, root + 7};
            for (int i = 0; i < 3; ++i)
            {
                Clip c = Bell(Note(notes[i]), beat * (i == 0 ? 1.6 : 1.8),
                              {{1.0, 1.0f, 0.6}, {2.0, 0.35f, 0.3}, {3.0, 0.1f, 0.15}}, 0.015);
                LowPass(c, 600);
                Place(t, c, start + hits[i] * beat, s.bassLevel * (i == 0 ? 1.0f : 0.7f));
            }
        }
    }
}

// The song's scale over one chord: a chord tone outside the scale takes the place of the scale note
// of its degree (the major third of a dominant chord in a minor key, a borrowed flat sixth), so that
// passing notes never rub a semitone against the harmony.
std::vector<int> ChordScale(const Song& s, const Chord& c)
{
    static const int kDegreeOf[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    std::vector<int> scale = s.scale;
    for (int n : ChordNotes(s, c, 0))
    {
        const int pc = ((n - s.keyMidi) % 12 + 12) % 12;
        if (std::find(scale.begin(), scale.end(), pc) == scale.end() && scale.size() == 7)
            scale[size_t(kDegreeOf[pc])] = pc;
    }
    return scale;
}

// A melody over the second half of the loop, answering a phrase made in its first bars: strong beats
// land on chord tones, the notes between move by steps of the scale.
void Melody(Track& t, const Song& s, double beat)
{
    static const std::vector<std::vector<double>> kRhythms = {{1, 1, 2},    {2, 1, 1}, {1.5, 0.5, 2},
                                                              {1, 1, 1, 1}, {3, 1},    {0.5, 0.5, 1, 2}};
    Rng rng(s.seed);
    const size_t bars = s.chords.size();
    std::vector<size_t> rhythm(bars);
    for (size_t b = 0; b < bars; ++b)
        rhythm[b] = b >= bars / 2 && b < bars / 2 + 2 ? rhythm[b - bars / 2] : rng.Next() % kRhythms.size();
    // The melody walks the scale in degrees; degree 0 is the key root an octave above the chords.
    std::vector<int> scale;
    auto midiOf = [&](int degree)
    {
        const int n = int(scale.size());
        const int octave = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
        return s.keyMidi + 12 + 12 * octave + scale[size_t(degree - octave * n)];
    };
    int degree = 2;
    for (size_t b = 0; b < bars; ++b)
    {
        scale = ChordScale(s, s.chords[b]);
        const auto& r = kRhythms[rhythm[b]];
        double at = 0;
        for (size_t i = 0; i < r.size(); ++i)
        {
            const bool strong = at == 0 || at == 2;
            if (strong)
            {
                // Nearest chord tone to where the line is.
                const auto chord = ChordNotes(s, s.chords[b], 1);
                int best = degree, bestDistance = 100;
                for (int d = degree - 3; d <= degree + 3; ++d)
                {
                    const int m = midiOf(d);
                    for (int c : chord)
                        if ((m - c) % 12 == 0 && std::abs(d - degree) < bestDistance)
                        {
                            best = d;
                            bestDistance = std::abs(d - degree);
                        }
                }
                degree = best;
            }
            else
            {
                degree += int(rng.Next() % 3) - 1 + (degree < 0 ? 1 : 0) - (degree > 8 ? 1 : 0);
            }
            const bool rest = !strong && rng.Uniform() < 0.15f;
            if (!rest && b >= bars / 4)
                Place(t, Play(s.lead, Note(midiOf(degree)), std::max(1.0, r[i] * beat * 1.5), rng.Next()),
                      (double(b) * 4 + at) * beat, s.leadLevel, 0.15f);
            at += r[i];
        }
    }
}

void Drums(Track& t, const Song& s, double beat)
{
    const size_t beats = s.chords.size() * 4;
    Rng rng(s.seed + 3);
    for (size_t i = 0; i < beats; ++i)
    {
        const double at = double(i) * beat;
        if (s.kick && (i % 2 == 0 || s.pulseBass))
        {
            Clip kick = Glide(130, 45, 0.07, 0.35, 0.001, 0.11);
            Place(t, kick, at, s.drumLevel * (i % 4 == 0 ? 1.0f : 0.75f));
        }
        if (s.hats)
        {
            for (int k = 0; k < 2; ++k)
            {
                Clip hat = NoiseSweep(0.06, 8000, 9000, 1.2, 0.001, 0.004, 0.05, rng.Next());
                HighPass(hat, 5000);
                Place(t, hat, at + k * beat * 0.5, s.drumLevel * (k ? 0.45f : 0.25f), 0.3f);
            }
        }
        if (s.shaker)
        {
            Clip shake = NoiseSweep(0.09, 5500, 7000, 0.9, 0.02, 0.01, 0.06, rng.Next());
            Place(t, shake, at + beat * 0.5, s.drumLevel * 0.3f, -0.3f);
        }
    }
}

Track Render(const Song& s)
{
    const double beat = 60.0 / s.bpm;
    const double bar = 4 * beat;
    Track t(2, Frames(bar * double(s.chords.size())), true);
    Pads(t, s, bar);
    Arpeggio(t, s, beat);
    Bass(t, s, beat);
    Melody(t, s, beat);
    Drums(t, s, beat);
    Reverb(t, s.reverbWet, 0.86f, 0.35f);
    Finish(t, 0.8f);
    return t;
}

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};

std::vector<Song> Songs()
{
    std::vector<Song> songs;
    // The menus: calm, warm, in D major.
    songs.push_back(
        {"menu",
         80,
         62,
         kMajor,
         {{0, false}, {9, true}, {5, false}, {7, false}, {0, false}, {4, true}, {5, false}, {7, false}},
         Voice::ElectricPiano,
         Voice::Celesta,
         2,
         0.16f,
         0.22f,
         0.5f,
         0.32f,
         0.3f,
         false,
         false,
         true,
         false,
         0.35f,
         1});
    // Play: light and bouncing, in F major.
    songs.push_back(
        {"game1",
         96,
         65,
         kMajor,
         {{0, false}, {4, true}, {5, false}, {7, false}, {0, false}, {9, true}, {5, false}, {7, false}},
         Voice::Marimba,
         Voice::Kalimba,
         2,
         0.12f,
         0.3f,
         0.55f,
         0.3f,
         0.35f,
         true,
         true,
         false,
         false,
         0.28f,
         2});
    // Play: a little mystery of the deep, A dorian.
    songs.push_back(
        {"game2",
         100,
         57,
         kDorian,
         {{0, true}, {5, false}, {0, true}, {10, false}, {0, true}, {5, false}, {8, false}, {10, false}},
         Voice::Harp,
         Voice::Celesta,
         2,
         0.14f,
         0.35f,
         0.55f,
         0.28f,
         0.3f,
         true,
         false,
         true,
         false,
         0.3f,
         3});
    // Play: dreamy, E-flat major, no drums.
    songs.push_back(
        {"game3",
         84,
         63,
         kMajor,
         {{0, false}, {9, true}, {5, false}, {7, false}, {0, false}, {4, true}, {5, false}, {7, false}},
         Voice::Celesta,
         Voice::ElectricPiano,
         2,
         0.18f,
         0.2f,
         0.45f,
         0.3f,
         0.3f,
         false,
         false,
         true,
         false,
         0.4f,
         4});
    // The last seconds of a timed level: quicker, C minor, a clock ticking over a pulsing bass.
    songs.push_back(
        {"orbels_timer",
         136,
         60,
         kMinor,
         {{0, true}, {8, false}, {10, false}, {0, true}, {0, true}, {8, false}, {5, true}, {7, false}},
         Voice::Marimba,
         Voice::Kalimba,
         4,
         0.08f,
         0.22f,
         0.5f,
         0.22f,
         0.35f,
         true,
         true,
         false,
         true,
         0.22f,
         5});
    return songs;
}
} // namespace

std::vector<Recipe> MusicRecipes()
{
    std::vector<Recipe> r;
    for (const Song& s : Songs())
        r.push_back({"music/" + s.name, 0.45f, [s] { return Render(s); }});
    return r;
}
} // namespace synth
