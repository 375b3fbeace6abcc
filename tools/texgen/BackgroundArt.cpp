// BackgroundArt.cpp -- the underwater backgrounds behind the playfield, the treasure room, and the tiling
// floor and water column of the endless level
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"
#include "Trophies.h"

#include <cmath>
#include <memory>

namespace texgen
{

namespace
{

// A level background is 1820 x 1024 texels: the level's wave mesh spans 2134 x 1200 units with it, and
// the orbels' lenses sample it at u = (x + 267) / 2401.3 and v = y / 1200, which is that picture inside
// a 2048 x 1024 texture. The low-detail twin is 1024 x 553 for the lens constants of that mode.
constexpr int kW = 1820, kH = 1024;
constexpr int kLowW = 1024, kLowH = 553;

enum class Floor
{
    Rocks,
    Kelp,
    Coral,
    Ship,
    Trench,
    Arches
};

struct Waters
{
    Color top, mid, bottom; // the water from the surface down
    Color far, near;        // the two rows of silhouettes
    Color sand;
    Color rays; // colour of the light from above
    float rayStrength;
    Floor floor;
    uint32_t seed;
};

// The height of a ridge of silhouettes at x: base minus fbm hills.
float Ridge(float x, float base, float amp, float scale, uint32_t seed)
{
    return base - Fbm(x / scale, 0.5f, 4, seed) * amp;
}

void Water(Canvas& c, const Waters& w)
{
    // Slow clouds of lighter and darker water.
    const CoarseField clouds(kW, kH, 8,
                             [&](float x, float y) { return Fbm(x / 420.0f, y / 300.0f, 3, w.seed) - 0.5f; });
    for (int y = 0; y < kH; ++y)
    {
        const float t = float(y) / float(kH);
        const Color base =
            t < 0.45f ? Mix(w.top, w.mid, t / 0.45f) : Mix(w.mid, w.bottom, (t - 0.45f) / 0.55f);
        for (int x = 0; x < kW; ++x)
            c.Set(x, y, Shade(base, 1.0f + clouds.At(x, y) * 0.14f));
    }
}

// Bright threads of light dancing under the surface, fading with depth.
void Caustics(Canvas& c, const Waters& w)
{
    const int bottom = int(kH * 0.34f);
    // Turned and warped noise, so the threads do not follow the noise's square cells.
    const CoarseField noise(kW, bottom, 2,
                            [&](float x, float y)
                            {
                                const float u = x * 0.87f + y * 0.5f, v = y * 0.87f - x * 0.5f;
                                const float warp = Fbm(u / 160.0f, v / 160.0f, 2, w.seed + 8) * 2.0f;
                                return Fbm(u / 110.0f + warp, v / 46.0f, 3, w.seed + 7);
                            });
    for (int y = 0; y < bottom; ++y)
    {
        const float fade = std::pow(1.0f - float(y) / float(bottom), 2.0f);
        for (int x = 0; x < kW; ++x)
        {
            const float n = noise.At(x, y);
            const float k = Clamp01(1.0f - std::fabs(n - 0.5f) * 6.0f);
            const float line = k * k * std::sqrt(k);
            c.Plus(x, y, WithAlpha(Tint(w.rays, 0.5f), 1.0f), line * fade * 0.15f);
        }
    }
}

void Rays(Canvas& c, const Waters& w)
{
    Dice dice(w.seed + 3);
    const int count = 6;
    struct Ray
    {
        float x, slope, width, strength;
    };
    std::vector<Ray> rays;
    for (int i = 0; i < count; ++i)
        rays.push_back({dice.Range(0.08f, 0.92f) * kW, dice.Range(0.18f, 0.38f), dice.Range(40, 120),
                        dice.Range(0.5f, 1.0f)});
    const CoarseField light(kW, kH, 4,
                            [&](float x, float y)
                            {
                                const float t = y / float(kH);
                                float sum = 0;
                                for (const Ray& r : rays)
                                {
                                    const float dx =
                                        (x - (r.x - y * r.slope)) / (r.width * (1.0f + t * 1.5f));
                                    sum += std::exp(-dx * dx) * r.strength;
                                }
                                return sum * std::pow(1.0f - t, 1.6f);
                            });
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            const float v = light.At(x, y);
            if (v > 0.01f)
                c.Plus(x, y, w.rays, v * w.rayStrength * 0.16f);
        }
}

// Fills everything below a ridge line with a colour, its top edge caught by the light.
void Silhouette(Canvas& c, Color col, float base, float amp, float scale, uint32_t seed, float rim)
{
    const CoarseField grain(kW, kH, 4,
                            [seed](float x, float y) { return Fbm(x / 50.0f, y / 50.0f, 3, seed + 1); });
    for (int x = 0; x < kW; ++x)
    {
        const float top = Ridge(float(x), base, amp, scale, seed);
        for (int y = std::max(0, int(top) - 1); y < kH; ++y)
        {
            const float cov = Clamp01(float(y) + 0.5f - top + 0.5f);
            // A little texture on the rock, and the water's haze growing with distance from the edge.
            Color k = Shade(col, 0.9f + grain.At(x, y) * 0.25f);
            const float lit = std::exp(-(float(y) - top) / 14.0f) * rim;
            k = Mix(k, Tint(col, 0.6f), lit);
            c.Over(x, y, k, cov);
        }
    }
}

void Sand(Canvas& c, const Waters& w)
{
    const CoarseField drift(kW, kH, 4,
                            [&w](float x, float y) { return Fbm(x / 80.0f, y / 20.0f, 2, w.seed); });
    for (int x = 0; x < kW; ++x)
    {
        const float top = kH * 0.93f - Fbm(float(x) / 260.0f, 3.5f, 3, w.seed + 9) * 26.0f;
        for (int y = std::max(0, int(top) - 1); y < kH; ++y)
        {
            const float cov = Clamp01(float(y) + 1.0f - top);
            const float ripple = 0.5f + 0.5f * std::sin(float(x) / 11.0f + std::sin(float(y) / 9.0f) * 2.0f +
                                                        drift.At(x, y) * 6.0f);
            Color k = Shade(w.sand, 0.88f + ripple * 0.16f);
            k = Mix(k, w.bottom, 0.35f * Clamp01((float(y) - top) / 70.0f));
            c.Over(x, y, k, cov);
        }
    }
}

void Kelp(Canvas& c, Color col, int count, float tallest, uint32_t seed)
{
    Dice dice(seed);
    for (int k = 0; k < count; ++k)
    {
        const float x0 = dice.Range(0, kW), h = dice.Range(0.4f, 1.0f) * tallest, sway = dice.Range(10, 30);
        const float phase = dice.Range(0, 6.28f), width = dice.Range(5, 11);
        std::vector<Point> pts;
        for (int i = 0; i <= 30; ++i)
        {
            const float t = float(i) / 30.0f;
            pts.push_back({x0 + std::sin(t * 5.0f + phase) * sway * t, kH + 10 - t * h});
        }
        const Box b{int(x0 - sway - 20), int(kH - h - 20), int(x0 + sway + 20), kH};
        Fill(c, Polyline(pts, width), col, 1.5f, b);
        // Leaves along the stem.
        for (int i = 4; i < 30; i += 3)
        {
            const Point& p = pts[size_t(i)];
            const float side = (i % 2 == 0) ? 1.0f : -1.0f;
            const float lx = p.x + side * 22, ly = p.y - 6;
            const Field leaf = Rotate(Ellipse(lx, ly, 28, 8), lx, ly, side * -0.5f);
            Fill(c, leaf, WithAlpha(col, 0.85f), 2.0f, Around(lx, ly, 32, 32));
        }
    }
}

void Coral(Canvas& c, Color col, int count, uint32_t seed)
{
    Dice dice(seed);
    for (int k = 0; k < count; ++k)
    {
        const float x0 = dice.Range(40, kW - 40), y0 = kH * dice.Range(0.88f, 0.96f);
        const float size = dice.Range(60, 150);
        std::vector<Field> branches;
        // A fan of branches, each forking once.
        for (int i = 0; i < 5; ++i)
        {
            const float a = -kPi / 2 + (float(i) - 2) * 0.32f + dice.Range(-0.1f, 0.1f);
            const float ex = x0 + std::cos(a) * size, ey = y0 + std::sin(a) * size;
            branches.push_back(Capsule(x0, y0, ex, ey, size * 0.05f));
            for (float f : {-0.35f, 0.35f})
            {
                const float a2 = a + f;
                branches.push_back(Capsule(ex, ey, ex + std::cos(a2) * size * 0.45f,
                                           ey + std::sin(a2) * size * 0.45f, size * 0.035f));
            }
        }
        const Box b = Around(x0, y0 - size, size * 1.6f, size * 1.2f);
        Fill(c, Union(branches), Shade(col, dice.Range(0.85f, 1.1f)), 1.5f, b);
    }
}

void Ship(Canvas& c, Color col)
{
    const float x = 1220, y = 930;
    const Field hull = Rotate(Polygon({{x - 330, y - 120},
                                       {x + 260, y - 150},
                                       {x + 360, y - 230},
                                       {x + 300, y - 40},
                                       {x + 180, y + 40},
                                       {x - 250, y + 40},
                                       {x - 340, y - 40}}),
                              x, y, -0.08f);
    const Field mast = Rotate(Capsule(x - 40, y - 130, x + 20, y - 560, 11), x, y, -0.08f);
    const Field spar = Rotate(Capsule(x - 160, y - 420, x + 170, y - 450, 7), x, y, -0.08f);
    const Field wreck = Union({hull, mast, spar});
    const Box b{600, 300, kW, kH};
    Fill(c, wreck, col, 1.5f, b);
    for (int i = 0; i < 4; ++i)
        Fill(c, Rotate(Circle(x - 180 + float(i) * 110, y - 80, 16), x, y, -0.08f), Shade(col, 0.7f), 1.5f,
             b);
}

void Arches(Canvas& c, Color col)
{
    for (float x : {300.0f, 980.0f, 1560.0f})
    {
        const Field arch = Subtract(RoundBox(x, 790, 170, 250, 170), RoundBox(x, 880, 110, 250, 110));
        const Box b = Around(x, 790, 190, 260);
        Fill(c, arch, col, 1.5f, b);
        Fill(c, Intersect(arch, RoundBox(x, 560, 200, 30, 0)), Tint(col, 0.18f), 1.5f, b);
    }
}

void Specks(Canvas& c, const Waters& w, int count, float glow)
{
    Dice dice(w.seed + 5);
    for (int i = 0; i < count; ++i)
    {
        const float x = dice.Range(0, kW), y = dice.Range(0, kH), r = dice.Range(0.8f, 2.6f);
        const float a = dice.Range(0.15f, 0.45f);
        Fill(c, Circle(x, y, r), WithAlpha(Tint(w.rays, 0.6f), a), 1.5f, Around(x, y, r + 2, r + 2));
        if (glow > 0)
            Glow(c, Circle(x, y, r), r * 3, WithAlpha(w.rays, glow * a), true, Around(x, y, r * 12, r * 12));
    }
}

void Vignette(Canvas& c, Color col, float strength)
{
    const CoarseField shade(kW, kH, 8,
                            [](float x, float y)
                            {
                                const float dx = (x - kW * 0.5f) / (kW * 0.5f),
                                            dy = (y - kH * 0.45f) / (kH * 0.6f);
                                return Smoothstep(0.7f, 1.5f, std::sqrt(dx * dx + dy * dy));
                            });
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            c.Over(x, y, col, shade.At(x, y) * strength);
}

Canvas Scene(const Waters& w)
{
    Canvas c(kW, kH);
    Water(c, w);
    Caustics(c, w);
    Rays(c, w);
    Silhouette(c, w.far, kH * 0.8f, kH * 0.26f, 340, w.seed + 11, 0.25f);
    switch (w.floor)
    {
    case Floor::Kelp:
        Kelp(c, Mix(w.far, w.near, 0.5f), 18, kH * 0.7f, w.seed + 21);
        break;
    case Floor::Coral:
        Coral(c, Mix(w.far, w.near, 0.4f), 12, w.seed + 22);
        break;
    case Floor::Ship:
        Ship(c, Mix(w.far, w.near, 0.55f));
        break;
    case Floor::Arches:
        Arches(c, Mix(w.far, w.near, 0.45f));
        break;
    default:
        break;
    }
    Silhouette(c, w.near, kH * 0.92f, kH * 0.12f, 210, w.seed + 12, 0.35f);
    if (w.floor == Floor::Kelp)
        Kelp(c, w.near, 7, kH * 0.42f, w.seed + 23);
    if (w.floor == Floor::Coral)
        Coral(c, Shade(w.near, 1.2f), 6, w.seed + 24);
    if (w.floor != Floor::Trench)
        Sand(c, w);
    Specks(c, w, w.floor == Floor::Trench ? 260 : 140, w.floor == Floor::Trench ? 0.6f : 0.0f);
    Vignette(c, w.bottom, 0.35f);
    return c;
}

// The treasure room: a grotto whose shelves and heaps carry the sixteen trophies at their places.
Canvas TreasureRoom()
{
    Waters w{Rgb(0x3a8a9a), Rgb(0x1c5a72), Rgb(0x0c2a40), Rgb(0x123c50), Rgb(0x0a2434),
             Rgb(0xb89a60), Rgb(0xffe0a0), 0.6f,          Floor::Rocks,  505};
    Canvas c(kW, kH);
    Water(c, w);
    Rays(c, w);
    // A warm glow of gold in the middle of the room.
    Glow(c, Ellipse(930, 560, 260, 170), 220, Rgb(0xffc860, 0.55f), true, Around(930, 560, 1140, 1050));
    // Cave walls closing in at the sides and the top.
    auto wobble = std::make_shared<CoarseField>(
        kW, kH, 4, [](float x, float y) { return Fbm(x / 160.0f, y / 160.0f, 3, 515); });
    auto grain = std::make_shared<CoarseField>(
        kW, kH, 2, [](float x, float y) { return Fbm(x / 70.0f, y / 70.0f, 4, 517); });
    const Field cave = [wobble](float x, float y)
    {
        const float nx = (x - 910) / 1000.0f, ny = (y - 560) / 640.0f;
        const float wob = (wobble->At(int(x), int(y)) - 0.5f) * 0.22f;
        return (1.0f - std::sqrt(nx * nx + ny * ny) + wob) * 300.0f;
    };
    const Paint rock = [grain](float x, float y)
    {
        const float n = grain->At(int(x), int(y));
        return Shade(Mix(Rgb(0x0c2a38), Rgb(0x24505c), n), 0.8f + 0.3f * n);
    };
    Fill(c, cave, rock, 6.0f);
    // The statues' ledge at the top left.
    const Field ledge = RoundBox(350, 470, 290, 36, 18);
    const Box ledgeBox = Around(350, 470, 296, 42);
    Fill(c, ledge, Linear(0, 434, Rgb(0x4a7a80), 0, 506, Rgb(0x12323c)), 1.5f, ledgeBox);
    Bevel(c, ledge, 10, Rgb(0x06161c, 0.5f), ledgeBox);
    // Stone columns carry the trophies that stand above the heaps; the heaps hide their feet.
    auto column = [&](float cx, float top, float bottom, float half)
    {
        const PlateStyle stone = StonePlate();
        const Box b = Around(cx, (top + bottom) * 0.5f, half * 1.6f + 12, (bottom - top) * 0.5f + 14);
        const Field shaft = RoundBox(cx, (top + bottom) * 0.5f, half, (bottom - top) * 0.5f, 4);
        Plate(c, shaft, stone, top, bottom, b);
        for (float x : {cx - half * 0.45f, cx, cx + half * 0.45f})
            Fill(c, Capsule(x, top + 18, x, bottom - 10, 1.6f), Rgb(0x0a2028, 0.35f), 1.0f, b);
        Plate(c, RoundBox(cx, top + 7, half * 1.5f, 8, 4), stone, top - 1, top + 15, b);
    };
    for (const TrophyPlace& t : kTrophies)
    {
        const std::string name = t.name;
        const float cx = t.x + t.w * 0.5f, foot = t.y + t.h - 4;
        if (name == "achiev_orbel_a")
            column(cx, foot, 640, 22);
        else if (name == "achiev_orbel_c")
            column(cx, foot, 760, 22);
        else if (name == "achiev_skull")
            column(cx, foot, 640, 34);
        else if (name == "achiev_talisman")
            column(cx, foot, 730, 18);
    }
    // Heaps of coins under the middle trophies and on the right.
    Dice dice(519);
    auto heap = [&](float cx, float cy, float rx, float ry, int coins)
    {
        Fill(c, Ellipse(cx, cy, rx, ry),
             Radial(cx, cy - ry * 0.4f, rx, {{0, Rgb(0xe8b040)}, {1, Rgb(0x8a5a14)}}), 3.0f,
             Around(cx, cy, rx + 4, ry + 4));
        for (int i = 0; i < coins; ++i)
        {
            const float a = dice.Range(0, 2 * kPi), d = std::sqrt(dice.Next());
            const float x = cx + std::cos(a) * rx * d * 0.9f, y = cy + std::sin(a) * ry * d * 0.8f;
            if (y < cy - ry * 0.9f)
                continue;
            const float r = dice.Range(9, 15);
            const Field coin = Ellipse(x, y, r, r * 0.45f);
            const Box b = Around(x, y, r + 3, r + 3);
            Fill(c, Grow(coin, 1.2f), Rgb(0x6a4008), 1.0f, b);
            Fill(c, coin, Linear(0, y - r * 0.45f, Rgb(0xfff0a0), 0, y + r * 0.45f, Rgb(0xd0901c)), 1.0f, b);
        }
    };
    heap(880, 700, 300, 130, 160);
    heap(1240, 800, 220, 90, 90);
    heap(610, 720, 120, 50, 40);
    // Pedestals and niches for the trophies that stand apart.
    const PlateStyle stone = StonePlate();
    for (const TrophyPlace& t : kTrophies)
    {
        const std::string name = t.name;
        if (name == "achiev_mask" || name == "achiev_ring_b")
        {
            const float cx = t.x + t.w * 0.5f, top = t.y + t.h - 4;
            Plate(c, RoundBox(cx, top + 18, t.w * 0.55f, 18, 8), stone, top, top + 36,
                  Around(cx, top + 18, t.w * 0.55f + 12, 34));
        }
    }
    // The niche behind the mask.
    Fill(c, RoundBox(1594, 600, 120, 150, 90), Rgb(0x061a24, 0.35f), 12.0f, Around(1594, 600, 130, 160));
    // The hanging orbel's rope comes down from the ceiling; the orbel itself is the trophy.
    Fill(c, Capsule(1075, 0, 1075, 40, 3), Rgb(0x8a6a3a), 1.0f, Around(1075, 20, 6, 26));
    Specks(c, w, 120, 0.4f);
    // A darker band at the bottom carries the trophy's name and text.
    for (int y = 800; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            c.Over(x, y, Rgb(0x04121c), 0.55f * Smoothstep(800, 900, float(y)));
    return c;
}

// The endless level's floor: rock and sand that tiles in both directions while it scrolls.
Canvas EndlessFloor()
{
    Canvas c(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x)
        {
            const float n = Fbm(float(x) / 64.0f, float(y) / 64.0f, 5, 601, 8);
            const float m = Fbm(float(x) / 32.0f, float(y) / 32.0f, 3, 607, 16);
            const float pebbles = Smoothstep(0.62f, 0.7f, m);
            Color k = Mix(Rgb(0x2d5a6a), Rgb(0x7aa8a8), n);
            k = Mix(k, Rgb(0xc8d8c8), pebbles * 0.5f);
            c.Set(x, y, k);
        }
    return c;
}

// The endless level's backdrop: the water column of its descent, spanning the screen and scrolling
// upward with wrap, so it repeats in both directions and is a power of two. Everything periodic in y
// is drawn from noise with a period of the picture, and each shape near an edge again across it.
Canvas EndlessWater()
{
    constexpr int kS = 1024;
    Canvas c(kS, kS);
    const Color deep = Rgb(0x0e4a78), light = Rgb(0x2a88b0), rock = Rgb(0x0a2a44);
    const CoarseField clouds(kS, kS, 8,
                             [](float x, float y) { return Fbm(x / 128.0f, y / 128.0f, 3, 701, 8); });
    // Shafts of light straight down, their strength drifting with depth.
    const CoarseField shafts(kS, kS, 4,
                             [](float x, float y)
                             {
                                 const float column = Fbm(x / 64.0f, 0.5f, 3, 703, 16);
                                 const float drift = Fbm(x / 256.0f, y / 256.0f, 2, 705, 4);
                                 return Smoothstep(0.55f, 0.8f, column) * (0.4f + 0.6f * drift);
                             });
    for (int y = 0; y < kS; ++y)
        for (int x = 0; x < kS; ++x)
        {
            const float across = std::fabs(float(x) - kS * 0.5f) / (kS * 0.5f);
            Color k = Mix(light, deep, Smoothstep(0.1f, 1.0f, across));
            k = Shade(k, 0.9f + clouds.At(x, y) * 0.25f);
            c.Set(x, y, k);
            c.Plus(x, y, Rgb(0xffe8b0), shafts.At(x, y) * 0.12f);
        }
    // Rock walls at both sides, their faces wandering with depth.
    for (int y = 0; y < kS; ++y)
        for (int side = 0; side < 2; ++side)
        {
            const float face = 70.0f + Fbm(float(side) * 7.0f, float(y) / 128.0f, 4, 707, 8) * 110.0f;
            for (int i = 0; i < int(face) + 2; ++i)
            {
                const int x = side == 0 ? i : kS - 1 - i;
                const float cov = Clamp01(face - float(i) + 0.5f);
                const float grain = Fbm(float(x) / 32.0f, float(y) / 32.0f, 3, 709, 32);
                Color k = Shade(rock, 0.8f + grain * 0.5f);
                k = Mix(k, Tint(rock, 0.45f), std::exp(-(face - float(i)) / 10.0f) * 0.5f);
                c.Over(x, y, k, cov);
            }
        }
    // Bubbles and specks drifting in the column, drawn again one picture up and down.
    Dice dice(711);
    for (int i = 0; i < 90; ++i)
    {
        const float x = dice.Range(180, kS - 180), y = dice.Range(0, kS), r = dice.Range(1.5f, 9.0f);
        for (float dy : {-float(kS), 0.0f, float(kS)})
        {
            const Box b = Around(x, y + dy, r + 3, r + 3);
            Fill(c, Outline(Circle(x, y + dy, r), std::max(0.8f, r * 0.12f)), Rgb(0xd8f4ff, 0.55f), 1.0f, b);
            Fill(c, Circle(x - r * 0.35f, y + dy - r * 0.35f, r * 0.25f), Rgb(0xffffff, 0.7f), 1.0f, b);
        }
    }
    return c;
}

} // namespace

std::vector<Recipe> BackgroundRecipes()
{
    struct Named
    {
        const char* name;
        Waters waters;
    };
    const Named scenes[] = {
        // The relaxed level's four pictures.
        {"bg_ziraro2_01",
         {Rgb(0x9fe8e8), Rgb(0x3fb2c2), Rgb(0x16607a), Rgb(0x2f8a9a), Rgb(0x1a5a6c), Rgb(0xe8d8a8),
          Rgb(0xfff6d8), 1.0f, Floor::Rocks, 101}},
        {"bg_ziraro2_02",
         {Rgb(0x8fdcc0), Rgb(0x2f9a92), Rgb(0x0e4a5a), Rgb(0x2a7a6a), Rgb(0x144a44), Rgb(0xc8c898),
          Rgb(0xf0ffe0), 0.8f, Floor::Kelp, 102}},
        {"bg_ziraro2_03",
         {Rgb(0x9cd4f0), Rgb(0x3a8ad0), Rgb(0x143a78), Rgb(0x6a6ab0), Rgb(0x3a3a7a), Rgb(0xe0d0b8),
          Rgb(0xfff0f8), 0.9f, Floor::Coral, 103}},
        {"bg_ziraro2_04",
         {Rgb(0x7aa0d8), Rgb(0x3a5aa8), Rgb(0x141c4a), Rgb(0x2a3a7a), Rgb(0x141c44), Rgb(0xa8a0b8),
          Rgb(0xe8e0ff), 0.6f, Floor::Arches, 104}},
        // The story's episodes go deeper and darker: a sunlit reef, a kelp forest, a wreck, the trench.
        {"bg_episode_1",
         {Rgb(0xb0f0e8), Rgb(0x48c0c8), Rgb(0x1a7090), Rgb(0x3a9aa8), Rgb(0x1e6878), Rgb(0xf0e0b0),
          Rgb(0xffe8b8), 1.0f, Floor::Coral, 111}},
        {"bg_episode_2",
         {Rgb(0x98e0b0), Rgb(0x3aa080), Rgb(0x0c4a48), Rgb(0x2a7a5a), Rgb(0x103c34), Rgb(0xc8c090),
          Rgb(0xfff0c0), 0.85f, Floor::Kelp, 112}},
        {"bg_episode_3",
         {Rgb(0x9cc8c0), Rgb(0x3a7a80), Rgb(0x0e3040), Rgb(0x2a5a60), Rgb(0x0e3034), Rgb(0xb8b090),
          Rgb(0xffe0b0), 0.7f, Floor::Ship, 113}},
        {"bg_episode_4",
         {Rgb(0x5a70c0), Rgb(0x202c78), Rgb(0x080420), Rgb(0x1c1c50), Rgb(0x0a0820), Rgb(0x484070),
          Rgb(0xc0b0ff), 0.4f, Floor::Trench, 114}},
        // Behind the menus: warm evening light over the rocks.
        {"bg_menu",
         {Rgb(0xffd0a0), Rgb(0x60b0b8), Rgb(0x14485e), Rgb(0x3a8088), Rgb(0x1a4650), Rgb(0xf4dca8),
          Rgb(0xffd8a0), 1.0f, Floor::Rocks, 115}},
        // More pictures for the levels: a wreck, the trench and a reef at dusk.
        {"bg_ziraro2_06",
         {Rgb(0x8ad0d8), Rgb(0x2a8098), Rgb(0x0c3850), Rgb(0x24687a), Rgb(0x10384a), Rgb(0xd8c8a0),
          Rgb(0xfff0d0), 0.8f, Floor::Ship, 106}},
        {"bg_ziraro2_07",
         {Rgb(0x3a7ab0), Rgb(0x143c70), Rgb(0x040c24), Rgb(0x0c2448), Rgb(0x040c1c), Rgb(0x506080),
          Rgb(0xa0e8ff), 0.35f, Floor::Trench, 107}},
        {"bg_ziraro2_08",
         {Rgb(0xf8c8a0), Rgb(0x58a8b0), Rgb(0x12405a), Rgb(0x3a7a84), Rgb(0x18404c), Rgb(0xf0d8a8),
          Rgb(0xffe0b0), 0.9f, Floor::Coral, 108}},
    };
    std::vector<Recipe> r;
    for (const Named& n : scenes)
    {
        const Waters w = n.waters;
        Recipe rec{std::string("backgrounds/") + n.name, [w] { return Scene(w); }};
        rec.lowWidth = kLowW;
        rec.lowHeight = kLowH;
        r.push_back(rec);
    }
    r.push_back({"backgrounds/bg_ziraro2_05", TreasureRoom});
    r.push_back({"backgrounds/bg_ziraro2_bottom_02", EndlessFloor});
    r.push_back({"backgrounds/bg_endless", EndlessWater});
    return r;
}

} // namespace texgen
