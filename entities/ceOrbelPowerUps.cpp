// ceOrbelPowerUps.cpp -- the seven power-up drops: arming on contact, their timers and their effects
#include "entities/ceOrbel.h"

#include <cmath>

#include "graphics/cSprite.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"

namespace
{

constexpr cColor kArmedRed = 0xffff0000;
constexpr cColor kBouncyOrange = 0xffff8000;
constexpr float kBeamHalfHeight = 52.0f;
constexpr float kGhostHalfWidth = 64.0f;
constexpr float kLightningReach = 500.0f;
constexpr float kBombReach = 200.0f;
constexpr float kPushMin = 25.0f;
constexpr float kPushMax = 600.0f;
constexpr float kPushStrength = 250000.0f;
constexpr int32_t kLightningStrikes = 7; // counted strikes before the last one
constexpr int32_t kBounces = 10;         // re-armings before the last bounce

// The victims a power-up may pick, in the order of group "PhysicsEntities". A copy, because the
// effects spawn bodies (a pickup loads a drop) that join the group meanwhile.
template <typename Test> cArray<ceOrbel*> Targets(const Test& test)
{
    cArray<ceOrbel*> found{16};
    // Without an interpreter there is no group to search, and the effect simply finds no victims.
    if (!gInterpreter)
        return found;
    const cArray<cModule*>& members = gInterpreter->GetGroup("PhysicsEntities")->GetMembers();
    for (int32_t i = 0; i < members.Count(); ++i)
    {
        cModule* member = members.At(i);
        if (!(member->GetType() == "ORBEL"))
            continue;
        ceOrbel* orbel = dynamic_cast<ceOrbel*>(member);
        if (orbel && test(orbel))
            found.PushBack(orbel);
    }
    return found;
}

} // namespace

// The same lookup called with false gives -1 for an orbel without a colour. With true it gives the
// number that the switches below compare with the kPower values.
int32_t ceOrbel::GetPowerUpNumber() const
{
    return GetColorIndex(true);
}

// Leaves out the orbel itself, the loaded and the next one, and skulls, so no power-up here picks
// a skull. Stones do pass, and Rainbow relies on that.
bool ceOrbel::IsTarget(const ceOrbel* other)
{
    cGameLink& link = GetGameLink();
    return other != this && other != link.GetLoadedOrbel() && other != link.GetNextOrbel() &&
           other->GetColorIndex(false) != kSkull;
}

void ceOrbel::TintArmed(cColor colour)
{
    if (mImage)
        mImage->SetColor(colour);
    if (mGlow)
        mGlow->SetColor(colour);
}

void ceOrbel::PlayActivation(const char* name)
{
    // Pitch is drawn before volume. Changing the order would give different values from the same
    // random sequence.
    const float pitch = mRandom.Range(0.8f, 1.0f);
    const float volume = mRandom.Range(0.7f, 1.0f);
    PlayHere(name, volume, pitch);
}

void ceOrbel::PlayBlast(const char* name)
{
    // The pitch ranges over 0.8 to 1.2 here, while PlayActivation stops at 1.0.
    const float pitch = 0.8f + 0.4f * mRandom.Float(1.0f);
    const float volume = 0.7f + 0.3f * mRandom.Float(1.0f);
    PlayHere(name, volume, pitch);
}

// Contact ------------------------------------------------------------------------------------------------

