// PortraitArt.cpp -- the talking characters' portraits and the pictures of the story panels
#include "Characters.h"
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>

namespace texgen
{

namespace
{

// Friendly eyes: white, pupil and glint, looking slightly toward the viewer's left.
void Eye(Canvas& c, float x, float y, float r)
{
    // The box must hold the eye and its 1.5-pixel dark rim: at r = 16 it reaches 22.4 pixels and
    // the rim 17.5. A radius under about 4 would have its rim cut.
    const Box b = Around(x, y, r * 1.4f, r * 1.4f);
    Fill(c, Grow(Ellipse(x, y, r * 0.9f, r), 1.5f), Rgb(0x1a1010), 1.0f, b);
    Fill(c, Ellipse(x, y, r * 0.9f, r), Rgb(0xffffff), 1.0f, b);
    Fill(c, Circle(x - r * 0.15f, y + r * 0.1f, r * 0.52f), Rgb(0x1a1418), 1.0f, b);
    Fill(c, Circle(x - r * 0.32f, y - r * 0.12f, r * 0.18f), Rgb(0xffffff), 1.0f, b);
}

void Smile(Canvas& c, float x, float y, float r, Color ink)
{
    // Angles run clockwise on screen because y points down, so 0.2 to 0.8 kPi is the lower part of
    // the circle. Raising the centre by 0.6 r puts the corners of the mouth at about y and its
    // lowest point 0.4 r below.
    Fill(c, Arc(x, y - r * 0.6f, r, kPi * 0.2f, kPi * 0.8f, std::max(1.5f, r * 0.09f)), ink, 1.0f);
}

void Cheeks(Canvas& c, float x, float y, float spread, float r)
{
    for (float s : {-1.0f, 1.0f})
        Fill(c, Ellipse(x + s * spread, y, r, r * 0.6f), Rgb(0xff8080, 0.35f), 3.0f);
}

// A head: a shaded body shape with a dark edge.
void Body(Canvas& c, const Field& shape, Color base, float y0, float y1)
{
    // The layers go from back to front: the shadow, a dark copy grown by 2 pixels that remains
    // visible only as the rim, the gradient, then the bevel. y0 and y1 are where the gradient
    // starts and ends, so callers pass roughly the top and bottom of the shape.
    Shadow(c, shape, 0, 4, 6, Color{0, 0, 0, 0.35f});
    Fill(c, Grow(shape, 2), Shade(base, 0.35f), 1.0f);
    Fill(c, shape, Linear(0, y0, Tint(base, 0.3f), 0, y1, Shade(base, 0.8f)), 1.0f);
    Bevel(c, shape, 10, WithAlpha(Shade(base, 0.5f), 0.35f));
}

void Backdrop(Canvas& c, Color inner, Color outer)
{
    const float w = float(c.Width()), h = float(c.Height());
    // The box covers the whole canvas. On a 320 x 200 picture the gradient radius is 198, which is
    // just the distance from its centre to the lower corners, so the outer colour is reached
    // there.
    Fill(c, RoundBox(w * 0.5f, h * 0.5f, w * 0.5f, h * 0.5f, 0),
         Radial(w * 0.5f, h * 0.42f, w * 0.62f, {{0, inner}, {1, outer}}), 1.0f);
    // The bubbles are seeded by the red of the inner colour, so changing that colour also moves
    // them. Backdrops with equal inner red, such as the third and fifth in kBackdrops, get the
    // same bubbles.
    Dice dice(uint32_t(inner.r * 1000));
    for (int i = 0; i < 12; ++i)
    {
        const float x = dice.Range(0, w), y = dice.Range(0, h), r = dice.Range(2, 7);
        Fill(c, Outline(Circle(x, y, r), 1.0f), Rgb(0xffffff, 0.4f), 1.0f, Around(x, y, r + 2, r + 2));
    }
}

void Turtle(Canvas& c)
{
    // The body runs past the bottom of the 200-pixel picture, which crops it to a pair of
    // shoulders; the head is drawn over it afterwards.
    Body(c, Ellipse(160, 206, 150, 70), Rgb(0x5a8a30), 140, 260);
    const Field head = Ellipse(160, 108, 74, 66);
    Body(c, head, Rgb(0x9ad070), 42, 174);
    for (int i = 0; i < 5; ++i)
        Fill(c, Circle(110 + float(i) * 25, 54 + float(i % 2) * 8, 6), Rgb(0x6a9a48, 0.5f), 1.0f);
    Eye(c, 134, 100, 17);
    Eye(c, 186, 100, 17);
    // Spectacles.
    for (float x : {134.0f, 186.0f})
        Fill(c, Outline(Circle(x, 100, 22), 2.5f), Rgb(0x8a5a18), 1.0f);
    // Angles between kPi and 2 kPi are the upper side of the circle, so this arc bridges the
    // 8-pixel gap between the lenses.
    Fill(c, Arc(160, 106, 10, kPi * 1.15f, kPi * 1.85f, 2.2f), Rgb(0x8a5a18), 1.0f);
    Smile(c, 160, 150, 22, Rgb(0x2a3a10));
    Cheeks(c, 160, 140, 46, 11);
}

void Octopus(Canvas& c)
{
    std::vector<Field> arms;
    for (int i = 0; i < 6; ++i)
    {
        const float x = 60 + float(i) * 40;
        // The lean depends on the distance from the middle of the row: the first arm ends 35
        // pixels to the left of its start and the last 35 to the right, so they fan out.
        arms.push_back(Capsule(x, 150, x + (float(i) - 2.5f) * 14, 200, 14));
    }
    // Joined into one field first, so that shadow, dark rim and bevel run round the whole group
    // and not across each arm where they overlap.
    Body(c, Union(arms), Rgb(0xb060c0), 140, 200);
    const Field head = Ellipse(160, 96, 92, 80);
    Body(c, head, Rgb(0xc878d0), 18, 176);
    for (int i = 0; i < 4; ++i)
        Fill(c, Circle(120 + float(i) * 26, 40 + float(i % 2) * 10, 6), Rgb(0xe8b0f0, 0.6f), 1.0f);
    Eye(c, 128, 104, 20);
    Eye(c, 192, 104, 20);
    Smile(c, 160, 152, 24, Rgb(0x4a1050));
    Cheeks(c, 160, 140, 52, 12);
}

void CrabCaptain(Canvas& c)
{
    for (float s : {-1.0f, 1.0f})
    {
        const float x = 160 + s * 120;
        // The wedge runs from the centre of the circle to beyond its upper edge, cutting the open
        // pincer; s mirrors it for the other claw.
        Body(c, Subtract(Circle(x, 120, 34), Polygon({{x, 120}, {x + s * 10, 70}, {x - s * 24, 80}})),
             Rgb(0xe85a3a), 86, 154);
    }
    const Field shell = Ellipse(160, 150, 104, 62);
    Body(c, shell, Rgb(0xf06a48), 88, 212);
    // Eye stalks and a captain's hat.
    for (float x : {126.0f, 194.0f})
    {
        Fill(c, Capsule(x, 110, x, 80, 5), Rgb(0xc84a30), 1.0f);
        Eye(c, x, 72, 18);
    }
    const Field hat = Union(RoundBox(160, 30, 52, 18, 10), RoundBox(160, 46, 72, 6, 4));
    Body(c, hat, Rgb(0x203a6a), 12, 52);
    Fill(c, Circle(160, 30, 7), Rgb(0xf0c050), 1.0f);
    Smile(c, 160, 176, 26, Rgb(0x5a1808));
}

void Puffer(Canvas& c)
{
    std::vector<Field> spikes;
    for (int i = 0; i < 16; ++i)
    {
        const float a = float(i) * kPi / 8;
        // The base corners lie on an 80 x 76 ellipse, inside the 86 x 80 body drawn next, which
        // hides them. The tips reach 100 x 94, so about 14 pixels of each spike stand out.
        spikes.push_back(Polygon({{160 + std::cos(a - 0.12f) * 80, 108 + std::sin(a - 0.12f) * 76},
                                  {160 + std::cos(a) * 100, 108 + std::sin(a) * 94},
                                  {160 + std::cos(a + 0.12f) * 80, 108 + std::sin(a + 0.12f) * 76}}));
    }
    Body(c, Union(spikes), Rgb(0xd0a040), 10, 200);
    Body(c, Ellipse(160, 108, 86, 80), Rgb(0xf5d450), 28, 188);
    Fill(c, Ellipse(160, 146, 60, 30), Rgb(0xfff4d0, 0.8f), 4.0f);
    Eye(c, 128, 96, 20);
    Eye(c, 192, 96, 20);
    Fill(c, Outline(Circle(160, 146, 10), 3), Rgb(0x6a4008), 1.0f);
    Cheeks(c, 160, 132, 56, 12);
}

void Jellyfish(Canvas& c)
{
    for (int i = 0; i < 7; ++i)
    {
        std::vector<Point> pts;
        const float x0 = 92 + float(i) * 23;
        // Adding i to the phase makes neighbouring tentacles sway differently. They start at y =
        // 120, behind the bell, and run to 204, just past the bottom edge.
        for (int k = 0; k <= 12; ++k)
            pts.push_back({x0 + std::sin(float(k) * 0.7f + float(i)) * 8, 120 + float(k) * 7});
        Fill(c, Polyline(pts, 3.5f), Rgb(0xffb8e0, 0.75f), 1.5f);
    }
    // A field is negative inside its shape, so y - 134 stands for everything above that line and
    // the intersection leaves a dome with a flat underside. The capsule drawn along y = 134 covers
    // the cut.
    const Field bell = Intersect(Ellipse(160, 112, 96, 86), [](float, float y) { return y - 134; });
    Fill(c, Grow(bell, 2), Rgb(0x8a3a7a, 0.8f), 1.0f);
    Fill(c, bell, Linear(0, 26, Rgb(0xffe8f8, 0.9f), 0, 134, Rgb(0xf080c8, 0.85f)), 1.0f);
    Fill(c, Capsule(70, 134, 250, 134, 7), Rgb(0xf8a0d8, 0.9f), 1.5f);
    Eye(c, 134, 96, 16);
    Eye(c, 186, 96, 16);
    Smile(c, 160, 124, 16, Rgb(0x6a1a5a));
    Cheeks(c, 160, 112, 46, 10);
}

void Seal(Canvas& c)
{
    Body(c, Ellipse(160, 214, 130, 70), Rgb(0x8a9aa8), 150, 270);
    const Field head = Ellipse(160, 110, 84, 74);
    Body(c, head, Rgb(0xa8b8c4), 36, 184);
    Fill(c, Ellipse(160, 140, 40, 26), Rgb(0xdce4ea), 3.0f);
    Eye(c, 126, 100, 18);
    Eye(c, 194, 100, 18);
    Fill(c, Ellipse(160, 128, 12, 8), Rgb(0x2a2a30), 1.0f);
    // Three whiskers a side, 6 pixels apart at the muzzle and 10 at the tips, so they spread
    // outward.
    for (float s : {-1.0f, 1.0f})
        for (int i = 0; i < 3; ++i)
            Fill(c, Capsule(160 + s * 22, 140 + float(i) * 6, 160 + s * 64, 132 + float(i) * 10, 1.2f),
                 Rgb(0x3a3a40, 0.8f), 1.0f);
    Smile(c, 160, 156, 14, Rgb(0x2a2a30));
}

void Whale(Canvas& c)
{
    const Field body = Union(Ellipse(150, 118, 140, 78), Polygon({{270, 110}, {316, 70}, {306, 130}}));
    Body(c, body, Rgb(0x4a7ad8), 40, 196);
    // The pale belly and the grooves below are intersected with the body, since their own shapes
    // are not fitted to its outline and could spill into the water.
    Fill(c, Intersect(body, Ellipse(150, 168, 120, 40)), Rgb(0xd8e8f8, 0.9f), 2.0f);
    for (int i = 0; i < 5; ++i)
        Fill(c, Intersect(body, Capsule(70 + float(i) * 30, 140, 74 + float(i) * 30, 180, 2)),
             Rgb(0x6a8ab8, 0.6f), 1.0f);
    Eye(c, 96, 104, 16);
    Smile(c, 118, 142, 34, Rgb(0x0e2250));
    // With no spread both cheeks fall on the same spot, leaving one cheek of deeper colour beneath
    // the single eye.
    Cheeks(c, 96, 132, 0, 12);
    // A spout of water above.
    for (float a : {-0.5f, 0.0f, 0.5f})
        Fill(c, Arc(150 + std::sin(a) * 30, 40, 26, kPi * (1.2f + a * 0.2f), kPi * (1.6f + a * 0.2f), 3),
             Rgb(0xffffff, 0.8f), 1.5f);
}

// The backdrop of each character's portrait: inner and outer water.
const uint32_t kBackdrops[7][2] = {{0x7ad8d0, 0x1a6a7a}, {0xb8a8f0, 0x3a2a7a}, {0xf0d0a0, 0x8a4a2a},
                                   {0xa8e8f8, 0x1a5a8a}, {0xf0c8e8, 0x5a2a6a}, {0xc8e8f8, 0x3a6a8a},
                                   {0x9ad0f8, 0x143a7a}};

} // namespace

// Draws over whatever the canvas already holds, at fixed positions meant for a 320 x 200 picture.
// The order of the cases has to match the rows of kBackdrops; 6 has no case of its own and reaches
// the whale through the default.
void DrawCharacter(Canvas& c, int who)
{
    switch (who)
    {
    case 0:
        Turtle(c);
        break;
    case 1:
        Octopus(c);
        break;
    case 2:
        CrabCaptain(c);
        break;
    case 3:
        Puffer(c);
        break;
    case 4:
        Jellyfish(c);
        break;
    case 5:
        Seal(c);
        break;
    default:
        Whale(c);
        break;
    }
}

void SoftEdges(Canvas& c, float margin)
{
    const float w = float(c.Width()), h = float(c.Height());
    // The rectangle is set in by margin, and d is negative within it. With margin 30 the fade
    // begins 36 pixels from the border, is half done at 18 and reaches zero at the border. Call
    // this last, as anything drawn later would keep hard edges.
    const Field inside = RoundBox(w * 0.5f, h * 0.5f, w * 0.5f - margin, h * 0.5f - margin, margin * 2);
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            const float d = inside(float(x) + 0.5f, float(y) + 0.5f);
            c.Fade(x, y, 1.0f - Smoothstep(-margin * 0.2f, margin, d));
        }
}

