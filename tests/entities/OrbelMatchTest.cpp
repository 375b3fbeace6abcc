// OrbelMatchTest.cpp -- links, pruning, the match rule and its spreading, the bottom rules, lifetimes
#include "OrbelTestSupport.h"

#include "entities/ceProjectile.h"
#include "kernel/cWatch.h"

#include <algorithm>

namespace
{

// 1200 minus 1157 leaves 43, a little more than the radius of 42.4, so a spawned orbel starts just
// clear of the floor and is not pushed out of it.
constexpr float kRest = 1157.0f; // an orbel's centre resting on the floor at 1200
// At 84 apart two orbels overlap by 0.8, so a single step finds the contact without waiting for
// them to roll together.
constexpr float kTouch = 84.0f;  // centre distance of two touching orbels (2 x 42.4 = 84.8)

} // namespace

// Adds a floor to the common scene, so a row of orbels stays put while frames run. The floor goes
// in before a test spawns anything, and the clean-up loops below count on that order.
class OrbelMatchTest : public OrbelTest
{
  protected:
    void SetUp() override
    {
        OrbelTest::SetUp();
        Floor();
    }

    // Orbels of the kinds in a row on the floor, touching their neighbours, from x 600.
    std::vector<ceOrbel*> Row(std::initializer_list<const char*> kinds, float spacing = kTouch)
    {
        // The pointers do not own the orbels. Once an orbel has been removed, or has dissolved and
        // left the level, its entry may be compared through Alive but must not be called, and
        // Collecting calls every entry.
        std::vector<ceOrbel*> row;
        float x = 600.0f;
        for (const char* kind : kinds)
        {
            row.push_back(Spawn(kind, x, kRest));
            x += spacing;
        }
        return row;
    }

    static int Collecting(const std::vector<ceOrbel*>& orbels)
    {
        return int(std::count_if(orbels.begin(), orbels.end(), [](ceOrbel* o) { return o->IsCollecting(); }));
    }
};

TEST_F(OrbelMatchTest, WhoMatchesInARow)
{
    // The cases show that a match needs one orbel with two links of its own colour. In a row of
    // two each has one neighbour, so nothing starts; in a row of three the middle one has two and
    // takes both ends with it. In the row of five the ends are reached through their neighbours.
    struct Case
    {
        std::initializer_list<const char*> kinds;
        int collecting; // after 0.2 s
        const char* what;
    } cases[] = {
        {{"orbel_01", "orbel_01"}, 0, "two touching orbels never match"},
        {{"orbel_01", "orbel_01", "orbel_01"}, 3, "a chain matches through the middle one"},
        {{"orbel_01", "orbel_02", "orbel_01"}, 0, "the middle one is another colour"},
        {{"orbel_time_01", "orbel_01", "orbel_pu_01"}, 3, "the same two-digit ending links"},
        {{"orbel_stone", "orbel_stone", "orbel_stone"}, 0, "stone never links"},
        {{"orbel_pudrop_01", "orbel_pudrop_01", "orbel_pudrop_01"}, 0, "drops never link"},
        {{"orbel_01", "orbel_pudrop_01", "orbel_01"}, 0, "nor are they linked"},
        {{"orbel_02", "orbel_02", "orbel_02", "orbel_02", "orbel_02"}, 5, "the whole linked group"},
    };
    for (const Case& c : cases)
    {
        const std::vector<ceOrbel*> row = Row(c.kinds);
        // A frame is 0.005 s, so 40 frames make 0.2 s. That is long enough for contacts, links and
        // the match, yet shorter than the 0.3 s delay, so matched orbels still count as collecting
        // and have not begun to dissolve.
        Frames(40);
        EXPECT_EQ(Collecting(row), c.collecting) << c.what;
        // Removes from the back and stops at one child, which leaves the floor from SetUp in place
        // for the next case.
        while (level->GetChildCount() > 1)
            Remove(level->GetChildBody(level->GetChildCount() - 1));
    }
}

