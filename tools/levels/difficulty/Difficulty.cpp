// Difficulty.cpp -- the difficulty report: the automatic player plays every story level of our data
// set on the real level rules, its generators seeded, and the rows show how hard each level and each
// episode is. --seeds N plays N seeds (5 unless told) from --seed-base B, the seeds B + 7919 i (1009
// unless told: the base the boards are chosen on; another base plays them on luck they were not
// chosen on); --pace S drops at most every S seconds (the player's own pace unless told; 3 is a
// person's); --check fails when a level or an episode misses a target (a level also when a play runs
// past three times its drop limit); --only REGEX keeps the levels whose
// names match; --leftovers lists the orbels an unwon play left; --pars prints each seed's drops and
// clock seconds, which tools/levels/set_pars.py turns into the levels' limits; --frames DIR writes
// the board as the game draws it (OpenGL, headless; TIDEWYN_BUILD_DIR names the build's pak) of
// every play that reaches 100 drops, at its 100th drop, as DIR/<level>-seed<seed>-100.png, and of
// every play not won, at its end, as DIR/<level>-seed<seed>-end.png: the seed is played again on
// the drawing device, and a frame is written only when that play reaches the report's board (a
// five-minute play takes some minutes to draw on llvmpipe).
#include "AutoPlayLevel.h"
#include "data/DrawnPlay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace
{
using autoplaytest::SeedOf;
using datatest::Board;
using datatest::BoardOf;

struct Options
{
    int32_t seeds = 5;
    uint32_t seedBase = autoplaytest::kDefaultSeedBase;
    float pace = 0.0f;
    bool check = false;
    bool leftovers = false;
    bool pars = false;
    std::string only = ".*";
    // Where the frames go (absolute: the plays run in other working folders); empty for none.
    std::string frames;
};
Options gOptions;

// The ramp the episodes are built to: mean drops of the non-hidden levels at least these, their last
// five levels at least kRise times their first five, and 3 stars in at most this share of the plays.
constexpr float kMinDrops[4] = {12.0f, 20.0f, 28.0f, 36.0f};
constexpr float kMaxThreeStars[4] = {0.90f, 0.75f, 0.60f, 0.50f};
constexpr float kRise = 1.5f;

struct Row
{
    std::string name;
    std::string type;
    int32_t won = 0;
    int32_t plays = 0;
    float drops = 0.0f;
    float seconds = 0.0f;
    float stars = 0.0f;
    int32_t threeStars = 0;
    // Plays that took more than three times the level's drop limit.
    int32_t overrun = 0;
    std::vector<int32_t> dropsBySeed;
    std::vector<float> secondsBySeed;
    bool Hidden() const { return type == "hidden"; }
};

float Mean(const std::vector<const Row*>& rows, size_t from, size_t to)
{
    float sum = 0.0f;
    for (size_t i = from; i < to; ++i)
        sum += rows[i]->drops;
    return to > from ? sum / float(to - from) : 0.0f;
}

// A play still unfinished after five minutes is a level not won: no player waits longer.
constexpr float kPlaySeconds = 300.0f;
// A play long enough to look at: its frame at this drop.
constexpr int32_t kLongPlayDrops = 100;

// What a report's play shows for its frames: its board at its 100th drop (if it got there) and at
// its end, and how it ended.
struct Seen
{
    std::optional<Board> longPlay;
    Board end;
    autoplaytest::Result result;
};

// The drawn play's world, made and put away by the report itself.
class DrawnPlay : public datatest::DrawnPlay
{
  public:
    using datatest::DrawnPlay::Now;
    using datatest::DrawnPlay::Play;
    using datatest::DrawnPlay::SetUp;
    using datatest::DrawnPlay::TearDown;
    using datatest::DrawnPlay::WriteFrame;
    void TestBody() override {}
};

class DifficultyReport : public autoplaytest::AutoPlayTest
{
  protected:
    void SetUp() override
    {
        autoplaytest::AutoPlayTest::SetUp();
        // A limit running out costs a star, not the level.
        playPastLimits = true;
        dropPause = gOptions.pace;
    }

    // Plays the seed again on the drawing device and writes the frames of its 100th drop and of its
    // end (when not won), each only when that play's board there is the report's; the lines to print.
    // The drawing device's world and this fixture's share the interpreter, file system and device
    // globals, so this one is put away meanwhile and made again after: each play loads its level afresh.
    std::vector<std::string> DrawAgain(const std::string& name, uint32_t seed, const Seen& seen)
    {
        TearDown();
        // SetUp links the data folder again.
        std::filesystem::remove(Data());
        std::vector<std::string> lines;
        {
            DrawnPlay drawn;
            drawn.SetUp();
            if (!HasFatalFailure())
                lines = Draw(drawn, name, seed, seen);
            drawn.TearDown();
        }
        SetUp();
        // The log capture's sink, which the pak's world let go.
        SetLogSink(&gConsoleLog);
        return lines;
    }

  private:
    static std::vector<std::string> Draw(DrawnPlay& drawn, const std::string& name, uint32_t seed,
                                         const Seen& seen)
    {
        const std::string stem = name + "-seed" + std::to_string(seed) + "-";
        std::vector<std::string> lines;
        // The frame on the back buffer written, when the drawn play's board there is the report's.
        auto take = [&](bool same, const std::string& file, const char* when)
        {
            const std::string path = same ? drawn.WriteFrame(gOptions.frames, stem + file) : "";
            if (!same)
                ADD_FAILURE() << name << " seed " << seed << " drawn again reaches another board " << when
                              << ": no frame";
            else if (path.empty())
                ADD_FAILURE() << name << " seed " << seed << ": no frame written " << when << " in "
                              << gOptions.frames;
            else
                lines.push_back("  seed " + std::to_string(seed) + " frame " + when + ": " + path);
        };
        bool taken = false;
        const autoplaytest::PlayWatch watch = [&](const autoplaytest::Result& now)
        {
            if (seen.longPlay && !taken && now.drops >= kLongPlayDrops)
            {
                taken = true;
                take(drawn.Now(now) == *seen.longPlay, std::to_string(kLongPlayDrops), "at drop 100");
            }
        };
        const autoplaytest::Result r = drawn.Play(name.c_str(), seed, kPlaySeconds, gOptions.pace, watch);
        if (seen.longPlay && !taken)
            take(false, "", "at drop 100");
        if (!seen.result.Won())
            take(drawn.Now(r) == seen.end && r.ended == seen.result.ended && r.stars == seen.result.stars &&
                     r.frames == seen.result.frames,
                 "end", "at its end");
        return lines;
    }
};
} // namespace

