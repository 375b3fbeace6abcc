// cLevelMeters.cpp -- the treasure meter, the endless level's time bar, scroll and rows, and the ambience
#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceProjectile.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cLevel.h"
#include "graphics/ColorFunctions.h"
#include "graphics/cSprite.h"
#include "graphics/cWaveMesh.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kPi = 3.14159265f;
// Shared by the sounds of the treasure meter and the time bar, which are drawn in the same place
// at the left edge.
constexpr float kInterfacePan = -0.6666667f;

// Colours of an endless row by depth: colour numbers 1 to 7, 18 a stone; chances in percent.
struct cRowTier
{
    int32_t fromDepth;
    // How many entries of colours are in use; the rest are zero and must not be drawn, as zero is
    // no colour number.
    int32_t count;
    // A colour listed twice is drawn twice as often, as 2, 4 and 7 are in the tier from 500.
    int32_t colours[8];
    // Rolled only when the slot did not become a power-up, so 11.55 beside a power chance of 1.75
    // gives about 11.35 percent of ordinary slots.
    float timeChance;
    float powerChance;
};
// Must stay sorted by fromDepth and begin at 0, because TierOf keeps the last entry that the depth
// has reached.
const cRowTier kRowTiers[] = {
    {0, 4, {7, 6, 5, 2}, 11.55f, 1.75f},
    {75, 4, {7, 6, 5, 1}, 11.55f, 1.75f},
    {150, 5, {1, 2, 6, 7, 5}, 13.2f, 1.75f},
    {200, 5, {7, 6, 5, 3, 4}, 14.85f, 1.75f},
    {250, 5, {1, 6, 5, 3, 4}, 16.5f, 1.75f},
    {300, 4, {1, 2, 3, 4}, 11.55f, 1.75f},
    {350, 5, {5, 1, 2, 3, 4}, 14.85f, 1.75f},
    {500, 8, {18, 2, 4, 6, 2, 4, 7, 7}, 14.85f, 3.0f},
    {600, 4, {1, 3, 5, 7}, 14.85f, 2.5f},
    {700, 7, {1, 3, 5, 7, 2, 4, 6}, 20.625f, 2.5f},
    {800, 8, {7, 5, 4, 2, 3, 7, 7, 18}, 16.5f, 3.0f},
    // From 900 on both chances fall with the depth (see TierChances).
    {900, 8, {1, 2, 3, 4, 5, 6, 7, 18}, 0.0f, 0.0f},
};
constexpr int32_t kDeepTier = 900;
constexpr int32_t kStone = 18;
// The power-up that generated rows never hold.
constexpr int32_t kNoRowPowerUp = 3;
// A pick blocked by its neighbours is redrawn. Every tier leaves at least one colour free, so this
// bound is never reached in play; it only keeps the loop finite whatever the generator gives.
constexpr int32_t kMaxRedraws = 1000;
// Height between rows of touching circles of radius 42.4 in a hexagonal packing: 84.8 times the
// sine of 60 degrees, about 73.44. It belongs with the 84.8 column pitch in AddEndlessRow; change
// both together.
constexpr float kRowHeight = 0.8660254f * 42.4f * 2.0f;
constexpr float kRowStartY = 1539.2f;
constexpr float kBrickPitch = 128.0f;

// Walks the whole table and keeps the last match: depth 180 passes 0, 75 and 150 but not 200, so
// it gets the tier from 150. A negative depth falls back to the first entry.
const cRowTier& TierOf(int32_t depth)
{
    const cRowTier* tier = &kRowTiers[0];
    for (const cRowTier& t : kRowTiers)
        if (depth >= t.fromDepth)
            tier = &t;
    return *tier;
}

// The floating texts of the treasure meter.
struct cMeterText
{
    const char* id;
    float appear, hold, vanish;
    float size;
    cColor colour, colour2;
    // Vertical speed given to the text. Since y grows downward here, negative values make it float
    // up.
    float drift;
};
// ShowMeterText picks from this by index: FireMeterShot asks for entry 0 at the first shot and
// entry 1 at the tenth.
const cMeterText kMeterTexts[] = {
    {"GUI_TPOWER", 0.25f, 1.25f, 0.5f, 96.0f, 0xFFFFFFFF, 0xCF4080FF, -64.0f},
    {"GUI_REMORBELS", 1.0f, 2.25f, 1.0f, 88.0f, 0xFFFFFFFF, 0xCFFFC020, -32.0f},
};

