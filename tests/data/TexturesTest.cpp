// TexturesTest.cpp -- the generated textures and splash images: present, decodable, sized and drawn
#include "StbImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

fs::path BuildDir()
{
    const char* dir = std::getenv("TIDEWYN_BUILD_DIR");
    return dir ? fs::path(dir) : fs::path(".");
}

fs::path Staged(const std::string& name)
{
    return BuildDir() / "pakroot" / name;
}

// Where the game finds a picture: the splash images beside the pak, everything else in it.
fs::path Shipped(const std::string& name)
{
    return name.rfind("branding/", 0) == 0 ? BuildDir() / name : Staged(name);
}

// A decoded picture as the engine's loader sees it: 8-bit RGBA.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    unsigned char Alpha(int x, int y) const { return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3]; }
    int Count(bool (*test)(const unsigned char*)) const
    {
        int n = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
            n += test(&rgba[i]) ? 1 : 0;
        return n;
    }
    // The larger spread of the colour channels over the visible pixels and of the alpha channel:
    // 0 for a flat picture. Light effects are white and drawn by their alpha alone.
    int Spread() const
    {
        int lo = 255, hi = 0, alphaLo = 255, alphaHi = 0;
        for (size_t i = 0; i < rgba.size(); i += 4)
        {
            alphaLo = std::min<int>(alphaLo, rgba[i + 3]);
            alphaHi = std::max<int>(alphaHi, rgba[i + 3]);
            if (rgba[i + 3] > 16)
                for (size_t c = 0; c < 3; ++c)
                {
                    lo = std::min<int>(lo, rgba[i + c]);
                    hi = std::max<int>(hi, rgba[i + c]);
                }
        }
        return std::max(hi - lo, alphaHi - alphaLo);
    }
};

bool Load(const fs::path& path, Picture& out)
{
    int channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &out.width, &out.height, &channels, 4);
    if (!data)
        return false;
    out.rgba.assign(data, data + size_t(out.width) * size_t(out.height) * 4);
    stbi_image_free(data);
    return true;
}

bool Transparent(const unsigned char* p)
{
    return p[3] == 0;
}

bool Opaque(const unsigned char* p)
{
    return p[3] == 255;
}

struct Expected
{
    const char* file; // under the pak staging folder, or beside the pak for the splash images
    int width, height;
    bool overlaid; // drawn over other things: must have transparent texels
};

// A sample of each kind of picture, with the sizes the screens and the level rely on.
const Expected kSamples[] = {
    {"textures/gui/gizmos/cursor_v1_a.png", 64, 64, true},
    {"textures/gui/gizmos/cursor_v1_b.png", 64, 64, true},
    {"textures/orbels/orbel_01.png", 128, 128, true},
    {"textures/orbels/colorblind/orbel_01.png", 128, 128, true},
    {"textures/orbels/orbel_11_glow.png", 128, 128, true},
    {"textures/particles/prtcl_stars.png", 256, 256, true},
    {"textures/particles/particles_bubbles_01.png", 256, 256, true},
    {"textures/gui/main/treasure_meter_top.png", 128, 512, true},
    {"textures/gui/main/dropper_01.png", 256, 256, true},
    {"textures/gui/menu/menu_button_a_02.png", 424, 104, true},
    {"textures/gui/menu/menu_text.png", 512, 160, true},
    {"textures/gui/main/talk_panel.png", 1024, 512, true},
    {"textures/tiles/gear_a.png", 512, 512, true},
    {"textures/achievements/achiev_crown.png", 176, 128, true},
    {"textures/backgrounds/bg_ziraro2_01.png", 1820, 1024, false},
    {"textures_low/backgrounds/bg_ziraro2_01.png", 1024, 553, false},
    {"textures/backgrounds/bg_ziraro2_05.png", 1820, 1024, false},
    {"branding/splash1.jpg", 1600, 1200, false},
    {"branding/splash1w.jpg", 1920, 1200, false},
    {"branding/splash2.jpg", 1600, 1200, false},
    {"branding/splash3.jpg", 1600, 1200, false},
};

