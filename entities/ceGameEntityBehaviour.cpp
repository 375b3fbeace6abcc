// ceGameEntityBehaviour.cpp -- the game entity's per-frame rules: controls, removal, hidden objects,
// bubbles, the state machine, colours, moves, pickups, chests and oysters
#include "entities/ceGameEntity.h"

#include <algorithm>
#include <cmath>

#include "entities/EntityPlay.h"
#include "entities/EntitySprites.h"
#include "entities/ceDetectorSphere.h"
#include "entities/ceProjectile.h"
#include "game/cLevel.h"
#include "graphics/ColorFunctions.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"
#include "sound/cSoundManager.h"

namespace
{

// Runs an entity's rules for one frame and the effects they set off. Update advances the clock
// and, when dt is not zero, lets control images write to their connected entities, counts down a
// removal, and drifts and lights hidden objects. The colour passes follow, since they turn the
// mLightColor, mOpacity and mBrightness left by those rules into sprite colours. Contacts are
// tested only after the detector and the body have moved. Chests and oysters share the burst and
// release helpers at the end, and a removal that runs out is what credits stars and lowers goals.
constexpr float kPi = 3.14159265f;
constexpr cColor kWhite = 0xFFFFFFFF;
constexpr cColor kClear = 0x00FFFFFF;
constexpr cColor kRgb = 0x00FFFFFF;
constexpr cColor kAlpha = 0xFF000000;

// The glints with coloured glows: the two colours their glow pulses between.
struct cGlintGlow
{
    // Compared with HiddenGroup() in ColourGlow; a group without a row here gets no pulse from
    // this table.
    int32_t group;
    cColor from, to;
};
const cGlintGlow kGlintGlows[] = {
    {50, 0x90000080, 0xFF60A0FF},
    {51, 0x90800000, 0xFFFF6000},
    {52, 0x90806000, 0xFFFFC060},
};

// Bubble items: a release draw p in [0, 100) below each bound gives that item.
struct cRelease
{
    // The bounds are cumulative and the first match wins, so rows must stay in rising order. A
    // draw above the last bound releases nothing.
    float below;
    const char* definition;
};
const cRelease kChestReleases[] = {
    {5.0f, "controls/ho_starcoin"},
    {20.0f, "controls/ho_hint"},
    {66.0f, "controls/ho_star"},
};
const cRelease kOysterReleases[] = {
    {1.0f, "controls/ho_starcoin"},
    {20.0f, "controls/ho_hint"},
    {66.0f, "controls/ho_star"},
};

// A released item starts its life 6 s in, past a star's first five pinned seconds.
constexpr float kReleasedAge = 6.0f;
// A released item rises slowly at first, so that a player who did not expect it has time to see it
// and click it before it floats off the top.
constexpr float kReleasedHover = 8.0f;
// Speeds in units a second. RunBubble negates them, because y grows downward.
constexpr float kHoverRise = 24.0f;
constexpr float kBubbleRise = 256.0f;
// The collectible's spark flies to the lower right of the screen in 1 s.
constexpr cColor kPickupColour = 0xC0FFC080;
constexpr float kPickupSize = 64.0f;

// Pulse of 10 s between 0 and 1.
float Pulse(float t)
{
    // The sine has a period of 2 / 0.2 = 10 s. It gives 0.5 at t = 0, 1 at 2.5 s and 0 at 7.5 s.
    return (std::sin(0.2f * kPi * t) + 1.0f) / 2.0f;
}

// blend(0 -> the colour's alpha, s) as an alpha alone.
cColor ScaledAlpha(cColor colour, float s)
{
    // The mask clears the colour bits, so the result can be ORed onto an rgb value without
    // disturbing it.
    return BlendColor(0, colour & kAlpha, s) & kAlpha;
}

cColor BreathingAlpha(float t)
{
    // The product of the two sines stays within -1 to 1, so the weight stays within 0 to 1. The
    // quick wave takes about 6.7 s and the slow one, about 29 s, swells and flattens it.
    return BlendColor(0x40000000, 0xFF000000,
                      0.5f + 0.5f * std::sin(0.3f * kPi * t) * std::sin(0.07f * kPi * t));
}

float Clamp01(float v)
{
    return std::clamp(v, 0.0f, 1.0f);
}

void PlayAt(const char* sound, float volume, float x, float pitch)
{
    // Turns a screen x into a side position: 800 gives 0, 1600 gives about 0.67 and 0 gives about
    // -0.67. Without a manager the call is silent.
    if (cSoundManager* manager = cSoundManager::GetInstance())
        manager->PlaySound(sound, volume, (x - 800.0f) / 1200.0f, pitch, false);
}

} // namespace

