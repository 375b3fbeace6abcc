// cLevel.cpp -- the level object: its properties, Reset, spawning by class, colour draws and meters
#include "game/cLevel.h"

#include "entities/ceOrbel.h"
#include "entities/ceParticleHolder.h"
#include "graphics/cLayer.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cRenderer.h"
#include "graphics/cSprite.h"
#include "graphics/cWaveMesh.h"
#include "kernel/cInterpreter.h"
#include "kernel/cProperty.h"
#include "scene/cPhysicsEntity.h"
#include "scene/cPhysicsWorld.h"
#include "sound/cSoundChannel.h"

namespace
{
// The ids run without a gap from 1 to 26, and IsLevelPropertyId tests only the two ends. A new id
// must stay between kPropNameText and the last enumerator, or that test has to move with it.
enum LevelProperty : int32_t
{
    kPropNameText = 1,
    kPropInstText = 2,
    kPropEndText = 3,
    kPropDescription = 4,
    kPropMusic = 5,
    kPropOriginalName = 6,
    kPropType = 7,
    kPropSpecialTaskParam0 = 8,
    kPropSpecialTaskParam1 = 9,
    kPropSpecialTaskParam2 = 10,
    kPropImageA = 11,
    kPropImageB = 12,
    kPropColorMode = 13,
    kPropColorDark = 14,
    kPropColorBright = 15,
    kPropColorBottom = 16,
    kPropColorSpecial = 17,
    kPropWaveFrequency = 18,
    kPropWaveScale = 19,
    kPropNextLevel = 20,
    kPropPachinko = 21,
    kPropCinematics = 22,
    kPropIsTimerStarted = 23,
    kPropAmbientSfx = 24,
    kPropAmbient2Sfx = 25,
    kPropSaveTimer = 26,
};

// One row of the registration table. The constructor reads isString to choose between a string
// property that starts empty and a number that starts at 0.
struct PropertyEntry
{
    int32_t id;
    const char* name;
    bool isString;
};

// In the order they are registered (and written back).
const PropertyEntry kLevelProperties[] = {
    {kPropNameText, "NameText", true},
    {kPropInstText, "InstText", true},
    {kPropDescription, "Description", true},
    {kPropType, "Type", true},
    {kPropImageA, "ImageA", true},
    {kPropImageB, "ImageB", true},
    {kPropEndText, "EndText", true},
    {kPropSpecialTaskParam0, "SpecialTaskParam0", false},
    {kPropSpecialTaskParam1, "SpecialTaskParam1", false},
    {kPropSpecialTaskParam2, "SpecialTaskParam2", false},
    {kPropPachinko, "Pachinko", false},
    {kPropCinematics, "Cinematics", false},
    {kPropMusic, "Music", true},
    {kPropOriginalName, "OriginalName", true},
    {kPropNextLevel, "NextLevel", true},
    {kPropIsTimerStarted, "IsTimerStarted", false},
    {kPropSaveTimer, "Save_Timer", false},
    {kPropAmbientSfx, "AmbientSfx", true},
    {kPropAmbient2Sfx, "Ambient2Sfx", true},
    {kPropColorMode, "ColorMode", true},
    {kPropColorDark, "ColorDark", true},
    {kPropColorBright, "ColorBright", true},
    {kPropColorBottom, "ColorBottom", true},
    {kPropColorSpecial, "ColorSpecial", true},
    {kPropWaveFrequency, "WaveFrequency", false},
    {kPropWaveScale, "WaveScale", false},
};

// True for the level's own ids, both ends included. UpdateProperty and CommitProperty hand any
// other id to cModule.
bool IsLevelPropertyId(int32_t id)
{
    return id >= kPropNameText && id <= kPropSaveTimer;
}

// Compared with mLevelName. A match changes which orbels count in IsColourInPlay and the scale
// used by GetMeterY.
const char kEndlessLevel[] = "level_e_01";

// Where a body stands: physics entities keep their own position.
cVector3 BodyPosition(cBody* body)
{
    if (auto* entity = dynamic_cast<cPhysicsEntity*>(body))
        return entity->GetPosition();
    return body->GetLocalPosition();
}
} // namespace

