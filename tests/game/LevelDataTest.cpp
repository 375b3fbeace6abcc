// LevelDataTest.cpp -- the levels of our data set load into the live level
#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "entities/ceTile.h"
#include "graphics/cSprite.h"
#include "game/LevelTestSupport.h"
#include "LevelPlaySupport.h"
#include "scene/cpLine.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <regex>
#include "support/FolderCheck.h"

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
        const fs::path data = testfolders::SourceDir() / "data";
        ASSERT_TRUE(testfolders::IsFolder(data));
        fs::create_directory_symlink(data, Data());
    }
    // The sixty story levels of the data, by name.
    std::vector<std::string> StoryLevels()
    {
        const std::regex story("level_[1-4]_(0[1-9]|1[0-5])\\.vsc");
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(Data() / "scripts" / "levels"))
        {
            const std::string file = entry.path().filename().string();
            if (std::regex_match(file, story))
                names.push_back(file.substr(0, file.size() - 4));
        }
        return names;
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

// A gear is seen turning only when it is whole on the 1600 x 1200 playfield: its outline, about the
// pin, stays inside it in every story level.
TEST_F(LevelDataTest, EveryGearOfTheStoryLevelsTurnsWholeOnThePlayfield)
{
    int32_t gears = 0;
    for (const std::string& name : StoryLevels())
    {
        level->Load(name.c_str(), false);
        level->StartScene();
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
        {
            ceTile* tile = dynamic_cast<ceTile*>(level->GetChild(i));
            if (!tile || !tile->IsGearType())
                continue;
            ++gears;
            float reach = 0.0f;
            for (int32_t k = 0; k < tile->GetSegmentCount(); ++k)
            {
                const cVector3& end = tile->GetSegment(k)->GetLocalEndPoint();
                reach = std::max(reach, std::sqrt(end.x * end.x + end.y * end.y));
            }
            const cVector3 pin = tile->GetLocalPosition();
            EXPECT_GT(reach, 100.0f) << name;
            EXPECT_GE(pin.x - reach, 0.0f) << name << " gear at " << pin.x << "," << pin.y;
            EXPECT_LE(pin.x + reach, 1600.0f) << name << " gear at " << pin.x << "," << pin.y;
            EXPECT_LE(pin.y + reach, 1200.0f) << name << " gear at " << pin.x << "," << pin.y;
        }
    }
    EXPECT_GE(gears, 30);
}

// Each task done is a star, and an episode's trophy asks for all 45: every story level has three.
TEST_F(LevelDataTest, EveryStoryLevelHasThreeTasks)
{
    const std::vector<std::string> levels = StoryLevels();
    for (const std::string& name : levels)
    {
        level->Load(name.c_str(), false);
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_NE(level->GetTaskSlot(i).state, TaskSlot::kOff) << name << " task " << i;
    }
    EXPECT_EQ(levels.size(), 60u);
}

// A hidden scene's banner is all a player reads of its tasks before the clock runs (a task's own
// description shows only under the pointer): it names each of them.
TEST_F(LevelDataTest, EveryHiddenScenesBannerNamesEachOfItsTasks)
{
    std::map<std::string, std::string> texts;
    std::ifstream in(Data() / "scripts" / "lang0.lang");
    for (std::string line; std::getline(in, line);)
        if (const size_t gap = line.find(' '); gap != std::string::npos)
            texts[line.substr(0, gap)] = line.substr(line.find_first_not_of(' ', gap));
    const std::map<int32_t, std::regex> words = {
        {TaskSlot::kHidden, std::regex("\\bFind\\b")},
        {TaskSlot::kStars, std::regex("\\bstars?\\b", std::regex::icase)},
        {TaskSlot::kTime, std::regex("\\bquick\\b")},
    };
    int32_t scenes = 0;
    for (const std::string& name : StoryLevels())
    {
        level->Load(name.c_str(), false);
        if (!level->GetStringProperty("Type").IsEqualText("hidden"))
            continue;
        ++scenes;
        const std::string banner = texts[level->GetStringProperty("InstText").CStr()];
        for (int32_t i = 0; i < 3; ++i)
        {
            const TaskSlot& slot = level->GetTaskSlot(i);
            if (slot.state == TaskSlot::kOff)
                continue;
            ASSERT_TRUE(words.count(slot.kind)) << name << " task " << i << ": kind " << slot.kind;
            EXPECT_TRUE(std::regex_search(banner, words.at(slot.kind)))
                << name << " task " << i << " (kind " << slot.kind << ") is not named in \"" << banner
                << "\"";
        }
    }
    EXPECT_EQ(scenes, 12);
}

// A clickable entity under the HUD's bottom corners (the menu button, the star coins and the task
// icons) cannot be seen whole or clicked; the star coin starts low and rises on its own.
TEST_F(LevelDataTest, NoHiddenObjectLiesUnderTheHudCorners)
{
    int32_t objects = 0;
    for (const std::string& name : StoryLevels())
    {
        level->Load(name.c_str(), false);
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
        {
            auto* entity = dynamic_cast<ceGameEntity*>(level->GetChild(i));
            if (!entity || !entity->IsClickable() || entity->GetName().IsEqualText("coin1"))
                continue;
            ++objects;
            const cVector3 at = entity->GetLocalPosition();
            EXPECT_FALSE(at.y > 1030.0f && (at.x < 280.0f || at.x > 940.0f))
                << name << " " << entity->GetName().CStr() << " at " << at.x << "," << at.y;
        }
    }
    EXPECT_GT(objects, 100);
}

