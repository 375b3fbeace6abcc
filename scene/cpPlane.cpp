// cpPlane.cpp -- the plane shape: the body's world matrix, normal along -Z, tested against every entity
#include "scene/cpPlane.h"

#include <cmath>

#include "scene/cpLine.h"

// Sets up a global entity that neither moves nor rotates, and meets segments by intersecting their
// line with the plane; pairs with planes and points give no contact, other shapes go to the base
// class.
cpPlane::cpPlane()
{
    SetTypeName("Plane");
    mDynamic = false;
    mRotates = false;
    SetGlobal(true);
}

void cpPlane::ComputeBoundingSphere()
{
    mRadius = 0.0f;
}

void cpPlane::ComputeInertia()
{
    mInertia.SetIdentity();
}

bool cpPlane::TestContact(cContact& out, cPhysicsEntity* other, bool askOther)
{
    const eShape shape = other->GetShape();
    if (shape == eShape::Plane || shape == eShape::Point)
    {
        out.Clear();
        return false;
    }
    if (shape != eShape::Line)
        return cPhysicsEntity::TestContact(out, other, askOther);

    out.Clear();
    out.a = this;
    out.b = other;
    const cpLine* line = static_cast<const cpLine*>(other);
    const cMatrix& world = GetWorldMatrix();
    const cVector3 n = -world.Row(2);
    const cVector3 q = world.Row(3);
    const cVector3 a = line->GetPosition();
    const cVector3 u = (line->GetEndPoint() - a).Normalized();
    const float s = cVector3::Dot(u, n);
    if (s == 0.0f)
        return false;
    // Distance along u from a: with n (0,0,-1), q the origin, a (0,0,5) and u (0,0,-1), t is 5.
    const float t = cVector3::Dot(n, q - a) / s;
    // A tiny s can overflow the quotient, and a NaN s passes the zero test.
    if (!std::isfinite(t))
        return false;
    out.hit = true;
    out.point = a + u * t;
    out.normal = n;
    out.depth = 0.0f;
    return true;
}
