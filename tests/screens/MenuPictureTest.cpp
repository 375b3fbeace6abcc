// MenuPictureTest.cpp -- the main menu, the episode page and the level choice drawn on llvmpipe at width 1600
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>

#include "MenuTestSupport.h"
#include "graphics/RendererTestSupport.h"
#include "gui/cFader.h"
#include "gui/cGuiService.h"
#include "gui/cMousePointer.h"
#include "platform/gl/GlAdapter.h"
#include "screens/MenuPlaces.h"
#include "gui/HeadlessAdapter.h"

#include <stb_image.h>

using namespace menutest;
using M = cMenuInterface;
namespace places = menu::places;

namespace
{
// A picture of the build's pak, as the generator drew it.
struct Image
{
    int width = 0, height = 0;
    std::vector<uint32_t> argb;
    explicit Image(const std::string& texture)
    {
        int n = 0;
        stbi_uc* rgba = stbi_load(("pakroot/textures/" + texture + ".png").c_str(), &width, &height, &n, 4);
        if (!rgba)
            return;
        argb.resize(size_t(width) * height);
        for (size_t i = 0; i < argb.size(); ++i)
            argb[i] = uint32_t(rgba[i * 4 + 3]) << 24 | uint32_t(rgba[i * 4]) << 16 |
                      uint32_t(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
        stbi_image_free(rgba);
    }
    // The texel at a share of the width and height, blended over black.
    uint32_t OverBlack(float u, float v) const
    {
        const uint32_t c = argb[size_t(v * float(height - 1)) * width + size_t(u * float(width - 1))];
        const uint32_t a = c >> 24;
        auto channel = [&](int shift) { return ((c >> shift & 0xFF) * a / 255) << shift; };
        return 0xFF000000 | channel(16) | channel(8) | channel(0);
    }
};

// The renderer on the OpenGL device at 640 x 480 pixels (the GUI screen of width 1600 at 0.4), the GUI
// layer, and the menu layer on it answering to a recording game.
class MenuPicture : public ::testing::Test
{
  protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;
    static constexpr float kScale = float(kHeight) / 1200.0f;

    void SetUp() override
    {
        ASSERT_TRUE(mPak.Open()) << testfolders::IsFolder(testfolders::BuildDir()).message();
        GetInterpreter()->LoadLanguage();
        platform::SetAdapterFactory(
            []() -> platform::Adapter*
            {
                platform::Adapter* gl = platform::gl::CreateAdapter();
                return gl ? new guitest::HeadlessAdapter(gl) : nullptr;
            });
        mRenderer = std::make_unique<cRenderer>();
        ASSERT_TRUE(mRenderer->CreateDirect3D());
        ASSERT_TRUE(mRenderer->InitDevice("menu", kWidth, kHeight, true));
        ASSERT_EQ(mRenderer->GetVirtualWidth(), 1600);
        mService = std::make_unique<cGuiService>();
        mService->Create(&gConsoleLog);
        gui = mService->GetInterface();
        gui->SetGuiWidth(float(mRenderer->GetVirtualWidth()));
        gui->SetMouseRange(kWidth, kHeight);
        gui->GetTopFader()->Hide();
        gui->SetMousePixel(-2000, -2000);
        menu = new cMenuInterface();
        menu->SetHost(&host);
        gui->AddWidget(menu);
        gui->SortWidgets();
        // Past the intro: the white cover gone.
        menu->BuildWidgets();
        menu->SetPage(M::kPageIntroEnd, M::kPageInGame);
        Advance(2.0f);
        ASSERT_EQ(menu->GetPage(), M::kPageMainMenu);
    }

    void TearDown() override
    {
        mService.reset();
        mRenderer.reset();
        platform::SetAdapterFactory({});
        mPak.Close();
    }

    // Every move and fade at its end: long frames on the menu's own clock.
    void Advance(float seconds)
    {
        for (float t = 0.0f; t < seconds; t += 0.5f)
            menu->Update(0.5f, 0.5f);
        menu->FinishMoves();
    }

    void ClickOn(cInterfaceObject* widget) { menu->OnEvent(widget, Click, 0, 0, 0, nullptr); }

    // dt 0 draws the menu as it stands, for frames to be set side by side.
    void Draw(const char* name, float dt = 1.0f / 64.0f)
    {
        for (int i = 0; i < 2; ++i)
            mRenderer->RenderFrame(dt);
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(mRenderer->GetDevice()->ReadBackBuffer(mPixels, w, h));
        ASSERT_EQ(w, uint32_t(kWidth));
        std::vector<uint32_t> opaque(mPixels);
        for (uint32_t& pixel : opaque)
            pixel |= 0xFF000000;
        rendertest::WritePng(std::string("menu_pictures/") + name + ".png", kWidth, kHeight, opaque);
    }