float Frac(float v)
{
    return v - std::floor(v);
}

} // namespace

// Fills one row from the colours of the row above and returns how many slots it used: 8 for an odd
// row, 9 for an even one. Slots past that count are left untouched, so callers must not read them.
int32_t cLevel::PickRowColours(cRandom& random, int32_t depth, bool odd, const int32_t previous[9],
                               cRowSlot out[9])
{
    const cRowTier& tier = TierOf(depth);
    // The formulas give 16.5 and 2.75 percent at depth 900 and half of that at 1800.
    const float timeChance = depth >= kDeepTier ? 14850.0f / float(depth) : tier.timeChance;
    const float powerChance = depth >= kDeepTier ? 2475.0f / float(depth) : tier.powerChance;
    auto r = [&random] { return random.Float(1.0f); };
    auto draw = [&]
    {
        // Taking 0.01 off the count keeps the index in range even for a roll of exactly 1: with
        // four colours, 3.99 truncates to 3.
        int32_t c = tier.colours[int32_t(r() * (float(tier.count) - 0.01f))];
        // A stone is drawn again once and stands only if it comes up twice, so one stone among
        // eight entries survives about 1 draw in 64.
        if (c == kStone)
            c = tier.colours[int32_t(r() * (float(tier.count) - 0.01f))];
        return c;
    };
    const int32_t slots = odd ? 8 : 9;
    // No colour is -1, so the run check cannot block the first two slots.
    int32_t last = -1, beforeLast = -1;
    for (int32_t i = 0; i < slots; ++i)
    {
        // An odd row sits half a column to the right, so its slot i touches slots i and i + 1 of
        // the nine above. An even slot touches i - 1 and i of the eight above; the clamp makes
        // slot 0 compare with entry 0 twice and slot 8 with entry 7 twice.
        const int32_t left = odd ? previous[i] : previous[std::clamp(i - 1, 0, 7)];
        const int32_t right = odd ? previous[i + 1] : previous[std::clamp(i, 0, 7)];
        int32_t c = draw();
        // Redraws while the colour equals a neighbour above or would make three in a line. Stones
        // obey the same rule, since they are stored in the previous row as a colour too.
        for (int32_t tries = 0;
             tries < kMaxRedraws && (c == left || c == right || (last == c && beforeLast == c)); ++tries)
            c = draw();
        beforeLast = last;
        last = c;
        cRowSlot& slot = out[i];
        slot.colour = c;
        slot.kind = cRowSlot::kPlain;
        if (c == kStone)
            slot.kind = cRowSlot::kStone;
        else if (100.0f * r() < powerChance && c != kNoRowPowerUp)
            slot.kind = cRowSlot::kPowerUp;
        else if (100.0f * r() < timeChance)
            slot.kind = cRowSlot::kTime;
    }
    return slots;
}

void cLevel::UpdateMeters(float dt)
{
    // Worked out once, on the first update, so mSpecialCount must hold the level's starting number
    // by then; later drops do not shrink the capacity. Ten specials give 12, as the fraction is
    // cut.
    if (!mMeterCapacityComputed)
    {
        mMeterCapacity = int32_t(1.25f * float(mSpecialCount));
        mMeterCapacityComputed = true;
    }
    if (mLevelName.IsEqualText("level_e_01"))
    {
        // UpdateTimeBar sets the end timer when time runs out, so from the next update on the bar
        // is hidden.
        if (mEndTimer == 0.0f)
            UpdateTimeBar(dt);
        else
            HideMeterBar();
    }
    else if (mType.IsEqualText("quest"))
        UpdateTreasureMeter(dt);
    else
        HideMeterBar();
}

void cLevel::HideMeterBar()
{
    if (mMeterBar)
        mMeterBar->SetVisible(false);
}

// The bar at the left edge: height from f, its picture cut from the top.
void cLevel::ShowMeterBar(const char* texture, float f)
{
    if (!mMeterBar)
        return;
    if (mMeterBarTexture != texture)
    {
        mMeterBar->SetTextureByName(texture, 0);
        mMeterBarTexture = texture;
    }
    // The playfield is centred on x 800, so 800 minus half the virtual width is the screen's left
    // edge in playfield units.
    const float halfWidth = float(int32_t(float(GetVirtualWidth())) / 2);
    mMeterBar->SetVisible(true);
    mMeterBar->SetSize(128.0f, 512.0f * f);
    // Height and y always add up to 704, so the bottom edge stays put while the top sinks: f of
    // 0.5 gives a height of 256 at y 448. The UV rectangle starts at 1 - f to match, which keeps
    // the picture from being squeezed.
    mMeterBar->SetPosition(800.0f - halfWidth, (1.0f - f) * 512.0f + 192.0f, 0.0f);
    mMeterBar->SetUVRect(0.0f, 1.0f - f, 1.0f, 1.0f);
}

