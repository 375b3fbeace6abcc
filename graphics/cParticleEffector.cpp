// cParticleEffector.cpp -- base of the emitters and fields that act on particle systems
#include "graphics/cParticleEffector.h"

#include "graphics/cParticleSystem.h"

cParticleEffector::~cParticleEffector()
{
    ClearTargets();
    mTargets.Free();
}

void cParticleEffector::Update(float) {}

void cParticleEffector::AddTarget(cParticleSystem* system)
{
    if (!system)
        return;
    mTargets.PushBack(system);
    if (!system->mEffectors.Contains(this))
        system->mEffectors.PushBack(this);
}

void cParticleEffector::ClearTargets()
{
    for (int32_t i = 0; i < mTargets.Count(); ++i)
        mTargets[i]->mEffectors.RemoveValue(this);
    mTargets.Clear();
}
