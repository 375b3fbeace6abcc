// LevelPlayMetersTest.cpp -- the endless rows, the time bar, the treasure meter's capacity and the bumpers
#include "LevelPlaySupport.h"

#include "graphics/cSprite.h"

#include <set>

using namespace playtest;
using A = cLevelPlayTestAccess;

namespace
{
// Covers the parts of the level that change with time or depth. Row picking is tested through a
// static method without a running level; the meters are set by hand and moved on by Update.
class LevelMetersTest : public LevelPlayTest
{
  protected:
    // Starts each test on a new level of the given type, replacing the one made in SetUp. The type
    // is set after Load, so it overrides what loading left.
    void Play(const char* name, const char* type)
    {
        mLevel = std::make_unique<cLevel>();
        mLevel->SetPlayLinks(&mLinks);
        mLevel->Load(name, false);
        SetLevelText("Type", type);
    }
};

// The colours a tier may use, by its first depth.
const std::vector<std::pair<int32_t, std::set<int32_t>>> kTierColours = {
    {0, {7, 6, 5, 2}},          {75, {7, 6, 5, 1}},
    {150, {1, 2, 6, 7, 5}},     {200, {7, 6, 5, 3, 4}},
    {250, {1, 6, 5, 3, 4}},     {300, {1, 2, 3, 4}},
    {350, {5, 1, 2, 3, 4}},     {500, {18, 2, 4, 6, 7}},
    {600, {1, 3, 5, 7}},        {700, {1, 2, 3, 4, 5, 6, 7}},
    {800, {7, 5, 4, 2, 3, 18}}, {900, {1, 2, 3, 4, 5, 6, 7, 18}},
};
} // namespace

