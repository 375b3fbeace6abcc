// cLevelEvents.cpp -- presses on the playfield: dialogue, hidden objects and collectibles, the launcher
#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceProjectile.h"
#include "entities/ceTextHolder.h"
#include "game/WholeNumber.h"
#include "game/cGame.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"
#include "screens/cMenuInterface.h"

namespace
{
enum : int
{
    kButtonDown = 3,
    kRightButton = 2,
};
enum : int32_t
{
    kGroupCollectible = 101,
    kGroupKey = 100,
    kGroupChest = 200,
};

float PanOf(const cVector3& position)
{
    // The middle of a 1600 wide playfield, x = 800, gives 0. The edges give about -0.67 and 0.67,
    // so a sound there is not panned fully to one side.
    return (position.x - 800.0f) / 1200.0f;
}

} // namespace

void cLevel::OnEvent(cInterfaceObject*, int code, int, float x, float, cInterfaceObject*)
{
    if (code != kButtonDown)
        return;
    // While a cut-scene page waits, the press only sets the flag to go on. Returning keeps the
    // same press from also reaching the playfield.
    if (mWaitMode == kWaitCutscenePage)
    {
        mContinue = true;
        return;
    }
    if (mWaitMode == kWaitSpeech)
    {
        // A press during the speech's guard is ignored.
        if (mSayGuard == 0.0f)
        {
            mWaitMode = kWaitRunning;
            mLinks->HideSpeech();
        }
        // The press is used up even when the guard ignored it, so clicking through a speech cannot
        // pick an object or drop an orbel.
        return;
    }
    if (!mPaused)
    {
        const cString& type = GetStringProperty("Type");
        if (type.IsEqualText("hidden"))
        {
            // The timer flag is set by the press itself, whether or not it hits an object.
            mTimerStarted = true;
            PickHiddenObject();
        }
        else if (type.IsEqualText("orbels") || type.IsEqualText("quest"))
        {
            mTimerStarted = true;
            // For a press, x carries the button number and not a position; PressLauncher compares
            // it with kRightButton.
            PressLauncher(int(x));
        }
    }
    // This stands outside the pause test and is no alternative to it, so one press can act on the
    // playfield and end the level too. The page test keeps presses made on other pages from ending
    // the level.
    if (mEndSequence && mLinks->GetPage() == cMenuInterface::kPageInGame)
    {
        mLinks->HideSpeech();
        EndLevel();
    }
}

// A plain spark of the live level flying from one HUD point to another over a second.
cBody* cLevel::LaunchSpark(const cVector3& from, const cVector3& to, cColor colour, cColor colour2)
{
    // The spark is spawned in the live level, which need not be this object. The cast relies on
    // the "PROJECTILE" type creating a ceProjectile.
    ceProjectile* spark = static_cast<ceProjectile*>(GetLiveLevel()->SpawnEntity("projectile", "PROJECTILE"));
    if (!spark)
        return nullptr;
    spark->SetKind(colour, 0, colour2, 64.0f);
    spark->Launch(from, to, 1.0f);
    return spark;
}

// Answers at most one goal per press; collectibles and the key answer on their own.
void cLevel::PickHiddenObject()
{
    cGroup* objects = gInterpreter ? gInterpreter->FindGroup("HOs") : nullptr;
    if (!objects)
        return;
    const float w = float(GetVirtualWidth());
    const cVector3 p = GetPointerPosition();
    // Shared by all members of the group: when two goal objects overlap under the pointer, the
    // first one answers and the second stays for another press.
    bool answered = false;
    for (int32_t m = 0; m < objects->GetMemberCount(); ++m)
    {
        ceGameEntity* entity = dynamic_cast<ceGameEntity*>(objects->GetMember(m));
        if (!entity)
            continue;
        const cVector3 at = entity->GetLocalPosition();
        const float size = entity->GetProperty("Size");
        const float dx = p.x - at.x, dy = p.y - at.y;
        // The hit radius is the square root of 0.75, about 0.87 of Size, so a Size of 100 reaches
        // 86 units. An object already being removed is skipped, or quick presses would count it
        // twice.
        if (!(dx * dx + dy * dy < 0.75f * size * size) || entity->IsRemoving())
            continue;
        const int32_t group = WholeNumber(entity->GetProperty("HiddenGroup"));
        const cVector3 screen = entity->GetScreenPosition();
        for (int32_t i = 0; i < 3 && !answered; ++i)
            if (group == mHiddenGoals[i].id && mHiddenGoals[i].remaining != 0)
            {
                // The spark flies to the goal's own slot: x is 96, 256 or 416 for goals 0, 1 and
                // 2.
                LaunchSpark(screen, cVector3(96.0f + 160.0f * float(i), 96.0f, 0.0f), 0xFFFFFFFF, 0xC080FFFF);
                mLinks->PlaySound("sfx/gui_hidden", RandomRange(0.45f, 0.65f), PanOf(screen), 1.0f, false);
                answered = true;
                entity->StartRemoval();
            }
        // These groups do not look at answered, so a collectible lying over a goal object is
        // picked with the same press.
        if (group == kGroupCollectible)
            PickCollectible(entity, screen, w);
        else if (group == kGroupKey)
            SendKeyToChest(entity, objects, w);
    }
}

