// cLevelUpdate.cpp -- the level's frame: clocks, tasks, the launcher, fixed physics steps, the end and the
// script
#include "entities/ceDetectorSphere.h"
#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceTile.h"
#include "game/NameRules.h"
#include "game/cGame.h"
#include "game/cLevel.h"
#include "graphics/cLayer.h"
#include "graphics/cRenderer.h"
#include "graphics/cpeField.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"
#include "scene/cPhysicsWorld.h"
#include "screens/cMenuInterface.h"
#include "sound/cSoundChannel.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int32_t kLowTimeSeconds = 37;
constexpr float kInterfacePan = 0.6666667f;
// Beyond this many seconds of real time per frame, slow motion sets in.
constexpr float kSlowMotionFrame = 0.033f;
constexpr float kLauncherY = 116.0f;
constexpr float kNextOrbelY = 22.0f;
// The launcher moves between x = 53 and 1547; on the endless level the wider margin leaves 463 to
// 1137.
constexpr float kWallMargin = 53.0f;
constexpr float kEndlessWallMargin = 463.0f;
constexpr float kAttraction = 25.0f;
constexpr int32_t kAttractionBelow = 5;

bool StartsWith(const cString& text, const char* head)
{
    const int32_t n = int32_t(std::char_traits<char>::length(head));
    return text.Length() >= n && text.Left(n).IsEqualText(head);
}

float Decrease(float value, float by)
{
    // The result stops at exactly 0, which the timers use for not running, so tests such as
    // mDropCooldown != 0.0f work. With 0.01 left and 0.016 taken off it gives 0.
    return value != 0.0f ? std::max(0.0f, value - by) : 0.0f;
}

// Whether the timer crossed the mark in this call.
bool Passes(float before, float after, float mark)
{
    // From 1.4 to 1.6 passes 1.5 and the next frame, from 1.6 on, does not, so a mark fires once
    // on a rising timer. A timer standing exactly on the mark passes it when it next moves.
    return before <= mark && after > mark;
}
} // namespace

bool cLevel::IsOfType(const cModule* module, const char* type)
{
    // Null counts as no match, so the static_casts that follow this test do not see a null module.
    return module && module->GetType().IsEqualText(type);
}

cLevel* cLevel::GetLiveLevel()
{
    cGame* game = GetGame();
    return game && game->GetLevel() ? game->GetLevel() : this;
}

void cLevel::ResetPlayState()
{
    // Real time left unsimulated by the last level would shift every physics step of the next one.
    mStepAccumulator = 0.0f;
    // Each load of the relaxed level rains the same way for the same seed.
    mRelaxedFillSteps = 0;
    mMeterCapacityComputed = false;
    mShownDepth = -1;
    mFreeCount = mGoalCount = mSpecialCount = mHiddenRemaining = 0;
    mCandidates.Clear();
}

cVector3 cLevel::GetPointerPosition() const
{
    // Turns screen x into level x: at a width of 2134, gui x 0 is level x -267 and 1067 is 800,
    // the middle. It undoes the shift PlaceLayer gives the view.
    const float w = float(GetVirtualWidth());
    const cVector3 gui = mLinks->GetPointer();
    return cVector3(gui.x - w * 0.5f + 800.0f, gui.y, 0.0f);
}

bool cLevel::IsPlayfieldLevel() const
{
    return mType.IsEqualText("orbels") || mType.IsEqualText("quest");
}

// Leaves out the two launcher slots, power-up drops and orbels already dissolving, so a field can
// count as empty while those exist.
bool cLevel::IsFieldOrbel(const ceOrbel* orbel) const
{
    return orbel && orbel != mLoadedOrbel && orbel != mNextOrbel && !orbel->IsDead() &&
           !IsPowerUpDropKind(orbel->GetKind()) && orbel->GetDissolveTimer() == 0.0f;
}

