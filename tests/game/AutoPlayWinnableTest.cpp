// AutoPlayWinnableTest.cpp -- every story level of our data set is won by the automatic player
#include "AutoPlayLevel.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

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
