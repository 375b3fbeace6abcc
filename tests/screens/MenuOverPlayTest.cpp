// MenuOverPlayTest.cpp -- the menu pages reached from play, drawn on llvmpipe over the live level's HUD:
// each shows nothing of the level, its offer or its dialogs, and the result panel takes no press of a
// run of drop clicks
#include "HudTestSupport.h"
#include "MenuTestSupport.h"

#include "entities/ceTextHolder.h"
#include "gui/cButton.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace hudtest;
using HUD = cGameInterface;
using M = cMenuInterface;

namespace
{
constexpr float kFrame = 1.0f / 64.0f;

class MenuOverPlay : public HudPictureTest
{
  protected:
    static constexpr float kScale = float(kHeight) / 1200.0f;

    void SetUp() override
    {
        HudTest::SetUp();
        if (HasFatalFailure())
            return;
        host.numbers["StarCoins"] = 3.0f;
        host.levelStates["level_1_03"] = 1;
        // The results pay nothing, so that the coins and stars on the pages are the references' own.
        host.levelStates["level_1_05"] = 3;
        host.ListPowerUpDrops();
        UseMenuHost(&host);
        gui->AddWidget(menu);
        gui->SortWidgets();
        PointAt(800.0f, -2000.0f);
        menu->SetPage(M::kPageIntroEnd, M::kPageInGame);
        Step(2.0f);
    }

    void TearDown() override
    {
        if (gui && menu)
            gui->RemoveWidget(menu);
        if (menu)
            menu->SetHost(GameMenuHost());
        mText.reset();
        HudTest::TearDown();
    }

    // Frames of the GUI layer, which steps the menu and the HUD, as the game steps them.
    void Step(float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += kFrame)
            gui->Process(kFrame);
    }
    void PointAt(float x, float y)
    {
        gui->SetMousePixel(int16_t(x), int16_t(y));
        gui->Process(kFrame);
    }
    // A press and release through the GUI layer, as a player's click: 0.0625 s down.
    void PressAt(float x, float y)
    {
        PointAt(x, y);
        gui->OnMouseDown(0);
        Step(4 * kFrame);
        gui->OnMouseUp(0);
        Step(kFrame);
    }
    // The middle of a widget on the GUI screen.
    void PressOn(const cInterfaceObject* widget)
    {
        float x = widget->GetWidth() / 2.0f, y = widget->GetHeight() / 2.0f;
        for (const cInterfaceObject* w = widget; w && w != menu; w = w->GetParentWidget())
        {
            x += w->GetX();
            y += w->GetY();
        }
        PressAt(x, y);
    }

    // The level in play on the in-game page with every widget of its side: the HUD's task boxes and
    // meter, a banner, a floating text, and the power-up offer standing at the right edge.
    void Play(const char* name, const char* type)
    {
        host.level = true;
        host.paused = false;
        host.endTimer = 0.0f;
        host.levelName = name;
        host.levelTexts["Type"] = type;
        // The endless, relaxed and last levels lead back to the menus, as their data says.
        const std::string levelName = name;
        const bool last = levelName == "level_d_01" || levelName == "level_e_01" || levelName == "level_1_15";
        host.levelTexts["NextLevel"] = last ? "level_m_01" : "level_1_06";
        UseLevel(name, type);
        cLevelTestAccess::SetMeterLevel(*level, 0.5f);
        cLevelTestAccess::SetMeter(*level, 2, 4, 0.0f);
        // Into the level as a player goes: the episode page, then the fade, the loading and the level
        // load.
        menu->SetPage(M::kPageEpisodes, M::kPageInGame);
        Step(1.0f);
        menu->SetChosenEpisode(levelName == "level_d_01" ? M::kZenEpisode : 0);
        menu->AppendNextLevelName(name);
        menu->SetPage(M::kPageTransition, M::kPageInGame);
        for (int i = 0; i < 640 && menu->GetPage() != M::kPageInGame; ++i)
            Step(kFrame);
        ASSERT_EQ(menu->GetPage(), M::kPageInGame);
        hud->SetMode(HUD::kModeLevelStart);
        Step(2.05f);
        level->GetTaskSlot(0) = TaskSlot{TaskSlot::kTime, TaskSlot::kActive, 75};
        level->GetTaskSlot(1) = TaskSlot{TaskSlot::kOrbels, TaskSlot::kActive, 12};
        level->GetTaskSlot(2) = TaskSlot{TaskSlot::kStars, TaskSlot::kActive, 3};
        hud->Say(800, 650, "GUI_PAUSED", true, 2);
        ceTextHolder prototype;
        mText.reset(static_cast<ceTextHolder*>(prototype.Spawn("Text")));
        mText->Init();
        mText->SetFont("menufont_02");
        mText->Show(0, 0.0f, 100.0f, 0.5f, false, cVector3(0.0f, 640.0f, 0.0f), "MMMMMM", 96.0f, 0xFFFFFFFF,
                    0xFFFFFFFF);
        mText->Update(kFrame, kFrame);
        Step(30.5f);
        menu->FinishMoves();
        Step(kFrame);
        Picture(std::string("play_") + name);
    }

