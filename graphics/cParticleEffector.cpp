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
    // An effector is in a system's list once (AddTarget sees to it): one search from the end, where
    // the newest are, not a second one over the whole list to find no other. A system shared by a
    // crowd's effects holds thousands.
    for (int32_t i = 0; i < mTargets.Count(); ++i)
    {
        cArray<cParticleEffector*>& effectors = mTargets[i]->mEffectors;
        const int32_t at = effectors.FindLast(this);
        if (at >= 0)
            effectors.RemoveAt(at);
    }
    mTargets.Clear();
}
