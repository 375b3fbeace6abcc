// ceProjectile.cpp -- a flying visual effect: sparks, bolts, beams and halos drawn on the HUD
#include "entities/ceProjectile.h"

#include <algorithm>
#include <cmath>

#include "entities/EntityPlay.h"
#include "entities/EntitySprites.h"
#include "entities/ceOrbel.h"
#include "game/WholeNumber.h"
#include "game/cLevel.h"
#include "graphics/ColorFunctions.h"
#include "graphics/ModelResources.h"
#include "graphics/cSprite.h"
#include "kernel/cTarq.h"
#include "gui/ciImagePanel.h"
#include "screens/cGameInterface.h"
#include "sound/cSoundManager.h"

namespace
{

constexpr float kPi = 3.14159265f;
// White with zero alpha, so the sprites stay unseen from Init until the first flying update
// colours them.
constexpr cColor kClear = 0x00FFFFFF;
const char* const kMaterial = "SYSTEM/additivegui";
const char* const kBlob = "particles/blob_01";
const char* const kGlowTexture = "particles/glow_a";

// How each kind draws its core and glow (a texture of its own, a fixed size, a turn) and how wide its
// halo is in multiples of the size; kinds 0, 1 and 10 keep the blob and glow and size all three.
struct cKindLook
{
    int32_t kind;
    const char* core;
    const char* glow;
    float coreHeight;
    float glowHeight;
    float width;
    float turn;
    float halo;
    // Where the core and glow hang from the point.
    cVector3 reach;
};
// Each core reaches half its height away from the point, so a sprite centred there ends at the
// point: 1536 / 2 = 768 upward for lightning, 2400 / 2 = 1200 sideways for the turned beams, 1600
// / 2 = 800 downward. Y grows downward.
const cKindLook kLooks[] = {
    {ceProjectile::kLightning, "particles/prtcl_lightning_01", "particles/prtcl_lightning_02", 1536.0f,
     1024.0f, 128.0f, 0.0f, 10.0f, cVector3(0.0f, -768.0f, 0.0f)},
    {ceProjectile::kBeamLeft, "particles/light_vol_bold", "particles/light_vol_slim", 2400.0f, 2400.0f,
     256.0f, kPi / 2.0f, 6.0f, cVector3(-1200.0f, 0.0f, 0.0f)},
    {ceProjectile::kBeamRight, "particles/light_vol_bold", "particles/light_vol_slim", 2400.0f, 2400.0f,
     256.0f, -kPi / 2.0f, 6.0f, cVector3(1200.0f, 0.0f, 0.0f)},
    {ceProjectile::kBeamDown, "particles/light_vol_bold", "particles/light_vol_slim", 1600.0f, 1600.0f,
     256.0f, 0.0f, 6.0f, cVector3(0.0f, 800.0f, 0.0f)},
};

// Null is an ordinary answer: it tells SetKind and PlaceSprites to treat the kind as blob and glow
// centred on the point.
const cKindLook* LookOf(int32_t kind)
{
    for (const cKindLook& look : kLooks)
        if (look.kind == kind)
            return &look;
    return nullptr;
}

// S(k, f): the colour with its alpha scaled by f / 256.
cColor S(cColor colour, float f)
{
    return ScaleColorAlpha(colour, WholeNumber(f));
}

// An emitter aimed from a point: spread, speed and colour, every other setting at rest.
void Aim(cpeSimplePointEmitter& emitter, const cVector3& point, float spread, float speed, cColor colour)
{
    // The rate is left alone, so one emitter can serve both bursts and a trail.
    emitter.SetEmitPosition(point, spread, 0);
    emitter.SetVelocity(cVector3(), speed, 0);
    emitter.SetStartColor(colour);
}

// The trails' rates are the particles per second themselves (SetRate halves what it is given).
void SetTrailRate(cpeSimplePointEmitter& emitter, float perSecond)
{
    emitter.SetRate(perSecond * 2.0f);
}

// A texture that is not found leaves the sprite with the picture it has.
void Retexture(cSprite* sprite, const char* texture)
{
    if (cTexture* found = ModelFindTexture(texture))
        sprite->SetPartTexture(0, found, 0);
}

} // namespace

ceProjectile::ceProjectile()
{
    SetType("PROJECTILE");
    RegisterCommands();
}

// The pointers are still null when Init never ran, and deleting null does nothing.
ceProjectile::~ceProjectile()
{
    delete mCore;
    delete mGlow;
    delete mHalo;
}

cBody* ceProjectile::Spawn(const cString& name)
{
    ceProjectile* projectile = new ceProjectile();
    projectile->SetName(name);
    return projectile;
}

ceOrbel* ceProjectile::GetTargetOrbel() const
{
    return mTargetOrbel.Get();
}