TEST(Textures, SamplesHaveTheirSizeAlphaAndContent)
{
    for (const Expected& e : kSamples)
    {
        SCOPED_TRACE(e.file);
        Picture p;
        ASSERT_TRUE(Load(Shipped(e.file), p));
        EXPECT_EQ(p.width, e.width);
        EXPECT_EQ(p.height, e.height);
        const int pixels = p.width * p.height;
        if (e.overlaid)
        {
            EXPECT_GT(p.Count(Transparent), pixels / 20) << "an overlay needs a transparent surround";
            EXPECT_GT(p.Count([](const unsigned char* q) { return q[3] > 96; }), pixels / 50)
                << "nearly nothing drawn";
        }
        else
            EXPECT_EQ(p.Count(Opaque), pixels);
        EXPECT_GT(p.Spread(), 40) << "a flat picture";
    }
}

// The game reads the splash images from disk beside the pak, never from the pak.
TEST(Textures, SplashImagesAreBesideThePakOnly)
{
    for (const char* name :
         {"branding/splash1.jpg", "branding/splash1w.jpg", "branding/splash2.jpg", "branding/splash3.jpg"})
    {
        SCOPED_TRACE(name);
        Picture disk;
        ASSERT_TRUE(Load(BuildDir() / name, disk));
        EXPECT_FALSE(fs::exists(Staged(name)));
        // At least the engine's 1024 x 1024 so that it never needs its white fill.
        EXPECT_GE(disk.width, 1024);
        EXPECT_GE(disk.height, 1024);
    }
}

// The pointer's hot spot is the tip of the arrow; the rim around it must be drawn, the corner opposite
// the tip must be empty.
TEST(Textures, PointerTipIsAtTheHotSpot)
{
    Picture p;
    ASSERT_TRUE(Load(Staged("textures/gui/gizmos/cursor_v1_a.png"), p));
    EXPECT_GT(p.Alpha(6, 14), 200);
    EXPECT_EQ(p.Alpha(1, 1), 0);
    EXPECT_EQ(p.Alpha(60, 2), 0);
    EXPECT_EQ(p.Alpha(60, 60), 0);
}

// The treasure meter shows its fill and markers through the window of its frame, centred on x 68.
TEST(Textures, MeterWindowIsClear)
{
    for (const char* name : {"textures/gui/main/treasure_meter_top.png", "textures/gui/main/timer_top.png"})
    {
        SCOPED_TRACE(name);
        Picture p;
        ASSERT_TRUE(Load(Staged(name), p));
        for (int y : {80, 256, 430})
            EXPECT_LT(p.Alpha(68, y), 80) << "window at y " << y;
        EXPECT_GT(p.Alpha(68 - 34, 256), 200) << "frame beside the window";
    }
}

// The cut-scene text fades to plain white over the panel's lower band: the band must be dark and
// nearly opaque there, or the story cannot be read. The text is centred at row 455 and its two lines
// reach from row 428 to 481: the band's bright gold edge must not run through them.
TEST(Textures, CutsceneTextBandIsDarkUnderWhiteText)
{
    Picture p;
    ASSERT_TRUE(Load(Staged("textures/gui/main/cinematics_panel.png"), p));
    ASSERT_EQ(p.height, 576);
    for (int y : {420, 428, 440, 455, 470, 500, 540, 570})
        for (int x : {40, 300, 512, 700, 980})
        {
            const unsigned char* px = &p.rgba[(size_t(y) * size_t(p.width) + size_t(x)) * 4];
            const int luma = (px[0] * 3 + px[1] * 6 + px[2]) / 10;
            EXPECT_GT(px[3], 200) << "at " << x << ", " << y;
            EXPECT_LT(luma, 90) << "at " << x << ", " << y;
        }
}

// The talk portrait lies under the talk panel at (16, 44), 320 wide: the panel's window must be clear
// over all of it, and the speech text, centred 245 below the panel's top, must stand on parchment.
TEST(Textures, TalkPortraitShowsThroughThePanelWindow)
{
    Picture panel;
    ASSERT_TRUE(Load(Staged("textures/gui/main/talk_panel.png"), panel));
    for (int k = 1; k <= 7; ++k)
    {
        SCOPED_TRACE(k);
        Picture portrait;
        ASSERT_TRUE(Load(Staged("textures/gui/main/talk_0" + std::to_string(k) + ".png"), portrait));
        EXPECT_EQ(portrait.width, 320);
        EXPECT_EQ(portrait.Count(Opaque), portrait.width * portrait.height);
        for (int y : {50, 44 + portrait.height / 2, 44 + portrait.height - 6})
            for (int x : {22, 176, 330})
                EXPECT_EQ(panel.Alpha(x, y), 0) << "window at " << x << ", " << y;
    }
    for (int x : {600, 800, 980})
        EXPECT_EQ(panel.Alpha(x, 245), 255) << "parchment under the text at x " << x;
}

