// Motifs.cpp -- drawing pieces that recur across the game's pictures: balls, plates, stars, gems, icons
#include "Motifs.h"

#include <cmath>

namespace texgen
{

namespace
{
// The light of every picture comes from the upper left, slightly in front.
constexpr float kLx = -0.45f, kLy = -0.62f, kLz = 0.64f;
} // namespace

// Treats the disc as the front half of a sphere: each pixel's offset from the centre becomes a
// surface direction, which drives diffuse light, inner glow, edge darkening and highlight in turn.
// BallHighlight then adds the painted reflections on top. r must not be zero, since the paint
// divides by it.
void GlossyBall(Canvas& c, float cx, float cy, float r, Color base, float ambient)
{
    const Paint body = [=](float x, float y)
    {
        const float nx = (x - cx) / r, ny = (y - cy) / r;
        // The clamp matters for edge pixels whose centre lies just outside r: without it 1 - d2
        // would be negative and the square root not a number.
        const float d2 = std::min(nx * nx + ny * ny, 1.0f);
        const float nz = std::sqrt(1.0f - d2);
        const float diffuse = std::max(0.0f, nx * kLx + ny * kLy + nz * kLz);
        // Brightness runs from ambient on the side turned away from the light up to 1.2 where the
        // surface faces it. With ambient 0.42, a diffuse value of 0.5 gives 0.42 + 0.78 * 0.5 =
        // 0.81.
        Color col = Shade(base, ambient + (1.2f - ambient) * diffuse);
        // Light gathered inside the ball shows at the bottom, as in coloured glass.
        const float caustic = std::exp(-(nx * nx * 3.0f + (ny - 0.6f) * (ny - 0.6f) * 12.0f));
        col = Mix(col, Tint(base, 0.45f), caustic * 0.55f);
        // The fourth power of the distance keeps the darkening near the edge: the factor is 1 at
        // the centre, 0.925 at d2 = 0.5 and 0.7 on the rim.
        col = Shade(col, 1.0f - 0.3f * d2 * d2);
        // Blinn highlight with the viewer in front.
        float hx = kLx, hy = kLy, hz = kLz + 1.0f;
        // The half vector must have unit length before the power of 48 is taken, or the highlight
        // would change in strength. It comes to about (-0.25, -0.34, 0.91), so the shine peaks a
        // quarter radius left of the centre and a third above it.
        const float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
        hx /= hl, hy /= hl, hz /= hl;
        const float shine = std::pow(std::max(0.0f, nx * hx + ny * hy + nz * hz), 48.0f);
        col = Mix(col, pal::kWhite, shine * 0.8f);
        // Opacity is set last so that the mixes above cannot alter it; a translucent base gives an
        // equally translucent ball.
        col.a = base.a;
        return col;
    };
    Fill(c, Circle(cx, cy, r), body, 1.0f, Around(cx, cy, r, r));
    BallHighlight(c, cx, cy, r, 0.9f);
}

// Paints three translucent white marks over whatever is already there, so it has to come after the
// ball's own fill. All offsets and sizes are fractions of r, and strength scales the three
// opacities together.
void BallHighlight(Canvas& c, float cx, float cy, float r, float strength)
{
    const Box b = Around(cx, cy, r, r);
    const float hx = cx - 0.33f * r, hy = cy - 0.43f * r;
    // The ellipse turns about its own centre, so the tilt does not move the spot. Its long half
    // axis of 0.34r stays just inside the 0.36r at which the gradient below reaches zero, which
    // lets the ends of the spot fade out.
    const Field spot = Rotate(Ellipse(hx, hy, 0.34f * r, 0.19f * r), hx, hy, -0.6f);
    Fill(c, spot,
         Radial(hx, hy, 0.36f * r,
                {{0, WithAlpha(pal::kWhite, 0.85f * strength)}, {1, WithAlpha(pal::kWhite, 0)}}),
         2.0f, b);
    Fill(c, Circle(cx + 0.42f * r, cy + 0.46f * r, 0.07f * r), WithAlpha(pal::kWhite, 0.4f * strength), 1.5f);
    // Angles grow from the right through the bottom, as y points down, so this arc lies along the
    // lower edge. Trimming 0.35 radians from both ends stops it short of the sides.
    const Field rimLight = Arc(cx, cy, 0.84f * r, 0.35f, kPi - 0.35f, 0.045f * r);
    Fill(c, rimLight, WithAlpha(pal::kWhite, 0.28f * strength), 2.5f, b);
}

// Opacity grows from body at the centre to body + 0.62 at the edge, so the background shows
// through the middle. The alpha of tint is not used, and body has to stay at or below 0.38 if the
// edge is not to exceed full opacity.
void GlassBubble(Canvas& c, float cx, float cy, float r, Color tint, float body)
{
    const Paint glass = [=](float x, float y)
    {
        const float d = std::min(Length(x - cx, y - cy) / r, 1.0f);
        // The fifth power holds the rim effect back until close to the edge: halfway out it is
        // only 0.03, which with body 0.18 gives an opacity of 0.20, against 0.80 at the edge.
        const float fresnel = std::pow(d, 5.0f);
        Color col = Mix(tint, pal::kWhite, fresnel * 0.55f);
        col.a = body + 0.62f * fresnel;
        return col;
    };
    Fill(c, Circle(cx, cy, r), glass, 1.0f, Around(cx, cy, r, r));
    BallHighlight(c, cx, cy, r, 1.0f);
}

// Rim width, bevel, shadow and gloss keep the defaults of PlateStyle, so a change to those
// defaults shows here too. The fill is slightly translucent and lets a little of the background
// through.
PlateStyle SeaGlassPlate()
{
    PlateStyle s;
    s.top = Rgb(0x1d7f93, 0.94f);
    s.bottom = Rgb(0x0b2f4a, 0.94f);
    s.rimLight = Rgb(0xffe9a6);
    s.rimDark = Rgb(0x9a6518);
    return s;
}

// A brown, weaker bevel replaces the default black one, which would look grey on so light a fill.
PlateStyle ParchmentPlate()
{
    PlateStyle s;
    s.top = Rgb(0xfbf3dc);
    s.bottom = Rgb(0xe9d6a6);
    s.rimLight = Rgb(0xffe9a6);
    s.rimDark = Rgb(0x8c5a14);
    s.bevelColor = Rgb(0x8a6a30, 0.3f);
    s.gloss = 0.1f;
    return s;
}

PlateStyle BrassPlate()
{
    PlateStyle s;
    s.top = Rgb(0xf3cf6a);
    s.bottom = Rgb(0xa86e1c);
    s.rimLight = Rgb(0xfff2c0);
    s.rimDark = Rgb(0x5c3a0c);
    s.bevelColor = Rgb(0x4a2c06, 0.45f);
    s.gloss = 0.22f;
    return s;
}

// Narrower rim and half the default gloss, which gives a duller surface than the other plates.
PlateStyle StonePlate()
{
    PlateStyle s;
    s.top = Rgb(0x5a8a90);
    s.bottom = Rgb(0x1a3e48);
    s.rim = 2;
    s.rimLight = Rgb(0x9ac8c8);
    s.rimDark = Rgb(0x0a2028);
    s.gloss = 0.08f;
    return s;
}

// Layers go from back to front: shadow, fill, bevel, gloss, rim. The rim comes last so that it
// covers the edges of the layers beneath. A zero width, gloss or shadow alpha switches off its
// layer. y0 and y1 are not measured from the shape; if they do not match it, the gradients and the
// gloss line shift.
void Plate(Canvas& c, const Field& shape, const PlateStyle& style, float y0, float y1, Box bounds)
{
    if (style.shadow.a > 0)
        Shadow(c, shape, 0, style.shadowDy, style.shadowBlur, style.shadow, bounds);
    Fill(c, shape, Linear(0, y0, style.top, 0, y1, style.bottom), 1.0f, bounds);
    // Shrinking the shape by the rim width starts the bevel at the inner edge of the rim rather
    // than underneath it.
    if (style.bevel > 0)
        Bevel(c, Grow(shape, -style.rim), style.bevel, style.bevelColor, bounds);
    if (style.gloss > 0)
    {
        const float mid = y0 + (y1 - y0) * 0.48f;
        // Fields are negative inside, so y - mid keeps the part above mid. For a plate from 0 to
        // 100 the sheen ends at 48, and with a rim of 3 it stays 5 pixels in from the edge.
        const Field upper = Intersect(Grow(shape, -style.rim - 2), [mid](float, float y) { return y - mid; });
        Fill(c, upper,
             Linear(0, y0, WithAlpha(pal::kWhite, style.gloss), 0, mid, WithAlpha(pal::kWhite, 0.02f)), 3.0f,
             bounds);
    }
    if (style.rim > 0)
    {
        // The colour swings from light to dark, back towards light at 0.8 and to dark again; the
        // second bright band is what makes the rim read as polished metal.
        const Paint rim = Linear(0, y0, 0, y1,
                                 {{0, style.rimLight},
                                  {0.35f, Mix(style.rimLight, style.rimDark, 0.45f)},
                                  {0.55f, style.rimDark},
                                  {0.8f, Mix(style.rimLight, style.rimDark, 0.3f)},
                                  {1, style.rimDark}});
        // The centre line is moved inwards by half the rim width, so the rim lies within the shape
        // and does not enlarge the plate. A rim of 3 is centred 1.5 pixels inside the edge.
        Fill(c, Outline(Grow(shape, -style.rim * 0.5f), style.rim * 0.5f), rim, 1.0f, bounds);
    }
}

// Uses the whole canvas as bounds, for callers that do not know how far the shape and its shadow
// reach.
void Plate(Canvas& c, const Field& shape, const PlateStyle& style, float y0, float y1)
{
    Plate(c, shape, style, y0, y1, c.Bounds());
}

// The star's tips reach about 0.98r: 0.9r from the polygon plus 0.08r from Grow, which also rounds
// them. The dark edge adds 0.035r, and the box of 1.2r leaves room for the shadow as well.
void GoldStar(Canvas& c, float cx, float cy, float r, float rotation)
{
    const Field star = Grow(Star(cx, cy, r * 0.9f, r * 0.42f, 5, rotation), r * 0.08f);
    const Box b = Around(cx, cy, r * 1.2f, r * 1.2f);
    Shadow(c, star, r * 0.03f, r * 0.07f, r * 0.08f, Rgb(0x3a2000, 0.45f), b);
    Fill(c, Grow(star, r * 0.035f), Rgb(0x7a4a08), 1.0f, b);
    const Paint facets = [=](float x, float y)
    {
        // Each arm has a ridge along its axis; the two sides face different ways and take the light apart.
        const float theta = std::atan2(x - cx, -(y - cy)) - rotation;
        // Rounds the angle, measured clockwise from straight up, to the nearest of five arms 72
        // degrees apart. At 80 degrees this picks the arm at 72, and the pixel lies on its
        // clockwise side. Angles beyond a half turn do no harm, as five steps make a full circle.
        const float arm = std::round(theta / (2 * kPi / 5)) * (2 * kPi / 5);
        const float side = (theta - arm) >= 0 ? 1.0f : -1.0f;
        // The facet faces a quarter turn away from the arm's axis, to the pixel's side. For the
        // arm at 72 degrees the clockwise side faces 162 degrees, down and away from the light,
        // and gets 0.48; the other side gets 1.12.
        const float a = arm + rotation + side * kPi * 0.5f;
        const float nx = std::sin(a), ny = -std::cos(a);
        // 0.77 is roughly the length of the light's (x, y) part, so the quotient stays near -1 to
        // 1 and the brightness between about 0.46 and 1.14.
        const float light = 0.8f + 0.34f * (nx * kLx + ny * kLy) / 0.77f;
        const float t = Clamp01((y - (cy - r)) / (2 * r));
        Color base = Mix(Rgb(0xffe98a), Rgb(0xf0a21e), t);
        return Shade(base, light);
    };
    Fill(c, star, facets, 1.0f, b);
    Bevel(c, star, r * 0.08f, Rgb(0x9a5a00, 0.35f), b);
    BallHighlight(c, cx - r * 0.05f, cy - r * 0.02f, r * 0.55f, 0.5f);
}

// Built up as a stack: a full disc for the raised edge, a smaller one for the face, a dark line
// where they meet, then the star. Each layer covers part of the one before, so the order matters.
void StarCoin(Canvas& c, float cx, float cy, float r)
{
    const Box b = Around(cx, cy, r * 1.2f, r * 1.2f);
    Shadow(c, Circle(cx, cy, r), r * 0.02f, r * 0.08f, r * 0.08f, Rgb(0x2a1800, 0.45f), b);
    Fill(c, Circle(cx, cy, r), Linear(cx, cy - r, Rgb(0xffec9a), cx, cy + r, Rgb(0xb5700f)), 1.0f, b);
    Fill(c, Circle(cx, cy, r * 0.84f),
         Radial(cx - r * 0.3f, cy - r * 0.35f, r * 1.5f, {{0, Rgb(0xfff0a8)}, {1, Rgb(0xd98e16)}}), 1.0f, b);
    Fill(c, Outline(Circle(cx, cy, r * 0.84f), r * 0.025f), Rgb(0x8a5608, 0.8f), 1.0f, b);
    // A star pointing up reaches 0.5r above its centre but only about 0.4r below, so the small
    // downward shift makes it sit more evenly on the coin.
    const Field star = Grow(Star(cx, cy + r * 0.03f, r * 0.5f, r * 0.22f, 5), r * 0.04f);
    // The dark copy is shifted down and to the right, away from the light, and shows past the
    // star's edge as a shadow that lifts it off the coin.
    Fill(c, Translate(star, r * 0.03f, r * 0.05f), Rgb(0x8a5608, 0.7f), 1.5f, b);
    Fill(c, star, Linear(cx, cy - r * 0.5f, Rgb(0xfffbe0), cx, cy + r * 0.5f, Rgb(0xf4c048)), 1.0f, b);
    BallHighlight(c, cx, cy, r, 0.55f);
}

namespace
{
// Shade of a facet whose outward direction is (nx, ny) and tilt k (0 flat, 1 steep).
float FacetLight(float nx, float ny, float k)
{
    // A zero direction is left as it is and yields the neutral 0.78. Otherwise only the direction
    // counts, not the length: at k = 1 the result runs from about 0.33 facing away from the light
    // to 1.23 facing it.
    const float l = Length(nx, ny);
    if (l > 0)
        nx /= l, ny /= l;
    return 0.78f + k * 0.45f * (nx * kLx + ny * kLy) / 0.77f;
}

// Shrinks the outline towards (cx, cy) to get nested rings, fills the two bands between them facet
// by facet and closes the middle with a flat table. The outline must surround the centre and be
// convex, or facets would overlap.
void StepCut(Canvas& c, const std::vector<Point>& outline, float cx, float cy, Color base, Box b)
{
    const float scales[] = {1.0f, 0.74f, 0.5f};
    auto ring = [&](float k)
    {
        std::vector<Point> v;
        for (const Point& p : outline)
            v.push_back({cx + (p.x - cx) * k, cy + (p.y - cy) * k});
        return v;
    };
    for (int step = 0; step < 2; ++step)
    {
        const std::vector<Point> outer = ring(scales[step]);
        const std::vector<Point> inner = ring(scales[step + 1]);
        for (size_t i = 0; i < outer.size(); ++i)
        {
            // The remainder joins the last corner back to the first. Rings keep the order of the
            // outline, so the same index means the same corner in both.
            const size_t j = (i + 1) % outer.size();
            const float mx = (outer[i].x + outer[j].x) * 0.5f - cx;
            const float my = (outer[i].y + outer[j].y) * 0.5f - cy;
            // The middle of the outer edge, seen from the centre, stands for the facet's outward
            // direction. The top edge of the square cut gives (0, -0.8r) and a light of 1.14 in
            // the outer band; the inner band's smaller tilt brings it to about 1.0.
            const float light = FacetLight(mx, my, step == 0 ? 1.0f : 0.6f);
            // The inner corners are listed in reverse so that the path runs round the facet; in
            // the order i, j it would cross itself.
            Fill(c, Polygon({outer[i], outer[j], inner[j], inner[i]}), Shade(base, light), 1.0f, b);
        }
    }
    const std::vector<Point> table = ring(scales[2]);
    Fill(c, Polygon(table), Linear(cx, cy - 20, Tint(base, 0.35f), cx, cy + 20, Shade(base, 0.95f)), 1.0f, b);
}
} // namespace

// The faceted cuts differ only in their outline; shadow, dark edge, facets and glint are shared.
// The dome returns early because it has no corners for StepCut to work on. Any cut other than 0, 1
// or 2 becomes a hexagon.
void Gem(Canvas& c, float cx, float cy, float r, Color base, int cut)
{
    const Box b = Around(cx, cy, r * 1.3f, r * 1.3f);
    if (cut == 2)
    {
        // A smooth dome.
        const Field dome = Ellipse(cx, cy, r, r * 0.8f);
        Shadow(c, dome, 0, r * 0.08f, r * 0.1f, Color{0, 0, 0, 0.4f}, b);
        Fill(c, Grow(dome, r * 0.05f), Rgb(0xb08020), 1.0f, b);
        GlossyBall(c, cx, cy, r * 0.95f, base);
        return;
    }
    std::vector<Point> outline;
    if (cut == 0)
    {
        for (int i = 0; i < 10; ++i)
        {
            const float a = float(i) * 2 * kPi / 10;
            outline.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r});
        }
    }
    else if (cut == 1)
    {
        const float w = r, h = r * 0.8f, k = r * 0.28f;
        // A rectangle of 2r by 1.6r with its corners cut off at 0.28r, listed clockwise from the
        // upper left. Neighbours in the list must be neighbours on the outline, since StepCut
        // builds a facet from each pair.
        outline = {{cx - w + k, cy - h}, {cx + w - k, cy - h}, {cx + w, cy - h + k}, {cx + w, cy + h - k},
                   {cx + w - k, cy + h}, {cx - w + k, cy + h}, {cx - w, cy + h - k}, {cx - w, cy - h + k}};
    }
    else
    {
        for (int i = 0; i < 6; ++i)
        {
            // The extra 30 degrees puts corners at 30 degrees either side of the top, so the
            // hexagon has a flat edge there instead of a point.
            const float a = float(i) * 2 * kPi / 6 + kPi / 6;
            outline.push_back({cx + std::sin(a) * r, cy - std::cos(a) * r});
        }
    }
    const Field shape = Polygon(outline);
    Shadow(c, shape, 0, r * 0.08f, r * 0.1f, Color{0, 0, 0, 0.4f}, b);
    Fill(c, Grow(shape, r * 0.04f), Shade(base, 0.35f), 1.0f, b);
    StepCut(c, outline, cx, cy, base, b);
    // A glint on the upper left facet.
    const float gx = cx - r * 0.35f, gy = cy - r * 0.4f;
    Fill(c, Star(gx, gy, r * 0.32f, r * 0.05f, 4), WithAlpha(pal::kWhite, 0.9f), 1.0f, b);
    Fill(c, Circle(gx, gy, r * 0.07f), pal::kWhite, 1.0f, b);
}

