// StoryArt.cpp -- the cut-scenes' pictures: one for every page of the story, its people, places and sea
#include "Characters.h"
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"

#include <cctype>
#include <cmath>

namespace texgen
{

namespace
{

// Every page picture is 1024 x 576; the cut-scene shows it 1000 units wide between its title band and
// its text band.
constexpr int kW = 1024, kH = 576;

// The colours that set a place's mood, kept as packed hex numbers and unpacked in Water.
struct Place
{
    uint32_t top, bottom, floor;
    uint32_t light; // the colour of the light from above, with its strength as alpha
};

// The values are indices into kPlaces, so a new place needs its row at the same position there.
enum PlaceName
{
    kShallows,
    kCoral,
    kCity,
    kDeep,
    kNight,
    kRed,
};

// Rows follow the order of PlaceName. In the light 0x40fff4d0 the top byte 0x40 is 64 / 255, a
// strength of about 0.25; the night row has 0 there and so gets no rays.
const Place kPlaces[] = {
    {0x5ac8d8, 0x0c4a66, 0xd8c890, 0x40fff4d0}, // the Shallows
    {0xf0a0a0, 0x5a2040, 0xe0b0a0, 0x38ffe0c0}, // the Coral Halls
    {0x6ac0a8, 0x0a3028, 0x6a8a70, 0x30e0ffe0}, // the Sunken City
    {0x1a3a6a, 0x02060e, 0x202838, 0x10a0c0ff}, // the deep
    {0x0e2040, 0x02101e, 0x4a5a60, 0x00ffffff}, // the Shallows at night
    {0x8a2a30, 0x12040a, 0x40201c, 0x20ffa080}, // the warm red deep near the Heart
};

// The water of a place: light from above, a floor of sand or rock with its own ripples.
void Water(Canvas& c, PlaceName where, float floorY, uint32_t seed)
{
    const Place& p = kPlaces[where];
    const Color top = Rgb(p.top), bottom = Rgb(p.bottom), floor = Rgb(p.floor);
    // Writes every pixel, which is why each page calls Water before it draws anything else.
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
        {
            const float n = Fbm(float(x) / 90.0f, float(y) / 60.0f, 3, seed) - 0.5f;
            c.Set(x, y, Shade(Mix(top, bottom, float(y) / float(kH)), 1.0f + 0.1f * n));
        }
    // Splits the packed light: the lower 24 bits are its colour, the top byte its strength.
    const Color light = Rgb(p.light & 0xffffff);
    const float strength = float(p.light >> 24) / 255.0f;
    for (int i = 0; i < 5; ++i)
    {
        const float x0 = 120.0f + float(i) * 190.0f;
        const Paint ray = [=](float x, float y)
        {
            // A bell-shaped ray that leans right and widens downward: at y = 200 the first ray is
            // centred on 190 and 46 wide. The last factor below fades it to nothing at the bottom.
            const float d = (x - (x0 + y * 0.35f)) / (30.0f + y * 0.08f);
            return WithAlpha(light, strength * std::exp(-d * d) * (1.0f - y / float(kH)));
        };
        // Half extents of half the picture around its middle cover the whole canvas, so the paint
        // alone shapes the ray.
        Light(c, RoundBox(kW * 0.5f, kH * 0.5f, kW * 0.5f, kH * 0.5f, 0), ray, 1.0f);
    }
    // A floor at or below the bottom edge means open water. Returning here also keeps the sand's
    // division by kH - floorY away from zero.
    if (floorY >= float(kH))
        return;
    const Paint sand = [=](float x, float y)
    {
        const float n = Fbm(x / 40.0f, y / 14.0f, 3, seed + 1);
        // The sand darkens with depth: for a noise of 0.5 the factor falls from 0.925 at floorY to
        // 0.725 at the bottom edge.
        return Shade(floor, 0.75f + 0.35f * n - 0.2f * (y - floorY) / (float(kH) - floorY));
    };
    // Negative below the dunes, so the ground is the inside of this field. The two sines lift or
    // lower the edge by up to 22 around floorY, and the seed shifts the broader one so that pages
    // differ.
    const Field ground = [=](float x, float y)
    { return floorY + 14.0f * std::sin(x / 130.0f + float(seed)) + 8.0f * std::sin(x / 47.0f) - y; };
    Fill(c, ground, sand, 2.0f);
}

void Bubbles(Canvas& c, uint32_t seed, int count)
{
    Dice dice(seed);
    for (int i = 0; i < count; ++i)
    {
        // Three draws per bubble, in the order x, y, radius; changing their number or order
        // rearranges every page that calls this.
        const float x = dice.Range(0, kW), y = dice.Range(0, kH), r = dice.Range(2, 9);
        Fill(c, Outline(Circle(x, y, r), 1.0f), Rgb(0xffffff, 0.45f), 1.0f, Around(x, y, r + 2, r + 2));
    }
}

void Kelp(Canvas& c, float x0, float bottom, float height, uint32_t colour, float phase)
{
    // The stem is listed from the bottom up in 17 points, swaying 14 to either side of x0. phase
    // chooses where the sway starts, which sets neighbouring stems apart.
    std::vector<Point> pts;
    for (int i = 0; i <= 16; ++i)
        pts.push_back({x0 + std::sin(float(i) * 0.45f + phase) * 14, bottom - float(i) * height / 16.0f});
    Fill(c, Polyline(pts, 7), Rgb(colour, 0.9f), 1.5f);
    // Leaves grow at points 3, 6, 9, 12 and 15. Each ellipse covers its stem point and is turned
    // about it by a negative angle, so it stays attached while its tip lifts.
    for (int i = 3; i < 16; i += 3)
        Fill(c,
             Rotate(Ellipse(pts[size_t(i)].x + 12, pts[size_t(i)].y, 16, 5), pts[size_t(i)].x,
                    pts[size_t(i)].y, -0.5f),
             Rgb(colour, 0.85f), 1.5f);
}

void Coral(Canvas& c, float x0, float y0, float size, uint32_t colour)
{
    std::vector<Field> branches;
    for (int i = 0; i < 6; ++i)
    {
        // -kPi / 2 points straight up, as y grows downward. The six branches fan out from 0.8
        // radians left of that to 0.8 right.
        const float a = -kPi / 2 + (float(i) - 2.5f) * 0.32f;
        const float x1 = x0 + std::cos(a) * size, y1 = y0 + std::sin(a) * size;
        branches.push_back(Capsule(x0, y0, x1, y1, size * 0.06f));
        // A shorter twig continues from the branch's end, turned half a radian to the left, so the
        // coral reaches up to about 1.35 times its size.
        branches.push_back(Capsule(x1, y1, x1 + std::cos(a - 0.5f) * size * 0.35f,
                                   y1 + std::sin(a - 0.5f) * size * 0.35f, size * 0.045f));
    }
    // One union for all branches gives the coral a single dark rim; filled one by one, each branch
    // would draw its rim across its neighbours.
    const Field all = Union(branches);
    Fill(c, Grow(all, 2), Shade(Rgb(colour), 0.5f), 1.0f);
    Fill(c, all, Linear(0, y0 - size, Tint(Rgb(colour), 0.3f), 0, y0, Rgb(colour)), 1.0f);
}

// Towers of the sunken city; lit windows when the lantern burns again.
void Towers(Canvas& c, uint32_t colour, bool lit, float floorY)
{
    for (int i = 0; i < 6; ++i)
    {
        // Heights repeat 200, 270, 340 across the six towers. floorY is the foot of the walls, and
        // the dome rises another 40 above h.
        const float x = 90.0f + float(i) * 170.0f, h = 200.0f + float((i * 37) % 3) * 70.0f;
        const Field tower = Union(RoundBox(x, floorY - h * 0.5f, 50, h * 0.5f, 6), Circle(x, floorY - h, 40));
        Fill(c, tower, Rgb(colour, 0.92f), 1.5f);
        for (int w = 0; w < 3; ++w)
        {
            // The lowest window sits a quarter of the height up and the others follow every 50. On
            // the lowest tower that is 50, 100 and 150 above the floor, below its 200.
            const Field window = RoundBox(x, floorY - h * 0.25f - float(w) * 50.0f, 10, 16, 8);
            Fill(c, window, lit ? Rgb(0xffe090) : Rgb(0x04100c, 0.8f), 1.0f);
            if (lit)
                Glow(c, window, 14, Rgb(0xffd070, 0.5f), true);
        }
    }
}

// k wraps around seven colours, so callers can pass a plain loop counter, but it must not be
// negative.
void Orbel(Canvas& c, float x, float y, float r, int k)
{
    GlossyBall(c, x, y, r, Rgb(kOrbelColours[k % 7]), 0.5f);
    BallHighlight(c, x, y, r, 0.7f);
}

// Orbels adrift across the picture, between heights y0 and y1.
void Scatter(Canvas& c, int count, uint32_t seed, float y0, float y1, float r0, float r1)
{
    Dice dice(seed);
    // The colour follows the counter rather than the dice, so seven orbels in a row show seven
    // different entries of the palette.
    for (int i = 0; i < count; ++i)
        Orbel(c, dice.Range(50, 970), dice.Range(y0, y1), dice.Range(r0, r1), i);
}

// A heap of orbels, rows narrowing upward, centred on cx with its foot at y.
void Heap(Canvas& c, float cx, float y, int rows, float r, uint32_t seed)
{
    Dice dice(seed);
    for (int row = 0; row < rows; ++row)
    {
        // The bottom row has one orbel more than there are rows and the top row has two: three
        // rows hold 4, 3 and 2.
        const int n = rows - row + 1;
        for (int i = 0; i < n; ++i)
        {
            // Each row is centred on cx and one orbel shorter than the row below, which shifts it
            // by half an orbel into the gaps. For the same reason the rows rise by only 1.7 r
            // instead of 2 r.
            const float x = cx + (float(i) - float(n - 1) * 0.5f) * r * 2.0f;
            // A draw of exactly 7 would still be a valid colour, because Orbel takes the
            // remainder.
            Orbel(c, x, y - r - float(row) * r * 1.7f, r, int(dice.Range(0, 7)));
        }
    }
}

// (x, y) is the middle of the box and s its half width; the box is 0.55 s high to each side, and
// the lid comes on top of that.
void Chest(Canvas& c, float x, float y, float s, bool open)
{
    const Field box = RoundBox(x, y, s, s * 0.55f, s * 0.08f);
    Shadow(c, box, 0, 6, 10, Rgb(0x000000, 0.4f));
    Fill(c, Grow(box, 3), Rgb(0x2a1404), 1.0f);
    Fill(c, box, Linear(0, y - s * 0.55f, Rgb(0xa8683a), 0, y + s * 0.55f, Rgb(0x5a3010)), 1.0f);
    for (float dx : {-0.75f, 0.75f})
        Fill(c, RoundBox(x + dx * s, y, s * 0.08f, s * 0.55f, 2), Rgb(0xd8a040), 1.0f);
    if (open)
    {
        // The open lid stands on the box's top edge and narrows toward its far side.
        const Field lid = Polygon({{x - s, y - s * 0.55f},
                                   {x + s, y - s * 0.55f},
                                   {x + s * 0.85f, y - s * 1.35f},
                                   {x - s * 0.85f, y - s * 1.35f}});
        Fill(c, Grow(lid, 3), Rgb(0x2a1404), 1.0f);
        Fill(c, lid, Linear(0, y - s * 1.35f, Rgb(0x9a5a2a), 0, y - s * 0.55f, Rgb(0x5a3010)), 1.0f);
        // The glow and then the coins are painted after the lid, so they appear in front of it, at
        // the mouth of the chest.
        Glow(c, Ellipse(x, y - s * 0.6f, s * 0.9f, s * 0.25f), s * 0.6f, Rgb(0xffd070, 0.8f), true);
        for (int i = 0; i < 7; ++i)
            StarCoin(c, x - s * 0.7f + float(i) * s * 0.23f, y - s * 0.6f + float(i % 2) * 4, s * 0.12f);
    }
    else
    {
        // The closed lid reaches down to 0.48 s above the centre, past the box's top at 0.55 s, so
        // no water shows between them.
        const Field lid = RoundBox(x, y - s * 0.7f, s, s * 0.22f, s * 0.2f);
        Fill(c, Grow(lid, 3), Rgb(0x2a1404), 1.0f);
        Fill(c, lid, Linear(0, y - s * 0.92f, Rgb(0xb87848), 0, y - s * 0.48f, Rgb(0x6a3a14)), 1.0f);
        Padlock(c, x, y - s * 0.1f, s * 0.55f);
    }
}

void Key(Canvas& c, float x, float y, float s, float angle)
{
    // The key is built lying flat, ring to the left and teeth down, and turned as a whole about
    // (x, y). The gradient below is not turned with it, so the light comes from the upper left at
    // any angle.
    const Field key = Rotate(Union({Outline(Circle(x - s * 0.55f, y, s * 0.28f), s * 0.09f),
                                    Capsule(x - s * 0.28f, y, x + s * 0.6f, y, s * 0.08f),
                                    RoundBox(x + s * 0.45f, y + s * 0.16f, s * 0.06f, s * 0.14f, 1),
                                    RoundBox(x + s * 0.25f, y + s * 0.14f, s * 0.05f, s * 0.11f, 1)}),
                             x, y, angle);
    Glow(c, key, s * 0.35f, Rgb(0xffe080, 0.6f), true);
    Fill(c, Grow(key, 2), Rgb(0x5a3a08), 1.0f);
    Fill(c, key, Linear(x - s, y - s * 0.3f, Rgb(0xfff0a0), x + s, y + s * 0.3f, Rgb(0xd8981c)), 1.0f);
}

// A diver: the player, in a round brass helmet with a lamp.
void Diver(Canvas& c, float x, float y, float s, bool lamp)
{
    // Every part is placed relative to (x, y) at the chest. The figure reaches about 0.58 s up to
    // the top of the helmet and 1.04 s down to the fins, so s = 130 needs some 75 above and 135
    // below.
    const Field legs = Union(Capsule(x - s * 0.12f, y + s * 0.3f, x - s * 0.28f, y + s * 0.85f, s * 0.1f),
                             Capsule(x + s * 0.12f, y + s * 0.3f, x + s * 0.2f, y + s * 0.88f, s * 0.1f));
    const Field fins = Union(Ellipse(x - s * 0.34f, y + s * 0.95f, s * 0.2f, s * 0.06f),
                             Ellipse(x + s * 0.26f, y + s * 0.98f, s * 0.2f, s * 0.06f));
    const Field body = RoundBox(x, y + s * 0.1f, s * 0.26f, s * 0.3f, s * 0.14f);
    const Field arms = Union(Capsule(x - s * 0.22f, y - s * 0.05f, x - s * 0.5f, y + s * 0.25f, s * 0.08f),
                             Capsule(x + s * 0.22f, y - s * 0.05f, x + s * 0.5f, y - s * 0.2f, s * 0.08f));
    // Legs, body and arms are joined before filling, so the dark rim follows the outline of the
    // suit and not the joints.
    const Field suit = Union({legs, body, arms});
    Fill(c, Grow(suit, 2), Rgb(0x0a1a24), 1.0f);
    Fill(c, suit, Linear(0, y - s * 0.2f, Rgb(0xe87a30), 0, y + s * 0.9f, Rgb(0x9a3a18)), 1.0f);
    Fill(c, Grow(fins, 2), Rgb(0x0a1a24), 1.0f);
    Fill(c, fins, Rgb(0x1a5a7a), 1.0f);
    // The helmet covers the top of the suit, and its window has to follow it.
    GlossyBall(c, x, y - s * 0.32f, s * 0.26f, Rgb(0xd8a040), 0.5f);
    Fill(c, Circle(x + s * 0.02f, y - s * 0.32f, s * 0.14f),
         Radial(x, y - s * 0.36f, s * 0.16f, {{0, Rgb(0xbff0ff)}, {1, Rgb(0x2a6a8a)}}), 1.0f);
    Fill(c, Outline(Circle(x + s * 0.02f, y - s * 0.32f, s * 0.14f), s * 0.03f), Rgb(0x7a5010), 1.0f);
    if (lamp)
    {
        // The lamp sits at the end of the raised right arm, so its light points right; its beam
        // widens until 2.6 s from the centre and fades out there.
        Glow(c, Circle(x + s * 0.5f, y - s * 0.22f, s * 0.06f), s * 0.2f, Rgb(0xfff0b0, 0.9f), true);
        Light(
            c,
            Polygon(
                {{x + s * 0.5f, y - s * 0.22f}, {x + s * 2.6f, y - s * 0.9f}, {x + s * 2.6f, y + s * 0.5f}}),
            Linear(x + s * 0.5f, y, Rgb(0xfff4c0, 0.35f), x + s * 2.6f, y, Rgb(0xfff4c0, 0)), 6.0f);
    }
}

// A character of the story, scaled from its 320 x 200 drawing, its feet near (x, y).
void Character(Canvas& c, int who, float x, float y, float scale, bool mirrored = false)
{
    // The figure is drawn on its own canvas first, because mirroring and scaling work on finished
    // pixels.
    Canvas figure(320, 200);
    DrawCharacter(figure, who);
    if (mirrored)
        figure = figure.MirroredX();
    const int w = int(320 * scale), h = int(200 * scale);
    const Canvas sized = figure.Resized(w, h);
    // Centres the figure on x and puts its lower edge at y. At scale 3 with y = 560 the top row
    // lands at -40, so Over is handed rows outside the picture.
    const int left = int(x) - w / 2, top = int(y) - h;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
        {
            // The drawing ends flat at its foot: that edge melts into the sand or the water.
            const Color p = sized.Get(i, j);
            // Full strength down to 82% of the height, then a smooth fall: in a figure 200 high it
            // starts at row 164 and is at half near row 182.
            const float foot = 1.0f - Smoothstep(float(h) * 0.82f, float(h), float(j));
            if (p.a > 0.0f)
                c.Over(left + i, top + j, Color{p.r, p.g, p.b, 1.0f}, p.a * foot);
        }
}

void Fishes(Canvas& c, float cx, float cy, int n, uint32_t colour, uint32_t seed)
{
    Dice dice(seed);
    for (int i = 0; i < n; ++i)
    {
        // The school stays within 160 to either side and 60 above or below its centre, with bodies
        // at 0.7 to 1.2 times the base size.
        const float x = cx + dice.Range(-160, 160), y = cy + dice.Range(-60, 60), s = dice.Range(0.7f, 1.2f);
        const Field fish =
            Union(Ellipse(x, y, 22 * s, 9 * s),
                  Polygon({{x + 16 * s, y}, {x + 32 * s, y - 10 * s}, {x + 32 * s, y + 10 * s}}));
        Fill(c, fish, Rgb(colour, 0.8f), 1.5f);
    }
}

// Little sea folk: a fish, a starfish or a baby turtle, small.
void SeaFolk(Canvas& c, float x, float y, float s, int kind)
{
    // 0 is the fish and 1 the starfish; any other value draws the turtle.
    if (kind == 0)
    {
        const Field fish =
            Union(Ellipse(x, y, s * 0.5f, s * 0.32f),
                  Polygon({{x + s * 0.35f, y}, {x + s * 0.7f, y - s * 0.3f}, {x + s * 0.7f, y + s * 0.3f}}));
        Fill(c, Grow(fish, 2), Rgb(0x6a2a08), 1.0f);
        Fill(c, fish, Linear(x, y - s * 0.3f, Rgb(0xffc060), x, y + s * 0.3f, Rgb(0xf06a20)), 1.0f);
    }
    else if (kind == 1)
    {
        // Growing a distance field rounds its convex corners, which turns the star's sharp points
        // into blunt arms.
        const Field star = Grow(Star(x, y, s * 0.55f, s * 0.24f, 5, 0.15f), s * 0.06f);
        Fill(c, Grow(star, 2), Rgb(0x6a1020), 1.0f);
        Fill(c, star, Radial(x, y, s * 0.6f, {{0, Rgb(0xffb0a0)}, {1, Rgb(0xe8405a)}}), 1.0f);
    }
    else
    {
        // The head goes first, so that the shell painted after it overlaps the neck.
        Fill(c, Grow(Circle(x - s * 0.5f, y, s * 0.18f), 2), Rgb(0x1a4010), 1.0f);
        Fill(c, Circle(x - s * 0.5f, y, s * 0.18f), Rgb(0x8ad060), 1.0f);
        Fill(c, Grow(Ellipse(x, y, s * 0.42f, s * 0.3f), 2), Rgb(0x3a2a08), 1.0f);
        Fill(c, Ellipse(x, y, s * 0.42f, s * 0.3f),
             Radial(x, y, s * 0.45f, {{0, Rgb(0x9ac850)}, {1, Rgb(0x3a7a28)}}), 1.0f);
    }
    Fill(c, Circle(x - s * 0.2f, y - s * 0.05f, s * 0.08f), Rgb(0xffffff), 1.0f);
    Fill(c, Circle(x - s * 0.21f, y - s * 0.04f, s * 0.045f), Rgb(0x101010), 1.0f);
}

void SkullOrbel(Canvas& c, float x, float y, float r)
{
    GlossyBall(c, x, y, r, Rgb(0x3a1a4a));
    // The red glow and the skull share a centre slightly below the ball's; the glow must come
    // between ball and skull to shine from behind the bone.
    Glow(c, Circle(x, y + r * 0.08f, r * 0.33f), r * 0.3f, Rgb(0xff3040, 0.35f), true);
    Skull(c, x, y + r * 0.08f, r * 1.2f, Rgb(0xf2e8d4), Rgb(0x200818));
}

// light runs from 0, out, to 1, full. It scales the reach and alpha of the glow and the alpha of
// the beams, while the glass below knows only lit and unlit.
void Lantern(Canvas& c, float x, float y, float s, float light)
{
    if (light > 0)
    {
        Glow(c, Circle(x, y, s * 0.5f), s * 2.5f * light, Rgb(0xffd070, 0.7f * light), true);
        // Eight narrow wedges, 45 degrees apart and turned by 0.2 so that none is level or
        // upright. They start at the centre and have to precede the cage, which hides where they
        // meet.
        for (int i = 0; i < 8; ++i)
        {
            const float a = float(i) * kPi / 4 + 0.2f;
            Light(c,
                  Polygon({{x, y},
                           {x + std::cos(a - 0.08f) * s * 6, y + std::sin(a - 0.08f) * s * 6},
                           {x + std::cos(a + 0.08f) * s * 6, y + std::sin(a + 0.08f) * s * 6}}),
                  Radial(x, y, s * 6, {{0, Rgb(0xfff0b0, 0.35f * light)}, {1, Rgb(0xfff0b0, 0)}}), 4.0f);
        }
    }
    // Body, cap and carrying ring form one field and thus share one dark rim.
    const Field cage = Union({RoundBox(x, y, s * 0.5f, s * 0.7f, s * 0.2f),
                              RoundBox(x, y - s * 0.85f, s * 0.3f, s * 0.12f, 3),
                              Outline(Circle(x, y - s * 1.1f, s * 0.2f), s * 0.05f)});
    Fill(c, Grow(cage, 3), Rgb(0x10140c), 1.0f);
    Fill(c, cage, Rgb(0x4a5a3a), 1.0f);
    Fill(c, RoundBox(x, y, s * 0.36f, s * 0.56f, s * 0.16f),
         light > 0 ? Radial(x, y, s * 0.6f, {{0, Rgb(0xfffff0)}, {1, Rgb(0xffc040)}})
                   : Radial(x, y, s * 0.6f, {{0, Rgb(0x3a4a48)}, {1, Rgb(0x141c1c)}}),
         1.0f);
    // The bars come after the glass, or the light would cover them.
    for (float dx : {-0.18f, 0.18f})
        Fill(c, Capsule(x + dx * s, y - s * 0.6f, x + dx * s, y + s * 0.6f, s * 0.03f), Rgb(0x10140c), 1.0f);
}

// The Heart of the Tide: a great glowing orb of light in the dark, pulsing rings around it.
void Heart(Canvas& c, float x, float y, float r, float awake)
{
    // awake runs from 0, asleep, to 1. It widens the glow from 0.8 r to 2.4 r, and even at 0 the
    // glow keeps an alpha of 0.4.
    Glow(c, Circle(x, y, r), r * (0.8f + 1.6f * awake), Rgb(0xff6040, 0.4f + 0.5f * awake), true);
    // The rings lie at 1.45, 1.9 and 2.35 r, fainter outward. The first has alpha 0.27 * 0.3 =
    // 0.081 when asleep and 0.351 when fully awake.
    for (int i = 1; i <= 3; ++i)
        Fill(c, Outline(Circle(x, y, r * (1.0f + 0.45f * float(i))), 2.0f + awake * 2),
             Rgb(0xffb080, (0.35f - 0.08f * float(i)) * (0.3f + awake)), 3.0f);
    Fill(c, Circle(x, y, r),
         Radial(
             x - r * 0.25f, y - r * 0.3f, r * 1.2f,
             {{0, Mix(Rgb(0x803028), Rgb(0xfff4d0), awake)}, {1, Mix(Rgb(0x301010), Rgb(0xff7040), awake)}}),
         1.0f);
}

void Pegs(Canvas& c, float y0)
{
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 9; ++i)
        {
            // The middle row is shifted by half a spacing, so its pegs stand between those above
            // and below.
            const float x = 110.0f + float(i) * 100.0f + float(row % 2) * 50.0f, y = y0 + float(row) * 80.0f;
            GlossyBall(c, x, y, 11, Rgb(0xd8a040), 0.5f);
        }
}

void FallingStar(Canvas& c, float x, float y, float s)
{
    // The tail runs up and to the left and fades to nothing, so the star seems to fall to the
    // lower right. The star is painted over the tail's bright end.
    Light(c, Capsule(x, y, x - s * 3, y - s * 5, s * 0.3f),
          Linear(x, y, Rgb(0xfff0b0, 0.7f), x - s * 3, y - s * 5, Rgb(0xfff0b0, 0)), 3.0f);
    GoldStar(c, x, y, s);
}

void Skyline(Canvas& c, float seaY)
{
    // The surface seen from below: a bright wavering band.
    const Paint surface = [=](float x, float y)
    {
        // The product of the sines lies between -1 and 1, which puts w between 0 and 1 and the
        // band's alpha between 0.55 and 0.85.
        const float w = 0.5f + 0.5f * std::sin(x / 37.0f) * std::sin(x / 91.0f + 1.3f);
        return Rgb(0xe8fcff, (0.55f + 0.3f * w) * (1.0f - Smoothstep(seaY - 10, seaY + 30, y)));
    };
    // The box runs from the top edge to seaY + 30, exactly where the fade reaches zero, so its
    // lower side leaves no visible line.
    Fill(c, RoundBox(kW * 0.5f, seaY * 0.5f + 15, kW * 0.5f, seaY * 0.5f + 15, 0), surface, 1.0f);
}

void Current(Canvas& c, uint32_t seed)
{
    Dice dice(seed);
    for (int i = 0; i < 14; ++i)
    {
        const float x = dice.Range(60, 960), y = dice.Range(60, 300), len = dice.Range(120, 260);
        // The centre lies len to the right of x, and the angles cover the lower left of the
        // circle, so the stroke starts close to x and sweeps down and to the right.
        Fill(c, Arc(x + len, y, len, kPi * 0.55f, kPi * 0.95f, 2.5f), Rgb(0xffffff, 0.35f), 3.0f);
    }
}

void Door(Canvas& c, float x, float y, float s, bool overgrown)
{
    // y is the door's foot. The straight part is 1.2 s high and the round top adds 0.8 s, 2 s in
    // all, which is also the span of the gradient.
    const Field arch =
        Union(RoundBox(x, y - s * 0.6f, s * 0.8f, s * 0.6f, 0), Circle(x, y - s * 1.2f, s * 0.8f));
    Fill(c, Grow(arch, 18), Rgb(0xc87a70), 2.0f);
    Fill(c, arch, Linear(0, y - s * 2, Rgb(0x6a3a28), 0, y, Rgb(0x3a1a10)), 1.0f);
    Fill(c, Capsule(x, y - s * 1.9f, x, y, 3), Rgb(0x1a0a04), 1.0f);
    Fill(c, Circle(x, y - s * 0.6f, s * 0.12f), Rgb(0xd8a040), 1.0f);
    // The corals are painted last and stand in front of the door along its foot, alternately 0.7
    // and 0.95 s in size.
    if (overgrown)
        for (int i = 0; i < 5; ++i)
            Coral(c, x - s * 0.7f + float(i) * s * 0.35f, y, s * (0.7f + 0.25f * float(i % 2)),
                  i % 2 ? 0xf08070 : 0xffa050);
}

struct Page
{
    const char* id; // the page's text id, lower-cased it names the picture
    // A plain function pointer, so a page's lambda cannot capture anything; its numbers have to be
    // in its own body.
    void (*draw)(Canvas&);
};

// One function a page: the place first, then what stands in it.
const Page kPages[] = {
    {"CS_1_02_A",
     [](Canvas& c)
     {
         Water(c, kShallows, 470, 11);
         // A veil that is clear around (760, 440) and darkens with distance. It has to follow the
         // water and precede the star and the diver, which stay bright.
         Fill(c, RoundBox(kW * 0.5f, kH * 0.5f, kW * 0.5f, kH * 0.5f, 0),
              Radial(760, 440, 700, {{0, Rgb(0x02101a, 0)}, {1, Rgb(0x02101a, 0.45f)}}), 1.0f);
         Glow(c, Circle(760, 440, 16), 70, Rgb(0xffe080, 0.8f), true);
         GoldStar(c, 760, 440, 14);
         Diver(c, 260, 250, 130, true);
         Kelp(c, 60, 560, 300, 0x1f5a40, 0);
         Kelp(c, 960, 560, 260, 0x1f5a40, 2);
     }},
    {"CS_1_02_B",
     [](Canvas& c)
     {
         Water(c, kShallows, 460, 12);
         Chest(c, 512, 420, 150, false);
         Heap(c, 250, 500, 3, 30, 1);
         Heap(c, 780, 500, 3, 30, 2);
         // Six orbels of radius 24 stand only 45 apart, so they overlap a little; painted after
         // the chest, they lie in front of its lid.
         for (int i = 0; i < 6; ++i)
             Orbel(c, 400 + float(i) * 45, 330 - float(i % 2) * 16, 24, i);
         Bubbles(c, 3, 16);
     }},
    {"CS_1_06_A",
     [](Canvas& c)
     {
         // A floor at 600 is below the picture's 576 rows, so no sand is drawn.
         Water(c, kShallows, 600, 13);
         Skyline(c, 90);
         // Reaches down to 100, a dark slab over most of the bright surface that Skyline has just
         // painted.
         Fill(c, RoundBox(kW * 0.5f, 40, kW * 0.5f, 60, 0), Rgb(0x20283a, 0.7f), 2.0f);
         Current(c, 4);
         Scatter(c, 18, 5, 140, 540, 14, 30);
     }},
    {"CS_1_06_B",
     [](Canvas& c)
     {
         Water(c, kShallows, 500, 14);
         Heap(c, 250, 520, 3, 30, 6);
         Heap(c, 760, 520, 4, 28, 7);
         // A heap's top lies at y - 2r - 1.7r * (rows - 1): 358 on the left and about 321 on the
         // right. The first two creatures are placed at those heights, so moving a heap means
         // moving its rider.
         SeaFolk(c, 250, 330, 60, 0);
         SeaFolk(c, 760, 300, 60, 1);
         SeaFolk(c, 500, 470, 54, 2);
         Bubbles(c, 8, 12);
     }},
    {"CS_1_06_C",
     [](Canvas& c)
     {
         Water(c, kShallows, 450, 15);
         Character(c, 0, 330, 520, 1.3f);
         SeaFolk(c, 650, 470, 56, 0);
         SeaFolk(c, 760, 490, 56, 1);
         SeaFolk(c, 870, 470, 50, 2);
         Kelp(c, 980, 560, 280, 0x1f5a40, 1);
     }},
    {"CS_1_08_A",
     [](Canvas& c)
     {
         Water(c, kShallows, 480, 16);
         for (int i = 0; i < 9; ++i)
             Kelp(c, 380 + float(i) * 70, 570, 240 + float(i % 3) * 50, i % 2 ? 0x2a6a40 : 0x1f5a40,
                  float(i));
         Key(c, 640, 440, 60, -0.4f);
         // Three short stems painted after the key, and rising to 420 around its 440, leave it
         // half hidden in the kelp.
         for (int i = 0; i < 3; ++i)
             Kelp(c, 600 + float(i) * 60, 570, 150, 0x1a4a30, float(i) + 3);
         Character(c, 2, 220, 540, 1.15f);
     }},
    {"CS_1_08_B",
     [](Canvas& c)
     {
         Water(c, kShallows, 470, 17);
         Chest(c, 700, 440, 130, false);
         Character(c, 2, 300, 540, 1.2f, true);
         Bubbles(c, 9, 14);
     }},
    {"CS_1_11_A",
     [](Canvas& c)
     {
         // The night has no light rays, so the brightness of this page comes from the surface, the
         // moon and the falling stars.
         Water(c, kNight, 500, 18);
         Skyline(c, 60);
         Fill(c, Circle(820, 40, 34), Rgb(0xfff8e0, 0.85f), 3.0f);
         FallingStar(c, 240, 220, 22);
         FallingStar(c, 520, 330, 28);
         FallingStar(c, 760, 250, 18);
         FallingStar(c, 420, 460, 20);
         Bubbles(c, 10, 10);
     }},
    {"CS_1_11_B",
     [](Canvas& c)
     {
         Water(c, kNight, 540, 19);
         Pegs(c, 300);
         // The glow precedes the character, whose drawing spans 160 to 360 here, and so surrounds
         // it from behind.
         Glow(c, Circle(240, 280, 60), 160, Rgb(0xff90e0, 0.45f), true);
         Character(c, 4, 240, 360, 1.0f);
         FallingStar(c, 700, 200, 18);
     }},
    {"CS_1_15_A",
     [](Canvas& c)
     {
         Water(c, kShallows, 460, 20);
         Fill(c, Ellipse(512, 470, 150, 60), Rgb(0x041018, 0.85f), 20.0f);
         for (int i = 0; i < 5; ++i)
             Coral(c, 100 + float(i) * 200, 520, 100, i % 2 ? 0xf08a70 : 0xf0c060);
         Fishes(c, 700, 220, 7, 0xffe0a0, 21);
         Bubbles(c, 11, 14);
     }},
    {"CS_1_15_B",
     [](Canvas& c)
     {
         Water(c, kShallows, 470, 21);
         // The dark hollow spans 250 to 590 in height. The five rows of the heap, 20 orbels in
         // all, top out at 256 and so just fit inside.
         Fill(c, Ellipse(512, 420, 260, 170), Rgb(0x020a10, 0.9f), 30.0f);
         Heap(c, 512, 520, 5, 30, 22);
         Diver(c, 900, 260, 110, true);
     }},
    {"CS_2_01_A",
     [](Canvas& c)
     {
         Water(c, kCoral, 480, 22);
         // The sizes repeat 130, 170 and 210 while the colours alternate, so the same pairing
         // returns only after six corals.
         for (int i = 0; i < 8; ++i)
             Coral(c, 40 + float(i) * 135, 540, 130 + float(i % 3) * 40, i % 2 ? 0xff8a60 : 0xf070a0);
         Fishes(c, 520, 200, 9, 0xffd0e0, 23);
     }},
    {"CS_2_01_B",
     [](Canvas& c)
     {
         Water(c, kCoral, 470, 23);
         Coral(c, 900, 520, 170, 0xff8a60);
         Character(c, 5, 360, 540, 1.3f);
         SkullOrbel(c, 800, 300, 44);
         Bubbles(c, 12, 12);
     }},
    {"CS_2_08_A",
     [](Canvas& c)
     {
         Water(c, kCoral, 500, 24);
         // The door's foot uses the same 500 as the floor of the water, which makes it stand on
         // the sand; the two numbers belong together.
         Door(c, 512, 500, 170, false);
         Coral(c, 150, 520, 160, 0xf070a0);
         Coral(c, 880, 520, 150, 0xff8a60);
         Glow(c, Circle(512, 380, 30), 60, Rgb(0xffd070, 0.4f), true);
     }},
    {"CS_2_08_B",
     [](Canvas& c)
     {
         Water(c, kCoral, 500, 25);
         Door(c, 640, 500, 150, true);
         Character(c, 2, 250, 540, 1.1f, true);
         Key(c, 390, 300, 50, 0.3f);
     }},
    {"CS_2_15_A",
     [](Canvas& c)
     {
         Water(c, kCoral, 490, 26);
         for (int i = 0; i < 7; ++i)
         {
             Coral(c, 60 + float(i) * 150, 540, 140, i % 2 ? 0xff9a70 : 0xf890b0);
             // Each light hangs at 420 over its own coral's x and is painted after it, so it
             // shines among the branches.
             Glow(c, Circle(60 + float(i) * 150, 420, 8), 40, Rgb(0xfff0c0, 0.7f), true);
             GoldStar(c, 60 + float(i) * 150, 420, 9);
         }
     }},
    {"CS_2_15_B",
     [](Canvas& c)
     {
         Water(c, kCoral, kH, 27);
         // The haze starts at alpha 0 on its upper edge, so it rises out of the water without a
         // line.
         Fill(c, RoundBox(kW * 0.5f, 470, kW * 0.5f, 110, 0),
              Linear(0, 360, Rgb(0x0a3028, 0), 0, 576, Rgb(0x0a3028, 0.95f)), 1.0f);
         // The floor at 620 is below the picture, which cuts off the towers' feet. Only their
         // upper parts show, with domes topping out at 380, 310 and 240.
         Towers(c, 0x1a4a3a, false, 620);
         Current(c, 28);
         Diver(c, 512, 200, 100, false);
     }},
    {"CS_3_01_A",
     [](Canvas& c)
     {
         Water(c, kCity, 520, 29);
         // The towers' feet are 20 below the floor line, so they are sunk into the sand where it
         // lies lowest instead of hovering over a dip.
         Towers(c, 0x1a5a48, false, 540);
         Fishes(c, 300, 160, 6, 0xc0ffe0, 30);
     }},
    {"CS_3_01_B",
     [](Canvas& c)
     {
         Water(c, kCity, 520, 31);
         Towers(c, 0x235a4a, false, 540);
         Fill(c, RoundBox(512, 540, 300, 40, 10), Rgb(0x3a5a48), 1.5f);
         Character(c, 1, 512, 520, 1.35f);
     }},
    {"CS_3_01_C",
     [](Canvas& c)
     {
         Water(c, kCity, 520, 32);
         // The block's top is at 410 and the heap's foot at 420, so the orbels rest on it with a
         // small overlap.
         Fill(c, RoundBox(680, 470, 200, 60, 10), Rgb(0x4a6a58), 1.5f);
         Heap(c, 680, 420, 3, 26, 33);
         Glow(c, Circle(680, 360, 60), 90, Rgb(0xfff0c0, 0.5f), true);
         Character(c, 1, 260, 540, 1.15f, true);
     }},
    {"CS_3_08_A",
     [](Canvas& c)
     {
         Water(c, kCity, 530, 34);
         Fill(c, RoundBox(512, 400, 70, 200, 8), Rgb(0x1a4a3a), 1.5f);
         // Light 0 skips the glow and the beams and leaves the glass dark. The lantern's body
         // reaches down to 233 and covers the top of the pillar at 200.
         Lantern(c, 512, 170, 90, 0);
         Towers(c, 0x143a30, false, 560);
     }},
    {"CS_3_08_B",
     [](Canvas& c)
     {
         Water(c, kCity, 530, 35);
         // The dark clouds come before the character and therefore stay behind it.
         for (int i = 0; i < 4; ++i)
             Fill(c, Ellipse(150 + float(i) * 240, 200 + float(i % 2) * 120, 110, 50), Rgb(0x020806, 0.6f),
                  24.0f);
         Character(c, 3, 512, 520, 1.4f);
     }},
    {"CS_3_15_A",
     [](Canvas& c)
     {
         Water(c, kCity, 520, 36);
         Towers(c, 0x143a30, false, 540);
         Heap(c, 512, 540, 6, 28, 37);
     }},
    {"CS_3_15_B",
     [](Canvas& c)
     {
         Water(c, kCity, 520, 38);
         Fill(c, RoundBox(512, 400, 60, 200, 8), Rgb(0x1a4a3a), 1.5f);
         // At 0.35 the glow reaches 80 * 2.5 * 0.35 = 70 with alpha 0.245, a weak light between
         // the dark lantern and the full one of later pages.
         Lantern(c, 512, 170, 80, 0.35f);
         Heap(c, 230, 540, 3, 26, 39);
         Heap(c, 790, 540, 3, 26, 40);
     }},
    {"CS_4_01_A",
     [](Canvas& c)
     {
         Water(c, kDeep, kH, 41);
         Fill(c, Polygon({{0, 160}, {520, 200}, {560, 240}, {0, 260}}), Rgb(0x0a2030), 2.0f);
         // Repeats the upper edge of the ledge above as a thin strip, lighting its rim; the shared
         // corners must move together.
         Fill(c, Polygon({{0, 160}, {520, 200}, {530, 206}, {0, 170}}), Rgb(0x3a6a70, 0.8f), 2.0f);
         for (int i = 0; i < 3; ++i)
             Fill(c, RoundBox(80 + float(i) * 140, 120, 30, 50, 4), Rgb(0x143a30), 1.5f);
         Diver(c, 700, 330, 90, true);
     }},
    {"CS_4_01_B",
     [](Canvas& c)
     {
         Water(c, kDeep, kH, 42);
         Heart(c, 512, 470, 40, 0.1f);
         Bubbles(c, 43, 8);
     }},
    {"CS_4_01_C",
     [](Canvas& c)
     {
         Water(c, kDeep, kH, 44);
         Heart(c, 512, 380, 80, 0.5f);
         Dice dice(45);
         for (int i = 0; i < 16; ++i)
         {
             // A random angle and distance place the orbels around the Heart. The height is
             // squashed to 0.55, which makes a flat ring from a round one and keeps x between 92
             // and 932.
             const float a = dice.Range(0, 2 * kPi), d = dice.Range(130, 420);
             Orbel(c, 512 + std::cos(a) * d, 380 + std::sin(a) * d * 0.55f, dice.Range(10, 22), i);
         }
     }},
    {"CS_4_08_A",
     [](Canvas& c)
     {
         Water(c, kRed, 520, 46);
         Glow(c, Circle(620, 300, 80), 200, Rgb(0xff90e0, 0.35f), true);
         Character(c, 4, 620, 400, 1.2f);
         Diver(c, 280, 320, 100, false);
     }},
    {"CS_4_08_B",
     [](Canvas& c)
     {
         Water(c, kRed, kH, 47);
         Character(c, 6, 560, 480, 2.2f, true);
         // The veil dims the water and the huge figure but not the diver, who is painted after it
         // and so stands out in front.
         Fill(c, RoundBox(kW * 0.5f, kH * 0.5f, kW * 0.5f, kH * 0.5f, 0), Rgb(0x12040a, 0.35f), 1.0f);
         Diver(c, 160, 260, 80, true);
     }},
    {"CS_4_15_A",
     [](Canvas& c)
     {
         Water(c, kRed, 520, 48);
         Heart(c, 512, 330, 110, 0.25f);
         // Painted after the Heart, the heap stands in front and lets its glow show around the
         // orbels.
         Heap(c, 512, 530, 6, 30, 49);
     }},
    {"CS_4_15_B",
     [](Canvas& c)
     {
         Water(c, kRed, kH, 50);
         Heart(c, 512, 300, 100, 1.0f);
         // Ten wedges, 36 degrees apart. Their length of 700 exceeds the 593 or so to the farthest
         // upper corner, so the paint's fade, not the shape, ends them.
         for (int i = 0; i < 10; ++i)
         {
             const float a = float(i) * kPi / 5;
             Light(c,
                   Polygon({{512, 300},
                            {512 + std::cos(a - 0.06f) * 700, 300 + std::sin(a - 0.06f) * 700},
                            {512 + std::cos(a + 0.06f) * 700, 300 + std::sin(a + 0.06f) * 700}}),
                   Radial(512, 300, 700, {{0, Rgb(0xfff0c0, 0.45f)}, {1, Rgb(0xfff0c0, 0)}}), 6.0f);
         }
     }},
    {"CS_3_16_A",
     [](Canvas& c)
     {
         Water(c, kCity, 530, 51);
         Fill(c, RoundBox(512, 400, 60, 200, 8), Rgb(0x1a4a3a), 1.5f);
         Lantern(c, 512, 170, 90, 1.0f);
     }},
    {"CS_3_16_B",
     [](Canvas& c)
     {
         Water(c, kCity, 520, 52);
         Towers(c, 0x1a5a48, true, 540);
         // A warm band across the whole width, from 527 to 563, lights the ground at the feet of
         // the towers.
         Fill(c, RoundBox(512, 545, 512, 18, 0), Rgb(0xffe090, 0.55f), 6.0f);
     }},
    {"CS_3_16_C",
     [](Canvas& c)
     {
         Water(c, kCity, 520, 53);
         Towers(c, 0x1a5a48, true, 540);
         Character(c, 1, 512, 540, 1.4f);
     }},
    {"CS_3_16_D",
     [](Canvas& c)
     {
         Water(c, kDeep, kH, 54);
         // With awake at 0 the Heart still shows, with its darkest colours and faintest rings.
         Heart(c, 512, 430, 50, 0.0f);
         Character(c, 1, 850, 300, 0.8f, true);
     }},
    {"CS_3_16_E",
     [](Canvas& c)
     {
         Water(c, kDeep, kH, 55);
         Character(c, 6, 512, 560, 3.0f);
         // Laid over everything, the veil leaves the figure, 960 x 600 at this scale and larger
         // than the picture is high, as a dim shape.
         Fill(c, RoundBox(kW * 0.5f, kH * 0.5f, kW * 0.5f, kH * 0.5f, 0), Rgb(0x02060e, 0.6f), 1.0f);
     }},
    {"CS_5_16_A",
     [](Canvas& c)
     {
         Water(c, kRed, kH, 56);
         Heart(c, 512, 300, 120, 0.8f);
     }},
    {"CS_5_16_B",
     [](Canvas& c)
     {
         Water(c, kShallows, kH, 57);
         Skyline(c, 70);
         Scatter(c, 26, 58, 120, 560, 10, 26);
     }},
    {"CS_5_16_C",
     [](Canvas& c)
     {
         Water(c, kShallows, 480, 59);
         const int who[6] = {0, 2, 5, 1, 3, 4};
         for (int i = 0; i < 6; ++i)
             Character(c, who[i], 100 + float(i) * 165, 520 - float(i % 2) * 40, 0.62f, i >= 3);
     }},
    {"CS_5_16_D",
     [](Canvas& c)
     {
         Water(c, kShallows, kH, 60);
         Skyline(c, 70);
         Character(c, 6, 512, 500, 2.1f);
         for (int i = 0; i < 4; ++i)
             Fill(c, Arc(760, 160, 40.0f + float(i) * 30, -0.9f, 0.9f, 3), Rgb(0xffffff, 0.5f), 2.0f);
     }},
    {"CS_5_16_E",
     [](Canvas& c)
     {
         Water(c, kShallows, kH, 61);
         Skyline(c, 90);
         Glow(c, Circle(780, 40, 40), 120, Rgb(0xfff0c0, 0.8f), true);
         Character(c, 6, 420, 520, 1.6f);
         Diver(c, 820, 300, 120, false);
     }},
};

Canvas PagePicture(const Page& page)
{
    Canvas c(kW, kH);
    page.draw(c);
    // Has to come after the page's drawing, so that the edges of everything in it are treated
    // alike.
    SoftEdges(c, 40);
    return c;
}

} // namespace

std::vector<Recipe> StoryRecipes()
{
    std::vector<Recipe> r;
    for (const Page& page : kPages)
    {
        std::string name = "story/";
        // The cast is needed because tolower takes only unsigned char values or EOF, and a plain
        // char may be negative. CS_1_02_A becomes story/cs_1_02_a.
        for (const char* p = page.id; *p; ++p)
            name += char(std::tolower(static_cast<unsigned char>(*p)));
        // Captures a reference to the array element, which stays valid because kPages lives as
        // long as the program. Were the loop to copy each page, the recipe would be left with a
        // dangling reference.
        r.push_back({name, [&page] { return PagePicture(page); }});
    }
    return r;
}

} // namespace texgen
