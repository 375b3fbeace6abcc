// HudPictureTest.cpp -- the HUD in play drawn on llvmpipe: task rows, a half-full treasure meter, a story
// panel
#include "HudTestSupport.h"
#include "MenuTestSupport.h"
#include "graphics/RendererTestSupport.h"

#include "entities/ceOrbel.h"
#include "entities/ceProjectile.h"
#include "entities/ceTextHolder.h"

#include <stb_image.h>

#include <functional>

using namespace hudtest;
using HUD = cGameInterface;

namespace
{
struct Rgb
{
    double r = 0, g = 0, b = 0;
};

double Brightness(const Rgb& c)
{
    return (c.r + c.g + c.b) / 3.0;
}

// The mean colour of the part [left, right) x [top, bottom) (fractions of the picture) of a pak
// texture's picture drawn over black: its colours times its alpha.
Rgb PictureMean(const char* name, double left, double top, double right, double bottom)
{
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load((std::string("pakroot/textures/") + name + ".png").c_str(), &w, &h, &n, 4);
    Rgb mean;
    if (!pixels)
        return mean;
    const int x0 = int(left * w), x1 = int(right * w), y0 = int(top * h), y1 = int(bottom * h);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
        {
            const stbi_uc* p = pixels + (size_t(y) * w + x) * 4;
            mean.r += p[0] * p[3] / 255.0;
            mean.g += p[1] * p[3] / 255.0;
            mean.b += p[2] * p[3] / 255.0;
        }
    const double count = double(x1 - x0) * (y1 - y0);
    stbi_image_free(pixels);
    return {mean.r / count, mean.g / count, mean.b / count};
}
Rgb PictureMean(const char* name, double top = 0.0, double bottom = 1.0)
{
    return PictureMean(name, 0.0, top, 1.0, bottom);
}

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, double tolerance)
{
    const double d = std::max(
        {std::abs(actual.r - expected.r), std::abs(actual.g - expected.g), std::abs(actual.b - expected.b)});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "drawn (" << actual.r << ", " << actual.g << ", " << actual.b << ") expected (" << expected.r
           << ", " << expected.g << ", " << expected.b << ")";
}

class HudPicture : public HudPictureTest
{
  protected:
    static constexpr double kScale = double(kHeight) / 1200.0;

    void Draw(const char* name) { DrawPicture("hud_pictures", name); }

    // The mean colour of the GUI rectangle [x0, x1) x [y0, y1).
    Rgb Mean(double x0, double y0, double x1, double y1) const
    {
        Rgb mean;
        int count = 0;
        for (int y = int(y0 * kScale + 0.5); y < int(y1 * kScale + 0.5); ++y)
            for (int x = int(x0 * kScale + 0.5); x < int(x1 * kScale + 0.5); ++x)
            {
                const uint32_t c = mPixels[size_t(y) * kWidth + x];
                mean.r += (c >> 16) & 0xFF;
                mean.g += (c >> 8) & 0xFF;
                mean.b += c & 0xFF;
                ++count;
            }
        return {mean.r / count, mean.g / count, mean.b / count};
    }

    // A white floating text of the level, held at (800, 640) on the HUD.
    static std::unique_ptr<ceTextHolder> WhiteFloatingText()
    {
        ceTextHolder prototype;
        std::unique_ptr<ceTextHolder> text(static_cast<ceTextHolder*>(prototype.Spawn("Text")));
        text->Init();
        text->SetFont("menufont_02");
        text->Show(0, 0.0f, 10.0f, 0.5f, false, cVector3(0.0f, 640.0f, 0.0f), "MMMMMM", 96.0f, 0xFFFFFFFF,
                   0xFFFFFFFF);
        text->Update(1.0f / 60.0f, 1.0f / 60.0f);
        return text;
    }

    // Each episode's backdrop in turn under the HUD, as the level draws it there.
    void ForEachBackdrop(const std::function<void(const char*)>& draw)
    {
        for (const char* backdrop :
             {"bg_episode_1", "bg_episode_2", "bg_episode_3", "bg_episode_4", "bg_endless"})
        {
            auto* under = new ciImagePanel();
            under->SetName("Backdrop");
            under->SetImage((std::string("backgrounds/") + backdrop).c_str(), false);
            under->SetSize(1600.0f, 1200.0f);
            under->intKey = hud->intKey - 1;
            gui->AddWidget(under);
            gui->SortWidgets();
            draw(backdrop);
            gui->RemoveWidget(under);
            delete under;
        }
    }
};
} // namespace

