// ceOrbelCollect.cpp -- an orbel taken out of play: counting, meter flights, combos, trails, end effects
#include "entities/ceOrbel.h"

#include <cstdint>

#include "graphics/ColorFunctions.h"
#include "graphics/cSprite.h"

namespace
{

// Combo tiers by the level's matched count m: the projectile, the sounds, the text and its meter flights.
struct cComboTier
{
    // The comparison is strict: 12 matched orbels fall to the row for 9, and 13 are needed for the
    // top row. Rows must stay in descending order of this value, because TierOf takes the first
    // one that holds.
    int32_t above; // the tier holds for m > above
    float size;
    float volume;
    float pitches[3];
    // How many leading entries of pitches are played; the two-pitch rows leave the third at zero,
    // which must not be used.
    int32_t pitchCount;
    const char* specialText;
    float specialSize;
    cColor specialColour, specialColour2;
    // Extra flights for colour indices from 7 up, on top of the one CountAndCredit sends.
    int32_t meterFlights;
    const char* text;
    float textSize;
    cColor colour, colour2;
    float height;
};
// clang-format off
const cComboTier kComboTiers[] = {
    // above size  volume pitches            n  special text     size colour      colour2     flights text            size colour      colour2     height
    {12,     384, 0.6f,  {4.0f, 2.0f, 0.5f}, 3, "GUI_TCOMBO_03", 96, 0xff80a0ff, 0xcf4080ff, 3, "GUI_COMBO_03", 72, 0xffffff40, 0xcfff4040, 44},
    {9,      256, 0.6f,  {2.0f, 0.5f},       2, "GUI_TCOMBO_02", 72, 0xffc0c0ff, 0xcf80ffff, 2, "GUI_COMBO_02", 64, 0xffffffc0, 0xcfffff80, 36},
    {6,      192, 0.55f, {2.0f, 0.5f},       2, "GUI_TCOMBO_01", 64, 0xffffffff, 0xcfffffc0, 1, "GUI_COMBO_01", 48, 0xffffffff, 0xcfffffc0, 32},
    {INT32_MIN, 128, 0.45f, {2.0f, 0.5f},    2, "GUI_TCOMBO_01", 64, 0xffffffff, 0xcfffffc0, 1, "GUI_COMBO_01", 48, 0xffffffff, 0xcfffffc0, 32},
};
// clang-format on

const cComboTier& TierOf(int32_t m)
{
    for (const cComboTier& tier : kComboTiers)
        if (m > tier.above)
            return tier;
    // Row 3 starts at INT32_MIN, so the loop finds a row for every other m; this covers that one
    // value and gives every path a result.
    return kComboTiers[3];
}

constexpr float kComboCooldown = 0.5f;

// Leaves the rate alone: the caller follows with SetRate for a steady trail or EmitBurst for a
// single puff.
void SetUp(cpeSimplePointEmitter& emitter, cColor colour, const cVector3& point, float spread, float speed)
{
    emitter.SetStartColor(colour);
    emitter.SetEmitPosition(point, spread, 0);
    emitter.SetVelocity(cVector3(), speed, 0);
}

void Follow(cpeSimplePointEmitter& emitter, const cVector3& point, float spread)
{
    emitter.SetEmitPosition(point, spread, 0);
}

void Stop(cpeSimplePointEmitter& emitter)
{
    emitter.SetRate(0.0f);
}

} // namespace