void ceGameEntity::Update(float dt1, float dt)
{
    // 1.
    mInternalTimer += dt;
    const cString type = GetStringProperty("Type");
    // 2-11. A paused frame runs none of the rules.
    if (dt != 0.0f)
    {
        RunControl(dt);
        if (mStateTimer != 0.0f)
            mStateTimer = std::max(0.0f, mStateTimer - dt);
        RunRemoval(dt);
        if (type == "hidden")
            RunHidden(dt);
        if (type == "collectible" && mGlow)
            mGlow->SetColor(BlendColor(0x40800000, 0xC0FFA060, Pulse(mInternalTimer)));
        ColourImage();
        ColourGlow();
        // Comes after the state machine, so a move that ends here is first handled as kShown on
        // the next frame.
        if (mState == kMoving)
            RunMove(dt);
    }
    // 12.
    const cVector3 at = GetLocalPosition();
    // The detector must follow the entity before the contact test below, or it would be tested
    // where the entity stood a frame ago.
    if (ceDetectorSphere* detector = mDetector.Get())
        detector->SetPosition(cVector3(at.x, at.y, 0.0f));
    cBody::Update(dt1, dt);
    // A running removal blocks a second pickup, so one collectible cannot be credited twice.
    if (type == "collectible" && mDetector.Get() && mRemovalTimer == 0.0f &&
        FindContactOrbel(mDetector.Get()))
        PickUp();
    cMatrix& local = GetLocalMatrix();
    // Row 3 holds the position, so depth becomes the negated y: an entity at y 600 lies at z -600.
    // Done last, it overrides whatever z the moves above have set.
    local.At(3, 2) = -local.At(3, 1);
}

// 3. The control images act on the game entities connected to them.
void ceGameEntity::RunControl(float dt)
{
    const bool spin = mDefinition == "controls/image_spin";
    const bool brightness = mDefinition == "controls/image_br";
    const bool opacity = mDefinition == "controls/image_ar";
    const bool flicker = mDefinition == "controls/image_ho_vollight";
    if (!spin && !brightness && !opacity && !flicker)
        return;
    const cVector3 at = GetLocalPosition();
    const float t = mInternalTimer;
    for (int32_t i = 0; i < GetOutgoingCount(); ++i)
    {
        // Connections that are not game entities are skipped.
        ceGameEntity* c = dynamic_cast<ceGameEntity*>(GetOutgoing(i));
        if (!c)
            continue;
        const cVector3 to = c->GetLocalPosition();
        const float d = std::sqrt((to.x - at.x) * (to.x - at.x) + (to.y - at.y) * (to.y - at.y));
        if (spin)
        {
            // Turns about its own origin, the farther from the control the faster.
            const float angle = (to.x - at.x) * dt * 0.01f;
            cMatrix turn;
            const float cs = std::cos(angle), sn = std::sin(angle);
            turn.SetRow(0, cVector3(cs, sn, 0.0f));
            turn.SetRow(1, cVector3(-sn, cs, 0.0f));
            // The turn goes on the left so that it acts before the local matrix; on the right it
            // would swing the entity around the parent's origin.
            c->SetLocalMatrix(cMatrix::MultiplyAffine(turn, c->GetLocalMatrix()));
        }
        else if (brightness)
        {
            // Full brightness up to 64 units away, 0.5 at 96 and none from 128 on. The value is
            // assigned, not combined, so of two controls on one entity the later to update
            // decides.
            c->mBrightness = Clamp01(2.0f - d / 64.0f);
        }
        else if (opacity)
        {
            c->mOpacity = Clamp01(2.0f - d / 64.0f);
        }
        else
        {
            // Distance enters both as phase and as frequency, so images at different distances
            // flicker out of step. The product of sines lies within -1 to 1, which keeps the
            // opacity between 0.1 and 1.
            c->mOpacity = Clamp01(0.55f + 0.45f * std::sin(d + 8.0f * kPi * t * (0.01f + 0.0003f * d)) *
                                              std::sin(d + 10.0f * kPi * t * (0.033f + 0.00005f * d)));
        }
    }
}

