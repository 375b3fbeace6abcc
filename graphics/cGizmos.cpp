// cGizmos.cpp -- a particle system of editor markers that hold still or turn once a second
#include "graphics/cGizmos.h"

// Keeps a kind for each marker and sets particle rotations from it every frame. The kind list has
// the requested length, which may differ from the particle pool's, so Update walks only the
// shorter of the two.
void cGizmos::SetCapacity(int32_t count)
{
    mKinds.Resize(count < 0 ? 0 : count);
    cParticleSystem::SetCapacity(count);
}

void cGizmos::SetKind(int32_t marker, int32_t kind)
{
    if (marker >= 0 && marker < mKinds.Count())
        mKinds[marker] = kind;
}

int32_t cGizmos::GetKind(int32_t marker) const
{
    return marker >= 0 && marker < mKinds.Count() ? mKinds[marker] : kStill;
}

void cGizmos::Update(float dt)
{
    const int32_t count = mParticles.Count() < mKinds.Count() ? mParticles.Count() : mKinds.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        if (mKinds[i] == kStill)
            mParticles[i].rotation = 0.0f;
        else if (mKinds[i] == kTurning)
            mParticles[i].rotation += 2.0f * 3.1415927f * dt;
    }
    MarkDirty();
    cModel::Update(dt);
}
