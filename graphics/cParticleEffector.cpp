// cParticleEffector.cpp -- base of the emitters and fields that act on particle systems
#include "graphics/cParticleEffector.h"

void cParticleEffector::Update(float) {}

void cParticleEffector::AddTarget(cParticleSystem* system)
{
    if (system)
        mTargets.PushBack(system);
}
