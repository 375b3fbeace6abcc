// LevelDataTest.cpp -- the levels of our data set load into the live level
#include "entities/ceTile.h"
#include "game/LevelTestSupport.h"

namespace
{
using leveltest::LevelTest;
namespace fs = std::filesystem;

// The working folder's data is the source tree's data folder.
class LevelDataTest : public LevelTest
{
  protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        const char* source = std::getenv("TIDEWYN_SOURCE_DIR");
        ASSERT_NE(source, nullptr);
        fs::create_directory_symlink(fs::path(source) / "data", Data());
    }
    int32_t Count(const char* type)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            n += level->GetChild(i)->GetType().IsEqualText(type);
        return n;
    }
};

TEST_F(LevelDataTest, FirstStoryLevelLoadsItsScriptLayoutAndScene)
{
    level->Load("level_1_01", false);
    level->StartScene();
    // Its script, layout, tiles, outlines and orbel kinds are all in the data set.
    EXPECT_FALSE(log.Logged(".vsc' not found")) << log.AllLines();
    EXPECT_STREQ(level->GetStringProperty("Type").CStr(), "orbels");
    EXPECT_STREQ(level->GetStringProperty("NextLevel").CStr(), "level_1_02");
    EXPECT_EQ(Count("TILE"), 7);
    EXPECT_EQ(Count("ORBEL"), 8);
    EXPECT_EQ(Count("DETECTORSPHERE"), 1);
    EXPECT_GT(level->GetPendingLineCount(), 0);
    EXPECT_FALSE(level->IsStarted());
    int32_t weighted = 0;
    for (int32_t k = 0; k < cLevel::kColourCount; ++k)
        weighted += level->GetColourWeight(k) > 0.0f;
    EXPECT_EQ(weighted, 4);
    ASSERT_NE(level->GetBackgroundWave(), nullptr);
}
} // namespace