TEST_F(DifficultyReport, StoryLevels)
{
    const int32_t seeds = gOptions.seeds;
    const int32_t needed = autoplaytest::WinsNeeded(seeds);
    std::vector<Row> rows;
    std::printf("%-12s %-7s %5s %7s %8s %6s %7s\n", "level", "type", "won", "drops", "clock", "stars", "3 stars");
    for (const std::string& name : autoplaytest::StoryLevels(gOptions.only))
    {
        Row row;
        row.name = name;
        for (int32_t i = 0; i < seeds; ++i)
        {
            const uint32_t seed = SeedOf(i, gOptions.seedBase);
            // The board at the 100th drop, for its frame.
            Seen seen;
            const autoplaytest::PlayWatch watch = [&](const autoplaytest::Result& now)
            {
                if (!seen.longPlay && now.drops >= kLongPlayDrops)
                    seen.longPlay = BoardOf(*level, now);
            };
            const autoplaytest::Result r = Play(name.c_str(), seed, kPlaySeconds, nullptr,
                                                gOptions.frames.empty() ? autoplaytest::PlayWatch() : watch);
            // The recording device keeps every call; a whole episode's would fill the memory.
            Device()->ClearCalls();
            log.Clear();
            if (row.type.empty())
                row.type = level->GetStringProperty("Type").CStr();
            ++row.plays;
            row.won += r.Won();
            row.drops += float(r.drops);
            row.seconds += r.timed;
            row.stars += float(r.stars);
            row.threeStars += r.Won() && r.stars == 3;
            row.overrun += r.dropLimit > 0 && r.drops > 3 * r.dropLimit;
            row.dropsBySeed.push_back(r.drops);
            row.secondsBySeed.push_back(r.timed);
            // What a play left unwon, for the designer.
            for (const autoplay::Orbel& o : autoplaytest::ViewOf(*level).orbels)
                if (gOptions.leftovers && !r.Won())
                    std::printf("  seed %u left: colour %d at %.0f,%.0f%s\n", seed, o.colour, double(o.x),
                                double(o.y), o.locked ? " locked" : "");
            if (!gOptions.frames.empty() && (seen.longPlay || !r.Won()))
            {
                seen.end = BoardOf(*level, r);
                seen.result = r;
                for (const std::string& line : DrawAgain(name, seed, seen))
                    std::printf("%s\n", line.c_str());
            }
        }
        row.drops /= float(seeds);
        row.seconds /= float(seeds);
        row.stars /= float(seeds);
        std::printf("%-12s %-7s %2d/%-2d %7.1f %8.1f %6.2f %6.0f%%%s%s\n", name.c_str(), row.type.c_str(), row.won,
                    seeds, double(row.drops), double(row.seconds), double(row.stars),
                    100.0 * row.threeStars / seeds, row.won < needed ? "  too seldom won" : "",
                    row.overrun ? "  past 3 x its drop limit" : "");
        std::fflush(stdout);
        if (gOptions.pars)
        {
            // Each seed's drops and clock seconds, for the level generator's limits.
            std::printf("  par %s drops", name.c_str());
            for (const int32_t d : row.dropsBySeed)
                std::printf(" %d", d);
            std::printf(" seconds");
            for (const float t : row.secondsBySeed)
                std::printf(" %.1f", double(t));
            std::printf("\n");
        }
        if (gOptions.check)
        {
            EXPECT_GE(row.won, needed) << name << " is won in " << row.won << " of " << seeds << " seeds";
            EXPECT_EQ(row.overrun, 0) << name << " runs past three times its drop limit in " << row.overrun << " of "
                                      << seeds << " seeds";
        }
        rows.push_back(row);
    }
    std::printf("\n%-9s %6s %7s %8s %6s %7s %7s %7s %5s   (non-hidden levels)\n", "episode", "levels", "drops",
                "clock", "stars", "3 stars", "first 5", "last 5", "rise");
    for (int32_t e = 0; e < 4; ++e)
    {
        std::vector<const Row*> counted;
        int32_t plays = 0, threeStars = 0;
        float seconds = 0.0f, stars = 0.0f;
        for (const Row& row : rows)
            if (row.name[6] == char('1' + e) && !row.Hidden())
            {
                counted.push_back(&row);
                plays += row.plays;
                threeStars += row.threeStars;
                seconds += row.seconds;
                stars += row.stars;
            }
        if (counted.empty())
            continue;
        const size_t n = counted.size();
        const float drops = Mean(counted, 0, n);
        const float first = Mean(counted, 0, std::min<size_t>(5, n)), last = Mean(counted, n - std::min<size_t>(5, n), n);
        const float share = float(threeStars) / float(plays);
        const float rise = first > 0.0f ? last / first : 0.0f;
        std::printf("%-9d %6zu %7.1f %8.1f %6.2f %6.0f%% %7.1f %7.1f %5.2f%s%s%s\n", e + 1, n, double(drops),
                    double(seconds / float(n)), double(stars / float(n)), 100.0 * share, double(first), double(last),
                    double(rise), drops < kMinDrops[e] ? "  too few drops" : "",
                    share > kMaxThreeStars[e] ? "  too many 3 stars" : "", rise < kRise ? "  too flat" : "");
        if (!gOptions.check)
            continue;
        EXPECT_GE(drops, kMinDrops[e]) << "episode " << e + 1;
        EXPECT_LE(share, kMaxThreeStars[e]) << "episode " << e + 1;
        // The rise is asked of whole episodes only.
        if (n >= 10)
        {
            EXPECT_GE(rise, kRise) << "episode " << e + 1;
        }
    }
    EXPECT_FALSE(rows.empty()) << "no story level found: run with TIDEWYN_SOURCE_DIR set";
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i)
    {
        if (!std::strcmp(argv[i], "--seeds") && i + 1 < argc)
            gOptions.seeds = std::clamp(std::atoi(argv[++i]), 1, 50);
        else if (!std::strcmp(argv[i], "--seed-base") && i + 1 < argc)
            gOptions.seedBase = uint32_t(std::strtoul(argv[++i], nullptr, 10));
        else if (!std::strcmp(argv[i], "--pace") && i + 1 < argc)
            gOptions.pace = std::clamp(float(std::atof(argv[++i])), 0.0f, 10.0f);
        else if (!std::strcmp(argv[i], "--pars"))
            gOptions.pars = true;
        else if (!std::strcmp(argv[i], "--leftovers"))
            gOptions.leftovers = true;
        else if (!std::strcmp(argv[i], "--check"))
            gOptions.check = true;
        else if (!std::strcmp(argv[i], "--only") && i + 1 < argc)
            gOptions.only = argv[++i];
        else if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            gOptions.frames = std::filesystem::absolute(argv[++i]).lexically_normal().string();
        else
        {
            std::fprintf(stderr,
                         "usage: %s [--seeds N] [--seed-base N] [--pace S] [--check] [--only REGEX] "
                         "[--leftovers] [--pars] [--frames DIR]\n",
                         argv[0]);
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
