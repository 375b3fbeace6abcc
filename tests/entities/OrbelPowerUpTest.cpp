// OrbelPowerUpTest.cpp -- the seven power-up drops on small scenes: arming, their timers and effects
#include "OrbelTestSupport.h"

namespace
{

// Runs the drop's update with dt until its timer has fired n times (or the frames run out).
void Tick(ceOrbel* drop, float dt, int frames)
{
    // Updates the drop alone, exactly this many times. The world is not stepped and the other
    // orbels do not age, so they stay where they were placed and whatever the drop collects is
    // still collecting when the test looks.
    for (int i = 0; i < frames; ++i)
        drop->Update(dt, dt);
}

} // namespace

// Scenes without a floor: orbels are pinned by their lock, and a drop is brought into contact by
// hand. Drops that act on contact have finished by the time DropOn returns; those with a timer
// still need Tick.
class OrbelPowerUpTest : public OrbelTest
{
  protected:
    // A drop resting on a pinned orbel it touches: the contact arms it on its next update.
    ceOrbel* DropOn(const char* kind, ceOrbel* touched)
    {
        const cVector3 p = touched->GetLocalPosition();
        // y grows downwards, so the drop sits 84 above the pinned orbel and overlaps it by 0.8.
        // The step records the contact, and the update with zero time reacts to it without using
        // up any of the timer, which is why tests can expect exactly 0.5 s.
        ceOrbel* drop = Spawn(kind, p.x, p.y - 84.0f);
        world->Step();
        drop->Update(0.0f, 0.0f);
        return drop;
    }
    ceOrbel* Pinned(const char* kind, float x, float y)
    {
        ceOrbel* orbel = Spawn(kind, x, y);
        orbel->SetLocked(true);
        return orbel;
    }
};

TEST_F(OrbelPowerUpTest, DropsArmOnContactExceptWithASkull)
{
    struct Case
    {
        const char* drop;
        const char* touched;
        bool armed;
        float timer;
    } cases[] = {
        {"orbel_pudrop_01", "orbel_02", true, 0.5f},  {"orbel_pudrop_02", "orbel_02", true, 0.5f},
        {"orbel_pudrop_04", "orbel_02", true, 0.5f},  {"orbel_pudrop_05", "orbel_02", true, 0.5f},
        {"orbel_pudrop_01", "orbel_17", false, 0.0f}, {"orbel_stone", "orbel_02", false, 0.0f},
    };
    for (const Case& c : cases)
    {
        ceOrbel* touched = Pinned(c.touched, 800.0f, 600.0f);
        ceOrbel* drop = DropOn(c.drop, touched);
        // The ghost needs no contact: it is not held, so its first update already fires it. Its
        // timer is therefore left out of the comparison.
        if (std::string(c.drop) == "orbel_pudrop_05")
        {
            EXPECT_TRUE(drop->IsArmed()) << "a ghost fires at its release";
        }
        else
        {
            EXPECT_EQ(drop->IsArmed(), c.armed) << c.drop << " on " << c.touched;
            EXPECT_FLOAT_EQ(drop->GetPowerUpTimer(), c.timer) << c.drop;
        }
        if (c.armed && std::string(c.drop) != "orbel_pudrop_05")
        {
            EXPECT_EQ(drop->GetImageSprite()->GetColor(), 0xffff0000u) << c.drop;
        }
        Remove(drop);
        Remove(touched);
    }
}

// The beam clears a band of |dy| < 52 through the drop.
TEST_F(OrbelPowerUpTest, TheBeamClearsABandBelowFiftyTwo)
{
    // The drop comes to rest at about y 616, 84 above this orbel, which puts the touched orbel
    // itself outside the band.
    ceOrbel* touched = Pinned("orbel_03", 800.0f, 700.0f);
    ceOrbel* drop = DropOn("orbel_pudrop_01", touched);
    const float y = drop->GetLocalPosition().y;
    struct Case
    {
        float dy;
        bool collected;
    } cases[] = {{0.0f, true}, {51.9f, true}, {-51.9f, true}, {52.0f, false}, {-52.0f, false}};
    std::vector<ceOrbel*> row;
    // The targets run from x 100 to 580, up to 700 to the side of the drop, so height alone
    // decides. At 120 apart they do not touch each other.
    for (size_t i = 0; i < std::size(cases); ++i)
        row.push_back(Pinned("orbel_04", 100.0f + 120.0f * float(i), y + cases[i].dy));
    drop->SetLocked(true); // stays where it was armed
    // Six ticks of 0.1 s make 0.6 s, one more than the 0.5 s timer needs, so rounding in the sum
    // cannot hold back the shot.
    Tick(drop, 0.1f, 6);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        EXPECT_EQ(row[i]->IsCollecting(), cases[i].collected) << cases[i].dy;
        if (cases[i].collected)
        {
            EXPECT_EQ(row[i]->GetCollectReason(), ceOrbel::kReasonBeam);
        }
    }
    EXPECT_TRUE(drop->IsDissolving());
    EXPECT_EQ(link.CountProjectiles(7), 1);
    EXPECT_EQ(link.CountProjectiles(8), 1);
    EXPECT_EQ(link.CountSounds("sfx/powerup_beam"), 1);
}