void Skull(Canvas& c, float cx, float cy, float s, Color bone, Color holes)
{
    const Box b = Around(cx, cy, s * 0.6f, s * 0.6f);
    // Cranium and jaw are joined into one field first, so that shadow, outline and bevel follow
    // the common silhouette and show no seam between them.
    const Field head = Union(
        {Circle(cx, cy - 0.08f * s, 0.34f * s), RoundBox(cx, cy + 0.2f * s, 0.2f * s, 0.14f * s, 0.07f * s)});
    Shadow(c, head, 0, 0.03f * s, 0.04f * s, Color{0, 0, 0, 0.45f}, b);
    Fill(c, Grow(head, 0.025f * s), Shade(bone, 0.35f), 1.0f, b);
    // The gradient ends match the head: its top is at 0.08 + 0.34 = 0.42s above the centre and its
    // bottom at 0.2 + 0.14 = 0.34s below. Moving either part means moving them too.
    Fill(c, head, Linear(cx, cy - 0.42f * s, Tint(bone, 0.3f), cx, cy + 0.34f * s, Shade(bone, 0.72f)), 1.0f,
         b);
    Bevel(c, head, 0.08f * s, Color{0, 0, 0, 0.25f}, b);
    const Field eyes = Union(Ellipse(cx - 0.14f * s, cy - 0.04f * s, 0.1f * s, 0.115f * s),
                             Ellipse(cx + 0.14f * s, cy - 0.04f * s, 0.1f * s, 0.115f * s));
    Fill(c, eyes, holes, 1.0f, b);
    Fill(c,
         Polygon({{cx, cy + 0.06f * s}, {cx - 0.05f * s, cy + 0.15f * s}, {cx + 0.05f * s, cy + 0.15f * s}}),
         holes, 1.0f, b);
    for (int i = -1; i <= 1; ++i)
        Fill(c,
             Capsule(cx + float(i) * 0.07f * s, cy + 0.24f * s, cx + float(i) * 0.07f * s, cy + 0.31f * s,
                     0.012f * s),
             WithAlpha(holes, 0.8f), 1.0f, b);
    // Eye glints keep the skull friendly rather than grim.
    Fill(c, Circle(cx - 0.11f * s, cy - 0.08f * s, 0.025f * s), WithAlpha(pal::kWhite, 0.7f), 1.0f, b);
    // Both glints sit 0.03s right of and 0.04s above the centre of their eye; the equal offset
    // makes the two eyes look the same way.
    Fill(c, Circle(cx + 0.17f * s, cy - 0.08f * s, 0.025f * s), WithAlpha(pal::kWhite, 0.7f), 1.0f, b);
}