TEST_F(HudPicture, PlayWithThreeTasksAHalfFullTreasureMeterAndAStoryPanel)
{
    // The glow picture of the markers' orbel kind.
    auto* orbel = new cModule();
    orbel->SetName("orbel_11");
    orbel->RegisterStringProperty(9000, 0, "ImageGlow", "orbels/orbel_11_glow");
    cGameTestAccess::Orbels(*game).Insert(orbel);

    UseLevel("level_1_01", "quest");
    SetLevelText("NameText", "NONE");
    cLevelTestAccess::SetMeterLevel(*level, 0.5f);
    cLevelTestAccess::SetMeter(*level, 2, 4, 0.0f);
    hud->SetMode(HUD::kModeLevelStart);
    Run(2.05f);
    level->GetTaskSlot(0) = TaskSlot{TaskSlot::kTime, TaskSlot::kActive, 75};
    level->GetTaskSlot(1) = TaskSlot{TaskSlot::kOrbels, TaskSlot::kActive, 12};
    level->GetTaskSlot(2) = TaskSlot{TaskSlot::kStars, TaskSlot::kActive, 3};
    hud->Say(800, 650, "GUI_PAUSED", true, 2);
    Run(1.2f);
    // Half full: four markers stacked from 610 up to the meter's level.
    EXPECT_FLOAT_EQ(level->GetMeterY(), 448.0f);
    EXPECT_EQ(hud->GetMarkerCount(), 4);
    Draw("play");

    // The task icons in cells of their upper halves (the values are written in the lower ones): each
    // cell near its own picture's, and the icon nearer to its own picture than to the other two.
    const char* icons[] = {"gui/main/task_icon_time", "gui/main/task_icon_limit", "gui/main/task_icon_star"};
    const auto cells = [](const std::function<Rgb(double, double, double, double)>& mean)
    {
        std::vector<Rgb> out;
        for (int cy = 0; cy < 2; ++cy)
            for (int cx = 0; cx < 4; ++cx)
                out.push_back(mean(cx * 32.0, cy * 32.0, cx * 32.0 + 32, cy * 32.0 + 32));
        return out;
    };
    const auto distance = [](const std::vector<Rgb>& a, const std::vector<Rgb>& b)
    {
        double d = 0;
        for (size_t k = 0; k < a.size(); ++k)
            d += std::abs(a[k].r - b[k].r) + std::abs(a[k].g - b[k].g) + std::abs(a[k].b - b[k].b);
        return d;
    };
    std::vector<Rgb> pictures[3];
    for (int i = 0; i < 3; ++i)
        pictures[i] = cells([&](double x0, double y0, double x1, double y1)
                            { return PictureMean(icons[i], x0 / 128, y0 / 128, x1 / 128, y1 / 128); });
    for (int i = 0; i < 3; ++i)
    {
        const double x = 1600 - 136.0 * (i + 1);
        const std::vector<Rgb> drawn = cells([&](double x0, double y0, double x1, double y1)
                                             { return Mean(x + x0, 1072 + y0, x + x1, 1072 + y1); });
        for (size_t k = 0; k < drawn.size(); ++k)
            EXPECT_TRUE(Near(drawn[k], pictures[i][k], 32)) << icons[i] << " cell " << k;
        for (int j = 0; j < 3; ++j)
        {
            if (j != i)
            {
                EXPECT_LT(distance(drawn, pictures[i]), distance(drawn, pictures[j]))
                    << icons[i] << " " << icons[j];
            }
        }
    }
    // The story picture above the panel, the panel above its text.
    EXPECT_TRUE(Near(Mean(272, 10, 1296, 522), PictureMean("gui/main/story_03"), 10)) << "story picture";
    EXPECT_TRUE(Near(Mean(272, 522, 1296, 622), PictureMean("gui/main/story_panel", 0.0, 100.0 / 496), 12))
        << "story panel";
    // The meter: its top alone where the markers are not, brighter where they stack.
    const char* top = "gui/main/treasure_meter_top";
    EXPECT_TRUE(Near(Mean(0, 212, 128, 312), PictureMean(top, 20.0 / 512, 120.0 / 512), 12))
        << "above the markers";
    const Rgb markers = Mean(16, 480, 112, 620);
    const Rgb bare = PictureMean(top, 288.0 / 512, 428.0 / 512);
    EXPECT_GT(markers.r + markers.g + markers.b, bare.r + bare.g + bare.b + 30) << "the markers show";
    // Empty play field stays dark.
    EXPECT_TRUE(Near(Mean(1400, 300, 1580, 900), Rgb{}, 2));

    cGameTestAccess::Orbels(*game).RemoveElement(orbel);
    delete orbel;
}

