// ceProjectile.h -- a flying visual effect: sparks, bolts, beams and halos drawn on the HUD
#pragma once
#include <cstdint>

#include "graphics/cpeSimplePointEmitter.h"
#include "kernel/cColor.h"
#include "kernel/cRandom.h"
#include "kernel/cVector3.h"
#include "kernel/cWatch.h"
#include "scene/cBody.h"

class ceOrbel;
class cSprite;

// Class name "PROJECTILE", group "Projectiles". A body of the level that draws on the HUD: its three
// glow sprites are shown on the HUD's particle host (borrowed there, owned and deleted here) and its
// emitters feed the HUD's systems "sparkle" and "bloblight". Positions are HUD units. Kinds: 0 a
// spark flying to its target (collecting the target orbel on arrival), 1 a colour arcing to the meter,
// 6 a lightning bolt over a point, 7 and 8 beams to the left and right, 9 a beam downward, 10 a
// pulsing halo. It flies for its duration, does its kind's arrival and kills itself; with duration 0
// it stands still until the level is emptied.
class ceProjectile : public cBody
{
  public:
    enum : int32_t
    {
        kSpark = 0,
        kMeter = 1,
        kLightning = 6,
        kBeamLeft = 7,
        kBeamRight = 8,
        kBeamDown = 9,
        kHalo = 10,
    };

    ceProjectile();
    // The sprites leave the particle host as they are deleted.
    ~ceProjectile() override;

    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Joins "Projectiles", takes its seed from the application's generator, makes the sprites and,
    // with a HUD, shows them there and binds the emitters.
    void Init() override;
    // Only frameDt is used; a frame of 0 changes nothing.
    void Update(float dt, float frameDt) override;
    cBody* Spawn(const cString& name) override;

    // After Init, before Launch: the look of the kind at the size.
    void SetKind(cColor colour, int32_t kind, cColor colour2, float size);
    // Flies from start to target in duration seconds, with the kind's burst (and sound) at the start.
    void Launch(const cVector3& start, const cVector3& target, float duration);

    int32_t GetKind() const { return mKind; }
    // The orbel collected on arrival of kind 0; watched, so an orbel deleted before the arrival is
    // simply forgotten.
    ceOrbel* GetTargetOrbel() const;
    void SetTargetOrbel(ceOrbel* orbel);
    // The colour credited to the meter on arrival of kind 1.
    void SetColorIndex(int32_t index) { mColorIndex = index; }
    int32_t GetColorIndex() const { return mColorIndex; }

    bool IsFlying() const { return mDuration != 0.0f; }
    float GetElapsed() const { return mElapsed; }
    cSprite* GetCore() const { return mCore; }
    cSprite* GetGlow() const { return mGlow; }
    cSprite* GetHalo() const { return mHalo; }
    const cpeSimplePointEmitter& GetSparkleEmitter() const { return mSparkle; }
    const cpeSimplePointEmitter& GetLightEmitter() const { return mLight; }
    const cpeSimplePointEmitter& GetSmallLightEmitter() const { return mSmallLight; }

  private:
    // One update of the flight; returns the wobble offset of the sprites.
    cVector3 Fly(float frameDt);
    void Arrive();
    void PlaceSprites(const cVector3& wobble);

    cSprite* mCore = nullptr;
    cSprite* mGlow = nullptr;
    cSprite* mHalo = nullptr;
    cRandom mRandom;
    int32_t mKind = kSpark;
    cColor mColour2 = 0x80FFFFFF;
    cColor mColour = 0x80FFFFFF;
    float mSize = 32.0f;
    float mElapsed = 0.0f;
    float mDuration = 0.0f;
    cVector3 mStart;
    cVector3 mTarget;
    float mWobblePhase = 0.0f;
    float mWobbleAmplitude = 0.0f;
    float mWobbleRate = 0.0f;
    cpeSimplePointEmitter mSparkle;
    cpeSimplePointEmitter mLight;
    cpeSimplePointEmitter mSmallLight;
    int32_t mColorIndex = 0;
    cWatch<ceOrbel> mTargetOrbel;
};