// The credits draw each logo 256 units wide from its top (publisher 128, maker 80); the credit
// columns begin at 256, so each logo must end above them.
TEST(Textures, CreditsLogosEndAboveTheColumns)
{
    const struct
    {
        const char* name;
        int top;
    } logos[] = {{"textures/quibbet/feldanelogo.png", 128}, {"textures/quibbet/morvanelogo.png", 80}};
    for (const auto& logo : logos)
    {
        SCOPED_TRACE(logo.name);
        Picture p;
        ASSERT_TRUE(Load(Staged(logo.name), p));
        EXPECT_LE(logo.top + p.height * 256 / p.width, 256);
    }
}

TEST(Textures, PlainFillersAreExactlyWhiteAndEmpty)
{
    Picture white, clear;
    ASSERT_TRUE(Load(Staged("textures/gui/main/maingui_white.png"), white));
    ASSERT_TRUE(Load(Staged("textures/gui/main/maingui_transparent.png"), clear));
    EXPECT_TRUE(std::all_of(white.rgba.begin(), white.rgba.end(), [](unsigned char v) { return v == 255; }));
    EXPECT_EQ(clear.Count(Transparent), clear.width * clear.height);
}

// Pictures that the engine cuts into frames, or repeats while it scrolls them, must fill their texture,
// which the loader pads to powers of two.
TEST(Textures, SheetsArePowersOfTwo)
{
    struct Sheet
    {
        const char* name;
        int frames; // frames a side of the atlas; 0 for a surface that wraps or a stretched sprite
    };
    const Sheet sheets[] = {{"particles/prtcl_stars", 2},
                            {"particles/particles_bubbles_01", 2},
                            {"particles/particles_bubbles_02", 2},
                            {"particles/prtcl_steam_a", 1},
                            {"particles/blob_01", 1},
                            {"particles/glow_a", 1},
                            {"gui/gizmos/cursor_v1_a", 1},
                            {"gui/gizmos/cursor_v1_b", 1},
                            {"backgrounds/bg_ziraro2_bottom_02", 0},
                            {"backgrounds/bg_endless", 0},
                            {"particles/prtcl_lightning_01", 0},
                            {"particles/prtcl_lightning_02", 0},
                            {"particles/light_vol_bold", 0},
                            {"particles/light_vol_slim", 0}};
    for (const Sheet& sheet : sheets)
    {
        SCOPED_TRACE(sheet.name);
        Picture p;
        ASSERT_TRUE(Load(Staged(std::string("textures/") + sheet.name + ".png"), p));
        EXPECT_EQ(p.width & (p.width - 1), 0);
        EXPECT_EQ(p.height & (p.height - 1), 0);
        if (sheet.frames == 0)
            continue;
        // Every frame's border is clear: the particles read one frame past the last, and filtering at a
        // frame's edge must not pull in its neighbour.
        int opaque = 0;
        for (int f = 0; f <= sheet.frames; ++f)
        {
            const int line = std::min(f * p.width / sheet.frames, p.width - 1);
            const int row = std::min(f * p.height / sheet.frames, p.height - 1);
            for (int i = 0; i < p.width; ++i)
                opaque += p.Alpha(line, i * p.height / p.width) > 8 ? 1 : 0;
            for (int i = 0; i < p.width; ++i)
                opaque += p.Alpha(i, row) > 8 ? 1 : 0;
        }
        EXPECT_EQ(opaque, 0);
    }
}

