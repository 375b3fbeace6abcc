// cPhysicsWorld.cpp -- the collision half of the arcade physics: contacts, impulses, position correction
#include "scene/cPhysicsWorld.h"

#include <cmath>

#include "graphics/cRenderer.h"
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

// The passes over the entity list touch each entity once, far apart in memory: the entity this many
// places ahead is fetched while the current one is worked on.
constexpr int32_t kFetchAhead = 4;
// The contact passes do less per entity: they fetch further ahead.
constexpr int32_t kFetchAheadContacts = 8;
// Contact blocks up to this size stay whatever the step needs; larger ones shrink with the crowd.
constexpr int32_t kHeldContactBytes = 64 * int32_t(sizeof(cContact));
// The world's own list, empty between steps, keeps no block above this size.
constexpr int32_t kHeldWorldContactBytes = 1 << 20;

cPhysicsEntity* MovingPart(cPhysicsEntity* e)
{
    return e->GetOwner() ? e->GetOwner() : e;
}

// n . cross (q, r) with q = cross (r, n) x the inverse inertia: what turning adds to the effective
// inverse mass of a side at offset r along the normal n.
inline float TurnShare(const cMatrix& I, float rx, float ry, float rz, float nx, float ny, float nz)
{
    const float cx = ry * nz - rz * ny, cy = rz * nx - rx * nz, cz = rx * ny - ry * nx;
    const float* m = I.m;
    const float qx = cx * m[0] + cy * m[4] + cz * m[8] + m[12];
    const float qy = cx * m[1] + cy * m[5] + cz * m[9] + m[13];
    const float qz = cx * m[2] + cy * m[6] + cz * m[10] + m[14];
    return nx * (qy * rz - qz * ry) + ny * (qz * rx - qx * rz) + nz * (qx * ry - qy * rx);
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

void cPhysicsWorld::FetchBroadPhase(const cPhysicsEntity* e)
{
    // Its cell and neighbour lists, and its range and box.
    __builtin_prefetch(&e->mCells);
    __builtin_prefetch(&e->mHashRange);
}

void cPhysicsWorld::FetchMotion(const cPhysicsEntity* e)
{
    // Flags, material, owner and position; velocities and momenta; the inverse inertia.
    __builtin_prefetch(&e->mDynamic);
    __builtin_prefetch(&e->mVelocity);
    __builtin_prefetch(&e->mInverseInertia);
}

cPhysicsEntity* cPhysicsWorld::GetEntity(int32_t i) const
{
    return static_cast<cPhysicsEntity*>(mEntities.At(i));
}

void cPhysicsWorld::RenumberEntities(int32_t from)
{
    for (int32_t i = from; i < mEntities.Count(); ++i)
        GetEntity(i)->mListOrder = i;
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
    const int32_t at = mEntities.Insert(entity);
    entity->mWorld = this;
    // No kept contact of this world names it yet.
    entity->mHoldsAllItsContacts = entity->mContacts.Count() == 0;
    RenumberEntities(at);
    entity->ComputeBoundingBox();
    if (!entity->IsGlobal())
        mHashSpace.Insert(entity);
}

void cPhysicsWorld::RemoveEntity(cPhysicsEntity* entity)
{
    if (!entity || entity->mWorld != this)
        return;
    int32_t order = entity->mListOrder;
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
        order = 0;
    }
    entity->mWorld = nullptr;
    // Only the entities after it move up.
    RenumberEntities(order);
    if (!entity->IsGlobal())
        mHashSpace.Remove(entity);
    ForgetContactsWith(entity);
}

namespace
{
// Drops the kept contacts that name the entity or one of its parts.
void ForgetIn(cArray<cContact>& kept, const cPhysicsEntity* entity)
{
    for (int32_t c = kept.Count() - 1; c >= 0; --c)
    {
        const cContact& contact = kept.At(c);
        if (contact.a == entity || contact.b == entity || (contact.a && contact.a->GetOwner() == entity) ||
            (contact.b && contact.b->GetOwner() == entity))
            kept.RemoveAt(c);
    }
}
} // namespace