bool cLevel::IsFreeOrbel(const ceOrbel* orbel) const
{
    if (!IsFieldOrbel(orbel) || orbel->GetKind().IsEqualText("orbel_stone"))
        return false;
    // A collecting orbel still counts as free while its no-match timer runs or it is locked.
    return !(orbel->IsCollecting() && orbel->GetNoMatchTimer() == 0.0f && !orbel->IsLocked());
}

// Runs one frame, and the order matters: the orbels are counted before the attraction, the task
// targets and the end conditions read the counts, and dead bodies go last, after the code that
// walks the children. dt feeds the clocks and the step accumulator; frameDt is passed on to the
// bodies.
void cLevel::Update(float dt, float frameDt)
{
    mType = GetStringProperty("Type");
    mPachinko = GetProperty("Pachinko") != 0.0f;
    mLastFrameTime = dt;
    UpdateLowTimeMusic();
    if (!mPaused)
        UpdateClocks(dt);
    if (!mPaused)
        UpdateAmbientBursts(dt);
    UpdateCentreText(dt);
    UpdateLightRays(dt);
    UpdateEffectors(dt);
    if (!mPaused)
    {
        mLevelTime += dt;
        mStepAccumulator += dt;
        UpdateEndlessScroll(dt);
    }
    UpdateWaveGrid();
    CountOrbels();
    AttractLastOrbels();
    UpdateMeters(dt);
    UpdateTaskTargets();
    if (mEndTimer != 0.0f)
        UpdateEndSequence(dt);
    CheckEndConditions();
    UpdateBumpers();
    Simulate(frameDt);
    UpdateAmbientSound(dt);
    RunPendingLines(dt);
    RemoveDeadBodies();
}

// Low time: a running time task with 37 s or less left switches to the timer music and back.
void cLevel::UpdateLowTimeMusic()
{
    bool lowTime = false;
    for (const TaskSlot& slot : mTasks)
        lowTime = lowTime || (slot.kind == TaskSlot::kTime && slot.state == TaskSlot::kActive &&
                              slot.target <= kLowTimeSeconds);
    if (!mTimerMusicOn)
    {
        int32_t position = 0;
        // Without a music position the switch waits and is tried again next frame, since the
        // position is needed to resume the menu music later.
        if (lowTime && mLinks->GetMusicPosition(position))
        {
            mSavedMusicPosition = position;
            mLinks->SwitchMusic("music/orbels_timer", 1.0f, kStreamFadeOutThenStart, 1.0f, 0);
            mTimerMusicOn = true;
        }
    }
    else if (!lowTime)
    {
        mLinks->SwitchMusic("music/menu", 1.0f, kStreamFadeOutThenFadeIn, 3.5f, mSavedMusicPosition);
        mTimerMusicOn = false;
    }
}

// Shake, cooldowns, the level timer and the time tasks (not while paused).
void cLevel::UpdateClocks(float dt)
{
    if (mShakeTimer != 0.0f)
    {
        mShakeTimer = Decrease(mShakeTimer, dt);
        const float t = mShakeTimer;
        // A shake of five seconds swells for one second and fades over four: with 4.5 s left a is
        // 8, with 4 it peaks at 16, with 2 it is back to 8.
        const float a = t > 4.0f ? 16.0f * (5.0f - t) : 16.0f * t / 4.0f;
        if (mLayer)
        {
            const float w = float(GetVirtualWidth());
            const float T = mLevelTime;
            // The view shrinks by a and sways by up to a units. On the frame the timer reaches 0,
            // a is 0 as well and this call restores what PlaceLayer set, so the shake needs no
            // clean-up of its own.
            mLayer->SetOrtho(w - a, 1200.0f - a);
            mLayer->GetView().SetTranslation(
                cVector3(w * 0.5f - 800.0f - a * 0.5f + std::sin(157.0f * T) * std::sin(20.0f * T) * a * 0.5f,
                         std::sin(53.0f * T) * std::sin(13.0f * T) * a * 0.5f - a * 0.5f, 0.0f));
        }
    }
    // Falls at twice real time, so a cooldown of 1 lasts half a second.
    mDropCooldown = Decrease(mDropCooldown, 2.0f * dt);
    mSayGuard = Decrease(mSayGuard, dt);
    mMeterMessageCooldown = Decrease(mMeterMessageCooldown, dt);
    if (!mTimerStarted)
        return;
    // The clock waits while the instruction is read: until its banner has gone or the first drop.
    if (mDroppedCount == 0 && mLinks->IsTitleShowing())
        return;
    const float before = mElapsedTimer;
    mElapsedTimer += dt;
    // Goes on once per whole second: from 3.9 to 4.1 the integer part changes and the tasks tick,
    // from 4.1 to 4.2 it does not. During the first two seconds of the level nothing is taken off.
    if (int32_t(mElapsedTimer) <= int32_t(before) || mLevelTime <= 2.0f)
        return;
    const cLevel* live = GetLiveLevel();
    if (live->mPaused || live->mWaitMode == kWaitSpeech)
        return;
    for (TaskSlot& slot : mTasks)
        if (slot.kind == TaskSlot::kTime && slot.state == TaskSlot::kActive)
        {
            slot.target -= 1;
            if (slot.target <= 0)
                slot.state = TaskSlot::kFailed;
        }
}