// Every texture that the engine and the screens ask for by a fixed name.
TEST(Textures, EveryNamedTextureIsThere)
{
    const char* names[] = {"gui/gizmos/cursor_v1_a",
                           "gui/gizmos/cursor_v1_b",
                           "gui/main/maingui_transparent",
                           "gui/main/maingui_white",
                           "gui/main/dropper_01",
                           "gui/main/bumper_dropper_01",
                           "gui/main/bumper_dropper_02",
                           "gui/main/depth_meter",
                           "gui/main/task_icon_time",
                           "gui/main/task_icon_limit",
                           "gui/main/task_icon_strike",
                           "gui/main/task_icon_clear",
                           "gui/main/task_icon_star",
                           "gui/main/task_icon_complete",
                           "gui/main/task_icon_hidden",
                           "gui/main/task_icon_skull",
                           "gui/main/task_lose",
                           "gui/main/task_star",
                           "gui/main/treasure_meter_bar",
                           "gui/main/treasure_meter_top",
                           "gui/main/treasure_meter_glow",
                           "gui/main/timer_bar",
                           "gui/main/timer_top",
                           "gui/main/timer_glow",
                           "gui/main/hidden_panel",
                           "gui/main/talk_panel",
                           "gui/main/story_panel",
                           "gui/main/talk_07",
                           "gui/main/story_04",
                           "gui/main/coin_star",
                           "gui/main/pause_panel",
                           "gui/main/cinematics_panel",
                           "gui/menu/title",
                           "gui/menu/company_logo_01",
                           "gui/menu/menu_button_a_01",
                           "gui/menu/menu_button_a_02",
                           "gui/menu/menu_button_b_01",
                           "gui/menu/menu_button_b_02",
                           "gui/menu/menu_text",
                           "gui/menu/menu_optionsbar",
                           "gui/menu/menu_optionsbar_frame",
                           "gui/menu/check_in",
                           "gui/menu/check_out",
                           "gui/menu/corner_button",
                           "gui/menu/corner_button_frame_bottom",
                           "gui/menu/corner_button_frame_rbottom",
                           "gui/menu/buy_button_01",
                           "gui/menu/buy_button_02",
                           "gui/menu/goblet_button_01",
                           "gui/menu/leaderboard_button_01",
                           "gui/menu/chapter_bg_06",
                           "gui/menu/chapter_frame",
                           "gui/menu/chapter_lock",
                           "gui/menu/chapter_frame_square",
                           "gui/menu/level_bg",
                           "gui/menu/level_button",
                           "gui/menu/level_button_p",
                           "gui/menu/level_star_03",
                           "gui/menu/offer_panel",
                           "quibbet/feldanelogo",
                           "quibbet/morvanelogo",
                           "particles/blob_01",
                           "particles/glow_a",
                           "particles/prtcl_stars",
                           "particles/prtcl_steam_a",
                           "particles/particles_bubbles_01",
                           "particles/particles_bubbles_02",
                           "particles/light_vol_bold",
                           "particles/light_vol_slim",
                           "particles/prtcl_lightning_01",
                           "particles/prtcl_lightning_02",
                           "orbels/orbel_shadow",
                           "orbels/orbel_material",
                           "orbels/orbel_stone_material",
                           "orbels/orbel_lock",
                           "orbels/orbel_lock_b",
                           "orbels/orbel_lock_c",
                           "orbels/orbel_pu_bomb_glow",
                           "orbels/orbel_18",
                           "orbels/orbel_18_glow",
                           "backgrounds/bg_ziraro2_01",
                           "backgrounds/bg_ziraro2_04",
                           "backgrounds/bg_ziraro2_05",
                           "backgrounds/bg_ziraro2_bottom_02",
                           "hidden/hid_snail_02",
                           "achievements/achiev_talisman",
                           "achievements/achiev_talisman_glow"};
    for (const char* name : names)
        EXPECT_TRUE(fs::exists(Staged(std::string("textures/") + name + ".png"))) << name;
    // The relaxed level draws its background picture from these four, and the story levels and the menus
    // from theirs, with low-detail twins for the orbels' lenses.
    for (const char* name :
         {"bg_ziraro2_01", "bg_ziraro2_02", "bg_ziraro2_03", "bg_ziraro2_04", "bg_episode_1", "bg_episode_2",
          "bg_episode_3", "bg_episode_4", "bg_menu", "bg_ziraro2_06", "bg_ziraro2_07", "bg_ziraro2_08"})
    {
        EXPECT_TRUE(fs::exists(Staged(std::string("textures/backgrounds/") + name + ".png"))) << name;
        EXPECT_TRUE(fs::exists(Staged(std::string("textures_low/backgrounds/") + name + ".png"))) << name;
    }
}

