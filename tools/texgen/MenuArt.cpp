// MenuArt.cpp -- the menus' buttons, plates, frames, check boxes, sliders, episode and level choice art
#include "Lettering.h"
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"

#include <cmath>

namespace texgen
{

namespace
{

// Menu buttons are a plate (frame and shadow) with the button's face over it at the same place; the
// button tints its face by state, so faces are drawn light and clear.
Canvas ButtonPlate(int w, int h)
{
    Canvas c(w, h);
    const float fw = float(w), fh = float(h);
    const Field pill = RoundBox(fw * 0.5f, fh * 0.5f, fw * 0.5f - 4, fh * 0.5f - 6, fh * 0.5f - 6);
    PlateStyle brass = BrassPlate();
    brass.rim = 2.5f;
    brass.bevel = 5;
    Plate(c, Subtract(pill, Grow(pill, -9)), brass, 6, fh - 6);
    Fill(c, Grow(pill, -9), Rgb(0x04121e, 0.55f), 1.0f);
    return c;
}

Canvas ButtonFace(int w, int h, Color top, Color bottom)
{
    Canvas c(w, h);
    const float fw = float(w), fh = float(h);
    const Field face = RoundBox(fw * 0.5f, fh * 0.5f, fw * 0.5f - 13, fh * 0.5f - 15, fh * 0.5f - 15);
    PlateStyle style = SeaGlassPlate();
    style.top = top;
    style.bottom = bottom;
    style.rim = 2;
    style.rimLight = Tint(top, 0.6f);
    style.rimDark = Shade(bottom, 0.6f);
    style.shadow.a = 0;
    style.bevel = 10;
    style.gloss = 0.3f;
    Plate(c, face, style, 15, fh - 15);
    return c;
}

Canvas MenuText()
{
    Canvas c(512, 160);
    Plate(c, RoundBox(256, 80, 222, 52, 26), ParchmentPlate(), 28, 132);
    Fill(c, Outline(RoundBox(256, 80, 208, 40, 18), 1.2f), Rgb(0xb08a40, 0.55f), 1.0f);
    for (float side : {-1.0f, 1.0f})
    {
        std::vector<Field> ribs;
        const float x = 256 + side * 228, y = 80;
        for (int i = 0; i < 5; ++i)
        {
            const float a = (side < 0 ? kPi : 0.0f) + (float(i) - 2) * 0.32f;
            ribs.push_back(
                Capsule(x - side * 8, y, x - side * 8 + std::cos(a) * 24, y + std::sin(a) * 24, 5));
        }
        Emblem(c, Union(ribs), Rgb(0xfff0c0), Rgb(0xd29a3a), y - 24, y + 24, 1.5f, Around(x, y, 36, 36));
    }
    return c;
}

// The volume slider: the frame is a groove, the bar the light that fills it from the left; the menu
// shows the bar's left part only, so its right end is cut straight.
Canvas SliderFrame()
{
    Canvas c(512, 96);
    const Field pill = RoundBox(256, 48, 248, 36, 36);
    PlateStyle brass = BrassPlate();
    brass.rim = 2.5f;
    brass.bevel = 5;
    Plate(c, Subtract(pill, Grow(pill, -10)), brass, 12, 84);
    Fill(c, Grow(pill, -10), Rgb(0x04121e, 0.6f), 1.0f);
    for (int i = 1; i < 10; ++i)
    {
        const float x = 256 - 230 + 460.0f * float(i) / 10.0f;
        Fill(c, Capsule(x, 66, x, 72, 1.2f), Rgb(0xffe7a0, 0.35f), 1.0f);
    }
    return c;
}

Canvas SliderBar()
{
    Canvas c(512, 96);
    // Rounded at the left; its right end runs past the picture's edge.
    const Field bar = RoundBox(270, 48, 258, 24, 24);
    Fill(c, bar, Linear(0, 24, 0, 72, {{0, Rgb(0xd8ffff)}, {0.45f, Rgb(0x5ad8e0)}, {1, Rgb(0x1a8aa0)}}),
         1.0f);
    Fill(c, Intersect(bar, Capsule(20, 36, 512, 36, 5)), Rgb(0xffffff, 0.45f), 3.0f);
    return c;
}

Canvas CheckBox(bool on)
{
    Canvas c(64, 64);
    Plate(c, RoundBox(32, 32, 26, 26, 9), SeaGlassPlate(), 6, 58);
    if (on)
    {
        const Field tick = CheckIcon(34, 30, 52);
        Shadow(c, Grow(tick, 2), 0, 2, 2, Color{0, 0, 0, 0.5f});
        Fill(c, Grow(tick, 2), Rgb(0x3a2006), 1.0f);
        Fill(c, tick, Linear(0, 14, Rgb(0xfff3c4), 0, 46, Rgb(0xe0a030)), 1.0f);
    }
    return c;
}

// The plate in a bottom corner of the screen that holds the corner button. The left one has its button
// 33 texels from its left edge, the right one 58; each is rounded toward the screen's middle.
Canvas CornerFrame(bool right)
{
    Canvas c(384, 176);
    const float bx = right ? 58.0f : 33.0f;
    const Field plate = [right](float x, float y)
    {
        // A box open to the bottom and the screen edge, with one large rounded corner.
        const float cx = right ? 384.0f - x : x;
        const float r = 70;
        const float qx = cx - (376 - r), qy = (16 + r) - y;
        if (qx > 0 && qy > 0)
            return Length(qx, qy) - r;
        return std::max(cx - 376, 16 - y);
    };
    const Field extended = [plate](float x, float y) { return plate(x, std::min(y, 150.0f)); };
    PlateStyle style = SeaGlassPlate();
    style.rim = 4;
    Plate(c, extended, style, 16, 200);
    // The button's recess.
    const Field recess = RoundBox(bx + 160, 67 + 56, 166, 60, 58);
    Fill(c, recess, Rgb(0x04121e, 0.45f), 3.0f);
    Fill(c, Outline(recess, 1.5f), Rgb(0xffe7a0, 0.5f), 1.0f);
    // A row of wave crests along the top rim.
    for (int i = 0; i < 5; ++i)
    {
        const float x = right ? 330.0f - float(i) * 56 : 54.0f + float(i) * 56;
        Fill(c, Arc(x, 40, 14, kPi * 1.1f, kPi * 1.9f, 2.2f), Rgb(0xffe7a0, 0.45f), 1.0f);
    }
    return c;
}

// The store sign hanging from the top of the screen: ropes and frame (plate) and its face.
Canvas StorePlate()
{
    Canvas c(192, 224);
    const Field ropes = Union(Capsule(40, 0, 40, 70, 4), Capsule(152, 0, 152, 70, 4));
    Fill(c, Grow(ropes, 1.2f), Rgb(0x3a2208), 1.0f);
    const Paint rope = [](float x, float y)
    { return Mix(Rgb(0xb08040), Rgb(0xf0d090), 0.5f + 0.5f * std::sin((x + y) * 0.9f)); };
    Fill(c, ropes, rope, 1.0f);
    const Field board = RoundBox(96, 142, 86, 74, 22);
    PlateStyle brass = BrassPlate();
    brass.rim = 2.5f;
    Plate(c, Subtract(board, Grow(board, -8)), brass, 68, 216);
    return c;
}

Canvas StoreFace()
{
    Canvas c(192, 224);
    const Field board = RoundBox(96, 142, 78, 66, 16);
    PlateStyle style = ParchmentPlate();
    style.shadow.a = 0;
    style.rim = 0;
    Plate(c, board, style, 76, 208);
    // A purse of coins.
    const Field bag =
        Union(Ellipse(96, 158, 44, 36), Polygon({{72, 120}, {120, 120}, {108, 134}, {84, 134}}));
    Fill(c, Grow(bag, 2), Rgb(0x3a2208), 1.0f);
    Fill(c, bag, Linear(0, 118, Rgb(0xd89a58), 0, 194, Rgb(0x8a5424)), 1.0f);
    Fill(c, RoundBox(96, 134, 26, 4, 2), Rgb(0xf0c050), 1.0f);
    StarCoin(c, 96, 162, 20);
    for (float x : {60.0f, 132.0f})
        StarCoin(c, x, 186, 12);
    return c;
}

Canvas RoundIconButton(int which)
{
    Canvas c(144, 144);
    Plate(c, Circle(72, 72, 64), SeaGlassPlate(), 8, 136);
    if (which == 0)
    {
        const Field cup = Union({Intersect(Ellipse(72, 40, 34, 44), RoundBox(72, 58, 36, 28, 0)),
                                 RoundBox(72, 96, 6, 14, 3), Ellipse(72, 110, 24, 7)});
        Emblem(c, cup, Rgb(0xfff3c4), Rgb(0xe0a030), 30, 118, 2.5f);
    }
    else
    {
        const Field bars =
            Union({RoundBox(46, 92, 14, 22, 3), RoundBox(72, 80, 14, 34, 3), RoundBox(98, 100, 14, 14, 3)});
        Emblem(c, bars, Rgb(0xfff3c4), Rgb(0xe0a030), 44, 116, 2.5f);
        GoldStar(c, 72, 34, 14);
    }
    return c;
}

struct Episode
{
    Color top, bottom, ground;
    int motif;
    int number; // the story episode's number, 0 for none
};

// An episode's picture, 192 x 640: the depth it is set in, with a motif, and a story episode's number in
// a medallion at the top. Its name stands on the frame's dark plaque near the bottom; the unlock cost
// is written in grey at about a third of its height, so that part of the picture stays dark enough.
Canvas EpisodePicture(const Episode& e, uint32_t seed)
{
    Canvas c(192, 640);
    for (int y = 0; y < 640; ++y)
        for (int x = 0; x < 192; ++x)
        {
            const float n = Fbm(float(x) / 60.0f, float(y) / 60.0f, 3, seed) - 0.5f;
            c.Set(x, y, Shade(Mix(e.top, e.bottom, float(y) / 640.0f), 1.0f + n * 0.12f));
        }
    // Light from above.
    for (int i = 0; i < 3; ++i)
    {
        const float x0 = 40.0f + float(i) * 56;
        const Paint ray = [x0](float x, float y)
        {
            const float d = (x - (x0 - y * 0.15f)) / (18.0f + y * 0.05f);
            return WithAlpha(pal::kWhite, 0.18f * std::exp(-d * d) * (1.0f - y / 640.0f));
        };
        Light(c, RoundBox(96, 320, 96, 320, 0), ray, 1.0f);
    }
    Dice dice(seed);
    switch (e.motif)
    {
    case 0: // shallows: a school of fish
        for (int i = 0; i < 9; ++i)
        {
            const float x = dice.Range(30, 150), y = dice.Range(160, 420), s = dice.Range(0.6f, 1.1f);
            const Field fish =
                Union(Ellipse(x, y, 16 * s, 7 * s),
                      Polygon({{x + 12 * s, y}, {x + 24 * s, y - 8 * s}, {x + 24 * s, y + 8 * s}}));
            Fill(c, fish, Rgb(0x1f6a70, 0.75f), 1.5f);
        }
        break;
    case 1: // kelp
        for (int k = 0; k < 5; ++k)
        {
            std::vector<Point> pts;
            const float x0 = 20.0f + float(k) * 38;
            for (int i = 0; i <= 20; ++i)
                pts.push_back({x0 + std::sin(float(i) * 0.4f + float(k)) * 10, 640 - float(i) * 22});
            Fill(c, Polyline(pts, 5), Rgb(0x1f5a40, 0.8f), 1.5f);
        }
        break;
    case 2: // coral
        for (int k = 0; k < 3; ++k)
        {
            const float x0 = 40.0f + float(k) * 56, y0 = 540;
            std::vector<Field> br;
            for (int i = 0; i < 5; ++i)
            {
                const float a = -kPi / 2 + (float(i) - 2) * 0.35f;
                br.push_back(Capsule(x0, y0, x0 + std::cos(a) * 90, y0 + std::sin(a) * 90, 4));
            }
            Fill(c, Union(br), Rgb(0xa04a80, 0.8f), 1.5f);
        }
        break;
    case 3: // the wreck
        Fill(c, Rotate(Polygon({{20, 520}, {180, 500}, {190, 440}, {160, 560}, {30, 570}}), 96, 520, -0.1f),
             Rgb(0x10283a, 0.85f), 1.5f);
        Fill(c, Rotate(Capsule(100, 500, 110, 260, 5), 96, 520, -0.1f), Rgb(0x10283a, 0.85f), 1.5f);
        break;
    case 4: // the endless deep: depth marks and a glow far below
        for (int i = 0; i < 12; ++i)
        {
            const float y = 60 + float(i) * 44;
            Fill(c, Capsule(10, y, i % 3 == 0 ? 34.0f : 24.0f, y, 1.5f), Rgb(0xa0e8ff, 0.4f), 1.0f);
        }
        Glow(c, Circle(96, 470, 10), 30, Rgb(0x60d0ff, 0.6f), true);
        for (int i = 0; i < 40; ++i)
        {
            const float x = dice.Range(10, 182), y = dice.Range(200, 600);
            Fill(c, Circle(x, y, dice.Range(1, 2.5f)), Rgb(0xa0f0ff, dice.Range(0.3f, 0.8f)), 1.0f);
        }
        break;
    default: // zen: smooth stones stacked on the sand
    {
        const float ys[] = {520, 468, 426, 394};
        const float rs[] = {56, 44, 34, 24};
        for (int i = 0; i < 4; ++i)
            GlossyBall(c, 96 + float(i % 2) * 4 - 2, ys[i], rs[i], Rgb(0x9aa8a4));
        break;
    }
    }
    // Sand under the frame's plaque.
    Fill(c, RoundBox(96, 610, 120, 50, 0), WithAlpha(e.ground, 0.9f), 1.0f);
    if (e.number > 0)
    {
        PlateStyle brass = BrassPlate();
        brass.rim = 3;
        brass.bevel = 5;
        Plate(c, Circle(96, 64, 34), brass, 28, 100);
        Fill(c, Circle(96, 64, 26), Radial(96, 58, 30, {{0, Rgb(0x1a4a66)}, {1, Rgb(0x06182a)}}), 1.0f);
        const Lettering digit = Letter(std::string(1, char('0' + e.number)), 96, 50, 28, 0.2f, 0);
        Fill(c, Grow(digit.shape, 1.5f), Rgb(0x04101a), 1.0f);
        Fill(c, digit.shape, Linear(0, 50, Rgb(0xfff6d0), 0, 78, Rgb(0xf0b840)), 1.0f);
    }
    return c;
}

// The frame around an episode picture (the picture sits at 24..216, 20..660).
Canvas EpisodeFrame()
{
    Canvas c(240, 680);
    const Field outer = RoundBox(120, 340, 118, 338, 26);
    const Field window = RoundBox(120, 340, 96, 320, 12);
    PlateStyle style = SeaGlassPlate();
    style.rim = 4;
    style.bevel = 8;
    Plate(c, Subtract(outer, window), style, 2, 678);
    Fill(c, Outline(window, 2), Rgb(0xffe7a0, 0.8f), 1.0f);
    // The plaque the episode's name stands on (the name box is 532..636 here, two lines of white
    // fading to the episode's colour): dark, and untouched by the dimming of a locked panel.
    const Field plaque = RoundBox(120, 584, 94, 57, 10);
    Shadow(c, plaque, 0, -3, 6, Rgb(0x000000, 0.5f));
    Fill(c, plaque, Linear(0, 527, Rgb(0x0c2234, 0.94f), 0, 641, Rgb(0x030a12, 0.96f)), 1.0f);
    for (float y : {528.0f, 640.0f})
        Fill(c, Capsule(34, y, 206, y, 1.2f), Rgb(0xffe7a0, 0.85f), 1.0f);
    for (float y : {20.0f, 660.0f})
        GoldStar(c, 120, y, 12);
    return c;
}

Canvas EpisodeLock()
{
    Canvas c(240, 200);
    Fill(c, Circle(120, 104, 84), Radial(120, 104, 84, {{0, Rgb(0x04121e, 0.6f)}, {1, Rgb(0x04121e, 0)}}),
         1.0f);
    Padlock(c, 120, 100, 150);
    return c;
}

Canvas EpisodeInfo()
{
    Canvas c(240, 160);
    Plate(c, RoundBox(120, 80, 112, 70, 22), SeaGlassPlate(), 10, 150);
    return c;
}

// A level button: a medallion with its number around (100, 76) on a plate with three star places.
Canvas LevelPlate()
{
    Canvas c(200, 232);
    Plate(c, RoundBox(100, 116, 94, 110, 30), SeaGlassPlate(), 6, 226);
    for (int s = 0; s < 3; ++s)
    {
        const float x = 44 + float(s) * 56;
        Fill(c, Grow(Star(x, 194, 22, 10, 5), 2), Rgb(0x04121e, 0.55f), 1.0f);
    }
    return c;
}

Canvas LevelButton(bool story)
{
    Canvas c(200, 200);
    const Color top = story ? Rgb(0xfff6e0) : Rgb(0xe8fbff);
    const Color bottom = story ? Rgb(0xe8c888) : Rgb(0x9adce4);
    PlateStyle style = BrassPlate();
    style.rim = 5;
    style.bevel = 6;
    Plate(c, Circle(100, 78, 66), style, 12, 144);
    PlateStyle face = ParchmentPlate();
    face.top = top;
    face.bottom = bottom;
    face.shadow.a = 0;
    face.rim = 0;
    face.bevel = 12;
    face.gloss = 0.25f;
    Plate(c, Circle(100, 78, 54), face, 24, 132);
    return c;
}

Canvas LevelStar(int s)
{
    Canvas c(200, 232);
    GoldStar(c, 44 + float(s) * 56, 194, 24);
    return c;
}

Canvas OfferPanel()
{
    Canvas c(160, 160);
    Plate(c, RoundBox(80, 76, 72, 68, 30), SeaGlassPlate(), 8, 144);
    PlateStyle band = ParchmentPlate();
    band.shadowBlur = 3;
    band.shadowDy = 2;
    band.rim = 2;
    band.bevel = 4;
    Plate(c, RoundBox(80, 128, 62, 18, 16), band, 110, 146);
    return c;
}

} // namespace

std::vector<Recipe> MenuRecipes()
{
    std::vector<Recipe> r;
    r.push_back({"gui/menu/menu_button_a_01", [] { return ButtonPlate(424, 104); }});
    r.push_back(
        {"gui/menu/menu_button_a_02", [] { return ButtonFace(424, 104, Rgb(0x7fe0e8), Rgb(0x137080)); }});
    r.push_back({"gui/menu/menu_button_b_01", [] { return ButtonPlate(424, 104); }});
    r.push_back(
        {"gui/menu/menu_button_b_02", [] { return ButtonFace(424, 104, Rgb(0xffc0a0), Rgb(0xb84a30)); }});
    r.push_back({"gui/menu/menu_text", MenuText});
    r.push_back({"gui/menu/menu_optionsbar_frame", SliderFrame});
    r.push_back({"gui/menu/menu_optionsbar", SliderBar});
    r.push_back({"gui/menu/check_out", [] { return CheckBox(false); }});
    r.push_back({"gui/menu/check_in", [] { return CheckBox(true); }});
    r.push_back(
        {"gui/menu/corner_button", [] { return ButtonFace(320, 112, Rgb(0x7fe0e8), Rgb(0x137080)); }});
    r.push_back({"gui/menu/corner_button_frame_bottom", [] { return CornerFrame(false); }});
    r.push_back({"gui/menu/corner_button_frame_rbottom", [] { return CornerFrame(true); }});
    r.push_back({"gui/menu/buy_button_02", StorePlate});
    r.push_back({"gui/menu/buy_button_01", StoreFace});
    r.push_back({"gui/menu/goblet_button_01", [] { return RoundIconButton(0); }});
    r.push_back({"gui/menu/leaderboard_button_01", [] { return RoundIconButton(1); }});
    const Episode episodes[6] = {{Rgb(0x5ab0c0), Rgb(0x0f4a5a), Rgb(0xe8d8a8), 0, 1},
                                 {Rgb(0x4a9a88), Rgb(0x0c3a3a), Rgb(0xc8c898), 1, 2},
                                 {Rgb(0x4a80b0), Rgb(0x10265a), Rgb(0xe0d0b8), 2, 3},
                                 {Rgb(0x3a5a8a), Rgb(0x0a1830), Rgb(0xa8a0a0), 3, 4},
                                 {Rgb(0x2a5a90), Rgb(0x020818), Rgb(0x203040), 4, 0},
                                 {Rgb(0x123444), Rgb(0x3a8888), Rgb(0xf0e0b8), 5, 0}};
    for (int k = 0; k < 6; ++k)
    {
        const Episode e = episodes[k];
        r.push_back({"gui/menu/chapter_bg_0" + std::to_string(k + 1),
                     [e, k] { return EpisodePicture(e, uint32_t(300 + k)); }});
    }
    r.push_back({"gui/menu/chapter_frame", EpisodeFrame});
    r.push_back({"gui/menu/chapter_lock", EpisodeLock});
    r.push_back({"gui/menu/chapter_frame_square", EpisodeInfo});
    r.push_back({"gui/menu/level_bg", LevelPlate});
    r.push_back({"gui/menu/level_button", [] { return LevelButton(false); }});
    r.push_back({"gui/menu/level_button_p", [] { return LevelButton(true); }});
    for (int s = 0; s < 3; ++s)
        r.push_back({"gui/menu/level_star_0" + std::to_string(s + 1), [s] { return LevelStar(s); }});
    r.push_back({"gui/menu/offer_panel", OfferPanel});
    return r;
}

} // namespace texgen
