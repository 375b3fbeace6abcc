// HudArt.cpp -- the in-game HUD's pictures: pointer, launcher, meters, task icons, speech and dialog panels
#include "Motifs.h"
#include "Noise.h"
#include "Recipes.h"

#include <algorithm>
#include <cmath>

namespace texgen
{

namespace
{

// The pointer: its tip is at texel (5, 12), where the GUI layer puts the hot spot of a picture shown
// at 1.3 times its size 16 units left of and 26 units above the pointer position. The picture is a
// power of two, so its size in texels is the same whether it is read from the image or the texture.
Canvas Cursor(bool pressed)
{
    Canvas c(64, 64);
    const float o = pressed ? 0.6f : 0.0f;
    auto p = [o](float x, float y) { return Point{x + o, y + o}; };
    const Field arrow = Grow(Polygon({p(5.5f, 12.5f), p(5.5f, 40), p(12.5f, 34), p(17, 45), p(22.5f, 42.5f),
                                      p(18, 32), p(27.5f, 32)}),
                             0.8f);
    if (pressed)
    {
        // A little burst at the tip says the button is held.
        const Field rays = Union({Capsule(6, 7.5f, 6, 3, 1.1f), Capsule(10, 8.5f, 13.5f, 5, 1.1f),
                                  Capsule(11, 12.5f, 15.5f, 11.5f, 1.1f)});
        Fill(c, Grow(rays, 0.9f), Rgb(0x0d3350, 0.8f), 1.0f);
        Fill(c, rays, Rgb(0xffe7a0), 1.0f);
    }
    Shadow(c, Grow(arrow, 1.6f), 1.5f, 2.5f, 2.5f, Color{0, 0, 0, 0.45f});
    Fill(c, Grow(arrow, 1.8f), Rgb(0x0d3350), 1.0f);
    const Color top = pressed ? Rgb(0xfff4c8) : Rgb(0xffffff);
    const Color bottom = pressed ? Rgb(0xf2b640) : Rgb(0x7fdde4);
    Fill(c, arrow, Linear(6, 12, top, 20, 44, bottom), 1.0f);
    // A sheen along the left edge.
    Fill(c, Intersect(arrow, Capsule(8 + o, 17 + o, 8 + o, 33 + o, 2.0f)), WithAlpha(pal::kWhite, 0.75f),
         1.5f);
    return c;
}

// The launcher at the top of the playfield, 256 wide and centred on the launcher x. The next orbel
// shows through the ring at (128, 38), the loaded orbel hangs between the claws around (128, 132).
Canvas Dropper()
{
    Canvas c(256, 256);
    const float rx = 128, ry = 38;
    // A scallop fan behind the ring.
    std::vector<Field> ribs;
    for (int i = 0; i < 7; ++i)
    {
        const float a = kPi * (1.12f + 0.126f * float(i));
        ribs.push_back(Capsule(rx, ry + 4, rx + std::cos(a) * 62, ry + 4 + std::sin(a) * 40, 9));
    }
    const Field fan = Union(ribs);
    Shadow(c, fan, 0, 4, 5, Color{0, 0, 0, 0.4f});
    Fill(c, Grow(fan, 1.5f), Rgb(0x0e3b52), 1.0f);
    Fill(c, fan, Radial(rx, ry, 70, {{0.3f, Rgb(0x6fd6dc)}, {1, Rgb(0x1b7f95)}}), 1.0f);

    const float clawR = 58;
    const Field claws = Union({Arc(rx, 132, clawR, kPi * 0.78f, kPi * 1.32f, 7),
                               Arc(rx, 132, clawR, kPi * 1.68f, kPi * 2.22f, 7),
                               Capsule(rx - 26, ry + 16, rx - clawR * 0.84f, 132 - clawR * 0.55f, 6),
                               Capsule(rx + 26, ry + 16, rx + clawR * 0.84f, 132 - clawR * 0.55f, 6)});
    const Field ring = Outline(Circle(rx, ry, 29), 6);
    const Field metal = Union(claws, ring);
    Shadow(c, metal, 0, 4, 5, Color{0, 0, 0, 0.5f});
    Fill(c, Grow(metal, 1.5f), Rgb(0x4a2c06), 1.0f);
    Fill(c, metal,
         Linear(0, 0, 0, 200,
                {{0, Rgb(0xfff0b0)}, {0.3f, Rgb(0xe0a43a)}, {0.6f, Rgb(0x9a6218)}, {1, Rgb(0xd8a040)}}),
         1.0f);
    Bevel(c, metal, 3, Rgb(0x5a3408, 0.5f));
    // Pearls at the claw tips.
    for (float side : {-1.0f, 1.0f})
    {
        const float a = side < 0 ? kPi * 0.78f : kPi * 2.22f;
        GlossyBall(c, rx + std::cos(a) * clawR, 132 + std::sin(a) * clawR, 9, Rgb(0xf4eee6));
    }
    // The ring's glass is only a faint rim, so the next orbel shows clearly.
    Fill(c, Outline(Circle(rx, ry, 22.5f), 1.2f), WithAlpha(pal::kWhite, 0.35f), 1.0f);
    return c;
}

// Rocky pillars standing beside the playfield on wide screens; the left one's inner edge is its right.
Canvas Bumper()
{
    Canvas c(256, 1200);
    const Field pillar = [](float x, float y)
    {
        const float edge = 236 + (ValueNoise(0.5f, y / 90.0f, 11) - 0.5f) * 26 +
                           (ValueNoise(1.5f, y / 23.0f, 12) - 0.5f) * 8;
        const float outer = 30 + (ValueNoise(2.5f, y / 120.0f, 13) - 0.5f) * 40;
        return std::max(x - edge, outer - x);
    };
    const Paint rock = [](float x, float y)
    {
        const float n = Fbm(x / 40.0f, y / 40.0f, 3, 21);
        const float strata = 0.5f + 0.5f * std::sin(y / 37.0f + n * 4.0f);
        Color col = Mix(Rgb(0x1f4f5e), Rgb(0x3d7c84), n * 0.8f + strata * 0.2f);
        // Lit from the playfield side.
        col = Shade(col, 0.7f + 0.5f * Clamp01((x - 60) / 190.0f));
        return col;
    };
    Fill(c, pillar, rock, 2.0f);
    Bevel(c, pillar, 18, Rgb(0x061c26, 0.5f));
    // Brass bands.
    for (float y : {160.0f, 560.0f, 960.0f})
    {
        const Field band = Intersect(pillar, RoundBox(140, y, 140, 14, 4));
        Fill(c, band,
             Linear(0, y - 14, 0, y + 14, {{0, Rgb(0xfff0b0)}, {0.4f, Rgb(0xd0962e)}, {1, Rgb(0x6e4210)}}),
             1.0f, Around(128, y, 130, 18));
        for (float x : {90.0f, 180.0f})
            GlossyBall(c, x, y, 5, Rgb(0xffd878));
    }
    // Kelp climbing the pillar.
    for (int k = 0; k < 3; ++k)
    {
        std::vector<Point> pts;
        const float x0 = 70 + float(k) * 55;
        for (int i = 0; i <= 40; ++i)
        {
            const float y = 1200 - float(i) * (11.0f + float(k) * 3);
            pts.push_back({x0 + std::sin(float(i) * 0.35f + float(k)) * 14, y});
        }
        Fill(c, Polyline(pts, 5.0f - float(k)), Rgb(0x2f9a5a, 0.9f), 1.5f,
             {int(x0) - 24, 0, int(x0) + 24, 1200});
    }
    return c;
}

Canvas DepthMeter()
{
    Canvas c(256, 128);
    const Field plate = RoundBox(128, 68, 118, 46, 24);
    Plate(c, plate, SeaGlassPlate(), 22, 114);
    for (int i = 0; i < 7; ++i)
    {
        const float y = 40 + float(i) * 9;
        const float len = (i % 3 == 0) ? 12 : 7;
        Fill(c, Capsule(22, y, 22 + len, y, 1.2f), Rgb(0xffe7a0, 0.8f), 1.0f);
        Fill(c, Capsule(234, y, 234 - len, y, 1.2f), Rgb(0xffe7a0, 0.8f), 1.0f);
    }
    return c;
}

// A task icon: the badge with its symbol in the upper half; the task's value is written below it.
Canvas TaskIcon(int kind)
{
    Canvas c(128, 128);
    Plate(c, RoundBox(64, 64, 56, 56, 26), SeaGlassPlate(), 8, 120);
    const float cx = 64, cy = 40, s = 58;
    const Color light = Rgb(0xfff3c4), dark = Rgb(0xe0a030);
    switch (kind)
    {
    case 1:
        Emblem(c, ClockIcon(cx, cy + 2, s * 0.92f), light, dark, cy - 24, cy + 24);
        break;
    case 2:
        Emblem(c, OrbelsIcon(cx, cy, s), Rgb(0xc8f6ff), Rgb(0x3aa8d8), cy - 22, cy + 22);
        break;
    case 3:
        Emblem(c, BurstIcon(cx, cy, s), light, Rgb(0xf07830), cy - 24, cy + 24);
        break;
    case 4:
        Emblem(c, SparkleIcon(cx, cy, s), Rgb(0xffffff), Rgb(0x8fe3ea), cy - 24, cy + 24);
        break;
    case 5:
        GoldStar(c, cx, cy + 1, 25);
        break;
    case 6:
        Emblem(c, FlagIcon(cx, cy, s), Rgb(0xffd0c8), Rgb(0xe04a40), cy - 24, cy + 24);
        break;
    case 7:
        Emblem(c, MagnifierIcon(cx, cy, s), light, dark, cy - 24, cy + 24);
        break;
    default:
        Skull(c, cx, cy + 2, 52, Rgb(0xf4ecd8), Rgb(0x2a1a30));
        break;
    }
    // The well for the value text.
    Fill(c, RoundBox(64, 94, 44, 18, 14), Rgb(0x04182a, 0.35f), 3.0f);
    return c;
}

Canvas TaskLose()
{
    Canvas c(128, 128);
    const Field cross = CrossIcon(64, 58, 96);
    Shadow(c, Grow(cross, 4), 0, 3, 4, Color{0, 0, 0, 0.5f});
    Fill(c, Grow(cross, 4), Rgb(0xfff4f0), 1.0f);
    Fill(c, cross, Linear(0, 20, Rgb(0xff8070), 0, 100, Rgb(0xc01818)), 1.0f);
    return c;
}

Canvas TaskStar()
{
    Canvas c(128, 128);
    GoldStar(c, 64, 64, 56);
    return c;
}

struct MeterLook
{
    Color liquidLight, liquidDark;
    bool timer;
};

// The column of the treasure meter and the time bar: the fill shows from y 70 to 442 through the
// window of the frame, centred on x 68 where the markers stack.
constexpr float kTubeX = 68, kTubeTop = 62, kTubeBottom = 450, kTubeHalf = 26;

Field TubeWindow()
{
    return RoundBox(kTubeX, (kTubeTop + kTubeBottom) * 0.5f, kTubeHalf, (kTubeBottom - kTubeTop) * 0.5f,
                    kTubeHalf);
}

Field TubeFrame()
{
    const Field outer = Union({RoundBox(kTubeX, 256, kTubeHalf + 13, 206, kTubeHalf + 13),
                               Circle(kTubeX, 470, 38), RoundBox(kTubeX, 36, 44, 30, 16)});
    return Subtract(outer, TubeWindow());
}

Canvas MeterTop(const MeterLook& look)
{
    Canvas c(128, 512);
    const Field frame = TubeFrame();
    Shadow(c, frame, 2, 5, 6, Color{0, 0, 0, 0.5f});
    PlateStyle brass = BrassPlate();
    brass.shadow.a = 0;
    brass.bevel = 7;
    Plate(c, frame, brass, 0, 512);
    // The glass of the window: a faint tint and a highlight streak.
    Fill(c, TubeWindow(), Rgb(0xbff4ff, 0.08f), 1.0f);
    Fill(c, Capsule(kTubeX - 13, kTubeTop + 24, kTubeX - 13, kTubeBottom - 24, 4), Rgb(0xffffff, 0.22f),
         3.0f);
    // Rivets along the frame.
    for (int i = 0; i < 8; ++i)
    {
        const float y = 95 + float(i) * 46;
        GlossyBall(c, kTubeX - kTubeHalf - 6.5f, y, 3.2f, Rgb(0xffe090));
        GlossyBall(c, kTubeX + kTubeHalf + 6.5f, y, 3.2f, Rgb(0xffe090));
    }
    // The badge in the bulb at the bottom and the cap at the top.
    if (look.timer)
    {
        Fill(c, Circle(kTubeX, 470, 26),
             Radial(kTubeX - 6, 462, 30, {{0, Rgb(0x3fb8c6)}, {1, Rgb(0x0b3048)}}), 1.0f);
        Emblem(c, ClockIcon(kTubeX, 472, 40), Rgb(0xe8ffff), Rgb(0x5ad0d8), 452, 492, 2.0f);
        Fill(c, RoundBox(kTubeX, 34, 30, 14, 8), Rgb(0x0b3048, 0.8f), 1.0f);
        Emblem(c, BoltIcon(kTubeX, 34, 26), Rgb(0xe8ffff), Rgb(0x5ad0d8), 22, 46, 1.5f);
    }
    else
    {
        Fill(c, Circle(kTubeX, 470, 26),
             Radial(kTubeX - 6, 462, 30, {{0, Rgb(0x3fb8c6)}, {1, Rgb(0x0b3048)}}), 1.0f);
        Gem(c, kTubeX, 470, 17, Rgb(0xff5a6a), 0);
        Fill(c, RoundBox(kTubeX, 34, 30, 14, 8), Rgb(0x0b3048, 0.8f), 1.0f);
        GoldStar(c, kTubeX, 35, 13);
    }
    return c;
}

Canvas MeterBar(const MeterLook& look)
{
    Canvas c(128, 512);
    const Paint liquid = [look](float x, float y)
    {
        // A cylinder of liquid: brighter down its middle, with slow swirls.
        const float u = (x - kTubeX) / kTubeHalf;
        const float swirl = Fbm(x / 18.0f, y / 30.0f, 3, look.timer ? 31u : 37u);
        Color col = Mix(look.liquidDark, look.liquidLight, Clamp01(1.0f - u * u) * 0.8f + swirl * 0.35f);
        return col;
    };
    const Field column = RoundBox(kTubeX, 256, kTubeHalf + 2, 256, 0);
    Fill(c, column, liquid, 1.5f);
    Dice dice(look.timer ? 5 : 6);
    for (int i = 0; i < 26; ++i)
    {
        const float bx = kTubeX + dice.Range(-18, 18), by = dice.Range(8, 504), br = dice.Range(2, 5.5f);
        Fill(c, Outline(Circle(bx, by, br), 0.8f), WithAlpha(pal::kWhite, 0.7f), 1.0f);
        Fill(c, Circle(bx - br * 0.35f, by - br * 0.35f, br * 0.3f), WithAlpha(pal::kWhite, 0.8f), 1.0f);
    }
    return c;
}

// White light around the column; the HUD tints and fades it.
Canvas MeterGlow()
{
    Canvas c(128, 512);
    const Field body =
        Union({RoundBox(kTubeX, 256, kTubeHalf + 13, 206, kTubeHalf + 13), Circle(kTubeX, 470, 38)});
    Glow(c, Outline(body, 2), 9, Color{1, 1, 1, 0.9f}, true);
    Fill(c, TubeWindow(), Color{1, 1, 1, 0.35f}, 8.0f);
    return c;
}

Canvas HiddenPanel()
{
    Canvas c(160, 160);
    PlateStyle style = ParchmentPlate();
    style.bevel = 14;
    style.rim = 5;
    Plate(c, Circle(80, 80, 72), style, 8, 152);
    Fill(c, Outline(Circle(80, 80, 60), 1.2f), Rgb(0xb08a40, 0.6f), 1.0f);
    return c;
}

// The talk panel is a three-slice strip: the left 532 texels (with the portrait frame at 16..336, 44..244)
// and the right 106 keep their size, the middle stretches, so it is the same in every column.
// The talk panel is drawn at its own height (about 490): the speech text is centred 245 below its top,
// and the portrait (320 x 400) lies under it at (16, 44), seen through the window, which is clear.
Canvas TalkPanel()
{
    Canvas c(1024, 512);
    const Field window = RoundBox(176, 244, 160, 200, 8);
    Plate(c, Subtract(RoundBox(512, 248, 506, 236, 34), window), ParchmentPlate(), 12, 484);
    // Wave border along the top and bottom of the middle part is straight, so it stretches cleanly.
    Fill(c, Capsule(360, 40, 990, 40, 1.3f), Rgb(0xb08a40, 0.55f), 1.0f);
    Fill(c, Capsule(360, 456, 990, 456, 1.3f), Rgb(0xb08a40, 0.55f), 1.0f);
    PlateStyle frame = BrassPlate();
    frame.bevel = 4;
    frame.shadowBlur = 4;
    frame.shadowDy = 2;
    Plate(c, Subtract(RoundBox(176, 244, 166, 206, 14), window), frame, 38, 450);
    // The plates' shadows fall into the window too; the portrait is seen clear.
    for (int y = 44; y < 444; ++y)
        for (int x = 16; x < 336; ++x)
        {
            const float dx = std::max(0.0f, std::abs(float(x) + 0.5f - 176.0f) - 152.0f);
            const float dy = std::max(0.0f, std::abs(float(y) + 0.5f - 244.0f) - 192.0f);
            if (dx * dx + dy * dy <= 64.0f)
                c.Set(x, y, Color{});
        }
    return c;
}

Canvas StoryPanel()
{
    Canvas c(1024, 496);
    Plate(c, RoundBox(512, 248, 496, 224, 40), ParchmentPlate(), 24, 472);
    Fill(c, Outline(RoundBox(512, 248, 472, 200, 26), 1.4f), Rgb(0xb08a40, 0.55f), 1.0f);
    // Shells in the corners.
    for (float x : {52.0f, 972.0f})
        for (float y : {52.0f, 444.0f})
        {
            std::vector<Field> ribs;
            for (int i = 0; i < 5; ++i)
            {
                const float a = kPi * (1.2f + 0.15f * float(i)) + (y > 248 ? kPi : 0.0f);
                ribs.push_back(Capsule(x, y, x + std::cos(a) * 22, y + std::sin(a) * 22, 5));
            }
            Emblem(c, Union(ribs), Rgb(0xfff0c0), Rgb(0xd29a3a), y - 22, y + 22, 1.5f, Around(x, y, 34, 34));
        }
    return c;
}

Canvas CoinStar()
{
    Canvas c(128, 128);
    StarCoin(c, 64, 62, 54);
    return c;
}

// The dialog popup, shown 800 x 1600 from y -150: its title plate sits at y 96 and its buttons from
// about y 460 on, so the picture's upper ninth lies above the screen.
Canvas PausePanel()
{
    Canvas c(512, 1024);
    PlateStyle outer = SeaGlassPlate();
    outer.rim = 6;
    outer.bevel = 18;
    Plate(c, RoundBox(256, 520, 250, 480, 48), outer, 40, 1000);
    // The message box is 650 of the 800 units wide, centred: the parchment reaches some 30 units past
    // it on either side, so that no line of text runs into the frame.
    PlateStyle inner = ParchmentPlate();
    inner.shadow = Color{0, 0, 0, 0.35f};
    inner.shadowBlur = 5;
    inner.shadowDy = 2;
    Plate(c, RoundBox(256, 528, 230, 440, 30), inner, 88, 968);
    // A soft wave pattern in the parchment.
    const Field inside = RoundBox(256, 528, 224, 434, 26);
    const Paint waves = [](float x, float y)
    {
        const float w = 0.5f + 0.5f * std::sin(y / 23.0f + std::sin(x / 41.0f) * 1.6f);
        return Rgb(0xc9a868, 0.06f * w);
    };
    Fill(c, inside, waves, 1.0f);
    return c;
}

// The frame over cut-scenes: a dark band at the top for the title, deep water at the bottom for the
// text, the scene itself clear in between. Shown 2134 x 1203.
Canvas CinematicsPanel()
{
    Canvas c(1024, 576);
    const Paint top = [](float, float y) { return Rgb(0x04121e, 0.88f * (1.0f - Smoothstep(40, 92, y))); };
    Fill(c, RoundBox(512, 50, 520, 50, 0), top, 1.0f);
    const Paint vignette = [](float x, float y)
    {
        const float dx = (x - 512) / 512, dy = (y - 288) / 288;
        return Rgb(0x04121e, 0.55f * Smoothstep(0.6f, 1.25f, std::sqrt(dx * dx * 0.9f + dy * dy * 0.5f)));
    };
    Fill(c, RoundBox(512, 288, 520, 300, 0), vignette, 1.0f);
    // The text fades to plain white over this band, so the band is deep water, not parchment. The text
    // is centred 948 units down the 1203-unit panel (row 455 here); two lines reach up to row 428, so
    // the band's gold edge runs well above them.
    const Field band = RoundBox(512, 490, 512, 98, 0);
    const Paint deep = [](float x, float y)
    {
        const float n = Fbm(x / 60.0f, y / 30.0f, 3, 77);
        Color col = Mix(Rgb(0x051824), Rgb(0x0c3142), n);
        col.a = 0.96f * Smoothstep(378, 402, y);
        return col;
    };
    Fill(c, band, deep, 1.0f);
    const Paint trim =
        Linear(0, 398, 0, 410, {{0, Rgb(0xffe9a6, 0)}, {0.4f, Rgb(0xe0a43a)}, {1, Rgb(0x8a5610, 0)}});
    Fill(c, RoundBox(512, 404, 512, 6, 0), trim, 1.0f);
    return c;
}

} // namespace

std::vector<Recipe> HudRecipes()
{
    std::vector<Recipe> r;
    r.push_back({"gui/main/maingui_transparent", [] { return Canvas(16, 16); }});
    r.push_back({"gui/main/maingui_white", [] { return Canvas(16, 16, pal::kWhite); }});
    r.push_back({"gui/gizmos/cursor_v1_a", [] { return Cursor(false); }});
    r.push_back({"gui/gizmos/cursor_v1_b", [] { return Cursor(true); }});
    r.push_back({"gui/main/dropper_01", Dropper});
    r.push_back({"gui/main/bumper_dropper_01", Bumper});
    r.push_back({"gui/main/bumper_dropper_02", [] { return Bumper().MirroredX(); }});
    r.push_back({"gui/main/depth_meter", DepthMeter});
    const char* icons[] = {"time", "limit", "strike", "clear", "star", "complete", "hidden", "skull"};
    for (int k = 0; k < 8; ++k)
        r.push_back({std::string("gui/main/task_icon_") + icons[k], [k] { return TaskIcon(k + 1); }});
    r.push_back({"gui/main/task_lose", TaskLose});
    r.push_back({"gui/main/task_star", TaskStar});
    const MeterLook treasure{Rgb(0xffe58a), Rgb(0xd08a12), false};
    const MeterLook timer{Rgb(0xa8fff0), Rgb(0x1c9fb0), true};
    r.push_back({"gui/main/treasure_meter_top", [treasure] { return MeterTop(treasure); }});
    r.push_back({"gui/main/treasure_meter_bar", [treasure] { return MeterBar(treasure); }});
    r.push_back({"gui/main/treasure_meter_glow", MeterGlow});
    r.push_back({"gui/main/timer_top", [timer] { return MeterTop(timer); }});
    r.push_back({"gui/main/timer_bar", [timer] { return MeterBar(timer); }});
    r.push_back({"gui/main/timer_glow", MeterGlow});
    r.push_back({"gui/main/hidden_panel", HiddenPanel});
    r.push_back({"gui/main/talk_panel", TalkPanel});
    r.push_back({"gui/main/story_panel", StoryPanel});
    r.push_back({"gui/main/coin_star", CoinStar});
    r.push_back({"gui/main/pause_panel", PausePanel});
    r.push_back({"gui/main/cinematics_panel", CinematicsPanel});
    return r;
}

} // namespace texgen
