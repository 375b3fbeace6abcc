// cParticleEffector.h -- base of the emitters and fields that act on particle systems
#pragma once
#include "kernel/cArray.h"

class cParticleSystem;

// Effectors only refer to their targets. Either may be deleted first: a system keeps the list of the
// effectors aimed at it, and the one deleted first takes itself out of the other side's list.
class cParticleEffector
{
  public:
    cParticleEffector() = default;
    virtual ~cParticleEffector();
    cParticleEffector(const cParticleEffector&) = delete;
    cParticleEffector& operator=(const cParticleEffector&) = delete;

    virtual void Update(float dt);
    // Appends a system; null is ignored.
    virtual void AddTarget(cParticleSystem* system);
    void ClearTargets();
    int32_t GetTargetCount() const { return mTargets.Count(); }
    cParticleSystem* GetTarget(int32_t i) const { return mTargets[i]; }

  protected:
    cArray<cParticleSystem*> mTargets{16};

  private:
    friend class cParticleSystem;
};