void ceOrbel::ArmOnContact(ceOrbel* touched)
{
    // Only a colourless orbel that is not a stone can arm, and touching a skull does not count.
    // WalkContacts calls this for every touching orbel, so the mArmed test makes the first valid
    // contact the one that acts.
    if (GetColorIndex(false) != -1 || IsStone() || touched->GetColorIndex(false) == kSkull || mArmed)
        return;
    mArmed = true;
    switch (GetPowerUpNumber())
    {
    case kPowerBeam:
        PlayActivation("sfx/powerup_beam_activate");
        mPowerUpTimer = 0.5f;
        TintArmed(kArmedRed);
        break;
    case kPowerLightning:
        mPowerUpTimer = 0.5f;
        TintArmed(kArmedRed);
        PlayActivation("sfx/powerup_lightning_activate");
        break;
    case kPowerSwap:
        // Swap and Rainbow act at once and leave the timer alone. The other kinds start it and
        // have their effect when RunPowerUpTimer sees it expire.
        Swap(touched);
        break;
    case kPowerBomb:
        mPowerUpTimer = 0.5f;
        TintArmed(kArmedRed);
        PlayActivation("sfx/powerup_bomb_activate");
        break;
    case kPowerBouncy:
    {
        // mArmed stays set for this tenth of a second, so one touch cannot count as several
        // bounces.
        mPowerUpTimer = 0.1f;
        TintArmed(kBouncyOrange);
        touched->Collect(0.5f, kReasonBouncy);
        const cVector3 d = GetLocalPosition() - touched->GetLocalPosition();
        // The vector d points from the touched orbel to this one, so the push leads away from it,
        // with an extra 500 upwards. With the touched orbel 40 units straight below, d.y is -40
        // and the impulse is -320 - 500 = -820.
        ApplyImpulse(cVector3(d.x * 8.0f, d.y * 8.0f - 500.0f, d.z * 8.0f), cVector3());
        const float pitch = mRandom.Range(0.7f, 1.0f);
        const float volume = mRandom.Range(0.7f, 1.0f);
        PlayHere("sfx/powerup_bouncy", volume, pitch);
        PlayHere("sfx/match3", mRandom.Range(0.7f, 1.0f), 1.0f);
        break;
    }
    case kPowerRainbow:
        Rainbow(touched);
        break;
    default:
        // A ghost armed by a contact before it fired, or a kind without a power-up: red, and no more.
        mPowerUpTimer = 0.5f;
        TintArmed(kArmedRed);
        break;
    }
}

void ceOrbel::Swap(ceOrbel* touched)
{
    // The drop is used up even if no figure is found to swap.
    Dissolve();
    ceOrbel* lowest = nullptr;
    const cArray<ceOrbel*> figures = Targets([this](ceOrbel* o) { return IsTarget(o) && o->IsFigure(); });
    // The lowest figure has the greatest y. The strict comparison keeps the first one in group
    // order on a tie.
    for (int32_t i = 0; i < figures.Count(); ++i)
        if (!lowest || figures.At(i)->GetLocalPosition().y > lowest->GetLocalPosition().y)
            lowest = figures.At(i);
    if (!lowest)
        return;
    PlayActivation("sfx/powerup_swap");
    // Both screen positions are read before the bodies move, so that the two projectiles cross
    // between the old places.
    const cVector3 from = lowest->GetScreenPosition();
    const cVector3 to = touched->GetScreenPosition();
    Projectile(0xc0ffffff, 0, 0xffffffff, 48, from, to, 0.35f);
    Projectile(0xc0ffffff, 0, 0xffffffff, 48, to, from, 0.35f);
    // Saved first, because the next line overwrites the figure's position.
    const cVector3 figurePlace = lowest->GetLocalPosition();
    lowest->SetPosition(touched->GetLocalPosition());
    touched->SetPosition(figurePlace);
    lowest->RefreshGlow();
    touched->RefreshGlow();
    lowest->SetLocked(false);
    touched->SetLocked(false);
}

void ceOrbel::Rainbow(ceOrbel* touched)
{
    Dissolve();
    PlayActivation("sfx/powerup_colorclear");
    const bool stone = touched->IsStone();
    const cString kind = touched->GetKindName();
    // The touched orbel is not excluded, so it can be among the victims. If it is a stone, all
    // other stones that pass IsTarget go too, whatever their kind name.
    const cArray<ceOrbel*> victims = Targets(
        [&](ceOrbel* o) { return IsTarget(o) && (o->HasSameEnding(kind) || (stone && o->IsStone())); });
    for (int32_t i = 0; i < victims.Count(); ++i)
        victims.At(i)->Collect(0.5f, kReasonRainbow);
}

// Timer --------------------------------------------------------------------------------------------------

