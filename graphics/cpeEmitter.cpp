// cpeEmitter.cpp -- an effector that adds particles to its targets at a rate or in bursts
#include "graphics/cpeEmitter.h"

void cpeEmitter::Emit(cParticleSystem*, int32_t) {}

void cpeEmitter::Update(float dt)
{
    mAccumulator += mRate * dt;
    const int32_t n = int32_t(mAccumulator);
    if (n == 0)
        return;
    for (int32_t i = 0; i < mTargets.Count(); ++i)
        Emit(mTargets[i], n);
    mAccumulator -= float(n);
}

void cpeEmitter::SetRate(float perSecond)
{
    mRate = perSecond / 2.0f;
    if (perSecond == 0.0f)
        mAccumulator = 0.0f;
}

void cpeEmitter::EmitBurst(int32_t count)
{
    const int32_t n = count / 2;
    if (n <= 0)
        return;
    for (int32_t i = 0; i < mTargets.Count(); ++i)
        Emit(mTargets[i], n);
}