TEST_F(OrbelMatchTest, AMatchEndsTogetherAndTheOrbelsDissolve)
{
    const std::vector<ceOrbel*> row = Row({"orbel_03", "orbel_03", "orbel_03"});
    Frame();
    ASSERT_EQ(Collecting(row), 3);
    for (ceOrbel* o : row)
    {
        // One Collect reaches the whole group; who had updated already this frame keeps the full delay.
        EXPECT_NEAR(o->GetCollectDelay(), 0.2975f, 0.0026f);
        EXPECT_EQ(o->GetCollectReason(), ceOrbel::kReasonMatch);
    }
    EXPECT_EQ(link.matched, 3);
    // 61 frames are 0.305 s, which carries even the orbel with the full 0.3 s past its delay. From
    // here the orbels are still in the level but touch nothing; the 202 frames below, 1.01 s,
    // outlast the dissolving itself.
    Frames(61);
    for (ceOrbel* o : row)
    {
        EXPECT_TRUE(o->IsDissolving());
        EXPECT_FALSE(o->Collides());
        EXPECT_FALSE(o->KeepsContacts());
    }
    Frames(202);
    for (ceOrbel* o : row)
        EXPECT_FALSE(Alive(o));
}

TEST_F(OrbelMatchTest, ANewcomerDuringTheDelayTakesTheRemainingDelay)
{
    const std::vector<ceOrbel*> row = Row({"orbel_05", "orbel_05", "orbel_05"});
    Frame();
    ASSERT_EQ(Collecting(row), 3);
    Frames(20); // 0.1 s
    // The row ends at x 768 and the newcomer stands at 852, so it touches the last orbel alone.
    // About 0.2 s of the delay is left, and a newcomer given a fresh 0.3 s would fail the
    // comparison below.
    ceOrbel* newcomer = Spawn("orbel_05", 600.0f + 3.0f * kTouch, kRest);
    Frame();
    Frame();
    ASSERT_TRUE(newcomer->IsCollecting());
    EXPECT_TRUE(row.back()->IsLinkedTo(newcomer)) << "the collecting orbel links the newcomer";
    EXPECT_FALSE(newcomer->IsLinkedTo(row.back())) << "the newcomer's own walk skips a collecting orbel";
    // The margin is one frame of 0.005 s plus rounding, since either of the two may have updated
    // first when the delay was handed over.
    EXPECT_LE(newcomer->GetCollectDelay(), row.back()->GetCollectDelay() + 0.0051f);
    // The newcomer and the orbel it touched start dissolving at most one frame apart.
    int apart = 0;
    // Runs until both are dissolving, with 200 frames as a stop should one of them never start.
    // Each frame in which just one of them dissolves adds one to apart.
    for (int frame = 0; frame < 200 && !(row.back()->IsDissolving() && newcomer->IsDissolving()); ++frame)
    {
        Frame();
        apart += row.back()->IsDissolving() != newcomer->IsDissolving();
    }
    EXPECT_TRUE(newcomer->IsDissolving());
    EXPECT_TRUE(row.back()->IsDissolving());
    EXPECT_LE(apart, 1);
}

TEST_F(OrbelMatchTest, ALockedOrbelInAMatchIsReleasedAndStays)
{
    const std::vector<ceOrbel*> row = Row({"orbel_06", "orbel_06", "orbel_06"});
    // The locked orbel is the middle one, the link that makes the chain, so the test also shows
    // that a lock does not keep an orbel out of a match.
    row[1]->SetLocked(true);
    Frame();
    ASSERT_EQ(Collecting(row), 3);
    EXPECT_TRUE(row[1]->IsLocked()) << "locked until the end of its delay";
    EXPECT_TRUE(row[1]->IsDynamic());
    EXPECT_FLOAT_EQ(row[1]->GetNoMatchTimer(), 1.0f - 0.0f);
    EXPECT_EQ(row[1]->GetLockSprite()->GetFadeTarget(), 0x00ffffffu);
    // 70 frames are 0.35 s: past the 0.3 s delay, so the lock is gone and the neighbours dissolve,
    // but well inside the 1 s in which the released orbel may not match again.
    Frames(70);
    EXPECT_TRUE(Alive(row[1]));
    EXPECT_FALSE(row[1]->IsLocked());
    EXPECT_FALSE(row[1]->IsCollecting());
    EXPECT_FALSE(row[1]->IsDissolving());
    EXPECT_TRUE(row[0]->IsDissolving());
    EXPECT_EQ(row[1]->GetLightEmitter().GetRate(), 0.0f);
    EXPECT_GT(row[1]->GetNoMatchTimer(), 0.0f);
    // Blocked: a fresh pair beside it makes no match while the timer runs, and a match after it.
    Frames(300);
    // 300 more frames add 1.5 s, so the 1 s block has run out, and the two old neighbours have
    // finished dissolving and cannot take part in the next match.
    EXPECT_FALSE(row[1]->IsMatchBlocked());
    // The new pair is placed from the orbel's present position, because it has been free to roll
    // since its release. All three then stand 84 apart and form a chain with the new orbel a in
    // the middle.
    ceOrbel* a = Spawn("orbel_06", row[1]->GetLocalPosition().x + kTouch, kRest);
    ceOrbel* b = Spawn("orbel_06", row[1]->GetLocalPosition().x + 2 * kTouch, kRest);
    Frames(40);
    EXPECT_TRUE(a->IsCollecting());
    EXPECT_TRUE(b->IsCollecting());
    EXPECT_TRUE(row[1]->IsCollecting());
}

