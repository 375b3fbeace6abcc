// TreasureArt.cpp -- the treasure room's trophies and their glows, the hidden objects and the bubble
// items of the levels
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"
#include "Trophies.h"

#include <cmath>
#include <string>

namespace texgen
{

namespace
{

// Polished gold shaded from top to bottom over y0..y1.
Paint Gold(float y0, float y1)
{
    // The last stop is lighter than the one at 0.7, which reads as light reflected onto the lower
    // edge.
    return Linear(0, y0, 0, y1,
                  {{0, Rgb(0xfff4b8)}, {0.35f, Rgb(0xf2c24a)}, {0.7f, Rgb(0xb87a18)}, {1, Rgb(0xe8b040)}});
}

// Paints back to front: shadow, dark rim, gold, bevel. Parts joined with Union in one call share
// one rim and one gradient, while separate calls show a seam and let the later part cast a shadow
// on the earlier one. y0 and y1 should be close to the shape's top and bottom, or it shows only
// part of the gradient.
void GoldShape(Canvas& c, const Field& f, float y0, float y1)
{
    Shadow(c, f, 0, 3, 4, Color{0, 0, 0, 0.45f});
    Fill(c, Grow(f, 1.6f), Rgb(0x5a3406), 1.0f);
    Fill(c, f, Gold(y0, y1), 1.0f);
    Bevel(c, f, 5, Rgb(0x7a4a08, 0.45f));
}

// Works in fixed texel positions, as do the other trophies that take no width and height, so the
// size given in kTrophies has to fit them; here the gold alone reaches x 158.
void Crown(Canvas& c)
{
    auto p = [](float x, float y) { return Point{x, y}; };
    // The band's top is at y 74 and the points go down to 80, so the two overlap and fuse without
    // a gap.
    const Field band = RoundBox(88, 88, 70, 14, 4);
    const Field points =
        Polygon({p(18, 80), p(26, 22), p(52, 58), p(88, 12), p(124, 58), p(150, 22), p(158, 80)});
    GoldShape(c, Union(band, points), 12, 102);
    for (float x : {26.0f, 88.0f, 150.0f})
        GlossyBall(c, x, x == 88 ? 14.0f : 24.0f, 7, Rgb(0xfff0e0));
    Gem(c, 88, 88, 9, Rgb(0xff3050), 0);
    Gem(c, 50, 88, 6, Rgb(0x3070ff), 3);
    Gem(c, 126, 88, 6, Rgb(0x30d070), 3);
}

void Diadem(Canvas& c)
{
    const Field arc = Arc(104, 150, 92, kPi * 1.12f, kPi * 1.88f, 9);
    const Field peak = Polygon({{70, 66}, {104, 18}, {138, 66}});
    GoldShape(c, Union(arc, Grow(peak, 3)), 18, 100);
    Gem(c, 104, 52, 14, Rgb(0x40e0f0), 0);
    for (int i = -2; i <= 2; ++i)
    {
        // The big gem sits at the top of the arc, so the middle pearl is left out. The others
        // follow the arc's own centre and radius; 0.17 radians at radius 92 is about 15.6 texels,
        // enough to keep pearls of radius 6 apart.
        if (i == 0)
            continue;
        const float a = kPi * 1.5f + float(i) * 0.17f;
        GlossyBall(c, 104 + std::cos(a) * 92, 150 + std::sin(a) * 92, 6, Rgb(0xf8f0f8));
    }
}

void Goblet(Canvas& c)
{
    // The tall ellipse runs from y -38 to 118, and the box cuts it off at y 20, which leaves a
    // rounded bowl with a flat mouth. The second box adds the lip there.
    const Field cup =
        Union({Intersect(Ellipse(80, 40, 60, 78), RoundBox(80, 70, 64, 50, 0)), RoundBox(80, 28, 62, 8, 4)});
    const Field stem = Union({RoundBox(80, 140, 9, 30, 4), Ellipse(80, 128, 16, 8)});
    const Field foot = Ellipse(80, 180, 48, 14);
    GoldShape(c, Union({cup, stem, foot}), 20, 194);
    Gem(c, 80, 72, 13, Rgb(0xff3050), 0);
    Gem(c, 46, 66, 7, Rgb(0x30d070), 3);
    Gem(c, 114, 66, 7, Rgb(0x30d070), 3);
}

void Mask(Canvas& c)
{
    Field face = Union(Ellipse(88, 96, 72, 86), Polygon({{24, 60}, {88, 4}, {152, 60}}));
    // The eyes are cut out of the face before it is painted, so they are openings rather than dark
    // paint. Each turns about its own centre by opposite angles, which slants them as mirror
    // images.
    face = Subtract(face, Rotate(Ellipse(60, 92, 20, 11), 60, 92, 0.2f));
    face = Subtract(face, Rotate(Ellipse(116, 92, 20, 11), 116, 92, -0.2f));
    GoldShape(c, face, 8, 184);
    Fill(c, Arc(88, 128, 24, 0.4f, kPi - 0.4f, 3), Rgb(0x7a4a08, 0.7f), 1.0f);
    Fill(c, Capsule(88, 106, 88, 126, 3), Rgb(0xfff0b0, 0.7f), 1.0f);
    Gem(c, 88, 46, 11, Rgb(0xb050ff), 0);
    for (float x : {34.0f, 142.0f})
        Fill(c, Arc(x, 150, 12, -kPi * 0.5f, kPi * 0.5f, 2.5f), Rgb(0x7a4a08, 0.6f), 1.0f);
}

void StandingOrbel(Canvas& c, Color ball)
{
    const Field stand = Union({Ellipse(56, 96, 34, 9), Polygon({{36, 92}, {76, 92}, {64, 74}, {48, 74}})});
    GoldShape(c, stand, 70, 104);
    GlossyBall(c, 56, 46, 34, ball);
    // The claws are painted after the ball so that they grip it from the front. Angles below pi
    // lie under the centre here, and the gap from 0.45 to 0.55 pi leaves the very bottom free.
    const Field claws =
        Union(Arc(56, 46, 36, kPi * 0.2f, kPi * 0.45f, 3.5f), Arc(56, 46, 36, kPi * 0.55f, kPi * 0.8f, 3.5f));
    GoldShape(c, claws, 50, 84);
}

void HangingOrbel(Canvas& c)
{
    for (int i = 0; i < 9; ++i)
    {
        const float y = 8 + float(i) * 12;
        // Even links are seen face on as loops, odd ones edge on as slim bars. The half heights 7
        // and 6 add up to 13 against a spacing of 12, so neighbours overlap and the chain has no
        // gaps.
        const Field link =
            (i % 2 == 0) ? Outline(RoundBox(56, y, 4, 7, 4), 1.6f) : RoundBox(56, y, 1.5f, 6, 1.5f);
        Fill(c, Grow(link, 0.8f), Rgb(0x4a2c06), 1.0f);
        Fill(c, link, Rgb(0xe8b040), 1.0f);
    }
    GoldShape(c, Ellipse(56, 116, 22, 8), 108, 124);
    GlossyBall(c, 56, 152, 40, Rgb(0x30c0a0));
    GoldShape(c, Outline(Circle(56, 152, 40), 3), 112, 192);
}

void Pendant(Canvas& c)
{
    GoldShape(c, Union(Capsule(14, 10, 64, 92, 3), Capsule(114, 10, 64, 92, 3)), 10, 92);
    // The drop is painted over the point where both chains meet at (64, 92) and hides their ends.
    const Field drop = Union(Circle(64, 138, 36), Polygon({{36, 118}, {64, 78}, {92, 118}}));
    GoldShape(c, drop, 78, 176);
    // A negative growth shrinks the drop, which leaves a gold border 7 texels wide around the dark
    // inlay.
    Fill(c, Grow(drop, -7), Rgb(0x2a1040), 1.0f);
    Gem(c, 64, 136, 22, Rgb(0x3070ff), 0);
}

void Ring(Canvas& c, Color gem)
{
    // The hole's centre is 2 texels below the band's, so the band is 11 texels thick at the top,
    // under the setting, and 7 at the bottom.
    const Field band = Subtract(Ellipse(56, 60, 40, 28), Ellipse(56, 62, 30, 19));
    GoldShape(c, band, 32, 88);
    GoldShape(c, Polygon({{40, 34}, {72, 34}, {64, 22}, {48, 22}}), 22, 36);
    Gem(c, 56, 20, 14, gem, 0);
}

void Sceptre(Canvas& c)
{
    GoldShape(c, RoundBox(48, 160, 7, 100, 5), 60, 262);
    // Each collar is a call of its own with its own 12 texel gradient, so it stands out from the
    // rod, which spreads one gradient over its whole length.
    for (float y : {90.0f, 150.0f, 210.0f, 252.0f})
        GoldShape(c, Ellipse(48, y, 13, 6), y - 6, y + 6);
    GoldShape(c, Grow(Star(48, 44, 30, 14, 8), 2), 14, 74);
    GlossyBall(c, 48, 44, 20, Rgb(0xff4a6a));
}

// Statues on plinths; their plinths end at the picture's bottom, which is the ledge's top.
void Plinth(Canvas& c, float cx, float w, float bottom)
{
    // Pale marble, lighter than the room's stone.
    PlateStyle stone = StonePlate();
    // This is a local copy of the plate style, so the paler colours affect the plinths alone.
    stone.top = Rgb(0xc8d4d0);
    stone.bottom = Rgb(0x6a8084);
    stone.rimLight = Rgb(0xffffff);
    // The block covers bottom - 40 to bottom - 4. The statues pass h - 4, which puts its top at h
    // - 44, and draw themselves afterwards down to h - 40; the 4 texels of overlap hide the joint.
    Plate(c, RoundBox(cx, bottom - 22, w * 0.5f, 18, 4), stone, bottom - 40, bottom - 4);
}

void Lighthouse(Canvas& c, float w, float h)
{
    const float cx = w * 0.5f;
    Plinth(c, cx, w - 20, h - 4);
    // The lantern room and roof stay at fixed heights, and the tower alone stretches with the
    // picture. h must therefore be well above 132, where the tower's height would be zero.
    const float top = 92, bottom = h - 40;
    const Field tower = Polygon({{cx - 26, top}, {cx + 26, top}, {cx + 44, bottom}, {cx - 44, bottom}});
    GoldShape(c, tower, top, bottom);
    for (int i = 1; i < 4; ++i)
    {
        const float y = top + (bottom - top) * float(i) / 4.0f;
        // The half width follows the tower's taper from 26 at the top to 44 at the foot, for
        // example 35 for the middle stripe. If the tower's corners change, these numbers must
        // change with them.
        const float half = 26 + 18 * float(i) / 4.0f;
        Fill(c, RoundBox(cx, y, half, 6, 2), Rgb(0xb83a30, 0.85f), 1.0f);
    }
    GoldShape(c, RoundBox(cx, top - 4, 36, 6, 3), top - 10, top + 2);
    // The lamp is built up from the back: halo, lit glass, then the bars across it. The roof and
    // its ball come last and cover the top of the halo.
    Glow(c, RoundBox(cx, 62, 18, 20, 4), 10, Rgb(0xfff0a0, 0.7f), false);
    Fill(c, RoundBox(cx, 62, 18, 20, 4), Linear(0, 42, Rgb(0xfffbe0), 0, 82, Rgb(0xffd060)), 1.0f);
    for (float dx : {-9.0f, 0.0f, 9.0f})
        Fill(c, RoundBox(cx + dx, 62, 1.2f, 20, 0), Rgb(0x7a4a08, 0.8f), 1.0f);
    GoldShape(c, Polygon({{cx - 26, 44}, {cx + 26, 44}, {cx, 14}}), 14, 44);
    GlossyBall(c, cx, 14, 6, Rgb(0xff4a4a));
}

void Amphora(Canvas& c, float w, float h)
{
    const float cx = w * 0.5f;
    Plinth(c, cx, w - 24, h - 4);
    const Field body = Union({Ellipse(cx, h * 0.5f, w * 0.36f, h * 0.27f), RoundBox(cx, h * 0.18f, 14, 40, 6),
                              Ellipse(cx, h * 0.08f, 26, 10), RoundBox(cx, h * 0.8f, 20, 26, 6)});
    const Field handles = Union(Arc(cx - 28, h * 0.26f, 20, kPi * 0.5f, kPi * 1.5f, 5),
                                Arc(cx + 28, h * 0.26f, 20, -kPi * 0.5f, kPi * 0.5f, 5));
    GoldShape(c, Union(body, handles), 20, h - 40);
    for (float t : {0.42f, 0.56f})
        Fill(c, Intersect(Ellipse(cx, h * 0.5f, w * 0.36f, h * 0.27f), RoundBox(cx, h * t, w, 3, 0)),
             Rgb(0x7a4a08, 0.5f), 1.0f);
}

void Trident(Canvas& c, float w, float h)
{
    const float cx = w * 0.5f;
    Plinth(c, cx, w - 20, h - 4);
    const Field shaft = RoundBox(cx, h * 0.55f, 6, h * 0.38f, 4);
    // This is the lower part of a circle, a curved yoke that carries the outer prongs at 32 texels
    // either side of the shaft.
    const Field cross = Arc(cx, h * 0.08f, 34, kPi * 0.15f, kPi * 0.85f, 6);
    // The prongs' lower ends scale with the height, but their upper ends and the tips are fixed
    // near the top of the picture. The tips start below the prongs' ends, so the parts overlap and
    // share one outline.
    const Field prongs =
        Union({Capsule(cx - 32, h * 0.16f, cx - 32, 34, 5), Capsule(cx + 32, h * 0.16f, cx + 32, 34, 5),
               Capsule(cx, h * 0.2f, cx, 16, 6)});
    const Field tips = Union({Polygon({{cx - 40, 40}, {cx - 32, 12}, {cx - 24, 40}}),
                              Polygon({{cx + 24, 40}, {cx + 32, 12}, {cx + 40, 40}}),
                              Polygon({{cx - 9, 24}, {cx, 2}, {cx + 9, 24}})});
    GoldShape(c, Union({shaft, cross, prongs, tips}), 4, h - 40);
    Gem(c, cx, h * 0.36f, 10, Rgb(0x40e0f0), 3);
}

void GoldSkull(Canvas& c)
{
    Skull(c, 64, 66, 112, Rgb(0xf2c24a), Rgb(0x2a1404));
    Gem(c, 48, 62, 7, Rgb(0xff3050), 0);
    Gem(c, 80, 62, 7, Rgb(0xff3050), 0);
}

void Talisman(Canvas& c)
{
    GoldShape(c, Union(Arc(64, 46, 36, kPi * 1.05f, kPi * 1.95f, 2.5f), RoundBox(64, 44, 6, 6, 2)), 8, 50);
    GoldShape(c, Circle(64, 102, 46), 56, 148);
    Fill(c, Circle(64, 102, 36), Radial(56, 92, 44, {{0, Rgb(0x4ad0d8)}, {1, Rgb(0x0b3048)}}), 1.0f);
    // A wave inside the amulet.
    const Field wave =
        Union(Arc(50, 110, 14, kPi, kPi * 1.9f, 3.5f), Arc(78, 110, 14, kPi, kPi * 1.9f, 3.5f));
    Fill(c, Grow(wave, 1), Rgb(0x0b2740), 1.0f);
    Fill(c, wave, Rgb(0xfff0c0), 1.0f);
    // The highlight is laid over the wave, which makes the wave seem to lie under the glass.
    BallHighlight(c, 64, 102, 36, 0.7f);
}

Canvas Trophy(const TrophyPlace& t)
{
    // Fractions of a texel in the size are dropped here, while the statues below still get the
    // unrounded width and height.
    const int w = int(t.w), h = int(t.h);
    Canvas c(w, h);
    // As a std::string the name is compared by its text. A name that matches none of the branches
    // gets the talisman, so a new trophy needs its own branch here as well as its entry in
    // kTrophies.
    const std::string name = t.name;
    if (name == "achiev_crown")
        Crown(c);
    else if (name == "achiev_diadem")
        Diadem(c);
    else if (name == "achiev_goblet")
        Goblet(c);
    else if (name == "achiev_mask")
        Mask(c);
    else if (name == "achiev_orbel_a")
        StandingOrbel(c, Rgb(0xe8383f));
    else if (name == "achiev_orbel_b")
        HangingOrbel(c);
    else if (name == "achiev_orbel_c")
        StandingOrbel(c, Rgb(0x3a6cf0));
    else if (name == "achiev_pendant")
        Pendant(c);
    else if (name == "achiev_ring_a")
        Ring(c, Rgb(0x30d070));
    else if (name == "achiev_ring_b")
        Ring(c, Rgb(0xb050ff));
    else if (name == "achiev_sceptre")
        Sceptre(c);
    else if (name == "achiev_sculp_a")
        Lighthouse(c, t.w, t.h);
    else if (name == "achiev_sculp_b")
        Amphora(c, t.w, t.h);
    else if (name == "achiev_sculp_c")
        Trident(c, t.w, t.h);
    else if (name == "achiev_skull")
        GoldSkull(c);
    else
        Talisman(c);
    return c;
}

// The light around a trophy: its silhouette blurred, strongest at its edges, faint over it.
Canvas TrophyGlow(const TrophyPlace& t)
{
    // The trophy is painted afresh for its alpha, so the glow doesn't depend on the trophy's own
    // recipe having run before.
    const Canvas trophy = Trophy(t);
    const int w = trophy.Width(), h = trophy.Height();
    // The sizes are widened before they are multiplied, so the product is not computed in int. tmp
    // holds the half-finished blur, because a pass that wrote into its own input would average
    // values already blurred.
    std::vector<float> alpha(size_t(w) * size_t(h)), tmp(alpha.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[size_t(y) * size_t(w) + size_t(x)] = trophy.Get(x, y).a;
    // Three box blurs make a soft, nearly Gaussian halo.
    const int radius = 6;
    // Each pass blurs along the rows into tmp and then along the columns back into alpha. That
    // costs 26 reads per texel instead of the 169 of a full 13 by 13 window. Three passes spread
    // the light up to 18 texels.
    for (int pass = 0; pass < 3; ++pass)
    {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += alpha[size_t(y) * size_t(w) + size_t(std::clamp(x + k, 0, w - 1))];
                tmp[size_t(y) * size_t(w) + size_t(x)] = sum / float(2 * radius + 1);
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                float sum = 0;
                for (int k = -radius; k <= radius; ++k)
                    sum += tmp[size_t(std::clamp(y + k, 0, h - 1)) * size_t(w) + size_t(x)];
                alpha[size_t(y) * size_t(w) + size_t(x)] = sum / float(2 * radius + 1);
            }
    }
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float blur = alpha[size_t(y) * size_t(w) + size_t(x)];
            const float inside = trophy.Get(x, y).a;
            // Deep inside the trophy blur and coverage are both 1, which leaves 0.25. Just outside
            // a straight edge the blur is about 0.5 and the coverage 0, which gives 0.8. The
            // coverage comes from the unblurred trophy, so the step at the outline stays sharp.
            const float a = Clamp01(blur * 1.6f) * (1.0f - 0.75f * inside);
            c.Set(x, y, Rgb(0xfff0b0, a));
        }
    return c;
}

void Snail(Canvas& c, Color shell)
{
    const Field foot = Union(RoundBox(62, 100, 48, 12, 12), Capsule(22, 96, 14, 70, 7));
    Fill(c, Grow(foot, 1.8f), Rgb(0x3a2a10), 1.0f);
    Fill(c, foot, Linear(0, 70, Rgb(0xf0d8b0), 0, 112, Rgb(0xc0a070)), 1.0f);
    for (float dx : {-5.0f, 5.0f})
    {
        Fill(c, Capsule(14, 72, 10 + dx, 50, 2), Rgb(0x3a2a10), 1.0f);
        Fill(c, Circle(10 + dx, 48, 4.5f), Rgb(0x3a2a10), 1.0f);
    }
    // The shell is painted after the foot and feelers so that it sits in front of the body.
    const Field body = Circle(70, 64, 36);
    Fill(c, Grow(body, 2), Shade(shell, 0.35f), 1.0f);
    Fill(c, body, Radial(60, 52, 44, {{0, Tint(shell, 0.4f)}, {1, Shade(shell, 0.75f)}}), 1.0f);
    std::vector<Point> spiral;
    for (int i = 0; i <= 60; ++i)
    {
        const float a = float(i) * 0.2f;
        // The spiral makes almost two turns, 12 radians, while its radius falls from 30 to about
        // 2.7. Dividing by 66 rather than 60 stops it short of the centre, where the line would
        // clot.
        const float r = 30.0f * (1.0f - float(i) / 66.0f);
        spiral.push_back({70 + std::cos(a) * r, 64 + std::sin(a) * r});
    }
    Fill(c, Polyline(spiral, 2.2f), Shade(shell, 0.45f), 1.0f);
    BallHighlight(c, 70, 64, 36, 0.6f);
}

void Scallop(Canvas& c)
{
    std::vector<Field> ribs;
    for (int i = 0; i < 9; ++i)
    {
        // The nine ribs fan from 1.08 pi to 1.92 pi, evenly about straight up at 1.5 pi. Their
        // round ends form the shell's wavy edge.
        const float a = kPi * (1.08f + 0.105f * float(i));
        ribs.push_back(Capsule(64, 100, 64 + std::cos(a) * 56, 100 + std::sin(a) * 62, 9));
    }
    const Field shell = Union(Union(ribs), RoundBox(64, 104, 16, 10, 4));
    Fill(c, Grow(shell, 2), Rgb(0x6a2a20), 1.0f);
    Fill(c, shell, Radial(64, 100, 70, {{0, Rgb(0xfff0e0)}, {1, Rgb(0xf08a70)}}), 1.0f);
    Bevel(c, shell, 4, Rgb(0x8a3a28, 0.4f));
}

void KeyObject(Canvas& c)
{
    const Field bow = Subtract(Circle(34, 64, 22), Circle(34, 64, 10));
    const Field shaft = RoundBox(76, 64, 40, 6, 3);
    const Field bit = Union(RoundBox(104, 76, 5, 10, 1), RoundBox(90, 74, 4, 8, 1));
    GoldShape(c, Union({bow, shaft, bit}), 40, 88);
}

void Anchor(Canvas& c)
{
    const Field ring = Outline(Circle(64, 20, 10), 3.5f);
    const Field shank = RoundBox(64, 66, 5, 44, 3);
    const Field stock = RoundBox(64, 38, 26, 4, 3);
    const Field arms = Arc(64, 72, 40, kPi * 0.12f, kPi * 0.88f, 5);
    // The flukes are placed by hand over the ends of the arms, near (101, 87) and its mirror
    // image. Changing the arc's radius or angles means moving them too.
    const Field flukes =
        Union(Polygon({{94, 84}, {112, 70}, {108, 96}}), Polygon({{34, 84}, {16, 70}, {20, 96}}));
    const Field a = Union({ring, shank, stock, arms, flukes});
    Fill(c, Grow(a, 1.8f), Rgb(0x1a1e24), 1.0f);
    Fill(c, a, Linear(0, 10, Rgb(0xb8c0cc), 0, 112, Rgb(0x505866)), 1.0f);
}

void Bottle(Canvas& c)
{
    // Each part is drawn upright and turned by the same 0.5 radians about (64, 64), which keeps
    // label, cork and highlight in line with the glass. A new part needs the same turn.
    const Field glass = Rotate(Union(RoundBox(64, 74, 24, 40, 14), RoundBox(64, 28, 9, 16, 4)), 64, 64, 0.5f);
    Fill(c, Grow(glass, 1.8f), Rgb(0x1a3a2a), 1.0f);
    // The rim's fill covers the whole bottle and not just its border, so the half-clear glass
    // takes its depth from the dark green beneath.
    Fill(c, glass, Rgb(0x8ad8b0, 0.55f), 1.0f);
    Fill(c, Rotate(RoundBox(64, 78, 12, 20, 3), 64, 64, 0.5f), Rgb(0xf4e6c0), 1.0f);
    Fill(c, Rotate(RoundBox(64, 12, 8, 6, 2), 64, 64, 0.5f), Rgb(0x9a6a3a), 1.0f);
    Fill(c, Rotate(Capsule(52, 50, 52, 96, 2.5f), 64, 64, 0.5f), Rgb(0xffffff, 0.6f), 1.5f);
}

void Crab(Canvas& c)
{
    const Field legs = Union({Capsule(40, 80, 14, 100, 3.5f), Capsule(42, 86, 20, 112, 3.5f),
                              Capsule(88, 80, 114, 100, 3.5f), Capsule(86, 86, 108, 112, 3.5f)});
    // Each pincer is a round claw with a notch.
    const Field pincers = Union(Subtract(Circle(20, 38, 11), Polygon({{20, 40}, {8, 22}, {22, 24}})),
                                Subtract(Circle(108, 38, 11), Polygon({{108, 40}, {120, 22}, {106, 24}})));
    const Field claws = Union({Capsule(40, 66, 22, 44, 5), Capsule(88, 66, 106, 44, 5), pincers});
    const Field body = Ellipse(64, 76, 34, 22);
    // Legs, claws and body are joined before painting, so the dark rim runs around the whole crab
    // and not between its parts.
    const Field all = Union({legs, claws, body});
    Fill(c, Grow(all, 1.8f), Rgb(0x5a1208), 1.0f);
    Fill(c, all, Linear(0, 30, Rgb(0xff8a60), 0, 110, Rgb(0xc83a20)), 1.0f);
    for (float x : {54.0f, 74.0f})
    {
        Fill(c, Capsule(x, 62, x, 50, 2), Rgb(0x5a1208), 1.0f);
        Fill(c, Circle(x, 48, 5), Rgb(0xffffff), 1.0f);
        Fill(c, Circle(x, 48, 2.5f), Rgb(0x101010), 1.0f);
    }
}

void Starfish(Canvas& c)
{
    const Field star = Grow(Star(64, 66, 56, 22, 5, 0.2f), 4);
    Fill(c, Grow(star, 1.8f), Rgb(0x5a1a08), 1.0f);
    Fill(c, star, Radial(60, 60, 60, {{0, Rgb(0xffc070)}, {1, Rgb(0xe85a28)}}), 1.0f);
    Bevel(c, star, 5, Rgb(0x8a2a10, 0.4f));
    // The fixed seed repeats the same dots on every run. The dot's size is drawn from the dice
    // only when a dot is accepted, so changing the star or the test below also shifts the dots
    // that follow.
    Dice dots(41);
    for (int i = 0; i < 26; ++i)
    {
        const float a = dots.Range(0, 2 * kPi), r = dots.Range(4, 44);
        const float x = 64 + std::cos(a) * r, y = 66 + std::sin(a) * r;
        // The star's own field serves as the test: a dot is kept only where its centre lies more
        // than 3 texels inside the outline. Fewer than 26 dots can therefore appear.
        if (star(x, y) < -3)
            Fill(c, Circle(x, y, dots.Range(1.5f, 2.8f)), Rgb(0xfff0d0, 0.85f), 1.0f, Around(x, y, 4, 4));
    }
}

void Seahorse(Canvas& c)
{
    std::vector<Point> spine;
    for (int i = 0; i <= 40; ++i)
    {
        const float t = float(i) / 40.0f;
        // Down the body from the head, then the tail curling in.
        const float a = t * 4.2f;
        // The swing narrows from 34 to 8.5 along the spine, so the curve is wide at the chest and
        // tight at the tail.
        const float r = 34.0f * (1.0f - t * 0.75f);
        spine.push_back({64 + std::sin(a) * r * 0.7f, 30 + t * 62 + (t > 0.7f ? -std::cos(a) * 8 : 0)});
    }
    std::vector<Field> body;
    // One capsule joins each pair of neighbouring points, so there is one fewer than there are
    // points. The width tapers from 14 to about 2.6; the divisor 48 exceeds the 40 segments, so it
    // never reaches zero.
    for (size_t i = 0; i + 1 < spine.size(); ++i)
    {
        const float w = 14.0f * (1.0f - float(i) / 48.0f);
        body.push_back(Capsule(spine[i].x, spine[i].y, spine[i + 1].x, spine[i + 1].y, w));
    }
    const Field snout = Capsule(60, 24, 28, 30, 6);
    const Field fin = Polygon({{80, 50}, {100, 42}, {96, 68}});
    const Field all = Union(Union(body), Union(snout, fin));
    Fill(c, Grow(all, 1.8f), Rgb(0x5a3a08), 1.0f);
    Fill(c, all, Linear(0, 10, Rgb(0xffe070), 0, 118, Rgb(0xe09020)), 1.0f);
    for (size_t i = 4; i < spine.size(); i += 4)
        Fill(c, Capsule(spine[i].x - 8, spine[i].y, spine[i].x + 8, spine[i].y, 1.2f), Rgb(0x8a5a10, 0.6f),
             1.0f);
    Fill(c, Circle(62, 24, 4.5f), Rgb(0xffffff), 1.0f);
    Fill(c, Circle(61, 24, 2.4f), Rgb(0x101010), 1.0f);
}

void Compass(Canvas& c)
{
    const Field rim = Circle(64, 66, 50);
    GoldShape(c, rim, 16, 116);
    Fill(c, Circle(64, 66, 40), Radial(58, 58, 46, {{0, Rgb(0xfff8e8)}, {1, Rgb(0xd8c8a0)}}), 1.0f);
    for (int i = 0; i < 16; ++i)
    {
        const float a = float(i) * kPi / 8;
        // Every fourth of the 16 marks starts further in, at 28 instead of 34, and so marks the
        // four main directions. All of them end at 38, just inside the dial's radius of 40.
        const float r0 = i % 4 == 0 ? 28.0f : 34.0f;
        Fill(c,
             Capsule(64 + std::cos(a) * r0, 66 + std::sin(a) * r0, 64 + std::cos(a) * 38,
                     66 + std::sin(a) * 38, 1.2f),
             Rgb(0x4a3a20), 1.0f);
    }
    // Both halves of the needle share the base at y 66, and the ball painted next covers the seam.
    Fill(c, Polygon({{64, 34}, {71, 66}, {57, 66}}), Rgb(0xd02a2a), 1.0f);
    Fill(c, Polygon({{64, 98}, {71, 66}, {57, 66}}), Rgb(0x2a3a5a), 1.0f);
    GlossyBall(c, 64, 66, 5, Rgb(0xe0b040));
    GoldShape(c, Outline(Circle(64, 10, 7), 2.5f), 3, 17);
    Fill(c, Circle(50, 50, 12), Rgb(0xffffff, 0.25f), 4.0f);
}

void Lantern(Canvas& c)
{
    Glow(c, RoundBox(64, 72, 22, 28, 8), 18, Rgb(0xffd070, 0.6f), false);
    Fill(c, RoundBox(64, 72, 22, 28, 8), Radial(64, 72, 34, {{0, Rgb(0xfffbe0)}, {1, Rgb(0xffb040)}}), 1.0f);
    // The frame goes over the lit glass, and its posts at x 40 and 88 cover the glass's left and
    // right edges.
    GoldShape(c,
              Union({RoundBox(64, 40, 30, 6, 3), RoundBox(64, 106, 32, 7, 3), RoundBox(40, 72, 4, 30, 2),
                     RoundBox(88, 72, 4, 30, 2)}),
              34, 113);
    GoldShape(c, Polygon({{40, 36}, {88, 36}, {64, 18}}), 18, 36);
    GoldShape(c, Outline(Circle(64, 12, 8), 2.5f), 4, 20);
    Fill(c, Capsule(64, 62, 64, 82, 3), Rgb(0xfff8e0), 1.0f);
}

void Fish(Canvas& c)
{
    const Field body = Ellipse(58, 64, 40, 24);
    const Field tail = Polygon({{92, 64}, {122, 40}, {116, 64}, {122, 88}});
    const Field fins =
        Union(Polygon({{46, 42}, {70, 28}, {76, 44}}), Polygon({{52, 84}, {66, 100}, {72, 86}}));
    const Field all = Union({body, tail, fins});
    Fill(c, Grow(all, 1.8f), Rgb(0x0a2a4a), 1.0f);
    Fill(c, all, Linear(0, 36, Rgb(0x90e0ff), 0, 92, Rgb(0x2a7ad0)), 1.0f);
    for (float x : {52.0f, 66.0f, 80.0f})
        Fill(c, Arc(x, 64, 18, -1.0f, 1.0f, 1.6f), Rgb(0xffffff, 0.5f), 1.0f);
    Fill(c, Circle(32, 58, 6), Rgb(0xffffff), 1.0f);
    Fill(c, Circle(31, 58, 3.2f), Rgb(0x101010), 1.0f);
}

void Jellyfish(Canvas& c)
{
    for (int i = 0; i < 5; ++i)
    {
        const float x0 = 36 + float(i) * 14;
        std::vector<Point> strand;
        // The strands begin at y 60, above the bell's hem at 66, and the bell painted afterwards
        // covers their tops. Adding the strand's index to the phase keeps the five from waving in
        // step.
        for (int k = 0; k <= 12; ++k)
            strand.push_back({x0 + std::sin(float(k) * 0.8f + float(i)) * 5, 60 + float(k) * 5});
        Fill(c, Polyline(strand, 2.2f), Rgb(0xf0a0e0, 0.7f), 1.0f);
    }
    // The box cuts the ellipse at y 66, which leaves a dome with a flat hem.
    const Field bell = Intersect(Ellipse(64, 60, 44, 40), RoundBox(64, 36, 50, 30, 0));
    Fill(c, Grow(bell, 1.5f), Rgb(0x8a3a8a, 0.8f), 1.0f);
    Fill(c, bell, Radial(56, 36, 50, {{0, Rgb(0xffe8ff, 0.9f)}, {1, Rgb(0xe070d0, 0.75f)}}), 1.0f);
    Fill(c, Ellipse(50, 36, 12, 7), Rgb(0xffffff, 0.5f), 3.0f);
}

// The kind is the index into the name list in TreasureRecipes, so the cases and that list must
// keep the same order. Index 13, the ring, is handled by the default branch, as is any number
// without a case.
Canvas Hidden(int kind)
{
    Canvas c(128, 128);
    switch (kind)
    {
    case 0:
        Snail(c, Rgb(0xe0a050));
        break;
    case 1:
        Snail(c, Rgb(0x70b8e0));
        break;
    case 2:
        Scallop(c);
        break;
    case 3:
        KeyObject(c);
        break;
    case 4:
        Anchor(c);
        break;
    case 5:
        Bottle(c);
        break;
    case 6:
        Crab(c);
        break;
    case 7:
        Starfish(c);
        break;
    case 8:
        Seahorse(c);
        break;
    case 9:
        Compass(c);
        break;
    case 10:
        Lantern(c);
        break;
    case 11:
        Fish(c);
        break;
    case 12:
        Jellyfish(c);
        break;
    default:
        Ring(c, Rgb(0xff3050));
        break;
    }
    return c;
}

// The pictures of the bubble items that chests and oysters release; their bubble is drawn by the level.
Canvas BubbleStar()
{
    Canvas c(128, 128);
    GoldStar(c, 64, 64, 46);
    return c;
}

Canvas BubbleHint()
{
    Canvas c(128, 128);
    Glow(c, Circle(56, 56, 24), 6, Rgb(0xfff0a0, 0.6f), false);
    // The pale glass is painted before the icon so that the magnifier's frame lies over its edge.
    Fill(c, Circle(56, 56, 24), Rgb(0xd8f6ff, 0.6f), 1.0f);
    Emblem(c, MagnifierIcon(64, 64, 96), Rgb(0xfff3c4), Rgb(0xe0a030), 20, 108, 3.0f);
    return c;
}

// The wood of a chest: light and dark of its lid and body, and the dark of its edges.
struct Wood
{
    // The colours are kept as plain hex values and turned into a Color on use, so the edge can be
    // solid for the rims and 0.45 strong for the bevel. kOak and kEbony fill the fields by
    // position.
    uint32_t lidLight, lidDark, bodyLight, bodyDark, edge;
};
const Wood kOak = {0xb8804a, 0x6a4020, 0xa8703a, 0x5a3418, 0x2a1606};
const Wood kEbony = {0x6a5a58, 0x2e2426, 0x5a4a4a, 0x241a1c, 0x0e0a0a};

// A chest, closed ("a") or with its lid thrown back over a glowing hoard ("b").
Canvas Chest(bool open, const Wood& wood)
{
    Canvas c(160, 160);
    const Field box = RoundBox(80, 112, 64, 34, 8);
    Shadow(c, box, 0, 4, 6, Color{0, 0, 0, 0.45f});
    // The thrown-back lid and the hoard are painted before the body, the closed lid after it. The
    // order decides what lies in front.
    if (open)
    {
        const Field lid = RoundBox(80, 46, 64, 20, 10);
        Fill(c, Grow(lid, 1.8f), Rgb(wood.edge), 1.0f);
        Fill(c, lid, Linear(0, 26, Rgb(wood.lidDark), 0, 66, Shade(Rgb(wood.lidDark), 0.55f)), 1.0f);
        Glow(c, Ellipse(80, 80, 54, 12), 14, Rgb(0xffe080, 0.8f), true);
        // The coins' tops are at y 71 and 74 in turn, and the body with its rim starts at about
        // 76, so just their upper edges show and they seem to lie inside the chest.
        for (int i = 0; i < 7; ++i)
            StarCoin(c, 36.0f + 14.0f * float(i), 80.0f + 3.0f * float(i % 2), 9);
    }
    Fill(c, Grow(box, 1.8f), Rgb(wood.edge), 1.0f);
    Fill(c, box, Linear(0, 78, Rgb(wood.bodyLight), 0, 146, Rgb(wood.bodyDark)), 1.0f);
    Bevel(c, box, 5, Rgb(wood.edge, 0.45f));
    GoldShape(c, Union(RoundBox(80, 86, 64, 5, 2), RoundBox(80, 138, 64, 5, 2)), 80, 144);
    if (!open)
    {
        const Field lid = RoundBox(80, 70, 64, 16, 10);
        Fill(c, Grow(lid, 1.8f), Rgb(wood.edge), 1.0f);
        Fill(c, lid, Linear(0, 54, Rgb(wood.lidLight), 0, 86, Rgb(wood.lidDark)), 1.0f);
        GoldShape(c, RoundBox(80, 70, 64, 4, 2), 64, 76);
    }
    Padlock(c, 80, 100, 22);
    return c;
}

// An oyster, shut ("a") or gaping with its pearl ("b"); a clam of another shell colour is the same shape.
Canvas Oyster(bool open, Color shell = Rgb(0xc8c0d8))
{
    Canvas c(128, 128);
    // The lower shell is common to both states. The upper one is then either lifted and tilted
    // about (64, 80) or laid straight over the lower one.
    const Field lower = Ellipse(64, 92, 54, 20);
    Shadow(c, lower, 0, 3, 5, Color{0, 0, 0, 0.4f});
    Fill(c, Grow(lower, 1.8f), Rgb(0x2a2a34), 1.0f);
    Fill(c, lower, Radial(64, 88, 60, {{0, Tint(shell, 0.3f)}, {1, Shade(shell, 0.5f)}}), 1.0f);
    if (open)
    {
        Fill(c, Ellipse(64, 84, 44, 12), Radial(64, 84, 44, {{0, Rgb(0xfff4f8)}, {1, Rgb(0xd8a8c0)}}), 1.0f);
        GlossyBall(c, 64, 80, 10, Rgb(0xf4f0ff));
        const Field upper = Rotate(Ellipse(64, 40, 52, 16), 64, 80, -0.25f);
        Fill(c, Grow(upper, 1.8f), Rgb(0x2a2a34), 1.0f);
        Fill(c, upper, Radial(64, 36, 56, {{0, Shade(shell, 0.92f)}, {1, Shade(shell, 0.45f)}}), 1.0f);
    }
    else
    {
        const Field upper = Ellipse(64, 80, 54, 18);
        Fill(c, Grow(upper, 1.8f), Rgb(0x2a2a34), 1.0f);
        Fill(c, upper, Radial(64, 72, 58, {{0, shell}, {1, Shade(shell, 0.45f)}}), 1.0f);
        for (int i = 0; i < 4; ++i)
            Fill(c, Arc(64, 110, 24.0f + 8.0f * float(i), kPi * 1.2f, kPi * 1.8f, 1.2f), Rgb(0x3a3444, 0.5f),
                 1.0f);
    }
    return c;
}

} // namespace

