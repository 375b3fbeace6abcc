// cLevel.h -- the live level: its playfield, bodies, tasks, meters, per-frame rules and end
#pragma once
#include <cstdint>
#include "graphics/cpeField.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "gui/cEventHandler.h"
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cNamedList.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"
#include "scene/cBody.h"

class cCommand;
class cLayer;
class cModel;
class cParticleSystem;
class cPhysicsWorld;
class cSoundChannel;
class cSprite;
class cWaveMesh;
class ceDetectorSphere;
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

// One HUD goal slot of hidden objects: the "HiddenGroup" searched (-1 none) and how many are left.
struct HiddenGoal
{
    int32_t id = -1;
    int32_t remaining = 0;
};

// The game's one live level (type "LEVEL"), a body and the playfield's event receiver. It owns its
// bodies (its children), its draw layer, its physics world and one prototype per body class. The game
// also builds one never-initialised level per catalogue entry, only to read its properties.
class cLevel : public cBody, public cEventHandler
{
  public:
    // Script runner states.
    enum : int32_t
    {
        kWaitNone = 0,
        kWaitTimed = 1,
        kWaitInteraction = 2,
        kWaitForWin = 3,
        kWaitSpeech = 4,
        kWaitCutscenePage = 5,
        kWaitRunning = 6,
    };
    static constexpr int32_t kColourCount = 18;
    static constexpr int32_t kGodrayCount = 32;
    static constexpr int32_t kEndlessColumns = 9;

    cLevel();
    ~cLevel() override;

    // The renderer's virtual width, never below 1600 (also without a screen).
    static int32_t GetVirtualWidth();

    // Script side (the level's commands and its 26 properties).
    void ExecuteCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // The in-progress save: a level script that, run on a reset level, restores the runner, the
    // properties and the game entities.
    cString TreeToScript(const cString& indent, bool withChildren) override;
    // Registers the level-script commands when the interpreter has none for "LEVEL" yet.
    void RegisterCommands();

    // Loads the level script (and layout) or, fromSave, the player's in-progress save.
    void Load(const cString& name, bool fromSave);
    // The relaxed level's random layout for a player's zen counter (Load passes the current
    // profile's, 0 without a profile).
    void BuildRelaxedLayout(float zenCounter);
    // Empties the level: tasks, counters, timers, bodies except its particle holders.
    void Reset();
    // Once, on the live level: layer, physics world, prototypes, materials, particle systems, rays,
    // bumpers and the meter bar.
    void Initialise();
    // After every Load on the live level: ray phases, field motion, detector sphere, background waves.
    void StartScene();
    void Update(float dt, float frameDt) override;
    // Playfield events, with the HUD as sender.
    void OnEvent(cInterfaceObject* sender, int code, int eventId, float x, float y,
                 cInterfaceObject* other) override;

    // A copy of the class prototype, initialised, spawned, a child of the level and in the physics
    // world when it is a physics entity; null with a log line when the class has no prototype.
    cBody* SpawnEntity(const cString& name, const cString& className);
    ceParticleHolder* SpawnParticleHolder(const cString& name, cModel* model);
    cParticleSystem* FindParticleSystem(const cString& name);
    // Out of the physics world (when in it), out of the child list, deleted. Null does nothing.
    void RemoveBody(cBody* body);
    // Every child, last first, out of the world and deleted.
    void DeleteAllChildren();
    // The body's name becomes its type; the level owns it from now on.
    void AddPrototype(cBody* body);
    const cNamedList& GetPrototypes() const { return mPrototypes; }

    // Colour k has an orbel on the field that is neither in the launcher nor leaving; -1 always.
    bool IsColourInPlay(int32_t k);
    // A colour in play drawn by the weights; -1 when none is in play.
    int32_t PickOrbelColour();

    // The treasure meter.
    void AddMeterCharge(int32_t colorIndex);
    void AddMeterFill();
    float GetMeterY() const;
    void CountMatchedOrbel(ceOrbel* orbel);
    // Replaces the launcher's loaded orbel by the drop of power-up k, unless the level is ending.
    void LoadPowerUpOrbel(int32_t powerUp);
    void EndLevel();
    void SetPaused(bool paused);
    // Layer, meter bar and wave meshes re-placed for the current virtual width.
    void Relayout();

