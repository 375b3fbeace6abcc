// SplashArt.cpp -- the game's title, the maker's and the publisher's logos, and the splash images
#include "Lettering.h"
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"

#include <cmath>

namespace texgen
{

namespace
{

// The game's name in its own lettering: sea-glass letters half filled with water, rimmed with brass,
// as wide as given; returns the height of its capitals.
float Title(Canvas& c, float cx, float top, float width)
{
    // Lettering set at height 1 has the width per unit of height, so dividing by it gives the
    // height that fills the wanted width. If that width came out as 5, a title 940 wide would get
    // capitals 188 high.
    const float cap = width / Letter("TIDEWYN", 0, 0, 1, 0.2f, 0.14f).width;
    const Lettering text = Letter("TIDEWYN", cx, top, cap, 0.2f, 0.14f);
    const float m = cap * 0.2f;
    // The margin must hold the widest layer, grown by 0.065 of the capital height. The bottom gets
    // half as much again because the shadow hangs lower.
    const Box b{int(text.left - m), int(top - m), int(text.left + text.width + m), int(top + cap + m * 1.5f)};
    // Every layer below reads the same distances, so they are worked out once.
    const Field letters = Cached(text.shape, b.x0, b.y0, b.x1, b.y1);
    Shadow(c, Grow(letters, cap * 0.06f), 0, cap * 0.05f, cap * 0.06f, Rgb(0x021018, 0.55f), b);
    // The layers go from the widest to the narrowest, each hiding the middle of the one before.
    // With capitals 100 high the dark layer reaches 6.5 beyond the letters and the brass 4, so 2.5
    // of dark stays visible around the brass.
    Fill(c, Grow(letters, cap * 0.065f), Rgb(0x0a2238), 1.0f, b);
    Fill(c, Grow(letters, cap * 0.04f),
         Linear(0, top, 0, top + cap,
                {{0, Rgb(0xfff4c0)}, {0.4f, Rgb(0xe0a43a)}, {0.7f, Rgb(0x9a6218)}, {1, Rgb(0xf0c060)}}),
         1.0f, b);
    Fill(c, letters, Linear(0, top, Rgb(0xf4ffff), 0, top + cap, Rgb(0x7fdde4)), 1.0f, b);
    // The water inside the letters, below a gentle wave.
    const float level = top + cap * 0.56f;
    // y grows downward, so the wave's expression is negative below the surface. Intersecting it
    // with the letters keeps the water inside the glass.
    const Field water = Intersect(letters, [=](float x, float y)
                                  { return level + std::sin(x / (cap * 0.35f)) * cap * 0.05f - y; });
    Fill(c, water, Linear(0, level - cap * 0.05f, Rgb(0x35b8c8), 0, top + cap, Rgb(0x0e5a78)), 1.0f, b);
    // The bright waterline repeats the wave's expression from the fill above; changing one without
    // the other would part the line from the water.
    Fill(c,
         Intersect(letters, Outline([=](float x, float y)
                                    { return level + std::sin(x / (cap * 0.35f)) * cap * 0.05f - y; },
                                    cap * 0.012f)),
         Rgb(0xffffff, 0.85f), 1.0f, b);
    // Sheen across the top of every letter.
    Fill(c, Intersect(Grow(letters, -cap * 0.03f), [=](float, float y) { return y - (top + cap * 0.22f); }),
         Rgb(0xffffff, 0.45f), 2.0f, b);
    // Bubbles rising from the water.
    Dice dice(71);
    // The dice start from a fixed seed, so the bubbles fall in the same places on every run. One
    // more draw inside the loop would move all bubbles after the first.
    for (int i = 0; i < 14; ++i)
    {
        const float x = text.left + dice.Range(0, text.width), y = top + dice.Range(-0.15f, 0.5f) * cap;
        const float r = dice.Range(0.015f, 0.04f) * cap;
        // The ring is at least one pixel thick to either side, and the box must hold it: at a
        // capital height of 200 the largest bubble has r = 8 and reaches 1.6 further, within the
        // margin of 3.
        Fill(c, Outline(Circle(x, y, r), std::max(1.0f, r * 0.2f)), Rgb(0xffffff, 0.8f), 1.0f,
             Around(x, y, r + 3, r + 3));
        // The glint sits up and to the left and reaches about 0.8 r from the centre, so it stays
        // within its bubble.
        Fill(c, Circle(x - r * 0.35f, y - r * 0.35f, r * 0.3f), Rgb(0xffffff, 0.9f), 1.0f,
             Around(x, y, r + 3, r + 3));
    }
    // The height follows from the width, so callers need it back to place the swash below the
    // letters.
    return cap;
}

// A wave swash under the title.
void Swash(Canvas& c, float cx, float y, float width, float weight)
{
    std::vector<Point> pts;
    for (int i = 0; i <= 80; ++i)
    {
        // t runs from 0 to 1 over 81 points, and the sine makes three full waves in that span.
        const float t = float(i) / 80.0f;
        pts.push_back({cx - width * 0.5f + width * t, y + std::sin(t * kPi * 6) * weight * 1.6f});
    }
    // The wave swings 1.6 weights, the line adds 0.5 and its dark edge 0.3, together 2.4 of the 4
    // allowed above and below.
    const Box b = Around(cx, y, width * 0.5f + weight * 3, weight * 4);
    const Field line = Polyline(pts, weight * 0.5f);
    const Paint fade = [=](float x, float)
    {
        // Measured from the centre, 1 is an end of the swash. The brass is opaque up to 0.6 and
        // gone at 1; the dark edge below has a constant alpha and does not fade.
        const float t = std::fabs(x - cx) / (width * 0.5f);
        return Rgb(0xe0a43a, 1.0f - Smoothstep(0.6f, 1.0f, t));
    };
    Fill(c, Grow(line, weight * 0.3f), Rgb(0x0a2238, 0.7f), 1.0f, b);
    Fill(c, line, fade, 1.0f, b);
}

Canvas TitleImage()
{
    Canvas c(1024, 400);
    const float cap = Title(c, 512, 100, 940);
    Swash(c, 512, 100 + cap + 60, 700, 10);
    return c;
}

// The maker's medallion: waves in a brass ring.
void Medallion(Canvas& c, float cx, float cy, float r)
{
    const Box b = Around(cx, cy, r * 1.2f, r * 1.2f);
    PlateStyle brass = BrassPlate();
    // The style's sizes are replaced by fractions of r, so that the medallion keeps its
    // proportions on the small logo and on the splash alike.
    brass.rim = r * 0.03f;
    brass.bevel = r * 0.08f;
    brass.shadowBlur = r * 0.06f;
    brass.shadowDy = r * 0.04f;
    Plate(c, Circle(cx, cy, r), brass, cy - r, cy + r, b);
    // Covers the plate up to 0.8 r and leaves the outer fifth as the brass ring.
    Fill(c, Circle(cx, cy, r * 0.8f),
         Radial(cx - r * 0.2f, cy - r * 0.3f, r * 1.2f, {{0, Rgb(0x5ad0d8)}, {1, Rgb(0x0b2e4a)}}), 1.0f, b);
    // Three waves lie 0.24 r apart, each shifted in phase and fainter than the one above: alpha
    // 0.9, 0.7, 0.5.
    for (int i = 0; i < 3; ++i)
    {
        const float y = cy - r * 0.1f + float(i) * r * 0.24f;
        std::vector<Point> pts;
        for (int k = 0; k <= 40; ++k)
        {
            const float t = float(k) / 40.0f;
            pts.push_back({cx - r * 0.7f + r * 1.4f * t, y + std::sin(t * kPi * 4 + float(i)) * r * 0.06f});
        }
        // The circle trims the ends: at 0.38 r below the centre it is only about 0.68 r wide to
        // each side, less than the wave's 0.7 r.
        Fill(c, Intersect(Polyline(pts, r * 0.045f), Circle(cx, cy, r * 0.78f)),
             Rgb(0xf4ffff, 0.9f - 0.2f * float(i)), 1.0f, Around(cx, y, r * 0.75f, r * 0.14f));
    }
    GoldStar(c, cx, cy - r * 0.42f, r * 0.2f);
    // Comes last, so that the highlight lies over the water, the waves and the star.
    BallHighlight(c, cx, cy, r * 0.8f, 0.5f);
}

// Here the capital height is given and the width follows from the text, the reverse of Title.
// Nothing shrinks a long text, so the caller has to choose a height at which it fits.
void Wordmark(Canvas& c, const std::string& text, float cx, float top, float cap, Color fill, Color edge)
{
    const Lettering l = Letter(text, cx, top, cap, 0.17f, 0.2f);
    const float m = cap * 0.2f;
    const Box b{int(l.left - m), int(top - m), int(l.left + l.width + m), int(top + cap + m)};
    const Field letters = Cached(l.shape, b.x0, b.y0, b.x1, b.y1);
    Fill(c, Grow(letters, cap * 0.05f), edge, 1.0f, b);
    Fill(c, letters, Linear(0, top, Tint(fill, 0.4f), 0, top + cap, fill), 1.0f, b);
}

Canvas CompanyLogo()
{
    Canvas c(1024, 683);
    Medallion(c, 512, 220, 150);
    // The first line ends at 420 + 110 = 530 and leaves 30 units before the second one at 560.
    Wordmark(c, "MORVANE", 512, 420, 110, Rgb(0x0e4a6a), Rgb(0xe8c060));
    Wordmark(c, "GAMES", 512, 560, 60, Rgb(0x1b8f9c), Rgb(0xe8c060));
    return c;
}

// The credits draw both logos 256 units wide just above their columns: wide and low, emblem beside
// the name.
Canvas MakerLogo()
{
    Canvas c(512, 256);
    Medallion(c, 112, 128, 92);
    // Capitals 38 high from 109 are centred on 128, level with the medallion.
    Wordmark(c, "MORVANE", 366, 109, 38, Rgb(0xe4faf6), Rgb(0x0a2238));
    return c;
}

// The publisher's shield with a lighthouse's beam of light.
void Shield(Canvas& c, float cx, float cy, float s)
{
    const Box b = Around(cx, cy, s * 0.7f, s * 0.7f);
    // The box ends at 0.15 s below the centre and the triangle starts at 0.05 s, so the two
    // overlap and no seam shows between them.
    const Field shield = Union(
        RoundBox(cx, cy - s * 0.15f, s * 0.42f, s * 0.3f, s * 0.08f),
        Polygon({{cx - s * 0.42f, cy + s * 0.05f}, {cx + s * 0.42f, cy + s * 0.05f}, {cx, cy + s * 0.55f}}));
    PlateStyle brass = BrassPlate();
    brass.rim = s * 0.02f;
    brass.bevel = s * 0.05f;
    brass.shadowBlur = s * 0.04f;
    brass.shadowDy = s * 0.03f;
    Plate(c, shield, brass, cy - s * 0.45f, cy + s * 0.55f, b);
    // Shrinking the shield leaves a brass rim 0.06 s wide. The beam and the sea are intersected
    // with this inner field, which keeps them off the rim.
    const Field inner = Grow(shield, -s * 0.06f);
    Fill(c, inner, Linear(0, cy - s * 0.4f, Rgb(0x1e5a8a), 0, cy + s * 0.5f, Rgb(0x0a1e3a)), 1.0f, b);
    // The beam's triangle runs out to 0.6 s, past the shield's half width of 0.42 s, and relies on
    // the intersection to be cut at the edge.
    const Field beam = Intersect(
        inner,
        Polygon({{cx, cy - s * 0.12f}, {cx + s * 0.6f, cy - s * 0.42f}, {cx + s * 0.6f, cy + s * 0.1f}}));
    Fill(c, beam, Linear(cx, 0, Rgb(0xfff4c0, 0.8f), cx + s * 0.5f, 0, Rgb(0xfff4c0, 0.05f)), 1.0f, b);
    const Field tower = Polygon({{cx - s * 0.06f, cy - s * 0.1f},
                                 {cx + s * 0.06f, cy - s * 0.1f},
                                 {cx + s * 0.1f, cy + s * 0.32f},
                                 {cx - s * 0.1f, cy + s * 0.32f}});
    // The tower and its lamp are painted over the beam's narrow end, so the light seems to start
    // at the lamp.
    Fill(c, tower, Rgb(0xf4ece0), 1.0f, b);
    Fill(c, Circle(cx, cy - s * 0.14f, s * 0.05f), Rgb(0xffe080), 1.0f, b);
    Fill(c, Intersect(inner, RoundBox(cx, cy + s * 0.38f, s * 0.5f, s * 0.06f, 0)), Rgb(0x3fb2c2), 1.0f, b);
}

Canvas PublisherLogo()
{
    Canvas c(512, 256);
    // The shield reaches 0.45 s up but 0.55 s down; with s = 210 a centre at 118 spans 23.5 to
    // 233.5, about the middle of the 256 units.
    Shield(c, 112, 118, 210);
    Wordmark(c, "FELDANE", 366, 109, 38, Rgb(0xe4faf6), Rgb(0x0a2238));
    return c;
}

// Calm water for the splash images: the gradient from the light above, rays and drifting bubbles.
void SplashWater(Canvas& c, Color top, Color bottom, uint32_t seed)
{
    const int w = c.Width(), h = c.Height();
    Dice dice(seed);
    float rays[5];
    // Rays and bubbles share the dice, so a different number of rays would also move every bubble.
    for (float& r : rays)
        r = dice.Range(0.1f, 0.9f) * float(w);
    // Noise this broad needs few samples: at 1600 x 1200 a step of 8 calls it 202 * 152 = 30704
    // times instead of 1.92 million. The rays are narrower and get a step of 4.
    const CoarseField clouds(
        w, h, 8, [seed](float x, float y) { return Fbm(x / 380.0f, y / 300.0f, 3, seed) - 0.5f; });
    const CoarseField light(w, h, 4,
                            [&](float x, float y)
                            {
                                float sum = 0;
                                for (float r : rays)
                                {
                                    // The rays lean left and widen with depth: at y = 400 the
                                    // centre has moved 100 to the left and the width has grown
                                    // from 70 to 118.
                                    const float d = (x - (r - y * 0.25f)) / (70.0f + y * 0.12f);
                                    sum += std::exp(-d * d);
                                }
                                // The field samples a step past the bottom edge, where the base is below 0.
                                return Clamp01(sum * 0.12f *
                                               std::pow(std::max(0.0f, 1.0f - y / float(h)), 1.5f));
                            });
    // Sets every pixel of the picture, so it has to come before anything that is drawn on the
    // water.
    for (int y = 0; y < h; ++y)
    {
        const Color base = Mix(top, bottom, float(y) / float(h));
        for (int x = 0; x < w; ++x)
            c.Set(x, y, Mix(Shade(base, 1.0f + clouds.At(x, y) * 0.12f), Rgb(0xfff8e0), light.At(x, y)));
    }
    for (int i = 0; i < 60; ++i)
    {
        const float x = dice.Range(0, float(w)), y = dice.Range(0, float(h)), r = dice.Range(3, 14);
        const Box b = Around(x, y, r + 3, r + 3);
        Fill(c, Outline(Circle(x, y, r), std::max(1.0f, r * 0.12f)), Rgb(0xffffff, 0.45f), 1.0f, b);
        Fill(c, Circle(x - r * 0.35f, y - r * 0.35f, r * 0.25f), Rgb(0xffffff, 0.6f), 1.0f, b);
    }
}

// The title splash; wide is the picture for screens of 1920 units and more.
Canvas TitleSplash(bool wide)
{
    const int w = wide ? 1920 : 1600;
    Canvas c(w, 1200);
    SplashWater(c, Rgb(0x8ad8e0), Rgb(0x0c3a5a), 901);
    const float cx = float(w) * 0.5f;
    // A few orbels resting on the sea floor under the title.
    Fill(c, Ellipse(cx, 1210, float(w) * 0.7f, 190), Linear(0, 1020, Rgb(0xe8d8a8), 0, 1200, Rgb(0xa89868)),
         2.0f, {0, 1000, w, 1200});
    const uint32_t colours[7] = {0xe8383f, 0xf28a2a, 0xf5d438, 0x4cc65a, 0x2ec5d6, 0x3a6cf0, 0xa452e0};
    for (int i = 0; i < 7; ++i)
    {
        // The balls stand 130 apart around the centre and are lowered by 0, 28, 14, 0, 28, 14 and
        // 0, which breaks up the row.
        const float x = cx + (float(i) - 3) * 130.0f, y = 1040 + float((i * 5) % 3) * 14.0f;
        Shadow(c, Ellipse(x + 8, y + 50, 56, 14), 0, 0, 8, Rgb(0x203020, 0.35f), Around(x, y + 50, 80, 30));
        GlossyBall(c, x, y, 58, Rgb(colours[i]));
    }
    // Goes under the title: painted later, it would wash out the letters.
    Glow(c, Ellipse(cx, 470, 560, 170), 120, Rgb(0xffffff, 0.25f), true);
    const float cap = Title(c, cx, 360, 1300);
    Swash(c, cx, 360 + cap + 80, 900, 13);
    return c;
}

Canvas MakerSplash()
{
    Canvas c(1600, 1200);
    SplashWater(c, Rgb(0x1b6a80), Rgb(0x041a2e), 902);
    Medallion(c, 800, 470, 230);
    Wordmark(c, "MORVANE GAMES", 800, 780, 110, Rgb(0xf4ffff), Rgb(0x0a2238));
    return c;
}

Canvas PublisherSplash()
{
    Canvas c(1600, 1200);
    const CoarseField paper(1600, 1200, 3,
                            [](float x, float y)
                            {
                                // Zero at (800, 560), growing with the square of the distance; the
                                // corner (0, 0) reaches about 1.43 and is clamped, so the corners
                                // have the full darker tone.
                                const float dx = (x - 800) / 900, dy = (y - 560) / 700;
                                return Clamp01(dx * dx + dy * dy);
                            });
    const CoarseField grain(1600, 1200, 3,
                            [](float x, float y) { return Fbm(x / 90.0f, y / 90.0f, 3, 903); });
    for (int y = 0; y < 1200; ++y)
        for (int x = 0; x < 1600; ++x)
            c.Set(x, y,
                  Shade(Mix(Rgb(0xfbf4de), Rgb(0xe0c890), paper.At(x, y)), 0.96f + grain.At(x, y) * 0.06f));
    Shield(c, 800, 460, 520);
    Wordmark(c, "FELDANE", 800, 800, 120, Rgb(0x0e4a6a), Rgb(0xe8c060));
    return c;
}

} // namespace

// Pairs each picture's output name with the function that draws it. Nothing is drawn here; the
// recipes only hold the functions.
std::vector<Recipe> SplashRecipes()
{
    std::vector<Recipe> r;
    r.push_back({"gui/menu/title", TitleImage});
    r.push_back({"gui/menu/company_logo_01", CompanyLogo});
    r.push_back({"quibbet/morvanelogo", MakerLogo});
    r.push_back({"quibbet/feldanelogo", PublisherLogo});
    // A lambda supplies the argument, since a recipe's function is called without one beyond what
    // it holds.
    Recipe splash1{"branding/splash1", [] { return TitleSplash(false); }};
    splash1.splash = true;
    Recipe splash1w{"branding/splash1w", [] { return TitleSplash(true); }};
    splash1w.splash = true;
    Recipe splash2{"branding/splash2", MakerSplash};
    splash2.splash = true;
    Recipe splash3{"branding/splash3", PublisherSplash};
    splash3.splash = true;
    // The recipes are copied into the list, so the splash flag has to be set on them before this
    // loop.
    for (Recipe* s : {&splash1, &splash1w, &splash2, &splash3})
        r.push_back(*s);
    return r;
}

} // namespace texgen
