// ceOrbelUpdate.cpp -- the orbel's per-frame rule: gravity, the bottom, timers, links and the match
#include "entities/ceOrbel.h"

#include "game/cLevel.h"
#include "graphics/cSprite.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"

namespace
{

// Positive y is down, so this pulls towards the bottom line.
constexpr float kGravity = 3000.0f;
constexpr float kBottom = 1251.0f;
constexpr float kEndlessKillLine = 1351.0f;
constexpr float kMatchDelay = 0.3f;

} // namespace

// Links ------------------------------------------------------------------------------------------------

void ceOrbel::AddLink(ceOrbel* other)
{
    // The same contact can be seen on many steps. A duplicate entry would let one neighbour count
    // as the two links that make a match.
    if (IsLinkedTo(other))
        return;
    mLinks.PushBack(other);
    // Every entry in mLinks has its counterpart in the other orbel's mLinkedBy. Both lists must
    // change together, because DropAllLinks depends on it.
    other->mLinkedBy.PushBack(this);
}

void ceOrbel::RemoveLinkAt(int32_t i)
{
    ceOrbel* other = mLinks.At(i);
    mLinks.RemoveAt(i);
    const int32_t back = other->mLinkedBy.FindLast(this);
    if (back >= 0)
        other->mLinkedBy.RemoveAt(back);
}

void ceOrbel::DropAllLinks()
{
    while (mLinks.Count() > 0)
        RemoveLinkAt(mLinks.Count() - 1);
    // Everyone that links this orbel forgets it.
    while (mLinkedBy.Count() > 0)
    {
        ceOrbel* holder = mLinkedBy.At(mLinkedBy.Count() - 1);
        // Removing the link from the holder also removes the holder from mLinkedBy, which is what
        // brings this loop to its end.
        holder->RemoveLinkAt(holder->mLinks.FindLast(this));
    }
}

// Update -----------------------------------------------------------------------------------------------

void ceOrbel::Update(float dt, float frameDt)
{
    // 1
    if (!mHeld)
    {
        // A held orbel gets neither gravity nor the bottom rules.
        AddAcceleration(cVector3(0.0f, kGravity, 0.0f));
        ApplyBottomRules();
    }
    // 2
    mAge += dt;
    if (mNoMatchTimer != 0.0f)
    {
        mNoMatchTimer -= dt;
        // Clamped to exactly zero, since other code reads any other value as a running timer.
        if (mNoMatchTimer < 0.0f)
            mNoMatchTimer = 0.0f;
    }
    // 3-5
    SwitchColorBlindImage();
    ReleaseGhost();
    AnimateGlow(dt, frameDt);
    // 6
    if (mDissolveTimer != 0.0f)
    {
        mDissolveTimer -= dt;
        if (mDissolveTimer <= 0.0f)
        {
            mDissolveTimer = 0.0f;
            // The remaining steps of this update still run after the kill.
            Kill();
        }
    }
    // 7
    if (mCollectDelay != 0.0f)
    {
        mCollectDelay -= dt;
        if (mCollectDelay <= 0.0f)
        {
            mCollectDelay = 0.0f;
            // A collected orbel that is locked only loses its lock and stays in play, so it must
            // be collected again to disappear. An unlocked one starts to dissolve.
            if (mLocked)
            {
                SetLocked(false);
                mLight.SetRate(0.0f);
                mSmallLight.SetRate(0.0f);
                mCollecting = false;
                if (mImage)
                    mImage->SetMaterialByName("GAME/030_entity");
            }
            else
            {
                Dissolve();
                mKeepsContacts = false;
                EndEffect();
            }
        }
    }
    // 8-12
    FollowTrail();
    RunPowerUpTimer(dt);
    // The order matters: contacts add links, pruning drops those that no longer hold, and the
    // match rule then counts what is left.
    WalkContacts();
    PruneLinks();
    ApplyMatchRule();
    // 13
    mLight.Update(dt);
    mSmallLight.Update(dt);
    mMist.Update(dt);
    mBubble.Update(dt);
    // 14-15
    UpdateLens();
    cpSphere::Update(dt, frameDt);
}

