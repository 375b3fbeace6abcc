// MenuTestSupport.h -- a menu layer over the build's pak on a recording renderer, with a recording game
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "gui/GuiTestSupport.h"
#include "gui/cButton.h"
#include "gui/cInterface.h"
#include "gui/cText.h"
#include "gui/ciImagePanel.h"
#include "kernel/cConsoleLog.h"
#include "platform/Clock.h"
#include "platform/LocalDate.h"
#include "platform/Window.h"
#include "platform/recording/RecordingDevice.h"
#include "screens/MenuHost.h"
#include "screens/cMenuInterface.h"

namespace menutest
{
// The game as the menu sees it: profile values in maps, the live level by name, and every action as
// one line ("LoadLevel level_m_01", "Fade ff000000 0.5", "Quit 0", ...).
class RecordingHost : public cMenuHost
{
  public:
    bool HasProfileList() override { return profileList; }
    bool HasProfile() override { return profile; }
    void CreateFirstProfile() override
    {
        // Both flags change together, so the menu's next questions find a list and a current
        // profile.
        Record("CreateFirstProfile");
        profileList = true;
        profile = true;
    }
    void SetProfile(const cString& fileName) override
    {
        Record("SetProfile " + std::string(fileName.CStr()));
        profile = true;
    }
    // An unknown name reads as 0 and is added to the map by the lookup. A test can thus read a
    // value the menu did not write, but the size of the map says nothing about what was saved.
    float GetProfileNumber(const cString& name) override { return numbers[name.CStr()]; }
    void SetProfileNumber(const cString& name, float value) override { numbers[name.CStr()] = value; }
    cString GetProfileText(const cString& name) override { return texts[name.CStr()].c_str(); }
    void SetProfileText(const cString& name, const cString& text) override
    {
        texts[name.CStr()] = text.CStr();
    }
    int32_t GetLevelState(const cString& level) override { return levelStates[level.CStr()]; }
    int32_t GetAchievementState(const cString& name) override { return achievements[name.CStr()]; }
    void SetAchievementState(const cString& name, int32_t value) override
    {
        achievements[name.CStr()] = value;
    }
    void SaveProfile() override
    {
        // Counted as well as recorded, so a test can reset the count and keep the record.
        ++saves;
        Record("SaveProfile");
    }
    bool IsProfileCorrupted() override { return corrupted; }
    void SetProfileCorrupted(bool value) override { corrupted = value; }