void cLevel::UpdateCentreText(float dt)
{
    if (mCentreTextTimer == 0.0f || mPaused)
        return;
    mCentreTextTimer -= dt;
    if (mCentreTextTimer < 0.0f)
    {
        mCentreTextTimer = 0.0f;
        mCentreText = "off";
        mLinks->ShowCentreText(mCentreText);
    }
}

void cLevel::UpdateEffectors(float dt)
{
    cParticleEffector* const order[] = {&mBubbleEmitterA, &mBubbleEmitterB, &mBubbleEmitterC, &mBlobEmitter,
                                        &mBlobField,      &mBubbleFieldA,   &mBubbleFieldB,   &mBubbleFieldC,
                                        &mMistField,      &mSparkleField};
    for (cParticleEffector* effector : order)
        effector->Update(dt);
}

// One pass over the children: free, goal and special orbels.
void cLevel::CountOrbels()
{
    mFreeCount = mGoalCount = mSpecialCount = 0;
    const bool relaxed = mLevelName.IsEqualText("level_d_01");
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cModule* child = GetChild(i);
        if (!IsOfType(child, "ORBEL"))
            continue;
        const ceOrbel* orbel = static_cast<const ceOrbel*>(child);
        if (!IsFreeOrbel(orbel))
            continue;
        ++mFreeCount;
        if (relaxed || StartsWith(orbel->GetKind(), "orbel_fig"))
            ++mGoalCount;
        if (orbel->GetColorIndex(false) >= 7)
            ++mSpecialCount;
    }
}

// The last few free orbels pull one another together, stones excepted.
void cLevel::AttractLastOrbels()
{
    if (mFreeCount > kAttractionBelow || mLinks->IsEditMode() || !gInterpreter)
        return;
    cGroup* group = gInterpreter->FindGroup("Orbels");
    if (!group)
        return;
    const int32_t count = group->GetMemberCount();
    for (int32_t i = 0; i < count; ++i)
    {
        ceOrbel* a = dynamic_cast<ceOrbel*>(group->GetMember(i));
        if (!a || a->GetKind().IsEqualText("orbel_stone"))
            continue;
        for (int32_t j = i + 1; j < count; ++j)
        {
            ceOrbel* b = dynamic_cast<ceOrbel*>(group->GetMember(j));
            if (!b || b->GetKind().IsEqualText("orbel_stone"))
                continue;
            cVector3 d = b->GetLocalPosition() - a->GetLocalPosition();
            const float length = d.Length();
            // Two orbels on the same spot keep d at zero and so get no force, instead of a
            // division by zero.
            if (length != 0.0f)
                d = d * (1.0f / length);
            // The force scales with the orbel's own mass, so a heavy and a light one are
            // accelerated alike.
            b->AddForce(d * (-b->GetMass() * kAttraction));
            a->AddForce(d * (a->GetMass() * kAttraction));
        }
    }
}