void cPhysicsWorld::ForgetContactsWith(cPhysicsEntity* entity)
{
    // Kept contacts outlive the step; none may name an entity that left (it may be deleted next). A
    // contact is kept by both sides that keep contacts, and dropped from both together: when the
    // entity kept all of its own and has no parts, the other sides of its own list are the only
    // holders to search. Otherwise every entity's are searched.
    if (entity->mHoldsAllItsContacts && !entity->mHasParts)
    {
        for (const cContact& contact : entity->mContacts)
        {
            cPhysicsEntity* other = contact.GetOther(entity);
            if (other && other != entity && other->mWorld == this && other->mHoldsAllItsContacts)
                ForgetIn(other->mContacts, entity);
        }
    }
    else
        for (int32_t i = 0; i < mEntities.Count(); ++i)
            ForgetIn(GetEntity(i)->mContacts, entity);
    entity->mContacts.Clear();
}

void cPhysicsWorld::Step()
{
    ++mStepCount;
    mHashSpace.ResetReAddCount();
    const int32_t count = mEntities.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        if (i + kFetchAhead < count)
            FetchBroadPhase(GetEntity(i + kFetchAhead));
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
    // Between steps the list is empty: a large block (an overlapping heap's first step) is given back
    // rather than held beside the entities' kept copies while the next step moves the heap; large
    // blocks grow again by remapping, not copying.
    if (mContacts.Capacity() > kHeldWorldContactBytes ||
        (mContacts.Capacity() > kHeldContactBytes &&
         mContacts.Capacity() > 4 * int64_t(mStatistics.contacts) * int64_t(sizeof(cContact))))
        mContacts.Free();
    PublishStatistics();
}

void cPhysicsWorld::TestPair(cPhysicsEntity* q, cPhysicsEntity* s)
{
    ++mStatistics.contactTests;
    cContact contact;
    q->TestContact(contact, s, true);
    if (!contact.hit)
        return;
    // The entities' copies are made once the search is over, each list sized to its count.
    if (q->KeepsContacts())
        ++q->mKeptCount;
    if (s->KeepsContacts())
        ++s->mKeptCount;
    GrowForOneMore(mContacts);
    mContacts.PushBack(contact);
}

void cPhysicsWorld::KeepContacts()
{
    // Each entity that keeps contacts gets its own in the order they were found, which is the order
    // of the world's list. A block far larger than this step needs goes: an overlapping heap's first
    // step finds a hundred times the contacts of its later ones.
    const int32_t count = mEntities.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        cPhysicsEntity* e = GetEntity(i);
        cArray<cContact>& kept = e->mContacts;
        const int64_t needed = int64_t(e->mKeptCount) * int64_t(sizeof(cContact));
        if (kept.Capacity() > kHeldContactBytes && kept.Capacity() > 4 * needed)
            kept.Free();
        kept.Grow(e->mKeptCount);
        e->mKeptCount = 0;
    }
    for (const cContact& contact : mContacts)
    {
        if (contact.a->KeepsContacts())
            contact.a->mContacts.PushBack(contact);
        if (contact.b != contact.a && contact.b->KeepsContacts())
            contact.b->mContacts.PushBack(contact);
    }
}

