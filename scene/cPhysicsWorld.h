// cPhysicsWorld.h -- the collision half of the arcade physics: contacts, impulses, position correction
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cNamedList.h"
#include "scene/cContact.h"
#include "scene/cHashSpace.h"

class cPhysicsEntity;

// Figures of the last step, also published to the renderer's user counters 1 to 3.
struct cPhysicsStatistics
{
    int32_t boxTests = 0;     // "User1 (TestBB)"
    int32_t contactTests = 0; // "User2 (TestContact)"
    int32_t reAdds = 0;       // "User3 (ReAdd)"
    int32_t contacts = 0;     // contacts found
};

// One world per live level; the level creates it, adds and removes its entities and deletes it. The
// world does not own its entities. The entity list (name order, names made unique on insertion)
// fixes the order of every pass, so a scene run twice gives the same result bit for bit.
class cPhysicsWorld
{
  public:
    // Becomes the current world.
    cPhysicsWorld();
    // Entities are not deleted; they forget this world.
    ~cPhysicsWorld();
    cPhysicsWorld(const cPhysicsWorld&) = delete;
    cPhysicsWorld& operator=(const cPhysicsWorld&) = delete;

    // Inserts the entity (its name may be raised), computes its box and files it unless global. An
    // entity already in a world is refused with a log line.
    void AddEntity(cPhysicsEntity* entity);
    // Takes the entity out of the list and the hash space, and out of every contact the entities
    // keep from the last step; owners call it before deleting it.
    void RemoveEntity(cPhysicsEntity* entity);
    // Hash-space moves, contact search, impulses with their collision callbacks, position correction.
    void Step();

    int32_t GetEntityCount() const { return mEntities.Count(); }
    cPhysicsEntity* GetEntity(int32_t i) const;
    cHashSpace& GetHashSpace() { return mHashSpace; }
    // The contacts of the running step; empty between steps.
    const cArray<cContact>& GetContacts() const { return mContacts; }
    const cPhysicsStatistics& GetStatistics() const { return mStatistics; }
    // Steps run so far; contacts remembered from the previous step are told apart by it.
    uint32_t GetStepCount() const { return mStepCount; }

    // The three phases of Step.
    void FindContacts();
    void ResolveContacts();
    void CorrectPositions();
    // Drops the entity's kept contacts and every kept contact that names it.
    void ForgetContactsWith(cPhysicsEntity* entity);

  private:
    // Positions in the list, the order every pass and every neighbour list follows, from that one on.
    void RenumberEntities(int32_t from);
    void TestPair(cPhysicsEntity* q, cPhysicsEntity* s);
    // Copies the contacts found to the lists of the entities that keep them.
    void KeepContacts();
    // Starts fetching what the hash-space move and the contact search read of an entity.
    static void FetchBroadPhase(const cPhysicsEntity* e);
    // The same for what the solver reads and writes.
    static void FetchMotion(const cPhysicsEntity* e);
    void PublishStatistics() const;
    // The side of the contact that takes its impulse against a partner that does not move, and whose
    // velocities follow each impulse at once; null for any other contact.
    static cPhysicsEntity* StillSide(const cContact& c);
    // One contact answered: the hooks, then friction and normal impulse on each side that collides.
    void ResolveContact(const cContact& c);
    // The contacts of the body with partners that do not move, from the first, answered together.
    void ResolveStillContacts(cPhysicsEntity* body, int32_t first);

    cNamedList mEntities;
    cHashSpace mHashSpace;
    cArray<cContact> mContacts{16};
    // For a contact of a body with partners that do not move: the index of its next such contact.
    cArray<int32_t> mNextStill{16};
    // A contact answered together with others, while its impulse is worked out.
    struct StillWork
    {
        cPhysicsEntity* partner;
        cVector3 normal, offset, frictionImpulse;
        float share, bias, restitution, friction, normalImpulse;
        bool answered;
    };
    cArray<StillWork> mStillWork{16};
    cPhysicsStatistics mStatistics;
    uint32_t mStepCount = 0;
};

// The most recently constructed world that still exists, or null.
cPhysicsWorld* GetPhysicsWorld();
