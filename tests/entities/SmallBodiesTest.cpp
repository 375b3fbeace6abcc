// SmallBodiesTest.cpp -- the particle holder, the detector sphere, the way point and the grid
#include "EntityTestSupport.h"

#include "entities/ceDetectorSphere.h"
#include "entities/ceGrid.h"
#include "entities/ceParticleHolder.h"
#include "entities/ceWayPoint.h"
#include "graphics/cGrid.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "graphics/cpsFlow.h"
#include "scene/cPhysicsWorld.h"
#include "scene/cpSphere.h"

namespace
{
using SmallBodiesTest = entitytest::EntityTest;

// A group that does not exist counts as not holding the module, so the check also works before the
// first member joins.
bool InGroup(const char* group, const cModule* module)
{
    cGroup* g = gInterpreter->GetGroup(group);
    return g && g->HasMember(module);
}
} // namespace

TEST_F(SmallBodiesTest, AParticleHolderCarriesItsSystemInItsGroup)
{
    ceParticleHolder prototype;
    ceParticleHolder* holder = static_cast<ceParticleHolder*>(prototype.Spawn("ps_mist"));
    EXPECT_EQ(holder->GetName(), "ps_mist");
    EXPECT_TRUE(InGroup("ParticleHolders", holder));
    // Spawning enters the copy in the group; the prototype stays outside, so the group lists real
    // holders.
    EXPECT_FALSE(InGroup("ParticleHolders", &prototype));
    cpsFlow* flow = new cpsFlow();
    // The test hands the system over and does not delete it. The model and the particle system are
    // then the same object, reached through two getters.
    holder->SetModel(flow);
    EXPECT_EQ(holder->GetModelCount(), 1);
    EXPECT_EQ(holder->GetModel(), flow);
    EXPECT_EQ(holder->GetParticleSystem(), flow);
    delete holder;
    // The group outlives its last member and is left empty, so it can be asked for its count.
    EXPECT_EQ(gInterpreter->GetGroup("ParticleHolders")->GetMemberCount(), 0);

    // Without a model the holder carries nothing, and an emitter bound to its system emits nowhere.
    ceParticleHolder* empty = static_cast<ceParticleHolder*>(prototype.Spawn("ps_none"));
    empty->SetModel(nullptr);
    EXPECT_EQ(empty->GetModelCount(), 0);
    cpeSimplePointEmitter emitter;
    // A null system is not added as a target, and the burst below then has nowhere to go and must
    // do no harm.
    emitter.AddTarget(empty->GetParticleSystem());
    EXPECT_EQ(emitter.GetTargetCount(), 0);
    emitter.EmitBurst(10);
    delete empty;
}

TEST_F(SmallBodiesTest, OrbelsPassThroughADetectorThatStillListsThem)
{
    cPhysicsWorld world;
    ceDetectorSphere prototype;
    ceDetectorSphere* detector = static_cast<ceDetectorSphere*>(prototype.Spawn("detectorsphere"));
    EXPECT_FLOAT_EQ(detector->GetRadius(), 15.0f);
    EXPECT_TRUE(detector->KeepsContacts());
    EXPECT_FALSE(detector->CanBeHit());
    EXPECT_TRUE(detector->IsDynamic());
    detector->SetPositionXYZ(400.0f, 300.0f, 0.0f);
    cpSphere* ball = new cpSphere();
    ball->SetRadius(42.4f);
    ball->SetMass(1.0f);
    // The centres are 20 apart and the radii add up to 15 + 42.4 = 57.4, so the spheres overlap
    // from the start.
    ball->SetPositionXYZ(420.0f, 300.0f, 0.0f);
    ball->SetLinearMomentum(cVector3(0.0f, 100.0f, 0.0f));
    world.AddEntity(detector);
    world.AddEntity(ball);
    detector->Update(0.005f, 0.005f);
    ball->Update(0.005f, 0.005f);
    // Taken after the updates, so the comparison below measures the step alone.
    const cVector3 before = ball->GetLinearMomentum();
    world.Step();
    // An assertion rather than an expectation, because reading contact 0 of an empty list would be
    // out of range.
    ASSERT_GE(detector->GetContactCount(), 1);
    EXPECT_EQ(detector->GetContact(0).GetOther(detector), ball);
    EXPECT_FLOAT_EQ(ball->GetLinearMomentum().x, before.x);
    EXPECT_FLOAT_EQ(ball->GetLinearMomentum().y, before.y);

    // Momentum given from outside is discarded at the next update; the owner places the sphere.
    detector->SetPositionXYZ(400.0f, 300.0f, 0.0f);
    detector->SetLinearMomentum(cVector3(50.0f, 50.0f, 0.0f));
    detector->SetAngularMomentum(cVector3(0.0f, 0.0f, 5.0f));
    detector->Update(0.005f, 0.005f);
    EXPECT_FLOAT_EQ(detector->GetPosition().x, 400.0f);
    EXPECT_FLOAT_EQ(detector->GetLinearMomentum().x, 0.0f);
    EXPECT_FLOAT_EQ(detector->GetAngularMomentum().z, 0.0f);
    // The world does not delete its entities here, so both leave it before the test frees them.
    world.RemoveEntity(ball);
    world.RemoveEntity(detector);
    delete ball;
    delete detector;
}

TEST_F(SmallBodiesTest, WayPointsAndGridsKeepTheirProperties)
{
    ceWayPoint point;
    point.Init();
    EXPECT_TRUE(InGroup("Nulls", &point));
    EXPECT_TRUE(InGroup("WayPoints", &point));
    point.SetProperty("JarWaypointID", 7.0f);
    EXPECT_FLOAT_EQ(point.GetProperty("JarWaypointID"), 7.0f);

    ceGrid grid;
    grid.Init();
    EXPECT_TRUE(InGroup("Helpers", &grid));
    EXPECT_TRUE(InGroup("PhysicsEntities", &grid));
    EXPECT_TRUE(grid.IsGlobal());
    // The grid is in the physics group like other entities, but it is not dynamic.
    EXPECT_FALSE(grid.IsDynamic());
    // Properties arrive as floats; the half count and the highlight interval are held as whole
    // numbers, 12.0 becoming 12.
    grid.SetProperty("Size", 12.0f);
    grid.SetProperty("Spacing", 32.0f);
    grid.SetProperty("HighlightEvery", 4.0f);
    // Colours are given as eight hex digits without a prefix, alpha first: "ff102030" becomes
    // 0xFF102030.
    grid.SetStringProperty("Color", "ff102030");
    grid.SetStringProperty("ColorHighlight", "80ffffff");
    EXPECT_EQ(grid.GetGrid()->GetHalfCount(), 12);
    EXPECT_FLOAT_EQ(grid.GetGrid()->GetSpacing(), 32.0f);
    EXPECT_EQ(grid.GetGrid()->GetHighlightInterval(), 4);
    EXPECT_EQ(grid.GetGrid()->GetColor(), 0xFF102030u);
    EXPECT_EQ(grid.GetGrid()->GetHighlightColor(), 0x80FFFFFFu);
}
