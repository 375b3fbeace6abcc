// cPhysicsEntity.h -- rigid body of the arcade physics: mass, momenta, flags, collision filter, contacts
//
// Each entity integrates its own motion in its update (an explicit Euler step); the physics world
// finds contacts between updates and answers them through ApplyImpulse and SetPosition. Vectors
// times matrices follow the row-vector convention of cMatrix; cross is the usual cross product.
// The owner of an entity takes it out of its world before deleting it; an entity deleted while still
// in a world or a hash space takes itself out so that neither keeps a dangling pointer.
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cMatrix.h"
#include "kernel/cNamedList.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"
#include "scene/cBoundedObject.h"
#include "scene/cContact.h"

class cCommand;
class cGroup;
class cPhysicsWorld;
class cProperty;

// v as a row (w = 1) times m: the product every inertia of the engine is applied with.
inline cVector3 RowTimes(const cVector3& v, const cMatrix& m)
{
    return {v.x * m.m[0] + v.y * m.m[4] + v.z * m.m[8] + m.m[12],
            v.x * m.m[1] + v.y * m.m[5] + v.z * m.m[9] + m.m[13],
            v.x * m.m[2] + v.y * m.m[6] + v.z * m.m[10] + m.m[14]};
}

// The shape a type name stands for; contact tests dispatch on it.
enum class eShape : uint8_t
{
    None,
    Sphere,
    Point,
    Plane,
    Line,
    Composite,
};

class cPhysicsEntity;
// b belongs to one of a's collision groups (by name).
bool IsInCollisionGroups(const cPhysicsEntity* a, const cPhysicsEntity* b);

class cPhysicsEntity : public cBoundedObject
{
  public:
    enum : int32_t
    {
        kPropMass = 23,
        kPropLinearMomentum = 24,
        kPropAngularMomentum = 25,
    };

    cPhysicsEntity();
    ~cPhysicsEntity() override;

    // Body operations.
    void ExecuteCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Joins the group "PhysicsEntities"; the level adds the members of that group to its world.
    void Init() override;
    // Both the physics position and the local translation.
    void SetPosition(const cVector3& position) override;
    void SetPositionXYZ(float x, float y, float z) override;
    void Update(float dt, float frameDt) override;
    // Stops colliding, then dies as a body.
    void Kill() override;

    // New virtual operations, after the bounded object's.
    // The collision hook, called before the impulses of a contact; empty here.
    virtual void OnCollision(float normalImpulse, float frictionImpulse, cPhysicsEntity* other);
    // Shapes build their inertia; the base logs and leaves it.
    virtual void ComputeInertia();
    // Fills out for this entity against other. The base hands the question once to other (askOther)
    // and otherwise reports no contact.
    virtual bool TestContact(cContact& out, cPhysicsEntity* other, bool askOther);
    // Position := local placement x m; bounds dirty.
    virtual void ApplyParentMatrix(const cMatrix& m);
    // Local placement := position.
    virtual void CaptureLocalPlacement();

    // Motion.
    const cVector3& GetPosition() const { return mPosition; }
    void SetMass(float mass);
    float GetMass() const { return mMass; }
    void AddForce(const cVector3& f) { mForce += f; }
    void AddTorque(const cVector3& t) { mTorque += t; }
    // F += a x mass.
    void AddAcceleration(const cVector3& a) { mForce += a * mMass; }
    // J applied at offset r from the position: P += J unless fixed, L += cross (J, r); a massive,
    // dynamic, rotating entity refreshes v and w at once.
    void ApplyImpulse(const cVector3& impulse, const cVector3& offset)
    {
        AddImpulse(impulse.x, impulse.y, impulse.z, offset.x, offset.y, offset.z);
        RefreshVelocities();
    }
    void ApplyImpulseAtPoint(const cVector3& impulse, const cVector3& point)
    {
        ApplyImpulse(impulse, point - mPosition);
    }
    // v + cross (r, w).
    cVector3 GetVelocityAtOffset(const cVector3& offset) const
    {
        return mVelocity + cVector3::Cross(offset, mAngularVelocity);
    }
    cVector3 GetVelocityAtPoint(const cVector3& point) const
    {
        return GetVelocityAtOffset(point - mPosition);
    }
    const cVector3& GetVelocity() const { return mVelocity; }
    const cVector3& GetAngularVelocity() const { return mAngularVelocity; }
    const cVector3& GetLinearMomentum() const { return mLinearMomentum; }
    const cVector3& GetAngularMomentum() const { return mAngularMomentum; }
    void SetLinearMomentum(const cVector3& p) { mLinearMomentum = p; }
    void SetAngularMomentum(const cVector3& l) { mAngularMomentum = l; }
    const cMatrix3& GetOrientation() const { return mOrientation; }
    void SetOrientation(const cMatrix3& orientation) { mOrientation = orientation; }
    const cMatrix& GetInertia() const { return mInertia; }
    const cMatrix& GetInverseInertia() const { return mInverseInertia; }
    // 1 / mass, or 0 for a massless entity: it takes no velocity from impulses.
    float GetInverseMass() const { return mInverseMass; }