// A locked orbel holds fast: it is matched only by a drop resting against it, which needs something
// beside it. In a quest level, won by clearing the field, a drop resting between a locked orbel and
// another colour's orbel (a neighbouring pair, a comb's orbel below) can take that one orbel of a pair
// away and leave its partner alone for good. So without the treasure meter, which once full unlocks every
// locked orbel, nothing but its own partner or a stone stands within a drop's width of a locked orbel.
TEST_F(LevelDataTest, NoLevelWonByClearingCanLeaveALockedOrbelAlone)
{
    constexpr float kRadius = ceOrbel::kDefinedRadius;
    int32_t lockedLevels = 0;
    for (const std::string& name : StoryLevels())
    {
        level->Load(name.c_str(), false);
        level->StartScene();
        if (!level->GetStringProperty("Type").IsEqualText("quest"))
            continue;
        std::vector<const ceOrbel*> orbels;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (const ceOrbel* orbel = dynamic_cast<const ceOrbel*>(level->GetChild(i)))
                orbels.push_back(orbel);
        const bool locked =
            std::any_of(orbels.begin(), orbels.end(), [](const ceOrbel* o) { return o->IsLocked(); });
        // The meter's capacity is set at the first update from the special orbels on the board.
        level->Update(0.0f, 0.0f);
        const bool meter = cLevelPlayTestAccess::MeterCapacity(*level) > 0;
        if (!locked || meter)
            continue;
        ++lockedLevels;
        for (const ceOrbel* held : orbels)
        {
            if (!held->IsLocked())
                continue;
            const cVector3 a = held->GetLocalPosition();
            for (const ceOrbel* other : orbels)
            {
                if (other == held || other->IsStone())
                    continue;
                const cVector3 b = other->GetLocalPosition();
                const float apart = std::hypot(a.x - b.x, a.y - b.y);
                const bool partner = other->GetColorIndex(false) == held->GetColorIndex(false) &&
                                     apart < 2.0f * kRadius + 2.0f;
                EXPECT_TRUE(partner || apart > 4.0f * kRadius)
                    << name << ": the locked " << held->GetKind().CStr() << " at " << a.x << "," << a.y
                    << " and the " << other->GetKind().CStr() << " at " << b.x << "," << b.y
                    << " hold a drop between them";
            }
        }
    }
    // The crowns of level_3_03.
    EXPECT_GE(lockedLevels, 1);
}

// The HUD's meters stand over the playfield: the treasure meter (or timer) column at the left and the
// depth meter at the bottom right, at GUI places that follow the screen width. An orbel or an object
// under one is hidden from the player, at 4:3 (1600 units wide) and at 16:9 (2133) alike.
TEST_F(LevelDataTest, NoOrbelOrObjectLiesUnderAHudMeter)
{
    struct Box
    {
        const char* meter;
        float left, top, right, bottom;
    };
    // GUI rectangles, x from the left edge or (for the depth meter) from the right one.
    auto metersAt = [](float width) {
        const float shift = width * 0.5f - 800.0f; // GUI x minus playfield x
        return std::vector<Box>{{"treasure meter", 0.0f - shift, 192.0f, 128.0f - shift, 704.0f},
                                {"depth meter", width - 272.0f - shift, 1072.0f, width - 16.0f - shift, 1200.0f}};
    };
    int32_t checked = 0;
    for (const std::string& name : StoryLevels())
    {
        level->Load(name.c_str(), false);
        level->StartScene();
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
        {
            auto* child = dynamic_cast<cBody*>(level->GetChild(i));
            float halfW = 0.0f, halfH = 0.0f;
            if (!child)
                continue;
            if (dynamic_cast<ceOrbel*>(child))
                halfW = halfH = ceOrbel::kDefinedRadius;
            else if (auto* entity = dynamic_cast<ceGameEntity*>(child); entity && entity->GetImage())
            {
                halfW = entity->GetImage()->GetWidth() * 0.5f;
                halfH = entity->GetImage()->GetHeight() * 0.5f;
            }
            else
                continue;
            ++checked;
            const cVector3 at = child->GetLocalPosition();
            for (const float width : {1600.0f, 1200.0f * 16.0f / 9.0f})
                for (const Box& box : metersAt(width))
                    EXPECT_FALSE(at.x + halfW > box.left && at.x - halfW < box.right && at.y + halfH > box.top &&
                                 at.y - halfH < box.bottom)
                        << name << " " << child->GetName().CStr() << " at " << at.x << "," << at.y << " lies under the "
                        << box.meter << " at width " << width;
        }
    }
    EXPECT_GT(checked, 500);
}
} // namespace