// Every colour-coded orbel picture has its colour-blind twin under the same name.
TEST(Textures, EveryOrbelHasAColourBlindPicture)
{
    const fs::path root = Staged("textures/orbels");
    int orbels = 0;
    for (const auto& entry : fs::directory_iterator(root))
    {
        const std::string file = entry.path().filename().string();
        if (!entry.is_regular_file() || file.find("_glow") != std::string::npos ||
            file.find("_material") != std::string::npos || file.find("orbel_lock") == 0 ||
            file == "orbel_shadow.png")
            continue;
        ++orbels;
        EXPECT_TRUE(fs::exists(root / "colorblind" / file)) << file;
    }
    EXPECT_GE(orbels, 17);
}

// Nothing in the staging folder is a broken or empty picture file.
TEST(Textures, EveryStagedPictureHasAValidHeader)
{
    int count = 0;
    for (const char* folder : {"textures", "textures_low", "branding"})
        for (const auto& entry : fs::recursive_directory_iterator(Shipped(std::string(folder) + "/")))
        {
            if (!entry.is_regular_file())
                continue;
            SCOPED_TRACE(entry.path().string());
            int w = 0, h = 0, n = 0;
            ASSERT_TRUE(stbi_info(entry.path().string().c_str(), &w, &h, &n));
            EXPECT_GT(w, 0);
            EXPECT_GT(h, 0);
            ++count;
        }
    EXPECT_GT(count, 200);
}

// Every character of our texts, and every one the character map lists, has a glyph drawn in each font's
// sheet and a width in its metrics. A blank has a width and nothing drawn.
TEST(Textures, FontsDrawEveryCharacterOfOurTexts)
{
    std::set<int> used;
    {
        std::ifstream in(Staged("scripts/lang0.vln"), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bytes.empty());
        // id NUL text NUL, over and over: the texts are every second string.
        size_t start = 0;
        for (int field = 0; start < bytes.size(); ++field)
        {
            const size_t end = std::min(bytes.find('\0', start), bytes.size());
            if (field % 2 == 1)
                for (size_t i = start; i < end; ++i)
                    used.insert(static_cast<unsigned char>(bytes[i]));
            start = end + 1;
        }
    }
    std::ifstream map(Staged("scripts/lang0_chars.vsc"));
    for (std::string line; std::getline(map, line);)
    {
        unsigned code = 0, glyph = 0;
        if (std::sscanf(line.c_str(), "char %4x %u", &code, &glyph) == 2)
        {
            // The texts are stored in the fonts' Latin-1 code page.
            EXPECT_EQ(code, glyph) << line;
            used.insert(int(glyph));
        }
    }
    ASSERT_GT(used.size(), size_t(60));
    used.erase('\n');
    for (const char* font : {"system", "menufont_01", "menufont_02", "taskfont_01"})
    {
        SCOPED_TRACE(font);
        Picture sheet;
        ASSERT_TRUE(Load(Staged(std::string("textures/fonts/") + font + ".png"), sheet));
        ASSERT_EQ(sheet.width, sheet.height);
        EXPECT_EQ(sheet.width & (sheet.width - 1), 0);
        std::ifstream in(Staged(std::string("fontmetrics/") + font + ".vfm"), std::ios::binary);
        std::vector<unsigned char> widths((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
        ASSERT_EQ(widths.size(), size_t(512));
        const int cell = sheet.width / 16;
        for (int g : used)
        {
            SCOPED_TRACE(g);
            EXPECT_GT(widths[size_t(g) * 2] | (widths[size_t(g) * 2 + 1] << 8), 0);
            int drawn = 0;
            for (int y = (g / 16) * cell; y < (g / 16 + 1) * cell; ++y)
                for (int x = (g % 16) * cell; x < (g % 16 + 1) * cell; ++x)
                    drawn += sheet.Alpha(x, y) > 128 ? 1 : 0;
            if (g == ' ' || g == 0xA0)
                EXPECT_EQ(drawn, 0);
            else
                EXPECT_GT(drawn, 0);
        }
    }
}

} // namespace