    // Flags and material.
    bool IsDynamic() const { return mDynamic; }
    void SetDynamic(bool dynamic) { mDynamic = dynamic; }
    bool IsRotating() const { return mRotates; }
    void SetRotating(bool rotates) { mRotates = rotates; }
    bool IsFixed() const { return mFixed; }
    void SetFixed(bool fixed) { mFixed = fixed; }
    bool Collides() const { return mCollides; }
    void SetCollides(bool collides) { mCollides = collides; }
    bool CanBeHit() const { return mCanBeHit; }
    void SetCanBeHit(bool canBeHit) { mCanBeHit = canBeHit; }
    bool KeepsContacts() const { return mKeepsContacts; }
    void SetKeepsContacts(bool keeps) { mKeepsContacts = keeps; }
    float GetFriction() const { return mFriction; }
    void SetFriction(float friction) { mFriction = friction; }
    float GetRestitution() const { return mRestitution; }
    void SetRestitution(float restitution) { mRestitution = restitution; }
    float GetLinearDamping() const { return mLinearDamping; }
    void SetLinearDamping(float damping) { mLinearDamping = damping; }
    float GetAngularDamping() const { return mAngularDamping; }
    void SetAngularDamping(float damping) { mAngularDamping = damping; }
    void MarkBoundsDirty() { mBoundsDirty = true; }
    void MarkInertiaDirty() { mInertiaDirty = true; }
    bool AreBoundsDirty() const { return mBoundsDirty; }

    // This step's contacts, kept only when keeps contacts is set.
    const cArray<cContact>& GetContacts() const { return mContacts; }
    int32_t GetContactCount() const { return mContacts.Count(); }
    const cContact& GetContact(int32_t i) const { return mContacts.At(i); }

    // Collision filter: with groups, the entity collides only with members of them.
    void AddCollisionGroup(const cString& name);
    const cNamedList& GetCollisionGroups() const { return mCollisionGroups; }
    bool HasCollisionGroups() const { return mHasCollisionGroups; }

    // Shape name tested by the contact tests ("Sphere", "Point", "Plane", "Line", "Composite").
    const cString& GetTypeName() const { return mTypeName; }
    eShape GetShape() const { return mShape; }

    // Composite segments: the owner and the placement relative to it.
    cPhysicsEntity* GetOwner() const { return mOwner; }
    // Captures the placement, becomes a non-moving part of owner and follows its world matrix.
    void AttachToOwner(cPhysicsEntity* owner);
    const cVector3& GetLocalPlacement() const { return mLocalPlacement; }

    // The world that holds the entity, or null.
    cPhysicsWorld* GetWorld() const { return mWorld; }

  protected:
    void SetTypeName(const char* name);

