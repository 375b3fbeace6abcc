// LevelObjectTest.cpp -- the level object: Reset, spawning by class, removal and its properties
#include "entities/ceDetectorSphere.h"
#include "game/LevelTestSupport.h"
#include "scene/cPhysicsWorld.h"

namespace
{
using leveltest::LevelTest;

// Works on the level object directly, through single script lines and calls, without loading a
// level file. The Reset tests fill the level first and then compare what is gone with what stays.
// Children and physics entities are counted separately, because not every spawned body has an
// entity in the physics world. Removing a body must take it out of both.
class LevelObjectTest : public LevelTest
{
};

// Without initialisation the level knows neither class used here, so spawning fails with a log
// line and no particle holders exist.
class CatalogueLevelTest : public LevelTest
{
  protected:
    bool Initialised() override { return false; }
};

TEST_F(LevelObjectTest, ResetKeepsParticleHoldersAndPrototypesAndRemovesEverythingElse)
{
    Run("SpawnSpecial worker GAMEENTITY actors/worker 0 0 0");
    Run("addorbel orbel_01 100 100 0");
    Run("addtile plank_a 0 0 0");
    // This body is attached directly instead of being spawned by class, so Reset must clear bodies
    // it did not create. The test never deletes it.
    auto* plain = new cBody();
    plain->SetType("");
    plain->AttachAs(level.get(), "plain");
    // The four are the worker, the orbel, the tile and the plain body.
    const int32_t holders = level->GetChildCount() - 4;
    ASSERT_EQ(holders, 6);
    const int32_t worldEntities = level->GetPhysicsWorld()->GetEntityCount();
    // Four bodies were added, but only two of them have physics entities.
    ASSERT_EQ(worldEntities, 2);

    level->Reset();

    ASSERT_EQ(level->GetChildCount(), holders);
    for (int32_t i = 0; i < level->GetChildCount(); ++i)
        EXPECT_STREQ(level->GetChild(i)->GetType().CStr(), "PARTICLEHOLDER");
    EXPECT_EQ(level->GetPhysicsWorld()->GetEntityCount(), 0);
    // The prototypes must survive, or nothing could be spawned after a Reset.
    EXPECT_EQ(level->GetPrototypes().Count(), 7);
    EXPECT_NE(level->FindParticleSystem("ps_mist"), nullptr);
}

TEST_F(LevelObjectTest, ResetClearsStatesButKeepsKindsTargetsAndGoalCounts)
{
    Run("extratask 0 time 90");
    Run("extratask 2 atonce 6");
    Run("orbelchance 3 50");
    Run("Script \"start\"");
    Run("wait 3");
    Run("starttimer");
    Run("sp \"NameText\" \"LEVEL_TITLE\"");
    Run("sp \"Pachinko\" 1");
    Run("sp \"Type\" \"orbels\"");
    // The goal gets id 10 with 4 remaining. Reset puts the id back to -1 but leaves the 4.
    level->GetHiddenGoal(1) = {10, 4};
    Run("setorbel 1");
    Run("cstext CS_1_06_A");
    // The text has to be there first, or the check for an empty one after Reset would prove
    // nothing.
    ASSERT_STREQ(level->GetCutsceneText().CStr(), "CS_1_06_A");

    level->Reset();

    EXPECT_EQ(level->GetTaskSlot(0).kind, TaskSlot::kTime);
    EXPECT_EQ(level->GetTaskSlot(0).target, 90);
    // Only the progress is cleared. The kind and the target of 90 stay.
    EXPECT_EQ(level->GetTaskSlot(0).state, TaskSlot::kOff);
    EXPECT_EQ(level->GetTaskSlot(2).kind, TaskSlot::kAtOnce);
    EXPECT_EQ(level->GetTaskSlot(2).state, TaskSlot::kOff);
    EXPECT_EQ(level->GetHiddenGoal(1).id, -1);
    EXPECT_EQ(level->GetHiddenGoal(1).remaining, 4);
    EXPECT_EQ(level->GetColourWeight(3), 0.0f);
    EXPECT_EQ(level->GetPendingLineCount(), 0);
    EXPECT_EQ(level->GetWaitMode(), cLevel::kWaitNone);
    EXPECT_EQ(level->GetWaitTime(), 0.0f);
    EXPECT_FALSE(level->IsTimerStarted());
    EXPECT_EQ(level->GetProperty("IsTimerStarted"), 0.0f);
    EXPECT_STREQ(level->GetStringProperty("NameText").CStr(), "");
    EXPECT_EQ(level->GetProperty("Pachinko"), 0.0f);
    EXPECT_STREQ(level->GetCutsceneText().CStr(), "") << "the next cut-scene opens on no old line";
    // Properties Reset does not name stay.
    EXPECT_STREQ(level->GetStringProperty("Type").CStr(), "orbels");
    // Reset removes the orbel that setorbel loaded, so the level must not keep a pointer to it.
    EXPECT_EQ(level->GetLoadedOrbel(), nullptr);
}

TEST_F(LevelObjectTest, SpawnedBodiesGetUniqueNamesAndPhysicsEntitiesJoinTheWorld)
{
    cBody* first = level->SpawnEntity("ball", "ORBEL");
    cBody* second = level->SpawnEntity("ball", "ORBEL");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(first->GetName().CStr(), "ball");
    // The first body keeps the plain name and the second gets a number added. Orbels from addorbel
    // count on differently, from orbel_01 to orbel_02.
    EXPECT_STREQ(second->GetName().CStr(), "ball1");
    EXPECT_EQ(second->GetParent(), level.get());
    EXPECT_TRUE(second->IsSpawned());
    EXPECT_EQ(level->GetPhysicsWorld()->GetEntityCount(), 2);
    cBody* text = level->SpawnEntity("Text", "TEXTHOLDER");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(level->GetPhysicsWorld()->GetEntityCount(), 2);

    level->RemoveBody(first);
    // The removal takes effect at once, without an Update in between.
    EXPECT_EQ(level->FindChild("ball"), nullptr);
    EXPECT_EQ(level->GetPhysicsWorld()->GetEntityCount(), 1);
    level->RemoveBody(nullptr);
}

TEST_F(LevelObjectTest, SpawningAClassWithoutPrototypeLogsAndGivesNull)
{
    // Class names are matched by case: ORBEL exists, orbel does not. Callers must be ready for a
    // null result.
    EXPECT_EQ(level->SpawnEntity("x", "orbel"), nullptr);
    EXPECT_TRUE(log.Logged("Cannot spawn entity. Body class 'orbel' not found.")) << log.AllLines();
}

TEST_F(CatalogueLevelTest, CatalogueLevelsSpawnNothing)
{
    Run("addorbel orbel_01 0 0 0");
    Run("SpawnSpecial worker GAMEENTITY actors/worker 0 0 0");
    EXPECT_EQ(level->GetChildCount(), 0);
    EXPECT_TRUE(log.Logged("Cannot spawn entity. Body class 'ORBEL' not found.")) << log.AllLines();
    EXPECT_TRUE(log.Logged("Cannot spawn entity. Body class 'GAMEENTITY' not found."));
}

TEST_F(LevelObjectTest, TimerPropertiesMirrorTheTimerState)
{
    Run("sp \"Save_Timer\" 12.5");
    // Setting the property is enough to start the timer, and 0 stops it again. No starttimer line
    // is needed.
    Run("sp \"IsTimerStarted\" 1");
    EXPECT_TRUE(level->IsTimerStarted());
    EXPECT_FLOAT_EQ(level->GetProperty("Save_Timer"), 12.5f);
    Run("sp \"IsTimerStarted\" 0");
    EXPECT_FALSE(level->IsTimerStarted());
}

} // namespace