// Charges fill the meter; once full it shoots its ten shots at the orbels left, a skull first.
void cLevel::UpdateTreasureMeter(float dt)
{
    // Also guards the division by the capacity further down.
    if (mMeterCapacity == 0)
    {
        HideMeterBar();
        return;
    }
    // With no specials left no more charges can be waited for, so the meter counts as full.
    if (mSpecialCount == 0)
        mMeterCount = mMeterCapacity;
    if (mMeterCount >= mMeterCapacity && mMeterFullTime < 10.0f && !mLinks->IsEditMode())
    {
        if (mMeterFullTime == 0.0f)
        {
            mLinks->PlaySound("sfx/meter_fill", 1.0f, kInterfacePan, 1.0f, false);
            SetTaskStates({TaskSlot::kSkull}, TaskSlot::kFailed);
        }
        const float before = mMeterFullTime;
        // The full time is a shot clock, not seconds: it runs from 0 to 10 at six units a second,
        // so the volley lasts about 1.7 seconds. The cap makes it land on exactly 10, which
        // FireMeterShot needs for its closing steps, and ends the volley.
        mMeterFullTime = std::min(10.0f, mMeterFullTime + 6.0f * dt);
        const int32_t whole = int32_t(mMeterFullTime);
        if (whole > int32_t(before))
            FireMeterShot(whole);
    }
    // Eases toward the true fraction, closing four times the gap per second: from 0 toward 1, a
    // step of 0.05 s adds 0.2.
    mMeterLevel += (float(mMeterCount) / float(mMeterCapacity) - mMeterLevel) * dt * 4.0f;
    // Maps 0 to 1 onto 0.137 to 0.863 of the bar's picture.
    ShowMeterBar("gui/main/treasure_meter_bar", mMeterLevel * 0.726f + 0.137f);
}

// Called once per new whole number on the shot clock, from 1 to 10. It gathers the orbels that may
// still be hit, sends a projectile at a random one and marks it so that later shots choose others.
void cLevel::FireMeterShot(int32_t whole)
{
    if (whole == 10)
    {
        if (mMeterBar)
            mMeterBar->StartColorFade(0x00FFFFFF, 1.0f);
        mLinks->FadeOutMeter();
    }
    if (whole == 1)
        ShowMeterText(0);
    mCandidates.Clear();
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cModule* child = GetChild(i);
        if (!IsOfType(child, "ORBEL"))
            continue;
        ceOrbel* orbel = static_cast<ceOrbel*>(child);
        if (!IsFieldOrbel(orbel) || orbel->IsMeterHit() ||
            (orbel->IsCollecting() && orbel->GetNoMatchTimer() == 0.0f))
            continue;
        // Every eligible orbel the loop reaches is unlocked, not just the one finally shot at.
        if (orbel->IsLocked())
            orbel->SetLocked(false);
        // Colour 16 takes precedence: the list is cut down to this orbel, so the random pick below
        // can only land on it.
        if (orbel->GetColorIndex(false) == 16)
        {
            mCandidates.Clear();
            mCandidates.PushBack(orbel);
            break;
        }
        mCandidates.PushBack(orbel);
    }
    // Counted before this shot takes its target, so two candidates mean that at least one orbel is
    // left over after the last shot.
    if (whole == 10 && mCandidates.Count() >= 2)
        ShowMeterText(1);
    if (mCandidates.Count() == 0)
        return;
    // Truncation turns the roll into an index: with three candidates, 0.7 gives 2.1 and so entry
    // 2.
    ceOrbel* target = mCandidates.At(int32_t(NextRandom() * float(mCandidates.Count())));
    cLevel* live = GetLiveLevel();
    if (ceProjectile* shot = static_cast<ceProjectile*>(live->SpawnEntity("projectile", "PROJECTILE")))
    {
        const float halfWidth = float(GetVirtualWidth()) * 0.5f;
        shot->SetKind(0x80FFFFFF, 0, 0x80FFFFFF, 128.0f);
        // The shot flies in screen units, so the target's playfield x is shifted by half the width
        // minus 800: at a width of 2134, an orbel at x 800 is aimed at on x 1067.
        shot->Launch(cVector3(64.0f, 448.0f, 0.0f),
                     target->GetLocalPosition() + cVector3(halfWidth - 800.0f, 0.0f, 0.0f), 0.5f);
        shot->SetTargetOrbel(target);
    }
    // Marked even when no projectile could be spawned, so the orbel still drops out of the next
    // shots' candidates.
    target->SetMeterHit(true);
    mMatchedCount = 0;
    mLinks->PlaySound("sfx/meter_launch", 0.8f, kInterfacePan, 1.0f, false);
}

