// cLevel.h -- the live level: its playfield, bodies, tasks, meters, per-frame rules and end
#pragma once
#include <cstdint>
#include "gui/cEventHandler.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"
#include "scene/cBody.h"

class cModel;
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
};
