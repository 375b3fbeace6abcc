// OrbelCollectTest.cpp -- collection: delays and reasons, counting, meter flights, combos, kinds, trails
#include "OrbelTestSupport.h"

#include <algorithm>

// A delay of zero or less is raised to 0.01, so a collection always has some time to run; larger
// values are stored as given.
TEST_F(OrbelTest, CollectDelaysAndReasons)
{
    struct Case
    {
        float delay;
        float stored;
    } cases[] = {{0.3f, 0.3f}, {0.0f, 0.01f}, {-1.0f, 0.01f}, {1.0f, 1.0f}};
    for (const Case& c : cases)
    {
        ceOrbel* orbel = Spawn("orbel_02", 800.0f, 300.0f);
        // The first call fixes the delay and counts the orbel. The second, with 5.0 and another
        // reason, may change neither of the two.
        orbel->Collect(c.delay, ceOrbel::kReasonMatch);
        EXPECT_TRUE(orbel->IsCollecting());
        EXPECT_FLOAT_EQ(orbel->GetCollectDelay(), c.stored) << c.delay;
        // A second Collect only replaces the reason.
        orbel->Collect(5.0f, ceOrbel::kReasonBomb);
        EXPECT_FLOAT_EQ(orbel->GetCollectDelay(), c.stored);
        EXPECT_EQ(orbel->GetCollectReason(), ceOrbel::kReasonBomb);
        // The next row spawns at the same place, so this orbel has to go first.
        Remove(orbel);
    }
    // Four rows with two calls each make eight calls but only four counts: a repeated Collect must
    // not raise the combo.
    EXPECT_EQ(link.matched, 4) << "counted once each";
}

// On such a level Collect must return before it changes anything: no state, no count, no
// projectile.
TEST_F(OrbelTest, APachinkoLevelCollectsNothingAndStoresNothing)
{
    link.pachinko = true;
    ceOrbel* orbel = Spawn("orbel_08", 800.0f, 300.0f);
    // The reason passed differs from the one a new orbel has, so the check below can tell whether
    // it was stored.
    orbel->Collect(0.3f, ceOrbel::kReasonBeam);
    EXPECT_FALSE(orbel->IsCollecting());
    EXPECT_EQ(orbel->GetCollectReason(), ceOrbel::kReasonMatch);
    EXPECT_EQ(link.matched, 0);
    EXPECT_TRUE(link.projectiles.empty());
}