// The effects fly on the HUD's particle host: a downward beam (kind 9) over the empty play field
// lights the column under its point, and only that column; a floating text across the beam stays
// above it, its red not washed out by the beam's white.
TEST_F(HudPicture, AProjectilesSpritesShowOnTheParticleHostUnderTheFloatingTexts)
{
    UseLevel("level_1_01", "quest");
    ceProjectile prototype;
    auto* beam = static_cast<ceProjectile*>(prototype.Spawn("projectile"));
    beam->Init();
    beam->SetKind(0xFFFFFFFF, 9, 0xFFFFFFFF, 64.0f);
    beam->Launch(cVector3(800.0f, 200.0f, 0.0f), cVector3(800.0f, 200.0f, 0.0f), 4.0f);
    beam->Update(1.0f / 60.0f, 1.0f / 60.0f);
    ceTextHolder textPrototype;
    auto* text = static_cast<ceTextHolder*>(textPrototype.Spawn("Text"));
    text->Init();
    text->SetFont("menufont_02");
    const cVector3 place(0.0f, 640.0f, 0.0f);
    text->Show(0, 0.0f, 1.0f, 0.5f, false, place, "MMMMMM", 96.0f, 0xFFFF0000, 0xFFFF0000);
    text->Update(1.0f / 60.0f, 1.0f / 60.0f);
    Draw("beam");
    EXPECT_GT(Brightness(Mean(780, 400, 820, 640)), 60.0) << "the beam under its point";
    EXPECT_TRUE(Near(Mean(1100, 300, 1580, 640), Rgb{}, 2)) << "the field beside it";
    int red = 0;
    for (int y = int(650 * kScale); y < int(750 * kScale); ++y)
        for (int x = int(760 * kScale); x < int(840 * kScale); ++x)
        {
            const uint32_t c = mPixels[size_t(y) * kWidth + x];
            red += ((c >> 16) & 0xFF) > 180 && ((c >> 8) & 0xFF) < 40 && (c & 0xFF) < 40 ? 1 : 0;
        }
    EXPECT_GT(red, 20) << "the text's red over the beam";
    delete text;
    delete beam;
}

// A floating text of the level ("Power-up ready!") lies under the pause dimming like the level: white
// under the fader at 0xA0 black is drawn no brighter than white times 95 / 255.
TEST_F(HudPicture, FloatingTextsLieUnderThePauseDimming)
{
    UseLevel("level_1_01", "orbels");
    std::unique_ptr<ceTextHolder> text = WhiteFloatingText();
    const auto brightest = [&]
    {
        double most = 0.0;
        for (double y = 600; y < 760; y += 2.5)
            for (double x = 600; x < 1000; x += 2.5)
                most = std::max(most, Brightness(Mean(x, y, x + 2.5, y + 2.5)));
        return most;
    };
    hud->Fade(0x00000000, 0.0f);
    Draw("floating_text_in_play");
    EXPECT_GT(brightest(), 200.0) << "the text shows in play";
    hud->Fade(0xA0000000, 0.0f);
    Draw("floating_text_paused");
    EXPECT_LT(brightest(), 255.0 * (1.0 - 160.0 / 255.0) + 8.0) << "dimmed with the level";
}

