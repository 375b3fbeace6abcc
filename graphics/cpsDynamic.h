// cpsDynamic.h -- a particle system whose particles move, spin, age and die
#pragma once
#include "graphics/cParticleSystem.h"
#include "kernel/cRandom.h"

// The motion record of one particle, beside the particle record of the same index.
struct cParticleDynamics
{
    float spin; // radians per second
    cVector3 velocity;
    float age;
    float lifetime; // 0 = endless
    float time;     // advanced like age, consumed by the jitter of fields
};

// The target kind of emitters and fields: they read the template dynamics and write the records.
class cpsDynamic : public cParticleSystem
{
  public:
    cpsDynamic();

    // Ages, kills, spins and moves the live particles, then runs the model clock and colour fade.
    void Update(float dt) override;
    void SetCapacity(int32_t count) override;
    void ResetParticles(int32_t from, int32_t to) override;

    // Copies both records into the slot FindFreeSlot gives and marks it alive.
    void AddParticle(const cParticle& particle, const cParticleDynamics& dynamics);
    cArray<cParticleDynamics>& GetDynamics() { return mDynamics; }
    // Records that have both a particle and its dynamics.
    int32_t GetRecordCount() const
    {
        return mDynamics.Count() < mParticles.Count() ? mDynamics.Count() : mParticles.Count();
    }
    cParticleDynamics& GetTemplateDynamics() { return mTemplateDynamics; }

    // The box-confined variant: records placed in the box between two offsets from the parent's
    // translation (as of the last draw), kept inside it by wrapping.
    void SetBox(const cVector3& from, const cVector3& to);
    void FillBox(int32_t from, int32_t to);
    void UpdateBox(float dt);
    cRandom& GetRandom() { return mRandom; }

  protected:
    cArray<cParticleDynamics> mDynamics{16};

  private:
    cParticleDynamics mTemplateDynamics = {};
    cVector3 mBoxFrom;
    cVector3 mBoxTo;
    cRandom mRandom;
};