// 5.
void ceGameEntity::RunRemoval(float dt)
{
    // Zero means that no removal is running, not that one has just ended.
    if (mRemovalTimer == 0.0f)
        return;
    const float before = mRemovalTimer;
    mRemovalTimer -= dt;
    // Tests the crossing of 4 s rather than a value, so it fires once whatever the frame length:
    // 4.1 less 0.2 gives 3.9 and credits the star. A star is thus counted before its removal ends,
    // while a collectible waits for the end below.
    if (before >= 4.0f && mRemovalTimer < 4.0f && mDefinition == "controls/ho_star")
        CreditStars();
    if (mRemovalTimer > 0.0f)
        return;
    const cString type = GetStringProperty("Type");
    // Group 100 is the key, whose effect comes when its removal has run out.
    if (HiddenGroup() == 100)
        OpenChestOfGroup();
    if (type == "hidden")
        LowerHiddenGoals();
    if (type == "collectible")
        CreditStars();
    Kill();
    // The countdown usually ends slightly below zero, and a nonzero timer would count as a removal
    // still running.
    mRemovalTimer = 0.0f;
}

void ceGameEntity::CreditStars()
{
    cLevel* level = GetPlayLevel();
    if (!level)
        return;
    // One call takes one star off each active star task. The target counts down, so a task at 1
    // reaches 0 and is done; tasks already at 0 are passed over.
    for (int32_t i = 0; i < 3; ++i)
    {
        TaskSlot& slot = level->GetTaskSlot(i);
        if (slot.kind != TaskSlot::kStars || slot.state != TaskSlot::kActive || slot.target <= 0)
            continue;
        slot.target -= 1;
        if (slot.target == 0)
            slot.state = TaskSlot::kDone;
    }
}

void ceGameEntity::LowerHiddenGoals()
{
    cLevel* level = GetPlayLevel();
    if (!level)
        return;
    const int32_t group = HiddenGroup();
    for (int32_t i = 0; i < 3; ++i)
    {
        cLevel::HiddenGoal& goal = level->GetHiddenGoal(i);
        // Goals stop at zero, so finding more objects than asked for does no harm to the count.
        if (goal.id == group && goal.remaining > 0)
            goal.remaining -= 1;
    }
}

// A key opens the last chest of the hidden objects.
void ceGameEntity::OpenChestOfGroup()
{
    cGroup* objects = gInterpreter ? gInterpreter->GetGroup("HOs") : nullptr;
    ceGameEntity* chest = nullptr;
    for (int32_t i = 0; objects && i < objects->GetMemberCount(); ++i)
    {
        ceGameEntity* member = dynamic_cast<ceGameEntity*>(objects->GetMember(i));
        // There is no break, so a later member replaces an earlier one. Without an interpreter or
        // group the loop does not run and nothing opens.
        if (member && member->HiddenGroup() == 200)
            chest = member;
    }
    if (chest)
        chest->OpenChest();
}

