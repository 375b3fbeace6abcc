// ceParticleHolder.h -- a body that carries one particle system of the level (mist, bubbles, rays)
#pragma once
#include "scene/cBody.h"

class cParticleSystem;

// Class name "PARTICLEHOLDER". Members of the group "ParticleHolders" from Spawn to destruction.
class ceParticleHolder : public cBody
{
  public:
    ceParticleHolder();
    ~ceParticleHolder() override;

    // A new holder named name, in the group "ParticleHolders", without a model yet.
    cBody* Spawn(const cString& name) override;

    // Set together with AddModel by the level; owned as a model of this body.
    cParticleSystem* GetParticleSystem() const { return mParticleSystem; }
    void SetParticleSystem(cParticleSystem* system) { mParticleSystem = system; }

  private:
    cParticleSystem* mParticleSystem = nullptr;
};