// The index must be 0 or 1, as it goes into kMeterTexts unchecked. If no holder can be spawned,
// the text is simply left out.
void cLevel::ShowMeterText(int32_t which)
{
    const cMeterText& text = kMeterTexts[which];
    cLevel* live = GetLiveLevel();
    ceTextHolder* holder = static_cast<ceTextHolder*>(live->SpawnEntity("Text", "TEXTHOLDER"));
    if (!holder)
        return;
    if (holder->GetText())
        holder->SetFont("menufont_01");
    const float halfWidth = float(GetVirtualWidth()) * 0.5f;
    holder->Show(1, text.appear, text.hold, text.vanish, true, cVector3(halfWidth - 800.0f, 550.0f, 0.0f),
                 GetText(text.id), text.size, text.colour, text.colour2);
    holder->SetBacking(ceTextHolder::kDarkBand);
    holder->SetVelocity(cVector3(0.0f, text.drift, 0.0f));
}

// The endless level's time: 55 s for a full bar, refilled by time orbels; empty ends the level.
void cLevel::UpdateTimeBar(float dt)
{
    // A refill still pending when the bar is empty is dropped, so it cannot lift the level again
    // after time has run out.
    if (mMeterLevel <= 0.0f)
        mPendingMeterFill = 0.0f;
    if (mPendingMeterFill != 0.0f)
    {
        // Never more than is pending, so that a refill adds exactly what was given.
        const float step = std::min(mPendingMeterFill, std::max(0.1f * dt, mPendingMeterFill * dt));
        mMeterLevel += step;
        mPendingMeterFill -= step;
        if (mMeterLevel >= 1.0f)
        {
            // What would overflow a full bar is lost, not saved for later.
            mMeterLevel = 1.0f;
            mPendingMeterFill = 0.0f;
        }
        if (mPendingMeterFill <= 0.0f)
            mPendingMeterFill = 0.0f;
    }
    else if (!mTimerStarted)
    {
        // Until the timer starts the bar is held full.
        if (!mPaused)
            mMeterLevel = 1.0f;
    }
    else if (!mPaused && !IsTimeFlightOn())
    {
        mMeterLevel -= dt * 0.0181818f;
        // Below 10/45 of the bar, warns as 45 times the level sinks past a whole number. That
        // product falls by 45/55 a second, so warnings come about 1.2 seconds apart. Their pitch
        // climbs from a third to 1 as the bar empties.
        if (mMeterLevel < 0.2222222f && int32_t(45.0f * mMeterLevel) < int32_t(45.0f * mMeterLevel + dt))
        {
            mLinks->FlashMeterGlow(0xFFFF1010, 0.5f);
            mLinks->PlaySound("sfx/timewarning", 1.0f, kInterfacePan, 1.0f - 3.0f * mMeterLevel, false);
        }
    }
    ShowMeterBar("gui/main/timer_bar", std::max(0.0f, mMeterLevel) * 0.84f + 0.08f);
    if (mMeterLevel > 0.0f)
        return;
    mMeterLevel = 0.0f;
    if (mEndTimer != 0.0f)
        return;
    mLinks->PlaySound("sfx/taskfailed", 1.0f, kInterfacePan, 1.0f, false);
    mLinks->PlaySound("sfx/timewarning", 1.0f, kInterfacePan, 1.0f, false);
    mLinks->FlashMeterGlow(0xFFFF1010, 2.5f);
    // Any value other than zero marks the level as ending; this small one starts the end while
    // leaving UpdateBumpers its full second at rest.
    mEndTimer = 0.02f;
    DissolveLauncher();
    mTimerStarted = false;
}

// A time orbel's flight holds the time bar.
bool cLevel::IsTimeFlightOn() const
{
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        const cModule* child = GetChild(i);
        // The type test must come first, as the static casts after it rely on it.
        if (IsOfType(child, "PROJECTILE") && static_cast<const ceProjectile*>(child)->GetKind() == 1 &&
            !static_cast<const ceProjectile*>(child)->IsDead())
            return true;
    }
    return false;
}

