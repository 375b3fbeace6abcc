// cLevel.h -- the live level: its playfield, bodies, tasks, meters, per-frame rules and end
#pragma once
#include <cstdint>
#include "gui/cEventHandler.h"
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"
#include "scene/cBody.h"

class cLayer;
class cModel;
class cPhysicsWorld;
class cSprite;
class cWaveMesh;
class cpeField;
class cpeSimplePointEmitter;
class cProfile;
class cSoundChannel;
class cParticleSystem;
class ceOrbel;
class ceParticleHolder;

// One of the level's three tasks.
struct TaskSlot
{
    // Kinds.
    enum : int32_t
    {
        kNone = 0,
        kTime = 1,
        kOrbels = 2,
        kAtOnce = 3,
        kClear = 4,
        kStars = 5,
        kComplete = 6,
        kHidden = 7,
        kSkull = 8,
    };
    // States.
    enum : int32_t
    {
        kOff = 0,
        kActive = 1,
        kDone = 2,
        kFailed = 3,
    };
    int32_t kind = kNone;
    int32_t state = kOff;
    // Remaining seconds for a time task, otherwise the count the HUD shows.
    int32_t target = 0;
};

// The game's one live level (type "LEVEL"), a body and the playfield's event receiver. It owns its
// bodies (its children), its draw layer, its physics world and one prototype per body class.
class cLevel : public cBody, public cEventHandler
{
  public:
    cLevel();
    ~cLevel() override;

    // Loads the level script (and layout) or, fromSave, the player's in-progress save.
    void Load(const cString& name, bool fromSave);
    // Empties the level: tasks, counters, timers, bodies except its particle holders.
    void Reset();
    void Update(float dt, float frameDt) override;
    // Playfield events, with the HUD as sender.
    void OnEvent(cInterfaceObject* sender, int code, int eventId, float x, float y,
                 cInterfaceObject* other) override;

    // A copy of the class prototype, initialised, spawned, a child of the level and in the physics
    // world when it is a physics entity; null with a log line when the class has no prototype.
    cBody* SpawnEntity(const cString& name, const cString& className);
    ceParticleHolder* SpawnParticleHolder(const cString& name, cModel* model);
    cParticleSystem* FindParticleSystem(const cString& name);

    // The treasure meter.
    void AddMeterCharge(int32_t colorIndex);
    void AddMeterFill();
    float GetMeterY() const;
    void CountMatchedOrbel(ceOrbel* orbel);
    // Replaces the launcher's loaded orbel by the drop of power-up k, unless the level is ending.
    void LoadPowerUpOrbel(int32_t powerUp);
    void EndLevel();
    void SetPaused(bool paused);

    // ---- Called by the game object ----
    // Once, on a new live level: its draw layer, physics world and body-class prototypes.
    void Initialise();
    // After Load: builds the loaded level's scene.
    void StartScene();
    // Re-places what depends on the screen width, after a display reset.
    void Relayout();
    // Set by a load from an in-progress save.
    bool IsStarted() const;
    // ---- End of the game object's calls ----

    ceOrbel* GetNextOrbel() const { return mNextOrbel; }
    ceOrbel* GetLoadedOrbel() const { return mLoadedOrbel; }
    TaskSlot& GetTaskSlot(int32_t i) { return mTasks[i]; }
    const cString& GetLevelName() const { return mLevelName; }
    cString GetCutsceneText() const;
    float GetEndTimer() const { return mEndTimer; }
    bool IsEnding() const { return mEndTimer > 0.0f; }
    bool IsInDialogue() const;
    bool IsPaused() const { return mPaused; }
    bool IsPausedOrOver() const;
    // Star coins found in the level.
    int32_t GetBonusCount() const { return mBonusCount; }

    // x times, and a to b by, the next value of the level's own generator.
    float Random(float x);
    float RandomRange(float a, float b);
    cRandom& GetRandom() { return mRandom; }

    // ---- Read by the HUD each frame ----
    // Hidden-object goal i of 0..2: the HiddenGroup searched (-1 for none) and how many are left.
    struct HiddenGoal
    {
        int32_t id = -1;
        int32_t remaining = 0;
    };
    HiddenGoal& GetHiddenGoal(int32_t i) { return mHiddenGoals[i]; }
    bool IsMeterFull() const { return mMeterCount >= mMeterCapacity; }
    bool IsMeterFullTimeUp() const { return mMeterFullTime > 8.0f; }
    // The low-time music plays.
    bool IsTimerMusicOn() const { return mTimerMusicOn; }

  private:
    // Tests set the level's state directly.
    friend struct cLevelTestAccess;
    HiddenGoal mHiddenGoals[3];
    int32_t mMeterCount = 0;
    int32_t mMeterCapacity = 0;
    float mMeterFullTime = 0.0f;
    bool mTimerMusicOn = false;
    // ---- End of the HUD's reads ----

    cString mLevelName;
    TaskSlot mTasks[3];
    ceOrbel* mNextOrbel = nullptr;
    ceOrbel* mLoadedOrbel = nullptr;
    float mEndTimer = 0.0f;
    bool mPaused = false;
    bool mOver = false;
    int32_t mBonusCount = 0;
    cRandom mRandom;

