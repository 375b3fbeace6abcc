// LevelColoursTest.cpp -- colours in play, the weighted colour draw and matches counted for tasks
#include <set>

#include "game/LevelTestSupport.h"

namespace
{
using leveltest::LevelTest;

class LevelColoursTest : public LevelTest
{
  protected:
    // Spawns an unlocked orbel through the script command, then searches the children by kind. The
    // last match in child order is returned, so a kind that is present twice does not give back
    // the earlier orbel.
    ceOrbel* Orbel(const char* kind, float x, float y)
    {
        Run(std::string("addorbel ") + kind + " " + std::to_string(x) + " " + std::to_string(y) + " 0");
        ceOrbel* last = nullptr;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (auto* o = dynamic_cast<ceOrbel*>(level->GetChild(i)); o && o->GetKind().IsEqualText(kind))
                last = o;
        return last;
    }
};

TEST_F(LevelColoursTest, PickTakesOnlyWeightedColoursInPlay)
{
    struct PickCase
    {
        const char* what;
        // Pairs of colour index and weight. The index is one less than the number in the kind's
        // name, so weight 100 on colour 2 favours orbel_03.
        std::vector<std::pair<int32_t, float>> weights;
        std::vector<const char*> field;
        int32_t expected;
    };
    const PickCase cases[] = {
        {"the one weighted colour on the field", {{2, 100}}, {"orbel_03", "orbel_05"}, 2},
        {"no weighted colour on the field falls back to colour 0 in play", {{5, 100}}, {"orbel_01"}, 0},
        {"without colour 0 in play nothing is picked", {{5, 100}}, {"orbel_04"}, -1},
        {"an empty field gives none", {{0, 100}, {3, 50}}, {}, -1},
        {"the skull is a colour like the others", {{16, 10}}, {"orbel_17", "orbel_02"}, 16},
    };
    for (const PickCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without this, weights and orbels of the previous row would still take part in the draw.
        level->Reset();
        for (const auto& [k, w] : c.weights)
            Run("orbelchance " + std::to_string(k) + " " + std::to_string(w));
        float x = 100;
        for (const char* kind : c.field)
            Orbel(kind, x += 100, 600);
        EXPECT_EQ(level->PickOrbelColour(), c.expected);
    }
}

TEST_F(LevelColoursTest, PickNeverGivesAZeroWeightColourInPlay)
{
    // Weighted are orbel_02 and orbel_05. orbel_01 and orbel_07 are in play too, as colours 0 and
    // 6, but have no weight and must not turn up.
    Run("orbelchance 1 100");
    Run("orbelchance 4 300");
    for (const char* kind : {"orbel_01", "orbel_02", "orbel_05", "orbel_07"})
        Orbel(kind, 400, 600);
    std::set<int32_t> picked;
    // With weights 100 and 300, colour 1 should come up in about a quarter of the draws. Missing
    // it 200 times in a row has a chance of 0.75 to the power 200, so the random draw does not
    // make this test flaky.
    for (int32_t i = 0; i < 200; ++i)
        picked.insert(level->PickOrbelColour());
    EXPECT_EQ(picked, (std::set<int32_t>{1, 4}));
}

TEST_F(LevelColoursTest, ColoursInPlayLeaveOutTheLauncherAndLeavingOrbels)
{
    // -1 stands for no colour, as in a failed pick, and counts as in play.
    EXPECT_TRUE(level->IsColourInPlay(-1));
    // This loads orbel_03, the only orbel of colour 2, so the check below fails if the launcher's
    // orbel is counted.
    Run("setorbel 2");
    EXPECT_FALSE(level->IsColourInPlay(2));
    ceOrbel* dying = Orbel("orbel_04", 300, 300);
    dying->Kill();
    EXPECT_FALSE(level->IsColourInPlay(3));
    ceOrbel* dissolving = Orbel("orbel_06", 300, 300);
    dissolving->Dissolve();
    EXPECT_FALSE(level->IsColourInPlay(5));
    // The counterpart to the checks above: an orbel that is neither loaded, dead nor dissolving
    // does count.
    Orbel("orbel_07", 300, 300);
    EXPECT_TRUE(level->IsColourInPlay(6));
}

// On the endless level only orbels that rose above the bottom line are in play.
TEST_F(LevelColoursTest, EndlessColoursInPlayRiseAboveTheBottomLine)
{
    level->Load("level_e_01", false);
    // y grows downwards, so 1240 is still too low and 1239, one unit higher, is in play.
    Orbel("orbel_01", 300, 1240);
    Orbel("orbel_02", 300, 1239);
    EXPECT_FALSE(level->IsColourInPlay(0));
    EXPECT_TRUE(level->IsColourInPlay(1));
}

TEST_F(LevelColoursTest, MatchesCompleteAtOnceAndSkullTasks)
{
    Run("extratask 0 atonce 3");
    Run("extratask 1 skull 1");
    Run("extratask 2 skull 1");
    ceOrbel* plain = Orbel("orbel_01", 300, 300);
    level->CountMatchedOrbel(plain);
    // The same orbel is passed twice on purpose. Each call counts as a match, which leaves the
    // first task at 2 of 3.
    level->CountMatchedOrbel(plain);
    EXPECT_EQ(level->GetTaskSlot(0).state, TaskSlot::kActive);
    EXPECT_EQ(level->GetTaskSlot(1).state, TaskSlot::kActive);
    // One skull is the third match and also completes both skull tasks, so a single orbel can
    // advance several slots.
    level->CountMatchedOrbel(Orbel("orbel_17", 300, 300));
    EXPECT_EQ(level->GetMatchedCount(), 3);
    EXPECT_EQ(level->GetTaskSlot(0).state, TaskSlot::kDone);
    EXPECT_EQ(level->GetTaskSlot(1).state, TaskSlot::kDone);
    EXPECT_EQ(level->GetTaskSlot(2).state, TaskSlot::kDone);
}
} // namespace
