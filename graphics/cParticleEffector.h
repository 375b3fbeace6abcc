// cParticleEffector.h -- base of the emitters and fields that act on particle systems
#pragma once
#include "kernel/cArray.h"

class cParticleSystem;

// Effectors only refer to their targets; owners delete effectors before or with the systems.
class cParticleEffector
{
  public:
    cParticleEffector() = default;
    virtual ~cParticleEffector() = default;
    cParticleEffector(const cParticleEffector&) = delete;
    cParticleEffector& operator=(const cParticleEffector&) = delete;

    virtual void Update(float dt);
    // Appends a system; null is ignored.
    virtual void AddTarget(cParticleSystem* system);
    void ClearTargets() { mTargets.Clear(); }
    int32_t GetTargetCount() const { return mTargets.Count(); }
    cParticleSystem* GetTarget(int32_t i) const { return mTargets[i]; }

  protected:
    cArray<cParticleSystem*> mTargets{16};
};
