// ceProjectile.h -- a flying visual effect: sparks, bolts and glows that fly to the HUD
#pragma once
#include <cstdint>
#include "kernel/cColor.h"
#include "kernel/cVector3.h"
#include "scene/cBody.h"

class ceOrbel;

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
    // The orbel collected on arrival; null when none. Not owned.
    ceOrbel* GetTargetOrbel() const { return mTargetOrbel; }
    void SetTargetOrbel(ceOrbel* orbel) { mTargetOrbel = orbel; }

  private:
    int32_t mKind = 0;
    ceOrbel* mTargetOrbel = nullptr;
};