// 6.
void ceGameEntity::RunHidden(float dt)
{
    const int32_t group = HiddenGroup();
    const float size = mProperties[kPropSize]->GetValue(0);
    const float t = mInternalTimer;
    // 6.1-6.2 Breathing and drifting.
    if (group == 15 && mImage)
        mImage->SetSize(size + 0.15f * size * std::sin(0.3f * kPi * t),
                        size + 0.15f * size * std::cos(0.3f * kPi * t));
    if ((group == 15 || group == 16) && mImage)
        mImage->SetPosition(0.3f * size * std::sin(0.02f * kPi * t) - mImage->GetWidth() / 2.0f,
                            0.3f * size * std::cos(0.013f * kPi * t) - mImage->GetHeight() / 2.0f, 0.0f);
    // 6.3
    if (group == 101 && PlayIsInteractive(GetPlayLevel()))
        RunBubble(dt);
    // 6.4
    RunStateMachine(dt);
}

void ceGameEntity::RunBubble(float dt)
{
    const float t = mInternalTimer;
    // 1. A star placed by a script waits out of sight for its first five seconds.
    if (t < 5.0f && mDefinition == "controls/ho_star")
        SetPosition(cVector3(0.0f, -256.0f, 0.0f));
    // Read after the pin above, so that the step below starts from the pinned place.
    const cVector3 at = GetLocalPosition();
    cVector3& v = mVelocity;
    // 2.
    if (mDefinition == "controls/ho_hint")
    {
        // Drawn toward the screen centre.
        v -= v * dt;
        // A spring toward (800, 600): at x = 1000 it pulls left by 20 units a second squared.
        v.x += (at.x - 800.0f) * -0.1f * dt;
        v.y += (at.y - 600.0f) * -0.1f * dt;
    }
    else
    {
        // Rising toward 256 units a second; slowly while a released item hovers.
        const float rise = mHoverLeft > 0.0f ? kHoverRise : kBubbleRise;
        mHoverLeft = std::max(0.0f, mHoverLeft - dt);
        v.x -= v.x * dt;
        // Closes in on the rising speed instead of jumping to it, so a bubble at rest gathers way
        // over a few seconds.
        v.y += (-rise - v.y) * dt;
        v.z -= v.z * dt;
        // Pulls sideways only, keeping bubbles near the middle column while they stay free to
        // leave at the top.
        v.x += (at.x - 800.0f) * -0.2f * dt;
    }
    // 3.
    v.y += (64.0f * mRandom.Float(1.0f) - 32.0f) * dt * 40.0f;
    v.x += (64.0f * mRandom.Float(1.0f) - 32.0f) * dt * 40.0f;
    // 4.
    SetPosition(at + v * dt);
    // 5. Off the top of the screen: a star coin is gone, anything else comes up again from below.
    if (GetLocalPosition().y < -256.0f)
    {
        if (mDefinition == "controls/ho_starcoin")
        {
            Kill();
        }
        else
        {
            // Comes back at a random x and between 1600 and 10000 down. At 256 units a second the
            // extra 8400 spreads the returns over about 33 s, so bubbles do not come back
            // together.
            const float r1 = mRandom.Float(1.0f);
            const float r2 = mRandom.Float(1.0f);
            SetPositionXYZ(1600.0f * r2, 1600.0f + 8400.0f * r1, 0.0f);
        }
    }
}

