// cpLine.cpp -- the segment shape: from the entity's position to its end point; the outlines of tiles
#include "scene/cpLine.h"

#include <algorithm>

#include "scene/cPhysicsWorld.h"
#include "scene/cpSphere.h"

namespace
{

// The ends of a segment touch as if 1.0 smaller in radius than its middle.
constexpr float kEndMargin = 1.0f;

} // namespace

cpLine::cpLine()
{
    SetTypeName("Line");
    mDynamic = false;
    mRotates = false;
    mFriction = 0.7f;
}

void cpLine::SetEndPoint(const cVector3& end)
{
    mEnd = end;
    mBoundsDirty = true;
}

void cpLine::UpdateWorldBounds() {}

void cpLine::ComputeBoundingSphere()
{
    mRadius = (mEnd - mPosition).Length();
}

void cpLine::ComputeBoundingBox()
{
    mLocalMin =
        cVector3(std::min(mPosition.x, mEnd.x), std::min(mPosition.y, mEnd.y), std::min(mPosition.z, mEnd.z));
    mLocalMax =
        cVector3(std::max(mPosition.x, mEnd.x), std::max(mPosition.y, mEnd.y), std::max(mPosition.z, mEnd.z));
    mWorldMin = mLocalMin;
    mWorldMax = mLocalMax;
}

void cpLine::ComputeInertia()
{
    mInertia.SetIdentity();
}

void cpLine::CaptureLocalPlacement()
{
    mLocalPlacement = mPosition;
    mLocalEnd = mEnd;
}

void cpLine::ApplyParentMatrix(const cMatrix& m)
{
    mEnd = RowTimes(mLocalEnd, m);
    mPosition = RowTimes(mLocalPlacement, m);
    mBoundsDirty = true;
}

bool cpLine::TestContact(cContact& out, cPhysicsEntity* other, bool askOther)
{
    const eShape shape = other->GetShape();
    if (shape == eShape::Line || shape == eShape::Point)
    {
        out.Clear();
        return false;
    }
    if (shape != eShape::Sphere)
        return cPhysicsEntity::TestContact(out, other, askOther);

    out.Clear();
    out.a = this;
    out.b = other;
    const cVector3& a = mPosition;
    const cVector3& b = mEnd;
    const cVector3& c = other->GetPosition();
    const float r = static_cast<const cpSphere*>(other)->GetRadius();
    const cVector3 ab = b - a;
    const float length = ab.Length();
    const cVector3 u = ab.Normalized();
    const float t = cVector3::Dot(u, c - a);

    // The nearest point of the segment and the radius it is touched with.
    cVector3 nearest;
    float reach = r;
    if (t < 0.0f)
    {
        nearest = a;
        reach = r - kEndMargin;
    }
    else if (t > length)
    {
        nearest = b;
        reach = r - kEndMargin;
    }
    else
        nearest = a + u * t;

    const cVector3 n = c - nearest;
    const float dist = n.Length();
    const float depth = reach - dist;
    // (A NaN depth, from a body at a NaN place, is no contact either.)
    if (!(depth >= 0.0f) || dist == 0.0f)
        return false;
    out.hit = true;
    out.normal = n / dist;
    out.point = nearest - out.normal * (depth * 0.5f);
    out.depth = depth;

    // A segment has two faces, so a sphere pressed past its line (a deep pile against a wall) would be
    // pushed on out of the far side. One that touched the segment from the other side in the step
    // before is pushed back to where it came from.
    const cPhysicsWorld* world = GetWorld() ? GetWorld() : (GetOwner() ? GetOwner()->GetWorld() : nullptr);
    if (world && t >= 0.0f && t <= length)
    {
        cpSphere* sphere = static_cast<cpSphere*>(other);
        const uint32_t step = world->GetStepCount();
        const cVector3 across(-u.y, u.x, 0.0f);
        int32_t side = cVector3::Dot(across, n) >= 0.0f ? 1 : -1;
        const int32_t before = sphere->GetTouchedSide(this, step);
        if (before != 0 && before != side)
        {
            out.normal = across * float(before);
            out.depth = r + dist;
            out.point = nearest - out.normal * (out.depth * 0.5f);
            side = before;
        }
        sphere->SetTouchedSide(this, step, side);
    }
    return true;
}