// The width is never below 1600, and is 1600 without a renderer: 1280 gives 1600, 1920 stays 1920.
// Code that places things from it can rely on that minimum.
int32_t cLevel::GetVirtualWidth()
{
    cRenderer* renderer = cRenderer::GetInstance();
    int32_t width = renderer ? renderer->GetVirtualWidth() : 0;
    return width < 1600 ? 1600 : width;
}

// The properties are registered before Reset runs, because Reset sets several of them by name.
cLevel::cLevel()
{
    SetType("LEVEL");
    SetPersist(true);
    RegisterCommands();
    for (const PropertyEntry& p : kLevelProperties)
    {
        if (p.isString)
            RegisterStringProperty(p.id, 0, p.name, "");
        else
            RegisterProperty(p.id, 0.0f, 0, p.name);
    }
    mRandom.SeedFromTickCount();
    Reset();
}

// Reset spares the particle holders, so DeleteAllChildren has to follow it. The world goes only
// after the bodies, since RemoveBody takes each physics entity out of its world first. The layer
// outlives Reset, which still places it.
cLevel::~cLevel()
{
    Reset();
    DeleteAllChildren();
    mPrototypes.DeleteAll();
    delete mWorld;
    mWorld = nullptr;
    if (cRenderer* renderer = cRenderer::GetInstance(); renderer && mLayer)
        renderer->RemoveLayer(mLayer);
    delete mLayer;
    mLayer = nullptr;
    for (int32_t i = 0; i < mPendingLines.Count(); ++i)
        delete mPendingLines.At(i);
    mPendingLines.Clear();
}

// Properties.

void cLevel::UpdateProperty(cProperty* property)
{
    // Copies live state into the property. Only the two timer properties mirror a field; for the
    // level's other ids the stored value is already the current one, so nothing is done.
    switch (property->GetId())
    {
    case kPropIsTimerStarted:
        property->SetValue(mTimerStarted ? 1.0f : 0.0f, 0);
        break;
    case kPropSaveTimer:
        property->SetValue(mElapsedTimer, 0);
        break;
    default:
        if (!IsLevelPropertyId(property->GetId()))
            cModule::UpdateProperty(property);
        break;
    }
}

void cLevel::CommitProperty(cProperty* property)
{
    // The opposite direction to UpdateProperty: the property's value goes into the field. A
    // property without values stops the timer or sets it to 0 instead of reading a missing
    // element.
    switch (property->GetId())
    {
    case kPropIsTimerStarted:
        mTimerStarted = property->GetValueCount() > 0 && property->GetValue(0) != 0.0f;
        break;
    case kPropSaveTimer:
        mElapsedTimer = property->GetValueCount() > 0 ? property->GetValue(0) : 0.0f;
        break;
    default:
        if (!IsLevelPropertyId(property->GetId()))
            cModule::CommitProperty(property);
        break;
    }
}

// Reset, in the order the level relies on.