    ceOrbel* GetNextOrbel() const { return mNextOrbel; }
    ceOrbel* GetLoadedOrbel() const { return mLoadedOrbel; }
    TaskSlot& GetTaskSlot(int32_t i) { return mTasks[i]; }
    HiddenGoal& GetHiddenGoal(int32_t i) { return mHiddenGoals[i]; }
    const cString& GetLevelName() const { return mLevelName; }
    cString GetCutsceneText() const { return mCutsceneText; }
    float GetEndTimer() const { return mEndTimer; }
    bool IsEnding() const { return mEndTimer > 0.0f; }
    bool IsInDialogue() const { return mWaitMode == kWaitSpeech || mWaitMode == kWaitCutscenePage; }
    bool IsPaused() const { return mPaused; }
    bool IsPausedOrOver() const { return mPaused || mEndSequence; }
    bool IsInteractive() const { return !mPaused && mWaitMode != kWaitSpeech; }
    bool IsWaiting() const { return mPendingLines.Count() > 0 || mWaitMode == kWaitTimed; }
    bool IsStarted() const { return mStarted; }
    bool IsFromSave() const { return mFromSave; }
    bool IsTimerStarted() const { return mTimerStarted; }
    bool IsTimerMusicOn() const { return mTimerMusic; }
    bool IsInitialised() const { return mInitialised; }
    bool IsMeterFull() const { return mMeterCount >= mMeterCapacity; }
    bool IsMeterFullTimeUp() const { return mMeterFullTime > 8.0f; }
    int32_t GetMatchedCount() const { return mMatchedCount; }
    int32_t GetWaitMode() const { return mWaitMode; }
    float GetWaitTime() const { return mWaitTime; }
    int32_t GetPendingLineCount() const { return mPendingLines.Count(); }
    const cString& GetPendingLine(int32_t i) const { return *mPendingLines.At(i); }
    float GetColourWeight(int32_t k) const { return mColourWeights[k]; }
    cColor GetCornerColour(int32_t i) const { return mCornerColours[i & 3]; }
    cColor GetGodrayColour(int32_t i) const { return mGodrayColours[i & 3]; }
    int32_t GetGodraysSwitch() const { return mGodraysSwitch; }
    const cString& GetCentreText() const { return mCentreText; }
    float GetCentreTextTimer() const { return mCentreTextTimer; }
    float GetShakeTimer() const { return mShakeTimer; }
    float GetSayGuard() const { return mSayGuard; }
    cLayer* GetLayer() const { return mLayer; }
    cPhysicsWorld* GetPhysicsWorld() const { return mWorld; }
    ceDetectorSphere* GetDetectorSphere() const { return mDetectorSphere; }
    cWaveMesh* GetBottomWave() const { return mBottomWave; }
    cWaveMesh* GetBackgroundWave() const { return mBackgroundWave; }
    cSprite* GetGodray(int32_t i) const { return mGodrays[i]; }
    cSprite* GetBumper(int32_t i) const { return mBumpers[i & 1]; }
    cSprite* GetMeterBar() const { return mMeterBar; }
    cColor GetBackgroundColourAt(const cVector3& point);
    // Star coins found in the level.
    int32_t GetBonusCount() const { return mBonusCount; }

    // x times, and a to b by, the next value of the level's own generator.
    float Random(float x);
    float RandomRange(float a, float b);
    cRandom& GetRandom() { return mRandom; }

  private:
    // Level files.
    void RunSave(const cString& name);
    // The queued line may be run by the runner of a level loaded from a save.
    bool IsLevelLine(const cString& line, int32_t depth) const;

    // Script commands, one routine for each that does more than set a field.
    void QueueLine(const cString& line);
    void SpawnSpecial(cCommand* c);
    void ConnectChildren(const cString& from, const cString& to);
    void ShowGuiText(cCommand* c);
    void ChangeMusic(const cString& name, float fade);
    void MoveItem(cCommand* c, bool toPoint);
    void FadeItem(cCommand* c);
    void AddTile(cCommand* c);
    void AddOrbel(cCommand* c);
    void SetLauncherOrbel(int32_t colour);
    void SetExtraTask(cCommand* c);
    void SetHiddenGoal(cCommand* c);
    void RemoveHidden(cCommand* c);
    void RemoveAllHiddenBut(cCommand* c);
    void FadeBackgroundControls();
    void Shake();
    void PlayFadeSound();
    // The HUD's screen fader to the colour over the seconds.
    void FadeScreen(cColor colour, float seconds);
    // The hidden objects without a goal whose "HiddenGroup" passes the test, in group order.
    template <typename Test> void CollectHiddenCandidates(cArray<cBody*>& out, Test test);
    // Kills every body connected to the object, then the object.
    static void RemoveHiddenObject(cBody* object);