// Eight strikes: one every 0.15 s after the first 0.5 s; a strike with no orbel in reach is retried.
TEST_F(OrbelPowerUpTest, LightningStrikesEightTimesAndRetriesWithoutATarget)
{
    ceOrbel* touched = Pinned("orbel_02", 800.0f, 700.0f);
    ceOrbel* drop = DropOn("orbel_pudrop_02", touched);
    drop->SetLocked(true);
    std::vector<ceOrbel*> near;
    // From the drop at (800, 616) the farthest of these, at x 500, is about 370 away, while the
    // one beyond is 501 away and just misses the reach.
    for (int i = 0; i < 10; ++i)
        near.push_back(Pinned("orbel_05", 500.0f + 60.0f * float(i), 400.0f));
    ceOrbel* beyond = Pinned("orbel_05", 800.0f, 616.0f - 501.0f); // out of reach
    Tick(drop, 0.05f, 11);                                         // 0.5 s: the first strike
    EXPECT_EQ(link.CountProjectiles(0), 1);
    EXPECT_EQ(drop->GetPowerUpCounter(), 1);
    // A strike can slip to the next 0.05 s tick through rounding: the first to 0.55 s, the seven
    // that follow to 0.2 s apart, and 0.55 + 7 x 0.2 = 1.95 s. The time left up to 2.25 s would
    // show a ninth strike.
    Tick(drop, 0.05f, 34); // to 2.25 s: the eighth attempt, by 1.95 s, dissolves it
    EXPECT_TRUE(drop->IsDissolving());
    int struck = 0;
    for (ceOrbel* o : near)
        struck += o->IsCollecting() && o->GetCollectReason() == ceOrbel::kReasonLightning;
    // The touched orbel is in reach too: strikes land on the eleven near orbels.
    struck += touched->IsCollecting();
    // Eight strikes on eight different orbels: one that is already collecting is not struck again,
    // or the sum would fall short.
    EXPECT_EQ(struck, 8);
    EXPECT_EQ(link.CountProjectiles(0), 8);

    EXPECT_FALSE(beyond->IsCollecting());

    // Alone: it keeps trying every 0.15 s without counting, and strikes once an orbel comes in reach.
    while (level->GetChildCount() > 0)
        Remove(level->GetChildBody(level->GetChildCount() - 1));
    ceOrbel* base = Pinned("orbel_02", 800.0f, 700.0f);
    ceOrbel* lone = DropOn("orbel_pudrop_02", base);
    lone->SetLocked(true);
    // The base was needed only to arm the drop. With it gone the nearest orbel is 600 away, so the
    // attempts in the next second find nothing, the counter stays at 0 and the timer is set anew
    // each time.
    Remove(base);
    ceOrbel* far = Pinned("orbel_01", 800.0f, 616.0f - 600.0f);
    Tick(lone, 0.05f, 20);
    EXPECT_EQ(lone->GetPowerUpCounter(), 0);
    EXPECT_FALSE(lone->IsDissolving());
    EXPECT_GT(lone->GetPowerUpTimer(), 0.0f);
    far->SetPositionXYZ(800.0f, 616.0f - 300.0f, 0.0f);
    // Four ticks are 0.2 s, enough for one more wait of 0.15 s but not for two, so exactly one
    // strike is counted.
    Tick(lone, 0.05f, 4);
    EXPECT_TRUE(far->IsCollecting());
    EXPECT_EQ(lone->GetPowerUpCounter(), 1);
}