// The combo step after counting, by the matched count m: the projectile's size and sounds, and one
// text per cooldown.
TEST_F(OrbelTest, ComboTiersByTheMatchedCount)
{
    // The tier depends on the count after this orbel is added: 2 before gives 3 and no combo, 3
    // gives 4 and the first tier. With 6, 9 and 12 before, the size grows to 192, 256 and 384.
    struct Case
    {
        int32_t before; // matched count before this orbel counts
        const char* level;
        const char* kind;
        float size; // 0: no combo projectile
        cColor c1;  // combo projectile colour
        int sounds; // combo sounds (beside the trail's own)
        const char* text;
    } cases[] = {
        {2, "level_1_01", "orbel_01", 0, 0, 0, nullptr},
        {3, "level_1_01", "orbel_01", 128, 0xc0c0c0c0, 2, "GUI_COMBO_01"},
        {5, "level_e_01", "orbel_01", 128, 0xc0808080, 2, "GUI_COMBO_01"},
        {6, "level_1_01", "orbel_01", 192, 0xc0ffffff, 2, "GUI_COMBO_01"},
        {9, "level_1_01", "orbel_01", 256, 0xc0ffffff, 2, "GUI_COMBO_02"},
        {12, "level_1_01", "orbel_01", 384, 0xc0ffffff, 3, "GUI_COMBO_03"},
        {12, "level_1_01", "orbel_09", 384, 0xc0ffffff, 3, "GUI_TCOMBO_03"},
        {9, "level_1_01", "orbel_10", 256, 0xc0ffffff, 2, "GUI_TCOMBO_02"},
    };
    for (const Case& c : cases)
    {
        // The link is shared by all rows, so everything a row reads is reset here. The cooldown
        // has to be zero, or the text of the row before would hold this one's back.
        link.levelName = c.level;
        link.matched = c.before;
        link.cooldown = 0.0f;
        link.projectiles.clear();
        link.texts.clear();
        link.sounds.clear();
        ceOrbel* orbel = Spawn(c.kind, 800.0f, 300.0f);
        orbel->Collect(0.3f, ceOrbel::kReasonMatch);
        const std::string what = std::to_string(c.before) + " " + c.kind;
        // Index 7 is the first special colour, so "orbel_09" (8) and "orbel_10" (9) take the
        // treasure sounds, the other text ids and the meter flights.
        const bool special = orbel->GetColorIndex(false) >= 7;
        ASSERT_EQ(link.CountProjectiles(10), c.size > 0 ? 1 : 0) << what;
        if (c.size > 0)
        {
            // Points into the link's list, so it holds only as long as nothing is added to that
            // list. The count checked above makes sure that one is found.
            const ceOrbel::cProjectileOrder* combo = nullptr;
            for (const auto& p : link.projectiles)
                if (p.kind == 10)
                    combo = &p;
            EXPECT_FLOAT_EQ(combo->size, c.size) << what;
            EXPECT_EQ(combo->colour, c.c1) << what;
            EXPECT_FLOAT_EQ(combo->duration, 0.5f);
            ASSERT_EQ(link.texts.size(), 1u) << what;
            EXPECT_STREQ(link.texts[0].textId.CStr(), c.text) << what;
            // Showing a text starts the cooldown, which is what limits a long chain to a single
            // text.
            EXPECT_FLOAT_EQ(link.cooldown, 0.5f);
        }
        else
        {
            EXPECT_TRUE(link.texts.empty()) << what;
        }
        const std::string sound = special ? "sfx/match3_treasure" : "sfx/match3";
        EXPECT_EQ(link.CountSounds(sound), c.sounds + 1) << what << " (one more from the trail)";
        // Special colours fly to the meter: one flight for the colour, more for a combo text.
        if (special)
        {
            // The combo adds one, two or three flights to the one for the colour: size 256 gives 3
            // in all, size 384 gives 4.
            const int flights = 1 + (c.size == 384 ? 3 : c.size == 256 ? 2 : 1);
            EXPECT_EQ(link.CountProjectiles(1), flights) << what;
            for (const auto& p : link.projectiles)
                if (p.kind == 1)
                {
                    EXPECT_TRUE(p.setColorIndex);
                    // Each flight carries the colour without drops, such as 8 for "orbel_09", so
                    // the meter is credited with the orbel's own colour.
                    EXPECT_EQ(p.colorIndex, orbel->GetColorIndex(false));
                }
        }
        Remove(orbel);
    }
}

// Thirteen orbels collected in one frame: combos from the fourth on, one text for the whole chain.
TEST_F(OrbelTest, ALongChainShowsOneTextPerCooldown)
{
    std::vector<ceOrbel*> chain;
    for (int i = 0; i < 13; ++i)
    {
        // Neighbours are 84 apart and the radius is 42.4, so each pair overlaps by 0.8 and the row
        // forms one connected chain from x 100 to 1108.
        chain.push_back(Spawn("orbel_03", 100.0f + 84.0f * float(i), 300.0f));
    }
    // The step has to come first, as it finds the contacts; the level's update then matches the
    // chain. Zero times keep delays and fades from moving on.
    world->Step();
    level->Update(0.0f, 0.0f);
    for (ceOrbel* o : chain)
        EXPECT_TRUE(o->IsCollecting());
    EXPECT_EQ(link.matched, 13);
    // The counts 4 to 13 each launch a combo projectile, which makes 10; the first three orbels
    // launch none.
    EXPECT_EQ(link.CountProjectiles(10), 10);
    ASSERT_EQ(link.texts.size(), 1u);
    // The text belongs to the fourth orbel, the first that reaches a tier. The higher texts fall
    // into its cooldown, although the projectiles go on growing up to 384.
    EXPECT_STREQ(link.texts[0].textId.CStr(), "GUI_COMBO_01");
    float largest = 0.0f;
    for (const auto& p : link.projectiles)
        largest = std::max(largest, p.size);
    EXPECT_FLOAT_EQ(largest, 384.0f);
}

// Uses a special colour (index 11), since ordinary ones send no flights to the meter in the first
// place.
TEST_F(OrbelTest, MeterFlightsOnlyWhileTheMeterHasRoomAndNeverOnTheRelaxedLevel)
{
    struct Case
    {
        const char* level;
        bool full;
        int flights;
    } cases[] = {{"level_1_01", false, 1}, {"level_1_01", true, 0}, {"level_d_01", false, 0}};
    for (const Case& c : cases)
    {
        link.levelName = c.level;
        link.meterFull = c.full;
        // Starting from zero keeps every row below the first combo tier, so the only flight
        // possible is the one for the colour.
        link.matched = 0;
        link.projectiles.clear();
        ceOrbel* orbel = Spawn("orbel_12", 800.0f, 300.0f);
        orbel->Collect(0.3f, ceOrbel::kReasonMatch);
        EXPECT_EQ(link.CountProjectiles(1), c.flights) << c.level << c.full;
        EXPECT_EQ(link.matched, 1) << "counted in every case";
        Remove(orbel);
    }
}

