// cPhysicsEntity.cpp -- rigid body of the arcade physics: mass, momenta, flags, collision filter, contacts
#include "scene/cPhysicsEntity.h"

#include <cmath>
#include <cstring>

#include "kernel/cConsoleLog.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"
#include "kernel/cProperty.h"
#include "scene/cHashSpace.h"
#include "scene/cPhysicsWorld.h"

namespace
{

bool IsFinite(const cVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The inverse of an inertia; a singular inertia (a massless shape) gives the zero matrix, so the
// entity takes no turn from angular momentum instead of turning by infinities.
cMatrix InvertInertia(const cMatrix& inertia)
{
    cMatrix inverse = cMatrix::Invert(inertia);
    for (float v : inverse.m)
        if (!std::isfinite(v))
        {
            for (float& e : inverse.m)
                e = 0.0f;
            break;
        }
    return inverse;
}

// Damping of a momentum by k per second over dt; a step of k dt >= 1 stops it outright.
void Damp(cVector3& momentum, float k, float dt)
{
    if (k == 0.0f || cVector3::Dot(momentum, momentum) == 0.0f)
        return;
    float f = k * dt;
    // Written as a negation so that a NaN step also stops the momentum. With k = 0.2 and dt = 0.5,
    // f is 0.1 and nine tenths of the momentum remain.
    if (!(f < 1.0f))
        f = 1.0f;
    momentum = momentum - momentum * f;
}

} // namespace

cPhysicsEntity::cPhysicsEntity()
{
    RegisterProperty(kPropMass, 0.0f, 0, "Mass");
    RegisterProperty(kPropLinearMomentum, 0.0f, 0, "LinearMomentum");
    RegisterProperty(kPropAngularMomentum, 0.0f, 0, "AngularMomentum");
}

cPhysicsEntity::~cPhysicsEntity()
{
    // This comes before the lists are freed: RemoveEntity reads mContacts to find the partners
    // whose kept contacts name this entity. It also takes the entity out of the world's hash
    // space, so the second branch is for one filed without a world.
    if (mWorld)
        mWorld->RemoveEntity(this);
    else if (GetCells().Count() > 0)
        cHashSpace::RemoveFiled(this);
    LeaveGroup("PhysicsEntities");
    mCollisionGroups.Free();
    mContacts.Free();
}

void cPhysicsEntity::SetTypeName(const char* name)
{
    mTypeName = name;
    if (mTypeName == "Sphere")
        mShape = eShape::Sphere;
    else if (mTypeName == "Point")
        mShape = eShape::Point;
    else if (mTypeName == "Plane")
        mShape = eShape::Plane;
    else if (mTypeName == "Line")
        mShape = eShape::Line;
    else if (mTypeName == "Composite")
        mShape = eShape::Composite;
    else
        mShape = eShape::None;
}

void cPhysicsEntity::ExecuteCommand(cCommand* command)
{
    cBody::ExecuteCommand(command);
}

void cPhysicsEntity::UpdateProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case kPropMass:
        property->SetValue(mMass, 0);
        break;
    case kPropLinearMomentum:
        property->SetVector(mLinearMomentum);
        break;
    case kPropAngularMomentum:
        property->SetVector(mAngularMomentum);
        break;
    default:
        cBody::UpdateProperty(property);
        break;
    }
}

void cPhysicsEntity::CommitProperty(cProperty* property)
{
    switch (property->GetId())
    {
    case kPropMass:
        // Goes through SetMass so that the inverse mass follows and the inertia is rebuilt. The
        // momenta below are stored directly; the velocities catch up in Update or at the next
        // impulse.
        SetMass(property->GetValue(0));
        break;
    case kPropLinearMomentum:
        mLinearMomentum = property->GetVector();
        break;
    case kPropAngularMomentum:
        mAngularMomentum = property->GetVector();
        break;
    default:
        cBody::CommitProperty(property);
        break;
    }
}

void cPhysicsEntity::Init()
{
    JoinGroup("PhysicsEntities");
}

void cPhysicsEntity::SetPosition(const cVector3& position)
{
    // Update writes mPosition over the local translation, so a position given to the body alone
    // would be lost at the next update.
    mPosition = position;
    cBody::SetPosition(position);
}

void cPhysicsEntity::SetPositionXYZ(float x, float y, float z)
{
    SetPosition(cVector3(x, y, z));
}

void cPhysicsEntity::SetMass(float mass)
{
    mMass = mass;
    // Mass 4 gives 0.25, while zero gives 0 rather than infinity. The inverse inertia keeps its
    // old value until the next Update.
    mInverseMass = mass != 0.0f ? 1.0f / mass : 0.0f;
    mInertiaDirty = true;
}