TEST_F(OrbelPowerUpTest, TheBombCollectsWithinTwoHundredAndPushesOutToSixHundred)
{
    ceOrbel* touched = Pinned("orbel_02", 800.0f, 700.0f);
    ceOrbel* drop = DropOn("orbel_pudrop_04", touched);
    drop->SetLocked(true);
    const cVector3 at = drop->GetLocalPosition();
    // The push has a lower limit as well: at 20 and 25 an orbel is collected but not pushed.
    // Between 25 and 200 both happen, from there to 600 just the push, and beyond that nothing.
    struct Case
    {
        float distance;
        bool collected;
        bool pushed;
    } cases[] = {
        {20.0f, true, false},  {25.0f, true, false},  {150.0f, true, true},   {199.0f, true, true},
        {201.0f, false, true}, {599.0f, false, true}, {601.0f, false, false},
    };
    std::vector<ceOrbel*> around;
    for (const Case& c : cases)
    {
        around.push_back(Pinned("orbel_06", at.x + c.distance, at.y));
    }
    Tick(drop, 0.1f, 6);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        EXPECT_EQ(around[i]->IsCollecting(), c.collected) << c.distance;
        const float push = around[i]->GetLinearMomentum().x;
        // The push weakens with distance: 250000 / 150 is about 1667, and 250000 / 599 about 417.
        // All orbels lie level with the drop, so the whole push shows in x, and no step follows
        // that could change it.
        EXPECT_NEAR(push, c.pushed ? 250000.0f / c.distance : 0.0f, 1.0f) << c.distance;
    }
    EXPECT_TRUE(drop->IsDissolving());
    EXPECT_EQ(link.CountSounds("sfx/powerup_bomb"), 1);
}

TEST_F(OrbelPowerUpTest, SwapTradesTheTouchedOrbelWithTheLowestFigure)
{
    ceOrbel* touched = Pinned("orbel_02", 800.0f, 700.0f);
    ceOrbel* high = Pinned("orbel_fig_01", 200.0f, 400.0f);
    // Lowest means the largest y, so the figure at 1000 is chosen over the one at 400. The swap
    // happens inside DropOn, on contact, and releases both orbels from their locks.
    ceOrbel* low = Pinned("orbel_fig_02", 1300.0f, 1000.0f);
    ceOrbel* drop = DropOn("orbel_pudrop_03", touched);
    EXPECT_TRUE(drop->IsDissolving());
    EXPECT_FLOAT_EQ(touched->GetLocalPosition().x, 1300.0f);
    EXPECT_FLOAT_EQ(low->GetLocalPosition().x, 800.0f);
    EXPECT_FLOAT_EQ(high->GetLocalPosition().x, 200.0f);
    EXPECT_FALSE(touched->IsLocked());
    EXPECT_FALSE(low->IsLocked());
    EXPECT_EQ(link.CountProjectiles(0), 2);

    // No figure: the drop spends itself and nothing moves.
    link.projectiles.clear();
    Remove(high);
    Remove(low);
    ceOrbel* other = Pinned("orbel_03", 400.0f, 700.0f);
    ceOrbel* second = DropOn("orbel_pudrop_03", other);
    EXPECT_TRUE(second->IsDissolving());
    EXPECT_FLOAT_EQ(other->GetLocalPosition().x, 400.0f);
    EXPECT_TRUE(link.projectiles.empty());
}

TEST_F(OrbelPowerUpTest, RainbowClearsEveryOrbelOfTheTouchedEnding)
{
    // Kinds go together by their two-digit ending, so 03 takes in power-up, time and drop orbels
    // too. Stone has no such number; touching one clears the other stones and spares the rest.
    struct Case
    {
        const char* touched;
        std::vector<const char*> collected;
        std::vector<const char*> spared;
    } cases[] = {
        {"orbel_03",
         {"orbel_03", "orbel_pu_03", "orbel_time_03", "orbel_pudrop_03"},
         {"orbel_04", "orbel_stone"}},
        {"orbel_stone", {"orbel_stone"}, {"orbel_03", "orbel_pu_03"}},
    };
    for (const Case& c : cases)
    {
        ceOrbel* touched = Pinned(c.touched, 800.0f, 700.0f);
        std::vector<ceOrbel*> yes, no;
        float x = 100.0f;
        for (const char* k : c.collected)
            yes.push_back(Pinned(k, x += 120.0f, 300.0f));
        for (const char* k : c.spared)
            no.push_back(Pinned(k, x += 120.0f, 300.0f));
        ceOrbel* drop = DropOn("orbel_pudrop_07", touched);
        EXPECT_TRUE(drop->IsDissolving());
        EXPECT_TRUE(touched->IsCollecting()) << c.touched;
        for (ceOrbel* o : yes)
            EXPECT_TRUE(o->IsCollecting()) << c.touched << " " << o->GetKindName().CStr();
        for (ceOrbel* o : no)
            EXPECT_FALSE(o->IsCollecting()) << c.touched << " " << o->GetKindName().CStr();
        while (level->GetChildCount() > 0)
            Remove(level->GetChildBody(level->GetChildCount() - 1));
    }
}