// Hidden and complete tasks follow what is left to find.
void cLevel::UpdateTaskTargets()
{
    mHiddenRemaining = 0;
    for (const HiddenGoal& goal : mHiddenGoals)
        if (goal.id != -1)
            mHiddenRemaining += goal.remaining;
    const bool hidden = mType.IsEqualText("hidden");
    for (TaskSlot& slot : mTasks)
    {
        if (slot.state != TaskSlot::kActive)
            continue;
        if (hidden && slot.kind == TaskSlot::kHidden)
        {
            slot.target = mHiddenRemaining;
            if (mHiddenRemaining == 0)
                slot.state = TaskSlot::kDone;
        }
        if (slot.kind == TaskSlot::kComplete)
        {
            slot.target = mGoalCount;
            if (mGoalCount == 0)
                slot.state = TaskSlot::kDone;
        }
    }
}

// Tasks already done or failed keep their result; only active ones change. Of several calls for
// one kind, the first to find it active therefore decides.
void cLevel::SetTaskStates(std::initializer_list<int32_t> kinds, int32_t state)
{
    for (TaskSlot& slot : mTasks)
        if (slot.state == TaskSlot::kActive &&
            std::find(kinds.begin(), kinds.end(), slot.kind) != kinds.end())
            slot.state = state;
}

void cLevel::ClearPlayfield()
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cModule* child = GetChild(i);
        if (IsOfType(child, "ORBEL"))
            static_cast<ceOrbel*>(child)->Dissolve();
        else if (IsOfType(child, "TILE"))
            static_cast<ceTile*>(child)->FadeOut();
    }
}

// The end runs along mEndTimer: the field is cleared at 1.5, the end sequence starts at 3.0 and
// EndLevel is called past 4.0. The timer stands still while script lines are queued or a timed
// wait runs.
void cLevel::UpdateEndSequence(float dt)
{
    const float before = mEndTimer;
    // The else branch is reached when a script waits for the win with lines still queued: it is
    // set running again, as those lines would otherwise hold the timer back.
    if (mPendingLines.Count() == 0 && mWaitMode != kWaitTimed)
        mEndTimer += dt;
    else if (mWaitMode == kWaitForWin)
        mWaitMode = kWaitRunning;
    if (mLinks->GetPage() == cMenuInterface::kPageInGame && mEndTimer > 4.0f && mWaitMode != kWaitSpeech)
        EndLevel();
    if (Passes(before, mEndTimer, 1.5f))
    {
        // Orbels flagged by their sortable key would be left out of the recount; nothing sets it.
        CountOrbels();
        // The verdict on clear tasks needs the count from before ClearPlayfield, which dissolves
        // the remaining orbels.
        for (TaskSlot& slot : mTasks)
            if (slot.kind == TaskSlot::kClear && slot.state == TaskSlot::kActive)
                slot.state = mFreeCount > 0 ? TaskSlot::kFailed : TaskSlot::kDone;
        ClearPlayfield();
    }
    if (!Passes(before, mEndTimer, 3.0f))
        return;
    mEndSequence = true;
    if (!IsCutsceneName(mLevelName) && gInterpreter)
    {
        bool appeared = false;
        if (cGroup* controls = gInterpreter->FindGroup("BGControls"))
            for (int32_t i = 0; i < controls->GetMemberCount(); ++i)
            {
                ceGameEntity* control = dynamic_cast<ceGameEntity*>(controls->GetMember(i));
                // A control already at stage 1 is left alone, so it gets no burst and does not
                // trigger the sound.
                if (!control || control->GetStage() == 1)
                    continue;
                if (control->GetStageCount() > 1)
                    control->SetStage(1);
                PlayBlobBursts(control->GetLocalPosition());
                appeared = true;
            }
        if (appeared)
        {
            const float volume = 0.8f + 0.2f * NextRandom();
            mLinks->PlaySound("sfx/background_appear", volume, 0.0f, 0.7f + 0.3f * NextRandom(), false);
        }
    }
    const cString& endText = GetStringProperty("EndText");
    // An empty text, 0 and NONE all mean there is nothing to say; otherwise the speech wait set
    // below delays EndLevel.
    if (!endText.IsEmpty() && !endText.IsEqualText("0") && !endText.IsEqualText("NONE"))
    {
        mLinks->Say(800.0f, 750.0f, endText, false, 6);
        mWaitMode = kWaitSpeech;
    }
}

