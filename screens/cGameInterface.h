// cGameInterface.h -- the in-game HUD: task rows, meters, goals, speech panels, centre text and fader
//
// One widget over the whole GUI screen, created once by the game and kept for the run. It is also the
// receiver of its interactive children's events and of the play field's: a mouse event that hits no
// child hits the HUD, which passes it to the live level. Every widget is made by the constructor and
// lives as long as the HUD; parts are shown and hidden by colour fades (0x00FFFFFF hidden, 0xFFFFFFFF
// shown, exactly, which the per-frame update reads as state) or by freezing.
//
// Ownership: the widgets through the widget tree; the particle systems and projectile sprites as
// models of the particle host; the marker sprites as models of the meter body.
#pragma once
#include <cstdint>

#include "graphics/cpeField.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "gui/cEventHandler.h"
#include "gui/cInterfaceObject.h"
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"

class cButton;
class ciImagePanel;
class cLevel;
class cModel;
class cParticleSystem;
class cpsFlow;
class cText;

class cGameInterface : public cInterfaceObject, public cEventHandler
{
  public:
    enum Mode : int32_t
    {
        kModeOff = 0,
        kModeLevelStart = 1,
        kModePlaying = 2,
    };
    // The widgets in creation order (which is also their drawing order); task-row and goal-slot parts
    // take three ids each, row or slot i at id + i.
    enum Widget : int32_t
    {
        kDropper,
        kDropperLight,
        kCornerFrame,
        kMenuButton,
        kCentreText,
        kDepthMeter,
        kDepthText,
        kTaskIcon,
        kTaskValue = kTaskIcon + 3,
        kTaskDescription = kTaskValue + 3,
        kTaskCross = kTaskDescription + 3,
        kTaskStar = kTaskCross + 3,
        kMeterBody = kTaskStar + 3,
        kMeterTop,
        kMeterGlow,
        kGoalPanel,
        kGoalImage = kGoalPanel + 3,
        kGoalCount = kGoalImage + 3,
        kTalkPortrait = kGoalCount + 3,
        kSpeechPanel,
        kSpeechText,
        kStoryPortrait,
        kParticleHost,
        kScreenFader,
        kTitleBand,
        kLevelTitle,
        kLevelInstruction,
        kWidgetCount,
    };
    static constexpr int32_t kTaskRows = 3;
    static constexpr int32_t kGoalSlots = 3;
    // The texts' looks (font metrics and colours).
    enum TextLook : int32_t
    {
        kCentreLook,
        kDepthLook,
        kValueLook,
        kDescriptionLook,
        kGoalCountLook,
        kTalkLook,
        kStoryLook,
        kTitleLook,
        kInstructionLook,
    };
    // End widths of the talk panel's three-slice strip.
    static constexpr float kTalkSliceLeft = 532.0f;
    static constexpr float kTalkSliceRight = 106.0f;

    // Builds every widget and both particle systems; mode 0.
    cGameInterface();
    // Mode 0; the widgets go with the widget tree.
    ~cGameInterface() override;

    // Re-places the parts that follow the screen width.
    void Relayout();
    // "sparkle" or "bloblight", exactly; otherwise null.
    cParticleSystem* GetParticleSystem(const cString& name) const;
    // Projectiles add their sprites as its models and take them off again.
    ciImagePanel* GetParticleHost() const;
    // The orbel colour index whose glow the next treasure-meter markers show.
    void SetMarkerOrbel(int32_t index) { mMarkerOrbel = index; }
    void SetDepthText(const cString& text);

    // Modes: entering 1 resets the HUD for the level just loaded and switches to 2 after 2 s.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mMode; }
    // The level's title band with its instruction is up, or still to come, from the level's start
    // until it has faded out.
    bool IsTitleShowing() const;
    // The talk panel (story false) with a portrait, or the story panel with its picture, anchored at
    // the play-field point (x, y).
    void Say(float x, float y, const cString& textId, bool story, int32_t portrait);
    void HideSpeech();
    // "off" fades the centre text out and keeps its text.
    void ShowCentreText(const cString& textId);
    void SetGoalImage(int32_t slot, const cString& image);
    // The screen fader's colour fade; 0 seconds sets it at once.
    void Fade(cColor colour, float seconds);
    // The meter glow shows colour at once and dies away to 0xFF000000 in seconds.
    void FlashMeterGlow(cColor colour, float seconds);
    // The meter top and every marker fade out.
    void FadeOutMeter();