namespace
{

Canvas TalkCharacter(int who)
{
    Canvas c(320, 200);
    // The clamp keeps the index within the seven rows of the table.
    const uint32_t* water = kBackdrops[std::clamp(who, 0, 6)];
    Backdrop(c, Rgb(water[0]), Rgb(water[1]));
    DrawCharacter(c, who);
    return c;
}

// The talk panel's window is 320 x 400, centred on the speech text: the character sits in its lower
// half, and the water of its top row rises above it with a few more bubbles.
Canvas TalkPortrait(int who)
{
    const Canvas art = TalkCharacter(who);
    Canvas c(320, 400);
    const int rise = c.Height() - art.Height();
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            // Above the character each column repeats the top row of the art, so the two halves
            // join without a seam. The added water is shaded to 0.8 at the very top and returns to
            // the unchanged colour where it meets the art.
            Color col = y < rise ? art.Get(x, 0) : art.Get(x, y - rise);
            if (y < rise)
                col = Mix(Shade(col, 0.8f), col, float(y) / float(rise));
            c.Set(x, y, col);
        }
    Dice dice(uint32_t(who * 7919 + 13));
    for (int i = 0; i < 8; ++i)
    {
        const float x = dice.Range(0, 320), y = dice.Range(0, float(rise)), r = dice.Range(2, 8);
        Fill(c, Outline(Circle(x, y, r), 1.0f), Rgb(0xffffff, 0.4f), 1.0f, Around(x, y, r + 2, r + 2));
    }
    return c;
}