void cLevel::Reset()
{
    // 1. The counters of the meters and the endless level.
    for (int32_t& row : mPreviousRow)
        row = -1;
    // 800 is the middle of the playfield: Relayout puts the left screen edge at 800 minus half the
    // width.
    mLauncherX = 800.0f;
    mEndlessDistance = -1000.0f;
    mMeterMessageCooldown = mShakeTimer = mScrollSpeed = mWallAccumulator = 0.0f;
    mBonusCount = 0;
    mRowAccumulator = -384.0f;
    // A replayed endless level starts from the same row parity as a fresh one.
    mOddRow = false;
    mMeterFullTime = 0.0f;
    mMeterCapacity = mMeterCount = 0;
    mMeterLevel = mPendingMeterFill = 0.0f;

    // 2. The meter bar half-transparent.
    if (mMeterBar)
        mMeterBar->StartColorFade(0x80FFFFFF, 0.1f);

    // 3. The playfield centred on the screen.
    if (mLayer)
        PlaceLayer(GetVirtualWidth());

    // 4. The wave meshes belong to the level that was loaded.
    DeleteWaves();

    // 5. Tasks, goals and the launcher.
    for (float& w : mColourWeights)
        w = 0.0f;
    // Only the state is cleared. The old kind and target may stay, because CountMatchedOrbel skips
    // every slot that is not active.
    for (TaskSlot& t : mTasks)
        t.state = TaskSlot::kOff;
    for (HiddenGoal& g : mHiddenGoals)
        g.id = -1;
    mSlowMotion = 1.0f;
    mBurstTimer = 0.0f;
    mContinue = false;
    mEndTimer = mSayGuard = 0.0f;
    mDroppedCount = mMatchedCount = 0;
    // These pointers are dropped before step 10 deletes the bodies, so none is left pointing at a
    // deleted one.
    mDetectorSphere = nullptr;
    mLoadedOrbel = mNextOrbel = nullptr;
    mEndSequence = mPaused = false;
    mCentreTextTimer = 0.0f;
    // The menus show the live level's cut-scene line: the next level's cut-scene would otherwise open
    // on this one's last line.
    mCutsceneText = cString();

    // 6. The ambient loop.
    if (mAmbientChannel)
        mAmbientChannel->Stop();
    mAmbientChannel = nullptr;
    mAmbientFailed = false;

    // 7. Generator, flags, colours, name.
    mRandom.SeedFromTickCount();
    mStarted = mTimerStarted = false;
    mElapsedTimer = 0.0f;
    for (int32_t i = 0; i < 4; ++i)
        mGodrayColours[i] = mCornerColours[i] = 0;
    mLevelName = cString();

    // 8. Properties.
    SetProperty("IsTimerStarted", 0.0f);
    // Emptied so that a level that sets no such text does not show the previous level's.
    SetStringProperty("EndText", cString());
    SetStringProperty("NameText", cString());
    SetStringProperty("InstText", cString());
    SetProperty("Pachinko", 0.0f);
    SetProperty("Cinematics", 0.0f);

    // 9. Pending lines.
    for (int32_t i = 0; i < mPendingLines.Count(); ++i)
        delete mPendingLines.At(i);
    mPendingLines.Clear();

    // 10. Every body but the particle holders.
    for (int32_t i = 0; i < GetChildCount();)
    {
        // The index moves on only past a kept child, since a removal shifts the next one into its
        // place. With A, holder, B: A goes at 0, the holder is kept at 0, B goes at 1.
        cBody* child = GetChildBody(i);
        if (child->GetType().IsEqualText("PARTICLEHOLDER"))
            ++i;
        else
            RemoveBody(child);
    }

    // 11. The runner.
    mWaitMode = kWaitNone;
    mFromSave = false;
    mWaitTime = 0.0f;

    // The per-frame rules' own state.
    ResetPlayState();
}

// Spawning.

void cLevel::AddPrototype(cBody* body)
{
    // The type serves as the name. The list owns the body from here on, and the destructor deletes
    // it.
    body->SetName(body->GetType());
    mPrototypes.Insert(body);
}

// Returns null when no prototype has the class or the copy fails. Otherwise the level owns the
// body and RemoveBody ends it. Its final name can differ from the one asked for, so later lookups
// should use the body's own name.
cBody* cLevel::SpawnEntity(const cString& name, const cString& className)
{
    // 1. The prototype of exactly that class.
    cBody* prototype = nullptr;
    for (int32_t i = 0; i < mPrototypes.Count() && !prototype; ++i)
    {
        cBody* candidate = mPrototypes.AtAs<cBody>(i);
        if (candidate->GetType().IsEqual(className))
            prototype = candidate;
    }
    if (!prototype)
    {
        Log(3, "Cannot spawn entity. Body class '" + className + "' not found.");
        return nullptr;
    }
    // 2. A copy of it.
    cBody* body = prototype->Spawn(name);
    if (!body)
        return nullptr;
    // 3. Named and a child of the level (the child list makes the name unique).
    body->Init();
    body->SetSpawned(true);
    body->SetName(name);
    body->AttachTo(this);
    // 4. Into the physics world when Init made it a physics entity.
    if (mWorld && body->IsInGroup("PhysicsEntities"))
        if (auto* entity = dynamic_cast<cPhysicsEntity*>(body))
            mWorld->AddEntity(entity);
    return body;
}