// The endless playfield rises while its lowest orbel is low, adding bricks and rows beneath.
void cLevel::UpdateEndlessScroll(float dt)
{
    if (!mLevelName.IsEqualText("level_e_01") || mPaused || mMeterLevel <= 0.0f)
        return;
    // Holds the smallest y found, which is the orbel nearest the top, since y grows downward. With
    // no orbel counted it stays at 1200 and the field rises at full speed.
    float lowest = 1200.0f;
    if (cGroup* orbels = gInterpreter ? gInterpreter->FindGroup("Orbels") : nullptr)
        for (int32_t i = 0; i < orbels->GetMemberCount(); ++i)
        {
            const ceOrbel* orbel = dynamic_cast<const ceOrbel*>(orbels->GetMember(i));
            // Stones, orbels just created and the launcher's two orbels are left out, so they
            // cannot hold the scroll back.
            if (!orbel || orbel->GetKind().IsEqualText("orbel_stone") || orbel->GetAge() <= 0.1f ||
                orbel == mLoadedOrbel || orbel == mNextOrbel)
                continue;
            lowest = std::min(lowest, orbel->GetLocalPosition().y);
        }
    // Speed rises from 0 at y 700 to the cap of 384 at y 828: 760 gives 180. The actual speed
    // eases toward it, but above y 500 it is cut to zero at once.
    const float target = std::clamp((lowest - 700.0f) * 3.0f, 0.0f, 384.0f);
    mScrollSpeed += (target - mScrollSpeed) * dt * 4.0f;
    if (lowest < 500.0f)
        mScrollSpeed = 0.0f;
    const float rise = mScrollSpeed * dt;
    mEndlessDistance += rise;
    // The distance is scaled to a fraction and wrapped below 1; the background moves at twice the
    // rate of the bottom wave.
    if (mBottomWave)
        mBottomWave->SetScroll(Frac(mEndlessDistance * 0.00025f * 0.25f));
    if (mBackgroundWave)
        mBackgroundWave->SetScroll(Frac(mEndlessDistance * 0.5f * 0.00025f));
    mRowAccumulator += rise;
    mWallAccumulator += rise;
    // Existing pieces move before bricks and rows are added below, so new ones are not shifted by
    // this step's rise; their starting y already allows for it.
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cBody* child = GetChildBody(i);
        if (IsOfType(child, "ORBEL") || IsOfType(child, "TILE"))
        {
            const cVector3 p = child->GetLocalPosition();
            child->SetPositionXYZ(p.x, p.y - rise, p.z);
        }
    }
    if (mWallAccumulator > kBrickPitch)
    {
        // Starts the brick higher by the overshoot, so the spacing stays 128 at any frame rate: an
        // accumulator of 130 places it at 1537.2 and leaves 2 for the next.
        const cString y = cString::FromFloat(kRowStartY - (mWallAccumulator - kBrickPitch), 0, 2);
        // The wall's bricks stand unmirrored on both sides.
        RunLevelLine(cString::Concat("addtile brick_a 1178.00 ", y) + " 0");
        RunLevelLine(cString::Concat("addtile brick_a 298.00 ", y) + " 0");
        mWallAccumulator -= kBrickPitch;
    }
    const int32_t depth = std::max(0, DepthOfDistance(mEndlessDistance));
    if (depth != mShownDepth)
    {
        mLinks->SetDepthText(cString::Concat(cString::FromInt(depth), "m"));
        mShownDepth = depth;
    }
    // The overshoot is taken off y here, while AddEndlessRow itself subtracts the row height from
    // the accumulator.
    if (mRowAccumulator > kRowHeight)
        AddEndlessRow(kRowStartY - (mRowAccumulator - kRowHeight));
}

void cLevel::RunLevelLine(const cString& line)
{
    if (gInterpreter)
        gInterpreter->ExecuteLine(this, line);
}