// Each way to end needs mEndTimer to be 0 and sets it above 0, so an end is started once. 0 means
// the level is not ending, hence the tiny 0.01.
void cLevel::CheckEndConditions()
{
    const bool editing = mLinks->IsEditMode();
    if ((mPachinko || mLevelName.IsEqualText("level_d_01")) && mEndTimer == 0.0f &&
        mTasks[0].state == TaskSlot::kDone)
    {
        mEndTimer = 0.01f;
        // The slots are emptied first, so PlaceLauncher no longer moves orbels that ClearPlayfield
        // is dissolving.
        mLoadedOrbel = mNextOrbel = nullptr;
        mTimerStarted = false;
        SetTaskStates({TaskSlot::kTime, TaskSlot::kOrbels}, TaskSlot::kDone);
        ClearPlayfield();
    }
    const bool cleared = (mType.IsEqualText("orbels") && !mLevelName.IsEqualText("level_e_01")) ||
                         (mType.IsEqualText("quest") && mFreeCount == 0);
    // A drop clears the matched count, so a field whose last orbels fell out instead of matching
    // would never end: nothing is left to feed the launcher and the player could do nothing more.
    const bool stranded = mFreeCount == 0 && !mLoadedOrbel && !mNextOrbel && mDroppedCount > 0;
    if (mGoalCount == 0 && cleared && !editing && (mMatchedCount != 0 || stranded) && !mPachinko &&
        mEndTimer == 0.0f)
    {
        DissolveLauncher();
        mTimerStarted = false;
        mEndTimer = 0.01f;
        // Clear tasks are not settled here; UpdateEndSequence does that at 1.5 from a fresh count.
        SetTaskStates({TaskSlot::kTime, TaskSlot::kOrbels}, TaskSlot::kDone);
        SetTaskStates({TaskSlot::kStars, TaskSlot::kAtOnce, TaskSlot::kSkull}, TaskSlot::kFailed);
    }
    else if (mType.IsEqualText("hidden") && !editing && mLevelTime > 5.0f && mEndTimer == 0.0f &&
             mHiddenRemaining == 0)
    {
        mEndTimer = 0.01f;
        SetTaskStates({TaskSlot::kTime, TaskSlot::kOrbels}, TaskSlot::kDone);
        SetTaskStates({TaskSlot::kClear}, mFreeCount > 0 ? TaskSlot::kFailed : TaskSlot::kDone);
        SetTaskStates({TaskSlot::kStars, TaskSlot::kAtOnce, TaskSlot::kSkull}, TaskSlot::kFailed);
        mTimerStarted = false;
        for (int32_t i = 0; i < GetChildCount(); ++i)
        {
            cModule* child = GetChild(i);
            if (child->GetStringProperty("Type").IsEqualText("hidden") && IsOfType(child, "GAMEENTITY"))
                static_cast<ceGameEntity*>(child)->StartRemoval();
        }
    }
    if (mType.IsEqualText("cinematics") && mPendingLines.Count() == 0 && mWaitMode != kWaitTimed &&
        mEndTimer == 0.0f)
    {
        // Starting at 3.0 skips the clearing at 1.5, yet the mark at 3.0 still fires, because
        // Passes accepts a timer that starts exactly on it.
        mEndTimer = 3.0f;
        mEndSequence = true;
    }
}