// A menu page over the left level (the episode page after Pause > Level Select) shows nothing of the
// HUD but its fader: no task box, story panel or floating text over the page. The pause dialog over
// play still shows them, and the way back to play brings them again.
TEST_F(HudPicture, AMenuPageOverTheLeftLevelShowsNothingOfItsHud)
{
    menutest::RecordingHost host;
    UseMenuHost(&host);
    UseLevel("level_1_01", "orbels");
    hud->SetMode(HUD::kModeLevelStart);
    Run(2.05f);
    level->GetTaskSlot(0) = TaskSlot{TaskSlot::kTime, TaskSlot::kActive, 75};
    level->GetTaskSlot(1) = TaskSlot{TaskSlot::kOrbels, TaskSlot::kActive, 12};
    hud->Say(800, 650, "GUI_PAUSED", true, 2);
    std::unique_ptr<ceTextHolder> text = WhiteFloatingText();
    Run(1.2f);

    struct Place
    {
        const char* what;
        double x0, y0, x1, y1;
    };
    const Place places[] = {
        {"task boxes", 1600 - 272, 1072, 1600, 1200},
        {"story panel", 272, 522, 1296, 622},
        {"floating text", 700, 650, 900, 730},
    };
    using M = cMenuInterface;
    struct Road
    {
        const char* name;
        int32_t page;
        bool hudShown;
    };
    const Road roads[] = {
        {"in play", M::kPageInGame, true},
        {"pause dialog", kPauseDialog, true},
        {"episode page from the level", M::kPageEpisodes, false},
        {"level choice from there", M::kPageLevels, false},
        {"store from there", M::kPageStore, false},
        {"back in play", M::kPageInGame, true},
    };
    for (const Road& road : roads)
    {
        GoTo(road.page);
        hud->Fade(0x80000000, 0.0f);
        Run(0.1f);
        Draw((std::string("menu_over_level_") + std::to_string(&road - roads)).c_str());
        for (const Place& p : places)
        {
            const double bright = Brightness(Mean(p.x0, p.y0, p.x1, p.y1));
            if (road.hudShown)
                EXPECT_GT(bright, 10.0) << road.name << ": " << p.what;
            else
                EXPECT_LT(bright, 1.0) << road.name << ": " << p.what;
        }
        EXPECT_TRUE(hud->GetScreenFader()->IsActive()) << road.name;
    }
    menu->SetHost(GameMenuHost());
}

// The in-game page's notices ("Power-up ready!" and "Not enough star coins!", in their colours) read
// over every episode's backdrop where they float: their ink against what lies around their glyphs
// keeps a contrast ratio of at least 4.5 while they hold (the backdrops run from light teal to navy:
// no colour alone would; on the band the refusal's orange to red read at 3.0 to 4.1).
TEST_F(HudPicture, TheInGameNoticesReadOverEveryBackdrop)
{
    UseLevel("level_4_01", "orbels");
    level->AddPrototype(new ceTextHolder());
    struct Notice
    {
        const char* id;
        cColor colour, colour2;
    };
    const Notice notices[] = {{"GUI_INSTANTOFFER", 0xFFFFFF80, 0xCFFF8020},
                              {"GUI_NOTENOUGHCOINS", 0xFFFFC080, 0xCFFF6850}};
    ForEachBackdrop(
        [&](const char* backdrop)
        {
            for (const Notice& n : notices)
            {
                SCOPED_TRACE(std::string(n.id) + " over " + backdrop);
                const float width = 1600.0f;
                GameMenuHost()->ShowNotice(GetText(n.id), 0.5f, 1.5f, 3.0f,
                                           cVector3(width - 1248.0f, 288.0f, 0.0f), 72.0f, n.colour,
                                           n.colour2);
                auto* notice = dynamic_cast<ceTextHolder*>(level->FindChild("Text"));
                ASSERT_NE(notice, nullptr);
                for (int i = 0; i < 40; ++i)
                    notice->Update(1.0f / 60.0f, 1.0f / 60.0f);
                ASSERT_EQ(notice->GetPhase(), ceTextHolder::kHold);
                Draw((std::string("notice_") + n.id + "_" + backdrop).c_str());
                std::vector<uint32_t> pixels;
                for (int y = int(288 * kScale); y < int((288 + 72) * kScale); ++y)
                    for (int x = int((width - 448 - 320) * kScale); x < int((width - 448 + 320) * kScale);
                         ++x)
                        pixels.push_back(mPixels[size_t(y) * kWidth + x]);
                EXPECT_GE(rendertest::InkContrast(std::move(pixels)), 4.5);
                delete notice;
            }
        });
}

// A refusal while "Power-up ready!" still floats takes its place: the two notices stand at one place,
// and one lying over the other read as neither.
TEST_F(HudPicture, ANewNoticeTakesThePlaceOfTheOneShowing)
{
    UseLevel("level_4_01", "orbels");
    level->AddPrototype(new ceTextHolder());
    const auto showing = [&]
    {
        std::vector<std::string> texts;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (auto* notice = dynamic_cast<ceTextHolder*>(level->GetChild(i)); notice && !notice->IsDead())
                texts.push_back(notice->GetText()->GetText().CStr());
        return texts;
    };
    const auto show = [&](const char* id)
    {
        GameMenuHost()->ShowNotice(GetText(id), 0.5f, 1.5f, 3.0f, cVector3(352.0f, 288.0f, 0.0f), 72.0f,
                                   0xFFFFFFFF, 0xFFFFFFFF);
    };
    show("GUI_INSTANTOFFER");
    show("GUI_NOTENOUGHCOINS");
    EXPECT_EQ(showing(), std::vector<std::string>{GetText("GUI_NOTENOUGHCOINS").CStr()});
    // Once it has gone, the next notice is a new one.
    auto* shown = dynamic_cast<ceTextHolder*>(level->FindChild("Text"));
    ASSERT_NE(shown, nullptr);
    for (int i = 0; i < 6 * 60; ++i)
        shown->Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_TRUE(showing().empty());
    show("GUI_INSTANTOFFER");
    EXPECT_EQ(showing(), std::vector<std::string>{GetText("GUI_INSTANTOFFER").CStr()});
}