    cString GetLevelName() override { return levelName.c_str(); }
    // Looked up by property alone: the text is the same whichever level is live, and a test sets
    // it for the level it plays. The property must not be null, as it becomes a std::string key.
    cString GetLevelText(const char* property) override { return levelTexts[property].c_str(); }
    void ResetLevel() override { Record("ResetLevel"); }
    void SetLevelPaused(bool value) override
    {
        // The field holds the latest state, the record each request. A test may set the field
        // directly, which leaves no line.
        paused = value;
        Record(value ? "Pause 1" : "Pause 0");
    }
    // The level becomes live at once (the game's load delay is its own business).
    void LoadLevel(const cString& name) override
    {
        Record("LoadLevel " + std::string(name.CStr()));
        // The name is all that changes. The pause, the end timer and the task states keep their
        // values until the menu or the test sets them.
        levelName = name.CStr();
    }
    // Asks with count, so that a question does not add the level to the catalogue.
    bool HasCatalogueLevel(const cString& name) override { return catalogue.count(name.CStr()) != 0; }
    cString GetCatalogueText(const cString& level, const char* property) override
    {
        return catalogueTexts[level.CStr()][property].c_str();
    }
    void FadeScreen(cColor colour, float seconds) override
    {
        char line[64];
        // %g drops trailing zeros: half a second is written 0.5 and two seconds 2. Expected lines
        // must be spelled the same way.
        std::snprintf(line, sizeof line, "Fade %08x %g", unsigned(colour), double(seconds));
        Record(line);
    }
    void SetHudMode(int32_t mode) override { Record("HudMode " + std::to_string(mode)); }
    void Quit(bool force) override { Record(force ? "Quit 1" : "Quit 0"); }
    void ToggleFullScreen() override { Record("ToggleFullScreen"); }
    bool IsWindowAway() override { return windowAway; }
    bool IsWindowed() override { return windowed; }
    int32_t GetScreenWidth() override { return screenWidth; }
    void SetDisplay(bool isWindowed, int32_t width, int32_t height) override
    {
        // Leaves no line in the record; a test reads the fields, or the config text once
        // SaveConfig has run.
        windowed = isWindowed;
        screenWidth = width;
        screenHeight = height;
    }
    bool IsWidescreen() override { return widescreen; }
    bool HasCustomCursors() override { return customCursors; }
    void SetCustomCursors(bool on) override
    {
        customCursors = on;
        Record(on ? "CustomCursors 1" : "CustomCursors 0");
    }
    // The settings file as it would be written now: the display and cursor lines.
    void SaveConfig() override
    {
        // The file states full screen, the opposite of the windowed flag. A window of 800 x 600
        // with custom cursors gives "screensize 800 600 fullscreen 0 customcursors 1".
        config = "screensize " + std::to_string(screenWidth) + " " + std::to_string(screenHeight) +
                 (windowed ? " fullscreen 0" : " fullscreen 1") +
                 (customCursors ? " customcursors 1" : " customcursors 0");
        Record("SaveConfig");
    }
    void RequestDisplayReset() override
    {
        // Stays set until the test clears it, since the host carries out no reset.
        resetPending = true;
        Record("ResetDisplay");
    }
    bool IsDisplayResetPending() override { return resetPending; }
    // A slot outside 0 to 2 answers 0 and does not touch the array.
    int32_t GetTaskState(int32_t slot) override { return slot >= 0 && slot < 3 ? taskStates[slot] : 0; }
    void RaiseLevelState(const cString& level, int32_t value) override
    {
        // The state can go up but not down: 1 over a best of 3 leaves 3. A level not seen before
        // starts at 0.
        int& state = levelStates[level.CStr()];
        if (value > state)
            state = value;
    }
    void LaunchStarBurst(float x, float y, float size) override
    {
        char line[64];
        // The size comes last, so a test can pick out bursts by the end of the line.
        std::snprintf(line, sizeof line, "Burst %g %g %g", double(x), double(y), double(size));
        Record(line);
    }