void cLevel::DissolveLauncher()
{
    for (ceOrbel* orbel : {mNextOrbel, mLoadedOrbel})
        if (orbel)
            orbel->Dissolve();
    mNextOrbel = mLoadedOrbel = nullptr;
}

void cLevel::Simulate(float frameDt)
{
    if (!IsPlayfieldLevel())
    {
        if (mInitialised)
        {
            // Update keeps adding to the accumulator, and with no fixed steps here it has to be
            // emptied or it would go on growing.
            mStepAccumulator = 0.0f;
            mLastFrameTime = 0.0f;
            const float t = mPaused ? 0.0f : frameDt;
            cBody::Update(t, t);
            UpdateSpinControls();
        }
        return;
    }
    if (mEndTimer == 0.0f)
        FeedLauncher();
    // A held orbel is killed once its colour has left the field, and FeedLauncher refills the slot
    // on a later frame. Index -1 counts as in play, so such an orbel is kept. The pachinko mode
    // draws index 7 regardless of the field and skips the test.
    if (!mPachinko)
        for (ceOrbel** slot : {&mLoadedOrbel, &mNextOrbel})
            if (*slot && !IsColourInPlay((*slot)->GetColorIndex(false)))
            {
                (*slot)->Kill();
                *slot = nullptr;
            }
    PlaceLauncher();
    if (mPaused)
    {
        // While paused the world still takes one step per frame, but the bodies get no time.
        if (mWorld)
            mWorld->Step();
        cBody::Update(0.0f, 0.0f);
    }
    else
        RunFixedSteps(frameDt);
    UpdateSpinControls();
}

void cLevel::UpdateSpinControls()
{
    if (!gInterpreter)
        return;
    if (cGroup* spinners = gInterpreter->FindGroup("ImageSRs"))
        for (int32_t i = 0; i < spinners->GetMemberCount(); ++i)
            if (ceGameEntity* entity = dynamic_cast<ceGameEntity*>(spinners->GetMember(i)))
                entity->UpdateSpinControls();
}

// The next orbel moves into the launcher, and a new next orbel is drawn from the colour weights.
void cLevel::FeedLauncher()
{
    if (!mLoadedOrbel && mNextOrbel)
    {
        // The launcher gets a new orbel of the same kind, and the one shown as next is killed; it
        // is not moved over.
        if (ceOrbel* orbel = static_cast<ceOrbel*>(SpawnEntity("orbel", "ORBEL")))
        {
            orbel->LoadDefinition(mNextOrbel->GetKind());
            orbel->SetHeld(true);
            orbel->RestoreTints();
            mLoadedOrbel = orbel;
        }
        mNextOrbel->Kill();
        mNextOrbel = nullptr;
    }
    if (mNextOrbel || mDropCooldown != 0.0f || IsPreviewName(mLevelName) || mEndTimer != 0.0f || mEndSequence)
        return;
    int32_t k = PickOrbelColour();
    // The pachinko mode replaces the pick with index 7, so it loads orbel_08 even when no colour
    // is in play.
    if (mPachinko)
        k = 7;
    else if (k == -1)
        return;
    ceOrbel* orbel = static_cast<ceOrbel*>(SpawnEntity("orbel", "ORBEL"));
    if (!orbel)
        return;
    orbel->LoadDefinition(cString::Concat("orbel_", cString::FromInt(k + 1, -2)));
    orbel->SetHeld(true);
    orbel->ApplyColorBlindImage(true);
    mNextOrbel = orbel;
    if (mLevelName.IsEqualText("level_e_01"))
        return;
    mColourWeights[k] *= 0.75f;
    float sum = 0.0f;
    for (int32_t i = 0; i < 8; ++i)
        sum += mColourWeights[i];
    // Doubling all eight keeps their ratios and stops the sum from shrinking towards 0. Eight
    // weights of 13 give 104; after two different colours are drawn the sum is 97.5 and becomes
    // 195.
    if (sum < 100.0f)
        for (int32_t i = 0; i < 8; ++i)
            mColourWeights[i] *= 2.0f;
}