void cLevel::PickCollectible(ceGameEntity* entity, const cVector3& screen, float w)
{
    const cString& model = entity->GetDefinition();
    if (model.IsEqualText("controls/ho_starcoin"))
    {
        // The level's own count rises even without a profile; the coin kept between levels needs
        // one and is saved at once.
        ++mBonusCount;
        if (ceTextHolder* text = static_cast<ceTextHolder*>(SpawnEntity("Text", "TEXTHOLDER")))
        {
            text->Show(1, 0.5f, 1.0f, 1.0f, true, screen - cVector3(800.0f, 0.0f, 0.0f),
                       GetText("GUI_PLUSCOIN"), 64.0f, 0xFFFFFF80, 0xCFFFC080);
            text->SetBacking(ceTextHolder::kDarkBand);
        }
        if (cProfile* profile = mLinks->GetProfile())
        {
            profile->SetProperty("StarCoins", profile->GetProperty("StarCoins") + 1.0f);
            profile->Save();
        }
        mLinks->PlaySound("sfx/click_cost", RandomRange(0.7f, 1.0f), PanOf(entity->GetLocalPosition()), 1.0f,
                          false);
    }
    else if (!model.IsEqualText("controls/ho_hint"))
    {
        LaunchSpark(screen, cVector3(w - 68.0f, 1132.0f, 0.0f), 0xFFFFFFFF, 0xC0FFC080);
        mLinks->PlaySound("sfx/gui_star", RandomRange(0.5f, 0.7f), PanOf(screen), 1.0f, false);
    }
    // Every collectible model ends here; "controls/ho_hint" leaves without a spark or sound from
    // this method.
    entity->StartRemoval();
}

// The key flies to the last chest of the scene.
void cLevel::SendKeyToChest(ceGameEntity* key, cGroup* objects, float w)
{
    ceGameEntity* chest = nullptr;
    for (int32_t m = 0; m < objects->GetMemberCount(); ++m)
    {
        ceGameEntity* entity = dynamic_cast<ceGameEntity*>(objects->GetMember(m));
        // The loop does not stop at a match, so a later chest replaces an earlier one.
        if (entity && WholeNumber(entity->GetProperty("HiddenGroup")) == kGroupChest)
            chest = entity;
    }
    // Without a chest the key is not removed and can be pressed again.
    if (!chest)
        return;
    // Moves local positions, laid out around x = 800, to the middle of the virtual width: nothing
    // at 1600, 200 to the right at 2000.
    const cVector3 shift(w * 0.5f - 800.0f, 0.0f, 0.0f);
    const cVector3 from = key->GetLocalPosition() + shift;
    LaunchSpark(from, chest->GetLocalPosition() + shift, 0xFFFF8080, 0xC0FF8080);
    mLinks->PlaySound("sfx/gui_star", 0.5f + 0.2f * NextRandom(), PanOf(from), 0.7f, false);
    key->StartRemoval();
}

// The right button swaps the two launcher orbels; any other drops the loaded one.
void cLevel::PressLauncher(int button)
{
    if (button == kRightButton)
    {
        if (!mLoadedOrbel || !mNextOrbel)
            return;
        // The new orbel is spawned before anything is changed, so a failed spawn leaves both
        // orbels as they were.
        ceOrbel* loaded = static_cast<ceOrbel*>(SpawnEntity("orbel", "ORBEL"));
        if (!loaded)
            return;
        // The old kind must be read before Kill. The new orbel then takes the next one's kind
        // before that is overwritten; otherwise both would end up with the same kind.
        const cString kind = mLoadedOrbel->GetKind();
        mLoadedOrbel->Kill();
        loaded->LoadDefinition(mNextOrbel->GetKind());
        loaded->SetHeld(true);
        loaded->ApplyColorBlindImage(false);
        loaded->RestoreTints();
        mLoadedOrbel = loaded;
        mNextOrbel->LoadDefinition(kind);
        mNextOrbel->ApplyColorBlindImage(true);
        const float pitch = RandomRange(1.0f, 1.3f);
        const float volume = RandomRange(0.5f, 0.7f);
        mLinks->PlaySound("sfx/gui_switch", volume, PanOf(mNextOrbel->GetLocalPosition()), pitch, false);
        return;
    }
    if (!mLoadedOrbel)
        return;
    mDropCooldown = 1.0f;
    mLoadedOrbel->SetHeld(false);
    // The dropped orbel is no longer the launcher's, and further presses do nothing until another
    // one is loaded.
    mLoadedOrbel = nullptr;
    mMatchedCount = 0;
    ++mDroppedCount;
    for (TaskSlot& slot : mTasks)
        if (slot.kind == TaskSlot::kOrbels && slot.state == TaskSlot::kActive)
        {
            // The target counts the drops still allowed. Starting from 2, two drops bring it to 0
            // and the third fails the task.
            if (slot.target == 0)
                slot.state = TaskSlot::kFailed;
            else
                slot.target -= 1;
        }
}
