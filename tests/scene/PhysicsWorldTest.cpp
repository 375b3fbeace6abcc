// PhysicsWorldTest.cpp -- the physics world: impulses, position correction, the broad phase, stability
#include "scene/cPhysicsWorld.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "graphics/cRenderer.h"
#include "scene/cpPlane.h"

#include "support/AllocationCounter.h"

namespace
{

bool Finite(const cVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Counts its collision callbacks and what the world held meanwhile.
class cProbeSphere : public cpSphere
{
  public:
    void OnCollision(float normalImpulse, float frictionImpulse, cPhysicsEntity*) override
    {
        ++hits;
        lastNormal = normalImpulse;
        lastFriction = frictionImpulse;
        if (onHit)
            onHit();
    }
    int hits = 0;
    float lastNormal = 0, lastFriction = 0;
    std::function<void()> onHit;
};

// An orbel as the game moves it: gravity added before each update.
class cFallingSphere : public cpSphere
{
  public:
    void Update(float dt, float frameDt) override
    {
        AddAcceleration(cVector3(0.0f, -3000.0f, 0.0f));
        cpSphere::Update(dt, frameDt);
    }
};

} // namespace

// A world with its bodies under one parent body, stepped as a level steps it.
class PhysicsWorldTest : public SceneTest
{
  protected:
    ~PhysicsWorldTest() override
    {
        for (int32_t i = world->GetEntityCount() - 1; i >= 0; --i)
            if (!world->GetEntity(i)->GetOwner())
                world->RemoveEntity(world->GetEntity(i));
        delete level;
        delete world;
    }

    template <typename T> T* Add(T* e, const char* name)
    {
        e->AttachAs(level, name);
        world->AddEntity(e);
        Settle(e);
        return e;
    }
    // A composite that does not move, with the given segments.
    cpComposite* Wall(std::initializer_list<std::array<float, 4>> lines, const char* name = "Wall")
    {
        cpComposite* c = Add(new cpComposite(), name);
        for (const auto& l : lines)
            c->AddSegment(MakeLine(l[0], l[1], l[2], l[3]));
        c->Update(0.0f, 0.0f);
        return c;
    }
    void Frame(float dt = 0.005f)
    {
        world->Step();
        level->Update(dt, dt);
        level->Draw(cMatrix::Identity(), 1);
    }