// The launcher follows the pointer between the walls and knocks on them.
void cLevel::PlaceLauncher()
{
    const float margin = mLevelName.IsEqualText("level_e_01") ? kEndlessWallMargin : kWallMargin;
    const bool knocks = mEndTimer == 0.0f && !mEndSequence;
    float x = GetPointerPosition().x;
    if (x <= margin)
    {
        x = margin;
        // The knock sounds on arrival: last frame's x was still inside the margin. Resting against
        // the wall is silent.
        if (mLauncherX > margin && knocks)
        {
            const float volume = 0.8f + 0.4f * NextRandom();
            mLinks->PlaySound("sfx/orbel_metalhit2", volume, -kInterfacePan, 0.25f + 0.1f * NextRandom(),
                              false);
        }
    }
    if (x >= 1600.0f - margin)
    {
        x = 1600.0f - margin;
        if (mLauncherX < 1600.0f - margin && knocks)
        {
            const float volume = 0.8f + 0.4f * NextRandom();
            mLinks->PlaySound("sfx/orbel_metalhit2", volume, kInterfacePan, 0.25f + 0.1f * NextRandom(),
                              false);
        }
    }
    mLauncherX = x;
    if (mPaused || mEndSequence)
        return;
    // The orbel drops into place as the cooldown runs out: y is 68 at 1, 104 at 0.5 and 116 at 0.
    if (mLoadedOrbel)
        mLoadedOrbel->SetPositionXYZ(x, kLauncherY - 48.0f * mDropCooldown * mDropCooldown, 0.0f);
    if (mNextOrbel)
        mNextOrbel->SetPositionXYZ(x - 1.0f, kNextOrbelY, 0.0f);
}

// Slow motion, then as many fixed steps as the frame holds: the physics world first, then the bodies.
void cLevel::RunFixedSteps(float frameDt)
{
    // A backlog of 0.05 s at normal speed raises the factor from 1 to 1.05. Once q is back at
    // 0.033 or less the factor shrinks by q each frame, down to 1.
    const float q = mStepAccumulator / mSlowMotion;
    mSlowMotion = std::max(1.0f, q > kSlowMotionFrame ? mSlowMotion + q : mSlowMotion - q);
    // A step takes more real time but advances the bodies by the same mSimulationStep, so an
    // overloaded frame runs fewer steps and the game slows down instead of falling further behind.
    const float stepTime = mSimulationStep * mSlowMotion;
    bool first = true;
    while (mStepAccumulator >= stepTime)
    {
        if (mInitialised)
        {
            if (mDetectorSphere)
                mDetectorSphere->SetPosition(GetPointerPosition());
            if (mWorld)
                mWorld->Step();
            RelaxedFill();
            // The first step updates the whole level and passes on frameDt. Later steps of the
            // same frame move just the orbels and rotating tiles and pass 0, so frame time is
            // counted once.
            if (first)
                cBody::Update(mSimulationStep, frameDt);
            else
                for (int32_t i = 0; i < GetChildCount(); ++i)
                {
                    cModule* child = GetChild(i);
                    const bool moves = IsOfType(child, "ORBEL") ||
                                       (IsOfType(child, "TILE") && static_cast<ceTile*>(child)->IsRotating());
                    if (moves)
                        static_cast<cBody*>(child)->Update(mSimulationStep, 0.0f);
                }
        }
        first = false;
        mStepAccumulator -= stepTime;
    }
    // A frame too short for a step still gives the bodies their frame time, with no simulated
    // time.
    if (first)
        cBody::Update(0.0f, frameDt);
}