void ceOrbel::RunPowerUpTimer(float dt)
{
    // Exactly zero means that no timer is running, which is why expiry stores zero instead of
    // keeping the small negative rest.
    if (mPowerUpTimer == 0.0f)
        return;
    mPowerUpTimer -= dt;
    if (mPowerUpTimer > 0.0f)
        return;
    // This must come before the effect, since StrikeLightning may start the timer again.
    mPowerUpTimer = 0.0f;
    mLight.SetPreAge(false);
    mSmallLight.SetPreAge(false);
    switch (GetPowerUpNumber())
    {
    case kPowerBeam:
        FireBeam();
        break;
    case kPowerLightning:
        StrikeLightning();
        break;
    case kPowerBomb:
        Blast();
        break;
    case kPowerBouncy:
        if (mPowerUpCounter < kBounces)
        {
            // Clearing mArmed lets the next contact trigger another bounce. Counting from zero,
            // ten bounces end here and the eleventh dissolves the drop.
            mArmed = false;
            ++mPowerUpCounter;
        }
        else
            Dissolve();
        break;
    // A ghost that was armed by contact ends up here. It stays armed, so ReleaseGhost will not
    // fire it afterwards.
    default:
        break;
    }
}

void ceOrbel::FireBeam()
{
    const cVector3 s = GetScreenPosition();
    // Start and target are the same point, so both projectiles stay in place for their 2 seconds.
    Projectile(0xc0ffc080, 7, 0xffffffc0, 64, s, s, 2.0f);
    Projectile(0xc0ffc080, 8, 0xffffffc0, 64, s, s, 2.0f);
    const float y = GetLocalPosition().y;
    // The beam takes a horizontal band 104 units high across the whole field. Distance along x
    // plays no part.
    const cArray<ceOrbel*> victims = Targets(
        [&](ceOrbel* o) { return IsTarget(o) && std::fabs(o->GetLocalPosition().y - y) < kBeamHalfHeight; });
    for (int32_t i = 0; i < victims.Count(); ++i)
        victims.At(i)->Collect(1.0f, kReasonBeam);
    PlayBlast("sfx/powerup_beam");
    Dissolve();
}

void ceOrbel::StrikeLightning()
{
    // 1
    if (mPowerUpCounter < kLightningStrikes)
    {
        // Strikes follow each other 0.15 s apart. With the counter starting at zero, seven strikes
        // restart the timer and the eighth dissolves the drop, though it still picks a victim
        // below.
        mPowerUpTimer = 0.15f;
        ++mPowerUpCounter;
    }
    else
        Dissolve();
    // 2-4
    const cVector3 here = GetLocalPosition();
    // Orbels already dissolving or collecting are passed over, so a strike is not spent on one
    // that is on its way out. Distances are compared squared, which saves the root.
    const cArray<ceOrbel*> candidates = Targets(
        [&](ceOrbel* o)
        {
            return IsTarget(o) && !o->IsDissolving() && !o->IsCollecting() &&
                   (o->GetLocalPosition() - here).LengthSquared() < kLightningReach * kLightningReach;
        });
    if (candidates.Count() == 0)
    {
        // Nothing was struck, so the count is taken back. If the timer was restarted above, the
        // search is repeated 0.15 s later.
        --mPowerUpCounter;
        return;
    }
    int32_t pick = int32_t(mRandom.Float(1.0f) * float(candidates.Count()));
    // Guards the upper end of the range: with 5 candidates a draw of 0.5 picks index 2, but a draw
    // of 1.0 would give 5, one past the last.
    if (pick >= candidates.Count())
        pick = candidates.Count() - 1;
    ceOrbel* struck = candidates.At(pick);
    const cVector3 s = GetScreenPosition();
    // The flight time equals the collect delay in the next call, so the projectile arrives as the
    // delay runs out.
    Projectile(0xc08080ff, 0, 0xffffffff, 64, s, struck->GetScreenPosition(), 0.35f);
    struck->Collect(0.35f, kReasonLightning);
}