// The loop is drawn before the body, whose top edge at 0.05s above the centre hides the lower ends
// of the legs, which reach 0.02s below it.
void Padlock(Canvas& c, float cx, float cy, float s)
{
    const Box b = Around(cx, cy, s * 0.6f, s * 0.6f);
    const Field shackle = Arc(cx, cy - 0.08f * s, 0.2f * s, kPi, 2 * kPi, 0.055f * s);
    const Field legs =
        Union(Capsule(cx - 0.2f * s, cy - 0.08f * s, cx - 0.2f * s, cy + 0.02f * s, 0.055f * s),
              Capsule(cx + 0.2f * s, cy - 0.08f * s, cx + 0.2f * s, cy + 0.02f * s, 0.055f * s));
    const Field loop = Union(shackle, legs);
    Shadow(c, loop, 0, 0.03f * s, 0.03f * s, Color{0, 0, 0, 0.4f}, b);
    Fill(c, Grow(loop, 0.015f * s), Rgb(0x3c3c44), 1.0f, b);
    Fill(c, loop, Linear(cx - 0.25f * s, 0, Rgb(0xf0f2f6), cx + 0.25f * s, 0, Rgb(0x8a8e98)), 1.0f, b);
    const Field body = RoundBox(cx, cy + 0.17f * s, 0.3f * s, 0.22f * s, 0.07f * s);
    PlateStyle brass = BrassPlate();
    // The style is a local copy, so sizes given in pixels can be replaced by ones that scale with
    // s. The minimum of 2 keeps the rim visible on small padlocks: it applies up to s = 100, while
    // s = 200 gives 4.
    brass.rim = std::max(2.0f, 0.02f * s);
    brass.bevel = 0.06f * s;
    brass.shadowBlur = 0.04f * s;
    brass.shadowDy = 0.03f * s;
    // The vertical span repeats the extent of the body, 0.17s plus and minus 0.22s, and has to
    // follow any change to it.
    Plate(c, body, brass, cy - 0.05f * s, cy + 0.39f * s, b);
    const Field hole =
        Union(Circle(cx, cy + 0.13f * s, 0.055f * s), Polygon({{cx - 0.03f * s, cy + 0.15f * s},
                                                               {cx + 0.03f * s, cy + 0.15f * s},
                                                               {cx + 0.045f * s, cy + 0.28f * s},
                                                               {cx - 0.045f * s, cy + 0.28f * s}}));
    Fill(c, hole, Rgb(0x2a1804), 1.0f, b);
}