void ceOrbel::ApplyBottomRules()
{
    cGameLink& link = GetGameLink();
    const float y = GetLocalPosition().y;
    // This level has its own rules and skips the ordinary ones. Locked orbels above y = 1251 are
    // released, and free ones are killed only below 1351, so nothing happens in the 100 units
    // between.
    if (link.GetLevelName() == "level_e_01")
    {
        if (y < kBottom && mLocked)
            SetLocked(false);
        if (y > kEndlessKillLine && !mLocked && !IsDead() && !mCollecting && mDissolveTimer == 0.0f)
            Kill();
        return;
    }
    // An orbel may stay below the line for many steps. These tests keep one that is already dead,
    // collecting or dissolving from being handled again.
    if (!(y > kBottom) || IsDead() || mCollecting || mDissolveTimer != 0.0f || mKept)
        return;
    if (GetColorIndex(false) == kSkull)
    {
        if (gInterpreter)
        {
            // One skull reaching the bottom dissolves every skull in the group, and active skull
            // tasks in the three slots then fail.
            const cArray<cModule*>& members = gInterpreter->GetGroup("Orbels")->GetMembers();
            for (int32_t i = 0; i < members.Count(); ++i)
            {
                ceOrbel* orbel = dynamic_cast<ceOrbel*>(members.At(i));
                if (orbel && orbel->GetColorIndex(false) == kSkull)
                    orbel->Dissolve();
            }
        }
        else
            Dissolve();
        for (int32_t i = 0; i < 3; ++i)
        {
            TaskSlot* slot = link.GetTaskSlot(i);
            if (slot && slot->kind == TaskSlot::kSkull && slot->state == TaskSlot::kActive)
                slot->state = TaskSlot::kFailed;
        }
    }
    else if (IsFigure())
        Collect(1.0f, kReasonMatch);
    else
        Kill();
}

void ceOrbel::WalkContacts()
{
    for (int32_t i = 0; i < mContacts.Count(); ++i)
    {
        const cContact& contact = mContacts.At(i);
        // This orbel can be on either side of the contact, so the side that is not this one is
        // taken.
        cPhysicsEntity* body = contact.a != this ? contact.a : contact.b;
        if (!body || !(body->GetType() == "ORBEL"))
            continue;
        ceOrbel* other = dynamic_cast<ceOrbel*>(body);
        if (!other)
            continue;
        // 10.1: same ending, neither stone nor without a colour, the other free.
        if (HasSameEnding(*other) && !IsStone() && GetColorIndex(false) != -1 &&
            other->GetColorIndex(false) != -1 && !other->mCollecting && other->mDissolveTimer == 0.0f)
            AddLink(other);
        // 10.2
        if (GetColorIndex(false) == -1)
            ArmOnContact(other);
    }
}

void ceOrbel::PruneLinks()
{
    // Two touching orbels of equal radius are two radii apart, and the extra unit on each gives
    // some slack. A radius of 22 keeps links up to a distance of 46.
    const float reach = (GetRadius() + 1.0f) * 2.0f;
    const cVector3 here = GetLocalPosition();
    // The index moves on only when nothing was removed, because a removal shifts the next link
    // into the same place.
    for (int32_t i = 0; i < mLinks.Count();)
    {
        ceOrbel* other = mLinks.At(i);
        const cVector3 d = other->GetLocalPosition() - here;
        if (other->IsDead() || d.LengthSquared() > reach * reach || other->mNoMatchTimer != 0.0f)
            RemoveLinkAt(i);
        else
            ++i;
    }
}

void ceOrbel::ApplyMatchRule()
{
    // Two links on one orbel are enough, so a match has at least three members. In a chain A-B-C
    // only B has two links; B starts collecting, and SpreadCollection passes it to A and C on a
    // later step.
    if (mCollecting || mNoMatchTimer != 0.0f)
        SpreadCollection();
    else if (mLinks.Count() >= 2)
        Collect(kMatchDelay, kReasonMatch);
}

void ceOrbel::SpreadCollection()
{
    // ApplyMatchRule also comes here while the no-match timer runs, and then nothing may spread.
    if (mNoMatchTimer != 0.0f)
        return;
    // A collect may prune nothing but can grow other lists; index afresh each time.
    for (int32_t i = 0; i < mLinks.Count(); ++i)
    {
        ceOrbel* link = mLinks.At(i);
        // Neighbours receive the delay that is left, not a fresh one, so the whole group finishes
        // at about the same time. Started at 0.3, a neighbour reached 1/60 s later gets about
        // 0.283.
        if (!link->mCollecting && link->mNoMatchTimer == 0.0f)
            link->Collect(mCollectDelay, kReasonMatch);
    }
}
