// HudTestSupport.h -- the HUD over a recording renderer, the build's pak and texts, a game and a level
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "entities/ceOrbel.h"
#include "game/cGame.h"
#include "gui/HeadlessAdapter.h"
#include "game/cLevel.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "graphics/ModelResources.h"
#include "gui/cFader.h"
#include "gui/cGuiService.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "platform/Clock.h"
#include "platform/recording/RecordingDevice.h"
#include "screens/cGameInterface.h"
#include "screens/MenuHost.h"
#include "screens/cMenuInterface.h"
#include "support/FolderCheck.h"

// The game's parts that a test puts in place.
struct cGameTestAccess
{
    static void Set(cGame& game, cGameInterface* hud, cMenuInterface* menu, cLevel* level)
    {
        game.mGameInterface = hud;
        game.mMenuInterface = menu;
        game.mLevel = level;
    }
    static cNamedList& Orbels(cGame& game) { return game.mOrbelCatalogue; }
    // A level load under way (seconds left) or ended (0).
    static void SetLoadDelay(cGame& game, float seconds) { game.mLoadDelay = seconds; }
};

// The level's state that the HUD reads, set directly.
struct cLevelTestAccess
{
    static void SetName(cLevel& level, const char* name) { level.mLevelName = name; }
    static void SetEndTimer(cLevel& level, float seconds) { level.mEndTimer = seconds; }
    static void SetLoadedOrbel(cLevel& level, ceOrbel* orbel) { level.mLoadedOrbel = orbel; }
    static void SetMeter(cLevel& level, int32_t count, int32_t capacity, float fullTime)
    {
        level.mMeterCount = count;
        level.mMeterCapacity = capacity;
        level.mMeterFullTime = fullTime;
    }
    static void SetTimerMusic(cLevel& level, bool on) { level.mTimerMusicOn = on; }
    static void SetMeterLevel(cLevel& level, float fill) { level.mMeterLevel = fill; }
    static void ShowMeterText(cLevel& level, int32_t which) { level.ShowMeterText(which); }
};

namespace hudtest
{
// A level that records the events it is given.
class RecordingLevel : public cLevel
{
  public:
    void OnEvent(cInterfaceObject* sender, int code, int, float x, float, cInterfaceObject*) override
    {
        events.push_back({sender, code, x});
    }
    struct Event
    {
        cInterfaceObject* sender;
        int code;
        float x;
    };
    std::vector<Event> events;
};

// The build folder as the working folder with its pak and texts, a renderer on the recording device
// at a screen as wide as asked (1200 pixels high, so pixels are GUI units), the GUI layer, and a game
// holding the HUD, a menu layer and a recording level.
class HudTest : public ::testing::Test
{
  protected:
    // The virtual screen width of the renderer made in SetUp.
    virtual int32_t ScreenPixels() const { return 1600; }
    // Draws on llvmpipe instead of the recording device.
    virtual bool OnOpenGl() const { return false; }

    void SetUp() override
    {
        const std::filesystem::path build = testfolders::BuildDir();
        ASSERT_TRUE(testfolders::IsFolder(build));
        mOldPath = std::filesystem::current_path();
        std::filesystem::current_path(build);
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        platform::SetClockHooks(hooks);
        gConsoleLog.Init();
        SetLogSink(&gConsoleLog);
        mInterpreter = std::make_unique<cInterpreter>();
        mFiles = std::make_unique<cFileSystem>();
        mFiles->InitPak();
        mInterpreter->LoadLanguage();
        if (OnOpenGl())
        {
            // A 640 x 480 window on llvmpipe: the GUI screen 1600 wide at 0.4 of its size.
            platform::SetAdapterFactory(
                []() -> platform::Adapter*
                {
                    platform::Adapter* gl = platform::gl::CreateAdapter();
                    return gl ? new guitest::HeadlessAdapter(gl) : nullptr;
                });
            mRenderer = std::make_unique<cRenderer>();
            ASSERT_TRUE(mRenderer->CreateDirect3D());
            ASSERT_TRUE(mRenderer->InitDevice("hud", 640, 480, true));
        }
        else
        {
            // Full-screen modes 1200 pixels high, so that pixels are GUI units.
            platform::AdapterDescription screens =
                platform::recording::RecordingAdapter::DefaultDescription();
            screens.desktop = {2560, 1200, 60, platform::Format::X8R8G8B8};
            screens.modes.clear();
            for (uint32_t w : {1600u, 1920u, 2560u})
                screens.modes.push_back({w, 1200, 60, platform::Format::X8R8G8B8});
            mAdapter = new platform::recording::RecordingAdapter(screens);
            platform::SetAdapterFactory(
                [this]
                {
                    mAdapter->AddRef();
                    return mAdapter;
                });
            mRenderer = std::make_unique<cRenderer>();
            ASSERT_TRUE(mRenderer->CreateDirect3D());
            ASSERT_TRUE(mRenderer->InitDevice("hud", ScreenPixels(), 1200, false));
            ASSERT_EQ(mRenderer->GetVirtualWidth(), ScreenPixels());
        }
        mGui = std::make_unique<cGuiService>();
        mGui->Create(&gConsoleLog);
        gui = cInterface::GetInstance();
        gui->SetGuiWidth(float(mRenderer->GetVirtualWidth()));
        gui->SetMouseRange(mRenderer->GetVirtualWidth(), 1200);
        gui->GetTopFader()->Hide();
        game = std::make_unique<cGame>();
        level = new RecordingLevel();
        menu = new cMenuInterface();
        hud = new cGameInterface();
        gui->AddWidget(hud);
        gui->SortWidgets();
        cGameTestAccess::Set(*game, hud, menu, level);
    }