// Like the other icon functions, this one only returns a shape and draws nothing; colour comes
// from whoever fills it. The last two capsules form the button and its stem above the dial.
Field ClockIcon(float cx, float cy, float s)
{
    return Union({Outline(Circle(cx, cy, 0.36f * s), 0.065f * s),
                  Capsule(cx, cy, cx, cy - 0.22f * s, 0.05f * s),
                  Capsule(cx, cy, cx + 0.16f * s, cy + 0.06f * s, 0.05f * s), Circle(cx, cy, 0.07f * s),
                  Capsule(cx - 0.1f * s, cy - 0.47f * s, cx + 0.1f * s, cy - 0.47f * s, 0.045f * s),
                  Capsule(cx, cy - 0.47f * s, cx, cy - 0.38f * s, 0.035f * s)});
}

Field OrbelsIcon(float cx, float cy, float s)
{
    // The lower discs have centres 0.4s apart and radii of 0.18s, which leaves a gap of 0.04s; the
    // upper one keeps nearly the same distance, so the three stay separate.
    return Union({Circle(cx - 0.2f * s, cy + 0.15f * s, 0.18f * s),
                  Circle(cx + 0.2f * s, cy + 0.15f * s, 0.18f * s), Circle(cx, cy - 0.19f * s, 0.18f * s)});
}

