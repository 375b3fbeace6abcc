// MenuOptionsTest.cpp -- the options dialog: its boxes, where each switch ends up, the volume sliders and
// bars, the display reset from the pause dialog and the system cursor's counter
#include "MenuTestSupport.h"
#include "game/GameTestSupport.h"
#include "graphics/cSprite.h"
#include "kernel/cInterpreter.h"
#include "platform/Cursor.h"
#include "platform/virtualaudio/VirtualAudioDevice.h"
#include "sound/cSoundManager.h"

using namespace menutest;
using M = cMenuInterface;

namespace
{
enum Box
{
    kFullscreen = 0,
    kHighResolution = 1,
    kCursor = 2,
    kColourBlind = 3,
};

class MenuOptions : public MenuTest
{
  protected:
    void Press(int32_t button) { ClickOn(menu->Dialog().buttons[button]); }
    // A click on a box as the GUI layer delivers it: the toggle flips, then the event.
    void Toggle(int32_t box) { menu->Options().checks[box]->OnClick(0); }
    bool Shows(int32_t box) const
    {
        const cButton* check = menu->Options().checks[box];
        return check->IsChecked();
    }
    // Shown: every options widget drawn, the bars, frames and boxes taking the pointer; hidden: none.
    void ExpectOptionsShown(bool shown) const
    {
        const M::cOptionWidgets& o = menu->Options();
        for (int32_t s = 0; s < 2; ++s)
        {
            for (const cInterfaceObject* widget : {static_cast<const cInterfaceObject*>(o.bars[s]),
                                                   static_cast<const cInterfaceObject*>(o.barFrames[s])})
            {
                EXPECT_EQ(widget->IsFrozen(), !shown) << widget->GetName().CStr() << " " << s;
                EXPECT_EQ(widget->IsIgnoreMouse(), !shown) << widget->GetName().CStr() << " " << s;
            }
            EXPECT_EQ(o.barLabels[s]->IsFrozen(), !shown) << s;
        }
        for (int32_t c = 0; c < 4; ++c)
        {
            EXPECT_EQ(o.checks[c]->IsFrozen(), !shown) << c;
            EXPECT_EQ(o.checks[c]->IsIgnoreMouse(), !shown) << c;
            EXPECT_EQ(o.checkLabels[c]->IsFrozen(), !shown) << c;
        }
    }
    // The options opened from a level's pause dialog, or from the main menu's corner button.
    void OpenFromPause()
    {
        host.levelName = "level_1_04";
        MenuOn(M::kPageInGame);
        Key(true, platform::kKeySpace);
        Key(false, platform::kKeySpace);
        Press(3);
        Settle();
    }
    void OpenFromMainMenu()
    {
        MenuOn(M::kPageMainMenu);
        ClickOn(menu->Shared().optionsCornerButton);
        Settle();
    }
};

TEST_F(MenuOptions, ThePauseDialogOpensTheOptionsWithOneButton)
{
    OpenFromPause();
    EXPECT_EQ(menu->GetPage(), M::kPageDialog);
    EXPECT_EQ(menu->GetDialogKind(), M::kDialogOptions);
    EXPECT_EQ(menu->GetDialogButtonCount(), 1);
    EXPECT_EQ(menu->GetDialogButtonOffset(), 448.0f);
    EXPECT_EQ(menu->GetDialogReturnPage(), M::kPageInGame);
    EXPECT_EQ(menu->Dialog().buttons[0]->GetCaption(), GetText("GUI_OK"));
    EXPECT_EQ(menu->Dialog().title->GetText(), GetText("GUI_OPTIONS"));
    EXPECT_TRUE(host.paused);
    ExpectOptionsShown(true);

    // Confirmed without a change: back to play, the options hidden again.
    Press(0);
    Settle();
    EXPECT_EQ(menu->GetPage(), M::kPageInGame);
    EXPECT_FALSE(host.paused);
    ExpectOptionsShown(false);
}

TEST_F(MenuOptions, TheBoxesShowTheSettingsAsTheyStand)
{
    struct Case
    {
        const char* name;
        bool windowed;
        int32_t width;
        bool customCursors;
        float colourBlind;
        bool shown[4];
    };
    const Case cases[] = {
        {"the defaults", false, 0, true, 0, {true, true, true, false}},
        {"a small window", true, 800, false, 1, {false, false, false, true}},
        {"full screen at 960", false, 960, true, 0, {true, false, true, false}},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.windowed = c.windowed;
        host.screenWidth = c.width;
        host.customCursors = c.customCursors;
        host.numbers["ColorBlind"] = c.colourBlind;
        OpenFromMainMenu();
        ASSERT_EQ(menu->GetDialogKind(), M::kDialogOptions) << c.name;
        for (int32_t box = 0; box < 4; ++box)
        {
            const cButton* check = menu->Options().checks[box];
            EXPECT_EQ(Shows(box), c.shown[box]) << c.name << " box " << box;
            EXPECT_STREQ(check->GetSprite()->GetFirstTexture()->GetName().CStr(),
                         c.shown[box] ? "gui/menu/check_in" : "gui/menu/check_out")
                << c.name << " box " << box;
            EXPECT_EQ(check->GetWidth(), 64.0f);
            EXPECT_EQ(check->GetHeight(), 64.0f);
        }
    }
}

// Each switch, confirmed from the pause dialog or from a menu page: what the settings file holds, the
// application's display fields, the reset and where the player ends up.
TEST_F(MenuOptions, EachSwitchEndsUpWhereItIsStored)
{
    struct Case
    {
        const char* name;
        bool fromPause;
        bool windowed; // the application before
        int32_t width;
        bool widescreen;
        std::initializer_list<int32_t> toggles;
        int32_t button;
        // After:
        int32_t page;
        bool paused;
        const char* config; // the settings written, "" when none
        bool reset;
        bool customCursors;
        float colourBlind;
    };
    const Case cases[] = {
        {"pause, nothing changed",
         true,
         false,
         0,
         true,
         {},
         0,
         M::kPageInGame,
         false,
         "screensize 0 0 fullscreen 1 customcursors 1",
         false,
         true,
         0},
        {"pause, to a window",
         true,
         false,
         0,
         true,
         {kFullscreen},
         0,
         M::kPageInGame,
         true,
         "screensize 0 0 fullscreen 0 customcursors 1",
         true,
         true,
         0},
        {"pause, low resolution on a wide display",
         true,
         false,
         0,
         true,
         {kHighResolution},
         0,
         M::kPageInGame,
         true,
         "screensize 960 600 fullscreen 1 customcursors 1",
         true,
         true,
         0},
        {"pause, low resolution on a narrow display",
         true,
         false,
         0,
         false,
         {kHighResolution},
         0,
         M::kPageInGame,
         true,
         "screensize 800 600 fullscreen 1 customcursors 1",
         true,
         true,
         0},
        {"pause, a window back to full screen",
         true,
         true,
         800,
         false,
         {kFullscreen, kHighResolution},
         0,
         M::kPageInGame,
         true,
         "screensize 0 0 fullscreen 1 customcursors 1",
         true,
         true,
         0},
        {"pause, a box switched twice",
         true,
         false,
         0,
         true,
         {kFullscreen, kFullscreen},
         0,
         M::kPageInGame,
         false,
         "screensize 0 0 fullscreen 1 customcursors 1",
         false,
         true,
         0},
        {"pause, the system cursor",
         true,
         false,
         0,
         true,
         {kCursor},
         0,
         M::kPageInGame,
         false,
         "screensize 0 0 fullscreen 1 customcursors 0",
         false,
         false,
         0},
        {"pause, colour blind",
         true,
         false,
         0,
         true,
         {kColourBlind},
         0,
         M::kPageInGame,
         false,
         "screensize 0 0 fullscreen 1 customcursors 1",
         false,
         true,
         1},
        {"menu, back with a window",
         false,
         false,
         0,
         true,
         {kFullscreen},
         1,
         M::kPageMainMenu,
         false,
         "screensize 0 0 fullscreen 0 customcursors 1",
         true,
         true,
         0},
        {"menu, back unchanged",
         false,
         true,
         960,
         true,
         {},
         1,
         M::kPageMainMenu,
         false,
         "screensize 960 600 fullscreen 0 customcursors 1",
         false,
         true,
         0},
        // The credits write nothing; the cursor and colour-blind switches stay live all the same.
        {"menu, credits",
         false,
         false,
         0,
         true,
         {kFullscreen, kCursor, kColourBlind},
         0,
         M::kPageCredits,
         false,
         "",
         false,
         false,
         1},
    };
    for (const Case& c : cases)
    {
        Restart();
        host.windowed = c.windowed;
        host.screenWidth = c.width;
        host.screenHeight = c.width ? 600 : 0;
        host.widescreen = c.widescreen;
        if (c.fromPause)
            OpenFromPause();
        else
            OpenFromMainMenu();
        for (int32_t box : c.toggles)
            Toggle(box);
        Press(c.button);
        Settle();
        EXPECT_EQ(menu->GetPage(), c.page) << c.name;
        EXPECT_EQ(host.paused, c.paused) << c.name;
        EXPECT_EQ(host.config, c.config) << c.name;
        EXPECT_EQ(host.Count("SaveConfig"), *c.config ? 1 : 0) << c.name;
        EXPECT_EQ(host.resetPending, c.reset) << c.name;
        EXPECT_EQ(host.customCursors, c.customCursors) << c.name;
        EXPECT_EQ(host.numbers["ColorBlind"], c.colourBlind) << c.name;
        if (!*c.config)
        {
            EXPECT_EQ(host.windowed, c.windowed) << c.name << ": the display waits for a later save";
        }
    }
}

TEST_F(MenuOptions, CursorAndColourBlindSwitchAtOnce)
{
    OpenFromMainMenu();
    Toggle(kCursor);
    EXPECT_FALSE(host.customCursors);
    EXPECT_STREQ(menu->Options().checks[kCursor]->GetSprite()->GetFirstTexture()->GetName().CStr(),
                 "gui/menu/check_out");
    Toggle(kColourBlind);
    EXPECT_EQ(host.numbers["ColorBlind"], 1.0f);
    Toggle(kCursor);
    Toggle(kColourBlind);
    EXPECT_TRUE(host.customCursors);
    EXPECT_EQ(host.numbers["ColorBlind"], 0.0f);
    EXPECT_EQ(host.Count("CustomCursors 0"), 1);
    EXPECT_EQ(host.Count("CustomCursors 1"), 1);
    // Fullscreen and resolution wait for the confirmation.
    Toggle(kFullscreen);
    Toggle(kHighResolution);
    EXPECT_FALSE(host.windowed);
    EXPECT_EQ(host.screenWidth, 0);
    EXPECT_EQ(host.Count("SaveConfig"), 0);
}

// After a display change from the pause dialog the level stays paused for the reset; whatever the reset
// does, the player is not left in play with the level standing still.
TEST_F(MenuOptions, ADisplayChangeFromPlayNeverStrandsAPausedLevel)
{
    enum Reset
    {
        kWithRelayout,
        kFailedWithoutRelayout,
        kNotYet,
        kPausedAgainFirst,
    };
    struct Case
    {
        const char* name;
        Reset reset;
        int32_t page;
        bool paused;
    };
    const Case cases[] = {
        {"the reset lays the menus out again", kWithRelayout, M::kPageInGame, false},
        {"the reset failed before the relayout", kFailedWithoutRelayout, M::kPageInGame, false},
        {"the reset has not run yet", kNotYet, M::kPageInGame, true},
        {"paused again before the reset", kPausedAgainFirst, M::kPageDialog, true},
    };
    for (const Case& c : cases)
    {
        Restart();
        OpenFromPause();
        Toggle(kFullscreen);
        Press(0);
        Settle();
        ASSERT_TRUE(host.paused) << c.name;
        ASSERT_TRUE(host.resetPending) << c.name;
        Run(0.1f);
        ASSERT_TRUE(host.paused) << c.name << ": paused while the reset waits";
        if (c.reset == kPausedAgainFirst)
        {
            Key(true, platform::kKeySpace);
            Key(false, platform::kKeySpace);
        }
        if (c.reset != kNotYet)
            host.resetPending = false;
        if (c.reset == kWithRelayout)
            menu->Relayout();
        Run(0.1f);
        EXPECT_EQ(menu->GetPage(), c.page) << c.name;
        EXPECT_EQ(host.paused, c.paused) << c.name;
        // Later frames change nothing more.
        host.paused = true;
        if (c.reset != kNotYet)
        {
            Run(0.1f);
            EXPECT_TRUE(host.paused) << c.name << ": the wait ends with its reset";
        }
    }
}

TEST_F(MenuOptions, AFullScreenSwitchUnderTheOpenOptionsIsNotUndoneByOk)
{
    OpenFromMainMenu();
    ASSERT_TRUE(Shows(kFullscreen));
    // Alt+Enter: the game swaps window and full screen, and the reset lays the menus out again.
    host.windowed = true;
    menu->Relayout();
    EXPECT_FALSE(Shows(kFullscreen));
    Press(1);
    EXPECT_TRUE(host.windowed);
    EXPECT_FALSE(host.resetPending);
}

// The volume sliders and bars, with a sound manager on the virtual output and the pointer driven through
// the GUI layer (window pixels are GUI units here).
class MenuOptionsVolumes : public MenuOptions
{
  protected:
    void SetUp() override
    {
        MenuOptions::SetUp();
        mSound = std::make_unique<cSoundManager>(std::make_unique<platform::VirtualAudioDevice>());
        cInterface::GetInstance()->SetMouseRange(int32_t(Width()), 1200);
    }
    void TearDown() override
    {
        mSound.reset();
        MenuOptions::TearDown();
    }
    // The effect channels started since the last call; stopped again.
    int Played()
    {
        int n = 0;
        for (int32_t i = 1; i < cSoundManager::kChannelCount; ++i)
            if (cSoundChannel* channel = mSound->GetChannel(i); channel->IsPlaying())
            {
                ++n;
                channel->Stop();
            }
        return n;
    }
    // The GUI screen's x of a point along bar s (units from its left edge), and its y.
    float BarX(int32_t s, float along) const
    {
        return menu->Dialog().panel->GetX() + menu->Options().bars[s]->GetX() + along;
    }
    float BarY(int32_t s) const
    {
        return menu->Dialog().panel->GetY() + menu->Options().bars[s]->GetY() + 20;
    }
    void Frame(float dt = 1.0f / 64.0f) { cInterface::GetInstance()->Process(dt); }
    void PointAt(float x, float y)
    {
        cInterface::GetInstance()->SetMousePixel(int16_t(x), int16_t(y));
        Frame();
    }
    void Down()
    {
        cInterface::GetInstance()->OnMouseDown(0);
        Frame();
    }
    void Up()
    {
        cInterface::GetInstance()->OnMouseUp(0);
        Frame();
    }
    std::unique_ptr<cSoundManager> mSound;
};

TEST_F(MenuOptionsVolumes, APressSetsTheVolumeFromWhereItLands)
{
    struct Case
    {
        int32_t bar;
        float along;
        float volume;
    };
    const Case cases[] = {
        {0, 30 + 251 * 0.5f, 0.5f},   {0, 10, 0.0f}, {0, 300, 1.0f},
        {1, 30 + 251 * 0.25f, 0.25f}, {1, 20, 0.0f}, {1, 310, 1.0f},
    };
    OpenFromMainMenu();
    for (const Case& c : cases)
    {
        mSound->SetSfxVolume(0.7f);
        mSound->SetMusicVolume(0.7f);
        PointAt(BarX(c.bar, c.along), BarY(c.bar));
        Down();
        Up();
        const float effects = c.bar == 0 ? c.volume : 0.7f;
        const float music = c.bar == 1 ? c.volume : 0.7f;
        EXPECT_NEAR(mSound->GetSfxVolume(), effects, 0.01f) << c.bar << " at " << c.along;
        EXPECT_NEAR(mSound->GetMusicVolume(), music, 0.01f) << c.bar << " at " << c.along;
        Frame(0.25f);
        Played();
    }
}

TEST_F(MenuOptionsVolumes, DraggingTheEffectsSamplesAtMostEveryFifthOfASecond)
{
    OpenFromMainMenu();
    for (int32_t s = 0; s < 2; ++s)
    {
        PointAt(BarX(s, 40), BarY(s));
        Down();
        int samples = Played();
        // One second of dragging across the bar, a move every frame.
        for (int i = 1; i <= 64; ++i)
        {
            PointAt(BarX(s, 40 + 3.5f * float(i)), BarY(s));
            samples += Played();
        }
        Up();
        if (s == 0)
        {
            EXPECT_GE(samples, 5);
            EXPECT_LE(samples, 6);
        }
        else
        {
            EXPECT_EQ(samples, 0) << "the music slider is silent";
        }
        EXPECT_NEAR(s == 0 ? mSound->GetSfxVolume() : mSound->GetMusicVolume(), (40 + 224 - 30) / 251.0f,
                    0.01f);
        Frame(0.25f);
    }
    // A move over the bar without a press changes nothing.
    mSound->SetSfxVolume(0.3f);
    PointAt(BarX(0, 200), BarY(0));
    EXPECT_FLOAT_EQ(mSound->GetSfxVolume(), 0.3f);
    EXPECT_EQ(Played(), 0);
}

TEST_F(MenuOptionsVolumes, TheBarsShowTheVolumeAndBrightenUnderThePointer)
{
    struct Case
    {
        float volume;
        float width;
        uint32_t restingAlpha;
    };
    const Case cases[] = {{0.0f, 23.325f, 64}, {1.0f, 287.675f, 191}, {0.5f, 155.5f, 127}};
    OpenFromMainMenu();
    PointAt(10, 10);
    for (const Case& c : cases)
    {
        mSound->SetSfxVolume(c.volume);
        mSound->SetMusicVolume(c.volume);
        Frame();
        for (int32_t s = 0; s < 2; ++s)
        {
            const ciImagePanel* bar = menu->Options().bars[s];
            EXPECT_NEAR(bar->GetWidth(), c.width, 0.01f) << c.volume;
            EXPECT_EQ(bar->GetHeight(), 59.0f);
            EXPECT_EQ(bar->GetColour(), 0x00C0C0C0u | c.restingAlpha << 24) << c.volume;
        }
    }
    PointAt(BarX(1, 5), BarY(1));
    EXPECT_EQ(menu->Options().bars[1]->GetColour(), 0x00FFFFFFu | (128u + 63u) << 24);
    EXPECT_EQ(menu->Options().bars[0]->GetColour(), 0x00C0C0C0u | (64u + 63u) << 24);
}
} // namespace

