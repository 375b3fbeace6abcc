// AutoPlayRuleTest.cpp -- the automatic player's choices on small fields of its own
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "support/AutoPlayer.h"

namespace
{
using autoplay::Action;
using autoplay::View;

// A floor at y 1000 across the field with a pair of colour 0 resting on it at x 700 and 785 (touching)
// and one orbel of colour 1 far to the right; the launcher holds colour 0, then colour 1.
View PairOnAFloor()
{
    View view;
    view.kind = View::kPlayfield;
    view.time = 10.0f;
    view.loaded = 0;
    view.next = 1;
    view.segments.push_back({0.0f, 1000.0f, 1600.0f, 1000.0f});
    const float y = 1000.0f - autoplay::kOrbelRadius;
    view.orbels.push_back({700.0f, y, 0, false, false});
    view.orbels.push_back({784.8f, y, 0, false, false});
    view.orbels.push_back({1400.0f, y, 1, false, false});
    return view;
}

// Runs the player on a view that does not change until it drops, swaps or waits.
Action Decide(autoplay::cAutoPlayer& player, View view)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        const Action action = player.Next(view);
        if (action.kind != Action::kMove)
            return action;
        view.launcherX = action.x;
        view.time += 1.0f / 60.0f;
    }
    return {};
}
} // namespace

TEST(AutoPlayRule, DropsWhereTheOrbelCompletesAPairOfItsColour)
{
    autoplay::cAutoPlayer player;
    const Action action = Decide(player, PairOnAFloor());
    ASSERT_EQ(action.kind, Action::kDrop);
    // Onto the pair or against one of its ends: within reach of both.
    EXPECT_GT(action.x, 700.0f - 2.0f * autoplay::kOrbelRadius);
    EXPECT_LT(action.x, 784.8f + 2.0f * autoplay::kOrbelRadius);
    const auto roll = autoplay::cAutoPlayer::RollFrom(PairOnAFloor(), 0, action.x);
    EXPECT_GE(roll.largestGroup, 2) << "the roll foresees the match";
    EXPECT_FALSE(roll.lost);
}

TEST(AutoPlayRule, SwapsWhenOnlyTheNextOrbelMatchesAndOnlyOncePerDrop)
{
    View view = PairOnAFloor();
    view.loaded = 1;
    view.next = 0;
    // Colour 1 alone on the right cannot match; colour 0 can.
    view.orbels.pop_back();
    autoplay::cAutoPlayer player;
    EXPECT_EQ(Decide(player, view).kind, Action::kSwap);
    // The same view again (the swap not shown yet): no second swap, it plays what it holds.
    view.time += 0.1f;
    const Action again = Decide(player, view);
    EXPECT_NE(again.kind, Action::kSwap);
}

// A drop that left the field as it was (the real orbel rolled away where the reckoning kept it) is not
// repeated from the same spot on that field; a field that changed is judged afresh. Off, as in-process
// play has it, the player repeats its drop.
// Drops that went round and brought the field back as it was (each orbel lodged elsewhere than the
// reckoning saw it, the last of them matching the others) are not repeated there: the round would
// come again for ever. A field seen only once is judged afresh.
TEST(AutoPlayRule, DropsThatBroughtTheFieldBackAreNotRepeated)
{
    View start = PairOnAFloor();
    start.avoidFutileDrops = true;
    start.next = 0;
    View between = start;
    between.orbels.push_back({300.0f, 1000.0f - autoplay::kOrbelRadius, 0, false, false});
    autoplay::cAutoPlayer player;
    const Action first = Decide(player, start);
    ASSERT_EQ(first.kind, Action::kDrop);
    between.time = start.time += 2.0f;
    const Action second = Decide(player, between);
    ASSERT_EQ(second.kind, Action::kDrop);
    autoplay::cAutoPlayer newcomer;
    EXPECT_EQ(second.x, Decide(newcomer, between).x);
    start.time += 4.0f;
    const Action again = Decide(player, start);
    ASSERT_EQ(again.kind, Action::kDrop);
    EXPECT_GT(std::fabs(again.x - first.x), 24.0f) << "the round would repeat";
}

// A ball that took a star changed the field though every orbel stayed: the next one may go the same way.
TEST(AutoPlayRule, ADropThatTookACollectibleIsNotFutile)
{
    View view = PairOnAFloor();
    view.avoidFutileDrops = true;
    view.loaded = view.next = 1;
    view.pickups = {{300.0f, 700.0f}, {300.0f, 900.0f}};
    autoplay::cAutoPlayer player;
    const Action first = Decide(player, view);
    ASSERT_EQ(first.kind, Action::kDrop);
    EXPECT_NEAR(first.x, 300.0f, 2.0f * autoplay::kOrbelRadius);
    view.pickups.pop_back();
    view.time += 2.0f;
    autoplay::cAutoPlayer newcomer;
    EXPECT_EQ(Decide(player, view).x, Decide(newcomer, view).x);
}