// Starts the collection once: marks the orbel, credits it, plays combo effects, starts the trail,
// then spreads to others. The reason is stored before the check for a running collection, so a
// second call changes only the reason, and FollowTrail and EndEffect then act on the newer one.
void ceOrbel::Collect(float delay, int32_t reason)
{
    // 1-3
    cGameLink& link = GetGameLink();
    if (link.IsPachinko())
        return;
    mCollectReason = reason;
    if (mCollecting)
        return;
    // 4
    if (mImage)
        mImage->SetMaterialByName("GAME/060_additive");
    mCollecting = true;
    // A zero or negative delay becomes 0.01 s, so a started collection always has a positive delay
    // stored.
    mCollectDelay = delay > 0.0f ? delay : 0.01f;
    // 5-6
    const cVector3 s = GetScreenPosition();
    // Must come before the matched count is read below, so that the combo test and the tier see
    // what CountMatchedOrbel did for this orbel.
    CountAndCredit();
    // Combos begin at a count of 4; a skull, whose kind ends in "17" (17 - 1 = 16), gets its
    // effects at any count.
    if (link.GetMatchedCount() > 3 || GetColorIndex(false) == kSkull)
        ComboEffects(s);
    // 7
    if (IsPickup() && !mLocked)
    {
        PlayHere("sfx/powerup_pickup", 1.0f, 0.0f);
        link.LoadPowerUpOrbel(GetColorIndex(false));
        cProjectileOrder order{0xc0ffffff, 0, 0xffffffff, 48, s, s, 0.5f};
        if (ceOrbel* next = link.GetNextOrbel())
            order.target = next->GetScreenPosition() + cVector3(0.0f, 96.0f, 0.0f);
        else
            order.launch = false;
        // With no next orbel to fly to, the spark is still ordered, but stays at the orbel's own
        // position and is not launched.
        link.LaunchProjectile(order);
    }
    // 8-9
    StartTrail(s);
    // mCollecting is already set, so a Collect that comes back round to this orbel returns early
    // instead of crediting it twice.
    SpreadCollection();
    // 10
    if (mLocked)
    {
        mNoMatchTimer = 1.0f;
        if (mLock)
            mLock->StartColorFade(0x00ffffff, 0.5f);
        // A locked orbel is released to the physics from rest; the timer above makes
        // IsMatchBlocked true meanwhile.
        mDynamic = true;
        ZeroMotion();
    }
}

// Credits the orbel by kind, first match wins: indices from 7 up, then figures, then time orbels,
// then the rest. Only time orbels skip CountMatchedOrbel.
void ceOrbel::CountAndCredit()
{
    cGameLink& link = GetGameLink();
    const cVector3 s = GetScreenPosition();
    // Centred on x = 800: x = 200 gives -0.5 and x = 1400 gives 0.5.
    const float pan = (s.x - 800.0f) / 1200.0f;
    if (GetColorIndex(false) >= 7)
    {
        // A full meter or this level drops only the flight; the orbel is still counted.
        if (!link.IsMeterFull() && !(link.GetLevelName() == "level_d_01"))
            MeterFlight(s);
        link.CountMatchedOrbel(this);
    }
    else if (IsFigure())
    {
        Projectile(0xc080ff80, 0, 0xffffff80, 64, s,
                   cVector3(float(link.GetVirtualWidth()) - 340.0f, 1132.0f, 0.0f), 0.5f);
        link.PlaySound("sfx/gui_star", 0.5f + 0.2f * mRandom.Float(1.0f), pan, 1.8f);
        link.PlaySound("sfx/item_match", 0.45f, pan, 1.0f);
        link.CountMatchedOrbel(this);
        const cColor colour = GetHexProperty("Color");
        Projectile(colour, 0, colour, 192, s, s, 0.75f);
    }
    else if (IsTimeOrbel())
    {
        // Time orbels are not counted. On the endless level the flight's arrival is the meter fill that
        // gives the time back; elsewhere a meter flight would charge the treasure meter as colour 0,
        // so the spark flies the same way without a charge.
        const bool endless = link.GetLevelName() == "level_e_01";
        const float duration = link.LevelRandomRange(0.5f, 1.5f);
        Projectile(0xc08010ff, endless ? 1 : 0, 0x80ffffff, 128, s, cVector3(64.0f, link.GetMeterY(), 0.0f),
                   duration);
        Float(kExtraTimeText, s);
    }
    else
        link.CountMatchedOrbel(this);
}