// The matched count is 1 here, far below the combo tiers, so the kind 10 projectile and the text
// can only come from the skull itself.
TEST_F(OrbelTest, ASkullInAMatchShowsTheRedHaloAndItsText)
{
    link.matched = 0;
    ceOrbel* skull = Spawn("orbel_17", 800.0f, 300.0f);
    skull->Collect(0.3f, ceOrbel::kReasonMatch);
    ASSERT_EQ(link.CountProjectiles(10), 1);
    for (const auto& p : link.projectiles)
        if (p.kind == 10)
        {
            // Larger than the biggest combo halo (384) and on screen for 0.75 instead of 0.5.
            EXPECT_FLOAT_EQ(p.size, 512.0f);
            EXPECT_EQ(p.colour, 0xc0ff4020u);
            EXPECT_FLOAT_EQ(p.duration, 0.75f);
        }
    ASSERT_EQ(link.texts.size(), 1u);
    EXPECT_STREQ(link.texts[0].textId.CStr(), "GUI_SKULLMATCH");
    EXPECT_EQ(link.counted.size(), 1u) << "the level's counting completes the skull tasks";
}

// Runs the three kinds one after another on the same link, so the matched count and the list of
// loaded drops carry over from one part to the next.
TEST_F(OrbelTest, FigureTimeAndPickupOrbels)
{
    // A figure: a spark to the HUD's corner, the star sound, counted, a halo of its colour.
    link.virtualWidth = 1920;
    ceOrbel* figure = Spawn("orbel_fig_02", 800.0f, 1000.0f);
    figure->Collect(1.0f, ceOrbel::kReasonMatch);
    EXPECT_EQ(link.CountSounds("sfx/gui_star"), 1);
    EXPECT_EQ(link.CountSounds("sfx/item_match"), 1);
    // The spark has to be launched before the halo, because the checks below tell the two apart by
    // their index.
    ASSERT_GE(link.projectiles.size(), 2u);
    // The corner is measured from the right edge of the virtual screen, 1920 - 340 = 1580, so it
    // moves with the width.
    EXPECT_FLOAT_EQ(link.projectiles[0].target.x, 1920.0f - 340.0f);
    EXPECT_FLOAT_EQ(link.projectiles[0].target.y, 1132.0f);
    EXPECT_FLOAT_EQ(link.projectiles[1].size, 192.0f);
    EXPECT_EQ(link.projectiles[1].colour, figure->GetHexProperty("Color"));
    EXPECT_EQ(link.matched, 1);

    // A time orbel: never counted, the extra-time text every time; on the endless level its flight is
    // the meter fill, elsewhere it charges nothing.
    struct Case
    {
        const char* level;
        int32_t kind;
    } cases[] = {{"level_e_01", 1}, {"level_1_01", 0}};
    for (const Case& c : cases)
    {
        link.levelName = c.level;
        link.projectiles.clear();
        link.texts.clear();
        link.cooldown = 0.5f; // no cooldown holds the extra-time text back
        ceOrbel* time = Spawn("orbel_time_03", 800.0f, 300.0f);
        time->Collect(0.3f, ceOrbel::kReasonMatch);
        // Still the 1 left by the figure, in both rounds: a time orbel must not push a chain
        // towards a combo.
        EXPECT_EQ(link.matched, 1) << c.level;
        ASSERT_EQ(link.projectiles.size(), 1u);
        EXPECT_EQ(link.projectiles[0].kind, c.kind) << c.level;
        EXPECT_FALSE(link.projectiles[0].setColorIndex);
        EXPECT_FLOAT_EQ(link.projectiles[0].target.x, 64.0f);
        EXPECT_FLOAT_EQ(link.projectiles[0].target.y, 500.0f);
        ASSERT_EQ(link.texts.size(), 1u);
        EXPECT_STREQ(link.texts[0].textId.CStr(), "GUI_EXTRATIME");
        // The text appears 44 above the orbel's centre, at 256.
        EXPECT_FLOAT_EQ(link.texts[0].position.y, 300.0f - 44.0f);
    }

    // A pickup loads its drop; without a next orbel its spark stays where it was placed; a locked
    // pickup loads nothing.
    link.levelName = "level_1_01";
    link.projectiles.clear();
    ceOrbel* pickup = Spawn("orbel_pu_04", 800.0f, 300.0f);
    pickup->Collect(0.3f, ceOrbel::kReasonMatch);
    ASSERT_EQ(link.loadedPowerUps.size(), 1u);
    // The drop is given by its index, so "orbel_pu_04" loads 3.
    EXPECT_EQ(link.loadedPowerUps[0], 3);
    EXPECT_EQ(link.CountSounds("sfx/powerup_pickup"), 1);
    ASSERT_EQ(link.projectiles.size(), 1u);
    EXPECT_FALSE(link.projectiles[0].launch);

    ceOrbel* next = Spawn("orbel_01", 900.0f, 22.0f);
    // With a next orbel set, the spark is launched to a point 96 below it: 22 + 96 = 118.
    link.next = next;
    link.projectiles.clear();
    ceOrbel* second = Spawn("orbel_pu_02", 800.0f, 300.0f);
    second->Collect(0.3f, ceOrbel::kReasonMatch);
    ASSERT_EQ(link.projectiles.size(), 1u);
    EXPECT_TRUE(link.projectiles[0].launch);
    EXPECT_FLOAT_EQ(link.projectiles[0].target.y, 22.0f + 96.0f);

    ceOrbel* locked = Spawn("orbel_pu_05", 800.0f, 300.0f);
    // Locked before the collection, since Collect is where the drop is loaded. The list then still
    // holds the two entries of the earlier pickups.
    locked->SetLocked(true);
    locked->Collect(0.3f, ceOrbel::kReasonMatch);
    EXPECT_EQ(link.loadedPowerUps.size(), 2u);
    // The link keeps a plain pointer to an orbel that the level owns, so it is cleared before the
    // level goes.
    link.next = nullptr;
}

