// LevelPlayEventsTest.cpp -- presses on the playfield: speeches, the launcher's drops, hidden objects,
// closing
#include "LevelPlaySupport.h"

#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"

using namespace playtest;
using A = cLevelPlayTestAccess;

namespace
{
// Drives the level through OnEvent and checks both its state and the recorded calls. Tests call
// Play for a fresh level, put the state they need in place through the access struct, then press.
class LevelEventsTest : public LevelPlayTest
{
  protected:
    void SetUp() override
    {
        LevelPlayTest::SetUp();
        LoadTexts({{"GUI_LEVELCOMPLETED", "Level %s-%s"}});
        Play("level_1_01", "orbels");
    }
    // Builds a new level, so counters, goals and wait modes do not leak from one case to the next.
    // Entities must be added after this call, as they attach to the level current at that moment.
    // The page goes back to 16 because an earlier dialog may have left it at 21.
    void Play(const char* name, const char* type)
    {
        mLevel = std::make_unique<cLevel>();
        mLevel->SetPlayLinks(&mLinks);
        mLevel->Load(name, false);
        SetLevelText("Type", type);
        SetLevelText("NextLevel", "level_1_02");
        mLinks.page = 16;
    }
    // The button number travels as a float. No position is passed: the level asks the links for
    // the pointer, so a test must set mLinks.pointer before pressing.
    void Press(int button = 0) { mLevel->OnEvent(nullptr, 3, 0, float(button), 0.0f, nullptr); }
    // Puts a held orbel straight into the level's loaded slot, bypassing the level's own loading.
    // The slot for the next orbel is not filled here.
    ceOrbel* LoadLauncher(const char* kind)
    {
        ceOrbel* orbel = new ceOrbel();
        orbel->LoadDefinition(kind);
        orbel->AttachAs(mLevel.get(), "orbel");
        orbel->SetHeld(true);
        A::Loaded(*mLevel) = orbel;
        return orbel;
    }
    // Makes an entity that a press can find: a position, a Size around it, and a HiddenGroup
    // number that ties it to a goal.
    ceGameEntity* AddHidden(const char* name, float x, float y, float size, float group)
    {
        ceGameEntity* entity = new ceGameEntity();
        entity->AttachAs(mLevel.get(), name);
        entity->SetPositionXYZ(x, y, 0.0f);
        // The property is registered only when the entity lacks it, then set below in either case.
        if (!entity->FindProperty("Size"))
            entity->RegisterProperty(-1, 0.0f, 0, "Size");
        if (!entity->FindProperty("HiddenGroup"))
            entity->RegisterProperty(-1, 0.0f, 0, "HiddenGroup");
        entity->SetProperty("Size", size);
        entity->SetProperty("HiddenGroup", group);
        entity->JoinGroup(cString("HOs"));
        return entity;
    }
};
} // namespace

TEST_F(LevelEventsTest, APressEndsASpeechOnlyAfterItsGuard)
{
    struct Case
    {
        float after;
        int32_t modeAfter;
        size_t hides;
    };
    // The two times lie on either side of the 0.75 s guard: after 0.5 s the speech stays in mode
    // 4, after 0.8 s the press hides it and the mode becomes 6.
    for (const Case& c : {Case{0.5f, 4, 0}, Case{0.8f, 6, 1}})
    {
        Play("level_1_01", "normal");
        A::WaitMode(*mLevel) = 4;
        A::SayGuard(*mLevel) = 0.75f;
        A::WaitMode(*mLevel) = 4;
        // The small margin keeps rounding in the summed 0.1 steps from adding a frame: 0.5 gives
        // five updates and 0.8 gives eight.
        for (float t = 0.0f; t < c.after - 1e-4f; t += 0.1f)
            mLevel->Update(0.1f, 0.1f);
        // Cleared after the updates, so only a HideSpeech caused by the press is counted.
        mLinks.calls.clear();
        Press();
        EXPECT_EQ(A::WaitMode(*mLevel), c.modeAfter) << c.after;
        EXPECT_EQ(mLinks.Calls("HideSpeech").size(), c.hides) << c.after;
    }
    // A cut-scene page only takes note of the press.
    Play("level_1_01", "cinematics");
    // In mode 5 the press sets the continue flag and leaves the mode alone.
    A::WaitMode(*mLevel) = 5;
    Press();
    EXPECT_TRUE(A::Continue(*mLevel));
    EXPECT_EQ(A::WaitMode(*mLevel), 5);
}

