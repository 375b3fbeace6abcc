// LevelPlayDataTest.cpp -- levels of our data set played on the live level, headless and seeded
#include "LevelPlaySupport.h"
#include "game/LevelTestSupport.h"

#include "entities/EntityPlay.h"
#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceTile.h"
#include "kernel/cGroup.h"

#include <algorithm>
#include <string>
#include <tuple>

namespace
{
namespace fs = std::filesystem;
using A = cLevelPlayTestAccess;

class LevelPlayDataTest : public playtest::DataLevelTest
{
  protected:
    void Start(const char* name)
    {
        leveltest::gTicks = 4711;
        level->Load(name, false);
        level->StartScene();
        links.calls.clear();
        links.page = 16;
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
};
} // namespace

TEST_F(LevelPlayDataTest, ACutSceneWithAShortWaitLeadsOnWithoutPhysics)
{
    Start("level_1_02c");
    EXPECT_STREQ(level->GetStringProperty("Type").CStr(), "cinematics");
    int32_t frames = 0, presses = 0;
    while (links.Calls("SetPage").empty() && frames < 60 * 30)
    {
        Frames(1);
        ++frames;
        // A press turns each cut-scene page; the last one stays up until it is pressed.
        if (level->GetWaitMode() == cLevel::kWaitCutscenePage)
        {
            if (presses == 1)
            {
                Frames(60 * 5);
                EXPECT_TRUE(links.Calls("SetPage").empty()) << "the last page waits for its press";
            }
            level->OnEvent(nullptr, 3, 0, 0.0f, 0.0f, nullptr);
            ++presses;
        }
    }
    EXPECT_EQ(presses, 2);
    // Besides its ambient bed, the cut-scene only leads on.
    std::vector<std::string> calls;
    for (const std::string& call : links.calls)
        if (call.rfind("Sound sfx/ambient", 0) != 0)
            calls.push_back(call);
    EXPECT_EQ(calls, (std::vector<std::string>{"NextLevelName 'level_1_02'", "SetPage 7 16"}));
    // The wait of 0.5 s, the two pages, 0.5 s after the last, then 3 s to 4 s of the end.
    EXPECT_NEAR(float(frames) / 60.0f, 2.0f, 0.2f);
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

// The endless walls rise with the field: the layout's first bricks and those added below them as the
// field scrolls make one column without a hole, or the rows passing a hole lose their edge orbels.
TEST_F(LevelPlayDataTest, TheEndlessWallsRiseWithoutAHole)
{
    Start("level_e_01");
    for (int32_t frame = 0; frame < 60 * 6; ++frame)
    {
        Frames(1);
        for (const float x : {298.0f, 1178.0f})
        {
            std::vector<float> ys;
            for (int32_t i = 0; i < level->GetChildCount(); ++i)
                if (const ceTile* tile = dynamic_cast<const ceTile*>(level->GetChild(i)))
                    if (tile->GetKind() == "brick_a" && tile->GetLocalPosition().x == x && !tile->IsDead())
                        ys.push_back(tile->GetLocalPosition().y);
            std::sort(ys.begin(), ys.end());
            for (size_t k = 1; k < ys.size(); ++k)
                ASSERT_LE(ys[k] - ys[k - 1], 128.5f)
                    << "x " << x << ", frame " << frame << ", below y " << ys[k - 1];
        }
    }
}

// Left alone once its clock runs, the endless level's rows stay locked between the walls and the time
// bar runs out in its 55 s, for any seed, whether the level is only stepped or also drawn each frame
// as the game does: the walls' outlines stand under the walls either way. One case a seed, so that
// each minute of play runs on its own (under the sanitizers one takes tens of seconds).
class EndlessLeftAlone : public LevelPlayDataTest,
                         public ::testing::WithParamInterface<std::tuple<uint32_t, bool>>
{
};

TEST_P(EndlessLeftAlone, RunsOutOfTime)
{
    const auto [seed, drawn] = GetParam();
    leveltest::gTicks = seed;
    level->Load("level_e_01", false);
    level->StartScene();
    Frames(30);
    level->SetProperty("IsTimerStarted", 1.0f);
    int32_t frames = 0;
    for (; frames < 60 * 58 && A::MeterLevel(*level) > 0.0f; ++frames)
    {
        level->Update(1.0f / 60.0f, 1.0f / 60.0f);
        if (drawn)
            static_cast<cBody*>(level.get())->Draw(cMatrix::Identity(), 1);
    }
    EXPECT_LE(A::MeterLevel(*level), 0.0f);
    EXPECT_EQ(A::Matched(*level), 0);
    EXPECT_NEAR(frames / 60.0f, 55.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(TenSeeds, EndlessLeftAlone,
                         ::testing::Combine(::testing::Values(1u, 2u, 3u, 777u, 4u, 5u, 42u, 99u, 1000u,
                                                              12345u),
                                            ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<uint32_t, bool>>& info)
                         {
                             return "seed" + std::to_string(std::get<0>(info.param)) +
                                    (std::get<1>(info.param) ? "_drawn" : "_stepped");
                         });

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
    Start("level_d_01");
    // Orbels come in; they also leave (matched, or through the bottom), so count the arrivals.
    int32_t last = Count("ORBEL");
    auto arrivals = [&](int32_t frames)
    {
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

// Presses on every hidden object and collectible in turn until the results open.
TEST_F(LevelPlayDataTest, AHiddenSceneIsPlayedToItsResultTheSameWayForTheSameSeed)
{
    auto play = [&]
    {
        fs::create_directories(SavePath("profile0").parent_path());
        fs::remove(SavePath("profile0"));
        // The entities lower the goals of the level being played.
        SetPlayScreens(level.get(), nullptr);
        cProfile profile;
        profile.Load("profile0");
        links.profile = &profile;
        Start("level_1_03");
        int32_t frames = 0;
        while (links.Calls("ShowLevelResult").empty() && frames < 60 * 60)
        {
            Frames(1);
            ++frames;
            if (frames % 20 != 0)
                continue;
            cGroup* objects = interpreter->FindGroup("HOs");
            for (int32_t i = 0; objects && i < objects->GetMemberCount(); ++i)
            {
                ceGameEntity* entity = dynamic_cast<ceGameEntity*>(objects->GetMember(i));
                if (!entity || entity->IsRemoving() || entity->IsDead())
                    continue;
                const float half = float(cLevel::GetVirtualWidth()) * 0.5f;
                links.pointer = entity->GetLocalPosition() + cVector3(half - 800.0f, 0.0f, 0.0f);
                level->OnEvent(nullptr, 3, 0, 0.0f, 0.0f, nullptr);
                break;
            }
        }
        EXPECT_EQ(level->GetTaskSlot(0).state, TaskSlot::kDone);
        EXPECT_EQ(level->GetBonusCount(), 1) << "the star coin";
        links.profile = nullptr;
        SetPlayScreens(nullptr, nullptr);
        return std::make_pair(links.calls, filetest::ReadBytes(SavePath("profile0")));
    };
    const auto first = play();
    EXPECT_EQ(std::count(first.first.begin(), first.first.end(), "ShowLevelResult"), 1);
    EXPECT_NE(first.second.find("StarCoins"), std::string::npos) << first.second;
    const auto second = play();
    EXPECT_EQ(second.first, first.first);
    EXPECT_EQ(second.second, first.second) << "the same profile file, byte for byte";
}

TEST_F(LevelPlayDataTest, TheLauncherIsFedFromTheColoursInPlayAndSwapsOnTheRightButton)
{
    Start("level_1_01");
    Frames(60);
    ceOrbel* loaded = level->GetLoadedOrbel();
    ceOrbel* next = level->GetNextOrbel();
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(next, nullptr);
    // The level weighs colours 0 to 3, all of them in play in its layout.
    for (ceOrbel* orbel : {loaded, next})
    {
        EXPECT_GE(orbel->GetColorIndex(false), 0) << orbel->GetKind().CStr();
        EXPECT_LE(orbel->GetColorIndex(false), 3) << orbel->GetKind().CStr();
        EXPECT_TRUE(orbel->IsHeld());
    }
    const std::string loadedKind(loaded->GetKind().View()), nextKind(next->GetKind().View());
    level->OnEvent(nullptr, 3, 0, 2.0f, 0.0f, nullptr);
    ASSERT_NE(level->GetLoadedOrbel(), nullptr);
    EXPECT_EQ(std::string(level->GetLoadedOrbel()->GetKind().View()), nextKind);
    EXPECT_EQ(std::string(level->GetNextOrbel()->GetKind().View()), loadedKind);
    EXPECT_EQ(links.Calls("Sound sfx/gui_switch").size(), 1u);
    // A drop lets the orbel go; half a second later the next one is loaded.
    ceOrbel* dropped = level->GetLoadedOrbel();
    level->OnEvent(nullptr, 3, 0, 0.0f, 0.0f, nullptr);
    EXPECT_FALSE(dropped->IsHeld());
    EXPECT_EQ(level->GetLoadedOrbel(), nullptr);
    Frames(40);
    ASSERT_NE(level->GetLoadedOrbel(), nullptr);
    EXPECT_EQ(std::string(level->GetLoadedOrbel()->GetKind().View()), loadedKind);
    EXPECT_NE(level->GetNextOrbel(), nullptr);
}

// Locked rows of pairs side by side can lose one orbel of a pair and leave the other alone, which no
// drop can match; where they stand beside the treasure meter, its first shot unlocks them all.
TEST_F(LevelPlayDataTest, TheFullTreasureMeterUnlocksEveryLockedOrbel)
{
    Start("level_2_10");
    Frames(2);
    auto lockedCount = [this] {
        int32_t n = 0;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (const ceOrbel* orbel = dynamic_cast<const ceOrbel*>(level->GetChild(i)))
                n += orbel->IsLocked();
        return n;
    };
    const int32_t locked = lockedCount();
    ASSERT_GT(locked, 20) << "its crowns and wings";
    ASSERT_GT(A::MeterCapacity(*level), 0);
    A::MeterCount(*level) = A::MeterCapacity(*level) - 1;
    Frames(60);
    EXPECT_EQ(lockedCount(), locked) << "short of full, the meter holds its shots";
    A::MeterCount(*level) = A::MeterCapacity(*level);
    Frames(12);
    EXPECT_EQ(lockedCount(), 0);
}