// The pruning of a frame runs before its match rule: a link that rolled away does not count.
TEST_F(OrbelMatchTest, PruningComesBeforeTheMatchInTheSameFrame)
{
    const std::vector<ceOrbel*> row = Row({"orbel_02", "orbel_02", "orbel_02"});
    // Step and Update are called apart so that the move falls between them. The update then works
    // on contacts that still name all three orbels, although the third is now 716 away from the
    // middle one; matching before pruning would collect the whole row.
    world->Step(); // contacts found while all three touch
    row[2]->SetPositionXYZ(1400.0f, kRest, 0.0f);
    level->Update(0.005f, 0.005f);
    EXPECT_EQ(Collecting(row), 0);
    EXPECT_TRUE(row[1]->IsLinkedTo(row[0]));
    EXPECT_FALSE(row[1]->IsLinkedTo(row[2]));
}

TEST_F(OrbelMatchTest, LinksFartherThanTwiceTheRadiusPlusOneAreDropped)
{
    struct Case
    {
        float distance;
        // With a radius of 42.4 the limit is 2 x (42.4 + 1) = 86.8, and the first two cases lie
        // 0.1 to either side of it.
        bool kept;
    } cases[] = {{86.7f, true}, {86.9f, false}, {200.0f, false}};
    for (const Case& c : cases)
    {
        const std::vector<ceOrbel*> pair = Row({"orbel_04", "orbel_04"});
        Frame();
        ASSERT_TRUE(pair[0]->IsLinkedTo(pair[1]));
        // Both positions are set again because the frame above may have pushed the overlapping
        // pair apart. FindContacts then refreshes the contacts without moving a body, and the zero
        // update prunes without running a timer.
        pair[0]->SetPositionXYZ(600.0f, kRest, 0.0f);
        pair[1]->SetPositionXYZ(600.0f + c.distance, kRest, 0.0f);
        world->FindContacts();
        level->Update(0.0f, 0.0f);
        EXPECT_EQ(pair[0]->IsLinkedTo(pair[1]), c.kept) << c.distance;
        while (level->GetChildCount() > 1)
            Remove(level->GetChildBody(level->GetChildCount() - 1));
    }
}