void cLevel::AddEndlessRow(float y)
{
    const int32_t depth = std::max(0, DepthOfDistance(mEndlessDistance));
    // Blends the shallow colours into the deep ones: t reaches 1 at depth 900 and stops growing at
    // depth 1000.
    const float t = float(std::min(depth, 1000)) / 900.0f;
    if (mBottomWave)
        mBottomWave->SetStyle("simple", LerpColor(0xFFFF7010, 0xFF2090C0, t),
                              LerpColor(0xFFFF2000, 0xFF30D0FF, t), 0, 0);
    if (mBackgroundWave)
        mBackgroundWave->SetStyle(
            GetStringProperty("ColorMode"), LerpColor(0xFF000000, GetHexProperty("ColorDark"), t),
            LerpColor(0xFFC08010, GetHexProperty("ColorBright"), t),
            LerpColor(0xFFFF6010, GetHexProperty("ColorBottom"), t), GetHexProperty("ColorSpecial"));
    // UpdateLightRays blends between entries 0 and 1 for the first 16 rays and between 2 and 3 for
    // the others.
    mGodrayColours[0] = LerpColor(0x20C08020, 0x208080C0, t);
    mGodrayColours[1] = LerpColor(0xC0FF804F, 0xC08080FF, t);
    mGodrayColours[2] = LerpColor(0x00C08040, 0x008080C0, t);
    mGodrayColours[3] = LerpColor(0xE0FFC080, 0xE080C0FF, t);
    cRowSlot slots[9];
    const int32_t count = PickRowColours(mRandom, depth, mOddRow, mPreviousRow, slots);
    const cString yText = cString::FromFloat(y, 0, 2);
    // Indexed by the slot's kind, so the order must follow the values of that enumeration. The
    // colour number is joined straight on, so a plain slot of colour 5 becomes orbel_05; a stone
    // takes no number.
    static const char* const kKindHeads[] = {"addorbel orbel_0", "addorbel orbel_pu_0",
                                             "addorbel orbel_time_0", "addorbel orbel_stone"};
    for (int32_t i = 0; i < count; ++i)
    {
        // Odd rows start 42.4 further right, half the pitch, which is the offset PickRowColours
        // assumes for its neighbours.
        const float x = mOddRow ? 506.4f + 84.8f * float(i) : 464.0f + 84.8f * float(i);
        cString line = kKindHeads[slots[i].kind];
        if (slots[i].kind != cRowSlot::kStone)
            line += cString::FromInt(slots[i].colour);
        line += " ";
        line += cString::FromFloat(x, 0, 2);
        line += " ";
        line += yText;
        line += "  1";
        RunLevelLine(line);
    }
    // Stored for the next row's neighbour test; the ninth entry after an odd row becomes -1, which
    // equals no colour.
    for (int32_t i = 0; i < 9; ++i)
        mPreviousRow[i] = i < count ? slots[i].colour : -1;
    mOddRow = !mOddRow;
    // Subtracting rather than zeroing keeps the overshoot, so rows do not drift apart.
    mRowAccumulator -= kRowHeight;
}

// Six bubble bursts now and then, of three sizes, rising from below the playfield.
void cLevel::UpdateAmbientBursts(float dt)
{
    if (mBurstTimer != 0.0f)
    {
        mBurstTimer = std::max(0.0f, mBurstTimer - dt);
        return;
    }
    const float w = float(GetVirtualWidth());
    for (int32_t burst = 0; burst < 6; ++burst)
    {
        const float r1 = NextRandom();
        const float r2 = NextRandom();
        float s = (0.2f + 1.3f * r1) * (0.4f + 0.6f * r2);
        // One value in 0 to 11 picks the size: 1 in 12 for the largest, 2 in 12 for the middle and
        // 9 in 12 for the smallest. The first two replace s with their own.
        const int32_t k = int32_t(12.0f * NextRandom());
        cpeSimplePointEmitter* emitter;
        cVector3 position, velocity;
        float spread, speed;
        cColor colour;
        int32_t n;
        if (k == 0)
        {
            emitter = &mBubbleEmitterC;
            s = 2.0f + NextRandom();
            const bool left = NextRandom() < 0.5f;
            position.y = 1216.0f + 512.0f * NextRandom();
            // The largest bubbles start to either side, leaving a gap of 1024 units around the
            // middle.
            position.x =
                left ? -512.0f + NextRandom() * w * 0.5f : w * 0.5f + 512.0f + NextRandom() * w * 0.5f;
            velocity = cVector3(0.0f, -512.0f * s, 0.0f);
            spread = 48.0f * s;
            speed = 64.0f * s;
            colour = LerpColor(0x50FFFFFF, 0x288080FF, s / 3.0f);
            const float a = NextRandom();
            // The inner cut gives 0 to 3, so about a quarter of these bursts are empty: a of 0.6
            // and a second roll of 0.5 give 4 bubbles.
            n = int32_t(4.0f * float(int32_t(4.0f * a)) * NextRandom());
        }
        else if (k <= 2)
        {
            emitter = &mBubbleEmitterB;
            s = 0.9f + 0.6f * NextRandom();
            position.y = 1216.0f + 512.0f * NextRandom();
            position.x = -512.0f + NextRandom() * (w + 1024.0f);
            velocity = cVector3(0.0f, -256.0f * s, 0.0f);
            spread = 48.0f * s;
            speed = 48.0f * s;
            colour = LerpColor(0x40FFFFFF, 0x208080FF, 2.0f * s / 3.0f);
            const float a = NextRandom();
            n = int32_t(4.0f * float(int32_t(4.0f * a)) * NextRandom());
        }
        else
        {
            emitter = &mBubbleEmitterA;
            // Speed falls with the square of s, so slow small bubbles start further up: by 350 at
            // s 1 and by 1400 at s 0.5.
            position.y = 1216.0f + 512.0f * NextRandom() - 350.0f / (s * s);
            position.x = -512.0f + NextRandom() * (w + 1024.0f);
            velocity = cVector3(0.0f, -96.0f * s * s, 0.0f);
            spread = 48.0f * s;
            speed = 32.0f * s;
            colour = LerpColor(0x20FFFFFF, 0x108080FF, 2.0f * s / 3.0f);
            const float a = NextRandom();
            const float b = NextRandom();
            // Squaring b favours small bursts: a of 0.8 and b of 0.5 give 12 out of a ceiling of
            // 48.
            n = int32_t(16.0f * float(int32_t(4.0f * a)) * b * b);
        }
        position.z = 0.0f;
        emitter->SetEmitPosition(position, spread, 0);
        emitter->SetVelocity(velocity, speed, 0);
        emitter->SetStartColor(colour);
        emitter->SetScale(0.66f * s);
        emitter->EmitBurst(n);
    }
    mBurstTimer = 1.4f * NextRandom();
}