    // The in-game page's live level: its end as the level runs it (the end sequence starts 3 s into
    // the end), its cut-scene and its launcher.
    bool HasLevel() override { return level; }
    // An end timer of 1 s means ending but not yet over; from 3 s on both are true. Without a
    // level the questions here answer false, and the timer reads 0.
    bool IsLevelPausedOrOver() override { return level && (paused || endTimer >= 3.0f); }
    bool IsLevelEnding() override { return level && endTimer > 0.0f; }
    bool IsLevelInDialogue() override { return level && inDialogue; }
    float GetLevelEndTimer() override { return level ? endTimer : 0.0f; }
    cString GetCutsceneTextId() override { return cutsceneTextId.c_str(); }
    float GetLevelNumber(const char* property) override { return levelNumbers[property]; }
    void SetLevelNumber(const char* property, float value) override { levelNumbers[property] = value; }
    bool LoadPowerUpOrbel(int32_t powerUp) override
    {
        // Refused without a level or once its end has begun, and a refusal leaves no line.
        if (!level || endTimer > 0.0f)
            return false;
        Record("LoadPowerUp " + std::to_string(powerUp));
        return true;
    }
    cString GetOrbelKindText(const cString& kind, const char* property) override
    {
        return orbelKindTexts[kind.CStr()][property].c_str();
    }
    bool GetNextOrbelPosition(cVector3& position) override
    {
        // Written even when the answer is false, so the caller has to go by the result and not by
        // the position.
        position = nextOrbel;
        return hasNextOrbel;
    }
    void ShowNotice(const cString& text, float appear, float hold, float vanish, const cVector3& position,
                    float size, cColor colour, cColor colour2) override
    {
        char line[160];
        // A line holds at most 159 characters; snprintf cuts off the rest, so a long text can lose
        // the numbers behind it.
        std::snprintf(line, sizeof line, "Notice %s %g %g %g (%g, %g) %g %08x %08x", text.CStr(),
                      double(appear), double(hold), double(vanish), double(position.x), double(position.y),
                      double(size), unsigned(colour), unsigned(colour2));
        Record(line);
    }
    void LaunchLight(const cVector3& start, const cVector3* target, float seconds, cColor colour,
                     int32_t kind, cColor colour2, float size) override
    {
        char line[160];
        // A null target is a light that goes nowhere: its line says idle and leaves out the
        // seconds.
        if (target)
            std::snprintf(line, sizeof line, "Light (%g, %g) to (%g, %g) %g %08x %d %08x %g", double(start.x),
                          double(start.y), double(target->x), double(target->y), double(seconds),
                          unsigned(colour), int(kind), unsigned(colour2), double(size));
        else
            std::snprintf(line, sizeof line, "Light (%g, %g) idle %08x %d %08x %g", double(start.x),
                          double(start.y), unsigned(colour), int(kind), unsigned(colour2), double(size));
        Record(line);
    }
    void PlaySound(const cString& name, float volume, float pan, float pitch) override
    {
        // The record has just the name, so counting lines finds a sound at any volume; volume, pan
        // and pitch are kept here.
        sounds.push_back({name.CStr(), volume, pan, pitch});
        Record("Sound " + std::string(name.CStr()));
    }
    // Every power-up drop of the orbel catalogue with its glow picture.
    void ListPowerUpDrops()
    {
        static const char* const kGlows[] = {"beam",  "lightning", "swap",   "bomb",
                                             "ghost", "bouncy",    "rainbow"};
        // The order of the pictures is the numbering of the drops: orbel_pudrop_01 gets the beam
        // glow and orbel_pudrop_07 the rainbow one. The loop's 7 must match the list.
        for (int k = 0; k < 7; ++k)
            orbelKindTexts["orbel_pudrop_0" + std::to_string(k + 1)]["ImageGlow"] =
                std::string("orbels/orbel_pu_") + kGlows[k] + "_glow";
    }

    void Record(const std::string& line) { calls.push_back(line); }
    int Count(const std::string& line) const
    {
        int n = 0;
        // Whole lines are compared, so "Pause" does not find "Pause 1".
        for (const std::string& call : calls)
            n += call == line;
        return n;
    }
    // Every story level of the four episodes in the catalogue.
    void ListStoryLevels()
    {
        // Both indexes count from zero, which makes 4 x 15 = 60 names. The catalogue is a set, so
        // listing them twice adds nothing.
        for (int e = 0; e < 4; ++e)
            for (int n = 0; n < 15; ++n)
                catalogue.insert(cMenuInterface::GridLevelName(e, n).CStr());
    }

    // The defaults describe a game in play: a profile, a live level that is neither paused nor
    // ending, and full screen. Tests change the fields directly, and Restart brings the defaults
    // back.
    bool profileList = true;
    bool profile = true;
    bool corrupted = false;
    bool paused = false;
    bool windowAway = false;
    bool windowed = false;
    int32_t screenWidth = 0;
    int32_t screenHeight = 0;
    bool widescreen = true;
    bool customCursors = true;
    bool resetPending = false;
    std::string config; // the last settings written, "" before any
    int taskStates[3] = {};
    int saves = 0;
    std::map<std::string, float> numbers;
    std::map<std::string, std::string> texts;
    std::map<std::string, int> levelStates;
    std::map<std::string, int> achievements;
    std::string levelName;
    std::map<std::string, std::string> levelTexts;
    std::set<std::string> catalogue;
    std::map<std::string, std::map<std::string, std::string>> catalogueTexts;
    std::vector<std::string> calls;

