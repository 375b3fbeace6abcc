// cpeField.h -- an effector that accelerates, pulls and jitters the live particles of its targets
#pragma once
#include "graphics/cParticleEffector.h"
#include "kernel/cRandom.h"
#include "kernel/cVector3.h"

class cpeField : public cParticleEffector
{
  public:
    cpeField();

    // Acts on cpsDynamic targets; others are skipped.
    void Update(float dt) override;

    void SetAcceleration(const cVector3& acceleration) { mAcceleration = acceleration; }
    const cVector3& GetAcceleration() const { return mAcceleration; }
    // Each velocity component eases toward the target by pull per second.
    void SetTargetVelocity(const cVector3& velocity, float pull);
    const cVector3& GetTargetVelocity() const { return mTargetVelocity; }
    float GetPull() const { return mPull; }
    // Random kicks of up to amplitude in x and y, about every 0.75 s of particle time.
    void SetJitter(float amplitude);
    void SetJitterPeriod(float period) { mJitterPeriod = period; }
    cRandom& GetRandom() { return mRandom; }

  private:
    cVector3 mAcceleration{0.0f, 0.0f, 15.0f};
    cVector3 mTargetVelocity;
    float mPull = 0.5f;
    float mJitterPeriod = 0.0f;
    float mJitterAmplitude = 0.0f;
    cRandom mRandom;
};