    void Update(float dt, float frameDt) override;
    void OnEvent(cInterfaceObject* sender, int code, int eventId, float x, float y,
                 cInterfaceObject* other) override;

    // The full-screen fader, and the endless level's depth text.
    ciImagePanel* GetScreenFader() const { return GetImage(kScreenFader); }
    cText* GetDepthText() const { return GetTextWidget(kDepthText); }
    // The virtual screen width W.
    static int32_t ScreenWidth();
    static void ApplyLook(cText* text, int32_t look);

    // The widgets, for the game's other screens and the tests.
    cInterfaceObject* GetWidget(int32_t id) const { return mWidgets[id]; }
    ciImagePanel* GetImage(int32_t id) const;
    cText* GetTextWidget(int32_t id) const;
    cButton* GetMenuButton() const;
    float GetLevelClock() const { return mLevelClock; }
    float GetModeTimer() const { return mModeTimer; }
    const cString& GetCentreTextId() const { return mCentreTextId; }
    int32_t GetMarkerCount() const { return mMarkers.Count(); }
    cModel* GetMarker(int32_t i) const { return mMarkers[i]; }
    float GetNextMarkerY() const { return mNextMarkerY; }
    int32_t GetMarkerOrbel() const { return mMarkerOrbel; }
    cRandom& GetRandom() { return mRandom; }

  private:
    // Construction.
    void BuildWidgets();
    void BuildParticleSystems();
    // Mode 1: the HUD reset for the level just loaded.
    void StartLevel();
    // A level whose load ended outside the menus' level-load page, which starts the HUD itself.
    void FollowLevelLoad();
    void ReplaceMeterBody();
    // The per-frame steps.
    void UpdateTitle(cLevel* level, float dt);
    void UpdateTreasureMeter(cLevel* level);
    void UpdateDropper(cLevel* level);
    void UpdateTaskTexts(cLevel* level, int32_t row);
    void UpdateTaskMarks(cLevel* level, int32_t row);
    void UpdateGoalSlot(cLevel* level, int32_t slot);
    // A pulsing halo over task icon row.
    void LaunchHalo(cLevel* level, int32_t row, cColor colour, float size, float seconds);
    void BurstOverRow(int32_t row);
    // The title band and its texts fade out, the band last.
    void HideTitle(float bandSeconds, float textSeconds);
    void OnMenuButton();

    int32_t mMode = kModeOff;
    bool mLoadPending = false;
    int32_t mNextMode = kModeOff;
    float mModeTimer = 0.0f;
    float mLevelClock = 0.0f;
    // The level title is fading out or gone, by the clock or dismissed early.
    bool mTitleGoing = false;
    cString mCentreTextId = "off";
    cInterfaceObject* mWidgets[kWidgetCount] = {};
    cArray<cModel*> mMarkers{16};
    float mNextMarkerY = 0.0f;
    int32_t mMarkerOrbel = 0;
    cRandom mRandom;
    cpsFlow* mSparkle = nullptr;
    cpeField mSparkleField;
    cpeSimplePointEmitter mSparkleEmitter;
    cpeSimplePointEmitter mBloblightEmitter;
    cpsFlow* mBloblight = nullptr;
    cpeField mBloblightField;
    // What each task row shows: the slot it last wrote texts for, and the state whose completion or
    // failure effect has fired (0 none), so that an effect fires once per state change.
    struct cRowShown
    {
        int32_t kind = -1, state = -1, target = 0, blink = 0;
        float width = 0.0f;
        int32_t firedState = 0;
    };
    cRowShown mRows[kTaskRows];
};