void cPhysicsEntity::Update(float dt, float frameDt)
{
    // 1-2: settle what changed since the last update.
    if (mBoundsDirty || mInertiaDirty)
    {
        // Segments recompute their bounds every update; an unchanged inertia keeps its inverse.
        const cMatrix previous = mInertia;
        // ComputeInertia is virtual and writes mInertia in place, hence the copy taken before it
        // for the comparison.
        ComputeInertia();
        if (std::memcmp(previous.m, mInertia.m, sizeof previous.m) != 0)
            mInverseInertia = InvertInertia(mInertia);
        mInertiaDirty = false;
    }
    if (mBoundsDirty)
    {
        ComputeBoundingSphere();
        ComputeBoundingBox();
        mBoundsDirty = false;
    }

    // 3: integrate with the velocities of the end of the last update.
    if (mDynamic)
    {
        // Taken from the momentum afresh, since it may have been set without a refresh. A fixed
        // entity keeps its place but can still turn.
        mAngularVelocity = RowTimes(mAngularMomentum, mInverseInertia);
        if (!mFixed)
            mPosition += mVelocity * dt;
        if (mRotates)
        {
            cMatrix3 turned;
            for (int r = 0; r < 3; ++r)
            {
                const cVector3 row = mOrientation.Row(r);
                // The straight step lengthens the row: (1, 0, 0) with w = (0, 0, 1) and dt = 0.1
                // becomes (1, -0.1, 0), of length about 1.005. Without the orthonormalizing below,
                // such errors would build up into scale and skew.
                turned.SetRow(r, row + cVector3::Cross(row, mAngularVelocity) * dt);
            }
            mOrientation = turned;
            mOrientation.Orthonormalize();
            GetLocalMatrix() = cMatrix::FromRotationAndPosition(mOrientation, mPosition);
        }
        else
            GetLocalMatrix().SetTranslation(mPosition);
    }
    else
        GetLocalMatrix().SetTranslation(mPosition);

    // 4
    UpdateWorldBounds();

    // 5: damping, then this update's forces for the next one.
    if (mDynamic)
    {
        // Damping comes first, so it acts on the old momentum and not on what this update's forces
        // add. A force of 10 over dt = 0.1 adds 1 to the momentum; at mass 2 that is 0.5 of
        // velocity, which first moves the position in the next update.
        Damp(mLinearMomentum, mLinearDamping, dt);
        Damp(mAngularMomentum, mAngularDamping, dt);
        mLinearMomentum += mForce * dt;
        mAngularMomentum += mTorque * dt;
        if (mFixed)
            mLinearMomentum = cVector3();
        // Forces last for one update: a steady one has to be added again before each.
        mForce = cVector3();
        mTorque = cVector3();
    }

    // 6: momenta that cannot act are dropped, and so are broken ones, before they reach the position.
    if (!mDynamic)
    {
        mLinearMomentum = cVector3();
        mAngularMomentum = cVector3();
    }
    else
    {
        if (!IsFinite(mLinearMomentum))
            mLinearMomentum = cVector3();
        // An entity that does not rotate still gathers angular momentum from impulses and torque;
        // dropping it here keeps it from turning suddenly if rotation is switched on later.
        if (!mRotates || !IsFinite(mAngularMomentum))
            mAngularMomentum = cVector3();
    }

    // 7
    if (mDynamic)
        mVelocity = mLinearMomentum * mInverseMass;

    cBody::Update(dt, frameDt);
}

void cPhysicsEntity::Kill()
{
    // The contact search skips entities that do not collide, on either side of a pair, so no new
    // contacts are found even while the world still lists this one.
    mCollides = false;
    cBody::Kill();
}

void cPhysicsEntity::OnCollision(float, float, cPhysicsEntity*) {}

void cPhysicsEntity::ComputeInertia()
{
    ::Log(3, "ComputeInertia function is not implemented.", "PhysicsEntity", "");
}

bool cPhysicsEntity::TestContact(cContact& out, cPhysicsEntity* other, bool askOther)
{
    // Passing false ends the exchange after one hand-over; two entities that both use this base
    // would otherwise ask each other forever.
    if (askOther && other)
        return other->TestContact(out, this, false);
    out.Clear();
    return false;
}

void cPhysicsEntity::ApplyParentMatrix(const cMatrix& m)
{
    // Computed from the stored placement each time, so repeated calls do not accumulate. Only the
    // physics position changes here; the local matrix takes it over in the next Update.
    mPosition = RowTimes(mLocalPlacement, m);
    mBoundsDirty = true;
}

void cPhysicsEntity::CaptureLocalPlacement()
{
    mLocalPlacement = mPosition;
}

void cPhysicsEntity::AttachToOwner(cPhysicsEntity* owner)
{
    // The current position is taken as already relative to the owner: (1, 0, 0) under an unrotated
    // owner at (10, 0, 0) ends at (11, 0, 0). With a null owner the entity stays where it is but
    // still stops moving by itself.
    CaptureLocalPlacement();
    SetOwner(owner);
    mDynamic = false;
    mRotates = false;
    if (owner)
        ApplyParentMatrix(owner->GetWorldMatrix());
}

void cPhysicsEntity::AddCollisionGroup(const cString& name)
{
    if (mCollisionGroups.Find(name))
        return;
    cInterpreter* interpreter = GetInterpreter();
    // Without an interpreter, or when the name yields no group, the filter stays as it was; an
    // entity with no groups yet goes on colliding without one.
    if (!interpreter)
        return;
    if (cGroup* group = interpreter->GetGroup(name))
    {
        mCollisionGroups.Insert(group);
        mHasCollisionGroups = true;
    }
}

bool IsInCollisionGroups(const cPhysicsEntity* a, const cPhysicsEntity* b)
{
    // The relation is one-way: only a's groups are looked at. An empty list gives false, which is
    // why CanCollide asks HasCollisionGroups first.
    const cNamedList& groups = a->GetCollisionGroups();
    for (int32_t i = 0; i < groups.Count(); ++i)
        if (b->IsInGroup(groups.At(i)->GetName()))
            return true;
    return false;
}