void cPhysicsWorld::FindContacts()
{
    mStatistics.boxTests = 0;
    mStatistics.contactTests = 0;
    mContacts.Clear();
    const int32_t count = mEntities.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        cPhysicsEntity* e = GetEntity(i);
        e->mContacts.Clear();
        e->mKeptCount = 0;
        e->mHoldsAllItsContacts = e->KeepsContacts();
    }

    for (int32_t i = 0; i < count; ++i)
    {
        if (i + kFetchAhead < count)
        {
            cPhysicsEntity* next = GetEntity(i + kFetchAhead);
            FetchBroadPhase(next);
            __builtin_prefetch(&next->mDynamic);
        }
        cPhysicsEntity* q = GetEntity(i);
        if (!q->Collides())
            continue;
        if (q->IsGlobal() || q->IsOversized())
        {
            // Against the whole list; of two such entities the later one tests.
            for (int32_t j = 0; j < count; ++j)
            {
                cPhysicsEntity* s = GetEntity(j);
                if (s == q || !s->Collides() || ((s->IsGlobal() || s->IsOversized()) && j > i) ||
                    !CanCollideEither(q, s))
                    continue;
                TestPair(q, s);
            }
            continue;
        }
        // Neighbours are in list order, so those before q come first; each pair is tested once.
        const cArray<cPhysicsEntity*>& neighbours = q->GetNeighbours();
        const int32_t neighbourCount = neighbours.Count();
        for (int32_t k = 0; k < neighbourCount; ++k)
        {
            if (k + kFetchAhead < neighbourCount)
            {
                const cPhysicsEntity* next = neighbours.At(k + kFetchAhead);
                __builtin_prefetch(&next->mHashRange);
                __builtin_prefetch(&next->mDynamic);
            }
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
    KeepContacts();
}

cPhysicsEntity* cPhysicsWorld::StillSide(const cContact& c)
{
    cPhysicsEntity* A = MovingPart(c.a);
    cPhysicsEntity* B = MovingPart(c.b);
    cPhysicsEntity* side = nullptr;
    if (!B->IsDynamic() && CanCollide(A, B))
        side = A;
    else if (!A->IsDynamic() && CanCollide(B, A))
        side = B;
    // One whose velocities wait for its update sees no impulse of the pass anyway.
    return side && side->GetMass() != 0.0f && side->IsRotating() ? side : nullptr;
}

void cPhysicsWorld::ResolveContacts()
{
    // A body held by two or more partners that do not move (an orbel dropped into the notch of two
    // locked ones, a wedge of walls) has those contacts answered together. Answered one after the
    // other, the first in the list turned it back, the next met it slower and pushed it less, and it
    // was thrown away from the first, always to the same side.
    const int32_t count = mContacts.Count();
    mNextStill.Resize(count);
    bool anyStill = false, anyTogether = false;
    for (int32_t k = 0; k < count; ++k)
    {
        cPhysicsEntity* still = StillSide(mContacts.At(k));
        mNextStill.At(k) = -1;
        if (!still)
            continue;
        anyStill = true;
        if (still->mStillContacts++ == 0)
            still->mFirstStill = k;
        else
        {
            mNextStill.At(still->mLastStill) = k;
            anyTogether = true;
        }
        still->mLastStill = k;
    }
    for (int32_t k = 0; k < count; ++k)
    {
        if (k + kFetchAheadContacts < count)
        {
            const cContact& next = mContacts.At(k + kFetchAheadContacts);
            FetchMotion(next.a);
            FetchMotion(next.b);
        }
        const cContact& c = mContacts.At(k);
        cPhysicsEntity* still = anyTogether ? StillSide(c) : nullptr;
        if (still && still->mStillContacts > 1)
        {
            if (k == still->mFirstStill)
                ResolveStillContacts(still, k);
            continue;
        }
        ResolveContact(c);
    }
    if (anyStill)
        for (const cContact& c : mContacts)
            if (cPhysicsEntity* still = StillSide(c))
                still->mStillContacts = 0;
}

void cPhysicsWorld::ResolveContact(const cContact& c)
{
    // Component by component: this runs for every contact of every step, and whole-vector
    // temporaries make the compiler shuffle them through memory.
    // 1-3: the pair's material, the bodies that move, and who may collide with whom.
    const float mu = c.a->GetFriction() * c.b->GetFriction();
    const float e = 1.0f - (1.0f - c.a->GetRestitution()) * (1.0f - c.b->GetRestitution());
    cPhysicsEntity* A = MovingPart(c.a);
    cPhysicsEntity* B = MovingPart(c.b);
    const bool ca = CanCollide(A, B);
    const bool cb = CanCollide(B, A);
    if (!ca && !cb)
        return;

    // 4: relative velocity at the contact point; separating pairs are left alone.
    const float nx = c.normal.x, ny = c.normal.y, nz = c.normal.z;
    const cVector3& pA = A->GetPosition();
    const cVector3& pB = B->GetPosition();
    const float rAx = c.point.x - pA.x, rAy = c.point.y - pA.y, rAz = c.point.z - pA.z;
    const float rBx = c.point.x - pB.x, rBy = c.point.y - pB.y, rBz = c.point.z - pB.z;
    float vx = 0.0f, vy = 0.0f, vz = 0.0f;
    if (A->IsDynamic())
    {
        const cVector3& v = A->GetVelocity();
        const cVector3& w = A->GetAngularVelocity();
        vx = v.x + (rAy * w.z - rAz * w.y);
        vy = v.y + (rAz * w.x - rAx * w.z);
        vz = v.z + (rAx * w.y - rAy * w.x);
    }
    if (B->IsDynamic())
    {
        const cVector3& v = B->GetVelocity();
        const cVector3& w = B->GetAngularVelocity();
        vx -= v.x + (rBy * w.z - rBz * w.y);
        vy -= v.y + (rBz * w.x - rBx * w.z);
        vz -= v.z + (rBx * w.y - rBy * w.x);
    }
    const float vn = nx * vx + ny * vy + nz * vz;
    if (vn < 0.0f)
        return;

    // 5: the sliding direction, none below the slide threshold.
    float tx = vx - nx * vn, ty = vy - ny * vn, tz = vz - nz * vn;
    const float slide = std::sqrt(tx * tx + ty * ty + tz * tz);
    if (slide < kMinSlideSpeed)
        tx = ty = tz = 0.0f;
    else
    {
        tx /= slide;
        ty /= slide;
        tz /= slide;
    }

    // 6-9: the impulse that stops the approach, with a bias that pushes overlapping pairs apart.
    // A massless side counts as immovable, like a static one.
    // fmin by hand (a NaN depth gives the cap, as fmin does): the library call costs more than
    // the comparison.
    const float rawBias = std::fabs(kBiasPerDepth * c.depth);
    const float bias = rawBias < kMaxBias ? rawBias : kMaxBias;
    float D =
        (A->IsDynamic() ? A->GetInverseMass() : 0.0f) + (B->IsDynamic() ? B->GetInverseMass() : 0.0f);
    if (A->IsDynamic() && A->IsRotating())
        D += TurnShare(A->GetInverseInertia(), rAx, rAy, rAz, nx, ny, nz);
    if (B->IsDynamic() && B->IsRotating())
        D += TurnShare(B->GetInverseInertia(), rBx, rBy, rBz, nx, ny, nz);
    const float j = ((1.0f + e) * vn + bias) / D;
    // Neither side can take an impulse (both immovable or massless): nothing to answer.
    if (!(D > 0.0f) || !std::isfinite(j))
        return;
    const float jn = -j;
    const float jt = -j * mu;

    // 10-12: the hooks first, then friction, then the normal impulse.
    if (ca)
        A->OnCollision(std::fabs(jn), std::fabs(jt), B);
    if (cb)
        B->OnCollision(std::fabs(jn), std::fabs(jt), A);
    // Each side takes its friction and then its normal impulse; the sides share no state, so
    // this is the order friction A, friction B, normal A, normal B.
    if (ca)
    {
        A->AddImpulse(tx * jt, ty * jt, tz * jt, rAx, rAy, rAz);
        A->AddImpulse(nx * jn, ny * jn, nz * jn, rAx, rAy, rAz);
        A->RefreshVelocities();
    }
    if (cb)
    {
        B->AddImpulse(tx * -jt, ty * -jt, tz * -jt, rBx, rBy, rBz);
        B->AddImpulse(nx * -jn, ny * -jn, nz * -jn, rBx, rBy, rBz);
        B->RefreshVelocities();
    }
}

void cPhysicsWorld::ResolveStillContacts(cPhysicsEntity* body, int32_t first)
{
    // The contacts are answered one after the other, as every contact is, once in the order of the
    // list and once in the reverse order, each time on a copy of the body's motion; each contact then
    // gives the body the mean of its two impulses. Of two contacts each is thus once the first and
    // once the second, and a body between two mirror-image partners is pushed straight back.
    mStillWork.Clear();
    const cVector3& position = body->GetPosition();
    const float inverseMass = body->GetInverseMass();
    const cMatrix& inverseInertia = body->GetInverseInertia();
    for (int32_t k = first; k != -1; k = mNextStill.At(k))
    {
        const cContact& c = mContacts.At(k);
        const bool isA = MovingPart(c.a) == body;
        StillWork work{};
        work.partner = isA ? MovingPart(c.b) : MovingPart(c.a);
        // Toward the partner, seen from the body.
        work.normal = isA ? c.normal : -c.normal;
        work.offset = c.point - position;
        const cVector3& n = work.normal;
        const cVector3& r = work.offset;
        work.share = inverseMass + TurnShare(inverseInertia, r.x, r.y, r.z, n.x, n.y, n.z);
        const float rawBias = std::fabs(kBiasPerDepth * c.depth);
        work.bias = rawBias < kMaxBias ? rawBias : kMaxBias;
        work.restitution = 1.0f - (1.0f - c.a->GetRestitution()) * (1.0f - c.b->GetRestitution());
        work.friction = c.a->GetFriction() * c.b->GetFriction();
        GrowForOneMore(mStillWork);
        mStillWork.PushBack(work);
    }

    const int32_t count = mStillWork.Count();
    for (const bool reversed : {false, true})
    {
        cVector3 P = body->GetLinearMomentum(), L = body->GetAngularMomentum();
        cVector3 v = body->GetVelocity(), w = body->GetAngularVelocity();
        for (int32_t i = 0; i < count; ++i)
        {
            StillWork& work = mStillWork.At(reversed ? count - 1 - i : i);
            // 4-9 of a single contact, the partner at rest.
            const cVector3 at = v + cVector3::Cross(work.offset, w);
            const float vn = cVector3::Dot(work.normal, at);
            if (vn < 0.0f || !(work.share > 0.0f))
                continue;
            cVector3 slide = at - work.normal * vn;
            const float length = std::sqrt(slide.x * slide.x + slide.y * slide.y + slide.z * slide.z);
            slide = length < kMinSlideSpeed ? cVector3() : slide / length;
            const float j = ((1.0f + work.restitution) * vn + work.bias) / work.share;
            if (!std::isfinite(j))
                continue;
            const cVector3 Jt = slide * (-j * work.friction);
            const cVector3 Jn = work.normal * -j;
            work.normalImpulse += 0.5f * j;
            work.frictionImpulse += Jt * 0.5f;
            work.answered = true;
            const cVector3 J = Jt + Jn;
            if (!body->IsFixed())
                P += J;
            L += cVector3::Cross(J, work.offset);
            v = P * inverseMass;
            w = RowTimes(L, inverseInertia);
        }
    }

    // 10-12 for each contact: the hook, then friction and the normal impulse.
    for (const StillWork& work : mStillWork)
        if (work.answered)
            body->OnCollision(work.normalImpulse, work.normalImpulse * work.friction, work.partner);
    for (const StillWork& work : mStillWork)
    {
        if (!work.answered)
            continue;
        const cVector3& Jt = work.frictionImpulse;
        const cVector3 Jn = work.normal * -work.normalImpulse;
        const cVector3& r = work.offset;
        body->AddImpulse(Jt.x, Jt.y, Jt.z, r.x, r.y, r.z);
        body->AddImpulse(Jn.x, Jn.y, Jn.z, r.x, r.y, r.z);
    }
    body->RefreshVelocities();
}

void cPhysicsWorld::CorrectPositions()
{
    const int32_t count = mContacts.Count();
    for (int32_t k = 0; k < count; ++k)
    {
        if (k + kFetchAheadContacts < count)
        {
            // Flags and position, and the local matrix the move writes.
            const cContact& next = mContacts.At(k + kFetchAheadContacts);
            __builtin_prefetch(&next.a->mDynamic);
            __builtin_prefetch(&next.b->mDynamic);
            __builtin_prefetch(&next.a->GetLocalMatrix().m[12]);
            __builtin_prefetch(&next.b->GetLocalMatrix().m[12]);
        }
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
    if (!gRenderer)
        return;
    cRenderStatistics& statistics = gRenderer->GetStatistics();
    statistics.user[1] = mStatistics.boxTests;
    statistics.user[2] = mStatistics.contactTests;
    statistics.user[3] = mStatistics.reAdds;
}