// The trail of the reason starts with the collection; the end effect comes with the dissolve.
TEST_F(OrbelTest, TrailsAndEndEffectsByReason)
{
    // The rates are half of what the trail asks for, so 12.5 means 25 was given. An image fade of
    // 0 means that the row does not check it.
    struct Case
    {
        int32_t reason;
        float lightRate; // after Collect (the emitter keeps half the given rate)
        cColor imageFade;
        bool lightningBolt;
    } cases[] = {
        {ceOrbel::kReasonMatch, 12.5f, 0, false},         {ceOrbel::kReasonBeam, 0.0f, 0xc0ffff00, false},
        {ceOrbel::kReasonLightning, 0.0f, 0, true},       {ceOrbel::kReasonBomb, 25.0f, 0, false},
        {ceOrbel::kReasonGhost, 0.0f, 0xc0c000ff, false}, {ceOrbel::kReasonBouncy, 20.0f, 0xc0ff8000, false},
        {ceOrbel::kReasonRainbow, 15.0f, 0, false},
    };
    for (const Case& c : cases)
    {
        link.projectiles.clear();
        ceOrbel* orbel = Spawn("orbel_02", 800.0f, 300.0f);
        orbel->Collect(0.1f, c.reason);
        EXPECT_FLOAT_EQ(orbel->GetLightEmitter().GetRate(), c.lightRate) << c.reason;
        if (c.imageFade)
        {
            EXPECT_EQ(orbel->GetImageSprite()->GetFadeTarget(), c.imageFade) << c.reason;
        }
        // 21 steps of 0.005 make 0.105 seconds, just past the delay of 0.1. Twenty would land on
        // the limit, where rounding decides.
        Frames(21);
        ASSERT_TRUE(orbel->IsDissolving()) << c.reason;
        // The list was cleared before Collect and is counted after the dissolve has begun, so the
        // bolt must appear exactly once over the whole collection.
        EXPECT_EQ(link.CountProjectiles(6), c.lightningBolt ? 1 : 0) << c.reason;
        // These reasons must have their light off once the dissolve begins. For the others the
        // rate is left unchecked, so a match trail may still be running here.
        const bool stopped = c.reason == ceOrbel::kReasonBomb || c.reason == ceOrbel::kReasonBouncy ||
                             c.reason == ceOrbel::kReasonRainbow || c.reason == ceOrbel::kReasonLightning;
        if (stopped)
        {
            EXPECT_FLOAT_EQ(orbel->GetLightEmitter().GetRate(), 0.0f) << c.reason;
        }
        Remove(orbel);
    }
}