// Five blob bursts where a background control appears at the end.
void cLevel::PlayBlobBursts(const cVector3& position)
{
    // Place and speed are set once for all five bursts; colour, scale and a count from 5 upward
    // are rolled for each.
    mBlobEmitter.SetEmitPosition(position, 192.0f, 0);
    mBlobEmitter.SetVelocity(cVector3(0.0f, 0.0f, 0.0f), 48.0f, 0);
    for (int32_t i = 0; i < 5; ++i)
    {
        mBlobEmitter.SetStartColor(LerpColor(0x40FFC080, 0x10FFFFC0, NextRandom()));
        mBlobEmitter.SetScale(0.6f + 1.4f * NextRandom());
        mBlobEmitter.EmitBurst(int32_t((NextRandom() + 1.0f) * 5.0f));
    }
}

// The 32 rays sway and shimmer by their phases; the godrays switch picks the movement.
void cLevel::UpdateLightRays(float dt)
{
    for (int32_t i = 0; i < 32; ++i)
    {
        // One lap of the phase takes 200 seconds. The sines below run through whole cycles or meet
        // at zero where the phase wraps, so the rays do not jump.
        float p = mGodrayPhases[i] + 0.005f * dt;
        if (p >= 1.0f)
            p -= std::floor(p);
        mGodrayPhases[i] = p;
        cSprite* ray = mGodrays[i];
        if (!ray)
            continue;
        const bool bold = i < 16;
        // The product of the sines lies between -1 and 1, so t stays between 0 and 1; adding i
        // makes neighbouring rays shimmer out of step.
        const float t = 0.5f + 0.5f * std::sin(2.0f * kPi * 7.0f * p + float(i)) *
                                   std::sin(2.0f * kPi * 17.0f * p + float(i));
        const cColor colour = bold ? LerpColor(mGodrayColours[1], mGodrayColours[0], t)
                                   : LerpColor(mGodrayColours[3], mGodrayColours[2], t);
        if (ray->GetColor() != colour)
            ray->SetColor(colour);
        // An offset in b is turned along with the ray, while one in after is added unturned. Case
        // 1 therefore slides rays along their own tilted axes, and cases 2 and 4 slide them along
        // the screen's.
        cVector3 b = bold ? cVector3(-128.0f, 512.0f, 0.0f) : cVector3(-96.0f, 768.0f, 0.0f);
        cVector3 after;
        const float sway = float((i % 16) * 100 + (i / 2) * 50) + 256.0f * std::sin(2.0f * kPi * p);
        float a;
        switch (mGodraysSwitch)
        {
        case 1:
            a = 0.5235988f;
            b += cVector3(sway - 1856.0f, 384.0f * std::sin(3.0f * kPi * p) - 128.0f, 0.0f);
            break;
        case 2:
            a = -1.0471976f;
            after = cVector3(sway - 2112.0f, 256.0f * std::sin(3.0f * kPi * p) - 256.0f, 0.0f);
            break;
        case 3:
            // Swings from 67.5 degrees at phase 0 to -90 at phase 0.5 and back, so both ends of
            // the lap agree.
            a = std::fabs(p - 0.5f) * 7.0f * kPi / 4.0f - kPi / 2.0f;
            after = cVector3(-800.0f, -600.0f, 0.0f);
            break;
        case 4:
            a = -kPi / 6.0f;
            after = cVector3(sway - 2240.0f, 256.0f * std::sin(3.0f * kPi * p) - 512.0f, 0.0f);
            break;
        default:
            a = std::fabs(p - 0.5f) * kPi;
            break;
        }
        const float c = std::cos(a), s = std::sin(a);
        cMatrix m;
        m.SetRow(0, cVector3(c, s, 0.0f));
        m.SetRow(1, cVector3(-s, c, 0.0f));
        m.SetRow(2, cVector3(0.0f, 0.0f, 1.0f));
        // The first part is b multiplied by the rotation rows above, so both must use the same c
        // and s.
        m.SetTranslation(cVector3(b.x * c - b.y * s, b.x * s + b.y * c, 0.0f) + after +
                         cVector3(1760.0f, 0.0f, 0.0f));
        ray->SetLocalMatrix(m);
    }
}