TEST_F(LevelMetersTest, EndlessRowsKeepTheirNeighbourRules)
{
    for (const auto& [depth, colours] : kTierColours)
    {
        // The seed comes from the depth, so each tier has its own sequence and a failure repeats
        // on the next run: depth 75 gives 75 * 7919 + 1 = 593926.
        cRandom random(uint32_t(depth) * 7919u + 1u);
        // -1 matches no colour, so the first row has no neighbours to avoid.
        int32_t previous[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
        bool odd = false;
        int32_t stones = 0, powerUps = 0, times = 0;
        for (int32_t row = 0; row < 400; ++row)
        {
            cLevel::cRowSlot slots[9];
            // Adding 0 to 49 varies the depth without leaving the tier, since the closest tiers,
            // such as 150 and 200, are 50 apart.
            const int32_t count = cLevel::PickRowColours(random, depth + row % 50, odd, previous, slots);
            // Rows alternate between nine and eight slots. A wrong count has to stop the test
            // here, because the loops below index by it.
            ASSERT_EQ(count, odd ? 8 : 9);
            for (int32_t i = 0; i < count; ++i)
            {
                const int32_t c = slots[i].colour;
                ASSERT_TRUE(colours.count(c)) << "depth " << depth << " colour " << c;
                // Rows are staggered, so each slot touches two in the row before. In an odd row
                // slot 3 touches 3 and 4; in an even row it touches 2 and 3. The clamps make slot
                // 0 check 0 twice and slot 8 check 7 twice.
                const int32_t left = odd ? previous[i] : previous[std::max(0, i - 1)];
                const int32_t right = odd ? previous[i + 1] : previous[std::min(i, 7)];
                EXPECT_NE(c, left) << "depth " << depth << " row " << row << " slot " << i;
                EXPECT_NE(c, right) << "depth " << depth << " row " << row << " slot " << i;
                // Two equal colours side by side are allowed; the third in a row is not, which
                // needs two slots to the left.
                if (i >= 2)
                {
                    EXPECT_FALSE(slots[i - 2].colour == c && slots[i - 1].colour == c) << "three alike";
                }
                // Holds in both directions: colour 18 is a stone, and nothing else is.
                EXPECT_EQ(slots[i].kind == cLevel::cRowSlot::kStone, c == 18);
                EXPECT_FALSE(slots[i].kind == cLevel::cRowSlot::kPowerUp && c == 3) << "power-up 3";
                stones += slots[i].kind == cLevel::cRowSlot::kStone;
                powerUps += slots[i].kind == cLevel::cRowSlot::kPowerUp;
                times += slots[i].kind == cLevel::cRowSlot::kTime;
            }
            // The finished row becomes the neighbour row of the next. After a row of eight the
            // ninth place is filled with -1 instead of reading a slot that was not dealt.
            for (int32_t i = 0; i < 9; ++i)
                previous[i] = i < count ? slots[i].colour : -1;
            odd = !odd;
        }
        // Stones must turn up in the tiers that list 18 (500, 800 and 900) and in no other. Over
        // 400 rows, or 3400 slots, power-ups and time slots must each appear at least once.
        EXPECT_EQ(stones > 0, colours.count(18) > 0) << "depth " << depth;
        EXPECT_GT(powerUps, 0) << "depth " << depth;
        EXPECT_GT(times, 0) << "depth " << depth;
    }
}

TEST_F(LevelMetersTest, TheSameSeedGivesTheSameRows)
{
    auto rows = [](uint32_t seed)
    {
        cRandom random(seed);
        int32_t previous[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
        std::vector<int32_t> out;
        for (int32_t row = 0; row < 20; ++row)
        {
            cLevel::cRowSlot slots[9];
            const int32_t count = cLevel::PickRowColours(random, 520, row % 2 == 1, previous, slots);
            for (int32_t i = 0; i < 9; ++i)
            {
                previous[i] = i < count ? slots[i].colour : -1;
                // Packs colour and kind into one number, so a difference in either shows. The
                // unused ninth place of an odd row becomes -4.
                out.push_back(previous[i] * 4 + (i < count ? slots[i].kind : 0));
            }
        }
        return out;
    };
    EXPECT_EQ(rows(12345u), rows(12345u));
    EXPECT_NE(rows(12345u), rows(54321u));
}

TEST_F(LevelMetersTest, TheTimeBarRefillsAtLeastATenthASecond)
{
    Play("level_e_01", "orbels");
    A::TimerStarted(*mLevel) = true;
    A::MeterLevel(*mLevel) = 0.5f;
    // A fill is not added at once: it waits here and each update moves part of it into the bar.
    A::PendingFill(*mLevel) = 0.3f;
    float last = 0.5f;
    // The frame limit ends the loop if the fill never runs out; the check after it then reports
    // the failure.
    for (int32_t frame = 0; frame < 300 && A::PendingFill(*mLevel) > 0.0f; ++frame)
    {
        const float pending = A::PendingFill(*mLevel);
        mLevel->Update(0.1f, 0.1f);
        // A frame of 0.1 s at a tenth per second must add at least 0.01, or whatever is left if
        // that is less. The pending amount is therefore read before the update consumes it.
        EXPECT_GE(A::MeterLevel(*mLevel) - last, std::min(pending, 0.1f * 0.1f) - 1e-6f) << frame;
        last = A::MeterLevel(*mLevel);
    }
    EXPECT_NEAR(A::MeterLevel(*mLevel), 0.8f, 1e-4f);
    // A fill that would pass the top stops at 1.
    A::MeterLevel(*mLevel) = 0.9f;
    // 0.9 + 0.4 would be 1.3. The bar stops at exactly 1 and the surplus is dropped, so nothing is
    // left to refill it later.
    A::PendingFill(*mLevel) = 0.4f;
    for (int32_t frame = 0; frame < 300 && A::PendingFill(*mLevel) > 0.0f; ++frame)
        mLevel->Update(0.1f, 0.1f);
    EXPECT_EQ(A::MeterLevel(*mLevel), 1.0f);
    EXPECT_EQ(A::PendingFill(*mLevel), 0.0f);
}

TEST_F(LevelMetersTest, AnEmptyTimeBarEndsTheEndlessLevel)
{
    Play("level_e_01", "orbels");
    A::TimerStarted(*mLevel) = false;
    A::MeterLevel(*mLevel) = 0.3f;
    mLevel->Update(0.1f, 0.1f);
    EXPECT_EQ(A::MeterLevel(*mLevel), 1.0f) << "held full until the timer starts";
    A::TimerStarted(*mLevel) = true;
    // So little is left that a single frame of 0.1 s empties the bar, which must stop at 0 and not
    // go below.
    A::MeterLevel(*mLevel) = 0.001f;
    mLinks.calls.clear();
    mLevel->Update(0.1f, 0.1f);
    EXPECT_EQ(A::MeterLevel(*mLevel), 0.0f);
    // Begun at 0.02 s, the end sequence of the same call adds the frame.
    EXPECT_FLOAT_EQ(mLevel->GetEndTimer(), 0.12f);
    EXPECT_FALSE(A::TimerStarted(*mLevel));
    EXPECT_EQ(mLinks.Calls("Sound sfx/taskfailed").size(), 1u);
    EXPECT_EQ(mLinks.Calls("MeterGlow"), std::vector<std::string>{"MeterGlow FFFF1010 2.5"});
}

TEST_F(LevelMetersTest, TheTreasureMeterCapacityIsFixedAtTheFirstUpdate)
{
    Play("level_1_01", "quest");
    // The level only borrows this sprite. It lives on the stack and dies before TearDown destroys
    // the level, so the pointer is cleared at the end of the test.
    cSprite bar;
    A::MeterBar(*mLevel) = &bar;
    mLevel->Update(0.0f, 0.0f);
    EXPECT_EQ(A::MeterCapacity(*mLevel), 0);
    // A capacity of 0 hides the bar; with 4 set by hand the next update shows it.
    EXPECT_FALSE(bar.IsVisible()) << "no special orbel: the meter never shows";
    // Set by hand, a later capacity is not recomputed from the orbels of that moment.
    A::MeterCapacity(*mLevel) = 4;
    mLevel->Update(0.1f, 0.1f);
    EXPECT_EQ(A::MeterCapacity(*mLevel), 4);
    EXPECT_TRUE(bar.IsVisible());
    A::MeterBar(*mLevel) = nullptr;
}

TEST_F(LevelMetersTest, TheDepthTextChangesOnlyWithTheDepth)
{
    Play("level_e_01", "orbels");
    A::MeterLevel(*mLevel) = 1.0f;
    // This distance is a depth of -70, but the text shows 0m. Two updates at the same shown depth
    // must write it once.
    mLevel->SetEndlessDistance(-1000.0f);
    mLevel->Update(0.1f, 0.1f);
    mLevel->Update(0.1f, 0.1f);
    EXPECT_EQ(mLinks.Calls("Depth"), std::vector<std::string>{"Depth '0m'"});
    mLevel->SetEndlessDistance(4240.0f);
    mLevel->Update(0.1f, 0.1f);
    // Update may move the distance on, so the expected text is worked out from the distance after
    // the call and not from 4240.
    EXPECT_EQ(mLinks.Calls("Depth").back(),
              "Depth '" + std::to_string(cLevel::DepthOfDistance(mLevel->GetEndlessDistance())) + "m'");
    EXPECT_GE(cLevel::DepthOfDistance(mLevel->GetEndlessDistance()), 299);
}
