// Music.cpp -- the game's music: songs in sections (intro, themes, bridge, breakdown) of chords,
// arpeggios, bass, melodies and light percussion, each looping as one long circle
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

// What plays in a section.
enum Layer : unsigned
{
    kPad = 1,
    kArp = 2,
    kBass = 4,
    kLead = 8,
    kDrums = 16,
    // The melody an octave higher, on the arpeggio's voice: the climax of a song.
    kHigh = 32,
};

// One section of a song's form: a progression played with some layers. Sections that share a theme
// and a variation play the same melody; another variation keeps the theme's first half (the question)
// and answers it anew.
struct Section
{
    size_t progression; // index into the song's progressions
    unsigned layers;
    uint32_t variation;
    int arpPattern; // index into kArpPatterns
    int transpose;  // semitones above the song's key: the climax may step up a tone
};

struct Song
{
    std::string name;
    double bpm;
    int keyMidi;                                  // root note of the key, in the octave of the chords
    std::vector<int> scale;                       // semitones of the melody's scale
    std::vector<std::vector<Chord>> progressions; // one chord a bar, four beats a bar
    std::vector<Section> form;                    // played in order, the last leading into the first
    Voice arpeggio;
    Voice lead;
    int arpeggioSteps; // notes a beat: 2 eighths, 4 sixteenths
    float padLevel, arpLevel, bassLevel, leadLevel, drumLevel;
    bool kick, hats, shaker, pulseBass;
    float reverbWet;
    uint32_t seed;
};