// Background controls press the wave flat around them.
void cLevel::UpdateWaveGrid()
{
    if (!mBackgroundWave)
        return;
    cGroup* controls = gInterpreter ? gInterpreter->FindGroup("BGControls") : nullptr;
    for (int32_t i = 0; i <= 20; ++i)
        for (int32_t j = 0; j <= 10; ++j)
        {
            cWaveMesh::cHeight* cell = mBackgroundWave->GetHeightCell(i, j);
            if (!cell)
                continue;
            float target = 1.0f;
            // Spreads the columns over a width of 2134 centred on x 800, so column 0 lies at -267,
            // in the same units as the controls' positions.
            const float px = float(i) * 2134.0f / 21.0f - 1067.0f + 800.0f;
            const float py = float(j) * 1200.0f / 11.0f;
            for (int32_t k = 0; controls && k < controls->GetMemberCount(); ++k)
            {
                const ceGameEntity* control = dynamic_cast<const ceGameEntity*>(controls->GetMember(k));
                if (!control || control->GetStage() == 0)
                    continue;
                const cVector3 q = control->GetLocalPosition();
                const float distance = std::sqrt((q.x - px) * (q.x - px) + (q.y - py) * (q.y - py));
                // Full flattening up to 100 units away, none from 200 on, and 0.5 at 150. The
                // minimum lets the strongest control win instead of adding them up; with none
                // near, the target returns to 1.
                if (distance <= 200.0f)
                    target = std::min(target, std::max(0.0f, (distance - 100.0f) * 0.01f));
            }
            cell->target = target;
        }
}

// The launcher's bumpers rest by the walls and slide outward once the end is a second old.
void cLevel::UpdateBumpers()
{
    const bool shown = IsPlayfieldLevel();
    for (cSprite* bumper : mBumpers)
        if (bumper)
            bumper->SetVisible(shown);
    if (!shown)
        return;
    const bool endless = mLevelName.IsEqualText("level_e_01");
    // Stays 0 until the end timer passes 1, then grows with it: at 1.5 it is 256, or 461 in the
    // endless level. It is subtracted on the left and added on the right, so the bumpers part.
    const float e = std::max(0.0f, (mEndTimer - 1.0f) * (endless ? 922.0f : 512.0f));
    // At rest the left bumper stands at 307 in the endless level and at -103 elsewhere; the right
    // one stands at 1037 or 1447.
    const float left = endless ? 384.0f - (e + 271.0f) + 26.0f + 168.0f : 168.0f - (e + 271.0f);
    const float right = endless ? e + 1627.0f - 384.0f - 26.0f - 180.0f : e + 1627.0f - 180.0f;
    if (mBumpers[0])
        mBumpers[0]->SetPosition(left, 0.0f, 0.0f);
    if (mBumpers[1])
        mBumpers[1]->SetPosition(right, 0.0f, 0.0f);
}