void Sky(Canvas& c, Color top, Color horizon, float sea)
{
    // Sets pixels outright instead of blending, so it has to come before anything drawn over the
    // sky. It stops at row int(sea) - 1 and Sea starts at int(sea): give both the same value and
    // no row is left out.
    for (int y = 0; y < int(sea); ++y)
        for (int x = 0; x < c.Width(); ++x)
            c.Set(x, y, Mix(top, horizon, float(y) / sea));
}

void Sea(Canvas& c, Color near, Color far, float sea, uint32_t seed)
{
    for (int y = int(sea); y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
        {
            const float t = (float(y) - sea) / (float(c.Height()) - sea);
            // The sixth power lets only the peaks of the noise shine: 0.9 gives 0.53 but 0.5 only
            // 0.02. Sampling 14 pixels across to 3 down makes flat streaks, which fade from the
            // horizon toward the viewer.
            const float glint =
                std::pow(ValueNoise(float(x) / 14.0f, float(y) / 3.0f, seed), 6.0f) * (1.0f - t);
            c.Set(x, y, Mix(Mix(far, near, t), pal::kWhite, glint * 0.6f));
        }
}

Canvas StoryHarbour()
{
    Canvas c(1024, 512);
    Sky(c, Rgb(0x4a6aa8), Rgb(0xffc890), 300);
    Glow(c, Circle(700, 290, 50), 60, Rgb(0xffe0a0, 0.8f), true);
    // The sun reaches down to y = 336; Sea, drawn next, overwrites the rows from 300 on, so it
    // appears half set behind the water.
    Fill(c, Circle(700, 290, 46), Rgb(0xfff0c0), 1.0f);
    Sea(c, Rgb(0x0e3a5a), Rgb(0x4a7aa0), 300, 1);
    // The headland with its lighthouse.
    Fill(c, Polygon({{0, 300}, {0, 200}, {120, 180}, {260, 230}, {360, 300}}), Rgb(0x2a3a4a), 1.5f);
    Fill(c, Polygon({{150, 186}, {186, 186}, {196, 70}, {140, 70}}), Rgb(0xf0e8e0), 1.0f);
    for (float y : {100.0f, 140.0f})
        Fill(c, RoundBox(168, y, 26, 7, 0), Rgb(0xc84a3a), 1.0f);
    Fill(c, RoundBox(168, 56, 20, 14, 2), Rgb(0xffe080), 1.0f);
    Fill(c, Polygon({{144, 42}, {192, 42}, {168, 24}}), Rgb(0x3a2a2a), 1.0f);
    Fill(c, Polygon({{168, 56}, {560, 10}, {560, 100}}), Rgb(0xfff4c0, 0.25f), 4.0f);
    // Little boats.
    for (float x : {480.0f, 820.0f})
    {
        Fill(c, Polygon({{x - 40, 330}, {x + 40, 330}, {x + 28, 346}, {x - 28, 346}}), Rgb(0x3a2a20), 1.0f);
        Fill(c, Polygon({{x, 326}, {x, 270}, {x + 34, 322}}), Rgb(0xf8f0e0), 1.0f);
    }
    SoftEdges(c, 30);
    return c;
}

Canvas StoryStorm()
{
    Canvas c(1024, 512);
    Sky(c, Rgb(0x1a2030), Rgb(0x4a5a70), 280);
    for (int i = 0; i < 5; ++i)
    {
        const float x = 100 + float(i) * 220, y = 70 + float(i % 2) * 30;
        Fill(c, Ellipse(x, y, 180, 60), Rgb(0x2a3040, 0.85f), 20.0f, Around(x, y, 200, 80));
    }
    Sea(c, Rgb(0x0a1a2a), Rgb(0x2a4a5a), 280, 2);
    for (int i = 0; i < 6; ++i)
    {
        const float x = 80 + float(i) * 170;
        // Keeps the half of the circle above y = 360. The waves are 170 pixels apart but 220 wide,
        // so each covers part of the one to its left.
        const Field wave = Intersect(Circle(x, 360, 110), [](float, float y) { return y - 360; });
        const Box b = Around(x, 300, 120, 70);
        Fill(c, wave, Linear(0, 250, Rgb(0x4a7a8a), 0, 360, Rgb(0x0a2a3a)), 2.0f, b);
        Fill(c, Arc(x, 360, 108, kPi * 1.15f, kPi * 1.6f, 4), Rgb(0xffffff, 0.7f), 2.0f, b);
    }
    // The bolt ends at y = 230, above the wave crests at 250, so drawing it after them does not
    // put it in front of the water.
    const Field bolt = Polyline({{620, 40}, {600, 120}, {640, 130}, {610, 230}}, 3);
    Glow(c, bolt, 10, Rgb(0xc8f0ff, 0.8f), true);
    Fill(c, bolt, Rgb(0xffffff), 1.0f);
    SoftEdges(c, 30);
    return c;
}

Canvas StoryCity()
{
    Canvas c(1024, 512);
    Sky(c, Rgb(0x7ad0d8), Rgb(0x0c3050), 512);
    for (int i = 0; i < 4; ++i)
    {
        const float x = 200 + float(i) * 200;
        const Paint ray = [x](float px, float py)
        {
            // Distance from the axis of the ray in units of its width. Going down the picture the
            // axis drifts left by 0.3 pixels a row, about 154 in all, while the width grows from
            // 40 to 91.
            const float d = (px - (x - py * 0.3f)) / (40 + py * 0.1f);
            return WithAlpha(Rgb(0xfff8e0), 0.25f * std::exp(-d * d) * (1.0f - py / 512.0f));
        };
        // The box is the whole canvas; the paint alone gives the ray its shape.
        Light(c, RoundBox(512, 256, 512, 256, 0), ray, 1.0f);
    }
    for (int i = 0; i < 5; ++i)
    {
        const float x = 120 + float(i) * 195, h = 180 + float(i % 3) * 50;
        // The doorway's corner radius equals its half width of 26, which makes its ends round. The
        // circle drawn after the tower is centred 20 pixels above the top with radius 26, so it
        // overlaps by 6 and leaves no gap.
        const Field tower = Subtract(RoundBox(x, 512 - h * 0.5f, 60, h * 0.5f, 8),
                                     RoundBox(x, 512 - h * 0.35f, 26, h * 0.3f, 26));
        Fill(c, tower, Rgb(0x1a4a5a, 0.9f), 1.5f);
        Fill(c, Circle(x, 512 - h - 20, 26), Rgb(0x1a4a5a, 0.9f), 1.5f);
    }
    SoftEdges(c, 30);
    return c;
}

Canvas StoryTreasure()
{
    Canvas c(1024, 512);
    Sky(c, Rgb(0x2a6a80), Rgb(0x06182a), 512);
    Fill(c, Ellipse(512, 560, 600, 160), Rgb(0x8a7a58), 3.0f);
    // Drawn before the chest, so the light appears to come from behind and inside it.
    Glow(c, Ellipse(512, 300, 150, 80), 90, Rgb(0xffd070, 0.7f), true);
    // The open chest.
    const Field lid = Polygon({{390, 250}, {634, 250}, {610, 150}, {414, 150}});
    const Field box = RoundBox(512, 340, 130, 70, 10);
    Fill(c, Grow(lid, 3), Rgb(0x2a1404), 1.0f);
    Fill(c, lid, Linear(0, 150, Rgb(0x9a5a2a), 0, 250, Rgb(0x5a3010)), 1.0f);
    Fill(c, Ellipse(512, 268, 124, 26), Rgb(0xffd860), 1.0f);
    // Coins and gems are drawn after the lid but before the box, whose front starts at y = 270 and
    // hides their lower parts, so the treasure seems to lie inside.
    for (int i = 0; i < 9; ++i)
        StarCoin(c, 420 + float(i) * 23, 262 + float(i % 3) * 4, 14);
    Gem(c, 540, 256, 16, Rgb(0xff3050), 0);
    Gem(c, 470, 258, 12, Rgb(0x30d070), 1);
    Fill(c, Grow(box, 3), Rgb(0x2a1404), 1.0f);
    Fill(c, box, Linear(0, 270, Rgb(0xa8683a), 0, 410, Rgb(0x5a3010)), 1.0f);
    for (float x : {420.0f, 604.0f})
        Fill(c, RoundBox(x, 340, 10, 70, 2), Rgb(0xd8a040), 1.0f);
    Padlock(c, 512, 336, 70);
    SoftEdges(c, 30);
    return c;
}

} // namespace

std::vector<Recipe> PortraitRecipes()
{
    std::vector<Recipe> r;
    for (int k = 0; k < 7; ++k)
        r.push_back({"gui/main/talk_0" + std::to_string(k + 1), [k] { return TalkPortrait(k); }});
    r.push_back({"gui/main/story_01", StoryHarbour});
    r.push_back({"gui/main/story_02", StoryStorm});
    r.push_back({"gui/main/story_03", StoryCity});
    r.push_back({"gui/main/story_04", StoryTreasure});
    return r;
}

} // namespace texgen
