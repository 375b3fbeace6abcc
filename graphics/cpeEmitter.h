// cpeEmitter.h -- an effector that adds particles to its targets at a rate or in bursts
#pragma once
#include "graphics/cParticleEffector.h"
#include "kernel/cColor.h"

// Counts are halved: a rate of r per second emits r / 2, a burst of n emits n / 2 per target.
class cpeEmitter : public cParticleEffector
{
  public:
    // Emits the whole particles the rate has accumulated into every target.
    void Update(float dt) override;
    // Adds count particles to the system at once; the base emits nothing.
    virtual void Emit(cParticleSystem* system, int32_t count);

    // Rate := perSecond / 2; 0 also clears the accumulator.
    void SetRate(float perSecond);
    float GetRate() const { return mRate; }
    void SetAccumulator(float value) { mAccumulator = value; }
    float GetAccumulator() const { return mAccumulator; }
    // Emits count / 2 (toward zero) into every target.
    void EmitBurst(int32_t count);
    void SetStartColor(cColor color) { mStartColor = color; }
    cColor GetStartColor() const { return mStartColor; }
    void SetScale(float scale) { mScale = scale; }
    float GetScale() const { return mScale; }

  protected:
    float mAccumulator = 0.0f;
    float mRate = 0.0f;
    cColor mStartColor = 0;
    float mScale = 1.0f;
};