void ceOrbel::MeterFlight(const cVector3& s)
{
    cGameLink& link = GetGameLink();
    cProjectileOrder order{ScaleColorAlpha(GetHexProperty("Color"), 160), 1,   0x80ffffff, 128, s,
                           cVector3(64.0f, link.GetMeterY(), 0.0f),       0.0f};
    order.setColorIndex = true;
    order.colorIndex = GetColorIndex(false);
    // Drawn anew for each flight, so several flights from one combo need not land together.
    order.duration = link.LevelRandomRange(0.5f, 1.5f);
    link.LaunchProjectile(order);
}

// Sounds and the halo play for every orbel that gets here; text and extra meter flights wait for
// the cooldown to be zero and then restart it, so orbels collected close together share one text.
void ceOrbel::ComboEffects(const cVector3& s)
{
    cGameLink& link = GetGameLink();
    const int32_t m = link.GetMatchedCount();
    const bool endless = link.GetLevelName() == "level_e_01";
    const bool special = GetColorIndex(false) >= 7;
    const bool skull = GetColorIndex(false) == kSkull;
    const cComboTier& tier = TierOf(m);

    // 1
    cColor c1 = endless ? 0xc0808080 : 0xc0ffffff;
    cColor c2 = endless ? 0xff808080 : 0xffffffff;
    // Only the last row is below 6, so outside the endless level small combos get a light grey
    // halo instead of white.
    if (tier.above < 6 && !endless)
    {
        c1 = 0xc0c0c0c0;
        c2 = 0xffc0c0c0;
    }
    const cString sound = special ? "sfx/match3_treasure" : "sfx/match3";
    for (int32_t i = 0; i < tier.pitchCount; ++i)
        PlayHere(sound, tier.volume, tier.pitches[i]);
    // 2: the skull's halo replaces the combo's look.
    if (skull)
    {
        Projectile(0xc0ff4020, 10, 0xffff4020, 512, s, s, 0.75f);
        if (link.GetComboCooldown() == 0.0f && !link.IsMeterFull())
        {
            Float(kSkullMatchText, s);
            link.SetComboCooldown(kComboCooldown);
        }
        return;
    }
    Projectile(c1, 10, c2, tier.size, s, s, 0.5f);
    // 3
    if (link.GetComboCooldown() != 0.0f)
        return;
    if (special)
    {
        Float(tier.specialText, tier.specialSize, tier.specialColour, tier.specialColour2, tier.height, s);
        for (int32_t i = 0; i < tier.meterFlights; ++i)
            if (!link.IsMeterFull() && !(link.GetLevelName() == "level_d_01"))
                MeterFlight(s);
    }
    else
        Float(tier.text, tier.textSize, tier.colour, tier.colour2, tier.height, s);
    link.SetComboCooldown(kComboCooldown);
}

// Picks the opening look by reason. Lightning has none here; its effect comes in EndEffect.
void ceOrbel::StartTrail(const cVector3& s)
{
    const cColor colour = GetHexProperty("Color");
    switch (mCollectReason)
    {
    case kReasonMatch:
        if (IsFigure())
            PlayHere("sfx/match3", 1.0f, 1.2599f);
        else if (GetColorIndex(false) >= 7)
            PlayHere("sfx/match3_treasure", 0.6f, 1.0f);
        else
            PlayHere("sfx/match3", 0.6f, 1.0f);
        SetUp(mSmallLight, colour, s, 0.0f, 128.0f);
        mSmallLight.SetRate(50.0f);
        SetUp(mLight, ScaleColorAlpha(colour, 80), s, 64.0f, 64.0f);
        mLight.SetRate(25.0f);
        break;
    case kReasonBeam:
        FadeImageAndMaterial(0xc0ffff00);
        break;
    case kReasonBomb:
        SetUp(mLight, 0xffff8020, s, 64.0f, 64.0f);
        mLight.SetRate(50.0f);
        break;
    case kReasonGhost:
        FadeImageAndMaterial(0xc0c000ff);
        break;
    case kReasonBouncy:
        SetUp(mLight, 0x80ff8010, s, 64.0f, 64.0f);
        mLight.SetRate(40.0f);
        FadeImageAndMaterial(0xc0ff8000);
        break;
    case kReasonRainbow:
        SetUp(mLight, 0xffffffff, s, 64.0f, 64.0f);
        mLight.SetRate(30.0f);
        break;
    default:
        break;
    }
}