    uint32_t PixelAt(float x, float y) const
    {
        return mPixels[size_t(y * kScale) * kWidth + size_t(x * kScale)];
    }
    static int Brightness(uint32_t c) { return int((c >> 16) & 0xFF) + int((c >> 8) & 0xFF) + int(c & 0xFF); }
    // Pixels of a GUI rectangle brighter than the threshold.
    int InkIn(float x0, float y0, float x1, float y1, int threshold = 90) const
    {
        int count = 0;
        for (float y = std::max(0.0f, y0); y < std::min(1199.0f, y1); y += 1 / kScale)
            for (float x = std::max(0.0f, x0); x < std::min(1599.0f, x1); x += 1 / kScale)
                count += Brightness(PixelAt(x, y)) > threshold;
        return count;
    }
    // The contrast of a text's ink in a GUI rectangle against what lies around its glyphs (the ink at
    // the share from the top as rendertest::InkContrast takes it).
    double InkContrast(float x0, float y0, float x1, float y1, size_t inkShare = 20) const
    {
        std::vector<uint32_t> pixels;
        for (float y = y0; y < y1; y += 1 / kScale)
            for (float x = x0; x < x1; x += 1 / kScale)
                pixels.push_back(PixelAt(x, y));
        return rendertest::InkContrast(std::move(pixels), inkShare);
    }
    // The widget's picture, drawn at its own size, matches the texture at a share of its area.
    void ExpectPicture(const cInterfaceObject* widget, const char* texture, float u, float v,
                       const char* what)
    {
        const Image image(texture);
        ASSERT_FALSE(image.argb.empty()) << texture;
        const float x = WorldX(widget) + u * widget->GetWidth();
        const float y = WorldY(widget) + v * widget->GetHeight();
        EXPECT_TRUE(rendertest::NearRgb(PixelAt(x, y), image.OverBlack(u, v), 40)) << what;
    }
    static float WorldX(const cInterfaceObject* w)
    {
        return w->GetParentWidget() && w->GetParentWidget()->GetParentWidget()
                   ? w->GetX() + WorldX(w->GetParentWidget())
                   : w->GetX();
    }
    static float WorldY(const cInterfaceObject* w)
    {
        return w->GetParentWidget() && w->GetParentWidget()->GetParentWidget()
                   ? w->GetY() + WorldY(w->GetParentWidget())
                   : w->GetY();
    }

    RecordingHost host;
    cInterface* gui = nullptr;
    cMenuInterface* menu = nullptr;