// Makes at most one state change a call. Appearing ends in shown; glints go on through waiting,
// brightening and dimming back to shown, and oysters alternate between shown and waiting. In most
// states the colour comes from the level's wave and the alpha from the state. A moving entity
// falls to the default and keeps its last light.
void ceGameEntity::RunStateMachine(float dt)
{
    cLevel* level = GetPlayLevel();
    const cColor wave = PlayWaveColourAt(level, GetLocalPosition());
    const cColor waveRgb = wave & kRgb;
    const int32_t group = HiddenGroup();
    const bool glint = IsGlint();
    const float t = mInternalTimer;
    switch (mState)
    {
    case kAppearing:
        // The delay shows the object at alpha 0, and the fade starts only on a later frame, once
        // the delay has reached exactly 0.
        if (mDelay != 0.0f)
        {
            mLightColor = waveRgb;
            mDelay = std::max(0.0f, mDelay - dt);
        }
        else if (mFadeDuration == 0.0f)
        {
            mState = kShown;
        }
        else if (mWaiting)
        {
            // Held back while two released objects of its group are still to be found.
            int32_t released = 0;
            cGroup* objects = gInterpreter ? gInterpreter->GetGroup("HOs") : nullptr;
            for (int32_t i = 0; objects && i < objects->GetMemberCount(); ++i)
            {
                ceGameEntity* other = dynamic_cast<ceGameEntity*>(objects->GetMember(i));
                if (other && !other->mWaiting && other->HiddenGroup() == 17)
                    ++released;
            }
            // The flag is cleared at once, so another waiting object updated later in the same
            // frame already sees this one as released.
            if (released < 2)
                mWaiting = false;
        }
        else
        {
            // Clamping to the duration is what lets the equality test below hold exactly and end
            // the fade.
            mFadeElapsed = std::min(mFadeElapsed + dt, mFadeDuration);
            // Group 15 fades toward its breathing alpha, so its light does not jump when kShown
            // takes over.
            const cColor full = group == 15 ? BreathingAlpha(t) : kAlpha;
            mLightColor = waveRgb | BlendColor(0, full, mFadeElapsed / mFadeDuration);
            if (mFadeElapsed == mFadeDuration)
            {
                mFadeElapsed = 0.0f;
                mFadeDuration = 0.0f;
                mState = kShown;
            }
        }
        break;
    case kWaiting:
        if (mDelay != 0.0f)
        {
            // While waiting, a glint stays faint and an oyster fully visible; others are invisible
            // until they brighten.
            mLightColor = waveRgb | (glint ? 0x20000000u : group == 300 ? kAlpha : 0u);
            mDelay = std::max(0.0f, mDelay - dt);
        }
        else if (group == 300)
        {
            ToggleOyster();
            mState = kShown;
        }
        else
        {
            // Sets the length of the rise only; the fall gets its own length when the rise ends.
            mFadeDuration = glint ? 2.0f : 0.5f;
            mFadeElapsed = 0.0f;
            mState = kBrightening;
        }
        break;
    case kShown:
        if (glint)
        {
            mLightColor = waveRgb | 0x20000000u;
            mState = kWaiting;
            // A glint spends one update in this state, then rests 5 to 20 s before its next flash.
            mDelay = 5.0f + 15.0f * LevelDraw();
        }
        else if (group == 101)
        {
            // The reverse of the other cases: white colour with the wave's own alpha.
            mLightColor = wave | kRgb;
        }
        else if (group == 15)
        {
            mLightColor = waveRgb | BreathingAlpha(t);
        }
        else
        {
            mLightColor = waveRgb | kAlpha;
        }
        if (group == 300)
        {
            // Closed for 3 to 15 s, open for 1 to 4 s.
            mState = kWaiting;
            const cString picture = PictureName();
            // The last letter of the picture tells the state, as ToggleOyster writes it. The
            // length test keeps At off an empty name, and an oyster without a picture takes the
            // short delay.
            const bool closed = picture.Length() > 0 && picture.At(picture.Length() - 1) == 'a';
            mDelay = closed ? 3.0f + 12.0f * LevelDraw() : 1.0f + 3.0f * LevelDraw();
        }
        break;
    case kBrightening:
    case kDimming:
        // Guards the division below.
        if (mFadeDuration == 0.0f)
            break;
        mFadeElapsed = std::min(mFadeElapsed + dt, mFadeDuration);
        {
            const float s = mFadeElapsed / mFadeDuration;
            const bool up = mState == kBrightening;
            // Glints swing between alpha 0x20 and 0xC0, others between 0 and full. Dimming uses
            // the same ends swapped, so it starts where brightening stopped.
            const cColor from = glint ? (up ? 0x20000000u : 0xC0000000u) : (up ? 0u : kAlpha);
            const cColor to = glint ? (up ? 0xC0000000u : 0x20000000u) : (up ? kAlpha : 0u);
            mLightColor = waveRgb | BlendColor(from, to, s);
        }
        if (mFadeElapsed == mFadeDuration)
        {
            mFadeElapsed = 0.0f;
            if (mState == kBrightening)
            {
                mFadeDuration = glint ? 2.0f : 1.5f;
                mState = kDimming;
            }
            else
            {
                mFadeDuration = 0.0f;
                mState = kShown;
            }
        }
        break;
    default:
        break;
    }
}

