// AutoPlayWinnableTest.cpp -- every story level of our data set is won by the automatic player
#include "AutoPlayLevel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

namespace
{
using autoplaytest::SeedOf;

// One seed in CI; TIDEWYN_AUTOPLAY_SEEDS=5 plays five by hand.
int32_t SeedCount()
{
    const char* text = std::getenv("TIDEWYN_AUTOPLAY_SEEDS");
    const int32_t n = text ? std::atoi(text) : 1;
    return std::clamp(n, 1, 20);
}

class AutoPlayWinnableTest : public autoplaytest::AutoPlayTest,
                             public ::testing::WithParamInterface<std::string>
{
  protected:
    void SetUp() override
    {
        autoplaytest::AutoPlayTest::SetUp();
        // A level whose time or drops ran out is still won with the stars of its other tasks.
        playPastLimits = true;
    }
};
} // namespace

// Wins in nearly every seed (autoplaytest::WinsNeeded).
TEST_P(AutoPlayWinnableTest, TheAutomaticPlayerWinsTheLevel)
{
    const std::string& name = GetParam();
    const int32_t seeds = SeedCount();
    int32_t won = 0, drops = 0;
    float seconds = 0.0f;
    std::string lines;
    for (int32_t i = 0; i < seeds; ++i)
    {
        const autoplaytest::Result r = Play(name.c_str(), SeedOf(i));
        won += r.Won();
        drops += r.drops;
        seconds += r.seconds;
        lines += "  seed " + std::to_string(SeedOf(i)) + ": " +
                 (r.Won()     ? (r.overLimit ? "won past a limit" : "won")
                  : r.ended   ? "no star"
                              : "unfinished") +
                 ", " + std::to_string(r.stars) + " stars, " + std::to_string(r.drops) + " drops, " +
                 std::to_string(int32_t(r.seconds)) + " s\n";
    }
    std::printf("%s: won %d of %d seeds, %.1f drops, %.1f s on average\n%s", name.c_str(), won, seeds,
                double(drops) / seeds, double(seconds) / seeds, lines.c_str());
    EXPECT_GE(won, autoplaytest::WinsNeeded(seeds)) << name << "\n" << lines;
}

INSTANTIATE_TEST_SUITE_P(StoryLevels, AutoPlayWinnableTest, ::testing::ValuesIn(autoplaytest::StoryLevels()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(AutoPlayWinnableTest);

namespace
{
// Plays at a person's pace (a drop every 3 s) that an earlier board of the level lost within the
// difficulty report's five minutes: a wrong colour resting in a locked pair's notch beside a figure,
// a locked orbel left alone with no treasure meter to unlock it, or one left alone over the notch
// where a figure waited, sealed the board.
struct SealedPlay
{
    const char* level;
    uint32_t seed;
};

void PrintTo(const SealedPlay& play, std::ostream* os)
{
    *os << play.level << " seed " << play.seed;
}

// Plays on past the limits at a person's pace, as the difficulty report does.
class AutoPlayAtPaceTest : public autoplaytest::AutoPlayTest
{
  protected:
    void SetUp() override
    {
        autoplaytest::AutoPlayTest::SetUp();
        playPastLimits = true;
        dropPause = 3.0f;
    }
};

class AutoPlaySealedBoardTest : public AutoPlayAtPaceTest, public ::testing::WithParamInterface<SealedPlay>
{
};

const SealedPlay kSealedPlays[] = {
    {"level_1_12", 24766},  {"level_1_13", 119794}, {"level_2_05", 484068}, {"level_2_07", 183146},
    {"level_2_11", 270255}, {"level_2_13", 262336}, {"level_3_02", 602853}, {"level_3_06", 325688},
    {"level_3_10", 32685},  {"level_4_02", 1839612}, {"level_4_11", 262336}, {"level_4_13", 48523},
    {"level_4_14", 309850},
};
} // namespace

TEST_P(AutoPlaySealedBoardTest, APlayThatSealedTheBoardBeforeIsWonInFiveMinutes)
{
    const SealedPlay& play = GetParam();
    const autoplaytest::Result r = Play(play.level, play.seed, 300.0f);
    EXPECT_TRUE(r.Won()) << play.level << " seed " << play.seed << ": " << r.drops << " drops, "
                         << int32_t(r.seconds) << " s";
}

// With its lower rows close under the upper row, a lone upper orbel kept a figure's notch shut in this
// play of level_4_05 for 95 drops, past three times the level's limit.
TEST_F(AutoPlayAtPaceTest, ALevel405PlayThatRanLongStaysWithinThreeTimesItsLimit)
{
    const autoplaytest::Result r = Play("level_4_05", 1863369, 300.0f);
    EXPECT_TRUE(r.Won()) << r.drops << " drops";
    ASSERT_GT(r.dropLimit, 0);
    EXPECT_LE(r.drops, 3 * r.dropLimit) << "limit " << r.dropLimit;
}

INSTANTIATE_TEST_SUITE_P(Levels, AutoPlaySealedBoardTest, ::testing::ValuesIn(kSealedPlays),
                         [](const ::testing::TestParamInfo<SealedPlay>& info) {
                             return std::string(info.param.level) + "_" + std::to_string(info.param.seed);
                         });