// The bottom of the playfield, y 1251, and the endless level's lines.
TEST_F(OrbelTest, BottomRules)
{
    enum Outcome
    {
        kStays,
        kKilled,
        kCollected,
        kDissolved,
        kUnlocked,
    };
    // In the ordinary level being kept or already collecting saves an orbel below 1251, and 1251
    // itself is still inside. In the endless level being kept saves nothing, and a figure is
    // killed there like the rest. A lock holds at 1352 but is released at 1250.
    struct Case
    {
        const char* level;
        const char* kind;
        float y;
        bool kept, locked, collecting;
        Outcome outcome;
    } cases[] = {
        {"level_1_01", "orbel_01", 1252.0f, false, false, false, kKilled},
        {"level_1_01", "orbel_01", 1251.0f, false, false, false, kStays},
        {"level_1_01", "orbel_01", 1252.0f, true, false, false, kStays},
        {"level_1_01", "orbel_01", 1252.0f, false, false, true, kStays},
        {"level_1_01", "orbel_fig_01", 1252.0f, false, false, false, kCollected},
        {"level_1_01", "orbel_17", 1252.0f, false, false, false, kDissolved},
        {"level_1_01", "orbel_17", 1252.0f, true, false, false, kStays},
        {"level_e_01", "orbel_01", 1300.0f, false, false, false, kStays},
        {"level_e_01", "orbel_01", 1352.0f, true, false, false, kKilled},
        {"level_e_01", "orbel_fig_01", 1352.0f, false, false, false, kKilled},
        {"level_e_01", "orbel_01", 1352.0f, false, true, false, kStays},
        {"level_e_01", "orbel_01", 1250.0f, false, true, false, kUnlocked},
        {"level_e_01", "orbel_01", 1352.0f, false, false, true, kStays},
    };
    for (const Case& c : cases)
    {
        link.levelName = c.level;
        ceOrbel* orbel = Spawn(c.kind, 800.0f, 300.0f);
        // Spawned high up and moved afterwards, so the flags are all in place before the one
        // update that applies the bottom rule.
        orbel->SetPositionXYZ(800.0f, c.y, 0.0f);
        orbel->SetKept(c.kept);
        orbel->SetLocked(c.locked);
        // The 5 s delay cannot run out here, so a case that starts out collecting shows the rule
        // leaving it alone.
        if (c.collecting)
            orbel->Collect(5.0f, ceOrbel::kReasonMatch);
        orbel->Update(0.0f, 0.0f);
        const std::string what = std::string(c.level) + " " + c.kind + " " + std::to_string(c.y);
        EXPECT_EQ(orbel->IsDead(), c.outcome == kKilled) << what;
        EXPECT_EQ(orbel->IsCollecting(), c.outcome == kCollected || c.collecting) << what;
        EXPECT_EQ(orbel->IsDissolving(), c.outcome == kDissolved) << what;
        if (c.outcome == kCollected)
        {
            // No time has passed, so this is the full delay the bottom rule gives a figure: 1 s,
            // not the 0.3 s of a match.
            EXPECT_FLOAT_EQ(orbel->GetCollectDelay(), 1.0f) << what;
        }
        EXPECT_EQ(orbel->IsLocked(), c.locked && c.outcome != kUnlocked) << what;
        Remove(orbel);
    }
}

TEST_F(OrbelTest, ASkullAtTheBottomDissolvesEverySkullAndFailsTheSkullTasks)
{
    link.tasks[0] = {TaskSlot::kSkull, TaskSlot::kActive, 1};
    link.tasks[1] = {TaskSlot::kSkull, TaskSlot::kDone, 1};
    link.tasks[2] = {TaskSlot::kOrbels, TaskSlot::kActive, 10};
    ceOrbel* falling = Spawn("orbel_17", 800.0f, 300.0f);
    ceOrbel* other = Spawn("orbel_17", 200.0f, 300.0f);
    ceOrbel* plain = Spawn("orbel_01", 400.0f, 300.0f);
    falling->SetPositionXYZ(800.0f, 1260.0f, 0.0f);
    // Just the falling skull is updated, so the other one, high up and out of its reach, can
    // dissolve only through this call. A finished skull task stays done, and a task of another
    // type is not touched.
    falling->Update(0.0f, 0.0f);
    EXPECT_TRUE(falling->IsDissolving());
    EXPECT_TRUE(other->IsDissolving());
    EXPECT_FALSE(plain->IsDissolving());
    EXPECT_EQ(link.tasks[0].state, TaskSlot::kFailed);
    EXPECT_EQ(link.tasks[1].state, TaskSlot::kDone);
    EXPECT_EQ(link.tasks[2].state, TaskSlot::kActive);
}