// 8.
void ceGameEntity::ColourImage()
{
    if (!mImage)
        return;
    const cString type = GetStringProperty("Type");
    if (type == "image" || type == "imagea")
    {
        // A picture that is clear, or on its way there, is left alone; otherwise the opacity fades
        // below would bring it back.
        const bool clearing =
            mImage->GetColor() == kClear || (mImage->IsFading() && mImage->GetFadeTarget() == kClear);
        if (!clearing && mOpacity != 1.0f)
            mImage->StartColorFade(BlendColor(kClear, kWhite, mOpacity), 0.25f);
        // Back to exactly 1: the picture returns to full alpha.
        else if (!clearing && mLastOpacity != 1.0f)
            mImage->StartColorFade(kWhite, 0.25f);
        if (type == "imagea")
            mImage->SetMaterialByName("GAME/080_additive");
    }
    else
    {
        const cColor rgb = BlendColor(0, mLightColor & kRgb, mBrightness) & kRgb;
        cColor colour;
        // In its last second the remaining time caps the opacity: at 0.4 s left it is at most 0.4.
        // Before that mOpacity is the smaller and nothing changes. Group 101 disappears as soon as
        // removal begins.
        if (mRemovalTimer != 0.0f)
            colour =
                HiddenGroup() == 101 ? 0u : rgb | ScaledAlpha(mLightColor, std::min(mOpacity, mRemovalTimer));
        else
            colour = rgb | ScaledAlpha(mLightColor, mOpacity);
        mImage->SetColor(colour);
    }
    // Stored after the comparison above, which needs the previous frame's value to notice a return
    // to 1.
    mLastOpacity = mOpacity;
}

// 9.
void ceGameEntity::ColourGlow()
{
    if (!mGlow)
        return;
    const int32_t group = HiddenGroup();
    // The light's alpha scales the glow, so it fades with the picture. Full alpha gives 255 / 256,
    // just under 1.
    const float light = float(mLightColor >> 24) / 256.0f;
    for (const cGlintGlow& g : kGlintGlows)
    {
        if (g.group != group)
            continue;
        const float a = light * (mRemovalTimer != 0.0f ? std::min(mRemovalTimer, mOpacity) : mOpacity);
        mGlow->SetColor(BlendColor(0, BlendColor(g.from, g.to, Pulse(mInternalTimer)), a));
        return;
    }
    // These groups keep the glow colour they already have.
    if (group >= 53 && group <= 59)
        return;
    if (mDefinition == "controls/ho_star")
    {
        if (mRemovalTimer != 0.0f)
            mGlow->SetColor(0);
        else
            mGlow->SetColor(
                BlendColor(0, BlendColor(0x90800000, 0xFFFFA060, Pulse(mInternalTimer)), light * mOpacity));
    }
}