Field BurstIcon(float cx, float cy, float s)
{
    // Eight points are 45 degrees apart, so a turn of kPi / 8 is half a step and puts a notch at
    // the top instead of a point.
    return Grow(Star(cx, cy, 0.44f * s, 0.22f * s, 8, kPi / 8), 0.02f * s);
}

Field SparkleIcon(float cx, float cy, float s)
{
    return Union({Star(cx - 0.06f * s, cy + 0.04f * s, 0.4f * s, 0.1f * s, 4),
                  Star(cx + 0.28f * s, cy - 0.26f * s, 0.16f * s, 0.05f * s, 4),
                  Star(cx + 0.3f * s, cy + 0.3f * s, 0.11f * s, 0.035f * s, 4)});
}

Field CheckIcon(float cx, float cy, float s)
{
    return Polyline(
        {{cx - 0.3f * s, cy + 0.02f * s}, {cx - 0.08f * s, cy + 0.25f * s}, {cx + 0.33f * s, cy - 0.27f * s}},
        0.09f * s);
}

Field CrossIcon(float cx, float cy, float s)
{
    return Union(Capsule(cx - 0.28f * s, cy - 0.28f * s, cx + 0.28f * s, cy + 0.28f * s, 0.09f * s),
                 Capsule(cx + 0.28f * s, cy - 0.28f * s, cx - 0.28f * s, cy + 0.28f * s, 0.09f * s));
}