    // ---- The per-frame rules' state: update, playfield events, level end, meters and ambience ----
  public:
    // What the play rules ask of the menus, the HUD, the sound and the current profile. The default
    // reaches the game's own and skips whatever is missing; tests put a recording one in its place.
    class cPlayLinks
    {
      public:
        virtual ~cPlayLinks() = default;
        // Menus.
        virtual int32_t GetPage();
        virtual void SetPage(int32_t page, int32_t argument);
        virtual void OpenDialog(int32_t kind, const cString& title, const cString& message, int32_t buttons,
                                float messageOffset, float buttonOffset, float thirdOffset);
        virtual void SetDialogButton(int32_t index, const cString& caption, int32_t enabled);
        virtual void SetPageAfterResults(int32_t page);
        virtual void SetTreasureReturnPage(int32_t page);
        virtual void ShowLevelResult();
        virtual void SubmitScore(int32_t depth);
        virtual void AppendNextLevelName(const cString& text);
        virtual bool IsEditMode();
        // HUD.
        virtual void Say(float x, float y, const cString& textId, bool story, int32_t portrait);
        virtual void HideSpeech();
        virtual void ShowCentreText(const cString& textId);
        virtual void FlashMeterGlow(cColor colour, float seconds);
        virtual void FadeOutMeter();
        // Replaces the depth text when it differs.
        virtual void SetDepthText(const cString& text);
        // The pointer in GUI units.
        virtual cVector3 GetPointer();
        // Sound; null when nothing plays.
        virtual cSoundChannel* PlaySound(const cString& name, float volume, float pan, float pitch,
                                         bool loop);
        // The music channel's stream position, and a switch of its stream; false without a device or
        // music channel.
        virtual bool GetMusicPosition(int32_t& position);
        virtual bool SwitchMusic(const cString& name, float volume, int32_t mode, float fade, int32_t start);
        // The current profile, or null.
        virtual cProfile* GetProfile();
    };
    // Null restores the default links. Not owned.
    void SetPlayLinks(cPlayLinks* links);
    cPlayLinks& GetPlayLinks() const { return *mLinks; }

    // The endless level's depth in metres for a scrolled distance (single precision, truncated).
    static int32_t DepthOfDistance(float distance);
    // The episode digit and the level number without its leading zero of a story level's name
    // ("level_2_05" gives "2" and "5"); empty texts where the name is too short.
    static void TitleArguments(const cString& levelName, cString& episode, cString& number);
    // The colours 1 to 7 (18 a stone) of one endless row at a depth: nine slots for an even row, eight
    // for an odd one. previous holds the last row (-1 for none); r draws the level's generator.
    static int32_t PickRowColours(cRandom& random, int32_t depth, bool odd, const int32_t previous[9],
                                  int32_t out[9]);
    // The character at i of a level name, or 0 past its end.
    static char NameCharAt(const cString& name, int32_t i);
    // "p" at index 6: a power-up preview; a last "c": a cut-scene level.
    static bool IsPreviewName(const cString& name);
    static bool IsCutsceneName(const cString& name);
    float GetLauncherX() const { return mLauncherX; }
    float GetEndlessDistance() const { return mEndlessDistance; }
    void SetEndlessDistance(float distance) { mEndlessDistance = distance; }
    float GetDropCooldown() const { return mDropCooldown; }

  private:
    // A draw r of the level's generator.
    float Draw() { return mRandom.Float(1.0f); }
    // Update's pieces, in the order they run.
    void UpdateLowTimeMusic();
    void UpdateClocks(float dt);
    void UpdateCentreText(float dt);
    void UpdateEffectors(float dt);
    void CountOrbels();
    void AttractLastOrbels();
    void UpdateMeters(float dt);
    void UpdateTreasureMeter(float dt);
    void UpdateTimeBar(float dt);
    void HideMeterBar();
    void UpdateTaskTargets();
    void UpdateEndSequence(float dt);
    void CheckEndConditions();
    void UpdateBumpers();
    void Simulate(float frameDt);
    void FeedLauncher();
    void PlaceLauncher();
    void RunFixedSteps(float frameDt);
    void UpdateAmbientSound(float dt);
    void RunPendingLines(float dt);
    void RemoveDeadBodies();
    // Meters, endless level and ambience.
    void UpdateAmbientBursts(float dt);
    void UpdateLightRays(float dt);
    void UpdateEndlessScroll(float dt);
    void AddEndlessRow(float y);
    void UpdateWaveGrid();
    void PlayBlobBursts(const cVector3& position);
    void ShowMeterText(const cString& textId);
    // Events.
    void PickHiddenObject();
    void PressLauncher(int button);
    cBody* LaunchSpark(const cVector3& from, const cVector3& to, cColor colour, cColor colour2);
    // Level end.
    bool RouteWithoutResults();
    void OpenResults();
    void CreditCollections(cProfile* profile, bool& newAchievement);
    // The free orbel of the counting pass: not held in the launcher, not collecting, alive.
    bool IsFreeOrbel(const ceOrbel* orbel) const;
    bool IsPlayfieldLevel() const;

    static inline cPlayLinks sDefaultLinks;
    cPlayLinks* mLinks = &sDefaultLinks;
    float mLauncherX = 800.0f;
    float mEndlessDistance = -1000.0f;
    float mScrollSpeed = 0.0f;
    float mWallAccumulator = 0.0f;
    float mRowAccumulator = -384.0f;
    int32_t mPreviousRow[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    bool mOddRow = false;
    float mBurstTimer = 0.0f;
    float mMeterMessageCooldown = 0.0f;
    float mDropCooldown = 0.0f;
    int32_t mDroppedCount = 0;
    // The treasure meter's capacity is computed once after each reset.
    bool mMeterCapacityComputed = false;
    // The counting pass of this call: free, goal and special orbels.
    int32_t mFreeCount = 0;
    int32_t mGoalCount = 0;
    int32_t mSpecialCount = 0;
    int32_t mHiddenRemaining = 0;
    // The last depth shown, so that the depth text is set only when it changes.
    int32_t mShownDepth = -1;
};