// The relaxed level drops orbels in from above during its first five seconds, ever more slowly.
void cLevel::RelaxedFill()
{
    if (!mLevelName.IsEqualText("level_d_01") || mLevelTime >= 5.0f)
        return;
    ++mRelaxedFillSteps;
    // Drops come every 3rd step at the start, every 5th at 1 s, every 11th at 2 s and every 35th
    // at 4 s. The 3 also keeps the divisor from being 0.
    const uint32_t every = uint32_t(2.0f * mLevelTime * mLevelTime + 3.0f);
    if (mRelaxedFillSteps % every != 0)
        return;
    const int32_t y = int32_t(NextRandom() * 448.0f - 512.0f);
    const int32_t x = int32_t(NextRandom() * 1600.0f);
    const int32_t k = PickOrbelColour();
    // With no colour in play there is nothing to add; an "orbel_00" would be an orbel of no kind.
    if (k >= 0)
    {
        const cString line = cString::Concat("addorbel orbel_", cString::FromInt(k + 1, -2)) + " " +
                             cString::FromInt(x) + " " + cString::FromInt(y);
        if (gInterpreter)
            gInterpreter->ExecuteLine(this, line);
    }
    // Matches made during the filling are forgotten, so that CheckEndConditions does not take them
    // for a finished level.
    mMatchedCount = 0;
}

// The ambient loop starts silent and wanders between volumes.
void cLevel::UpdateAmbientSound(float dt)
{
    if (!mAmbientChannel)
    {
        if (mAmbientFailed)
            return;
        const cString& sound = GetStringProperty("AmbientSfx");
        // A level without an ambient loop has nothing to start.
        mAmbientChannel = sound.IsEmpty() ? nullptr : mLinks->PlaySound(sound, 0.0f, 0.0f, 1.0f, true);
        // Remembers a failed or missing sound, so it is not asked for again each frame.
        mAmbientFailed = mAmbientChannel == nullptr;
        return;
    }
    const float step = mAmbientRate * dt;
    if (mAmbientVolume < mAmbientTarget)
        mAmbientVolume = std::min(mAmbientTarget, mAmbientVolume + step);
    else
        mAmbientVolume = std::max(mAmbientTarget, mAmbientVolume - step);
    if (mAmbientVolume == mAmbientTarget)
    {
        // A random number of 0 gives a target of 0.4 and a rate of 0.02 per second; 1 gives 0.8
        // and 0.25.
        mAmbientTarget = (NextRandom() + 1.0f) * 0.4f;
        mAmbientRate = 1.0f / (50.0f - 46.0f * NextRandom());
    }
    mAmbientChannel->SetVolume(mAmbientVolume);
}

// The wait modes end, and queued lines run while the runner runs.
void cLevel::RunPendingLines(float dt)
{
    switch (mWaitMode)
    {
    case kWaitNone:
    case kWaitInteraction:
        mWaitMode = kWaitRunning;
        break;
    case kWaitTimed:
        if (mWaitTime != 0.0f)
            mWaitTime -= dt;
        if (mContinue)
            mWaitTime = 0.0f;
        if (mWaitTime <= 0.0f)
        {
            mWaitTime = 0.0f;
            mWaitMode = kWaitRunning;
        }
        break;
    case kWaitCutscenePage:
        if (mContinue)
        {
            mContinue = false;
            mWaitMode = kWaitRunning;
        }
        break;
    default:
        break;
    }
    // The mode is tested again before each line, so a line that starts a wait holds the rest back
    // for a later frame.
    while (mWaitMode == kWaitRunning && mPendingLines.Count() > 0)
    {
        cString* line = mPendingLines.At(0);
        // Taken off the queue before it runs, because the line may itself change the queue. The
        // text stays valid until it is deleted below.
        mPendingLines.RemoveAt(0);
        if (gInterpreter)
            gInterpreter->ExecuteLine(this, *line);
        cString::Delete(line);
    }
}

// Freeing waits until the end of Update, so that pointers taken earlier in the frame are not left
// pointing at freed bodies.
void cLevel::RemoveDeadBodies()
{
    if (cRenderer* renderer = cRenderer::GetInstance())
        renderer->GetStatistics().user[0] = GetChildCount();
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cBody* child = GetChildBody(i);
        if (child->IsRemoved())
            RemoveBody(child);
    }
}