    // The level's end with its result panel of three stars, as the level opens it.
    void EndLevel()
    {
        host.endTimer = 5.0f;
        host.taskStates[0] = host.taskStates[1] = host.taskStates[2] = 2;
        menu->OpenDialog(M::kDialogResults, "Done", " ", 3, 48.0f, 260.0f);
        menu->ShowLevelResult();
    }

    // The page as it stands once every move and fade is over.
    void Draw(const std::string& name)
    {
        Step(2.0f);
        menu->FinishMoves();
        Step(2.0f);
        // The episode page's blinks and pulses follow the menu clock: every frame at the same point
        // of their 2 s cycle.
        while (std::fmod(menu->GetMenuClock(), 2.0f) < 0.1f || std::fmod(menu->GetMenuClock(), 2.0f) >= 0.2f)
            Step(kFrame);
        Picture(name);
    }
    // The frame as it stands.
    void Picture(const std::string& name)
    {
        PointAt(800.0f, -2000.0f);
        DrawPicture("menu_over_play", name);
    }

    // The GUI rectangle around the pixels that differ from the reference by more than a blend's
    // rounding; empty when none does.
    std::string Differences(const std::vector<uint32_t>& reference) const
    {
        int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1, count = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
            {
                const uint32_t a = mPixels[size_t(y) * kWidth + x], b = reference[size_t(y) * kWidth + x];
                int d = 0;
                for (int shift : {0, 8, 16})
                    d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                if (d <= 24)
                    continue;
                ++count;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        if (count == 0)
            return "";
        return std::to_string(count) + " pixels in (" + std::to_string(int(float(x0) / kScale)) + ", " +
               std::to_string(int(float(y0) / kScale)) + ") - (" + std::to_string(int(float(x1) / kScale)) +
               ", " + std::to_string(int(float(y1) / kScale)) + ")";
    }

    menutest::RecordingHost host;

  private:
    std::unique_ptr<ceTextHolder> mText;
};

// Menu pages reached from the main menu, without a level behind them.
struct Reference
{
    int32_t page;
    const char* name;
};

// Every way from play to a menu page, in each kind of level, meets the page as the main menu's way
// draws it: no HUD box, meter, banner, floating text, offer tile, result star or dialog over it.
TEST_F(MenuOverPlay, EveryPageReachedFromPlayDrawsAsFromTheMainMenu)
{
    // The same page from the main menu, with the profile as the way from play left it.
    const auto fromMainMenu = [&](int32_t page)
    {
        host.level = false;
        host.levelName = "level_m_01";
        menu->SetPage(M::kPageMainMenu, M::kPageInGame);
        hud->SetMode(HUD::kModeOff);
        Step(1.0f);
        menu->SetPage(M::kPageEpisodes, M::kPageInGame);
        Step(1.0f);
        menu->FinishMoves();
        Step(kFrame);
        if (page == M::kPageStore)
            PressOn(menu->Shared().storeButton);
        else if (page == M::kPageTreasure)
            PressOn(menu->Episodes().treasureButton);
        else if (page == M::kPageLevels)
            PressOn(menu->Episodes().panels[M::kZenEpisode]);
        ASSERT_EQ(menu->GetPage(), page);
        Draw("from_the_main_menu_" + std::to_string(page));
    };

    // A button of the dialog that stands.
    const auto dialogButton = [this](int i)
    {
        return [this, i]
        {
            Step(1.25f);
            PressOn(menu->Dialog().buttons[i]);
        };
    };
    const auto escape = [this]
    {
        menu->OnEvent(menu, KeyDown, 0, float(platform::kKeyEscape), 0, nullptr);
        menu->OnEvent(menu, KeyUp, 0, float(platform::kKeyEscape), 0, nullptr);
    };
    const auto afterResults = [this](std::function<void()> then)
    {
        return [this, then]
        {
            EndLevel();
            // The result's stars light one by one for 2.3 s: the way on is taken while they still do.
            Step(1.25f);
            then();
        };
    };
    struct Way
    {
        const char* name;
        const char* level;
        const char* type;
        std::vector<std::function<void()>> steps;
        int32_t page;
    };
    const Way ways[] = {
        {"pause dialog, Level Select, Level Select",
         "level_1_05",
         "orbels",
         {[this] { menu->OpenPauseDialog(); }, dialogButton(2), dialogButton(0)},
         M::kPageEpisodes},
        {"Esc in an orbel level, Level Select, Level Select",
         "level_1_05",
         "orbels",
         {escape, dialogButton(2), dialogButton(0)},
         M::kPageEpisodes},
        {"Esc in a quest level, Level Select, Level Select",
         "level_1_01",
         "quest",
         {escape, dialogButton(2), dialogButton(0)},
         M::kPageEpisodes},
        {"Esc in a hidden scene, Level Select, Level Select",
         "level_1_03",
         "hidden",
         {escape, dialogButton(2), dialogButton(0)},
         M::kPageEpisodes},
        {"Esc in the endless level, Level Select, Level Select",
         "level_e_01",
         "orbels",
         {escape, dialogButton(2), dialogButton(0)},
         M::kPageEpisodes},
        {"Esc in the relaxed level, Level Select, Level Select",
         "level_d_01",
         "orbels",
         {escape, dialogButton(2), dialogButton(0)},
         M::kPageEpisodes},
        {"result panel's Level Select",
         "level_1_05",
         "orbels",
         {afterResults(dialogButton(2))},
         M::kPageEpisodes},
        {"result panel's store sign while its stars light",
         "level_1_05",
         "orbels",
         {afterResults([this] { PressOn(menu->Shared().storeButton); })},
         M::kPageStore},
        {"store sign after a refused offer",
         "level_1_05",
         "orbels",
         {[this] { PressOn(menu->Shared().offerPanel); },
          [this]
          {
              Step(1.5f);
              PressOn(menu->Shared().storeButton);
          }},
         M::kPageStore},
        {"relaxed level's result, Continue",
         "level_d_01",
         "orbels",
         {afterResults(dialogButton(0))},
         M::kPageLevels},
        {"endless level's result, Level Select",
         "level_e_01",
         "orbels",
         {afterResults(dialogButton(0))},
         M::kPageEpisodes},
        {"an episode's last level's result, Level Select",
         "level_1_15",
         "orbels",
         {afterResults(dialogButton(0))},
         M::kPageEpisodes},
        {"a trophy's treasure room over the result",
         "level_1_05",
         "orbels",
         {[this]
          {
              EndLevel();
              // As the level opens it when the end earned a trophy.
              menu->SetTreasureReturnPage(M::kPageDialog);
              menu->SetPage(M::kPageTreasure, M::kPageInGame);
          }},
         M::kPageTreasure},
    };
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        Play(way.level, way.type);
        if (HasFatalFailure())
            return;
        for (const auto& step : way.steps)
        {
            step();
            Step(kFrame);
        }
        ASSERT_EQ(menu->GetPage(), way.page) << "dialog kind " << menu->GetDialogKind();
        Draw("from_play_" + std::to_string(&way - ways));
        const std::vector<uint32_t> drawn = mPixels;
        fromMainMenu(way.page);
        if (HasFatalFailure())
            return;
        EXPECT_EQ(Differences(drawn), "");
    }
}