    cPhysicsWorld* world = new cPhysicsWorld();
    cBody* level = new cBody();
};

// The worked examples of the impulse: one step of two bodies, read as the momentum each took.
TEST_F(PhysicsWorldTest, ImpulseExamples)
{
    struct Case
    {
        const char* what;
        float gap;       // centre distance of two radius-1 spheres (a wall when < 0)
        cVector3 vA, vB; // velocities of A (left) and B (right, or the sphere on the wall)
        cVector3 dA, dB; // momentum each gains
        bool callback;
    };
    const Case cases[] = {
        // e = 1 - 0.95 x 0.95 = 0.0975, j = (1 + e) 2 / 2.
        {"head-on at relative speed 2", 2.0f, {1, 0, 0}, {-1, 0, 0}, {-1.0975f, 0, 0}, {1.0975f, 0, 0}, true},
        // depth 5: bias min(125, 100), j = 100 / 2.
        {"bias is capped at 100", -3.0f, {0, 0, 0}, {0, 0, 0}, {-50, 0, 0}, {50, 0, 0}, true},
        {"bias of a depth of 2", 0.0f, {0, 0, 0}, {0, 0, 0}, {-25, 0, 0}, {25, 0, 0}, true},
        {"separating pairs take nothing", 1.5f, {-1, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 0, 0}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Radius 1, or 5 when the gap is negative (depth 5 = 10 - 5), or 2 at gap 0 (depth 2 at gap 2).
        const float r = c.gap < 0.0f ? 5.0f : (c.gap == 0.0f ? 2.0f : 1.0f);
        const float gap = c.gap < 0.0f ? 5.0f : (c.gap == 0.0f ? 2.0f : c.gap);
        cProbeSphere* a = Add(new cProbeSphere(), "A");
        cProbeSphere* b = Add(new cProbeSphere(), "B");
        for (cProbeSphere* s : {a, b})
        {
            s->SetRadius(r);
            s->SetMass(1.0f);
            s->SetRotating(false);
        }
        b->SetPositionXYZ(gap, 0, 0);
        a->SetLinearMomentum(c.vA);
        b->SetLinearMomentum(c.vB);
        level->Update(0.0f, 0.0f); // velocities from momenta, boxes from radii
        world->Step();
        EXPECT_NEAR(a->GetLinearMomentum().x - c.vA.x, c.dA.x, 1e-5f);
        EXPECT_NEAR(b->GetLinearMomentum().x - c.vB.x, c.dB.x, 1e-5f);
        EXPECT_EQ(a->hits > 0, c.callback);
        EXPECT_EQ(b->hits > 0, c.callback);
        if (c.callback)
        {
            EXPECT_FLOAT_EQ(a->lastNormal, std::fabs(c.dB.x));
        }
        world->RemoveEntity(a);
        world->RemoveEntity(b);
        delete a;
        delete b;
    }
}

// Position correction: 0.1 of the depth each when both move, 0.2 for the one that moves alone.
TEST_F(PhysicsWorldTest, OverlapsArePushedApartEvenWhenSeparating)
{
    cpSphere* a = Add(MakeSphere(0, 0, 1.0f, 1.0f, cVector3(-1, 0, 0)), "A");
    cpSphere* b = Add(MakeSphere(1.5f, 0, 1.0f, 1.0f, cVector3(1, 0, 0)), "B");
    level->Update(0.0f, 0.0f);
    world->Step();
    EXPECT_FLOAT_EQ(a->GetPosition().x, -0.05f);
    EXPECT_FLOAT_EQ(b->GetPosition().x, 1.55f);
    EXPECT_EQ(a->GetLocalPosition(), a->GetPosition());

    cpComposite* floor = Wall({{-100, 0, 100, 0}});
    cpSphere* resting = Add(MakeSphere(50, 2.5f, 3.0f), "Resting"); // depth 0.5
    world->Step();
    EXPECT_FLOAT_EQ(resting->GetPosition().y, 2.6f);
    EXPECT_EQ(floor->GetSegment(0)->GetPosition(), cVector3(-100, 0, 0));
    EXPECT_EQ(floor->GetPosition(), cVector3(0, 0, 0));
}

TEST_F(PhysicsWorldTest, FrictionNeedsASlideOfAtLeastATenth)
{
    for (float slide : {0.05f, 0.2f})
    {
        SCOPED_TRACE(slide);
        cpComposite* floor = Wall({{-100, 0, 100, 0}});
        cpSphere* s = Add(MakeSphere(0, 1.0f, 1.0f, 1.0f, cVector3(slide, -1, 0)), "S");
        level->Update(0.0f, 0.0f);
        world->Step();
        const float j = 1.0975f; // (1 + e) x 1 / 1: the offset points along the normal, no turn
        EXPECT_NEAR(s->GetLinearMomentum().y, -1.0f + j, 1e-5f);
        const float friction = slide < 0.1f ? 0.0f : j * 0.15f * 0.7f;
        EXPECT_NEAR(s->GetLinearMomentum().x, slide - friction, 1e-5f);
        world->RemoveEntity(s);
        world->RemoveEntity(floor);
        delete s;
        delete floor;
    }
}

// The figures of the last step reach the renderer's user counters 1 to 3.
TEST_F(PhysicsWorldTest, StepFiguresReachTheRenderersCounters)
{
    cRenderer renderer;
    cpSphere* a = Add(MakeSphere(0, 0, 1.0f), "A");
    Add(MakeSphere(1.5f, 0, 1.0f), "B");
    Add(MakeSphere(40, 0, 1.0f), "Far");
    a->SetPositionXYZ(33, 0, 0); // into the cell of Far, near but not touching it
    Frame();
    Frame();
    const cPhysicsStatistics& s = world->GetStatistics();
    EXPECT_EQ(s.reAdds, 1);
    EXPECT_EQ(s.boxTests, 1);
    EXPECT_EQ(s.contactTests, 0);
    EXPECT_EQ(renderer.GetStatistics().user[1], s.boxTests);
    EXPECT_EQ(renderer.GetStatistics().user[2], s.contactTests);
    EXPECT_EQ(renderer.GetStatistics().user[3], s.reAdds);
}

TEST_F(PhysicsWorldTest, KilledEntitiesAreTestedNoMore)
{
    cProbeSphere* a = Add(new cProbeSphere(), "A");
    cProbeSphere* b = Add(new cProbeSphere(), "B");
    b->SetPositionXYZ(1.5f, 0, 0);
    a->SetLinearMomentum(cVector3(1, 0, 0));
    level->Update(0.0f, 0.0f);
    b->Kill();
    world->Step();
    EXPECT_EQ(world->GetStatistics().contacts, 0);
    EXPECT_EQ(a->hits, 0);
}

TEST_F(PhysicsWorldTest, ContactListsOfTheEntities)
{
    cProbeSphere* a = Add(new cProbeSphere(), "A");
    cProbeSphere* b = Add(new cProbeSphere(), "B");
    a->SetMass(1.0f);
    b->SetMass(1.0f);
    b->SetPositionXYZ(1.5f, 0, 0);
    a->SetLinearMomentum(cVector3(1, 0, 0));
    level->Update(0.0f, 0.0f);
    int duringStep = -1;
    a->onHit = [&] { duringStep = world->GetContacts().Count(); };
    world->Step();
    EXPECT_EQ(duringStep, 1);
    EXPECT_EQ(world->GetContacts().Count(), 0);
    EXPECT_EQ(a->GetContactCount(), 0);
    EXPECT_EQ(b->GetContactCount(), 0);

    b->SetKeepsContacts(true);
    world->Step();
    ASSERT_EQ(b->GetContactCount(), 1);
    EXPECT_EQ(b->GetContact(0).GetOther(b), a);
    EXPECT_EQ(a->GetContactCount(), 0);
}

// Kept contacts last until the next step; an entity that leaves the world (to be deleted) leaves them.
TEST_F(PhysicsWorldTest, KeptContactsForgetAnEntityThatLeaves)
{
    cProbeSphere* a = Add(new cProbeSphere(), "A");
    cProbeSphere* b = Add(new cProbeSphere(), "B");
    cProbeSphere* c = Add(new cProbeSphere(), "C");
    for (cProbeSphere* s : {a, b, c})
    {
        s->SetMass(1.0f);
        s->SetKeepsContacts(true);
    }
    // One that keeps none: only the others' lists tell its contacts.
    cProbeSphere* d = Add(new cProbeSphere(), "D");
    d->SetMass(1.0f);
    b->SetPositionXYZ(1.5f, 0, 0);
    c->SetPositionXYZ(-1.5f, 0, 0);
    d->SetPositionXYZ(0, 1.5f, 0);
    level->Update(0.0f, 0.0f);
    world->Step();
    ASSERT_EQ(a->GetContactCount(), 3);
    world->RemoveEntity(d);
    delete d;
    ASSERT_EQ(a->GetContactCount(), 2);
    world->RemoveEntity(b);
    delete b;
    ASSERT_EQ(a->GetContactCount(), 1);
    EXPECT_EQ(a->GetContact(0).GetOther(a), c);
    EXPECT_EQ(c->GetContactCount(), 1);
    // The holders leave in turn: what each held is forgotten by the rest, and nothing names the dead
    // (the sanitizer build reads every list a leaving entity searches).
    world->RemoveEntity(c);
    delete c;
    EXPECT_EQ(a->GetContactCount(), 0);
    world->RemoveEntity(a);
    delete a;
}

// A contact with a wall's segment names the wall too: the wall leaving takes it from the holder.
TEST_F(PhysicsWorldTest, KeptContactsForgetAWallThatLeaves)
{
    cpComposite* wall = Wall({{-100, 0, 100, 0}});
    cpComposite* other = Wall({{-100, 30, 100, 30}}, "Other");
    cProbeSphere* a = Add(new cProbeSphere(), "A");
    a->SetRadius(20.0f);
    a->SetMass(1.0f);
    a->SetKeepsContacts(true);
    a->SetPositionXYZ(0, 15, 0);
    level->Update(0.0f, 0.0f);
    world->Step();
    ASSERT_EQ(a->GetContactCount(), 2);
    world->RemoveEntity(wall);
    ASSERT_EQ(a->GetContactCount(), 1);
    EXPECT_EQ(a->GetContact(0).GetOther(a)->GetOwner(), other);
    delete wall;
    world->Step();
    EXPECT_EQ(a->GetContactCount(), 1);
}

// Each entity that keeps contacts holds the world's contacts that name it, in the world's order; a
// crowd's lists give their blocks back once it has spread.
TEST_F(PhysicsWorldTest, KeptContactsFollowTheWorldsOrderAndShrinkWithTheCrowd)
{
    std::vector<cProbeSphere*> crowd;
    for (int i = 0; i < 120; ++i)
    {
        cProbeSphere* s = Add(new cProbeSphere(), "S");
        s->SetRadius(10.0f);
        s->SetMass(1.0f);
        s->SetKeepsContacts(i % 3 != 0);
        s->SetPositionXYZ(float(i % 11), float(i / 11), 0);
        crowd.push_back(s);
    }
    level->Update(0.0f, 0.0f);
    std::vector<cContact> found;
    crowd[0]->onHit = [&]
    {
        if (found.empty())
            found.assign(world->GetContacts().begin(), world->GetContacts().end());
    };
    world->Step();
    ASSERT_EQ(found.size(), size_t(120 * 119 / 2));
    for (cProbeSphere* s : crowd)
    {
        std::vector<std::pair<cPhysicsEntity*, cPhysicsEntity*>> expected, kept;
        if (s->KeepsContacts())
            for (const cContact& c : found)
                if (c.a == s || c.b == s)
                    expected.push_back({c.a, c.b});
        for (const cContact& c : s->GetContacts())
            kept.push_back({c.a, c.b});
        EXPECT_EQ(kept, expected) << s->GetName().CStr();
    }
    for (int i = 0; i < 120; ++i)
        crowd[size_t(i)]->SetPositionXYZ(float(i % 11) * 100.0f, float(i / 11) * 100.0f, 0);
    level->Update(0.0f, 0.0f);
    world->Step();
    for (cProbeSphere* s : crowd)
    {
        EXPECT_EQ(s->GetContactCount(), 0);
        EXPECT_LE(s->GetContacts().Capacity(), int32_t(64 * sizeof(cContact)));
    }
    EXPECT_LE(world->GetContacts().Capacity(), int32_t(64 * sizeof(cContact)));
}

// A massless dynamic sphere is immovable for impulses: no infinite or NaN momenta anywhere.
TEST_F(PhysicsWorldTest, MasslessSpheresNeverBreakTheScene)
{
    Wall({{-500, 0, 500, 0}});
    cFallingSphere* massless = Add(new cFallingSphere(), "Massless");
    massless->SetRadius(10.0f);
    massless->SetPositionXYZ(0, 9, 0);
    massless->SetLinearMomentum(cVector3(0, -50, 0));
    cFallingSphere* other = Add(new cFallingSphere(), "Other");
    other->SetRadius(10.0f);
    other->SetMass(1.0f);
    other->SetPositionXYZ(15, 12, 0);
    cFallingSphere* twin = Add(new cFallingSphere(), "Twin"); // two massless ones meet too
    twin->SetRadius(10.0f);
    twin->SetPositionXYZ(-15, 9, 0);
    for (int i = 0; i < 400; ++i)
        Frame();
    for (cPhysicsEntity* e : {static_cast<cPhysicsEntity*>(massless), static_cast<cPhysicsEntity*>(other),
                              static_cast<cPhysicsEntity*>(twin)})
    {
        EXPECT_TRUE(Finite(e->GetPosition()));
        EXPECT_TRUE(Finite(e->GetLinearMomentum()));
        EXPECT_TRUE(Finite(e->GetAngularMomentum()));
        EXPECT_TRUE(Finite(e->GetOrientation().Row(0)));
    }
    EXPECT_GT(massless->GetPosition().y, 0.0f); // pushed out of the floor, never through it
    EXPECT_NEAR(other->GetPosition().y, 10.0f, 2.0f);
}

// An entity whose position turns NaN is kept out of the hash space and out of every contact.
TEST_F(PhysicsWorldTest, NonFinitePositionsAreKeptOutOfTheBroadPhase)
{
    cpSphere* a = Add(MakeSphere(0, 0, 1.0f), "A");
    cpSphere* b = Add(MakeSphere(1.5f, 0, 1.0f), "B");
    a->SetPositionXYZ(NAN, 0, 0);
    Frame(); // the box follows at this update
    Frame();
    EXPECT_EQ(a->GetCells().Count(), 0);
    EXPECT_EQ(b->GetNeighbourCount(), 0);
    EXPECT_EQ(world->GetStatistics().contacts, 0);
    EXPECT_TRUE(Finite(b->GetPosition()));
    a->SetPositionXYZ(0, 0, 0);
    Frame();
    Frame();
    EXPECT_TRUE(a->IsNeighbour(b));
}

// An entity too large for the hash space still meets the others, each pair once.
TEST_F(PhysicsWorldTest, OversizedEntitiesAreTestedAgainstEveryone)
{
    cpSphere* huge = Add(MakeSphere(0, -3000.5f, 3000.0f, 0.0f), "Huge");
    cpSphere* small = Add(MakeSphere(0, 0, 1.0f), "Small");
    cpSphere* other = Add(MakeSphere(-6000, -3000.5f, 3000.0f, 0.0f), "Other");
    Frame();
    ASSERT_TRUE(huge->IsOversized());
    ASSERT_TRUE(other->IsOversized());
    EXPECT_FALSE(small->IsOversized());
    EXPECT_EQ(world->GetStatistics().contactTests, 3) << "every pair once";
    EXPECT_GE(world->GetStatistics().contacts, 1);
}

TEST_F(PhysicsWorldTest, EntitiesLeaveTheWorldWhenDeleted)
{
    cpSphere* a = Add(MakeSphere(0, 0, 1.0f), "A");
    cpSphere* b = Add(MakeSphere(1.5f, 0, 1.0f), "B");
    cpComposite* wall = Wall({{-10, -1, 10, -1}, {-10, 5, 10, 5}});
    EXPECT_EQ(world->GetEntityCount(), 5);
    world->AddEntity(a);
    EXPECT_EQ(world->GetEntityCount(), 5);
    EXPECT_EQ(log.Lines().back(), "PhysicsWorld||2|Entity 'A' is already in a physics world.");
    delete b; // without RemoveEntity
    EXPECT_FALSE(a->IsNeighbour(b));
    delete wall; // with its segments
    EXPECT_EQ(world->GetEntityCount(), 1);
    Frame();
    EXPECT_EQ(world->GetEntity(0), a);
}

// The broad phase finds exactly the contacts a test of every pair finds, in the same order.
TEST_F(PhysicsWorldTest, BroadPhaseMatchesEveryPairTested)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<cPhysicsEntity*> spheres;
    for (int i = 0; i < 120; ++i)
    {
        cFallingSphere* s = Add(new cFallingSphere(), "Orbel");
        s->SetRadius(10.0f + 40.0f * unit(random));
        s->SetMass(1.0f);
        s->SetPositionXYZ(800.0f * unit(random), 50.0f + 900.0f * unit(random), 0);
        s->SetLinearMomentum(cVector3(400.0f * (unit(random) - 0.5f), 0, 0));
        if (i % 9 == 0)
            s->SetCanBeHit(false);
        if (i % 13 == 0)
            s->SetCollides(false);
        if (i % 7 == 0)
            s->AddCollisionGroup("Heavy");
        if (i % 3 == 0)
            s->JoinGroup("Heavy");
        if (i % 17 == 0)
            s->SetDynamic(false);
        spheres.push_back(s);
    }
    Wall({{0, 0, 800, 0}, {0, 0, 0, 1000}, {800, 0, 800, 1000}, {0, 300, 300, 0}}, "Box");
    cpComposite* gear = Wall({{-60, 0, 0, 60}, {0, 60, 60, 0}, {60, 0, 0, -60}, {0, -60, -60, 0}}, "Gear");
    gear->SetPositionXYZ(400, 400, 0);
    gear->SetMass(1000.0f);
    gear->SetDynamic(true);
    gear->SetFixed(true);
    gear->SetAngularMomentum(cVector3(0, 0, 1e7f));
    gear->SetAngularDamping(0.0f);

    using Key = std::tuple<cPhysicsEntity*, cPhysicsEntity*, float, float, float, float, float>;
    int compared = 0;
    for (int frame = 0; frame < 150; ++frame)
    {
        for (int32_t i = 0; i < world->GetEntityCount(); ++i)
            world->GetHashSpace().UpdateObject(world->GetEntity(i));
        world->FindContacts();
        std::vector<Key> found;
        for (const cContact& c : world->GetContacts())
            found.emplace_back(c.a, c.b, c.point.x, c.point.y, c.normal.x, c.normal.y, c.depth);

        std::vector<Key> expected;
        for (int32_t i = 0; i < world->GetEntityCount(); ++i)
            for (int32_t j = 0; j < i; ++j)
            {
                cPhysicsEntity* q = world->GetEntity(i);
                cPhysicsEntity* s = world->GetEntity(j);
                if (!q->Collides() || !s->Collides() || !CanCollideEither(q, s) || !TestBoundingBoxes(q, s))
                    continue;
                cContact c;
                q->TestContact(c, s, true);
                if (c.hit)
                    expected.emplace_back(c.a, c.b, c.point.x, c.point.y, c.normal.x, c.normal.y, c.depth);
            }
        ASSERT_EQ(found, expected) << "frame " << frame;
        compared += int(found.size());

        world->ResolveContacts();
        world->CorrectPositions();
        level->Update(0.005f, 0.005f);
        level->Draw(cMatrix::Identity(), 1);
    }
    EXPECT_GT(compared, 1000);
}

// An orbel resting on a fixed segment stays within a small band. Its restitution lifts it off by a
// few thousandths now and then, so it touches in most steps but not in every one, never twice.
TEST_F(PhysicsWorldTest, RestingOrbelStaysPut)
{
    Wall({{0, 0, 1600, 0}});
    cFallingSphere* orbel = Add(new cFallingSphere(), "Orbel");
    orbel->SetRadius(42.4f);
    orbel->SetMass(1.0f);
    orbel->SetKeepsContacts(true);
    orbel->SetPositionXYZ(800, 60, 0);
    for (int i = 0; i < 400; ++i)
        Frame();
    int touching = 0;
    for (int i = 0; i < 2000; ++i)
    {
        Frame();
        ASSERT_LE(orbel->GetContactCount(), 1) << "step " << i;
        touching += orbel->GetContactCount();
        ASSERT_NEAR(orbel->GetPosition().y, 42.4f - 0.05f, 0.1f) << "step " << i;
        ASSERT_NEAR(orbel->GetPosition().x, 800.0f, 0.01f) << "step " << i;
    }
    EXPECT_GE(touching, 1500);
    EXPECT_NE(orbel->GetVelocity().y, 0.0f);
}

// The same scene run twice gives the same positions bit for bit, wherever its objects were placed
// in memory.
TEST_F(PhysicsWorldTest, SameSceneTwiceSameBits)
{
    auto run = [](bool reversed)
    {
        cPhysicsWorld world;
        cBody level;
        std::vector<std::unique_ptr<std::vector<char>>> padding;
        std::vector<cFallingSphere*> orbels(60);
        for (int k = 0; k < 60; ++k)
        {
            const int i = reversed ? 59 - k : k; // allocation order differs, names do not
            padding.emplace_back(new std::vector<char>(size_t(64 + 37 * k)));
            cFallingSphere* s = new cFallingSphere();
            s->SetRadius(42.4f);
            s->SetMass(1.0f);
            s->SetPositionXYZ(100.0f + 90.0f * float(i % 15), 200.0f + 90.0f * float(i / 15), 0);
            s->SetLinearMomentum(cVector3(float((i * 37) % 200) - 100.0f, 0, 0));
            s->AttachAs(&level, (std::string("Orbel") + std::to_string(i)).c_str());
            orbels[size_t(i)] = s;
        }
        for (cFallingSphere* s : orbels)
            world.AddEntity(s);
        cpComposite* box = new cpComposite();
        box->AttachAs(&level, "Box");
        world.AddEntity(box);
        for (auto l :
             {std::array<float, 4>{0, 0, 1600, 0}, {0, 0, 0, 1200}, {1600, 0, 1600, 1200}, {0, 400, 400, 0}})
            box->AddSegment(MakeLine(l[0], l[1], l[2], l[3]));
        std::vector<float> positions;
        for (int step = 0; step < 600; ++step)
        {
            world.Step();
            level.Update(0.005f, 0.005f);
            if (step % 3 == 2)
                level.Draw(cMatrix::Identity(), 1);
        }
        for (cFallingSphere* s : orbels)
        {
            positions.push_back(s->GetPosition().x);
            positions.push_back(s->GetPosition().y);
        }
        for (int32_t i = world.GetEntityCount() - 1; i >= 0; --i)
            if (!world.GetEntity(i)->GetOwner())
                world.RemoveEntity(world.GetEntity(i));
        return positions;
    };
    const std::vector<float> first = run(false);
    const std::vector<float> second = run(true);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
    EXPECT_NE(first[0], 100.0f); // the scene did move
}

TEST_F(PhysicsWorldTest, CurrentWorldIsTheNewestStillAlive)
{
    EXPECT_EQ(GetPhysicsWorld(), world);
    {
        cPhysicsWorld other;
        EXPECT_EQ(GetPhysicsWorld(), &other);
    }
    EXPECT_EQ(GetPhysicsWorld(), nullptr);
    cpComposite loose; // segments without a world are kept, filed nowhere
    loose.AddSegment(MakeLine(0, 0, 1, 1));
    EXPECT_EQ(loose.GetSegment(0)->GetWorld(), nullptr);
}

// Once a scene has settled, stepping it allocates nothing: contact lists, neighbour lists, the update
// passes and the hash space's scratch lists keep their room.
TEST_F(PhysicsWorldTest, SettledStepsAllocateNothing)
{
    Wall({{0, 0, 800, 0}, {0, 0, 0, 800}, {800, 0, 800, 800}, {0, 200, 200, 0}});
    cpComposite* gear = Wall({{-60, 0, 0, 60}, {0, 60, 60, 0}, {60, 0, 0, -60}, {0, -60, -60, 0}}, "Gear");
    gear->SetPositionXYZ(400, 500, 0);
    gear->SetMass(1000.0f);
    gear->SetDynamic(true);
    gear->SetFixed(true);
    gear->SetAngularDamping(0.0f);
    for (int i = 0; i < 40; ++i)
    {
        cFallingSphere* s = Add(new cFallingSphere(), "Orbel");
        s->SetRadius(42.4f);
        s->SetMass(1.0f);
        s->SetKeepsContacts(true);
        s->SetPositionXYZ(100.0f + 90.0f * float(i % 7), 100.0f + 90.0f * float(i / 7), 0);
    }
    auto drive = [&] { gear->SetAngularMomentum(cVector3(0, 0, gear->GetInertia().m[10] * 1.5f)); };
    // Long enough for the gear to turn its segments through every cell they will ever cover.
    for (int i = 0; i < 3000; ++i)
    {
        drive();
        Frame();
    }
#if TIDEWYN_COUNTS_ALLOCATIONS
    AllocationCounter::Start();
#endif
    for (int i = 0; i < 500; ++i)
    {
        drive();
        Frame();
    }
#if TIDEWYN_COUNTS_ALLOCATIONS
    EXPECT_EQ(AllocationCounter::Stop(), 0);
#endif
}

// A sphere pressed past a wall's line comes back to the side it touched the wall from; a sphere that
// reaches the line afresh, from either side, is pushed to its own side as before.
TEST_F(PhysicsWorldTest, SpherePressedPastAWallReturnsToItsSide)
{
    Wall({{0, 0, 0, 1200}});
    struct Case
    {
        float touchX;   // where it rests against the wall in the step before (0 = no such step)
        float pressedX; // where the pile has pressed it to
        bool endsLeft;
    };
    const Case cases[] = {
        {-40.0f, 5.0f, true},  // touched from the left, pressed 5 past the line
        {-40.0f, 30.0f, true}, // pressed deep, nearly a radius past
        {40.0f, -5.0f, false}, // from the right, pressed past to the left
        {0.0f, 5.0f, false},   // reaches the line afresh just right of it: pushed right
        {0.0f, -5.0f, true},   // afresh just left of it: pushed left
    };
    for (const Case& c : cases)
    {
        cpSphere* ball = Add(new cpSphere(), "Ball");
        ball->SetRadius(42.4f);
        ball->SetMass(1.0f);
        if (c.touchX != 0.0f)
        {
            ball->SetPositionXYZ(c.touchX, 600, 0);
            Frame();
        }
        ball->SetPositionXYZ(c.pressedX, 600, 0);
        for (int i = 0; i < 200; ++i)
            Frame();
        EXPECT_EQ(ball->GetPosition().x < 0.0f, c.endsLeft) << c.touchX << " -> " << c.pressedX;
        EXPECT_GE(std::fabs(ball->GetPosition().x), 42.0f) << c.touchX << " -> " << c.pressedX;
        world->RemoveEntity(ball);
        delete ball;
    }
}

// An orbel dropped straight into a notch between two partners that do not move (two pinned orbels, a
// wedge of two wall segments) comes to rest in the notch, whichever partner comes first in the list:
// the first contact answered must not throw it away from itself.
TEST_F(PhysicsWorldTest, ADropIntoASymmetricNotchFavoursNoSide)
{
    struct Case
    {
        const char* what;
        bool wedge;
        bool leftFirst;
    };
    for (const Case& c : {Case{"pinned pair, left first", false, true}, Case{"pinned pair, right first", false, false},
                          Case{"wedge, left first", true, true}, Case{"wedge, right first", true, false}})
    {
        cPhysicsWorld scene;
        cBody parent;
        // Names set the list order, and a composite's segments come in the order they were added.
        for (const float side : {c.leftFirst ? -1.0f : 1.0f, c.leftFirst ? 1.0f : -1.0f})
        {
            const char* name = (side < 0.0f) == c.leftFirst ? "A" : "B";
            cPhysicsEntity* partner = nullptr;
            if (c.wedge)
            {
                cpComposite* wall = new cpComposite();
                wall->AttachAs(&parent, name);
                scene.AddEntity(wall);
                wall->AddSegment(MakeLine(0, 0, 200 * side, 200));
                partner = wall;
            }
            else
            {
                cpSphere* pinned = new cpSphere();
                pinned->SetRadius(42.4f);
                pinned->SetMass(1.0f);
                pinned->SetDynamic(false);
                pinned->SetPositionXYZ(43 * side, 0, 0);
                pinned->AttachAs(&parent, name);
                scene.AddEntity(pinned);
                partner = pinned;
            }
            partner->Update(0.0f, 0.0f);
        }
        cFallingSphere* drop = new cFallingSphere();
        drop->SetRadius(42.4f);
        drop->SetMass(1.0f);
        drop->SetRestitution(0.35f);
        drop->SetPositionXYZ(0, 600, 0);
        drop->AttachAs(&parent, "Drop");
        scene.AddEntity(drop);
        // It lands after 0.6 s; its sideways speed over the landing, and where it rests 2 s later.
        float fastest = 0.0f;
        for (int step = 0; step < 600; ++step)
        {
            scene.Step();
            parent.Update(0.005f, 0.005f);
            parent.Draw(cMatrix::Identity(), 1);
            if (step < 200)
                fastest = std::max(fastest, std::fabs(drop->GetVelocity().x));
        }
        EXPECT_LT(drop->GetPosition().y, 100.0f) << c.what << ": it fell into the notch";
        EXPECT_LT(fastest, 1.0f) << c.what;
        EXPECT_NEAR(drop->GetPosition().x, 0.0f, 1.0f) << c.what;
        for (int32_t i = scene.GetEntityCount() - 1; i >= 0; --i)
            if (!scene.GetEntity(i)->GetOwner())
                scene.RemoveEntity(scene.GetEntity(i));
    }
}