std::vector<Recipe> TreasureRecipes()
{
    std::vector<Recipe> r;
    for (const TrophyPlace& t : kTrophies)
    {
        // Each recipe holds its own copy of the place, so it doesn't rely on the loop variable.
        // The glow takes the trophy's name with "_glow" added and comes out in the same size.
        r.push_back({std::string("achievements/") + t.name, [t] { return Trophy(t); }});
        r.push_back({std::string("achievements/") + t.name + "_glow", [t] { return TrophyGlow(t); }});
    }
    const char* hidden[] = {"hid_snail_02",     "hid_snail_01",   "hid_shell_01",   "hid_key_01",
                            "hid_anchor_01",    "hid_bottle_01",  "hid_crab_01",    "hid_starfish_01",
                            "hid_seahorse_01",  "hid_compass_01", "hid_lantern_01", "hid_fish_01",
                            "hid_jellyfish_01", "hid_ring_01"};
    // k is captured by value; a reference would leave the recipes with a variable that no longer
    // exists when they run. The count comes from the array itself, so a new name at the end also
    // needs a case in Hidden.
    for (int k = 0; k < int(std::size(hidden)); ++k)
        r.push_back({std::string("hidden/") + hidden[k], [k] { return Hidden(k); }});
    r.push_back({"hidden/hid_chest_01a", [] { return Chest(false, kOak); }});
    r.push_back({"hidden/hid_chest_01b", [] { return Chest(true, kOak); }});
    r.push_back({"hidden/hid_chest_02a", [] { return Chest(false, kEbony); }});
    r.push_back({"hidden/hid_chest_02b", [] { return Chest(true, kEbony); }});
    r.push_back({"hidden/hid_oyster_01a", [] { return Oyster(false); }});
    r.push_back({"hidden/hid_oyster_01b", [] { return Oyster(true); }});
    r.push_back({"hidden/hid_oyster_02a", [] { return Oyster(false, Rgb(0xf0b8b0)); }});
    r.push_back({"hidden/hid_oyster_02b", [] { return Oyster(true, Rgb(0xf0b8b0)); }});
    r.push_back({"controls/ho_star", BubbleStar});
    r.push_back({"controls/ho_hint", BubbleHint});
    return r;
}

} // namespace texgen
