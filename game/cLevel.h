// cLevel.h -- the live level: its playfield, bodies, tasks, meters, per-frame rules and end
#pragma once
#include <cstdint>
#include <initializer_list>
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
class cGroup;
class ceGameEntity;
class cProfile;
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
    // Replaces the launcher's loaded orbel by the drop of power-up k, unless the level is ending;
    // true when the drop was loaded.
    bool LoadPowerUpOrbel(int32_t powerUp);
    void EndLevel();
    void SetPaused(bool paused);
    // Layer, meter bar and wave meshes re-placed for the current virtual width.
    void Relayout();

    ceOrbel* GetNextOrbel() const { return mNextOrbel; }
    ceOrbel* GetLoadedOrbel() const { return mLoadedOrbel; }
    TaskSlot& GetTaskSlot(int32_t i) { return mTasks[i]; }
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
    bool IsInitialised() const { return mInitialised; }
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

    // ---- Used by the orbels' collection ----
    // The combo and skull texts' cooldown: orbels set it to 0.5, the level's update counts it down.
    float GetMeterMessageCooldown() const { return mMeterMessageCooldown; }
    void SetMeterMessageCooldown(float seconds) { mMeterMessageCooldown = seconds; }
    // ---- End of the orbels' use ----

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
    float mLevelTime = 0.0f;
    float mWaitTime = 0.0f;
    int32_t mWaitMode = kWaitNone;
    bool mStarted = false;
    bool mFromSave = false;
    int32_t mSavedMusicPosition = 0;
    bool mTimerStarted = false;
    float mElapsedTimer = 0.0f;
    float mShakeTimer = 0.0f;
    float mSayGuard = 0.0f;
    float mSimulationStep = 0.005f;
    float mStepAccumulator = 0.0f;
    // The relaxed fill's physics steps since the level was loaded.
    uint32_t mRelaxedFillSteps = 0;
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

    int32_t mBonusCount = 0;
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
        // The level's title band with its instruction is still up (or still to come).
        virtual bool IsTitleShowing();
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
    // One slot of an endless row: its colour 1 to 7 (18 a stone) and the kind of orbel placed there.
    struct cRowSlot
    {
        enum : int32_t
        {
            kPlain = 0,
            kPowerUp = 1,
            kTime = 2,
            kStone = 3,
        };
        int32_t colour = -1;
        int32_t kind = kPlain;
    };
    // The slots of one endless row at a depth, drawn from random in the order the rows need: nine
    // slots for an even row, eight for an odd one (the count is returned). previous holds the last
    // row's colours (-1 for none).
    static int32_t PickRowColours(cRandom& random, int32_t depth, bool odd, const int32_t previous[9],
                                  cRowSlot out[9]);
    // The character at i of a level name, or 0 past its end.
    static char NameCharAt(const cString& name, int32_t i);
    // "p" at index 6: a power-up preview; a last "c": a cut-scene level.
    static bool IsPreviewName(const cString& name);
    static bool IsCutsceneName(const cString& name);
    float GetLauncherX() const { return mLauncherX; }
    float GetEndlessDistance() const { return mEndlessDistance; }
    void SetEndlessDistance(float distance) { mEndlessDistance = distance; }
    float GetDropCooldown() const { return mDropCooldown; }

    // The pointer in playfield units.
    cVector3 GetPointerPosition() const;

    // Clears what the play rules keep beyond the level object's own fields (called by Reset).
    void ResetPlayState();

  private:
    // The play tests set and read the rules' state directly.
    friend struct cLevelPlayTestAccess;
    // The module's type is exactly that name.
    static bool IsOfType(const cModule* module, const char* type);
    // The game's live level, where effects are spawned; this one without a game.
    cLevel* GetLiveLevel();
    // A draw r of the level's generator.
    float NextRandom() { return mRandom.Float(1.0f); }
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
    void SetTaskStates(std::initializer_list<int32_t> kinds, int32_t state);
    // Every orbel dissolves and every tile fades out.
    void ClearPlayfield();
    // The launcher's two orbels dissolve and are forgotten.
    void DissolveLauncher();
    void UpdateSpinControls();
    void RelaxedFill();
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
    void ShowMeterText(int32_t which);
    void ShowMeterBar(const char* texture, float f);
    // One of the full treasure meter's shots, at its whole second.
    void FireMeterShot(int32_t whole);
    bool IsTimeFlightOn() const;
    void RunLevelLine(const cString& line);
    // Events.
    void PickHiddenObject();
    void PressLauncher(int button);
    cBody* LaunchSpark(const cVector3& from, const cVector3& to, cColor colour, cColor colour2);
    void PickCollectible(ceGameEntity* entity, const cVector3& screen, float w);
    void SendKeyToChest(ceGameEntity* key, cGroup* objects, float w);
    // Level end.
    bool RouteWithoutResults();
    void OpenResults();
    void CreditCollections(cProfile* profile, bool& newAchievement);
    // The free orbel of the counting pass: not held in the launcher, not collecting, alive.
    bool IsFreeOrbel(const ceOrbel* orbel) const;
    // In the field and not yet taken: neither of the launcher's two, nor dead, dissolving or a
    // power-up drop.
    bool IsFieldOrbel(const ceOrbel* orbel) const;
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
    // The level's "Type" and whether "Pachinko" is set, read once per update.
    cString mType;
    bool mPachinko = false;
    // The last depth shown, so that the depth text is set only when it changes.
    int32_t mShownDepth = -1;
    // The meter bar's picture as last set, and the treasure meter's candidates (kept for their room).
    const char* mMeterBarTexture = nullptr;
    cArray<ceOrbel*> mCandidates{16};
};