    // Scene setup.
    void MakeLayer(int32_t width);
    void MakePrototypes();
    void MakeMaterials();
    void MakeParticleSystems();
    void MakeGodrays(int32_t width);
    void MakeBumpersAndMeterBar(int32_t width);
    void MakeBackgroundWaves(int32_t width);
    void ColourBackgroundWaves();
    // The layer's projection and view for the virtual width (at least 1600, never below 4:3).
    void PlaceLayer(int32_t width);
    void PlaceWaves(int32_t width);
    void DeleteWaves();

    // Level object and files.
    cString mLevelName;
    cRandom mRandom;
    cRandom mLayoutRandom;
    TaskSlot mTasks[3];
    HiddenGoal mHiddenGoals[3];
    float mMeterFullTime = 0.0f;
    int32_t mMeterCapacity = 0;
    int32_t mMeterCount = 0;
    float mLevelTime = 0.0f;
    float mWaitTime = 0.0f;
    int32_t mWaitMode = kWaitNone;
    bool mStarted = false;
    bool mFromSave = false;
    bool mTimerMusic = false;
    int32_t mSavedMusicPosition = 0;
    bool mTimerStarted = false;
    float mElapsedTimer = 0.0f;
    float mShakeTimer = 0.0f;
    float mSayGuard = 0.0f;
    float mSimulationStep = 0.005f;
    float mStepAccumulator = 0.0f;
    float mLastFrameTime = 0.0f;
    bool mPaused = false;
    bool mInitialised = false;
    // While a save is read: its lines are held to the level.
    bool mReadingSave = false;
    // Owned, keyed by type name; never children of the level.
    cNamedList mPrototypes;
    // Owned; each is a freed-on-removal copy of a "Script" argument.
    cArray<cString*> mPendingLines{16};
    cString mCentreText;
    float mCentreTextTimer = 0.0f;
    cString mCutsceneText;
    float mColourWeights[kColourCount] = {};
    cColor mGodrayColours[4] = {};
    int32_t mGodraysSwitch = 0;
    cColor mCornerColours[4] = {};
    float mMeterLevel = 0.0f;
    float mPendingMeterFill = 0.0f;
    bool mEndSequence = false;
    float mEndTimer = 0.0f;
    int32_t mMatchedCount = 0;
    bool mContinue = false;
    float mSlowMotion = 1.0f;
    ceOrbel* mLoadedOrbel = nullptr;
    ceOrbel* mNextOrbel = nullptr;
    ceDetectorSphere* mDetectorSphere = nullptr;

    // Fields the per-frame rules run and Reset gives their start values.
    float mLauncherX = 800.0f;
    float mEndlessDistance = -1000.0f;
    float mScrollSpeed = 0.0f;
    float mWallAccumulator = 0.0f;
    float mRowAccumulator = -384.0f;
    int32_t mPreviousRow[kEndlessColumns] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
    float mBurstTimer = 0.0f;
    float mMeterMessageCooldown = 0.0f;
    float mDropCooldown = 0.0f;
    int32_t mBonusCount = 0;
    int32_t mDroppedCount = 0;
    // The "AmbientSfx" loop: its channel (not owned), failure flag and wandering volume.
    cSoundChannel* mAmbientChannel = nullptr;
    bool mAmbientFailed = false;
    float mAmbientVolume = 0.0f;
    float mAmbientTarget = 0.0f;
    float mAmbientRate = 0.5f;

    // Scene (owned: the layer and the world; the sprites and waves are models of the level).
    cLayer* mLayer = nullptr;
    cPhysicsWorld* mWorld = nullptr;
    cpeField mBlobField;
    cpeField mMistField;
    cpeField mSparkleField;
    cpeField mBubbleFieldA;
    cpeSimplePointEmitter mBubbleEmitterA;
    cpeField mBubbleFieldB;
    cpeSimplePointEmitter mBubbleEmitterB;
    cpeField mBubbleFieldC;
    cpeSimplePointEmitter mBubbleEmitterC;
    cpeSimplePointEmitter mBlobEmitter;
    cSprite* mGodrays[kGodrayCount] = {};
    float mGodrayPhases[kGodrayCount] = {};
    cSprite* mBumpers[2] = {};
    cSprite* mMeterBar = nullptr;
    cWaveMesh* mBottomWave = nullptr;
    cWaveMesh* mBackgroundWave = nullptr;

    // Per-frame rules, playfield events, level end and meters: their own members go below.
};
