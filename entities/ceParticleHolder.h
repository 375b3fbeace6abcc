// ceParticleHolder.h -- a body that carries one particle system of the level (mist, sparkles, bubbles)
#pragma once
#include "scene/cBody.h"

class cModel;
class cParticleSystem;

// Class name "PARTICLEHOLDER", a member of the group "ParticleHolders" from Spawn to destruction. The
// level finds a holder's system by the holder's name; the system is a model of the body (owned by it)
// and is updated with the body's models.
class ceParticleHolder : public cBody
{
  public:
    ceParticleHolder();
    ~ceParticleHolder() override;

    // A new holder named name, in the group "ParticleHolders", without a model yet.
    cBody* Spawn(const cString& name) override;

    // Stores the system and, when it is not null, makes it a model of the body.
    void SetModel(cModel* model);
    cModel* GetModel() const { return mModel; }
    // The stored model as a particle system; null when it is none.
    cParticleSystem* GetParticleSystem() const;
    void SetParticleSystem(cParticleSystem* system);

  private:
    cModel* mModel = nullptr;
};