// The level passes (step, frameDt) in the first fixed step of a frame and (step, 0) after: timers run
// on every step, the glow grows once per frame.
TEST_F(OrbelTest, TimersRunOnEveryStepAndTheGlowGrowsOncePerFrame)
{
    ceOrbel* orbel = Spawn("orbel_01", 800.0f, 300.0f);
    orbel->Collect(0.3f, ceOrbel::kReasonMatch);
    const float width = orbel->GetGlowSprite()->GetWidth();
    // Three steps of 0.005 s take 0.015 from the delay, 0.3 to 0.285, while the glow widens by
    // 0.0166 x 256 = 4.25 from the first call alone.
    orbel->Update(0.005f, 0.0166f);
    orbel->Update(0.005f, 0.0f);
    orbel->Update(0.005f, 0.0f);
    EXPECT_NEAR(orbel->GetCollectDelay(), 0.285f, 1e-5f);
    EXPECT_NEAR(orbel->GetAge(), 0.015f, 1e-5f);
    EXPECT_NEAR(orbel->GetGlowPhase(), 0.015f, 1e-5f);
    EXPECT_NEAR(orbel->GetGlowSprite()->GetWidth(), width + 0.0166f * 256.0f, 1e-3f);
    // A frame with no step due: (0, frameDt) moves no timer.
    orbel->Update(0.0f, 0.0166f);
    EXPECT_NEAR(orbel->GetCollectDelay(), 0.285f, 1e-5f);
}

// Killing and deleting linked and targeted orbels in every order: nothing keeps a freed orbel.
TEST_F(OrbelTest, LinksAndHandlesNeverOutliveTheirOrbels)
{
    // next_permutation visits all six orders only when it starts from the sorted one. With both
    // values of killFirst that makes twelve scenes.
    int order[3] = {0, 1, 2};
    do
    {
        for (bool killFirst : {false, true})
        {
            ceOrbel* o[3];
            for (int i = 0; i < 3; ++i)
            {
                o[i] = Spawn("orbel_07", 300.0f + 84.0f * float(i), 300.0f);
            }
            world->Step();
            for (ceOrbel* x : o)
                x->Update(0.0f, 0.0f);
            // The chain is collecting now; links stay until pruned.
            ASSERT_TRUE(o[1]->IsLinkedTo(o[0]));
            cWatch<ceOrbel> handles[3];
            for (int i = 0; i < 3; ++i)
                handles[i].Set(o[i]);
            for (int step = 0; step < 3; ++step)
            {
                ceOrbel* gone = o[order[step]];
                if (killFirst)
                {
                    // Kill must clear the watches at once, while the orbel still exists. Without
                    // it the removal has to do the same, which the second check covers.
                    gone->Kill();
                    EXPECT_EQ(handles[order[step]].Get(), nullptr);
                }
                Remove(gone);
                o[order[step]] = nullptr;
                EXPECT_EQ(handles[order[step]].Get(), nullptr);
                for (ceOrbel* x : o)
                    if (x)
                    {
                        EXPECT_FALSE(x->IsLinkedTo(gone));
                        // Updating the survivors makes them walk their links after each removal,
                        // so a link left to a freed orbel would be followed here.
                        x->Update(0.005f, 0.005f);
                    }
            }
        }
    } while (std::next_permutation(order, order + 3));

    // A watch may also go before its orbel.
    ceOrbel* kept = Spawn("orbel_01", 900.0f, 300.0f);
    {
        // The watch ends with this block, so the removal after it must not reach back to a watch
        // that no longer exists.
        cWatch<ceOrbel> brief;
        brief.Set(kept);
    }
    Remove(kept);
}

// The endless level removes sinking orbels even when kept; a projectile flying to one forgets it.
TEST_F(OrbelTest, AProjectileForgetsAnOrbelTheEndlessLevelRemoves)
{
    link.levelName = "level_e_01";
    ceOrbel* orbel = Spawn("orbel_02", 800.0f, 300.0f);
    ceProjectile projectile;
    projectile.SetTargetOrbel(orbel);
    // Being kept does not help below the endless level's line, so one frame both kills and removes
    // the orbel, and the projectile's target has to turn null with it.
    orbel->SetKept(true);
    orbel->SetPositionXYZ(800.0f, 1360.0f, 0.0f);
    Frame();
    EXPECT_FALSE(Alive(orbel));
    EXPECT_EQ(projectile.GetTargetOrbel(), nullptr);
}