// Needs a prototype of type PARTICLEHOLDER. When null comes back, the model was not handed over
// and still belongs to the caller.
ceParticleHolder* cLevel::SpawnParticleHolder(const cString& name, cModel* model)
{
    auto* holder = dynamic_cast<ceParticleHolder*>(SpawnEntity(name, "PARTICLEHOLDER"));
    if (!holder)
        return nullptr;
    // The holder keeps the system and owns it as its model.
    holder->SetModel(model);
    return holder;
}

// Null when no child has that name, or when the child is not a particle holder.
cParticleSystem* cLevel::FindParticleSystem(const cString& name)
{
    cModule* child = FindChild(name);
    if (!child || !child->GetType().IsEqualText("PARTICLEHOLDER"))
        return nullptr;
    auto* holder = dynamic_cast<ceParticleHolder*>(child);
    return holder ? holder->GetParticleSystem() : nullptr;
}

// Leaves the world first, then the child list, and is deleted last, so neither keeps a pointer to
// a deleted body. The entity's own world is asked, not mWorld. The caller's pointer is invalid
// afterwards; null is accepted.
void cLevel::RemoveBody(cBody* body)
{
    if (!body)
        return;
    if (body->IsInGroup("PhysicsEntities"))
        if (auto* entity = dynamic_cast<cPhysicsEntity*>(body); entity && entity->GetWorld())
            entity->GetWorld()->RemoveEntity(entity);
    RemoveChild(body);
    delete body;
}

void cLevel::DeleteAllChildren()
{
    // Taken from the end, so no remaining child changes its index.
    while (GetChildCount() > 0)
        RemoveBody(GetChildBody(GetChildCount() - 1));
}

// Colours.

bool cLevel::IsColourInPlay(int32_t k)
{
    // -1 is what PickOrbelColour returns for no colour; it always counts as in play.
    if (k == -1)
        return true;
    cInterpreter* interpreter = GetInterpreter();
    cGroup* orbels = interpreter ? interpreter->FindGroup("Orbels") : nullptr;
    if (!orbels)
        return false;
    const bool endless = mLevelName.IsEqualText(kEndlessLevel);
    const cArray<cModule*>& members = orbels->GetMembers();
    for (int32_t i = 0; i < members.Count(); ++i)
    {
        auto* orbel = dynamic_cast<ceOrbel*>(members.At(i));
        // The loaded and the next orbel do not count: a colour left only on those two is no longer
        // in play.
        if (!orbel || orbel->GetColorIndex(true) != k || orbel == mLoadedOrbel || orbel == mNextOrbel)
            continue;
        if (orbel->IsCollecting() || orbel->IsDead() || orbel->IsDissolving())
            continue;
        // The endless level's rows below the bottom line are not yet in play.
        if (endless && !(BodyPosition(orbel).y < 1240.0f))
            continue;
        return true;
    }
    return false;
}

// A weighted draw among the colours in play. With weights 1, 2 and 3 and the second colour not in
// play, the sum is 4; a t of 2.5 passes over the first (1) and stops at the third (4).
int32_t cLevel::PickOrbelColour()
{
    bool inPlay[kColourCount];
    float sum = 0.0f;
    for (int32_t k = 0; k < kColourCount; ++k)
    {
        inPlay[k] = IsColourInPlay(k);
        if (inPlay[k])
            sum += mColourWeights[k];
    }
    const float t = mRandom.Float(1.0f) * sum;
    int32_t chosen = 0;
    float accumulated = 0.0f;
    for (int32_t k = 0; k < kColourCount; ++k)
    {
        if (!inPlay[k])
            continue;
        accumulated += mColourWeights[k];
        // The strict comparison keeps a colour of weight 0 from being chosen here. If no colour
        // passes t, as when all weights are 0, index 0 stands and is returned only if it is in
        // play.
        if (accumulated > t)
        {
            chosen = k;
            break;
        }
    }
    return inPlay[chosen] ? chosen : -1;
}