void ceProjectile::SetTargetOrbel(ceOrbel* orbel)
{
    mTargetOrbel.Set(orbel);
}

void ceProjectile::UpdateProperty(cProperty* property)
{
    cBody::UpdateProperty(property);
}

void ceProjectile::CommitProperty(cProperty* property)
{
    cBody::CommitProperty(property);
}

void ceProjectile::Init()
{
    // 1-2.
    JoinGroup("Projectiles");
    mRandom = cRandom(DrawEntitySeed());
    // A repeated Init only rejoins the group and reseeds; going on would leak the three sprites
    // and bind the emitters a second time.
    if (mCore)
        return;
    // 3.
    mCore = MakeEntitySprite(kBlob, kMaterial);
    mGlow = MakeEntitySprite(kGlowTexture, kMaterial);
    mHalo = MakeEntitySprite(kBlob, kMaterial);
    // Starting widths for core, glow and halo, in that order; SetKind replaces them.
    const float widths[] = {32.0f, 64.0f, 256.0f};
    cSprite* sprites[] = {mCore, mGlow, mHalo};
    for (int i = 0; i < 3; ++i)
    {
        sprites[i]->SetColor(kClear);
        sprites[i]->SetVisible(true);
        sprites[i]->SetWidthKeepAspect(widths[i]);
    }
    cGameInterface* hud = GetPlayHud();
    if (!hud)
        return;
    if (ciImagePanel* host = hud->GetParticleHost())
        for (cSprite* sprite : sprites)
            host->ShowModel(sprite);
    // 4.
    mSparkle.AddTarget(hud->GetParticleSystem("sparkle"));
    mSparkle.SetFrameRange(0, 3);
    mSparkle.SetSpinRange(-kPi / 2.0f, kPi / 2.0f);
    mLight.AddTarget(hud->GetParticleSystem("bloblight"));
    mSmallLight.AddTarget(hud->GetParticleSystem("bloblight"));
    // Both light emitters feed the same system, so this scale is what makes the particles of this
    // one small.
    mSmallLight.SetScale(0.1f);
}

void ceProjectile::SetKind(cColor colour, int32_t kind, cColor colour2, float size)
{
    mColour = colour;
    mKind = kind;
    mColour2 = colour2;
    mSize = size;
    // Before Init there is nothing to size, so the values are kept but the sprites would miss this
    // kind's look.
    if (!mCore)
        return;
    const cKindLook* look = LookOf(kind);
    if (!look)
    {
        // Size 32 gives widths 32, 64 and 128. Textures and rotation are not touched here, so this
        // path relies on those made by Init still being in place.
        mCore->SetWidthKeepAspect(size);
        mGlow->SetWidthKeepAspect(2.0f * size);
        mHalo->SetWidthKeepAspect(4.0f * size);
        return;
    }
    Retexture(mCore, look->core);
    Retexture(mGlow, look->glow);
    // Core and glow have fixed sizes for these kinds; the size given by the caller reaches only
    // the halo, 320 wide for lightning of size 32.
    mCore->SetSize(look->width, look->coreHeight);
    mGlow->SetSize(look->width, look->glowHeight);
    for (cSprite* sprite : {mCore, mGlow})
    {
        // The position is saved first because SetIdentity also wipes the translation. Starting
        // from identity keeps repeated calls from adding up their turns.
        const cVector3 at = sprite->GetPosition();
        cMatrix& m = sprite->GetLocalMatrix();
        m.SetIdentity();
        if (look->turn != 0.0f)
            cMatrix::RotateZ(m, look->turn);
        m.SetTranslation(at);
    }
    mHalo->SetWidthKeepAspect(look->halo * size);
}

// The kind and colours must be set already, since they choose the burst. Only kinds 0 and 1 travel
// toward the target; the others stay at start and use the duration for their fading. A duration of
// 0 still fires the burst but starts no flight.
void ceProjectile::Launch(const cVector3& start, const cVector3& target, float duration)
{
    // 1.
    mStart = start;
    mTarget = target;
    mElapsed = 0.0f;
    mWobblePhase = 0.0f;
    mDuration = duration;
    SetPosition(start);
    // 2.
    switch (mKind)
    {
    case kSpark:
        Aim(mSparkle, start, 0.0f, 96.0f, mColour);
        mSparkle.EmitBurst(30);
        break;
    case kMeter:
        Aim(mSmallLight, start, 0.0f, 96.0f, mColour);
        mSmallLight.EmitBurst(50);
        break;
    case kLightning:
    {
        // Both draws come before the sound manager is looked up, so the random sequence is the
        // same with or without sound. A draw of 0.5 gives pitch 1.15.
        const float pitch = 0.6f + 1.1f * mRandom.Float(1.0f);
        const float volume = 0.7f + 0.3f * mRandom.Float(1.0f);
        // The horizontal value is 0 at x 800, about -0.67 at x 0 and 0.67 at x 1600.
        if (cSoundManager* sound = cSoundManager::GetInstance())
            sound->PlaySound("sfx/powerup_lightning", volume, (start.x - 800.0f) / 1200.0f, pitch, false);
        // A dense slow burst in the first colour, then the emitter is aimed again for a few
        // particles twice as fast in the second.
        Aim(mSmallLight, start, 64.0f, 80.0f, mColour);
        mSmallLight.EmitBurst(200);
        Aim(mSmallLight, start, 64.0f, 160.0f, mColour2);
        mSmallLight.EmitBurst(10);
        break;
    }
    default:
        break;
    }
}