  private:
    guitest::BuildPak mPak;
    std::unique_ptr<cRenderer> mRenderer;
    std::unique_ptr<cGuiService> mService;
    std::vector<uint32_t> mPixels;
};

TEST_F(MenuPicture, MainMenu)
{
    Advance(3.5f);
    Draw("main_menu");
    ExpectPicture(menu->Main().title, "gui/menu/title", 0.5f, 0.5f, "title");
    ExpectPicture(menu->Shared().coinIcon, "gui/main/coin_star", 0.5f, 0.5f, "star coin");
    EXPECT_GT(InkIn(0, 1100, 1600, 1172), 20) << "the star total";
    EXPECT_GT(InkIn(800 - 211.5f, 950, 800 + 211.5f, 1050), 200) << "the play button";
    EXPECT_GT(InkIn(0, 1100, 250, 1200), 50) << "the quit corner";
    EXPECT_GT(InkIn(1600 - 252, 1100, 1600, 1200), 50) << "the options corner";
    EXPECT_LT(InkIn(0, 0, 300, 300), 5) << "nothing in the top left";
}

TEST_F(MenuPicture, EpisodePage)
{
    ClickOn(menu->Main().playButton);
    Advance(2.0f);
    ASSERT_EQ(menu->GetPage(), M::kPageEpisodes);
    Draw("episodes");
    // Open episodes show their picture as drawn; locked ones are dimmed and carry the lock.
    int open = 0, locked = 0;
    for (int k = 0; k < M::kEpisodeCount; ++k)
    {
        const cMenuPlace shown = places::EpisodeShown(k);
        const int ink = InkIn(shown.X(1600) + 20, 300, shown.X(1600) + 170, 460, 150);
        if (k == 0 || k == 5)
            open += ink;
        else
            locked += ink;
        EXPECT_GT(InkIn(shown.X(1600), 160, shown.X(1600) + 192, 800), 300) << "episode " << k;
    }
    EXPECT_GT(open / 2, locked / 4) << "locked panels are dimmed";
    EXPECT_GT(InkIn(800 - 256, 8, 800 + 256, 150), 100) << "the title plate";
    EXPECT_GT(InkIn(800 + 268, 0, 800 + 460, 100), 50) << "the store button at the top";
}

TEST_F(MenuPicture, LevelChoice)
{
    host.ListStoryLevels();
    host.levelStates["level_1_01"] = 3;
    ClickOn(menu->Main().playButton);
    Advance(2.0f);
    ClickOn(menu->Episodes().panels[0]);
    Advance(2.0f);
    ASSERT_EQ(menu->GetPage(), M::kPageLevels);
    Draw("levels");
    for (int n = 0; n < M::kLevelButtons; ++n)
    {
        const cMenuPlace shown = places::LevelPlateShown(n);
        EXPECT_GT(InkIn(shown.X(1600), shown.y, shown.X(1600) + 200, shown.y + 200), 100)
            << "level " << n + 1;
    }
    EXPECT_GT(InkIn(800 - 256, 8, 800 + 256, 150), 100) << "the episode title";
    EXPECT_LT(InkIn(300, 1000, 1300, 1080), 5) << "no name line without a hover";
}
} // namespace

// "Click to continue" on a cut-scene page reads through its whole pulse: the ink of its glyphs (the
// 95th percentile of the pixels' luminance where it stands) against what lies around them (the 25th)
// keeps a WCAG contrast ratio of at least 4.5 at every eighth of the pulse's period.
TEST_F(MenuPicture, TheClickPromptReadsOnACutscenePageThroughItsPulse)
{
    host.level = true;
    // Through the episode page and the level transition, which clear the main menu away.
    ClickOn(menu->Main().playButton);
    Advance(2.0f);
    menu->AppendNextLevelName("level_3_01c");
    menu->SetPage(M::kPageTransition, M::kPageInGame);
    Advance(8.0f);
    ASSERT_EQ(menu->GetPage(), M::kPageInGame);
    ASSERT_EQ(host.levelName, "level_3_01c");
    host.inDialogue = true;
    host.levelNumbers["Cinematics"] = 1.0f;
    Advance(2.0f);
    const cText* prompt = menu->Shared().clickPrompt;
    double lowest = 1e9;
    for (int phase = 0; phase < 8; ++phase)
    {
        for (int i = 0; i < 8; ++i)
            menu->Update(1.0f / 64.0f, 1.0f / 64.0f);
        Draw(("click_prompt_" + std::to_string(phase)).c_str());
        const float width = std::max(prompt->GetTextWidth(), 200.0f);
        EXPECT_EQ(prompt->GetY(), 1100.0f);
        lowest = std::min(lowest, InkContrast(800 - width / 2, 1100, 800 + width / 2, 1100 + 48));
    }
    EXPECT_GE(lowest, 4.5);
}

// The episode names read over their panels' bands alike: each name's ink against the band around it
// keeps a contrast ratio of at least 5.5 (above the 4.5 asked of any text; the white-to-grey story
// names reach 6.6), whatever the bottom colour its gradient darkens to.
TEST_F(MenuPicture, EpisodeNamesReadOverTheirPanels)
{
    ClickOn(menu->Main().playButton);
    Advance(2.0f);
    ASSERT_EQ(menu->GetPage(), M::kPageEpisodes);
    Draw("episode_names");
    for (int32_t k = 0; k < M::kEpisodeCount; ++k)
    {
        const cText* name = menu->Episodes().names[k];
        const float x = WorldX(name), y = WorldY(name), h = name->GetTextHeight();
        EXPECT_GE(InkContrast(x, y, x + 180, y + h), 5.5) << "episode " << k;
    }
}

// "Free Coins" on the relaxed episode's panel, the page's only sign of where more coins come from,
// reads through its whole blink: its ink against the panel around its glyphs keeps a contrast ratio of
// at least 4.5 at every eighth of a second (the blink turns every quarter). The glyphs' strokes are
// thin at this scale and the panel wide around them: the ink is the brightest fiftieth.
TEST_F(MenuPicture, TheFreeCoinsCaptionReadsThroughItsBlink)
{
    host.numbers["ZenCoinsLeft"] = 3;
    ClickOn(menu->Main().playButton);
    Advance(2.0f);
    ASSERT_EQ(menu->GetPage(), M::kPageEpisodes);
    const cButton* zen = menu->Episodes().panels[5];
    const cText* caption = zen->GetText();
    double lowest = 1e9;
    for (int phase = 0; phase < 8; ++phase)
    {
        for (int i = 0; i < 8; ++i)
            menu->Update(1.0f / 64.0f, 1.0f / 64.0f);
        Draw(("free_coins_" + std::to_string(phase)).c_str());
        const float x = WorldX(zen), y = WorldY(caption);
        const double contrast = InkContrast(x + 16, y, x + 176, y + caption->GetTextHeight(), 50);
        std::printf("free coins at %.3f s: contrast %.2f\n", (phase + 1) * 0.125f, contrast);
        lowest = std::min(lowest, contrast);
    }
    EXPECT_GE(lowest, 4.5);
}

// The options dialog opened on the main menu comes over the game's title as it fades: once the panel
// has come in (0.5 s) and while the title still fades (to 1 s), where the panel covers the title the
// frame is the same as with no title at all, so nothing of it is drawn over the panel.
TEST_F(MenuPicture, TheOptionsDialogComesOverTheTitleThroughItsFade)
{
    Advance(3.5f);
    ClickOn(menu->Shared().optionsCornerButton);
    ASSERT_NE(menu->GetDialogKind(), 0);
    cInterfaceObject* title = const_cast<ciImagePanel*>(menu->Main().title);
    for (int i = 0; i < 24; ++i)
        menu->Update(1.0f / 64.0f, 1.0f / 64.0f);
    for (int step = 4; step <= 7; ++step)
    {
        for (int i = 0; i < 8; ++i)
            menu->Update(1.0f / 64.0f, 1.0f / 64.0f);
        Draw(("options_over_title_" + std::to_string(step)).c_str());
        std::vector<uint32_t> withTitle;
        for (float y = 420; y < 650; y += 1 / kScale)
            for (float x = 450; x < 1150; x += 1 / kScale)
                withTitle.push_back(PixelAt(x, y));
        title->SetFrozen(true);
        Draw("options_without_title");
        title->SetFrozen(false);
        int differing = 0;
        size_t n = 0;
        for (float y = 420; y < 650; y += 1 / kScale)
            for (float x = 450; x < 1150; x += 1 / kScale)
                differing += !rendertest::NearRgb(PixelAt(x, y), withTitle[n++], 24);
        EXPECT_LT(differing, int(withTitle.size() / 100)) << "at " << step * 0.125f << " s";
    }
}

// The offer tile's price ("5" and the coin) on the cream plate at the tile's foot reads against the
// plate: the darkest of the caption's pixels there (its 5th percentile of luminance) against the plate
// around it (the 75th) keeps a contrast ratio of at least 4.5, idle and under the pointer.
TEST_F(MenuPicture, TheOfferTilesPriceReadsOnItsPlate)
{
    host.level = true;
    host.levelName = "level_1_05";
    host.levelTexts["Type"] = "orbels";
    host.levelStates["level_1_03"] = 1;
    host.numbers["StarCoins"] = 10;
    host.ListPowerUpDrops();
    ClickOn(menu->Main().playButton);
    Advance(2.0f);
    menu->SetPage(M::kPageInGame, M::kPageInGame);
    Advance(32.0f);
    ASSERT_TRUE(menu->IsOfferShowing());
    const cButton* tile = menu->Shared().offerPanel;
    ASSERT_EQ(tile->GetX(), 1600.0f - 139.0f);
    for (const bool hovered : {false, true})
    {
        if (hovered)
        {
            gui->SetMousePixel(int16_t((tile->GetX() + 70.0f) * kScale),
                               int16_t((tile->GetY() + 40.0f) * kScale));
        }
        Draw(hovered ? "offer_tile_hovered" : "offer_tile");
        // The digit's place on the plate: left of the coin glyph, within the plate's height.
        std::vector<uint32_t> pixels;
        for (float y = tile->GetY() + 100.0f; y < tile->GetY() + 120.0f; y += 1 / kScale)
            for (float x = tile->GetX() + 18.0f; x < tile->GetX() + 50.0f; x += 1 / kScale)
                pixels.push_back(PixelAt(x, y));
        std::sort(pixels.begin(), pixels.end(),
                  [](uint32_t a, uint32_t b) { return rendertest::Luminance(a) < rendertest::Luminance(b); });
        const double contrast =
            rendertest::ContrastRatio(pixels[pixels.size() / 20], pixels[pixels.size() * 3 / 4]);
        std::printf("offer price %s: contrast %.2f\n", hovered ? "hovered" : "idle", contrast);
        EXPECT_GE(contrast, 4.5) << (hovered ? "under the pointer" : "idle");
    }
}

// The options dialog opened from the main menu, the episode page, the level choice or the relaxed
// level's page stands over every widget of the page it leaves while they fade or slide away: where its
// panel stands, the frame without any one of them differs only by what shows through the panel as it
// fades in (for 0.5 s), and not at all once it is opaque. The episode panels leave the panel's place
// within a quarter second, while it is still half clear, so the page is also drawn as it stands when
// the dialog opens, under the panel made opaque at once: nothing of it may show.
TEST_F(MenuPicture, TheOptionsDialogStandsOverEveryWidgetOfThePageItLeaves)
{
    host.ListStoryLevels();
    host.levelStates["level_1_01"] = 3;
    host.numbers["Episode5"] = 1.0f;
    struct Road
    {
        const char* page;
        std::function<void()> go;
    };
    const Road roads[] = {
        {"main menu", [] {}},
        {"episode page",
         [this]
         {
             ClickOn(menu->Main().playButton);
             Advance(2.0f);
         }},
        {"level choice",
         [this]
         {
             ClickOn(menu->Episodes().panels[0]);
             Advance(2.0f);
         }},
        {"relaxed level's page",
         [this]
         {
             ClickOn(menu->Shared().mainCornerButton);
             Advance(2.0f);
             ClickOn(menu->Episodes().panels[5]);
             Advance(2.0f);
         }},
    };
    const auto region = [this]
    {
        std::vector<uint32_t> pixels;
        for (float y = 0; y < 1200; y += 1 / kScale)
            for (float x = 420; x < 1180; x += 1 / kScale)
                pixels.push_back(PixelAt(x, y));
        return pixels;
    };
    // Every widget of the page over the panel's place: the frame without it differs by the tolerance
    // at most.
    const auto expectCovered = [&](const std::string& frame, int tolerance, const std::string& when)
    {
        Draw(frame.c_str(), 0.0f);
        const std::vector<uint32_t> with = region();
        int checked = 0;
        for (int32_t c = 0; c < menu->GetChildCount(); ++c)
        {
            auto* widget = dynamic_cast<cInterfaceObject*>(menu->GetChild(c));
            if (!widget || widget->IsFrozen() || !widget->IsVisible() ||
                widget->GetName().View().starts_with("Dialog") || widget->GetX() >= 1180.0f ||
                widget->GetX() + widget->GetWidth() <= 420.0f)
                continue;
            ++checked;
            widget->SetFrozen(true);
            Draw("options_without_widget", 0.0f);
            widget->SetFrozen(false);
            const std::vector<uint32_t> without = region();
            int differing = 0;
            for (size_t n = 0; n < with.size(); ++n)
                differing += !rendertest::NearRgb(with[n], without[n], tolerance);
            EXPECT_LT(differing, 20) << widget->GetName().CStr() << " " << when;
        }
        return checked;
    };
    for (const Road& road : roads)
    {
        SCOPED_TRACE(road.page);
        Advance(3.5f);
        road.go();
        Draw((std::string("page_before_options_") + road.page).c_str());
        ClickOn(menu->Shared().optionsCornerButton);
        ASSERT_NE(menu->GetDialogKind(), 0);
        for (int i = 0; i < 16; ++i)
            menu->Update(1.0f / 64.0f, 1.0f / 64.0f);
        for (int step = 2; step <= 7; ++step)
        {
            if (step > 2)
                for (int i = 0; i < 8; ++i)
                    menu->Update(1.0f / 64.0f, 1.0f / 64.0f);
            // While the panel fades in, what lies under it shows through it by what it lacks of opaque.
            const int tolerance = 24 + int(255.0f * std::max(0.0f, 1.0f - float(step) * 0.125f / 0.5f));
            expectCovered("options_over_" + std::string(road.page) + "_" + std::to_string(step), tolerance,
                          "at " + std::to_string(step * 0.125f) + " s");
        }
        // Back to the page (the dialog's second button), and the dialog again with only its panel's
        // fade run to the end: the page stands where it stood.
        ClickOn(menu->Dialog().buttons[1]);
        Advance(2.0f);
        ClickOn(menu->Shared().optionsCornerButton);
        ASSERT_NE(menu->GetDialogKind(), 0);
        menu->Dialog().panel->Update(0.5f, 0.5f);
        EXPECT_GT(expectCovered("options_opaque_over_" + std::string(road.page), 24, "as the dialog opens"),
                  0);
        // Back to the page, where the next road goes on.
        ClickOn(menu->Dialog().buttons[1]);
        Advance(2.0f);
    }
}