// 10. Modes 0 and 1 ease in and out; any other mode moves at an even pace.
void ceGameEntity::RunMove(float dt)
{
    // A move without length ends at once, which also keeps the division below from a zero
    // duration.
    if (mMoveDuration == 0.0f)
    {
        mState = kShown;
        return;
    }
    mMoveElapsed = std::min(mMoveElapsed + dt, mMoveDuration);
    const float u = mMoveElapsed / mMoveDuration;
    // A target body is followed while it moves. Once there is none, the last position read remains
    // the goal.
    if (cBody* body = mMoveTargetBody.Get())
        mMoveTarget = body->GetLocalPosition();
    float e = u;
    // Both curves meet at 0.5 halfway. At u = 0.25 the square gives 0.125 and the cube 0.0625, so
    // mode 1 starts more gently and is quicker in the middle.
    if (mMoveMode == 0)
        e = u < 0.5f ? 2.0f * u * u : 1.0f - 2.0f * (1.0f - u) * (1.0f - u);
    else if (mMoveMode == 1)
        e = u < 0.5f ? 4.0f * u * u * u : 1.0f - 4.0f * (1.0f - u) * (1.0f - u) * (1.0f - u);
    // Worked out from the start each time rather than added up, so no rounding error gathers along
    // the way.
    SetPosition(mMoveStart + (mMoveTarget - mMoveStart) * e);
    if (mMoveElapsed == mMoveDuration)
    {
        mMoveDuration = 0.0f;
        mMoveElapsed = 0.0f;
        mMoveTargetBody.Set(nullptr);
        mState = kShown;
    }
}

// 12.3 An orbel touched the collectible: a spark flies to the star counter and the entity goes.
void ceGameEntity::PickUp()
{
    const cVector3 screen = GetScreenPosition();
    cLevel* level = GetPlayLevel();
    // Without a level or a projectile class there is no spark, but the sound and the removal still
    // follow.
    cBody* spawned = level ? level->SpawnEntity("projectile", "PROJECTILE") : nullptr;
    if (ceProjectile* spark = dynamic_cast<ceProjectile*>(spawned))
    {
        spark->SetPosition(screen);
        spark->SetKind(kPickupColour, ceProjectile::kSpark, kWhite, kPickupSize);
        spark->Launch(screen, cVector3(float(GetPlayWidth()) - 68.0f, 1132.0f, 0.0f), 1.0f);
    }
    PlayAt("sfx/gui_star", 0.5f + 0.19999999f * mRandom.Float(1.0f), screen.x, 1.0f);
    if (ceDetectorSphere* detector = mDetector.Get())
        detector->Kill();
    // With no detector left, the contact test in Update cannot pass again.
    mDetector.Set(nullptr);
    // The star itself is credited by RunRemoval when this removal runs out.
    StartRemoval();
}

// Chests and oysters.

cString ceGameEntity::PictureName()
{
    // Gives an empty name when there is no sprite or texture; callers must test for that before
    // they look at the last letter.
    cTexture* texture = mImage ? mImage->GetPartTexture(0, 0) : nullptr;
    return texture ? texture->GetName() : cString();
}

void ceGameEntity::SetUpBursts()
{
    const float size = mProperties[kPropSize]->GetValue(0);
    const cVector3 at = GetLocalPosition();
    // Set again on each call, because the previous burst left the scale at 0.5. The emitters take
    // the entity's place now, so this must come before anything is emitted.
    mFirstEmitter.SetScale(0.3f);
    mFirstEmitter.SetEmitPosition(at, 0.5f * size, 0);
    mFirstEmitter.SetVelocity(cVector3(0.0f, -48.0f, 0.0f), 32.0f, 0);
    mFirstEmitter.SetStartColor(0x80FFFFFF);
    mSecondEmitter.SetEmitPosition(at, 0.8f * size, 0);
    mSecondEmitter.SetVelocity(cVector3(), 32.0f, 0);
}

void ceGameEntity::BlobPasses(int32_t n0)
{
    for (int pass = 0; pass < 5; ++pass)
    {
        const float r1 = mRandom.Float(1.0f);
        const float r2 = mRandom.Float(1.0f);
        const float r3 = mRandom.Float(1.0f);
        mSecondEmitter.SetStartColor(BlendColor(0x10FFFFC0, 0x40FFC080, r1));
        mSecondEmitter.SetScale(0.6f + 1.4f * r2);
        // The cast cuts off the fraction before the whole-number halving: n0 = 8 with r3 = 0.5
        // gives 12 / 2 = 6, and n0 = 5 gives 7 / 2 = 3. The draws are made once a pass, so all
        // targets get the same colour, scale and number.
        const int32_t n = int32_t((r3 + 1.0f) * float(n0)) / 2;
        for (int32_t i = 0; i < mSecondEmitter.GetTargetCount(); ++i)
            mSecondEmitter.Emit(mSecondEmitter.GetTarget(i), n);
    }
}

