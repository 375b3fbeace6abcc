// cPhysicsWorld.cpp -- the collision half of the arcade physics: contacts, impulses, position correction
#include "scene/cPhysicsWorld.h"

#include <cmath>

#include "kernel/cConsoleLog.h"
#include "scene/cPhysicsEntity.h"

namespace
{

cPhysicsWorld* gPhysicsWorld = nullptr;

// Position correction pushes an overlapping pair apart by this share of the depth per step (split
// evenly when both sides move), and the bias that drives the impulse apart grows with the depth.
constexpr float kSharedCorrection = 0.1f;
constexpr float kSingleCorrection = 0.2f;
constexpr float kBiasPerDepth = 25.0f;
constexpr float kMaxBias = 100.0f;
// Tangential speeds below this take no friction.
constexpr float kMinSlideSpeed = 0.1f;

cPhysicsEntity* MovingPart(cPhysicsEntity* e)
{
    return e->GetOwner() ? e->GetOwner() : e;
}

cVector3 TimesMatrix(const cVector3& v, const cMatrix& m)
{
    return m.TransformPoint(v);
}

} // namespace

cPhysicsWorld* GetPhysicsWorld()
{
    return gPhysicsWorld;
}

cPhysicsWorld::cPhysicsWorld()
{
    gPhysicsWorld = this;
}

cPhysicsWorld::~cPhysicsWorld()
{
    for (int32_t i = 0; i < mEntities.Count(); ++i)
    {
        cPhysicsEntity* e = GetEntity(i);
        e->mWorld = nullptr;
        if (!e->IsGlobal())
            mHashSpace.Remove(e);
    }
    mContacts.Free();
    mEntities.Free();
    if (gPhysicsWorld == this)
        gPhysicsWorld = nullptr;
}

cPhysicsEntity* cPhysicsWorld::GetEntity(int32_t i) const
{
    return static_cast<cPhysicsEntity*>(mEntities.At(i));
}

void cPhysicsWorld::RenumberEntities()
{
    mGlobals.Clear();
    for (int32_t i = 0; i < mEntities.Count(); ++i)
    {
        cPhysicsEntity* e = GetEntity(i);
        e->mListOrder = i;
        if (e->IsGlobal())
            mGlobals.PushBack(e);
    }
}

void cPhysicsWorld::AddEntity(cPhysicsEntity* entity)
{
    if (!entity)
        return;
    if (entity->mWorld)
    {
        ::Log(2, cString("Entity '") + entity->GetName() + "' is already in a physics world.", "PhysicsWorld",
              "");
        return;
    }
    mEntities.Insert(entity);
    entity->mWorld = this;
    RenumberEntities();
    entity->ComputeBoundingBox();
    if (!entity->IsGlobal())
        mHashSpace.Insert(entity);
}

void cPhysicsWorld::RemoveEntity(cPhysicsEntity* entity)
{
    if (!entity || entity->mWorld != this)
        return;
    const int32_t order = entity->mListOrder;
    mEntities.RemoveElement(entity);
    if (order < mEntities.Count() && mEntities.At(order) == entity)
    {
        // Renamed since it was added, so the name search missed it: rebuild the list without it.
        cArray<cPhysicsEntity*> rest;
        for (int32_t i = 0; i < mEntities.Count(); ++i)
            if (GetEntity(i) != entity)
                rest.PushBack(GetEntity(i));
        mEntities.Clear();
        for (cPhysicsEntity* e : rest)
            mEntities.Insert(e);
    }
    entity->mWorld = nullptr;
    RenumberEntities();
    if (!entity->IsGlobal())
        mHashSpace.Remove(entity);
}

void cPhysicsWorld::Step()
{
    mHashSpace.ResetReAddCount();
    for (int32_t i = 0; i < mEntities.Count(); ++i)
    {
        cPhysicsEntity* e = GetEntity(i);
        if (!e->IsGlobal())
            mHashSpace.UpdateObject(e);
    }
    FindContacts();
    ResolveContacts();
    CorrectPositions();
    mStatistics.reAdds = mHashSpace.GetReAddCount();
    mStatistics.contacts = mContacts.Count();
    mContacts.Clear();
    PublishStatistics();
}

void cPhysicsWorld::TestPair(cPhysicsEntity* q, cPhysicsEntity* s)
{
    ++mStatistics.contactTests;
    cContact contact;
    q->TestContact(contact, s, true);
    if (!contact.hit)
        return;
    if (q->KeepsContacts())
        q->mContacts.PushBack(contact);
    if (s->KeepsContacts())
        s->mContacts.PushBack(contact);
    mContacts.PushBack(contact);
}