TEST_F(LevelEventsTest, DropsCountDownAnOrbelsTaskAndTheFourthFailsIt)
{
    // The slot is shared by the four drops below, so their order matters: 3 falls to 2, 1 and 0,
    // still active at 0. The next drop fails the task and leaves the target at 0, not -1.
    mLevel->GetTaskSlot(0) = {TaskSlot::kOrbels, TaskSlot::kActive, 3};
    const std::pair<int32_t, int32_t> afterEachDrop[] = {
        {2, TaskSlot::kActive}, {1, TaskSlot::kActive}, {0, TaskSlot::kActive}, {0, TaskSlot::kFailed}};
    for (const auto& [target, state] : afterEachDrop)
    {
        // Each press empties the launcher, so every round needs a new orbel.
        ceOrbel* orbel = LoadLauncher("orbel_02");
        // A nonzero count makes the reset to 0 visible after the drop.
        A::Matched(*mLevel) = 4;
        Press(0);
        EXPECT_EQ(mLevel->GetTaskSlot(0).target, target);
        EXPECT_EQ(mLevel->GetTaskSlot(0).state, state);
        EXPECT_FALSE(orbel->IsHeld());
        EXPECT_EQ(mLevel->GetLoadedOrbel(), nullptr);
        EXPECT_EQ(A::Matched(*mLevel), 0);
        // No update runs between the rounds, so this cooldown is still at 1 when the next press
        // comes, and that press drops its orbel all the same.
        EXPECT_EQ(mLevel->GetDropCooldown(), 1.0f);
        EXPECT_TRUE(A::TimerStarted(*mLevel));
    }
    // Without a loaded orbel a press only starts the timer; the right button with one orbel does nothing.
    A::TimerStarted(*mLevel) = false;
    Press(0);
    EXPECT_TRUE(A::TimerStarted(*mLevel));
    EXPECT_EQ(mLevel->GetTaskSlot(0).state, TaskSlot::kFailed);
    ceOrbel* only = LoadLauncher("orbel_03");
    Press(2);
    EXPECT_EQ(mLevel->GetLoadedOrbel(), only);
    EXPECT_TRUE(only->IsHeld());
}

TEST_F(LevelEventsTest, ClosingPressesOpenTheResultsAtOnce)
{
    struct Case
    {
        const char* what;
        bool over;
        int32_t page;
        int32_t waitMode;
        size_t results;
    };
    // The first row meets all three conditions: the level is over, the page is 16 and the wait
    // mode is 6. Each later row breaks just one of them, and none of those may show the results.
    const Case cases[] = {
        {"closing on the in-game page", true, 16, 6, 1},
        {"closing under a dialog", true, 21, 6, 0},
        {"still playing", false, 16, 6, 0},
        {"while the end text is said", true, 16, 4, 0},
    };
    for (const Case& c : cases)
    {
        Play("level_1_01", "orbels");
        A::Over(*mLevel) = c.over;
        A::WaitMode(*mLevel) = c.waitMode;
        // Must follow Play, which sets the page back to 16.
        mLinks.page = c.page;
        mLinks.calls.clear();
        Press();
        EXPECT_EQ(mLinks.Calls("ShowLevelResult").size(), c.results) << c.what;
    }
}

TEST_F(LevelEventsTest, APressAnswersOneHiddenGoalAtMost)
{
    Play("level_1_01", "hidden");
    mLinks.pointer = cVector3(500.0f, 400.0f, 0.0f);
    // The first number matches an entity's HiddenGroup and the second is how many are still to be
    // found: group 7 needs two, group 8 needs none.
    A::Goal(*mLevel, 0) = {7, 2};
    A::Goal(*mLevel, 1) = {8, 0};
    // The first three entities all lie under the pointer, about 10, 11 and 0 units from it with a
    // size of 64; the fourth is 200 units away. One press may take only one of them, and the
    // closest is no candidate because its goal is complete.
    ceGameEntity* first = AddHidden("ho_a", 510.0f, 400.0f, 64.0f, 7.0f);
    ceGameEntity* second = AddHidden("ho_b", 490.0f, 405.0f, 64.0f, 7.0f);
    ceGameEntity* done = AddHidden("ho_c", 500.0f, 400.0f, 64.0f, 8.0f);
    ceGameEntity* far = AddHidden("ho_d", 700.0f, 400.0f, 64.0f, 7.0f);
    Press();
    EXPECT_TRUE(first->IsRemoving());
    EXPECT_FALSE(second->IsRemoving());
    EXPECT_FALSE(done->IsRemoving()) << "its goal is complete";
    EXPECT_FALSE(far->IsRemoving());
    EXPECT_EQ(mLinks.Calls("Sound sfx/gui_hidden").size(), 1u);
    EXPECT_TRUE(A::TimerStarted(*mLevel));
    // The next press finds the second; the first is already on its way out.
    Press();
    EXPECT_TRUE(second->IsRemoving());
    EXPECT_EQ(mLinks.Calls("Sound sfx/gui_hidden").size(), 2u);
}

TEST_F(LevelEventsTest, AStarCoinIsCountedAndSavedInTheProfile)
{
    Play("level_1_01", "hidden");
    SetProfileNumber("StarCoins", 5.0f);
    mLinks.pointer = cVector3(300.0f, 300.0f, 0.0f);
    // This test sets no goal for group 101, yet the coin is still collected. Its definition is
    // loaded after the entity has been placed.
    ceGameEntity* coin = AddHidden("coin", 300.0f, 300.0f, 80.0f, 101.0f);
    coin->LoadDefinition("controls/ho_starcoin");
    Press();
    EXPECT_EQ(mLevel->GetBonusCount(), 1);
    // The coin goes into two counts: the level's bonus count and the profile's StarCoins, which
    // rises from 5 to 6.
    EXPECT_EQ(mProfile->GetProperty("StarCoins"), 6.0f);
    EXPECT_TRUE(coin->IsRemoving());
    EXPECT_EQ(mLinks.Calls("Sound sfx/click_cost").size(), 1u);
    // Without a profile the coin still counts for the level.
    mLinks.profile = nullptr;
    // Placed exactly where the first coin was. That one is already being removed, so the press
    // reaches the new coin.
    ceGameEntity* another = AddHidden("coin2", 300.0f, 300.0f, 80.0f, 101.0f);
    another->LoadDefinition("controls/ho_starcoin");
    Press();
    EXPECT_EQ(mLevel->GetBonusCount(), 2);
}