void ceProjectile::Update(float, float frameDt)
{
    if (frameDt == 0.0f)
        return;
    // 1.
    cVector3 wobble;
    // Fly divides by the duration, so a projectile at rest must not enter it.
    if (mDuration != 0.0f)
        wobble = Fly(frameDt);
    // 2.
    mSparkle.Update(frameDt);
    // The emitters run after Fly so that they work from this frame's point, and on the last frame
    // with the arrival bursts already requested.
    mLight.Update(frameDt);
    mSmallLight.Update(frameDt);
    cBody::Update(frameDt, frameDt);
    // 3.
    PlaceSprites(wobble);
}

cVector3 ceProjectile::Fly(float frameDt)
{
    // 1.1
    mElapsed = std::min(mElapsed + frameDt, mDuration);
    // Clamping the elapsed time keeps p at 1 or below and makes the arrival test below an exact
    // comparison, however long the last frame is.
    const float p = mElapsed / mDuration;
    const float q = 1.0f - p;
    // a rises over the first quarter of the flight, b falls over the last, and c does both: p =
    // 0.1 gives c = 0.4, p = 0.5 gives 1, p = 0.9 gives 0.4.
    const float a = std::min(4.0f * p, 1.0f);
    const float b = std::min(4.0f * q, 1.0f);
    const float c = std::min(a, b);
    const float t = mElapsed;
    // 1.2
    const cVector3 span = mTarget - mStart;
    // Equal start and target would have no direction to normalize; n then stays zero and so does
    // the spark's sideways wobble.
    const cVector3 n = span.Length() != 0.0f ? span.Normalized() : span;
    // 1.3-1.4
    cColor core = S(mColour2, std::trunc(192.0f * a));
    // Kinds without a case of their own below keep these colours: core and glow hold their
    // strength until arrival, while the halo also fades out.
    cColor glow = S(mColour, std::trunc(112.0f * a));
    cColor halo = S(mColour, std::trunc(192.0f * c));
    switch (mKind)
    {
    case kSpark:
        // The factor q brings the wobble to zero at the target, so the spark lands exactly on it.
        // Size 32 swings 32 units at mid-flight.
        mWobbleAmplitude = 2.0f * mSize * q;
        mWobbleRate = 1.5f;
        break;
    case kMeter:
        mWobbleAmplitude = 0.75f * mSize * q;
        mWobbleRate = 1.5f;
        break;
    case kLightning:
        // The product of two sines lies in -1 to 1, so the flicker scales alpha by 0 to 256 before
        // q dims it; at t = 0 it is 128, half alpha. The glow uses other frequencies so the two do
        // not flicker together.
        core = S(mColour2,
                 std::trunc((std::sin(13.0f * kPi * t) * std::sin(7.0f * kPi * t) + 1.0f) * 128.0f * q));
        glow = S(mColour,
                 std::trunc((std::sin(17.0f * kPi * t) * std::sin(12.0f * kPi * t) + 1.0f) * 128.0f * q));
        halo = S(mColour2, std::trunc(96.0f * q));
        break;
    case kBeamLeft:
    case kBeamRight:
    case kBeamDown:
        core = S(mColour2, std::trunc(255.0f * q));
        glow = S(mColour, std::trunc(255.0f * q));
        // The halo is gone by mid-flight: p = 0.25 gives 96, p = 0.5 gives 0, and the max stops
        // later values from going negative.
        halo = S(mColour2, std::max(0.0f, std::trunc(192.0f * (1.0f - 2.0f * p))));
        break;
    case kHalo:
        core = 0;
        glow = 0;
        // The pulse swings the factor between 25.6 and 64 one and a half times a second, with c
        // easing it in and out.
        halo = S(mColour2, std::trunc((0.6f * std::sin(3.0f * kPi * t) + 1.4f) * 32.0f * c));
        break;
    default:
        break;
    }
    // No null check here: Init must have made the sprites before a launched projectile is updated.
    mCore->SetColor(core);
    mGlow->SetColor(glow);
    mHalo->SetColor(halo);
    // 1.5
    mWobblePhase += mWobbleRate * frameDt;
    const float phi = mWobblePhase;
    const float amplitude = mWobbleAmplitude;
    // 1.6
    cVector3 wobble;
    if (mKind == kSpark)
    {
        // The body keeps to the straight line; the wobble offsets only the sprites and the trails.
        const cVector3 at = mStart + span * p;
        SetPosition(at);
        // Swapping x and y with one sign changed gives the perpendicular: flight along (1, 0)
        // sways along (0, -1).
        wobble = cVector3(n.y, -n.x, n.z) * (amplitude * std::sin(2.0f * kPi * phi));
        // Truncated to a whole number, so that a frame's sparkles take one of the two colours
        // instead of a blend.
        const float k = std::trunc(mRandom.Float(2.0f));
        Aim(mSparkle, at + wobble, 0.0f, 96.0f, LerpColor(mColour2, mColour, k));
        SetTrailRate(mSparkle, 100.0f);
        Aim(mLight, at + wobble, 0.0f, 48.0f, S(mColour, 80.0f));
        SetTrailRate(mLight, 25.0f);
    }
    else if (mKind == kMeter)
    {
        // An arc that rises by a third of the horizontal distance at mid-flight.
        cVector3 at = mStart + span * p;
        // The bracket is 0 at both ends and 1 at p = 0.5, and negative y is up: 600 units across
        // rise 198 at the middle and 148.5 at p = 0.25. The absolute value makes flights to either
        // side rise.
        at.y += (1.0f - 4.0f * (0.5f - p) * (0.5f - p)) * (-0.33f * std::fabs(span.x));
        SetPosition(at);
        wobble =
            cVector3(amplitude * std::sin(2.0f * kPi * phi), amplitude * std::sin(3.0f * kPi * phi), 0.0f);
        const cVector3 trail(at.x + wobble.x, at.y + wobble.y, at.z);
        Aim(mSmallLight, trail, 0.0f, 64.0f, mColour);
        SetTrailRate(mSmallLight, 125.0f);
        Aim(mLight, trail, 0.0f, 48.0f, S(mColour, 80.0f));
        SetTrailRate(mLight, 50.0f);
    }
    // 1.7
    if (mElapsed == mDuration)
    {
        // Cleared before Arrive so that IsFlying is already false there and a later Update cannot
        // arrive again.
        mElapsed = 0.0f;
        mDuration = 0.0f;
        Arrive();
        Kill();
    }
    return wobble;
}