void cPhysicsWorld::FindContacts()
{
    mStatistics.boxTests = 0;
    mStatistics.contactTests = 0;
    const int32_t count = mEntities.Count();
    for (int32_t i = 0; i < count; ++i)
        GetEntity(i)->mContacts.Clear();

    for (int32_t i = 0; i < count; ++i)
    {
        cPhysicsEntity* q = GetEntity(i);
        if (!q->Collides())
            continue;
        if (q->IsGlobal())
        {
            // Against the whole list; of two global entities the later one tests.
            for (int32_t j = 0; j < count; ++j)
            {
                cPhysicsEntity* s = GetEntity(j);
                if (s == q || !s->Collides() || (s->IsGlobal() && j > i) || !CanCollideEither(q, s))
                    continue;
                TestPair(q, s);
            }
            continue;
        }
        // Neighbours are in list order, so those before q come first; each pair is tested once.
        const cArray<cPhysicsEntity*>& neighbours = q->GetNeighbours();
        for (int32_t k = 0; k < neighbours.Count(); ++k)
        {
            cPhysicsEntity* s = neighbours.At(k);
            if (s->mListOrder >= i)
                break;
            if (!s->Collides() || !CanCollideEither(q, s))
                continue;
            ++mStatistics.boxTests;
            if (!TestBoundingBoxes(q, s))
                continue;
            TestPair(q, s);
        }
    }
}

void cPhysicsWorld::ResolveContacts()
{
    for (int32_t k = 0; k < mContacts.Count(); ++k)
    {
        const cContact& c = mContacts.At(k);
        const float mu = c.a->GetFriction() * c.b->GetFriction();
        const float e = 1.0f - (1.0f - c.a->GetRestitution()) * (1.0f - c.b->GetRestitution());
        cPhysicsEntity* A = MovingPart(c.a);
        cPhysicsEntity* B = MovingPart(c.b);
        const bool ca = CanCollide(A, B);
        const bool cb = CanCollide(B, A);
        if (!ca && !cb)
            continue;

        const cVector3 rA = c.point - A->GetPosition();
        const cVector3 rB = c.point - B->GetPosition();
        const cVector3 vA = A->IsDynamic() ? A->GetVelocityAtOffset(rA) : cVector3();
        const cVector3 vB = B->IsDynamic() ? B->GetVelocityAtOffset(rB) : cVector3();
        const cVector3 vrel = vA - vB;
        const float vn = cVector3::Dot(c.normal, vrel);
        if (vn < 0.0f)
            continue; // already separating

        cVector3 t = vrel - c.normal * vn;
        const float slide = t.Length();
        t = slide < kMinSlideSpeed ? cVector3() : t / slide;

        const float bias = std::fmin(std::fabs(kBiasPerDepth * c.depth), kMaxBias);

        // A massless side counts as immovable, like a static one.
        const float mA = A->IsDynamic() ? A->GetInverseMass() : 0.0f;
        const float mB = B->IsDynamic() ? B->GetInverseMass() : 0.0f;
        const cMatrix zero = []
        {
            cMatrix m;
            for (float& v : m.m)
                v = 0.0f;
            return m;
        }();
        const cMatrix& IA = A->IsDynamic() && A->IsRotating() ? A->GetInverseInertia() : zero;
        const cMatrix& IB = B->IsDynamic() && B->IsRotating() ? B->GetInverseInertia() : zero;
        const cVector3 qA = TimesMatrix(cVector3::Cross(rA, c.normal), IA);
        const cVector3 qB = TimesMatrix(cVector3::Cross(rB, c.normal), IB);
        const float D = mA + mB + cVector3::Dot(c.normal, cVector3::Cross(qA, rA)) +
                        cVector3::Dot(c.normal, cVector3::Cross(qB, rB));
        const float j = ((1.0f + e) * vn + bias) / D;
        // Neither side can take an impulse (both immovable or massless): nothing to answer.
        if (!(D > 0.0f) || !std::isfinite(j))
            continue;
        const float jn = -j;
        const float jt = -j * mu;

        if (ca)
            A->OnCollision(std::fabs(jn), std::fabs(jt), B);
        if (cb)
            B->OnCollision(std::fabs(jn), std::fabs(jt), A);
        if (ca)
            A->ApplyImpulse(t * jt, rA);
        if (cb)
            B->ApplyImpulse(t * -jt, rB);
        if (ca)
            A->ApplyImpulse(c.normal * jn, rA);
        if (cb)
            B->ApplyImpulse(c.normal * -jn, rB);
    }
}

void cPhysicsWorld::CorrectPositions()
{
    for (int32_t k = 0; k < mContacts.Count(); ++k)
    {
        const cContact& c = mContacts.At(k);
        cPhysicsEntity* A = MovingPart(c.a);
        cPhysicsEntity* B = MovingPart(c.b);
        const bool ca = CanCollide(A, B);
        const bool cb = CanCollide(B, A);
        const float s = std::fabs(c.depth);
        if (ca && cb && !A->IsFixed() && !B->IsFixed())
        {
            A->SetPosition(A->GetPosition() - c.normal * (kSharedCorrection * s));
            B->SetPosition(B->GetPosition() + c.normal * (kSharedCorrection * s));
        }
        else if (ca && !A->IsFixed())
            A->SetPosition(A->GetPosition() - c.normal * (kSingleCorrection * s));
        else if (cb && !B->IsFixed())
            B->SetPosition(B->GetPosition() + c.normal * (kSingleCorrection * s));
    }
}

void cPhysicsWorld::PublishStatistics() const
{
    // SEAM(device): the renderer's user counters 1 to 3 take boxTests, contactTests and reAdds once
    // the renderer is in the tree.
}