// Eleven bounces, each collecting the orbel it touched, then the drop dissolves.
TEST_F(OrbelPowerUpTest, TheBouncyDropBouncesElevenTimes)
{
    ceOrbel* drop = Spawn("orbel_pudrop_06", 800.0f, 300.0f);
    int bounces = 0;
    // Twenty rounds leave room beyond the eleven expected, so the count shows that the drop stops
    // by itself. Each round gets a new target, because the last one is already collecting.
    for (int i = 0; i < 20 && !drop->IsDissolving(); ++i)
    {
        ceOrbel* target = Pinned("orbel_01", 800.0f, 384.0f);
        drop->SetPositionXYZ(800.0f, 300.0f, 0.0f);
        drop->SetLinearMomentum(cVector3());
        drop->ApplyImpulse(cVector3(), cVector3()); // at rest, bounds where it is
        drop->Update(0.0f, 0.0f);
        world->Step();
        drop->Update(0.0f, 0.0f);
        if (target->IsCollecting())
        {
            ++bounces;
            EXPECT_EQ(target->GetCollectReason(), ceOrbel::kReasonBouncy);
            // Up is negative y. The momentum was set to zero before the contact, so this speed
            // comes from the bounce alone.
            EXPECT_LT(drop->GetLinearMomentum().y, 0.0f) << "bounced up";
        }
        Remove(target);
        drop->SetLinearMomentum(cVector3());
        drop->Update(0.1f, 0.1f); // the 0.1 s re-arm
    }
    EXPECT_EQ(bounces, 11);
    EXPECT_TRUE(drop->IsDissolving());
}

TEST_F(OrbelPowerUpTest, TheGhostFiresAtItsReleaseAndOnThePreviewLevelBelowFiveTwentyFive)
{
    struct Case
    {
        const char* level;
        float y;
        bool fires;
    } cases[] = {{"level_1_01", 300.0f, true}, {"level_p_05", 300.0f, false}, {"level_p_05", 600.0f, true}};
    // On the preview level a ghost released at y 300 does nothing and at 600 it fires; on the
    // ordinary level 300 is enough.
    for (const Case& c : cases)
    {
        link.levelName = c.level;
        ceOrbel* column = Pinned("orbel_02", 830.0f, 1000.0f);
        ceOrbel* aside = Pinned("orbel_02", 870.0f, 1000.0f);
        ceOrbel* ghost = Spawn("orbel_pudrop_05", 300.0f, 300.0f, false);
        ghost->SetHeld(true);
        // Moved while still held, and updated once in that state to show that holding blocks the
        // shot at any height. The next update is the first after the release.
        ghost->SetPositionXYZ(800.0f, c.y, 0.0f);
        ghost->Update(0.0f, 0.0f);
        EXPECT_FALSE(ghost->IsArmed()) << "held: never";
        ghost->SetHeld(false);
        ghost->Update(0.0f, 0.0f);
        EXPECT_EQ(ghost->IsArmed(), c.fires) << c.level << " " << c.y;
        EXPECT_EQ(column->IsCollecting(), c.fires) << "|dx| 30 < 64";
        EXPECT_FALSE(aside->IsCollecting()) << "|dx| 70";
        if (c.fires)
        {
            EXPECT_FALSE(ghost->Collides());
            EXPECT_GT(ghost->GetLinearMomentum().y, 1999.0f);
            EXPECT_EQ(link.CountProjectiles(9), 3);
        }
        // Emptied so that the three projectiles expected of a shot are not added to those of the
        // case before.
        link.projectiles.clear();
        while (level->GetChildCount() > 0)
            Remove(level->GetChildBody(level->GetChildCount() - 1));
    }
}

// Targets skip the launcher's orbels and skulls.
TEST_F(OrbelPowerUpTest, PowerUpsNeverHitTheLauncherOrASkull)
{
    ceOrbel* touched = Pinned("orbel_02", 800.0f, 700.0f);
    // The skull and the loaded orbel are about 101 from the drop and the next one 116, all well
    // within the bomb's 200. Distance spares none of them, so just the exemption can.
    ceOrbel* skull = Pinned("orbel_17", 700.0f, 600.0f);
    ceOrbel* loaded = Pinned("orbel_01", 900.0f, 600.0f);
    ceOrbel* next = Pinned("orbel_01", 800.0f, 500.0f);
    link.loaded = loaded;
    link.next = next;
    ceOrbel* drop = DropOn("orbel_pudrop_04", touched);
    drop->SetLocked(true);
    Tick(drop, 0.1f, 6);
    EXPECT_TRUE(touched->IsCollecting());
    EXPECT_FALSE(skull->IsCollecting());
    EXPECT_FALSE(loaded->IsCollecting());
    EXPECT_FALSE(next->IsCollecting());
    // Cleared so that the link does not keep pointers to these orbels once the test's level is
    // torn down.
    link.loaded = link.next = nullptr;
}