void ceOrbel::Blast()
{
    // 1-2
    const cVector3 here = GetLocalPosition();
    const cArray<ceOrbel*> near = Targets(
        [&](ceOrbel* o)
        { return IsTarget(o) && (o->GetLocalPosition() - here).LengthSquared() < kBombReach * kBombReach; });
    for (int32_t i = 0; i < near.Count(); ++i)
        near.At(i)->Collect(1.0f, kReasonBomb);
    // A second, wider list: the push also moves orbels that are outside the collecting radius of
    // 200.
    const cArray<ceOrbel*> pushed = Targets([this](ceOrbel* o) { return IsTarget(o); });
    for (int32_t i = 0; i < pushed.Count(); ++i)
    {
        ceOrbel* o = pushed.At(i);
        const cVector3 d = o->GetLocalPosition() - here;
        const float distance = std::sqrt(d.LengthSquared());
        // The impulse has the length 250000 / distance, which is 2500 at 100 units and 500 at 500
        // units. The lower limit avoids dividing by almost nothing, and the upper one ends the
        // push at 600.
        if (distance > kPushMin && distance < kPushMax)
            o->ApplyImpulse(d * (kPushStrength / (distance * distance)), cVector3());
    }
    // 3
    const cVector3 s = GetScreenPosition();
    // Each burst uses the settings made before it, so setters and bursts must stay in this order.
    // The second light burst is larger, faster and fainter than the first.
    mLight.SetPreAge(true);
    mLight.SetScale(2.0f);
    mLight.SetEmitPosition(s, 32.0f, 0);
    mLight.SetVelocity(cVector3(), 128.0f, 0);
    mLight.SetStartColor(0x80ff8040);
    mLight.EmitBurst(75);
    mLight.SetScale(3.0f);
    mLight.SetVelocity(cVector3(), 192.0f, 0);
    mLight.SetStartColor(0x20ff8040);
    mLight.EmitBurst(75);

    mSmallLight.SetPreAge(true);
    mSmallLight.SetStartColor(0x80ff8040);
    mSmallLight.SetEmitPosition(s, 0.0f, 0);
    mSmallLight.SetVelocity(cVector3(), 512.0f, 0);
    mSmallLight.EmitBurst(100);

    mMist.SetScale(0.8f);
    // Mist and bubbles are emitted at the local position, the two light systems at the screen
    // position. The two must not be exchanged.
    mMist.SetEmitPosition(here, 0.0f, 0);
    mMist.SetVelocity(cVector3(), 192.0f, 2);
    mMist.SetStartColor(0x40c0c0ff);
    mMist.EmitBurst(30);
    mMist.SetVelocity(cVector3(), 256.0f, 2);
    mMist.SetStartColor(0x20ffffff);
    mMist.EmitBurst(60);

    mBubble.SetEmitPosition(here, 128.0f, 0);
    mBubble.SetVelocity(cVector3(0.0f, -192.0f, 0.0f), 128.0f, 0);
    mBubble.SetStartColor(0x40ffffff);
    // Three bursts of 30 give 90 bubbles in three sizes, all with the same upward drift.
    for (float scale : {0.5f, 0.7f, 1.2f})
    {
        mBubble.SetScale(scale);
        mBubble.EmitBurst(30);
    }
    // 4
    PlayBlast("sfx/powerup_bomb");
    Dissolve();
}

// Ghost --------------------------------------------------------------------------------------------------

void ceOrbel::ReleaseGhost()
{
    // Update calls this on every step, so a ghost fires without any contact as soon as it is no
    // longer held. Setting mArmed below makes it fire once and also keeps ArmOnContact away.
    if (mHeld || mArmed || GetColorIndex(false) != -1 || GetPowerUpNumber() != kPowerGhost)
        return;
    // In this level the ghost waits until it has fallen below y = 525.
    if (GetGameLink().GetLevelName() == "level_p_05" && !(GetLocalPosition().y > 525.0f))
        return;
    // 1-4
    mArmed = true;
    // With collisions off, the downward impulse can carry the ghost through the orbels under it.
    SetCollidable(false);
    PlayActivation("sfx/powerup_laser");
    const cVector3 s = GetScreenPosition();
    for (int32_t i = 0; i < 3; ++i)
        Projectile(0xc0c080ff, 9, 0xff8000ff, 64, s, s, 2.0f);
    ApplyImpulse(cVector3(0.0f, 2000.0f, 0.0f), cVector3());
    // 5
    const float x = GetLocalPosition().x;
    // Victims are chosen once, at the moment of release: everything in a column 128 units wide, at
    // any height.
    const cArray<ceOrbel*> victims = Targets(
        [&](ceOrbel* o) { return IsTarget(o) && std::fabs(o->GetLocalPosition().x - x) < kGhostHalfWidth; });
    for (int32_t i = 0; i < victims.Count(); ++i)
        victims.At(i)->Collect(1.0f, kReasonGhost);
}
