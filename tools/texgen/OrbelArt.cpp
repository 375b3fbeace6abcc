// OrbelArt.cpp -- the orbels: colours, treasures, skull, stone, figures, time and power-up orbels, their
// glows, colour-blind pictures, lock overlays, shadow and gloss
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"

#include <cmath>
#include <cstdio>

namespace texgen
{

// Far apart in hue and lightness as play draws them (nearly opaque over the lens, under the glow and the
// shine), on every backdrop and under the rays: red is a true red, so that it is not read as the skull's
// colour, and orange leans to red, so that the rays' light does not turn it yellow.
const uint32_t kOrbelColours[7] = {0xc4101e, 0xfa740a, 0xfeea00, 0x019d31, 0x14d2fd, 0x0351c8, 0xe74af8};

namespace
{

// Every orbel picture is 128 texels wide and drawn 101 units wide; the ball fills the circle of radius
// 54 around the centre, which matches the orbel's collision radius of 42.4 units.
constexpr float kC = 64, kR = 54;

const uint32_t* const kColours = kOrbelColours;

struct Treasure
{
    const char* what;
    uint32_t colour;
    int cut; // -1 coin, else a gem cut
};
// orbel_08 to orbel_16 and orbel_18 (17 is the skull): the special colours that fill the treasure meter.
const Treasure kTreasures[10] = {
    {"coin", 0xffd040, -1},    {"ruby", 0xff3050, 0},   {"emerald", 0x30d070, 1}, {"sapphire", 0x3070ff, 0},
    {"amethyst", 0xb050ff, 3}, {"pearl", 0xfff0f8, 2},  {"topaz", 0xffa030, 1},   {"aquamarine", 0x40e0f0, 3},
    {"diamond", 0xe8f8ff, 0},  {"peridot", 0xc8ff60, 2}};

struct PowerUp
{
    const char* name;
    uint32_t colour;
};
// Power-ups 1 to 7, in the order of their numbers.
const PowerUp kPowerUps[7] = {{"beam", 0xffe060},   {"lightning", 0x70e8ff}, {"swap", 0x80f080},
                              {"bomb", 0xff8040},   {"ghost", 0xc090ff},     {"bouncy", 0xff9060},
                              {"rainbow", 0xffffff}};

Canvas Blank()
{
    return Canvas(128, 128);
}

std::string Two(int n)
{
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The shape that tells colour k apart without its colour, for the colour-blind pictures: no one of
// them turned by any angle becomes another.
Field ColourSymbol(int k, float cx, float cy, float s)
{
    switch (k)
    {
    case 0:
        return Grow(
            Polygon(
                {{cx, cy - 0.42f * s}, {cx + 0.42f * s, cy + 0.32f * s}, {cx - 0.42f * s, cy + 0.32f * s}}),
            0.05f * s);
    case 1:
        return RoundBox(cx, cy, 0.32f * s, 0.32f * s, 0.06f * s);
    case 2:
        // An hourglass: a square and a diamond are one shape turned by 45 degrees, and the orbels roll.
        return Grow(
            Union(Polygon({{cx - 0.38f * s, cy - 0.34f * s}, {cx + 0.38f * s, cy - 0.34f * s}, {cx, cy}}),
                  Polygon({{cx - 0.38f * s, cy + 0.34f * s}, {cx + 0.38f * s, cy + 0.34f * s}, {cx, cy}})),
            0.03f * s);
    case 3:
        return Outline(Circle(cx, cy, 0.3f * s), 0.1f * s);
    case 4:
        return Grow(Star(cx, cy, 0.46f * s, 0.2f * s, 5), 0.03f * s);
    case 5:
        return Union(RoundBox(cx, cy, 0.4f * s, 0.12f * s, 0.04f * s),
                     RoundBox(cx, cy, 0.12f * s, 0.4f * s, 0.04f * s));
    default:
        return Subtract(Circle(cx, cy, 0.38f * s), Circle(cx + 0.18f * s, cy - 0.1f * s, 0.32f * s));
    }
}

void DrawSymbol(Canvas& c, int k, float cx, float cy, float s)
{
    const Field f = ColourSymbol(k, cx, cy, s);
    Shadow(c, Grow(f, 2.5f), 0, 1.5f, 2, Color{0, 0, 0, 0.5f});
    Fill(c, Grow(f, 2.5f), Rgb(0x10202c, 0.9f), 1.0f);
    Fill(c, f, Rgb(0xffffff, 0.95f), 1.0f);
}

// The rim that keeps an orbel readable over any background.
void Rim(Canvas& c, Color base)
{
    Fill(c, Outline(Circle(kC, kC, kR - 0.8f), 1.3f), WithAlpha(Shade(base, 0.45f), 0.85f), 1.0f);
}

// Light never lifts a channel past full, which would turn yellow to lime and orange to yellow once
// the water shows through: the lit side reaches the kind's own colour, the heart is paler, not brighter.
void ColourBall(Canvas& c, int k)
{
    const Color base = Rgb(kColours[k]);
    GlossyBall(c, kC, kC, kR, Shade(base, 1.0f / 1.2f), 0.84f);
    Fill(c, Circle(kC + 4, kC + 8, kR * 0.55f),
         Radial(kC + 4, kC + 8, kR * 0.55f,
                {{0, WithAlpha(Tint(base, 0.25f), 0.5f)}, {1, WithAlpha(base, 0)}}),
         1.0f);
    Fill(c, Outline(Circle(kC, kC, kR - 1.5f), 2.2f), WithAlpha(Shade(base, 0.4f), 1.0f), 1.0f);
}

Canvas ColourOrbel(int k, bool colourBlind)
{
    Canvas c = Blank();
    ColourBall(c, k);
    if (colourBlind)
        DrawSymbol(c, k, kC, kC + 2, 46);
    return c;
}

void PowerUpEmblem(Canvas& c, int p, float cx, float cy, float s, Color light, Color dark)
{
    switch (p)
    {
    case 0:
        Emblem(c, BeamIcon(cx, cy, s), light, dark, cy - s * 0.5f, cy + s * 0.5f, 2.5f);
        break;
    case 1:
        Emblem(c, BoltIcon(cx, cy, s), light, dark, cy - s * 0.5f, cy + s * 0.5f, 2.5f);
        break;
    case 2:
        Emblem(c, SwapIcon(cx, cy, s), light, dark, cy - s * 0.5f, cy + s * 0.5f, 2.5f);
        break;
    case 3:
        Emblem(c, BombIcon(cx, cy, s), Rgb(0x707888), Rgb(0x202430), cy - s * 0.5f, cy + s * 0.5f, 2.5f);
        Fill(c, Star(cx + 0.36f * s, cy - 0.42f * s, 0.12f * s, 0.04f * s, 6), Rgb(0xffd040), 1.0f);
        BallHighlight(c, cx - 0.05f * s, cy + 0.08f * s, 0.3f * s, 0.8f);
        break;
    case 4:
        Emblem(c, GhostIcon(cx, cy, s), Rgb(0xffffff), Rgb(0xb8a8e8), cy - s * 0.5f, cy + s * 0.5f, 2.5f);
        break;
    case 5:
        Emblem(c, BouncyIcon(cx, cy, s), light, dark, cy - s * 0.5f, cy + s * 0.5f, 2.5f);
        break;
    default:
        RainbowIcon(c, cx, cy, s);
        break;
    }
}

Canvas TimeOrbel(int k, bool colourBlind)
{
    Canvas c = Blank();
    ColourBall(c, k);
    Fill(c, Circle(kC, kC, 30), Rgb(0xffffff, 0.85f), 1.0f);
    Fill(c, Outline(Circle(kC, kC, 30), 2), Rgb(0x203040, 0.8f), 1.0f);
    for (int i = 0; i < 12; ++i)
    {
        const float a = float(i) * kPi / 6;
        const float r0 = (i % 3 == 0) ? 21.0f : 24.0f;
        Fill(c,
             Capsule(kC + std::sin(a) * r0, kC - std::cos(a) * r0, kC + std::sin(a) * 27,
                     kC - std::cos(a) * 27, 1.2f),
             Rgb(0x203040), 1.0f);
    }
    Fill(c, Capsule(kC, kC, kC, kC - 18, 2.4f), Rgb(0x203040), 1.0f);
    Fill(c, Capsule(kC, kC, kC + 13, kC + 5, 2.4f), Rgb(0x203040), 1.0f);
    Fill(c, Circle(kC, kC, 3.5f), Rgb(0xe04040), 1.0f);
    if (colourBlind)
        DrawSymbol(c, k, kC + 30, kC + 30, 24);
    BallHighlight(c, kC, kC, kR, 0.6f);
    return c;
}

Canvas PickupOrbel(int k, bool colourBlind)
{
    Canvas c = Blank();
    ColourBall(c, k);
    Fill(c, Circle(kC, kC, 31), Radial(kC, kC - 8, 36, {{0, Rgb(0x1e4460, 0.85f)}, {1, Rgb(0x081828, 0.9f)}}),
         1.0f);
    Fill(c, Outline(Circle(kC, kC, 31), 2.2f), Rgb(0xffd878), 1.0f);
    PowerUpEmblem(c, k, kC, kC, 44, Rgb(0xfff4c8), Rgb(0xe6a030));
    if (colourBlind)
        DrawSymbol(c, k, kC + 31, kC + 31, 24);
    BallHighlight(c, kC, kC, kR, 0.6f);
    return c;
}

Canvas DropOrbel(int p)
{
    Canvas c = Blank();
    const Color tint = Rgb(kPowerUps[p].colour);
    GlossyBall(c, kC, kC, kR, Mix(Rgb(0x1a1840), tint, 0.18f));
    Fill(c, Outline(Circle(kC, kC, kR - 7), 2.5f), Rgb(0xffd878, 0.9f), 1.0f);
    Glow(c, Circle(kC, kC, 14), 14, WithAlpha(tint, 0.5f), true);
    PowerUpEmblem(c, p, kC, kC, 54, Tint(tint, 0.6f), Shade(tint, 0.7f));
    Rim(c, Rgb(0x1a1840));
    BallHighlight(c, kC, kC, kR, 0.8f);
    return c;
}

// The glow of a power-up drop, also its icon in the power-up offer: the symbol in a halo of its colour.
Canvas PowerUpGlow(int p)
{
    Canvas c = Blank();
    const Color tint = Rgb(kPowerUps[p].colour);
    Fill(c, Circle(kC, kC, 62),
         Radial(kC, kC, 62,
                {{0, WithAlpha(tint, 0.75f)}, {0.55f, WithAlpha(tint, 0.35f)}, {1, WithAlpha(tint, 0)}}),
         1.0f);
    PowerUpEmblem(c, p, kC, kC, 66, Tint(tint, 0.7f), Shade(tint, 0.75f));
    return c;
}

// The halo of an ordinary colour: a ring just outside the ball that the orbel pulses and grows.
Canvas ColourGlow(Color tint, float inner, float ring)
{
    Canvas c = Blank();
    const Paint halo = [=](float x, float y)
    {
        const float r = Length(x - kC, y - kC);
        const float band = std::exp(-((r - ring) * (r - ring)) / (2 * 9.0f * 9.0f));
        const float core = inner * (1.0f - Smoothstep(0, ring, r));
        return WithAlpha(Tint(tint, 0.35f), Clamp01(band * 0.9f + core) * (1.0f - Smoothstep(58, 64, r)));
    };
    Fill(c, Circle(kC, kC, 64), halo, 1.0f);
    return c;
}

void TreasureInside(Canvas& c, int t, float cx, float cy, float r)
{
    const Treasure& tr = kTreasures[t];
    if (tr.cut < 0)
        StarCoin(c, cx, cy, r * 1.05f);
    else
        Gem(c, cx, cy, r, Rgb(tr.colour), tr.cut);
}

Canvas TreasureOrbel(int t)
{
    Canvas c = Blank();
    const Color tint = Rgb(kTreasures[t].colour);
    Fill(c, Circle(kC, kC, kR),
         Radial(kC, kC, kR, {{0, WithAlpha(Tint(tint, 0.5f), 0.35f)}, {1, WithAlpha(tint, 0.12f)}}), 1.0f);
    TreasureInside(c, t, kC, kC + 2, 27);
    GlassBubble(c, kC, kC, kR, Tint(tint, 0.6f), 0.05f);
    Rim(c, Shade(tint, 0.8f));
    return c;
}

// The glow of a treasure, which the treasure meter also stacks as its markers: the treasure itself,
// small, in a soft halo.
Canvas TreasureGlow(int t)
{
    Canvas c = Blank();
    const Color tint = Rgb(kTreasures[t].colour);
    Fill(c, Circle(kC, kC, 62),
         Radial(kC, kC, 62,
                {{0, WithAlpha(Tint(tint, 0.5f), 0.8f)},
                 {0.45f, WithAlpha(tint, 0.3f)},
                 {1, WithAlpha(tint, 0)}}),
         1.0f);
    TreasureInside(c, t, kC, kC, 22);
    Fill(c, Star(kC - 16, kC - 16, 16, 2.5f, 4), WithAlpha(pal::kWhite, 0.9f), 1.0f);
    return c;
}

// Near black with a dim bone skull: every hue belongs to an ordinary colour, so the skull stands apart
// by its darkness, with no red light of its own.
Canvas SkullOrbel()
{
    Canvas c = Blank();
    GlossyBall(c, kC, kC, kR, Rgb(0x141018));
    Skull(c, kC, kC + 4, 54, Rgb(0x8c867c), Rgb(0x100408));
    Rim(c, Rgb(0x141018));
    BallHighlight(c, kC, kC, kR, 0.7f);
    return c;
}

Canvas StoneOrbel()
{
    Canvas c = Blank();
    const Paint rock = [](float x, float y)
    {
        const float nx = (x - kC) / kR, ny = (y - kC) / kR;
        const float nz = std::sqrt(std::max(0.0f, 1 - nx * nx - ny * ny));
        const float n = Fbm(x / 14.0f, y / 14.0f, 4, 91);
        const float light = 0.45f + 0.7f * std::max(0.0f, -0.45f * nx - 0.62f * ny + 0.64f * nz);
        return Shade(Mix(Rgb(0x6c7478), Rgb(0xa8aca4), n), light);
    };
    Fill(c, Circle(kC, kC, kR), rock, 1.0f);
    Rim(c, Rgb(0x505458));
    return c;
}

// Drawn over the stone orbel, not turning with it: cracks and a dull sheen.
Canvas StoneMaterial()
{
    Canvas c = Blank();
    const Field cracks =
        Union({Polyline({{40, 30}, {52, 46}, {48, 60}, {60, 72}}, 1.2f), Polyline({{52, 46}, {66, 42}}, 1.0f),
               Polyline({{84, 80}, {74, 92}, {78, 104}}, 1.1f), Polyline({{30, 78}, {40, 84}}, 0.9f)});
    Fill(c, cracks, Rgb(0x2a2e30, 0.75f), 1.0f);
    Fill(c, Translate(cracks, 1, 1), Rgb(0xe0e4e0, 0.35f), 1.0f);
    BallHighlight(c, kC, kC, kR, 0.45f);
    Fill(c, Outline(Circle(kC, kC, kR - 1), 1.2f), Rgb(0x303436, 0.5f), 1.0f);
    return c;
}

void Fish(Canvas& c, float cx, float cy, float s)
{
    const Field body = Ellipse(cx, cy, 0.32f * s, 0.22f * s);
    const Field tail =
        Polygon({{cx + 0.22f * s, cy}, {cx + 0.48f * s, cy - 0.2f * s}, {cx + 0.44f * s, cy + 0.2f * s}});
    const Field fin = Polygon({{cx - 0.05f * s, cy - 0.18f * s},
                               {cx + 0.12f * s, cy - 0.34f * s},
                               {cx + 0.16f * s, cy - 0.16f * s}});
    const Field all = Union({body, tail, fin});
    Fill(c, Grow(all, 2), Rgb(0x6a2a08), 1.0f);
    Fill(c, all, Linear(cx, cy - 0.3f * s, Rgb(0xffc060), cx, cy + 0.25f * s, Rgb(0xf06a20)), 1.0f);
    for (float dx : {-0.02f, 0.1f})
        Fill(c, Arc(cx + dx * s, cy, 0.16f * s, -0.9f, 0.9f, 1.6f), Rgb(0xffffff, 0.7f), 1.0f);
    Fill(c, Circle(cx - 0.17f * s, cy - 0.04f * s, 0.065f * s), Rgb(0xffffff), 1.0f);
    Fill(c, Circle(cx - 0.18f * s, cy - 0.04f * s, 0.035f * s), Rgb(0x101010), 1.0f);
}

void Starfish(Canvas& c, float cx, float cy, float s)
{
    const Field star = Grow(Star(cx, cy, 0.4f * s, 0.17f * s, 5, 0.15f), 0.05f * s);
    Fill(c, Grow(star, 2), Rgb(0x6a1020), 1.0f);
    Fill(c, star, Radial(cx, cy, 0.45f * s, {{0, Rgb(0xffb0a0)}, {1, Rgb(0xe8405a)}}), 1.0f);
    Dice dots(3);
    for (int i = 0; i < 14; ++i)
    {
        const float a = dots.Range(0, 2 * kPi), r = dots.Range(0.05f, 0.3f) * s;
        Fill(c, Intersect(star, Circle(cx + std::cos(a) * r, cy + std::sin(a) * r, 0.025f * s)),
             Rgb(0xfff0e0, 0.9f), 1.0f);
    }
    for (float dx : {-0.08f, 0.08f})
    {
        Fill(c, Circle(cx + dx * s, cy - 0.03f * s, 0.055f * s), Rgb(0xffffff), 1.0f);
        Fill(c, Circle(cx + dx * s, cy - 0.025f * s, 0.03f * s), Rgb(0x101010), 1.0f);
    }
    Fill(c, Arc(cx, cy + 0.04f * s, 0.06f * s, 0.3f, kPi - 0.3f, 0.012f * s), Rgb(0x6a1020), 1.0f);
}

void Turtle(Canvas& c, float cx, float cy, float s)
{
    const Field head = Circle(cx - 0.34f * s, cy - 0.04f * s, 0.12f * s);
    const Field flippers = Union({Ellipse(cx - 0.16f * s, cy - 0.22f * s, 0.14f * s, 0.07f * s),
                                  Ellipse(cx - 0.16f * s, cy + 0.2f * s, 0.14f * s, 0.07f * s),
                                  Ellipse(cx + 0.22f * s, cy - 0.16f * s, 0.1f * s, 0.05f * s),
                                  Ellipse(cx + 0.22f * s, cy + 0.16f * s, 0.1f * s, 0.05f * s)});
    const Field shell = Ellipse(cx, cy, 0.3f * s, 0.22f * s);
    Fill(c, Grow(Union({head, flippers}), 2), Rgb(0x1a4010), 1.0f);
    Fill(c, Union(head, flippers), Rgb(0x8ad060), 1.0f);
    Fill(c, Grow(shell, 2), Rgb(0x3a2a08), 1.0f);
    Fill(c, shell,
         Radial(cx - 0.06f * s, cy - 0.06f * s, 0.34f * s, {{0, Rgb(0x9ac850)}, {1, Rgb(0x3a7a28)}}), 1.0f);
    const Field plates = Union({Outline(Polygon({{cx - 0.08f * s, cy - 0.1f * s},
                                                 {cx + 0.08f * s, cy - 0.1f * s},
                                                 {cx + 0.12f * s, cy},
                                                 {cx + 0.08f * s, cy + 0.1f * s},
                                                 {cx - 0.08f * s, cy + 0.1f * s},
                                                 {cx - 0.12f * s, cy}}),
                                        1.2f)});
    Fill(c, plates, Rgb(0x2a5a18, 0.8f), 1.0f);
    Fill(c, Circle(cx - 0.38f * s, cy - 0.07f * s, 0.035f * s), Rgb(0x101010), 1.0f);
}

Canvas FigureOrbel(int f)
{
    Canvas c = Blank();
    Fill(c, Circle(kC, kC, kR), Radial(kC, kC, kR, {{0, Rgb(0xbff0ff, 0.3f)}, {1, Rgb(0x60b0d0, 0.2f)}}),
         1.0f);
    if (f == 0)
        Fish(c, kC, kC + 2, 86);
    else if (f == 1)
        Starfish(c, kC, kC + 2, 90);
    else
        Turtle(c, kC, kC + 2, 88);
    GlassBubble(c, kC, kC, kR, Rgb(0xd8f6ff), 0.04f);
    Rim(c, Rgb(0x6ab8d0));
    return c;
}

// The gloss over every orbel that does not turn with it; the orbel tints it by kind.
Canvas OrbelMaterial()
{
    Canvas c = Blank();
    const float hx = kC - 0.33f * kR, hy = kC - 0.43f * kR;
    Fill(c, Rotate(Ellipse(hx, hy, 0.36f * kR, 0.2f * kR), hx, hy, -0.6f),
         Radial(hx, hy, 0.38f * kR, {{0, WithAlpha(pal::kWhite, 1.0f)}, {1, WithAlpha(pal::kWhite, 0)}}),
         2.0f);
    Fill(c, Arc(kC, kC, 0.86f * kR, 0.3f, kPi - 0.3f, 0.06f * kR), WithAlpha(pal::kWhite, 0.55f), 3.0f);
    Fill(c, Outline(Circle(kC, kC, kR - 2), 2.5f), WithAlpha(pal::kWhite, 0.35f), 2.5f);
    Fill(c, Circle(kC + 0.4f * kR, kC + 0.46f * kR, 0.08f * kR), WithAlpha(pal::kWhite, 0.8f), 1.5f);
    return c;
}

Canvas OrbelShadow()
{
    Canvas c = Blank();
    Shadow(c, Circle(kC + 5, kC + 8, kR - 6), 0, 0, 9, Rgb(0x001018, 0.5f));
    return c;
}

// Chains crossed over the orbel.
Canvas LockChains()
{
    Canvas c = Blank();
    for (int d = 0; d < 2; ++d)
    {
        const float a = d == 0 ? kPi * 0.25f : kPi * 0.75f;
        const float dx = std::cos(a), dy = std::sin(a);
        for (int i = -3; i <= 3; ++i)
        {
            const float t = float(i) * 15.0f;
            const float x = kC + dx * t, y = kC + dy * t;
            const bool flat = (i + 3) % 2 == 0;
            Field link = flat ? Outline(Rotate(RoundBox(x, y, 10, 5.5f, 5.5f), x, y, a), 2.2f)
                              : Rotate(RoundBox(x, y, 9, 2.4f, 2.4f), x, y, a);
            Shadow(c, link, 1, 2, 2, Color{0, 0, 0, 0.5f});
            Fill(c, Grow(link, 0.8f), Rgb(0x2a2e36), 1.0f);
            Fill(c, link, Linear(x - 8, y - 8, Rgb(0xf2f4f8), x + 8, y + 8, Rgb(0x7a808c)), 1.0f);
        }
    }
    Padlock(c, kC, kC + 6, 40);
    return c;
}

// A crust of ice around the orbel.
Canvas LockIce()
{
    Canvas c = Blank();
    std::vector<Point> outline;
    Dice dice(17);
    for (int i = 0; i < 14; ++i)
    {
        const float a = float(i) * 2 * kPi / 14;
        const float r = kR + 2 + dice.Range(-3, 5);
        outline.push_back({kC + std::cos(a) * r, kC + std::sin(a) * r});
    }
    const Field crust = Polygon(outline);
    Fill(c, crust,
         Radial(kC - 10, kC - 14, 70,
                {{0, Rgb(0xf4ffff, 0.45f)}, {0.7f, Rgb(0xb8ecff, 0.4f)}, {1, Rgb(0x8ad4f4, 0.6f)}}),
         1.0f);
    for (size_t i = 0; i < outline.size(); i += 2)
    {
        const Point& p = outline[i];
        Fill(c, Capsule(kC + (p.x - kC) * 0.35f, kC + (p.y - kC) * 0.35f, p.x, p.y, 0.8f),
             Rgb(0xffffff, 0.6f), 1.0f);
    }
    Fill(c, Outline(crust, 1.5f), Rgb(0xe8ffff, 0.85f), 1.0f);
    Fill(c, Star(kC - 22, kC - 24, 14, 2, 4), Rgb(0xffffff, 0.95f), 1.0f);
    return c;
}

// A net of rope tied over the orbel.
Canvas LockNet()
{
    Canvas c = Blank();
    const Field ball = Circle(kC, kC, kR - 1);
    std::vector<Field> strands;
    for (int i = -3; i <= 3; ++i)
    {
        const float t = float(i) * 19.0f;
        strands.push_back(Capsule(kC - 80 + t, kC - 80 - t, kC + 80 + t, kC + 80 - t, 2.0f));
        strands.push_back(Capsule(kC - 80 + t, kC + 80 + t, kC + 80 + t, kC - 80 + t, 2.0f));
    }
    const Field net = Intersect(Union(strands), ball);
    Shadow(c, net, 1, 2, 2, Color{0, 0, 0, 0.5f});
    Fill(c, Grow(net, 0.9f), Rgb(0x3a2208), 1.0f);
    // Twisted rope: light and dark turns along each strand.
    const Paint rope = [](float x, float y)
    {
        const float twist = 0.5f + 0.5f * std::sin((x + y) * 0.9f) * std::sin((x - y) * 0.9f);
        return Mix(Rgb(0xb08040), Rgb(0xf0d090), twist);
    };
    Fill(c, net, rope, 1.0f);
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
        {
            const float t = float(i) * 19.0f, u = float(j) * 19.0f;
            // Strand crossings of the two families.
            const float x = kC + (t + u) * 0.5f, y = kC + (u - t) * 0.5f;
            if (Length(x - kC, y - kC) < kR - 5 && ((i + j) % 2 == 0))
                GlossyBall(c, x, y, 3.4f, Rgb(0xc89858));
        }
    const Field hoop = Outline(Circle(kC, kC, kR - 1), 2.6f);
    Fill(c, Grow(hoop, 0.9f), Rgb(0x3a2208), 1.0f);
    Fill(c, hoop, rope, 1.0f);
    return c;
}

void Add(std::vector<Recipe>& r, const std::string& image, std::function<Canvas()> normal,
         std::function<Canvas()> colourBlind = nullptr)
{
    r.push_back({"orbels/" + image, normal});
    r.push_back({"orbels/colorblind/" + image, colourBlind ? colourBlind : normal});
}

} // namespace

std::vector<Recipe> OrbelRecipes()
{
    std::vector<Recipe> r;
    for (int k = 0; k < 7; ++k)
    {
        const std::string n = Two(k + 1);
        Add(
            r, "orbel_" + n, [k] { return ColourOrbel(k, false); }, [k] { return ColourOrbel(k, true); });
        r.push_back({"orbels/orbel_" + n + "_glow", [k] { return ColourGlow(Rgb(kColours[k]), 0.15f, 50); }});
        Add(
            r, "orbel_time_" + n, [k] { return TimeOrbel(k, false); }, [k] { return TimeOrbel(k, true); });
        Add(
            r, "orbel_pu_" + n, [k] { return PickupOrbel(k, false); }, [k] { return PickupOrbel(k, true); });
    }
    for (int t = 0; t < 10; ++t)
    {
        const std::string n = Two(t < 9 ? t + 8 : 18);
        Add(r, "orbel_" + n, [t] { return TreasureOrbel(t); });
        r.push_back({"orbels/orbel_" + n + "_glow", [t] { return TreasureGlow(t); }});
    }
    Add(r, "orbel_17", SkullOrbel);
    r.push_back({"orbels/orbel_17_glow", [] { return ColourGlow(Rgb(0xff2a50), 0.0f, 46); }});
    Add(r, "orbel_stone", StoneOrbel);
    r.push_back({"orbels/orbel_stone_material", StoneMaterial});
    for (int f = 0; f < 3; ++f)
        Add(r, "orbel_fig_" + Two(f + 1), [f] { return FigureOrbel(f); });
    r.push_back({"orbels/orbel_fig_glow", [] { return ColourGlow(Rgb(0xffffff), 0.1f, 52); }});
    for (int p = 0; p < 7; ++p)
    {
        Add(r, "orbel_pudrop_" + Two(p + 1), [p] { return DropOrbel(p); });
        r.push_back(
            {std::string("orbels/orbel_pu_") + kPowerUps[p].name + "_glow", [p] { return PowerUpGlow(p); }});
    }
    r.push_back({"orbels/orbel_material", OrbelMaterial});
    r.push_back({"orbels/orbel_shadow", OrbelShadow});
    r.push_back({"orbels/orbel_lock", LockChains});
    r.push_back({"orbels/orbel_lock_b", LockIce});
    r.push_back({"orbels/orbel_lock_c", LockNet});
    return r;
}

} // namespace texgen
