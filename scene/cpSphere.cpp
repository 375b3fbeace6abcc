// cpSphere.cpp -- the sphere shape: the orbels of the game
#include "scene/cpSphere.h"

// Tests spheres and points directly, leaves other shapes to the base class, and remembers per
// segment the side last touched, which cpLine::TestContact reads before writing the new one.
cpSphere::cpSphere()
{
    SetTypeName("Sphere");
    mBoundsDirty = true;
}

void cpSphere::SetRadius(float radius)
{
    mSphereRadius = radius;
    mBoundsDirty = true;
}

int32_t cpSphere::GetTouchedSide(const cPhysicsEntity* segment, uint32_t step) const
{
    // Only a touch recorded exactly one step earlier counts; a step without contact makes the
    // answer 0.
    for (const cTouch& t : mTouches)
        if (t.segment == segment && t.step + 1 == step)
            return t.side;
    return 0;
}

void cpSphere::SetTouchedSide(const cPhysicsEntity* segment, uint32_t step, int32_t side)
{
    for (cTouch& t : mTouches)
        if (t.segment == segment)
        {
            t.step = step;
            t.side = side;
            return;
        }
    // A segment without an entry takes the slots in turn, overwriting the entry that was inserted
    // longest ago once all are used.
    mTouches[mNextTouch] = {segment, step, side};
    mNextTouch = (mNextTouch + 1) % kTouches;
}

void cpSphere::ComputeBoundingSphere()
{
    mRadius = mSphereRadius;
}

void cpSphere::ComputeInertia()
{
    const float i = 0.4f * GetMass() * mSphereRadius * mSphereRadius;
    mInertia.SetIdentity();
    mInertia.m[0] = mInertia.m[5] = mInertia.m[10] = i;
}

bool cpSphere::TestContact(cContact& out, cPhysicsEntity* other, bool askOther)
{
    const eShape shape = other->GetShape();
    if (shape != eShape::Sphere && shape != eShape::Point)
        return cPhysicsEntity::TestContact(out, other, askOther);

    out.Clear();
    out.a = this;
    out.b = other;
    const cVector3 d = other->GetPosition() - mPosition;
    const float dist = d.Length();
    const float otherRadius = shape == eShape::Sphere ? static_cast<cpSphere*>(other)->mSphereRadius : 0.0f;
    const float depth = mSphereRadius + otherRadius - dist;
    // Two spheres on one centre have no normal: they never touch; nor does a sphere at a NaN place.
    if (!(depth >= 0.0f) || dist == 0.0f)
        return false;
    out.hit = true;
    out.normal = d / dist;
    // The middle of the overlap: radii 10 and 10 with centres 16 apart give depth 4 and a point 8
    // from this centre.
    out.point = mPosition + out.normal * (mSphereRadius - depth * 0.5f);
    out.depth = depth;
    return true;
}