// Runs inside the last Fly, after the trails were aimed at the target, so only speed and colour
// need changing before each burst.
void ceProjectile::Arrive()
{
    // The bursts leave from where the trails last were.
    if (mKind == kSpark)
    {
        mSparkle.SetVelocity(cVector3(), 192.0f, 0);
        mSparkle.EmitBurst(50);
        mLight.SetStartColor(S(mColour, 128.0f));
        mLight.SetVelocity(cVector3(), 256.0f, 0);
        mLight.EmitBurst(16);
        if (ceOrbel* orbel = mTargetOrbel.Get())
            orbel->Collect(0.1f, -1);
    }
    else if (mKind == kMeter)
    {
        mSmallLight.SetVelocity(cVector3(), 192.0f, 0);
        mSmallLight.EmitBurst(150);
        mLight.SetStartColor(S(mColour, 128.0f));
        mLight.SetVelocity(cVector3(), 256.0f, 0);
        mLight.EmitBurst(32);
        cLevel* level = GetPlayLevel();
        // On this level every arrival adds the same fill and the colour index is not used;
        // elsewhere the index is credited to the level and marked on the HUD, each only if it
        // exists.
        if (level && level->GetLevelName() == "level_e_01")
        {
            level->AddMeterFill();
        }
        else
        {
            if (level)
                level->AddMeterCharge(mColorIndex);
            if (cGameInterface* hud = GetPlayHud())
                hud->SetMarkerOrbel(mColorIndex);
        }
    }
}

void ceProjectile::PlaceSprites(const cVector3& wobble)
{
    if (!mCore)
        return;
    // Read after the body's own update so that the sprites follow this frame's position.
    const cVector3 at = GetLocalPosition() + wobble;
    mHalo->SetPosition(at.x, at.y, at.z);
    const cKindLook* look = LookOf(mKind);
    // The halo stays on the point while core and glow hang from it: a left beam at x 800 has its
    // centre at -400 and its right end at 800.
    const cVector3 hang = look ? at + look->reach : at;
    mCore->SetPosition(hang.x, hang.y, hang.z);
    mGlow->SetPosition(hang.x, hang.y, hang.z);
}
