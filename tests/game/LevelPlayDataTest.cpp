// LevelPlayDataTest.cpp -- levels of our data set played on the live level, headless and seeded
#include "LevelPlaySupport.h"
#include "game/LevelTestSupport.h"

#include "entities/ceOrbel.h"

namespace
{
namespace fs = std::filesystem;
using A = cLevelPlayTestAccess;

// The level of our data folder, initialised on the recording renderer, its play links recorded.
class LevelPlayDataTest : public leveltest::LevelTest
{
  protected:
    void SetUp() override
    {
        leveltest::LevelTest::SetUp();
        const char* source = std::getenv("TIDEWYN_SOURCE_DIR");
        ASSERT_NE(source, nullptr) << "run under ctest";
        fs::create_directory_symlink(fs::path(source) / "data", Data());
        level->SetPlayLinks(&links);
    }
    void Start(const char* name)
    {
        leveltest::gTicks = 4711;
        level->Load(name, false);
        level->StartScene();
        links.calls.clear();
    }
    void Frames(int32_t n)
    {
        for (int32_t i = 0; i < n; ++i)
            level->Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    int32_t Count(const char* type)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            n += level->GetChild(i)->GetType().IsEqualText(type);
        return n;
    }
    // Kind and place of every orbel, in child order.
    std::vector<std::string> Orbels()
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (const ceOrbel* orbel = dynamic_cast<const ceOrbel*>(level->GetChild(i)))
            {
                const cVector3 p = orbel->GetLocalPosition();
                out.push_back(std::string(orbel->GetKind().View()) + " " + std::to_string(p.x) + " " +
                              std::to_string(p.y));
            }
        return out;
    }

    playtest::RecordingLinks links;
};
} // namespace

TEST_F(LevelPlayDataTest, ACutSceneWithAShortWaitLeadsOnWithoutPhysics)
{
    Start("level_1_02c");
    EXPECT_STREQ(level->GetStringProperty("Type").CStr(), "cinematics");
    int32_t frames = 0;
    while (links.Calls("SetPage").empty() && frames < 60 * 30)
    {
        Frames(1);
        ++frames;
        // A press turns each cut-scene page.
        if (level->GetWaitMode() == cLevel::kWaitCutscenePage)
            level->OnEvent(nullptr, 3, 0, 0.0f, 0.0f, nullptr);
    }
    EXPECT_EQ(links.calls, (std::vector<std::string>{"NextLevelName 'level_1_02'", "SetPage 7 16"}));
    // The wait of 0.5 s, the two pages, then 3 s to 4 s of the end.
    EXPECT_NEAR(float(frames) / 60.0f, 1.5f, 0.2f);
    EXPECT_EQ(A::Accumulator(*level), 0.0f) << "no fixed physics steps";
}

TEST_F(LevelPlayDataTest, TheEndlessLevelScrollsAndAddsRowsAndBricks)
{
    Start("level_e_01");
    const int32_t tilesBefore = Count("TILE");
    Frames(60 * 8);
    EXPECT_GT(level->GetEndlessDistance(), -1000.0f + 500.0f);
    EXPECT_GT(Count("TILE"), tilesBefore) << "wall bricks";
    const int32_t orbels = Count("ORBEL");
    EXPECT_GE(orbels, 17) << "at least two rows";
    EXPECT_FALSE(links.Calls("Depth").empty());
    // The launcher is held between the endless level's walls.
    EXPECT_GE(level->GetLauncherX(), 463.0f);
    EXPECT_LE(level->GetLauncherX(), 1137.0f);
}

TEST_F(LevelPlayDataTest, TheSameSeedPlaysTheSameEndlessLevel)
{
    Start("level_e_01");
    Frames(60 * 6);
    const std::vector<std::string> first = Orbels();
    Start("level_e_01");
    Frames(60 * 6);
    EXPECT_EQ(Orbels(), first);
    EXPECT_FALSE(first.empty());
}

TEST_F(LevelPlayDataTest, TheRelaxedLevelFillsDuringItsFirstSeconds)
{
    ceOrbel probe;
    probe.LoadDefinition("orbel_01");
    if (probe.GetColorIndex(false) != 0)
        GTEST_SKIP() << "the fill draws from the colours in play, which needs the orbels' colours";
    Start("level_d_01");
    // Orbels come in; they also leave (matched, or through the bottom), so count the arrivals.
    int32_t last = Count("ORBEL");
    auto arrivals = [&](int32_t frames) {
        int32_t added = 0;
        for (int32_t i = 0; i < frames; ++i)
        {
            Frames(1);
            const int32_t now = Count("ORBEL");
            added += now > last ? now - last : 0;
            last = now;
        }
        return added;
    };
    EXPECT_GT(arrivals(60 * 6), 0);
    // After 5 s no more orbels fall in, but the launcher may still refill its two.
    EXPECT_LE(arrivals(60 * 2), 2);
}
