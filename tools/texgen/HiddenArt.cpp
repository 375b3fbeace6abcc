// HiddenArt.cpp -- the scenery of the hidden-object scenes: beds and covers that an object lies on and
// behind, and look-alike pebbles, each in the tone of the object it hides
#include "Recipes.h"

#include "Noise.h"
#include "Paint.h"
#include "Shapes.h"

#include <cmath>
#include <string>

namespace texgen
{
namespace
{

constexpr float kPi = 3.14159265f;

// The tones of the objects' pictures (their mean colours), so that what lies around an object is
// hard to tell from it at a glance.
struct Tone
{
    const char* name;
    uint32_t rgb;
};
const Tone kTones[] = {{"sand", 0xe0a08a},  {"slate", 0x7a8c8c}, {"mud", 0xa08458},    {"iron", 0x5e6670},
                       {"moss", 0x779a7c},  {"coral", 0xc05438}, {"amber", 0xd87c48},  {"straw", 0xc8a048},
                       {"brass", 0xc8ac7c}, {"rust", 0xb07434},  {"lagoon", 0x5c9cd0}, {"rose", 0xd898d0},
                       {"lilac", 0x847c8c}, {"wood", 0x7c5630}};

// Paint that mottles a tone between a darker and a lighter shade, as stone and weed are.
Paint Mottled(Color tone, uint32_t seed, float scale)
{
    return [tone, seed, scale](float x, float y)
    {
        const float n = Fbm(x / scale, y / scale, 4, seed);
        return Mix(Shade(tone, 0.84f), Tint(tone, 0.2f), Clamp01(n));
    };
}

// A field whose edge wobbles by up to amount pixels, so that no piece of scenery is a plain ellipse.
Field Ragged(Field shape, float amount, uint32_t seed)
{
    return [shape, amount, seed](float x, float y)
    { return shape(x, y) + amount * (ValueNoise(x / 9.0f, y / 9.0f, seed) - 0.5f) * 2.0f; };
}

// A soft patch of silt and weed the object lies on.
Canvas Bed(Color tone, uint32_t seed)
{
    Canvas c(224, 160);
    const Field patch = Ragged(Ellipse(112, 84, 100, 62), 10, seed);
    Fill(c, patch, Mottled(tone, seed, 22), 14.0f);
    for (int i = 0; i < 26; ++i)
    {
        const float x = 24 + 176 * Hash01(i, 1, seed), y = 40 + 84 * Hash01(i, 2, seed);
        Fill(c, Circle(x, y, 3 + 6 * Hash01(i, 3, seed)),
             WithAlpha(Shade(tone, 0.6f + 0.5f * Hash01(i, 4, seed)), 0.8f));
    }
    return c;
}

// A rock with weed fronds that stands over the object's side and half covers it.
Canvas Cover(Color tone, uint32_t seed)
{
    Canvas c(192, 192);
    const Field rock = Ragged(Union(Ellipse(96, 140, 70, 40), Ellipse(70, 118, 34, 30)), 6, seed + 1);
    Shadow(c, rock, 0, 4, 8, Color{0, 0, 0, 0.35f});
    for (int i = 0; i < 5; ++i)
    {
        const float x0 = 40 + 28 * float(i), lean = (Hash01(i, 7, seed) - 0.5f) * 60;
        std::vector<Point> frond;
        for (int k = 0; k <= 6; ++k)
        {
            const float t = float(k) / 6.0f;
            frond.push_back({x0 + lean * t + 8 * std::sin(t * kPi * 2 + float(i)),
                             150 - t * (90 + 40 * Hash01(i, 8, seed))});
        }
        Fill(c, Polyline(frond, 5.0f - 1.5f * Hash01(i, 9, seed)),
             Shade(tone, 0.8f + 0.35f * Hash01(i, 5, seed)), 1.5f);
    }
    Fill(c, rock, Mottled(tone, seed, 14), 1.5f);
    Bevel(c, rock, 6, WithAlpha(Tint(tone, 0.3f), 0.4f));
    return c;
}

// A ribbed pebble of an object's size and tone: scenery that looks like something to find.
Canvas Decoy(Color tone, uint32_t seed)
{
    Canvas c(128, 128);
    const Field fan = Ragged(Union(Circle(64, 60, 40), RoundBox(64, 94, 14, 12, 6)), 3, seed + 2);
    Shadow(c, fan, 0, 3, 5, Color{0, 0, 0, 0.35f});
    Fill(c, fan, Mottled(tone, seed + 3, 12), 1.2f);
    for (int i = 0; i < 6; ++i)
    {
        const float a = kPi * (1.1f + 0.16f * float(i));
        Fill(c, Intersect(Capsule(64, 96, 64 + 44 * std::cos(a), 96 + 70 * std::sin(a), 2.0f), fan),
             WithAlpha(Shade(tone, 0.7f), 0.5f), 1.0f);
    }
    return c;
}

} // namespace

std::vector<Recipe> HiddenSceneryRecipes()
{
    std::vector<Recipe> r;
    uint32_t seed = 4100;
    for (const Tone& t : kTones)
    {
        const Color tone = Rgb(t.rgb);
        const std::string name = t.name;
        r.push_back({"hidden/scn_bed_" + name, [tone, seed] { return Bed(tone, seed); }});
        r.push_back({"hidden/scn_cover_" + name, [tone, seed] { return Cover(tone, seed + 10); }});
        r.push_back({"hidden/scn_decoy_" + name, [tone, seed] { return Decoy(tone, seed + 20); }});
        seed += 37;
    }
    return r;
}

} // namespace texgen