// Matches and meters.

void cLevel::CountMatchedOrbel(ceOrbel* orbel)
{
    // The count rises even for a null orbel, which just cannot be a skull. It is raised before the
    // loop, so the match that reaches a target completes its task: with a target of 5, the fifth
    // call does.
    ++mMatchedCount;
    const bool skull = orbel && orbel->GetColorIndex(false) == 16;
    for (TaskSlot& t : mTasks)
    {
        if (t.state != TaskSlot::kActive)
            continue;
        if (t.kind == TaskSlot::kAtOnce && mMatchedCount >= t.target)
            t.state = TaskSlot::kDone;
        else if (t.kind == TaskSlot::kSkull && skull)
            t.state = TaskSlot::kDone;
    }
}

void cLevel::AddMeterCharge(int32_t colorIndex)
{
    // Index 16 adds a third of the capacity, rounded down, plus one. With a capacity of 20 that is
    // 7, so a count of 15 becomes 22 and is cut back to 20.
    mMeterCount += colorIndex == 16 ? mMeterCapacity / 3 + 1 : 1;
    if (mMeterCount > mMeterCapacity)
        mMeterCount = mMeterCapacity;
}

// Only queues the fill in mPendingMeterFill; mMeterLevel does not change here. Five calls queue a
// full 1.0. The glow and the sound are left out while the meter is empty.
void cLevel::AddMeterFill()
{
    if (mMeterLevel != 0.0f)
    {
        mLinks->FlashMeterGlow(0xFFFFFFFF, 1.0f);
        mLinks->PlaySound("sfx/meter_fill", 0.8f, -0.6666667f, 1.0f, false);
    }
    mPendingMeterFill += 0.2f;
}

float cLevel::GetMeterY() const
{
    // Turns the level into a height, where a fuller meter gives a smaller y. In the endless level
    // 0 gives about 663 and 1 about 233; elsewhere they give about 634 and 262.
    const float f =
        mLevelName.IsEqualText(kEndlessLevel) ? mMeterLevel * 0.84f + 0.08f : mMeterLevel * 0.726f + 0.137f;
    return (1.0f - f) * 512.0f + 192.0f;
}

// The flag changes at once, while the darkening is left to FadeScreen. Reset clears the flag
// directly, not through this method.
void cLevel::SetPaused(bool paused)
{
    mPaused = paused;
    FadeScreen(paused ? 0xA0000000 : 0x00000000, 1.0f);
}

void cLevel::Relayout()
{
    // Read once, so that the layer, the bar and the waves are all placed for the same width.
    const int32_t width = GetVirtualWidth();
    if (mLayer)
        PlaceLayer(width);
    // The left screen edge in playfield coordinates: 0 at a width of 1600, -160 at 1920.
    if (mMeterBar)
        mMeterBar->SetPosition(float(800 - width / 2), 192.0f, 0.0f);
    PlaceWaves(width);
}

cColor cLevel::GetBackgroundColourAt(const cVector3& point)
{
    if (!mBackgroundWave)
        return 0;
    // Undoes the shift used for the meter bar, turning a playfield x into one counted from the
    // left screen edge. At a width of 1920, x = -160 becomes 0.
    return mBackgroundWave->GetColorAt(point.x + float(GetVirtualWidth() / 2) - 800.0f, point.y);
}

// Draws from the same generator as PickOrbelColour and RandomRange, so an extra call changes what
// those return next.
float cLevel::Random(float x)
{
    return mRandom.Float(x);
}

float cLevel::RandomRange(float a, float b)
{
    return mRandom.Range(a, b);
}