    // The two halves of ApplyImpulse, component by component: the contact solver adds the friction
    // and the normal impulse of a side and refreshes its velocities once, which gives the same
    // result as two ApplyImpulse calls.
    void AddImpulse(float jx, float jy, float jz, float rx, float ry, float rz)
    {
        if (!mFixed)
        {
            mLinearMomentum.x += jx;
            mLinearMomentum.y += jy;
            mLinearMomentum.z += jz;
        }
        mAngularMomentum.x += jy * rz - jz * ry;
        mAngularMomentum.y += jz * rx - jx * rz;
        mAngularMomentum.z += jx * ry - jy * rx;
    }
    void RefreshVelocities()
    {
        if (mMass != 0.0f && mRotates && mDynamic)
        {
            mAngularVelocity = RowTimes(mAngularMomentum, mInverseInertia);
            mVelocity.x = mLinearMomentum.x * mInverseMass;
            mVelocity.y = mLinearMomentum.y * mInverseMass;
            mVelocity.z = mLinearMomentum.z * mInverseMass;
        }
    }
    void SetOwner(cPhysicsEntity* owner)
    {
        mOwner = owner;
        if (owner)
            owner->mHasParts = true;
    }

    // Fields in the order the contact passes read them, in blocks of 64 bytes: the flags, material,
    // owner, position and sphere radius (what the contact search reads of a partner), then the
    // motion the solver changes, then the inverse inertia.
    bool mDynamic = true;
    bool mRotates = true;
    bool mFixed = false;
    bool mCollides = true;
    bool mCanBeHit = true;
    bool mKeepsContacts = false;
    bool mInertiaDirty = true;
    bool mBoundsDirty = true;
    eShape mShape = eShape::None;
    bool mHasCollisionGroups = false; // mCollisionGroups is not empty
    float mFriction = 0.15f;
    float mRestitution = 0.05f;

  private:
    float mMass = 0.0f; // set through SetMass, which keeps the inverse in step
    float mInverseMass = 0.0f;

  protected:
    cPhysicsEntity* mOwner = nullptr;
    cVector3 mPosition;
    float mSphereRadius = 1.0f; // a sphere's radius (cpSphere), beside the position it is tested with
    float mLinearDamping = 0.2f;
    float mAngularDamping = 0.2f;
    cVector3 mVelocity;
    cVector3 mAngularVelocity;
    cVector3 mLinearMomentum;
    cVector3 mAngularMomentum;
    cVector3 mForce;
    alignas(64) cMatrix mInverseInertia;
    cNamedList mCollisionGroups;
    cArray<cContact> mContacts{16};
    cMatrix3 mOrientation;
    cMatrix mInertia;
    cVector3 mTorque;
    cString mTypeName = "None";
    cVector3 mLocalPlacement;

  private:
    friend class cPhysicsWorld;

    cPhysicsWorld* mWorld = nullptr;
    // Every kept contact of the world that names this entity is in its own list too (it kept
    // contacts at the last search, or none names it yet).
    bool mHoldsAllItsContacts = false;
    // Some entity was made a part of this one: contacts may name it through its parts.
    bool mHasParts = false;
    // The contacts the running search found for this entity to keep.
    int32_t mKeptCount = 0;
    // Its contacts of the running impulse pass with partners that do not move, the first and the
    // last of them in the world's list.
    int32_t mStillContacts = 0;
    int32_t mFirstStill = -1;
    int32_t mLastStill = -1;
};

// a tests b: a collides, b can be hit, a is dynamic, they are not two composite segments, and a has no
// collision groups or b is in one of them.
inline bool CanCollide(const cPhysicsEntity* a, const cPhysicsEntity* b)
{
    if (!a->Collides() || !b->CanBeHit() || !a->IsDynamic() || (a->GetOwner() && b->GetOwner()))
        return false;
    return !a->HasCollisionGroups() || IsInCollisionGroups(a, b);
}
inline bool CanCollideEither(const cPhysicsEntity* a, const cPhysicsEntity* b)
{
    return CanCollide(a, b) || CanCollide(b, a);
}
// The world boxes overlap on all three axes; touching faces count. Inline: the contact search
// runs it for every neighbour pair of every step.
inline bool TestBoundingBoxes(const cPhysicsEntity* a, const cPhysicsEntity* b)
{
    const cVector3& amin = a->GetWorldMin();
    const cVector3& amax = a->GetWorldMax();
    const cVector3& bmin = b->GetWorldMin();
    const cVector3& bmax = b->GetWorldMax();
    return !(amin.x > bmax.x || bmin.x > amax.x || amin.y > bmax.y || bmin.y > amax.y || amin.z > bmax.z ||
             bmin.z > amax.z);
}