Field MagnifierIcon(float cx, float cy, float s)
{
    // The handle starts about 0.255s from the centre of the lens, just beyond the ring's centre
    // line at 0.22s, so the two overlap without a gap.
    return Union(Outline(Circle(cx - 0.08f * s, cy - 0.08f * s, 0.22f * s), 0.065f * s),
                 Capsule(cx + 0.1f * s, cy + 0.1f * s, cx + 0.32f * s, cy + 0.32f * s, 0.085f * s));
}

Field FlagIcon(float cx, float cy, float s)
{
    auto p = [&](float x, float y) { return Point{cx + x * s, cy + y * s}; };
    return Union(Capsule(cx - 0.26f * s, cy - 0.4f * s, cx - 0.26f * s, cy + 0.42f * s, 0.045f * s),
                 Grow(Polygon({p(-0.24f, -0.38f), p(0.06f, -0.32f), p(0.36f, -0.36f), p(0.24f, -0.18f),
                               p(0.38f, 0.0f), p(0.06f, 0.02f), p(-0.24f, -0.02f)}),
                      0.02f * s));
}

Field BoltIcon(float cx, float cy, float s)
{
    auto p = [&](float x, float y) { return Point{cx + x * s, cy + y * s}; };
    return Grow(Polygon({p(0.12f, -0.46f), p(-0.27f, 0.06f), p(-0.03f, 0.06f), p(-0.14f, 0.46f),
                         p(0.28f, -0.1f), p(0.03f, -0.1f)}),
                0.015f * s);
}

