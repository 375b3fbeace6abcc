// TileArt.cpp -- the playfield's obstacles: gears with their axles and shadows, planks, slabs, blocks,
// rails, pegs, ramps and wall bricks
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"

#include <cmath>

namespace texgen
{

namespace
{

// A gear of n teeth: the teeth reach the tip radius, the rim between them the root radius.
Field GearShape(float cx, float cy, float tip, float root, int teeth)
{
    // The value is the radial gap to the outline, negative inside, so on the tooth flanks it isn't
    // the true distance.
    return [=](float x, float y)
    {
        const float dx = x - cx, dy = y - cy;
        const float r = Length(dx, dy);
        const float a = std::atan2(dy, dx);
        // Adding 100 turns keeps fmod's argument positive, since atan2 runs from -pi to pi and
        // fmod keeps the sign of a negative argument. With 16 teeth the sum runs from 92 to 108. A
        // whole tooth count also makes the phase agree on both sides of the seam at pi.
        const float phase = std::fmod(a / (2 * kPi) * float(teeth) + 100.0f, 1.0f);
        // Trapezoid teeth with soft flanks.
        const float tooth = Smoothstep(0.12f, 0.24f, phase) * (1.0f - Smoothstep(0.52f, 0.64f, phase));
        return r - (root + (tip - root) * tooth);
    };
}

struct GearLook
{
    // TileRecipes fills this by position, so the order of the fields matters. Sizes and radii are
    // in texels, and tip must stay below half of size with room for the 2 texel rim: 246 + 2 of
    // 256 for the large gear.
    int size, teeth;
    float tip, root, hub, holes;
};

Field Gear(const GearLook& g)
{
    const float c = float(g.size) * 0.5f;
    Field gear = GearShape(c, c, g.tip, g.root, g.teeth);
    // Round windows between the hub and the rim lighten the wheel.
    for (int i = 0; i < 6; ++i)
    {
        const float a = float(i) * kPi / 3;
        // The windows are centred midway between the hub and 0.82 of the root radius. For the
        // large gear that is (60 + 173.8) / 2 = 116.9, so windows of radius 40 span 76.9 to 156.9
        // and clear both the hub ring at 60 and the rim ring at 178.
        const float r = (g.hub + g.root * 0.82f) * 0.5f;
        gear = Subtract(gear, Circle(c + std::cos(a) * r, c + std::sin(a) * r, g.holes));
    }
    return gear;
}

Canvas GearPicture(const GearLook& g)
{
    Canvas c(g.size, g.size);
    const float m = float(g.size) * 0.5f;
    const Field gear = Gear(g);
    // The capture copies the whole GearLook, although g is a reference, so the paint doesn't
    // depend on the caller's object.
    const Paint brass = [=](float x, float y)
    {
        const float r = Length(x - m, y - m) / g.tip;
        // Turned metal: fine rings with a sheen across.
        const float rings = 0.5f + 0.5f * std::sin(r * 180.0f);
        // Doubling the angle gives two bright lobes on opposite sides of the wheel, as on metal
        // turned on a lathe.
        const float sheen = 0.5f + 0.5f * std::cos(std::atan2(y - m, x - m) * 2.0f + 0.8f);
        Color k = Mix(Rgb(0xb07a24), Rgb(0xf4cf70), sheen * 0.7f + rings * 0.1f);
        return Shade(k, 1.0f - 0.15f * r);
    };
    Fill(c, Grow(gear, 2), Rgb(0x4a2c06), 1.0f);
    Fill(c, gear, brass, 1.0f);
    Bevel(c, gear, float(g.size) * 0.025f, Rgb(0x5a3408, 0.55f));
    // The rim and hub rings.
    Fill(c, Outline(Circle(m, m, g.root * 0.84f), float(g.size) * 0.006f), Rgb(0x6a4010, 0.6f), 1.0f);
    Fill(c, Outline(Circle(m, m, g.hub), float(g.size) * 0.008f), Rgb(0x6a4010, 0.7f), 1.0f);
    return c;
}

// The axle stays upright on the pin while the gear turns: a bolted cap.
Canvas Axle(int size)
{
    Canvas c(size, size);
    const float m = float(size) * 0.5f, r = float(size) * 0.42f;
    Shadow(c, Circle(m, m, r), 0, r * 0.08f, r * 0.1f, Color{0, 0, 0, 0.5f});
    GlossyBall(c, m, m, r, Rgb(0x9098a8));
    const Field hex = [m, r](float x, float y)
    {
        const float dx = std::fabs(x - m), dy = std::fabs(y - m);
        // The fabs calls fold the plane into one quadrant, so two edge tests describe all six
        // sides. The cap is flat at top and bottom and r * 0.5 from centre to side; its points lie
        // left and right at about 0.577 r.
        return std::max(dx * 0.866f + dy * 0.5f, dy) - r * 0.5f;
    };
    Fill(c, Grow(hex, 1.5f), Rgb(0x2a2e38), 1.0f);
    Fill(c, hex, Linear(m - r, m - r, Rgb(0xe8ecf4), m + r, m + r, Rgb(0x6a7080)), 1.0f);
    Fill(c, Circle(m, m, r * 0.18f), Rgb(0x3a3e48), 1.0f);
    return c;
}

Canvas GearShadow(const GearLook& g)
{
    Canvas c(g.size, g.size);
    // The shadow has no offset, unlike those of the fixed pieces, so it stays centred however the
    // picture is turned. It must use the same GearLook as GearPicture for its windows and teeth to
    // match.
    Shadow(c, Gear(g), 0, 0, float(g.size) * 0.02f, Rgb(0x001018, 0.4f));
    return c;
}

Paint Wood(float y0, float y1, uint32_t seed)
{
    return [=](float x, float y)
    {
        // t is 0 at y0 and 1 at y1 and isn't clamped; y0 and y1 must differ. Callers pass the top
        // and bottom of the shape, so the shading runs from 1.1 down to 0.75 across it.
        const float t = (y - y0) / (y1 - y0);
        // The noise is stretched 20 times further along x than along y, which draws it out into
        // streaks along the plank. It also bends the sine lines below, which otherwise repeat
        // about every 7 texels.
        const float grain = Fbm(x / 120.0f, y / 6.0f, 3, seed);
        const float lines = 0.5f + 0.5f * std::sin(y * 0.9f + grain * 9.0f);
        Color k = Mix(Rgb(0x8a5a2a), Rgb(0xc8925a), grain * 0.6f + lines * 0.3f);
        return Shade(k, 1.1f - 0.35f * t);
    };
}

Paint StoneSurface(float y0, float y1, uint32_t seed)
{
    return [=](float x, float y)
    {
        const float t = (y - y0) / (y1 - y0);
        // Equal scales on both axes give blotches without a direction, in contrast to the wood.
        // Slab, Block, Ramp and Brick each pass their own seed so that their patterns differ.
        const float n = Fbm(x / 30.0f, y / 30.0f, 4, seed);
        Color k = Mix(Rgb(0x5a7478), Rgb(0xa8b8b0), n);
        return Shade(k, 1.12f - 0.35f * t);
    };
}

// A wooden plank of the given length, 48 texels thick, centred in a picture 64 texels high.
Canvas Plank(int length)
{
    Canvas c(length, 64);
    const float l = float(length);
    const Field plank = RoundBox(l * 0.5f, 32, l * 0.5f - 3, 22, 10);
    Shadow(c, plank, 0, 3, 4, Color{0, 0, 0, 0.4f});
    Fill(c, Grow(plank, 1.5f), Rgb(0x3a2008), 1.0f);
    // The wood range 10 to 54 is the plank's own top and bottom, 32 plus and minus 22. The length
    // doubles as the seed, so the two planks get different grain.
    Fill(c, plank, Wood(10, 54, uint32_t(length)), 1.0f);
    Bevel(c, plank, 6, Rgb(0x3a2008, 0.4f));
    for (float x : {22.0f, l - 22})
    {
        GlossyBall(c, x, 22, 4, Rgb(0xb0b8c0));
        GlossyBall(c, x, 42, 4, Rgb(0xb0b8c0));
    }
    return c;
}

Canvas Slab()
{
    Canvas c(256, 64);
    const Field slab = RoundBox(128, 32, 125, 22, 6);
    Shadow(c, slab, 0, 3, 4, Color{0, 0, 0, 0.4f});
    Fill(c, Grow(slab, 1.5f), Rgb(0x1a2a2c), 1.0f);
    Fill(c, slab, StoneSurface(10, 54, 41), 1.0f);
    Bevel(c, slab, 7, Rgb(0x102024, 0.45f));
    Fill(c, Capsule(70, 28, 96, 36, 1.0f), Rgb(0x1a2a2c, 0.6f), 1.0f);
    return c;
}

Canvas Block()
{
    Canvas c(128, 128);
    const Field block = RoundBox(64, 64, 60, 60, 12);
    Shadow(c, block, 0, 3, 4, Color{0, 0, 0, 0.4f});
    Fill(c, Grow(block, 1.5f), Rgb(0x1a2a2c), 1.0f);
    Fill(c, block, StoneSurface(4, 124, 43), 1.0f);
    Bevel(c, block, 10, Rgb(0x102024, 0.45f));
    // A carved wave on its face.
    Fill(c, Arc(64, 84, 30, kPi * 1.1f, kPi * 1.9f, 3), Rgb(0x203a3e, 0.55f), 1.0f);
    Fill(c, Arc(64, 96, 30, kPi * 1.1f, kPi * 1.9f, 3), Rgb(0x203a3e, 0.4f), 1.0f);
    return c;
}

Canvas Rail()
{
    Canvas c(512, 32);
    // A corner radius equal to the half height of 11 gives the rail fully round ends.
    const Field rail = RoundBox(256, 16, 253, 11, 11);
    Shadow(c, rail, 0, 2, 3, Color{0, 0, 0, 0.4f});
    Fill(c, Grow(rail, 1.2f), Rgb(0x4a2c06), 1.0f);
    Fill(c, rail, Linear(0, 5, 0, 27, {{0, Rgb(0xfff0b0)}, {0.45f, Rgb(0xd8a040)}, {1, Rgb(0x7a4a10)}}),
         1.0f);
    return c;
}

Canvas Peg()
{
    Canvas c(64, 64);
    Shadow(c, Circle(32, 32, 28), 0, 2, 3, Color{0, 0, 0, 0.45f});
    Fill(c, Circle(32, 32, 29), Rgb(0x4a2c06), 1.0f);
    GlossyBall(c, 32, 32, 27.5f, Rgb(0xe0a838));
    Fill(c, Outline(Circle(32, 32, 15), 2), Rgb(0x8a5a10, 0.6f), 1.0f);
    return c;
}

// A stone wedge rising to the right, the triangle (8, 122), (250, 122), (250, 8) with rounded corners.
Canvas Ramp()
{
    Canvas c(256, 128);
    // Growing the triangle by 2 rounds its corners. With the rim's further 1.5 it reaches x 253.5
    // and y 125.5, still inside the picture.
    const Field wedge = Grow(Polygon({{8, 122}, {250, 122}, {250, 8}}), 2);
    Shadow(c, wedge, 0, 3, 4, Color{0, 0, 0, 0.4f});
    Fill(c, Grow(wedge, 1.5f), Rgb(0x1a2a2c), 1.0f);
    Fill(c, wedge, StoneSurface(4, 124, 47), 1.0f);
    Bevel(c, wedge, 8, Rgb(0x102024, 0.45f));
    return c;
}

// The endless level's wall stone, 124 wide so that a pair at x 298 and 1178 leaves a shaft centred on
// the playfield; its rows meet every 128 units.
Canvas Brick()
{
    Canvas c(124, 128);
    // The stone with its rim runs from 0.5 to 127.5 in height, so rows stacked every 128 units
    // meet rim to rim. There is no shadow, unlike the free-standing pieces.
    const Field brick = RoundBox(62, 64, 60, 62, 8);
    Fill(c, Grow(brick, 1.5f), Rgb(0x1a2a2c), 1.0f);
    Fill(c, brick, StoneSurface(2, 126, 53), 1.0f);
    Bevel(c, brick, 8, Rgb(0x102024, 0.45f));
    Fill(c, Capsule(14, 64, 110, 64, 1.2f), Rgb(0x102024, 0.5f), 1.0f);
    return c;
}

} // namespace

std::vector<Recipe> TileRecipes()
{
    const GearLook large{512, 16, 246, 212, 60, 40};
    const GearLook small{256, 12, 123, 104, 30, 18};
    std::vector<Recipe> r;
    // The gears are captured by copy because the recipes are run after this function has returned
    // and its locals are gone.
    r.push_back({"tiles/gear_a", [large] { return GearPicture(large); }});
    r.push_back({"tiles/gear_a_axle", [] { return Axle(128); }});
    r.push_back({"tiles/gear_a_shadow", [large] { return GearShadow(large); }});
    r.push_back({"tiles/gear_b", [small] { return GearPicture(small); }});
    r.push_back({"tiles/gear_b_axle", [] { return Axle(64); }});
    r.push_back({"tiles/gear_b_shadow", [small] { return GearShadow(small); }});
    r.push_back({"tiles/plank_a", [] { return Plank(512); }});
    r.push_back({"tiles/plank_b", [] { return Plank(256); }});
    r.push_back({"tiles/slab_a", Slab});
    r.push_back({"tiles/block_a", Block});
    r.push_back({"tiles/rail_a", Rail});
    r.push_back({"tiles/peg_a", Peg});
    r.push_back({"tiles/ramp_a", Ramp});
    r.push_back({"tiles/brick_a", Brick});
    return r;
}

} // namespace texgen
