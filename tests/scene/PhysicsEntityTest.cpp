// PhysicsEntityTest.cpp -- physics entities: integration, damping, flags, impulses, filters, properties
#include "scene/cPhysicsEntity.h"

#include <cmath>

#include <gtest/gtest.h>

#include "SceneTestSupport.h"
#include "scene/cCollisionGroup.h"
#include "scene/cpPoint.h"

namespace
{

// One NaN or infinite component makes the whole vector fail. NaN compares unequal even to itself,
// so an equality check cannot serve here.
bool Finite(const cVector3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

} // namespace

using PhysicsEntityTest = SceneTest;

// The order within Update is what counts: the position moves first by the velocity already stored,
// then the velocity is taken anew from momentum. Momentum 2 over mass 2 gives velocity 1 after the
// first update, and only the second one moves the point, by 1 x 0.1.
TEST_F(PhysicsEntityTest, VelocityFollowsMomentumAndMovesAtTheNextUpdate)
{
    cpPoint p;
    p.SetMass(2.0f);
    // Damping would shrink the momentum before it is read, and the exact comparisons below would
    // fail.
    p.SetLinearDamping(0.0f);
    p.SetLinearMomentum(cVector3(2, 0, 0));
    p.Update(0.1f, 0.1f);
    EXPECT_EQ(p.GetVelocity(), cVector3(1, 0, 0));
    EXPECT_EQ(p.GetPosition(), cVector3(0, 0, 0)); // the velocity of the last update moves it
    p.Update(0.1f, 0.1f);
    EXPECT_FLOAT_EQ(p.GetPosition().x, 0.1f);
    EXPECT_FLOAT_EQ(p.GetLocalPosition().x, 0.1f);
}

TEST_F(PhysicsEntityTest, DampingScalesMomentumAndStopsItOutright)
{
    struct Case
    {
        float damping, dt, expect;
    };
    // The factor is 1 - damping x dt, held at zero from below. 0.2 x 0.1 leaves 0.98 of the
    // momentum and 0.2 x 5 leaves nothing. 0.2 x 10 would give -1 and reverse the motion if it
    // were not clamped.
    const Case cases[] = {
        {0.2f, 0.1f, 0.98f * 10.0f}, {0.2f, 5.0f, 0.0f}, {0.2f, 10.0f, 0.0f}, {0.0f, 1.0f, 10.0f}};
    for (const Case& c : cases)
    {
        cpPoint p;
        p.SetMass(1.0f);
        p.SetLinearDamping(c.damping);
        p.SetLinearMomentum(cVector3(10, 0, 0));
        p.Update(c.dt, c.dt);
        EXPECT_FLOAT_EQ(p.GetLinearMomentum().x, c.expect) << c.damping << " " << c.dt;
    }
}

TEST_F(PhysicsEntityTest, ForcesActFromTheNextUpdateOn)
{
    cpPoint p;
    p.SetMass(2.0f);
    p.SetLinearDamping(0.0f);
    // An acceleration counts as a force scaled by mass: -10 x 2 over 0.5 s makes a momentum of
    // -10, so the velocity is -5. The second update then moves the point by -5 x 0.5 = -2.5.
    p.AddAcceleration(cVector3(0, -10, 0));
    p.Update(0.5f, 0.5f);
    EXPECT_EQ(p.GetLinearMomentum(), cVector3(0, -10, 0));
    EXPECT_EQ(p.GetPosition(), cVector3(0, 0, 0));
    p.Update(0.5f, 0.5f); // forces were cleared: momentum stays
    EXPECT_EQ(p.GetLinearMomentum(), cVector3(0, -10, 0));
    EXPECT_FLOAT_EQ(p.GetPosition().y, -2.5f);
}

TEST_F(PhysicsEntityTest, FlagsDecideWhatMomentumSurvivesAnUpdate)
{
    struct Case
    {
        const char* what;
        bool dynamic, fixed, rotates;
        bool keepsP, keepsL, moves;
    };
    // Fixed drops linear momentum only, not rotating drops angular momentum only, and not dynamic
    // drops both.
    const Case cases[] = {
        {"free", true, false, true, true, true, true},
        {"fixed", true, true, true, false, true, false},
        {"not rotating", true, false, false, true, false, true},
        {"not dynamic", false, false, true, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        cpSphere s;
        s.SetMass(1.0f);
        s.SetDynamic(c.dynamic);
        s.SetFixed(c.fixed);
        s.SetRotating(c.rotates);
        s.SetLinearDamping(0.0f);
        s.SetAngularDamping(0.0f);
        Run(&s, "sp LinearMomentum 3 0 0");
        Run(&s, "sp AngularMomentum 0 0 1");
        s.Update(0.1f, 0.1f);
        // The first update only derives the velocity from the momentum, so it takes a second one
        // for the position to show whether the entity moves.
        s.Update(0.1f, 0.1f);
        EXPECT_EQ(s.GetLinearMomentum().x == 3.0f, c.keepsP);
        EXPECT_EQ(s.GetAngularMomentum().z == 1.0f, c.keepsL);
        EXPECT_EQ(s.GetPosition().x > 0.0f, c.moves);
        // The script property must report the momentum after the flags were applied, not the value
        // the command set.
        EXPECT_FLOAT_EQ(s.GetProperty("LinearMomentum", 0), c.keepsP ? 3.0f : 0.0f);
    }
}

TEST_F(PhysicsEntityTest, AFixedEntityStillTurnsUnderImpulses)
{
    cpSphere gear;
    gear.SetMass(1.0f);
    gear.SetFixed(true);
    gear.SetAngularDamping(0.0f);
    Settle(&gear);
    // The angular part is impulse x offset, in that order: (0,1,0) x (1,0,0) = (0,0,-1). The
    // reverse product would flip the sign.
    gear.ApplyImpulse(cVector3(0, 1, 0), cVector3(1, 0, 0));
    EXPECT_EQ(gear.GetLinearMomentum(), cVector3(0, 0, 0));
    EXPECT_EQ(gear.GetAngularMomentum(), cVector3(0, 0, -1));
    EXPECT_NE(gear.GetAngularVelocity().z, 0.0f); // refreshed at once
    // A turn about z changes the first row of the orientation but leaves the z axis alone, so the
    // third row would show nothing.
    const cVector3 before = gear.GetOrientation().Row(0);
    gear.Update(0.1f, 0.1f);
    EXPECT_EQ(gear.GetPosition(), cVector3(0, 0, 0));
    EXPECT_NE(gear.GetOrientation().Row(0), before);
}

// The two halves of one convention: an impulse at an offset turns the body so that the point it
// hit moves along the impulse.
TEST_F(PhysicsEntityTest, ImpulseAndPointVelocityAgree)
{
    cpSphere s;
    s.SetMass(1.0f);
    Settle(&s);
    const cVector3 r(1, 0, 0);
    s.ApplyImpulse(cVector3(0, 1, 0), r);
    const cVector3 v = s.GetVelocityAtOffset(r);
    // The pair only works if the point velocity undoes the sign used by the impulse. With just one
    // of the two flipped, the struck point would lag behind the centre instead of leading it.
    EXPECT_GT(v.y, s.GetVelocity().y);
    EXPECT_EQ(s.GetVelocityAtPoint(s.GetPosition() + r), v);
}

// A massless dynamic entity takes momentum but no motion, and never turns its orientation to NaN.
TEST_F(PhysicsEntityTest, MasslessEntityStaysFinite)
{
    cpSphere s;
    s.SetRadius(5.0f);
    Settle(&s);
    // No mass was set, so the inverse inertia must be all zeros. The off-centre impulse below then
    // gives angular momentum but no angular velocity, where a division by zero inertia would
    // spread infinities into the orientation.
    for (float v : s.GetInverseInertia().m)
        EXPECT_EQ(v, 0.0f);
    s.ApplyImpulse(cVector3(100, 0, 0), cVector3(0, 5, 0));
    s.AddAcceleration(cVector3(0, -3000, 0));
    for (int i = 0; i < 10; ++i)
        s.Update(0.005f, 0.005f);
    EXPECT_EQ(s.GetVelocity(), cVector3(0, 0, 0));
    EXPECT_EQ(s.GetPosition(), cVector3(0, 0, 0));
    EXPECT_TRUE(Finite(s.GetOrientation().Row(0)) && Finite(s.GetOrientation().Row(1)));
    EXPECT_TRUE(Finite(s.GetAngularVelocity()));
}

TEST_F(PhysicsEntityTest, BrokenMomentaAreDroppedBeforeTheyMoveAnything)
{
    // Both settings are tried because the broken values must go whether or not the entity
    // integrates its rotation.
    for (bool rotates : {true, false})
    {
        cpSphere s;
        s.SetMass(1.0f);
        s.SetRotating(rotates);
        s.SetLinearMomentum(cVector3(NAN, 0, 0));
        s.SetAngularMomentum(cVector3(0, 0, INFINITY));
        s.Update(0.1f, 0.1f);
        // A NaN velocity left by the first update would reach the position here.
        s.Update(0.1f, 0.1f);
        EXPECT_EQ(s.GetLinearMomentum(), cVector3(0, 0, 0));
        EXPECT_EQ(s.GetAngularMomentum(), cVector3(0, 0, 0));
        EXPECT_TRUE(Finite(s.GetPosition()));
    }
}

TEST_F(PhysicsEntityTest, MassFromScriptAndWithoutValue)
{
    cpSphere s;
    Run(&s, "sp Mass 4");
    EXPECT_FLOAT_EQ(s.GetMass(), 4.0f);
    EXPECT_FLOAT_EQ(s.GetInverseMass(), 0.25f);
    // A missing value reads as 0, and the inverse mass becomes 0 rather than 1 / 0.
    Run(&s, "sp Mass");
    EXPECT_FLOAT_EQ(s.GetMass(), 0.0f);
    EXPECT_FLOAT_EQ(s.GetInverseMass(), 0.0f);
}

TEST_F(PhysicsEntityTest, PositionMovesPhysicsAndPlacementTogether)
{
    cpSphere s;
    Run(&s, "sp Position 7 8 9");
    EXPECT_EQ(s.GetPosition(), cVector3(7, 8, 9));
    EXPECT_EQ(s.GetLocalPosition(), cVector3(7, 8, 9));
}

TEST_F(PhysicsEntityTest, KillStopsCollidingAndJoinsNoMore)
{
    cpSphere s;
    s.Init();
    EXPECT_TRUE(s.IsInGroup("PhysicsEntities"));
    s.Kill();
    EXPECT_FALSE(s.Collides());
    EXPECT_TRUE(s.IsDead());
    EXPECT_FALSE(s.IsVisible());
}

TEST_F(PhysicsEntityTest, CollisionFilter)
{
    cpSphere a, b, seg1Owner;
    cpLine s1, s2;
    // Both lines get the same owner, declared before them so that it is destroyed after them.
    s1.AttachToOwner(&seg1Owner);
    s2.AttachToOwner(&seg1Owner);
    EXPECT_TRUE(CanCollide(&a, &b));
    b.SetDynamic(false);
    EXPECT_TRUE(CanCollide(&a, &b));
    EXPECT_FALSE(CanCollide(&b, &a)); // the first side must be dynamic
    // Passes when at least one of the two orders does, here a against b.
    EXPECT_TRUE(CanCollideEither(&b, &a));
    b.SetCanBeHit(false);
    EXPECT_FALSE(CanCollide(&a, &b));
    EXPECT_FALSE(CanCollideEither(&s1, &s2)); // two segments never

    cpSphere c;
    c.SetName("Filtered");
    a.AddCollisionGroup("Orbels");
    // Adding a name twice keeps one entry.
    a.AddCollisionGroup("Orbels");
    EXPECT_EQ(a.GetCollisionGroups().Count(), 1);
    // Once a has a collision group listed, it collides only with members of a listed group, and c
    // has joined none yet.
    EXPECT_FALSE(CanCollide(&a, &c));
    c.JoinGroup("Orbels");
    EXPECT_TRUE(CanCollide(&a, &c));
}

TEST_F(PhysicsEntityTest, BoxesThatTouchOverlap)
{
    cpSphere a, b;
    a.SetRadius(1.0f);
    b.SetRadius(1.0f);
    // The boxes span -1 to 1 and 1 to 3 in x, so they share just the plane x = 1, which counts as
    // overlap. A gap of 0.001 does not.
    b.SetPositionXYZ(2.0f, 0.0f, 0.0f);
    Settle(&a);
    Settle(&b);
    EXPECT_TRUE(TestBoundingBoxes(&a, &b));
    b.SetPositionXYZ(2.001f, 0.0f, 0.0f);
    Settle(&b);
    EXPECT_FALSE(TestBoundingBoxes(&a, &b));
}

TEST_F(PhysicsEntityTest, ShapesWithoutBoundsOrInertiaLog)
{
    cPhysicsEntity bare;
    bare.Update(0.1f, 0.1f);
    const auto lines = log.Lines();
    // Stops the test on a wrong count, before the lines are indexed. The order matters too:
    // inertia is asked for before the bounding sphere.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "PhysicsEntity||3|ComputeInertia function is not implemented.");
    EXPECT_EQ(lines[1], "BoundedObject||3|ComputeBoundingSphere function is not implemented.");
    EXPECT_EQ(bare.GetRadius(), 0.0f);
}

// A collision group names its members in the order they joined, each once.
TEST(CollisionGroup, MembersJoinOnceAndLeaveByIdentity)
{
    cCollisionGroup group("Walls");
    EXPECT_STREQ(group.GetName().CStr(), "Walls");
    cpSphere a, b;
    a.SetName("Same");
    b.SetName("Same");
    EXPECT_TRUE(group.AddMember(&a));
    EXPECT_TRUE(group.AddMember(&b)) << "a shared name is no reason to refuse";
    EXPECT_FALSE(group.AddMember(&a));
    EXPECT_FALSE(group.AddMember(nullptr));
    ASSERT_EQ(group.GetMemberCount(), 2);
    EXPECT_EQ(group.GetMember(0), &a);
    EXPECT_EQ(group.GetMember(1), &b);
    // The result tells whether the entity was a member, so the second call returns false. The
    // other sphere stays in despite its equal name, since members are matched by pointer.
    EXPECT_TRUE(group.RemoveMember(&a));
    EXPECT_FALSE(group.RemoveMember(&a));
    EXPECT_FALSE(group.HasMember(&a));
    EXPECT_TRUE(group.HasMember(&b));
    group.Clear();
    EXPECT_EQ(group.GetMemberCount(), 0);
}