Field BeamIcon(float cx, float cy, float s)
{
    auto p = [&](float x, float y) { return Point{cx + x * s, cy + y * s}; };
    // The bar ends at 0.26s and the arrowheads begin at 0.24s; this overlap makes them one shape,
    // with no outline drawn between them.
    return Union({RoundBox(cx, cy, 0.26f * s, 0.075f * s, 0.03f * s),
                  Grow(Polygon({p(-0.46f, 0), p(-0.24f, -0.2f), p(-0.24f, 0.2f)}), 0.02f * s),
                  Grow(Polygon({p(0.46f, 0), p(0.24f, -0.2f), p(0.24f, 0.2f)}), 0.02f * s)});
}

Field SwapIcon(float cx, float cy, float s)
{
    auto p = [&](float x, float y) { return Point{cx + x * s, cy + y * s}; };
    // The second arc and arrowhead are the first pair turned by half a circle: the angles differ
    // by kPi and the coordinates change sign. Edit both pairs together to keep the symmetry.
    return Union({Arc(cx, cy + 0.04f * s, 0.28f * s, kPi * 1.08f, kPi * 1.78f, 0.065f * s),
                  Grow(Polygon({p(0.2f, -0.3f), p(0.42f, -0.12f), p(0.14f, -0.05f)}), 0.02f * s),
                  Arc(cx, cy - 0.04f * s, 0.28f * s, kPi * 0.08f, kPi * 0.78f, 0.065f * s),
                  Grow(Polygon({p(-0.2f, 0.3f), p(-0.42f, 0.12f), p(-0.14f, 0.05f)}), 0.02f * s)});
}

