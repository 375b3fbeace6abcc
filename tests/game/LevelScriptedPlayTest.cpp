// LevelScriptedPlayTest.cpp -- a real orbels level played to its result by the automatic player, twice
#include "AutoPlayLevel.h"

#include "game/cProfile.h"

#include <algorithm>

namespace
{
namespace fs = std::filesystem;

// The results store the stars in the current profile and save it, as the results dialog does.
class ResultLinks : public playtest::RecordingLinks
{
  public:
    cLevel* level = nullptr;
    void ShowLevelResult() override
    {
        playtest::RecordingLinks::ShowLevelResult();
        int32_t stars = 0;
        for (int32_t i = 0; i < 3; ++i)
            stars += level->GetTaskSlot(i).state == TaskSlot::kDone;
        profile->RaiseLevelState(level->GetLevelName(), stars);
        profile->Save();
    }
};

class LevelScriptedPlayTest : public autoplaytest::AutoPlayTest
{
  protected:
    struct Play
    {
        autoplaytest::Result result;
        std::vector<std::string> calls;
        std::string profileFile;
    };
    // A fresh profile, the level played with the seed, and what the play left behind.
    Play PlayOnce(const char* name, uint32_t seed, float maxSeconds = 300.0f)
    {
        fs::create_directories(SavePath("profile0").parent_path());
        fs::remove(SavePath("profile0"));
        cProfile player;
        player.Load("profile0");
        profile = &player;
        ResultLinks results;
        results.level = level.get();
        Play play;
        play.result = autoplaytest::AutoPlayTest::Play(name, seed, maxSeconds, &results);
        play.calls = results.calls;
        play.profileFile = filetest::ReadBytes(SavePath("profile0"));
        profile = nullptr;
        return play;
    }
};
} // namespace

TEST_F(LevelScriptedPlayTest, TheSameSeedPlaysAnOrbelsLevelToTheSameResultAndProfile)
{
    const Play first = PlayOnce("level_1_01", 1009);
    ASSERT_TRUE(first.result.ended) << "the results opened: " << first.result.drops << " drops, "
                                    << first.result.seconds << " s, over its limit "
                                    << first.result.overLimit;
    EXPECT_GT(first.result.drops, 0);
    EXPECT_NE(level->GetMatchedCount(), 0) << "orbels were matched";
    EXPECT_EQ(std::count(first.calls.begin(), first.calls.end(), "ShowLevelResult"), 1);
    EXPECT_NE(first.profileFile.find("SetLevelState \"level_1_01\" " + std::to_string(first.result.stars)),
              std::string::npos)
        << first.profileFile;

    const Play second = PlayOnce("level_1_01", 1009);
    EXPECT_EQ(second.result.frames, first.result.frames);
    EXPECT_EQ(second.result.dropped, first.result.dropped);
    EXPECT_EQ(second.result.stars, first.result.stars);
    EXPECT_EQ(second.calls, first.calls);
    EXPECT_EQ(second.profileFile, first.profileFile) << "the same profile file, byte for byte";

    // Another seed feeds other colours: the play differs (its first 20 s suffice).
    const Play other = PlayOnce("level_1_01", 99991, 20.0f);
    EXPECT_NE(other.result.dropped, first.result.dropped);
}