// The relaxed level's title band ("Still Waters") over the orbels raining through it: each orbel within
// the band, held or falling, is dimmed by the band's half black as the backdrop is (the level lies under
// the HUD), and the instruction's ink reads over them once it holds (contrast at least 4.5).
TEST_F(HudPicture, OrbelsPassingBehindTheTitleBandLieUnderItAndItsTextReads)
{
    cModule root;
    PutLevelUnder(root);
    level->Load("level_d_01", false);
    level->StartScene();
    hud->SetMode(HUD::kModeLevelStart);
    // Six colours held on the instruction's line, among the level's own falling ones.
    for (int i = 0; i < 6; ++i)
        GetInterpreter()->ExecuteLine(level,
                                      cString::Format("addorbel orbel_0%d %d 385 0", i + 1, 330 + 170 * i));
    for (int32_t i = 0; i < level->GetChildCount(); ++i)
        if (auto* o = dynamic_cast<ceOrbel*>(level->GetChild(i)); o && o->GetLocalPosition().y == 385.0f)
            o->SetHeld(true);
    // To 3.5 s of the level clock: the band and both texts have faded in and hold until 4 s.
    for (int i = 0; i < 210; ++i)
    {
        level->Update(1.0f / 60.0f, 1.0f / 60.0f);
        hud->Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    const auto drawLevelAndHud = [&](const char* name)
    {
        for (int i = 0; i < 2; ++i)
        {
            static_cast<cBody*>(level)->Draw(cMatrix::Identity(), 1);
            Renderer()->RenderFrame(0.0f);
        }
        uint32_t w = 0, h = 0;
        EXPECT_TRUE(Renderer()->GetDevice()->ReadBackBuffer(mPixels, w, h));
        guitest::SavePicture(mPixels, kWidth, kHeight, "hud_pictures", name);
        return mPixels;
    };
    // The orbels whose whole disc lies within the band (250 to 442).
    std::vector<cVector3> within;
    for (int32_t i = 0; i < level->GetChildCount(); ++i)
        if (auto* o = dynamic_cast<ceOrbel*>(level->GetChild(i)))
            if (const cVector3 at = o->GetLocalPosition();
                at.y > 300.0f && at.y < 392.0f && at.x > 300.0f && at.x < 1300.0f)
                within.push_back(at);
    ASSERT_GE(within.size(), 6u);
    const std::vector<uint32_t> banded = drawLevelAndHud("title_band_over_orbels");

    std::vector<uint32_t> line;
    for (int y = int(355 * kScale); y < int(415 * kScale); ++y)
        for (int x = int(200 * kScale); x < int(1400 * kScale); ++x)
            line.push_back(banded[size_t(y) * kWidth + x]);
    const double contrast = rendertest::InkContrast(std::move(line));
    EXPECT_GE(contrast, 4.5) << "the instruction over the orbels";

    // The band with its texts left out, then without its colour: an orbel within shows at half strength.
    ciImagePanel* band = Image(HUD::kTitleBand);
    Text(HUD::kLevelTitle)->SetVisible(false);
    Text(HUD::kLevelInstruction)->SetVisible(false);
    const std::vector<uint32_t> dimmed = drawLevelAndHud("title_band_alone");
    const cColor colour = band->GetColour();
    band->SetColour(0x00000000);
    const std::vector<uint32_t> open = drawLevelAndHud("title_band_clear");
    band->SetColour(colour);
    double most = 0.0;
    for (const cVector3& at : within)
    {
        mPixels = dimmed;
        const double under = Brightness(Mean(at.x - 20, at.y - 20, at.x + 20, at.y + 20));
        mPixels = open;
        const double bare = Brightness(Mean(at.x - 20, at.y - 20, at.x + 20, at.y + 20));
        EXPECT_LT(under, bare * 0.6) << "an orbel at (" << at.x << ", " << at.y << ") over the band";
        most = std::max(most, under / bare);
    }
    std::printf(
        "title band: instruction contrast %.2f over %zu orbels, each at most %.2f of its brightness\n",
        contrast, within.size(), most);
    root.RemoveChild(level);
    GetInterpreter()->SetRoot(nullptr);
}

// The level's own floating texts ("Skull match!", "Extra time!" and the treasure meter's two) read over
// every episode's backdrop where they float: while each holds, its ink against what lies around its
// glyphs keeps a contrast ratio of at least 4.5 (red and orange sank into the teal ones, white into the
// lightest).
TEST_F(HudPicture, TheLevelsFloatingTextsReadOverEveryBackdrop)
{
    UseLevel("level_4_01", "quest");
    level->AddPrototype(new ceTextHolder());
    // As an orbel's collection floats them, over an orbel at (800, 640).
    const auto collected = [](const ceOrbel::cFloatLook& look)
    {
        return [&look]
        {
            ceOrbel::GetGameLink().ShowText({look.textId, look.size, look.colour, look.colour2,
                                             cVector3(0.0f, 640.0f - look.height, 0.0f)});
        };
    };
    struct Road
    {
        const char* text;
        std::function<void()> show;
    };
    const Road roads[] = {
        {"skull match", collected(ceOrbel::kSkullMatchText)},
        {"extra time", collected(ceOrbel::kExtraTimeText)},
        {"treasure power", [this] { cLevelTestAccess::ShowMeterText(*level, 0); }},
        {"orbels left", [this] { cLevelTestAccess::ShowMeterText(*level, 1); }},
    };
    ForEachBackdrop(
        [&](const char* backdrop)
        {
            for (const Road& road : roads)
            {
                SCOPED_TRACE(std::string(road.text) + " over " + backdrop);
                road.show();
                auto* holder = dynamic_cast<ceTextHolder*>(level->FindChild("Text"));
                ASSERT_NE(holder, nullptr);
                while (holder->GetPhase() != ceTextHolder::kHold)
                    holder->Update(1.0f / 60.0f, 1.0f / 60.0f);
                holder->Update(0.25f, 0.25f);
                ASSERT_EQ(holder->GetPhase(), ceTextHolder::kHold);
                Draw((std::string("floating_") + road.text + "_" + backdrop).c_str());
                const cText* text = holder->GetText();
                const double w = text->GetTextWidth(), x = text->GetX() + 800.0 - w / 2.0, y = text->GetY();
                std::vector<uint32_t> pixels;
                for (int py = int(y * kScale); py < int((y + text->GetTextHeight()) * kScale); ++py)
                    for (int px = int(x * kScale); px < int((x + w) * kScale); ++px)
                        pixels.push_back(mPixels[size_t(py) * kWidth + px]);
                const double contrast = rendertest::InkContrast(std::move(pixels));
                std::printf("%-14s over %-12s: contrast %.2f\n", road.text, backdrop, contrast);
                EXPECT_GE(contrast, 4.5);
                delete holder;
            }
        });
}

// The running time's value reads on its task box through its low-time blink (its glyphs' bottom turns
// blue every other quarter second): its ink against the box keeps a contrast ratio of at least 4.5.
TEST_F(HudPicture, TheLowTimeReadsOnItsBoxThroughItsBlink)
{
    UseLevel("level_1_01", "orbels");
    hud->SetMode(HUD::kModeLevelStart);
    Run(2.05f);
    level->GetTaskSlot(0) = TaskSlot{TaskSlot::kTime, TaskSlot::kActive, 8};
    cLevelTestAccess::SetTimerMusic(*level, true);
    Run(1.5f);
    double lowest = 1e9;
    for (int phase = 0; phase < 8; ++phase)
    {
        Run(0.125f);
        Draw(("low_time_" + std::to_string(phase)).c_str());
        std::vector<uint32_t> pixels;
        for (int y = int(1136 * kScale); y < int(1190 * kScale); ++y)
            for (int x = int(1484 * kScale); x < int(1580 * kScale); ++x)
                pixels.push_back(mPixels[size_t(y) * kWidth + x]);
        const double contrast = rendertest::InkContrast(std::move(pixels));
        std::printf("low time at phase %d: contrast %.2f\n", phase, contrast);
        lowest = std::min(lowest, contrast);
    }
    EXPECT_GE(lowest, 4.5);
}
