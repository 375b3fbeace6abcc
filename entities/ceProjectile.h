// ceProjectile.h -- a flying visual effect: sparks, bolts and glows that fly to the HUD
#pragma once
#include <cstdint>
#include "kernel/cColor.h"
#include "kernel/cVector3.h"
#include "entities/ceOrbel.h"
#include "scene/cBody.h"

// Class name "PROJECTILE". Its sprites show on the HUD's particle host; positions are HUD units.
class ceProjectile : public cBody
{
  public:
    ceProjectile();
    ~ceProjectile() override;

    cBody* Spawn(const cString& name) override;
    void Update(float dt, float frameDt) override;

    // The look (kind 0 is the plain spark); draws a random spin angle.
    void SetKind(cColor colour, int32_t kind, cColor colour2, float size);
    // Flies from start to target in duration seconds, with the kind's burst at the start.
    void Launch(const cVector3& start, const cVector3& target, float duration);

    int32_t GetKind() const { return mKind; }
    // The orbel collected on arrival; null when none. Borrowed through a handle: an orbel killed or
    // deleted before the arrival is forgotten, never collected after it left.
    ceOrbel* GetTargetOrbel() const { return mTargetOrbel.Get(); }
    void SetTargetOrbel(ceOrbel* orbel) { mTargetOrbel.Reset(orbel); }
    // The colour a kind-1 flight credits to the level's meter on arrival.
    int32_t GetColorIndex() const { return mColorIndex; }
    void SetColorIndex(int32_t index) { mColorIndex = index; }

  private:
    int32_t mKind = 0;
    ceOrbel::cHandle mTargetOrbel;
    int32_t mColorIndex = 0;
};