    struct Sound
    {
        std::string name;
        float volume, pan, pitch;
    };
    bool level = true;
    bool inDialogue = false;
    float endTimer = 0.0f;
    std::string cutsceneTextId;
    std::map<std::string, float> levelNumbers;
    std::map<std::string, std::map<std::string, std::string>> orbelKindTexts;
    bool hasNextOrbel = false;
    cVector3 nextOrbel;
    std::vector<Sound> sounds;
};

// Inline, so the test files linked together share one date. The hook reads it at each call, and a
// test can change the day while the menu lives. Neither SetUp nor Restart puts it back, so a test
// that changes it has to.
inline platform::LocalDate gToday{2031, 3, 7};

// The pak of the build (fonts, texts, textures) on a renderer with a recording device (1600 x 1200
// GUI units), the GUI layer, and a menu layer on it answering to a recording game.
class MenuTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(mPak.Open()) << testfolders::IsFolder(testfolders::BuildDir()).message();
        // The texts come out of the pak, so it has to be open by now.
        GetInterpreter()->LoadLanguage();
        platform::SetLocalDateHook([] { return gToday; });
        mWindow = platform::Window::Create("menu", 0, 0, 800, 600, platform::WindowStyle::Fixed);
        ASSERT_TRUE(mWindow) << platform::LastError();
        // The fixture keeps a reference of its own until TearDown. The factory adds one for each
        // adapter it hands out, so the renderer can release its own without destroying the one
        // held here.
        mAdapter = new platform::recording::RecordingAdapter(
            platform::recording::RecordingAdapter::DefaultDescription());
        // In place before the renderer asks for its adapter, or it would not get the recording
        // one.
        platform::SetAdapterFactory(
            [this]
            {
                mAdapter->AddRef();
                return mAdapter;
            });
        mRenderer = std::make_unique<cRenderer>();
        ASSERT_TRUE(mRenderer->CreateDirect3D());
        ASSERT_TRUE(mRenderer->InitDevice("menu", 800, 600, true));
        mGui = std::make_unique<cInterface>();
        // The virtual width is read from the renderer, so this comes after InitDevice.
        mGui->Init(float(mRenderer->GetVirtualWidth()));
        SetLogForwardHook([this](const cString& line) { logLines.emplace_back(line.CStr()); });
    }

    void TearDown() override
    {
        // The hooks that capture this fixture are taken out here, so nothing calls back into it
        // afterwards. The GUI goes before the renderer its widgets draw with, and takes the menu
        // along; menu must not be used again until MakeMenu or MenuOn sets it.
        SetLogForwardHook(nullptr);
        mGui.reset();
        mRenderer.reset();
        platform::SetAdapterFactory({});
        // Null when SetUp stopped before it made the adapter; the test framework runs TearDown
        // even then.
        if (mAdapter)
            mAdapter->Release();
        mWindow.reset();
        platform::SetLocalDateHook(nullptr);
        mPak.Close();
    }

    // A fresh fixture for the next case of a table.
    void Restart()
    {
        // The old menu goes first, as it points to host, which is then reset in place at the same
        // address. The log lines gathered so far and gToday are kept.
        TearDown();
        SetUp();
        host = RecordingHost();
    }

    // The layer, made as the game makes it, optionally with brand logos registered first.
    cMenuInterface* MakeMenu(std::initializer_list<int> brandLogos = {})
    {
        // MakeMenu({1, 2}) registers brandlogo1 and brandlogo2 before the menu is constructed.
        for (int n : brandLogos)
            Resources()->CreateTexture("brandlogo" + cString::FromInt(n), 64, 32, kTextureFormatArgb32,
                                       kTextureMipmapped, false);
        menu = new cMenuInterface();
        menu->SetHost(&host);
        // The GUI layer takes over the menu here; the fixture does not delete it.
        mGui->AddWidget(menu);
        mGui->SortWidgets();
        return menu;
    }

    // A menu whose widgets are built, standing on page.
    cMenuInterface* MenuOn(int32_t page, int32_t argument = cMenuInterface::kPageInGame)
    {
        MakeMenu();
        // Built directly, so the page can be set without running a frame first. What the menu asks
        // of the game on the way stays in host.calls, and a test that counts calls has to allow
        // for it.
        menu->BuildWidgets();
        menu->SetPage(page, argument);
        Settle();
        return menu;
    }

    // Frames of dt seconds on the menu's own update.
    // A power of two as the frame time keeps the timers exact.
    void Run(float seconds, float dt = 1.0f / 64.0f)
    {
        // The small margin keeps rounding from adding a frame when dt is not exact. A time between
        // frames is rounded up: 0.25 s is 16 frames, 0.26 s is 17, and 0 is none.
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt)
            menu->Update(dt, dt);
    }
    // Every move at its end.
    void Settle() { menu->FinishMoves(); }

    // Goes straight to the menu's handler with no search under the pointer, so a covered or hidden
    // widget can be clicked too; any refusal has to come from the menu.
    void ClickOn(cInterfaceObject* widget) { menu->OnEvent(widget, Click, 0, 0, 0, nullptr); }
    void Key(bool down, int scanCode)
    {
        // The event carries the scan code in a float argument, which holds such small whole
        // numbers exactly.
        menu->OnEvent(menu, down ? KeyDown : KeyUp, 0, float(scanCode), 0, nullptr);
    }

    cResourceManager* Resources() { return mRenderer->GetResourceManager(); }
    float Width() const { return float(mRenderer->GetVirtualWidth()); }
    std::vector<std::string> LogLinesWith(const std::string& part) const
    {
        // Searches everything logged since the test began, including lines from before a Restart.
        std::vector<std::string> found;
        for (const std::string& line : logLines)
            if (line.find(part) != std::string::npos)
                found.push_back(line);
        return found;
    }

    RecordingHost host;
    cMenuInterface* menu = nullptr;
    std::vector<std::string> logLines;

  private:
    // Declared in the order SetUp fills them. Members are destroyed in reverse, so the GUI goes
    // first and the pak last; host, declared above them, outlives them all.
    guitest::BuildPak mPak;
    std::unique_ptr<platform::Window> mWindow;
    platform::recording::RecordingAdapter* mAdapter = nullptr;
    std::unique_ptr<cRenderer> mRenderer;
    std::unique_ptr<cInterface> mGui;
};

inline ::testing::AssertionResult At(const cInterfaceObject* widget, float x, float y)
{
    // A missing widget fails the check with a message and is not dereferenced.
    if (!widget)
        return ::testing::AssertionFailure() << "no widget";
    // Each coordinate may be off by 0.05 units, which allows for float rounding at the end of a
    // move.
    if (std::abs(widget->GetX() - x) > 0.05f || std::abs(widget->GetY() - y) > 0.05f)
        return ::testing::AssertionFailure() << widget->GetName().CStr() << " at (" << widget->GetX() << ", "
                                             << widget->GetY() << "), expected (" << x << ", " << y << ")";
    return ::testing::AssertionSuccess();
}
// A widget's place among its parent's children, which draw in that order (by name) and take the
// pointer in the reverse one; -1 when it is not a child.
inline int32_t DrawIndex(const cModule* widget)
{
    const cModule* parent = widget ? widget->GetParent() : nullptr;
    // A null widget or one without a parent skips the loop and gives -1.
    for (int32_t i = 0; parent && i < parent->GetChildCount(); ++i)
        if (parent->GetChild(i) == widget)
            return i;
    return -1;
}

} // namespace menutest