// A player's drop clicks that run on through the level's end, one every half second or so at the
// store sign's place, open nothing; a click given after the player has stopped opens the store.
TEST_F(MenuOverPlay, ARunOfDropClicksThroughALevelsEndOpensNothing)
{
    struct Run
    {
        float every;
        float from; // seconds before the panel opens
    };
    const Run runs[] = {{0.5f, 2.0f}, {0.55f, 1.0f}, {0.6f, 0.3f}, {0.7f, 3.0f}};
    for (const Run& run : runs)
    {
        SCOPED_TRACE("a click every " + std::to_string(run.every) + " s");
        Play("level_1_05", "orbels");
        // Where the store sign comes to stand on the result panel.
        const float x = 1600.0f - 192.0f + 96.0f, y = 144.0f + 48.0f;
        float t = -run.from;
        bool open = false;
        while (t < 5.0f)
        {
            if (!open && t >= 0.0f)
            {
                EndLevel();
                open = true;
            }
            PressAt(x, y);
            Step(run.every - 5 * kFrame);
            t += run.every;
            ASSERT_EQ(menu->GetPage(), open ? M::kPageDialog : M::kPageInGame) << t << " s";
        }
        // The player stops and then presses the sign on purpose.
        Step(1.0f);
        PressAt(x, y);
        EXPECT_EQ(menu->GetPage(), M::kPageStore);
        host.level = false;
        menu->SetPage(M::kPageMainMenu, M::kPageInGame);
        Step(1.0f);
    }
}
} // namespace