Field BombIcon(float cx, float cy, float s)
{
    // The fuse starts at the cap and ends near (0.38s, -0.34s) from the centre, within reach of
    // the spark at its tip.
    return Union({Circle(cx - 0.05f * s, cy + 0.08f * s, 0.3f * s),
                  Rotate(RoundBox(cx + 0.17f * s, cy - 0.18f * s, 0.09f * s, 0.06f * s, 0.02f * s),
                         cx + 0.17f * s, cy - 0.18f * s, -0.7f),
                  Arc(cx + 0.34f * s, cy - 0.22f * s, 0.13f * s, kPi * 1.0f, kPi * 1.6f, 0.03f * s),
                  Star(cx + 0.36f * s, cy - 0.42f * s, 0.1f * s, 0.035f * s, 6)});
}

Field GhostIcon(float cx, float cy, float s)
{
    Field body =
        Union(Circle(cx, cy - 0.08f * s, 0.28f * s), RoundBox(cx, cy + 0.1f * s, 0.28f * s, 0.22f * s, 0.0f));
    // The cuts follow the union so that they go through the head and the skirt alike. These two
    // circles rise to 0.275s while the hem is at 0.32s, biting waves 0.045s deep; the eyes are
    // real holes that show what lies behind.
    body = Subtract(body, Circle(cx - 0.14f * s, cy + 0.36f * s, 0.085f * s));
    body = Subtract(body, Circle(cx + 0.14f * s, cy + 0.36f * s, 0.085f * s));
    body = Subtract(body, Ellipse(cx - 0.1f * s, cy - 0.08f * s, 0.05f * s, 0.075f * s));
    body = Subtract(body, Ellipse(cx + 0.1f * s, cy - 0.08f * s, 0.05f * s, 0.075f * s));
    return body;
}

Field BouncyIcon(float cx, float cy, float s)
{
    // A ball springing up from two chevrons.
    auto p = [&](float x, float y) { return Point{cx + x * s, cy + y * s}; };
    return Union({Circle(cx, cy - 0.17f * s, 0.23f * s),
                  Polyline({p(-0.26f, 0.24f), p(0, 0.13f), p(0.26f, 0.24f)}, 0.055f * s),
                  Polyline({p(-0.26f, 0.41f), p(0, 0.3f), p(0.26f, 0.41f)}, 0.055f * s)});
}

// The dark, enlarged copy goes down before the fill and remains visible only as a border around
// it. Its alpha is forced to 1, so the border is opaque even when dark is translucent. Outline,
// shadow and bevel are in pixels and do not grow with the icon.
void Emblem(Canvas& c, const Field& shape, Color light, Color dark, float y0, float y1, float outline,
            Box bounds)
{
    Shadow(c, Grow(shape, outline), 0, 2, 3, Color{0, 0, 0, 0.45f}, bounds);
    Fill(c, Grow(shape, outline), WithAlpha(Shade(dark, 0.4f), 1.0f), 1.0f, bounds);
    Fill(c, shape, Linear(0, y0, light, 0, y1, dark), 1.0f, bounds);
    Bevel(c, shape, 3.0f, WithAlpha(Shade(dark, 0.7f), 0.4f), bounds);
}

void Emblem(Canvas& c, const Field& shape, Color light, Color dark, float y0, float y1, float outline)
{
    Emblem(c, shape, light, dark, y0, y1, outline, c.Bounds());
}

void RainbowIcon(Canvas& c, float cx, float cy, float s, float alpha)
{
    const uint32_t bands[] = {0xff4a4a, 0xffa040, 0xffe04a, 0x56d66a, 0x4aa8ff, 0x9a6aff};
    // Only the upper half of the circles is drawn, so their centre is lowered to bring the arch
    // nearer the middle of the icon.
    const float cy2 = cy + 0.2f * s;
    // The soft dark backing spans radii from 0.08s to 0.52s, a little more than the bands on both
    // sides.
    Fill(c, Arc(cx, cy2, 0.3f * s, kPi, 2 * kPi, 0.22f * s), Color{0, 0, 0, 0.35f * alpha}, 2.0f);
    for (int i = 0; i < 6; ++i)
    {
        // Radii step down from 0.45s to 0.16s. Each band is 0.064s wide but the step is 0.058s, so
        // neighbours overlap slightly and no dark line shows between them.
        const float r = 0.45f * s - float(i) * 0.058f * s;
        Fill(c, Arc(cx, cy2, r, kPi, 2 * kPi, 0.032f * s), Rgb(bands[i], alpha), 1.0f);
    }
}

} // namespace texgen