// Orders of the chord's four notes (root, third, fifth, octave) that an arpeggio walks through.
const int kArpPatterns[][8] = {
    {0, 1, 2, 3, 2, 1, 3, 1}, // up and down
    {0, 2, 1, 3, 0, 2, 1, 3}, // broken
    {3, 2, 1, 0, 3, 2, 1, 2}, // falling
    {0, 1, 2, 1, 0, 1, 2, 3}, // rocking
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
std::vector<int> ChordNotes(int key, const Chord& c, int octave)
{
    const int base = key + c.root + 12 * octave;
    return {base, base + (c.minor ? 3 : 4), base + 7};
}

// Where a section starts and what it plays, as the layers below need it.
struct Span
{
    const Song& song;
    const Section& section;
    const std::vector<Chord>& chords;
    double start; // seconds
    double beat;
    int key; // the song's key root, transposed for the section
};

void Pads(Track& t, const Span& p)
{
    const double bar = 4 * p.beat;
    for (size_t b = 0; b < p.chords.size(); ++b)
    {
        // Voice leading: keep the chord tones near the middle of the register.
        for (int n : ChordNotes(p.key, p.chords[b], 0))
        {
            const int m = n > p.key + 7 ? n - 12 : n;
            Place(t, Pad(Note(m), bar * 1.15, bar * 0.25, bar * 0.4, 1400, 0.005), p.start + bar * double(b),
                  p.song.padLevel, (m % 3 - 1) * 0.35f);
        }
    }
}

void Arpeggio(Track& t, const Span& p)
{
    const Song& s = p.song;
    const int* pattern = kArpPatterns[p.section.arpPattern % int(std::size(kArpPatterns))];
    Rng rng(s.seed + 7 + p.section.variation * 13);
    const int steps = 4 * s.arpeggioSteps;
    const double step = p.beat / s.arpeggioSteps;
    for (size_t b = 0; b < p.chords.size(); ++b)
    {
        std::vector<int> notes = ChordNotes(p.key, p.chords[b], 1);
        notes.push_back(notes[0] + 12);
        for (int i = 0; i < steps; ++i)
        {
            const int midi = notes[size_t(pattern[i % 8])];
            const float accent = (i % s.arpeggioSteps == 0) ? 1.0f : 0.7f;
            const double when = p.start + (double(b) * 4 + i * (1.0 / s.arpeggioSteps)) * p.beat;
            Place(t, Play(s.arpeggio, Note(midi), std::min(1.2, step * 6), rng.Next()), when,
                  s.arpLevel * accent * rng.Range(0.85f, 1.0f), i % 2 ? 0.35f : -0.35f);
        }
    }
}

void Bass(Track& t, const Span& p)
{
    const Song& s = p.song;
    for (size_t b = 0; b < p.chords.size(); ++b)
    {
        const int root = p.key + p.chords[b].root - 24;
        const double start = p.start + double(b) * 4 * p.beat;
        if (s.pulseBass)
        {
            for (int i = 0; i < 8; ++i)
            {
                Clip c = Fm(Note(i == 6 ? root + 7 : root), p.beat * 0.5, 1.0, 0.9, 0.05, 0.004, 0.15);
                LowPass(c, 700);
                Place(t, c, start + i * p.beat * 0.5, s.bassLevel * (i % 2 ? 0.75f : 1.0f));
            }
        }
        else
        {
            const double hits[3] = {0.0, 1.5, 2.0};
            const int notes[3] = {root, root, root + 7};
            for (int i = 0; i < 3; ++i)
            {
                Clip c = Bell(Note(notes[i]), p.beat * (i == 0 ? 1.6 : 1.8),
                              {{1.0, 1.0f, 0.6}, {2.0, 0.35f, 0.3}, {3.0, 0.1f, 0.15}}, 0.015);
                LowPass(c, 600);
                Place(t, c, start + hits[i] * p.beat, s.bassLevel * (i == 0 ? 1.0f : 0.7f));
            }
        }
    }
}

// The song's scale over one chord: a chord tone outside the scale takes the place of the scale note
// of its degree (the major third of a dominant chord in a minor key, a borrowed flat sixth), so that
// passing notes never rub a semitone against the harmony.
std::vector<int> ChordScale(const Song& s, int key, const Chord& c)
{
    static const int kDegreeOf[12] = {0, 1, 1, 2, 2, 3, 3, 4, 5, 5, 6, 6};
    std::vector<int> scale = s.scale;
    for (int n : ChordNotes(key, c, 0))
    {
        const int pc = ((n - key) % 12 + 12) % 12;
        if (std::find(scale.begin(), scale.end(), pc) == scale.end() && scale.size() == 7)
            scale[size_t(kDegreeOf[pc])] = pc;
    }
    return scale;
}

// A melody over the section: its second half repeats the rhythm of its first bars, strong beats land
// on chord tones, the notes between move by steps of the scale. The rhythm and the first half come
// from the theme alone; the variation changes the notes of the second half.
void Melody(Track& t, const Span& p, Voice voice, int octave, float level)
{
    static const std::vector<std::vector<double>> kRhythms = {{1, 1, 2},    {2, 1, 1}, {1.5, 0.5, 2},
                                                              {1, 1, 1, 1}, {3, 1},    {0.5, 0.5, 1, 2}};
    const Song& s = p.song;
    const uint32_t theme = s.seed * 101 + uint32_t(p.section.progression) * 7919;
    Rng rhythms(theme);
    Rng question(theme + 1), answer(theme + 1 + p.section.variation * 977);
    const size_t bars = p.chords.size();
    std::vector<size_t> rhythm(bars);
    for (size_t b = 0; b < bars; ++b)
        rhythm[b] =
            b >= bars / 2 && b < bars / 2 + 2 ? rhythm[b - bars / 2] : rhythms.Next() % kRhythms.size();
    // The melody walks the scale in degrees; degree 0 is the key root an octave above the chords.
    std::vector<int> scale;
    auto midiOf = [&](int degree)
    {
        const int n = int(scale.size());
        const int oct = degree >= 0 ? degree / n : -((-degree + n - 1) / n);
        return p.key + 12 * (1 + octave) + 12 * oct + scale[size_t(degree - oct * n)];
    };
    int degree = 2;
    for (size_t b = 0; b < bars; ++b)
    {
        Rng& rng = b < bars / 2 ? question : answer;
        scale = ChordScale(s, p.key, p.chords[b]);
        const auto& r = kRhythms[rhythm[b]];
        double at = 0;
        for (size_t i = 0; i < r.size(); ++i)
        {
            const bool strong = at == 0 || at == 2;
            if (strong)
            {
                // Nearest chord tone to where the line is.
                const auto chord = ChordNotes(p.key, p.chords[b], 1 + octave);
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
            // The last beats of a section breathe before the next one.
            const bool end = b + 1 == bars && at >= 2;
            if (!rest && !end)
                Place(t, Play(voice, Note(midiOf(degree)), std::max(1.0, r[i] * p.beat * 1.5), rng.Next()),
                      p.start + (double(b) * 4 + at) * p.beat, level, 0.15f);
            at += r[i];
        }
    }
}

void Kick(Track& t, double at, float gain)
{
    Place(t, Glide(130, 45, 0.07, 0.35, 0.001, 0.11), at, gain);
}

// Percussion; fill doubles the hats over the last bar and rolls the kick into the next section.
void Drums(Track& t, const Span& p, bool fill)
{
    const Song& s = p.song;
    const size_t beats = p.chords.size() * 4;
    Rng rng(s.seed + 3 + p.section.variation);
    for (size_t i = 0; i < beats; ++i)
    {
        const double at = p.start + double(i) * p.beat;
        const bool lastBar = fill && i + 4 >= beats;
        if (s.kick && (i % 2 == 0 || s.pulseBass))
            Kick(t, at, s.drumLevel * (i % 4 == 0 ? 1.0f : 0.75f));
        if (s.kick && lastBar && i + 1 == beats)
            Kick(t, at + p.beat * 0.5, s.drumLevel * 0.6f);
        if (s.hats || lastBar)
        {
            const int ticks = lastBar ? 4 : 2;
            for (int k = 0; k < ticks; ++k)
            {
                Clip hat = NoiseSweep(0.06, 8000, 9000, 1.2, 0.001, 0.004, 0.05, rng.Next());
                HighPass(hat, 5000);
                Place(t, hat, at + k * p.beat / ticks, s.drumLevel * (k % 2 ? 0.45f : 0.25f), 0.3f);
            }
        }
        if (s.shaker)
        {
            Clip shake = NoiseSweep(0.09, 5500, 7000, 0.9, 0.02, 0.01, 0.06, rng.Next());
            Place(t, shake, at + p.beat * 0.5, s.drumLevel * 0.3f, -0.3f);
        }
    }
}

// A soft rising wash over the last bar of a quiet section, into a fuller one.
void RisingWash(Track& t, const Span& p)
{
    const double bar = 4 * p.beat;
    Clip wash = NoiseSweep(bar, 600, 5000, 0.8, bar * 0.9, 0.0, bar * 0.1, p.song.seed + 11);
    Place(t, wash, p.start + bar * double(p.chords.size() - 1), p.song.drumLevel * 0.35f);
}

double Bars(const Song& s)
{
    double bars = 0;
    for (const Section& sec : s.form)
        bars += double(s.progressions[sec.progression].size());
    return bars;
}

Track Render(const Song& s)
{
    const double beat = 60.0 / s.bpm;
    Track t(2, Frames(4 * beat * Bars(s)), true);
    double start = 0;
    for (size_t i = 0; i < s.form.size(); ++i)
    {
        const Section& sec = s.form[i];
        const Section& next = s.form[(i + 1) % s.form.size()];
        const Span p{s, sec, s.progressions[sec.progression], start, beat, s.keyMidi + sec.transpose};
        const bool rising = (next.layers & ~sec.layers & (kDrums | kLead | kHigh)) != 0;
        if (sec.layers & kPad)
            Pads(t, p);
        if (sec.layers & kArp)
            Arpeggio(t, p);
        if (sec.layers & kBass)
            Bass(t, p);
        if (sec.layers & kLead)
            Melody(t, p, s.lead, 0, s.leadLevel);
        if (sec.layers & kHigh)
            Melody(t, p, s.arpeggio, 1, s.leadLevel * 0.55f);
        if (sec.layers & kDrums)
            Drums(t, p, next.layers & kDrums);
        if (rising)
            RisingWash(t, p);
        start += 4 * beat * double(p.chords.size());
    }
    Reverb(t, s.reverbWet, 0.86f, 0.35f);
    // The music plays at 0.75 x its setting (0.45, about -11.6 dB, by default). A match sets off one
    // chime for each orbel it takes, at once, so matches peak near full scale: the songs sit 6 to 12 dB
    // beneath them. The menu's song is softer, so that the buttons' quiet clicks are heard over it.
    Finish(t, s.name == "menu" ? 0.32f : 0.85f);
    return t;
}

const std::vector<int> kMajor = {0, 2, 4, 5, 7, 9, 11};
const std::vector<int> kDorian = {0, 2, 3, 5, 7, 9, 10};
const std::vector<int> kMinor = {0, 2, 3, 5, 7, 8, 10};

constexpr unsigned kBed = kPad | kArp | kBass;
constexpr unsigned kFull = kBed | kLead | kDrums;

// The common form: an intro, the theme twice, a bridge, a breakdown, the theme at its height a tone up, the
// bridge again and a calm close that leads back into the intro. Progression 0 is the theme, 1 the
// bridge, 2 the short intro and breakdown.
std::vector<Section> Form(bool drums)
{
    const unsigned d = drums ? unsigned(kDrums) : 0u;
    return {{2, kPad | kArp, 0, 0, 0},      {0, kBed | kLead | d, 0, 0, 0},
            {0, kBed | kLead | d, 1, 1, 0}, {1, kBed | kLead | d, 0, 2, 0},
            {2, kPad | kLead, 2, 3, 0},     {0, kBed | kLead | kHigh | d, 3, 0, 2},
            {1, kBed | kLead | d, 1, 1, 0}, {2, kPad | kArp | kBass, 0, 3, 0}};
}

std::vector<Song> Songs()
{
    std::vector<Song> songs;
    // The menus: calm, warm, in D major.
    songs.push_back(
        {"menu",
         80,
         62,
         kMajor,
         {{{0, false}, {9, true}, {5, false}, {7, false}, {0, false}, {4, true}, {5, false}, {7, false}},
          {{5, false}, {7, false}, {4, true}, {9, true}, {2, true}, {7, false}, {5, false}, {7, false}},
          {{0, false}, {5, false}, {9, true}, {7, false}}},
         {{2, kPad | kArp, 0, 0, 0},
          {0, kBed | kLead | kDrums, 0, 0, 0},
          {1, kBed | kLead | kDrums, 0, 1, 0},
          {2, kPad | kLead, 1, 3, 0},
          {0, kFull | kHigh, 2, 2, 2},
          {2, kPad | kArp | kBass, 0, 1, 0}},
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
    // Episode 1, the sunlit reef: light and bouncing, in F major.
    songs.push_back(
        {"game1",
         96,
         65,
         kMajor,
         {{{0, false}, {4, true}, {5, false}, {7, false}, {0, false}, {9, true}, {5, false}, {7, false}},
          {{5, false}, {0, false}, {7, false}, {9, true}, {5, false}, {0, false}, {2, true}, {7, false}},
          {{0, false}, {5, false}, {0, false}, {7, false}}},
         Form(true),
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
    // Episode 2, the kelp forest: a little mystery, A dorian.
    songs.push_back(
        {"game2",
         100,
         57,
         kDorian,
         {{{0, true}, {5, false}, {0, true}, {10, false}, {0, true}, {5, false}, {8, false}, {10, false}},
          {{3, false}, {10, false}, {5, false}, {0, true}, {3, false}, {10, false}, {7, true}, {7, true}},
          {{0, true}, {10, false}, {5, false}, {0, true}}},
         Form(true),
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
    // Episode 3, the wreck: dreamy, E-flat major, no drums.
    songs.push_back(
        {"game3",
         84,
         63,
         kMajor,
         {{{0, false}, {9, true}, {5, false}, {7, false}, {0, false}, {4, true}, {5, false}, {7, false}},
          {{9, true}, {5, false}, {0, false}, {7, false}, {9, true}, {2, true}, {5, false}, {7, false}},
          {{5, false}, {0, false}, {5, false}, {7, false}}},
         Form(false),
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
    // Episode 4, the trench: dark and slow, D minor, a harp over a pulsing bass.
    songs.push_back(
        {"game4",
         88,
         62,
         kMinor,
         {{{0, true}, {8, false}, {3, false}, {10, false}, {0, true}, {8, false}, {5, true}, {7, false}},
          {{5, true}, {0, true}, {8, false}, {3, false}, {5, true}, {10, false}, {7, false}, {7, false}},
          {{0, true}, {8, false}, {0, true}, {7, false}}},
         Form(true),
         Voice::Harp,
         Voice::Celesta,
         2,
         0.2f,
         0.3f,
         0.5f,
         0.3f,
         0.25f,
         true,
         false,
         true,
         true,
         0.42f,
         6});
    // The last seconds of a timed level: quicker, C minor, a clock ticking over a pulsing bass.
    songs.push_back(
        {"orbels_timer",
         136,
         60,
         kMinor,
         {{{0, true}, {8, false}, {10, false}, {0, true}, {0, true}, {8, false}, {5, true}, {7, false}},
          {{5, true}, {8, false}, {10, false}, {3, false}, {5, true}, {8, false}, {7, false}, {7, false}},
          {{0, true}, {10, false}, {8, false}, {7, false}}},
         {{2, kArp | kBass | kDrums, 0, 0, 0},
          {0, kFull, 0, 0, 0},
          {0, kFull, 1, 1, 0},
          {1, kFull, 0, 2, 0},
          {2, kPad | kBass | kLead | kDrums, 1, 3, 0},
          {0, kFull | kHigh, 2, 0, 2},
          {1, kFull, 1, 1, 0},
          {0, kFull, 3, 2, 0},
          {2, kArp | kBass | kDrums, 2, 3, 0}},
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