void ceOrbel::FadeImageAndMaterial(cColor colour)
{
    if (mImage)
        mImage->StartColorFade(colour, 0.25f);
    if (mMaterial)
        mMaterial->StartColorFade(colour, 0.25f);
}

// Moves the running emitters along with the orbel. Beam and ghost only fade the sprites, so there
// is nothing to move for them.
void ceOrbel::FollowTrail()
{
    switch (mCollectReason)
    {
    case kReasonMatch:
    {
        const cVector3 s = GetScreenPosition();
        Follow(mSmallLight, s, 0.0f);
        Follow(mLight, s, 64.0f);
        break;
    }
    case kReasonBomb:
        // Pre-ageing stays on until EndEffect turns it off for this reason.
        mLight.SetPreAge(true);
        mSmallLight.SetPreAge(true);
        Follow(mLight, GetScreenPosition(), 0.0f);
        break;
    case kReasonBouncy:
        Follow(mLight, GetScreenPosition(), 0.0f);
        break;
    case kReasonRainbow:
        Follow(mLight, GetScreenPosition(), 0.0f);
        // The remainder is 0 to 0xfffffe, so the sum never carries into the alpha byte, which
        // stays 0xff. A shifted value of 0x01000000 gives 0xff000001.
        mLight.SetStartColor(0xff000000u + (mRandom.Next() >> 1) % 0xffffffu);
        break;
    default:
        break;
    }
}

void ceOrbel::EndEffect()
{
    const cVector3 s = GetScreenPosition();
    const cColor colour = GetHexProperty("Color");
    switch (mCollectReason)
    {
    case kReasonMatch:
        SetUp(mSmallLight, colour, s, 0.0f, 256.0f);
        mSmallLight.EmitBurst(100);
        SetUp(mLight, ScaleColorAlpha(colour, 80), s, 64.0f, 128.0f);
        mLight.EmitBurst(50);
        break;
    case kReasonLightning:
        // Lightning starts no emitter itself, but the reason may have changed after another trail
        // began, so both are stopped.
        Stop(mLight);
        Stop(mSmallLight);
        Projectile(0xc08080ff, 6, 0xffffffff, 64, s, s, 0.75f);
        break;
    case kReasonBomb:
    case kReasonBouncy:
    case kReasonRainbow:
        Stop(mLight);
        Stop(mSmallLight);
        mLight.SetPreAge(false);
        mSmallLight.SetPreAge(false);
        break;
    default:
        break;
    }
}

// Light tints of their hues: orange to red and violet to purple sank into the dark band under them.
const ceOrbel::cFloatLook ceOrbel::kExtraTimeText{"GUI_EXTRATIME", 64, 0xffe0c8ff, 0xcfb890ff, 44};
const ceOrbel::cFloatLook ceOrbel::kSkullMatchText{"GUI_SKULLMATCH", 96, 0xffffc080, 0xcfff6850, 44};

void ceOrbel::Float(const char* textId, float size, cColor colour, cColor colour2, float height,
                    const cVector3& s)
{
    // Text x is measured from 800 and a smaller y is higher: s = (1000, 500) with height 44 gives
    // (200, 456).
    GetGameLink().ShowText({textId, size, colour, colour2, cVector3(s.x - 800.0f, s.y - height, s.z)});
}

void ceOrbel::Float(const cFloatLook& look, const cVector3& s)
{
    Float(look.textId, look.size, look.colour, look.colour2, look.height, s);
}

// Orders with the default launch and no colour index; Collect and MeterFlight fill in their own
// order where they need those fields.
void ceOrbel::Projectile(cColor colour, int32_t kind, cColor colour2, float size, const cVector3& start,
                         const cVector3& target, float duration)
{
    GetGameLink().LaunchProjectile({colour, kind, colour2, size, start, target, duration});
}