TEST(AutoPlayRule, ADropThatChangedNothingIsNotRepeatedOnTheSameField)
{
    for (const bool avoid : {true, false})
    {
        View view = PairOnAFloor();
        view.next = 0;
        view.avoidFutileDrops = avoid;
        autoplay::cAutoPlayer player;
        std::vector<float> drops;
        for (int32_t i = 0; i < 3; ++i)
        {
            view.time += 2.0f;
            const Action action = Decide(player, view);
            ASSERT_EQ(action.kind, Action::kDrop) << avoid;
            drops.push_back(action.x);
        }
        if (!avoid)
        {
            EXPECT_EQ(drops[1], drops[0]);
            EXPECT_EQ(drops[2], drops[0]);
            continue;
        }
        EXPECT_GT(std::fabs(drops[1] - drops[0]), 24.0f);
        EXPECT_GT(std::fabs(drops[2] - drops[0]), 24.0f);
        EXPECT_GT(std::fabs(drops[2] - drops[1]), 24.0f);
        // The field changed (the lone orbel far off moved): the player aims as a new one would, at
        // its first spot.
        view.orbels.back().x = 1450.0f;
        view.time += 2.0f;
        const Action afresh = Decide(player, view);
        autoplay::cAutoPlayer newcomer;
        const Action fresh = Decide(newcomer, view);
        ASSERT_EQ(afresh.kind, Action::kDrop);
        EXPECT_EQ(afresh.x, fresh.x);
        EXPECT_EQ(afresh.x, drops[0]);
    }
}

TEST(AutoPlayRule, PressesTextsPicksHiddenObjectsAndWaitsForTheField)
{
    struct Case
    {
        const char* what;
        View view;
        Action::Kind expected;
    };
    View text = PairOnAFloor();
    text.waitsForPress = true;
    View hidden;
    hidden.kind = View::kHidden;
    hidden.time = 6.0f;
    hidden.targets.push_back({320.0f, 700.0f});
    View ending = PairOnAFloor();
    ending.ending = true;
    View empty = PairOnAFloor();
    empty.loaded = empty.next = -1;
    const Case cases[] = {
        {"a speech or cut-scene page waits", text, Action::kPress},
        {"a hidden object is on the screen", hidden, Action::kClick},
        {"the level is ending", ending, Action::kWait},
        {"nothing in the launcher", empty, Action::kWait},
    };
    for (const Case& c : cases)
    {
        autoplay::cAutoPlayer player;
        EXPECT_EQ(player.Next(c.view).kind, c.expected) << c.what;
    }
    autoplay::cAutoPlayer player;
    const Action click = player.Next(hidden);
    EXPECT_EQ(click.x, 320.0f);
    EXPECT_EQ(click.y, 700.0f);
    // Right after a drop the next one waits for the field to settle.
    View field = PairOnAFloor();
    const Action drop = Decide(player, field);
    ASSERT_EQ(drop.kind, Action::kDrop);
    field.time += 0.1f;
    field.launcherX = drop.x;
    EXPECT_EQ(player.Next(field).kind, Action::kWait);
}

TEST(AutoPlayRule, AimsAPachinkoBallThroughTheCollectibles)
{
    View view;
    view.kind = View::kPlayfield;
    view.time = 10.0f;
    view.loaded = 7;
    view.pickups.push_back({1200.0f, 600.0f});
    autoplay::cAutoPlayer player;
    const Action action = Decide(player, view);
    ASSERT_EQ(action.kind, Action::kDrop);
    EXPECT_NEAR(action.x, 1200.0f, autoplay::kPickupReach);
}

TEST(AutoPlayRule, KeepsThePaceItIsGivenBetweenDrops)
{
    struct Case
    {
        float pause;
        // The pause it keeps: never quicker than its own.
        float kept;
    };
    for (const Case& c : {Case{0.0f, autoplay::cAutoPlayer::kDropPause}, Case{3.0f, 3.0f}})
    {
        autoplay::cAutoPlayer player(c.pause);
        View field = PairOnAFloor();
        const Action first = Decide(player, field);
        ASSERT_EQ(first.kind, Action::kDrop) << c.pause;
        // The drop came within three moves' frames of field.time; the field is still, so only the
        // pace holds the next one back.
        field.launcherX = first.x;
        field.time += c.kept - 0.1f;
        EXPECT_NE(player.Next(field).kind, Action::kDrop) << c.pause;
        EXPECT_NE(player.Next(field).kind, Action::kDrop) << c.pause;
        field.time += 0.2f;
        EXPECT_EQ(Decide(player, field).kind, Action::kDrop) << c.pause;
    }
}