// The game's own answers: the settings file, the display fields, the reset flag and the system cursor.
namespace
{
class MenuOptionsGame : public gametest::GameFixture
{
  protected:
    void SetUp() override { WriteData({{"scripts/init.vsc", ""}}, {}); }
    std::string Settings() const { return filetest::ReadBytes(UserFolder() / "config.vsc"); }
};

TEST_F(MenuOptionsGame, TheGameStoresWhatTheOptionsSet)
{
    cGame& game = Start();
    cMenuHost* host = GameMenuHost();
    host->SetDisplay(true, 960, 600);
    host->SetCustomCursors(false);
    EXPECT_TRUE(game.IsWindowed());
    EXPECT_EQ(game.GetWidth(), 960);
    EXPECT_EQ(game.GetHeight(), 600);
    EXPECT_FALSE(host->IsDisplayResetPending());
    host->SaveConfig();
    host->RequestDisplayReset();
    EXPECT_TRUE(game.IsResetPending());
    EXPECT_TRUE(host->IsDisplayResetPending());
    EXPECT_TRUE(gametest::HasLine(Settings(), "screensize 960 600")) << Settings();
    EXPECT_TRUE(gametest::HasLine(Settings(), "fullscreen 0")) << Settings();
    EXPECT_TRUE(gametest::HasLine(Settings(), "customcursors 0")) << Settings();
    EXPECT_TRUE(host->IsWindowed());
    EXPECT_EQ(host->GetScreenWidth(), 960);
    EXPECT_FALSE(host->HasCustomCursors());

    // The next start reads them back.
    Stop();
    cGame& again = Start();
    EXPECT_TRUE(again.IsWindowed());
    EXPECT_EQ(again.GetWidth(), 960);
    EXPECT_FALSE(again.HasCustomCursors());
    platform::SetCursorShown(true);
}

// However the switches and the window's own hiding and showing interleave, the counter never strays past
// the threshold: custom cursors on hide the system cursor, off shows it, and it is never hidden for good.
TEST_F(MenuOptionsGame, TheSystemCursorsCounterStaysBalancedOverManyToggles)
{
    Start();
    cMenuHost* host = GameMenuHost();
    platform::SetCursorShown(true);
    while (platform::CursorCounter() > 0)
        platform::ShowCursor(false);
    for (int i = 0; i < 40; ++i)
    {
        const bool on = i % 2 == 0;
        host->SetCustomCursors(on);
        // The window's pointer tracking: the pointer leaves and comes back every third switch.
        if (i % 3 == 0 && on)
        {
            platform::SetCursorShown(true);
            platform::SetCursorShown(false);
        }
        // Something else lowered the counter once more (a second hide of the same cursor).
        if (i % 7 == 0 && on)
            platform::ShowCursor(false);
        EXPECT_EQ(platform::CursorCounter() < 0, on) << "switch " << i;
        EXPECT_GE(platform::CursorCounter(), on ? -2 : 0) << "switch " << i;
    }
    host->SetCustomCursors(false);
    EXPECT_EQ(platform::CursorCounter(), 0);
    EXPECT_FALSE(GetGame()->HasCustomCursors());
}
} // namespace