void ceGameEntity::ToggleOyster()
{
    // 1.
    SetUpBursts();
    // An oyster without a picture has nothing to open.
    const cString picture = PictureName();
    if (picture.IsEmpty())
        return;
    // Pictures come in pairs that differ in the last letter, a for closed and b for open, so the
    // stem serves both ways.
    const cString stem = picture.Left(picture.Length() - 1);
    const float x = GetLocalPosition().x;
    if (picture.At(picture.Length() - 1) == 'a')
    {
        // 2. Opens, and may release a bubble item.
        PlayAt("sfx/oyster_open", 1.0f, x, 0.0f);
        mImage->SetTextureByName(stem + "b", 0);
        mFirstEmitter.EmitBurst(30);
        mFirstEmitter.SetScale(0.5f);
        mFirstEmitter.EmitBurst(30);
        BlobPasses(8);
        // One draw decides: 0.5 gives a star coin, 10 a hint, 40 a star and 80 nothing. The break
        // matters because 0.5 lies below all three bounds.
        const float p = 100.0f * LevelDraw();
        for (const cRelease& release : kOysterReleases)
        {
            if (p < release.below)
            {
                Release(release.definition, GetLocalPosition());
                break;
            }
        }
        return;
    }
    // 3. Closes.
    PlayAt("sfx/oyster_close", 1.0f, x, 0.0f);
    mImage->SetTextureByName(stem + "a", 0);
    mFirstEmitter.EmitBurst(30);
    mFirstEmitter.SetScale(0.5f);
    mFirstEmitter.EmitBurst(10);
    BlobPasses(5);
}

void ceGameEntity::OpenChest()
{
    // 1.
    SetUpBursts();
    // 2. Open already, or without a picture.
    const cString picture = PictureName();
    // Opening changes the last letter to b, so a second call stops here and a chest pays out once.
    if (picture.IsEmpty() || picture.At(picture.Length() - 1) != 'a')
        return;
    const cVector3 at = GetLocalPosition();
    // 3-4.
    PlayAt("sfx/chest_open", 1.0f, at.x, 0.0f);
    mImage->SetTextureByName(picture.Left(picture.Length() - 1) + "b", 0);
    // 5.
    for (int32_t i = 0; i < mFirstEmitter.GetTargetCount(); ++i)
        mFirstEmitter.Emit(mFirstEmitter.GetTarget(i), 15);
    mFirstEmitter.SetScale(0.5f);
    for (int32_t i = 0; i < mFirstEmitter.GetTargetCount(); ++i)
        mFirstEmitter.Emit(mFirstEmitter.GetTarget(i), 15);
    // 6.
    BlobPasses(8);
    // 7. Five slots side by side.
    for (int32_t k = -2; k <= 2; ++k)
    {
        // Each slot draws for itself, so a chest releases from none to five items, placed from 48
        // left to 48 right of its middle.
        const float p = 100.0f * LevelDraw();
        for (const cRelease& release : kChestReleases)
        {
            if (p < release.below)
            {
                Release(release.definition, cVector3(at.x + 24.0f * float(k), at.y, at.z));
                break;
            }
        }
    }
}

// A bubble item: a level without the classes releases nothing.
void ceGameEntity::Release(const char* definition, const cVector3& at)
{
    cLevel* level = GetPlayLevel();
    ceGameEntity* item =
        level ? dynamic_cast<ceGameEntity*>(level->SpawnEntity("bubble", "GAMEENTITY")) : nullptr;
    if (!item)
        return;
    item->LoadDefinition(definition);
    item->SetPosition(at);
    // Without this age RunBubble would pin a released star above the screen instead of letting it
    // rise from here.
    item->SetInternalTimer(kReleasedAge);
    item->mHoverLeft = kReleasedHover;
}
