// ParticleArt.cpp -- particle sprites and light effects: blobs, glows, stars, mist, bubbles, beams, bolts
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"

#include <cmath>

namespace texgen
{

namespace
{

// Effects are drawn white so that their systems and sprites colour them; their light is their alpha.
void RadialLight(Canvas& c, float cx, float cy, float r, float sigma, float strength)
{
    // Distance is measured in units of r, so sigma is a fraction of the radius. The Gaussian never
    // reaches zero by itself: at sigma 0.42 it is still about 0.06 at the rim. The Smoothstep from
    // 0.8 to 1 brings it to nothing there, so no disc edge shows.
    const Paint p = [=](float x, float y)
    {
        const float d = Length(x - cx, y - cy) / r;
        const float a = std::exp(-d * d / (2 * sigma * sigma)) * (1.0f - Smoothstep(0.8f, 1.0f, d));
        return WithAlpha(pal::kWhite, a * strength);
    };
    Light(c, Circle(cx, cy, r), p, 1.0f, Around(cx, cy, r, r));
}

Canvas Blob()
{
    Canvas c(128, 128);
    RadialLight(c, 64, 64, 64, 0.36f, 1.0f);
    return c;
}

Canvas GlowA()
{
    Canvas c(128, 128);
    RadialLight(c, 64, 64, 64, 0.42f, 0.45f);
    RadialLight(c, 64, 64, 40, 0.3f, 0.7f);
    RadialLight(c, 64, 64, 14, 0.4f, 1.0f);
    // Reaches zero 62 pixels from the centre, just beyond the ray tips at 60, so the rays below
    // die out before their round ends could show.
    const Paint fade = [](float x, float y)
    {
        const float d = Length(x - 64, y - 64) / 62.0f;
        return WithAlpha(pal::kWhite, 0.35f * (1.0f - Smoothstep(0, 1, d)));
    };
    for (int i = 0; i < 4; ++i)
    {
        // The quarter turn offset puts the four rays on the diagonals.
        const float a = float(i) * kPi / 2 + kPi / 4;
        Light(c, Capsule(64, 64, 64 + std::cos(a) * 60, 64 + std::sin(a) * 60, 1.2f), fade, 2.0f);
    }
    return c;
}

// A sparkle of rays: n long thin rays with a bright core.
void Sparkle(Canvas& c, float cx, float cy, float r, int rays, float turn)
{
    RadialLight(c, cx, cy, r * 0.5f, 0.35f, 0.8f);
    for (int i = 0; i < rays; ++i)
    {
        const float a = turn + float(i) * 2 * kPi / float(rays);
        // Even rays get the full length and odd ones 0.55 of it. With 4 rays and turn -kPi / 2 the
        // vertical pair is 60 long and the horizontal pair 33. An odd ray count would put two long
        // rays side by side.
        const float len = (i % 2 == 0) ? r : r * 0.55f;
        const Paint fade = [=](float x, float y)
        {
            const float d = Length(x - cx, y - cy) / len;
            return WithAlpha(pal::kWhite, 1.0f - Smoothstep(0.0f, 1.0f, d));
        };
        // A thin triangle whose base lies 0.06 r from the centre; the bright core drawn after the
        // loop covers the bases where they meet.
        const Field ray =
            Polygon({{cx + std::cos(a - 0.5f) * r * 0.06f, cy + std::sin(a - 0.5f) * r * 0.06f},
                     {cx + std::cos(a) * len, cy + std::sin(a) * len},
                     {cx + std::cos(a + 0.5f) * r * 0.06f, cy + std::sin(a + 0.5f) * r * 0.06f}});
        Light(c, ray, fade, 1.5f);
    }
    RadialLight(c, cx, cy, r * 0.16f, 0.5f, 1.0f);
}

// Four frames in a 2 x 2 sheet.
Canvas Stars()
{
    Canvas c(256, 256);
    Sparkle(c, 64, 64, 60, 4, -kPi / 2);
    {
        const Field star = Grow(Star(192, 66, 34, 15, 5), 3);
        // The star reaches about 37 pixels and its glow a few more; the box holds the glow to the
        // top right frame so that none leaks into a neighbour.
        Glow(c, star, 5, Color{1, 1, 1, 0.5f}, true, {128, 0, 256, 128});
        Light(c, star, Radial(192, 66, 38, {{0, pal::kWhite}, {1, WithAlpha(pal::kWhite, 0.5f)}}), 2.0f);
    }
    Sparkle(c, 64, 192, 56, 8, 0);
    RadialLight(c, 192, 192, 44, 0.3f, 0.9f);
    Light(c, Outline(Circle(192, 192, 34), 2.0f), Solid(WithAlpha(pal::kWhite, 0.55f)), 2.5f);
    return c;
}

Canvas Steam()
{
    Canvas c(256, 256);
    const Paint mist = [](float x, float y)
    {
        const float d = Length(x - 128, y - 128) / 128.0f;
        const float n = Fbm(x / 48.0f, y / 48.0f, 4, 55);
        // Subtracting 0.2 after the noise has scaled the fade opens gaps in the thin outer mist
        // and ends it raggedly before the rim. With n = 0.5 the centre gives 0.8 - 0.2 = 0.6, but
        // where the fade is down to 0.25 nothing is left.
        const float a = Clamp01((1.0f - Smoothstep(0.25f, 1.0f, d)) * (0.35f + 0.9f * n) - 0.2f);
        return WithAlpha(pal::kWhite, a * 0.8f);
    };
    Light(c, Circle(128, 128, 128), mist, 1.0f);
    return c;
}

void Bubble(Canvas& c, float cx, float cy, float r, float turn)
{
    const Paint body = [=](float x, float y)
    {
        // The sixth power keeps the inside clear and gathers the colour at the rim: alpha is 0.08
        // at the centre, about 0.09 halfway out and 0.83 at the edge. The min stops it rising
        // further in the anti-aliased fringe.
        const float d = std::min(Length(x - cx, y - cy) / r, 1.0f);
        return WithAlpha(Rgb(0xe8fcff), 0.08f + 0.75f * std::pow(d, 6.0f));
    };
    Fill(c, Circle(cx, cy, r), body, 1.2f);
    // The highlight sits halfway out in the direction of turn, its long axis laid across that
    // direction so it follows the rim. The faint arc below is centred almost opposite, near turn +
    // kPi.
    const float hx = cx + std::cos(turn) * r * 0.5f, hy = cy + std::sin(turn) * r * 0.5f;
    Fill(c, Rotate(Ellipse(hx, hy, r * 0.28f, r * 0.14f), hx, hy, turn + kPi / 2),
         Radial(hx, hy, r * 0.3f, {{0, WithAlpha(pal::kWhite, 0.95f)}, {1, WithAlpha(pal::kWhite, 0)}}),
         1.5f);
    Fill(c, Arc(cx, cy, r * 0.8f, turn + kPi * 0.8f, turn + kPi * 1.25f, r * 0.04f),
         WithAlpha(pal::kWhite, 0.45f), 2.0f);
}

Canvas Bubbles(bool clusters)
{
    Canvas c(256, 256);
    const float turns[4] = {-2.3f, -2.0f, -2.6f, -1.8f};
    for (int f = 0; f < 4; ++f)
    {
        const float ox = float(f % 2) * 128, oy = float(f / 2) * 128;
        if (!clusters)
        {
            Bubble(c, ox + 64, oy + 64, 56 - float(f) * 3, turns[f]);
            continue;
        }
        // A seed of its own for each frame, so a change to the number of draws in one frame leaves
        // the others as they are.
        Dice dice(uint32_t(40 + f));
        Bubble(c, ox + 58, oy + 70, 34, turns[f]);
        for (int i = 0; i < 4 + f; ++i)
        {
            const float a = dice.Range(0, 2 * kPi), d = dice.Range(34, 50);
            const float br = dice.Range(6, 14);
            // Keeps the small bubble, radius included, 2 pixels inside its 128-pixel frame;
            // otherwise it would show up in the next frame of the sheet. With br at most 14 the
            // limits cannot cross, as std::clamp requires.
            const float bx = std::clamp(ox + 58 + std::cos(a) * d, ox + br + 2, ox + 126 - br);
            const float by = std::clamp(oy + 70 + std::sin(a) * d, oy + br + 2, oy + 126 - br);
            Bubble(c, bx, by, br, turns[f]);
        }
    }
    return c;
}

// A shaft of light hanging from the top: bright above, fading below, soft at the sides, widening.
Canvas LightVolume(int width, float softness)
{
    Canvas c(width, 512);
    const float half = float(width) * 0.5f;
    const Paint beam = [=](float x, float y)
    {
        const float t = y / 512.0f;
        // For width 128 and softness 0.5 the spread grows from 32 pixels at the top to 51 at the
        // bottom. There the Gaussian is still about 0.15 at the canvas side, which is why across
        // also has a fade tied to half.
        const float spread = half * (softness + 0.3f * t);
        const float u = (x - half) / spread;
        const float across =
            std::exp(-u * u * 1.2f) * (1.0f - Smoothstep(0.8f, 1.0f, std::fabs(x - half) / half));
        // Rays fan out from one source: faint where they all overlap, so the corner does not burn out.
        const float along = Smoothstep(0.0f, 0.35f, t) * std::pow(1.0f - t, 1.3f);
        const float streaks = 0.85f + 0.15f * ValueNoise(x / 7.0f, y / 90.0f, 61);
        return WithAlpha(pal::kWhite, 0.5f * across * along * streaks);
    };
    Light(c, RoundBox(half, 256, half, 256, 0), beam, 1.0f);
    return c;
}

// A bolt of lightning from the top to the bottom, by midpoint displacement.
Canvas Lightning(uint32_t seed, bool branches)
{
    Canvas c(128, 1024);
    Dice dice(seed);
    std::vector<Point> pts{{64, 4}, {64, 1020}};
    // Each level doubles the segments, so 7 levels turn 1 into 128 (129 points), while the
    // sideways throw halves from 61.6 to about 1 pixel. Heights are exact midpoints, so the bolt
    // never turns back upward.
    for (int level = 0; level < 7; ++level)
    {
        std::vector<Point> next;
        const float amp = 44.0f / float(1 << level) * 1.4f;
        for (size_t i = 0; i + 1 < pts.size(); ++i)
        {
            next.push_back(pts[i]);
            const float mx = (pts[i].x + pts[i + 1].x) * 0.5f + dice.Range(-amp, amp);
            // The limits leave room at both sides of the canvas for the 10-pixel glow.
            next.push_back({std::clamp(mx, 18.0f, 110.0f), (pts[i].y + pts[i + 1].y) * 0.5f});
        }
        // The loop copies only the left end of each segment, so the last point has to be added
        // here.
        next.push_back(pts.back());
        pts.swap(next);
    }
    std::vector<Field> parts{Polyline(pts, 1.6f)};
    if (branches)
        for (int b = 0; b < 4; ++b)
        {
            // Stopping 30 points short leaves some 230 pixels below the start, and a branch
            // descends at most 10 * 16 = 160, so it ends above the bottom of the canvas.
            const size_t start = size_t(dice.Range(10, float(pts.size() - 30)));
            std::vector<Point> br{pts[start]};
            float x = pts[start].x, y = pts[start].y;
            const float dir = dice.Next() < 0.5f ? -1.0f : 1.0f;
            for (int i = 0; i < 10; ++i)
            {
                x = std::clamp(x + dir * dice.Range(0, 6), 10.0f, 118.0f);
                y += dice.Range(8, 16);
                br.push_back({x, y});
            }
            parts.push_back(Polyline(br, 0.9f));
        }
    const Field bolt = Cached(Union(parts), 0, 0, 128, 1024);
    Glow(c, bolt, 10, Rgb(0x9fe6ff, 0.7f), true);
    Glow(c, bolt, 3, Rgb(0xdaf6ff, 0.8f), true);
    Light(c, bolt, Solid(pal::kWhite), 1.0f);
    return c;
}

} // namespace

std::vector<Recipe> ParticleRecipes()
{
    std::vector<Recipe> r;
    r.push_back({"particles/blob_01", Blob});
    r.push_back({"particles/glow_a", GlowA});
    r.push_back({"particles/prtcl_stars", Stars});
    r.push_back({"particles/prtcl_steam_a", Steam});
    r.push_back({"particles/particles_bubbles_01", [] { return Bubbles(false); }});
    r.push_back({"particles/particles_bubbles_02", [] { return Bubbles(true); }});
    r.push_back({"particles/light_vol_bold", [] { return LightVolume(128, 0.5f); }});
    r.push_back({"particles/light_vol_slim", [] { return LightVolume(64, 0.45f); }});
    r.push_back({"particles/prtcl_lightning_01", [] { return Lightning(7, true); }});
    r.push_back({"particles/prtcl_lightning_02", [] { return Lightning(19, false); }});
    return r;
}

} // namespace texgen