    void TearDown() override
    {
        if (game)
        {
            // The game lets go of what it owns (the profile the menus made), not of the test's parts.
            cGameTestAccess::Set(*game, nullptr, nullptr, nullptr);
            game->OnShutdown();
        }
        if (gui && hud)
            gui->RemoveWidget(hud);
        delete hud;
        delete menu;
        delete level;
        game.reset();
        mGui.reset();
        mRenderer.reset();
        platform::SetAdapterFactory({});
        if (mAdapter)
            mAdapter->Release();
        mFiles.reset();
        mInterpreter.reset();
        SetLogSink(nullptr);
        gConsoleLog.Release();
        platform::SetClockHooks({});
        if (!mOldPath.empty())
            std::filesystem::current_path(mOldPath);
    }

    // A string property of the level, registered when missing.
    void SetLevelText(const char* name, const char* text)
    {
        if (level->FindProperty(name))
            level->SetStringProperty(name, text);
        else
            level->RegisterStringProperty(9000 + int32_t(level->GetProperties().Count()), 0, name, text);
    }
    // The level as loaded: its name and Type.
    void UseLevel(const char* name, const char* type)
    {
        cLevelTestAccess::SetName(*level, name);
        SetLevelText("Type", type);
    }
    // Frames of dt seconds through the HUD's own update.
    void Run(float seconds, float dt = 1.0f / 60.0f)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            hud->Update(dt, dt);
    }

    // The menu on a host of the test's, its widgets built, for walking it through pages.
    void UseMenuHost(cMenuHost* host)
    {
        menu->SetHost(host);
        menu->BuildWidgets();
    }
    // A page entered as from play; kPauseDialog opens the pause dialog.
    static constexpr int32_t kPauseDialog = -1;
    void GoTo(int32_t page)
    {
        if (page == kPauseDialog)
            menu->OpenPauseDialog();
        else
            menu->SetPage(page, cMenuInterface::kPageInGame);
    }

    // The level under a root module of the test's, to load and run the real level scripts; the test
    // takes it out of the root again before the root goes.
    void PutLevelUnder(cModule& root)
    {
        root.SetName("Root");
        GetInterpreter()->SetRoot(&root);
        level->AttachTo(&root);
        level->Initialise();
    }

    ciImagePanel* Image(int32_t id) const { return hud->GetImage(id); }
    cText* Text(int32_t id) const { return hud->GetTextWidget(id); }
    std::string TextOf(int32_t id) const { return std::string(Text(id)->GetText().View()); }
    // The picture size of a texture of the pak.
    static std::pair<float, float> PictureSize(const char* name)
    {
        cTexture* texture = cRenderer::GetInstance()->GetResourceManager()->FindTexture(name, true);
        if (!texture)
            return {0.0f, 0.0f};
        return {float(TextureImageWidth(texture)), float(TextureImageHeight(texture))};
    }

    cRenderer* Renderer() const { return mRenderer.get(); }

    cInterface* gui = nullptr;
    std::unique_ptr<cGame> game;
    RecordingLevel* level = nullptr;
    cMenuInterface* menu = nullptr;
    cGameInterface* hud = nullptr;

  private:
    std::filesystem::path mOldPath;
    std::unique_ptr<cInterpreter> mInterpreter;
    std::unique_ptr<cFileSystem> mFiles;
    platform::recording::RecordingAdapter* mAdapter = nullptr;
    std::unique_ptr<cRenderer> mRenderer;
    std::unique_ptr<cGuiService> mGui;
};
// The HUD test on llvmpipe in a 640 x 480 window: the GUI screen 1600 wide at 0.4 of its size.
class HudPictureTest : public HudTest
{
  protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 480;

    bool OnOpenGl() const override { return true; }

    // Two frames with the pointer off the screen, then the picture, also written beside the build (in
    // folder) for a look.
    void DrawPicture(const char* folder, const std::string& name)
    {
        gui->SetMousePixel(int16_t(kWidth / 2), int16_t(-2000));
        for (int i = 0; i < 2; ++i)
            Renderer()->RenderFrame(1.0f / 60.0f);
        uint32_t w = 0, h = 0;
        ASSERT_TRUE(Renderer()->GetDevice()->ReadBackBuffer(mPixels, w, h));
        ASSERT_EQ(w, uint32_t(kWidth));
        ASSERT_EQ(h, uint32_t(kHeight));
        guitest::SavePicture(mPixels, kWidth, kHeight, folder, name.c_str());
    }

    std::vector<uint32_t> mPixels;
};
} // namespace hudtest
