// HudUpdateTest.cpp -- the HUD's per-frame task rows, marks and effects, goals, dropper, and its events
#include "HudTestSupport.h"
#include "MenuTestSupport.h"

#include "entities/ceProjectile.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "gui/cButton.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace hudtest;
using HUD = cGameInterface;

namespace
{
// The top byte is alpha. A faded-out image is expected to keep its white and lose just the alpha,
// so the tests compare against 0x00FFFFFF and not plain 0.
constexpr cColor kClear = 0x00FFFFFF;
constexpr cColor kWhite = 0xFFFFFFFF;

// Sums the alive field over the whole pool, dead records included, so it relies on that field
// being 0 or 1. The effect test takes the difference of two such counts around a single frame.
int32_t LiveParticles(cParticleSystem* system)
{
    int32_t live = 0;
    for (int32_t i = 0; i < system->GetPoolSize(); ++i)
        live += system->GetParticle(i).alive;
    return live;
}

// A playing HUD (mode 2) on a level of Type "orbels".
class HudPlay : public HudTest
{
  protected:
    // The order matters: the level gets its name and type before the level start, and a little
    // over two seconds then carries the HUD from level start into play. The assert stops a test
    // whose HUD never got there, since its later checks would mean nothing.
    void SetUp() override
    {
        HudTest::SetUp();
        UseLevel("level_1_01", "orbels");
        hud->SetMode(HUD::kModeLevelStart);
        Run(2.05f);
        ASSERT_EQ(hud->GetMode(), HUD::kModePlaying);
    }
    // Overwrites the whole slot in the level, not in the HUD. The row follows on the next frame,
    // which is why callers use Run before they look at texts or icons.
    void SetTask(int32_t row, int32_t kind, int32_t state, int32_t target)
    {
        level->GetTaskSlot(row) = TaskSlot{kind, state, target};
    }
    // Returns a std::string so that the checks compare the characters of the name and not two
    // pointers.
    std::string ImageOf(int32_t id) const { return std::string(Image(id)->GetImageName().CStr()); }
};
} // namespace

// Drives a single row through a table of kinds and states and compares its description, value and
// icon after one frame. The row's value and icon are first set to known contents, so the table can
// also tell a text that was written from one that was left alone.
TEST_F(HudPlay, TaskRowTextsAndIconsByKindAndState)
{
    struct Case
    {
        int32_t kind, state, target;
        const char* description;
        const char* value;
        const char* icon;
    };
    // A value of "0:00" in a failed or done row means the HUD did not touch the preset text; the
    // active clear task leaves it alone too. Otherwise the value comes from the target: 75 seconds
    // gives 75 / 60 = 1 and 75 % 60 = 15, so "1:15". A single space stands for an empty text. Kind
    // 9 is not one of the named kinds: its description is blank and the preset time icon stays.
    const Case cases[] = {
        {TaskSlot::kTime, TaskSlot::kActive, 75, "Finish within 1:15", "1:15", "gui/main/task_icon_time"},
        {TaskSlot::kTime, TaskSlot::kActive, 600, "Finish within 10:00", "10:00", "gui/main/task_icon_time"},
        {TaskSlot::kOrbels, TaskSlot::kActive, 1, "Collect one orbel", "1", "gui/main/task_icon_limit"},
        {TaskSlot::kOrbels, TaskSlot::kActive, 0, "Collect every orbel", "0", "gui/main/task_icon_limit"},
        {TaskSlot::kOrbels, TaskSlot::kActive, 12, "Collect 12 orbels", "12", "gui/main/task_icon_limit"},
        {TaskSlot::kAtOnce, TaskSlot::kActive, 5, "Match 5 orbels at once", "5", "gui/main/task_icon_strike"},
        {TaskSlot::kClear, TaskSlot::kActive, 3, "Clear the playfield", "0:00", "gui/main/task_icon_clear"},
        {TaskSlot::kStars, TaskSlot::kActive, 1, "Collect the star", "1", "gui/main/task_icon_star"},
        {TaskSlot::kStars, TaskSlot::kActive, 4, "Collect 4 stars", "4", "gui/main/task_icon_star"},
        {TaskSlot::kComplete, TaskSlot::kActive, 0, "Complete the level", " ", "gui/main/task_icon_complete"},
        {TaskSlot::kComplete, TaskSlot::kActive, 2, "Complete the level", "2", "gui/main/task_icon_complete"},
        {TaskSlot::kHidden, TaskSlot::kActive, 0, "Find the hidden objects", " ",
         "gui/main/task_icon_hidden"},
        {TaskSlot::kHidden, TaskSlot::kActive, 6, "Find the hidden objects", "6",
         "gui/main/task_icon_hidden"},
        {TaskSlot::kSkull, TaskSlot::kActive, 2, "Match the skull orbels", " ", "gui/main/task_icon_skull"},
        {TaskSlot::kTime, TaskSlot::kFailed, 0, "Out of time", "0:00", "gui/main/task_icon_time"},
        {TaskSlot::kOrbels, TaskSlot::kFailed, 3, "Not enough orbels", "0:00", "gui/main/task_icon_limit"},
        {TaskSlot::kAtOnce, TaskSlot::kFailed, 3, "No match was big enough", "0:00",
         "gui/main/task_icon_strike"},
        {TaskSlot::kClear, TaskSlot::kFailed, 3, "The playfield was not cleared", "0:00",
         "gui/main/task_icon_clear"},
        {TaskSlot::kStars, TaskSlot::kFailed, 3, "Stars missed", "0:00", "gui/main/task_icon_star"},
        {TaskSlot::kSkull, TaskSlot::kFailed, 3, "A skull was left behind", "0:00",
         "gui/main/task_icon_skull"},
        {TaskSlot::kComplete, TaskSlot::kFailed, 3, " ", "0:00", "gui/main/task_icon_complete"},
        {TaskSlot::kOrbels, TaskSlot::kDone, 3, " ", "0:00", "gui/main/task_icon_limit"},
        {9, TaskSlot::kActive, 3, " ", "0:00", "gui/main/task_icon_time"},
    };
    for (const Case& c : cases)
    {
        // Each case on a fresh row 1: a new level start puts the row back.
        hud->SetMode(HUD::kModeLevelStart);
        Run(2.05f);
        // These presets come after the level start, which blanks the value text itself. Set any
        // earlier, the "0:00" would be gone and untouched rows could not be recognised.
        Text(HUD::kTaskValue + 1)->SetText("0:00");
        Image(HUD::kTaskIcon + 1)->SetImage("gui/main/task_icon_time", false);
        SetTask(1, c.kind, c.state, c.target);
        Run(1.0f / 60.0f);
        const std::string what =
            std::to_string(c.kind) + "/" + std::to_string(c.state) + "/" + std::to_string(c.target);
        EXPECT_EQ(TextOf(HUD::kTaskDescription + 1), c.description) << what;
        EXPECT_EQ(TextOf(HUD::kTaskValue + 1), c.value) << what;
        EXPECT_EQ(ImageOf(HUD::kTaskIcon + 1), c.icon) << what;
        // Turns the slot off and gives the row time to fade, so the next case does not begin with
        // this one's icon still on screen.
        SetTask(1, TaskSlot::kNone, TaskSlot::kOff, 0);
        Run(1.1f);
    }
}

// A "clear" task leaves its value text alone: from each level start it shows nothing, neither the
// built "0:00" nor a value of the level before.
TEST_F(HudPlay, ARowsValueTextStartsBlankAtEachLevelStart)
{
    // The old value goes in before the level start, and the clear task afterwards writes no value
    // of its own. A blank text can therefore come only from the reset at level start.
    for (const char* before : {"0:00", "12"})
    {
        Text(HUD::kTaskValue + 1)->SetText(before);
        hud->SetMode(HUD::kModeLevelStart);
        Run(2.05f);
        SetTask(1, TaskSlot::kClear, TaskSlot::kActive, 3);
        Run(1.0f / 60.0f);
        EXPECT_EQ(TextOf(HUD::kTaskDescription + 1), "Clear the playfield");
        EXPECT_EQ(TextOf(HUD::kTaskValue + 1), " ") << before;
    }
}

// Every story level's rows, each level loaded while the one before still stood (as Level Select from
// the pause leaves it, with a task of it already done): each shown row has its own kind's icon, a
// value text of that kind, and no mark of the level before.
TEST_F(HudPlay, EveryStoryLevelsRowsShowTheirOwnKindsIconAndValue)
{
    const std::map<int32_t, std::string> icons = {
        {TaskSlot::kTime, "gui/main/task_icon_time"},
        {TaskSlot::kOrbels, "gui/main/task_icon_limit"},
        {TaskSlot::kAtOnce, "gui/main/task_icon_strike"},
        {TaskSlot::kClear, "gui/main/task_icon_clear"},
        {TaskSlot::kStars, "gui/main/task_icon_star"},
        {TaskSlot::kComplete, "gui/main/task_icon_complete"},
        {TaskSlot::kHidden, "gui/main/task_icon_hidden"},
        {TaskSlot::kSkull, "gui/main/task_icon_skull"},
    };
    // Works out the expected value text from the slot that the level loaded, by the same rules as
    // the table in the first test: a clock for time, a blank for clear and skull, a blank for
    // complete or hidden with target 0, and the plain number for the rest. A time target of 605
    // gives "10:05", as the seconds are padded to two digits.
    auto valueOf = [](const TaskSlot& slot) -> std::string
    {
        const std::string count = std::to_string(slot.target);
        switch (slot.kind)
        {
        case TaskSlot::kTime:
        {
            char clock[16];
            std::snprintf(clock, sizeof clock, "%d:%02d", slot.target / 60, slot.target % 60);
            return clock;
        }
        case TaskSlot::kComplete:
        case TaskSlot::kHidden:
            return slot.target == 0 ? " " : count;
        case TaskSlot::kClear:
        case TaskSlot::kSkull:
            return " ";
        default:
            return count;
        }
    };
    // Builds the names level_1_01 to level_4_15, four episodes of fifteen levels, 60 in total.
    std::vector<std::string> story;
    for (int episode = 1; episode <= 4; ++episode)
        for (int n = 1; n <= 15; ++n)
        {
            char name[16];
            std::snprintf(name, sizeof name, "level_%d_%02d", episode, n);
            story.push_back(name);
        }
    // Forwards and then backwards, 120 loads in total. Each level thus follows its neighbour from
    // either side, and level_4_15 follows itself at the turn. Leftovers that show just in one
    // direction are caught this way.
    std::vector<std::string> order = story;
    order.insert(order.end(), story.rbegin(), story.rend());
    for (const std::string& name : order)
    {
        level->Load(name.c_str(), false);
        hud->SetMode(HUD::kModeLevelStart);
        Run(2.05f);
        // The first run reaches play; this one lets the icons finish fading in, as the colour
        // check below wants them fully white.
        Run(1.1f);
        int32_t shown = 0;
        for (int32_t row = 0; row < HUD::kTaskRows; ++row)
        {
            const TaskSlot& slot = level->GetTaskSlot(row);
            if (slot.state == TaskSlot::kOff)
                continue;
            ++shown;
            const std::string where = name + " row " + std::to_string(row);
            // Stops at a kind that has no entry in the map, because icons.at() below would throw
            // on it.
            ASSERT_TRUE(icons.count(slot.kind)) << where << ": kind " << slot.kind;
            EXPECT_EQ(ImageOf(HUD::kTaskIcon + row), icons.at(slot.kind)) << where;
            EXPECT_EQ(Image(HUD::kTaskIcon + row)->GetColour(), kWhite) << where;
            EXPECT_EQ(TextOf(HUD::kTaskValue + row), valueOf(slot)) << where;
            EXPECT_EQ(Image(HUD::kTaskStar + row)->GetColour(), kClear) << where;
            EXPECT_EQ(Image(HUD::kTaskCross + row)->GetColour(), kClear) << where;
        }
        // Without this a level whose rows were all off would pass with nothing checked.
        EXPECT_GT(shown, 0) << name;
        // The player leaves with the first row decided: its star stands until the next level.
        level->GetTaskSlot(0).state = TaskSlot::kDone;
        Run(1.1f);
    }
}

// Compares the value text with the level clock on every frame for two seconds, then checks the
// number of changes, so that both the phase and the rate of the blinking are held.
TEST_F(HudPlay, TheTimeBlinksTwiceASecondWhileItRunsLow)
{
    SetTask(0, TaskSlot::kTime, TaskSlot::kActive, 5);
    Run(0.1f);
    EXPECT_EQ(TextOf(HUD::kTaskValue), "0:05");
    // The blinking is tied to this flag of the level: before it is set, the text is checked to be
    // the plain "0:05".
    cLevelTestAccess::SetTimerMusic(*level, true);
    int changes = 0;
    std::string last = TextOf(HUD::kTaskValue);
    for (int frame = 0; frame < 120; ++frame)
    {
        Run(1.0f / 60.0f);
        // Four times the clock, cut to a whole number, goes up by one each quarter second, and its
        // lowest bit picks the look. At 2.30 s it is 9, which is odd, so the text has the "#cb"
        // prefix; at 2.55 s it is 10 and the text is plain.
        const bool odd = int32_t(4.0f * hud->GetLevelClock()) & 1;
        EXPECT_EQ(TextOf(HUD::kTaskValue), odd ? "#cb0:05" : "0:05") << hud->GetLevelClock();
        changes += TextOf(HUD::kTaskValue) != last;
        last = TextOf(HUD::kTaskValue);
    }
    // 120 frames at 1/60 s are 2 s, or eight quarter seconds, so about eight changes. One more or
    // less is allowed for where the window starts within a quarter and for rounding in the clock.
    EXPECT_GE(changes, 7);
    EXPECT_LE(changes, 9);
}

TEST_F(HudPlay, DescriptionsStandOverTheirIconsInsideTheRightEdge)
{
    // A long one over icon 0 is pulled in to end 16 units inside the edge; a short one over icon 2
    // stands centred over it.
    SetTask(0, TaskSlot::kClear, TaskSlot::kFailed, 0);
    SetTask(2, TaskSlot::kStars, TaskSlot::kActive, 1);
    Run(1.0f / 60.0f);
    cText* wide = Text(HUD::kTaskDescription);
    cText* narrow = Text(HUD::kTaskDescription + 2);
    // Makes sure the text is long enough to be pulled in at all: 1600 - 1336 - 208 leaves 56 units
    // for half of it, so it has to be wider than 112. With a shorter text the next checks would
    // fail for the wrong reason.
    ASSERT_GT(wide->GetTextWidth(), 2 * (1600 - 1336 - 208.0f));
    // The text's middle lies at x + 192. For a width of 400, x is 1600 - 200 - 208 = 1192, the
    // middle 1384 and the right end 1584, which is 16 short of the edge.
    EXPECT_FLOAT_EQ(wide->GetX(), 1600 - wide->GetTextWidth() / 2 - 208);
    EXPECT_FLOAT_EQ(wide->GetX() + 192 + wide->GetTextWidth() / 2, 1584);
    // The short text is not moved: its middle is 1064 + 192 = 1256.
    EXPECT_FLOAT_EQ(narrow->GetX(), 1064);
    EXPECT_FLOAT_EQ(narrow->GetY(), 992);
}

// Takes a task from active to done or failed and follows it through the change, the fade, a long
// stay in the same state and the withdrawal of the marks after the level is decided. Effects are
// counted by the numbers they draw from the HUD's generator, so an extra burst shows even when its
// particles have already died.
TEST_F(HudPlay, CompletionAndFailureEffectsFireOncePerStateChange)
{
    struct Case
    {
        const char* what;
        int32_t finalState;
        cColor star, cross;
        int32_t sparkles; // particle records one burst adds to the sparkle system
        int32_t draws;    // numbers drawn from the HUD's generator
    };
    const Case cases[] = {
        {"completed", TaskSlot::kDone, kWhite, kClear, 25, 2},
        {"failed", TaskSlot::kFailed, kClear, kWhite, 0, 1},
    };
    for (const Case& c : cases)
    {
        hud->SetMode(HUD::kModeLevelStart);
        // The case before left the end timer at 2.5, which would keep the row's images withdrawn.
        // It has to be back at 0 before the new task is set.
        cLevelTestAccess::SetEndTimer(*level, 0.0f);
        Run(2.05f);
        SetTask(0, TaskSlot::kOrbels, TaskSlot::kActive, 10);
        Run(1.1f);
        ASSERT_EQ(Image(HUD::kTaskIcon)->GetColour(), kWhite) << c.what << ": the icon has come in";
        EXPECT_EQ(Text(HUD::kTaskValue)->GetTopColour(), kWhite) << c.what;
        cParticleSystem* sparkle = hud->GetParticleSystem("sparkle");
        Run(2.5f); // the sparkles of an earlier case have died away
        const int32_t before = LiveParticles(sparkle);
        // A copy, so moving it on does not disturb the HUD's own generator. Stepping it by the
        // expected number of draws and comparing seeds checks the exact count: two for a completed
        // task, one for a failed one.
        cRandom expected = hud->GetRandom();
        SetTask(0, TaskSlot::kOrbels, c.finalState, 10);
        Run(1.0f / 60.0f);
        for (int32_t i = 0; i < c.draws; ++i)
            expected.Next();
        EXPECT_EQ(hud->GetRandom().GetSeed(), expected.GetSeed()) << c.what;
        // The burst's records, less any whose random lifetime ended within the frame.
        EXPECT_LE(LiveParticles(sparkle) - before, c.sparkles) << c.what;
        // For the completed case this asks for 20 to 25 new particles, as 25 * 4 / 5 is 20. For
        // the failed case both bounds are 0, so not a single one may appear.
        EXPECT_GE(LiveParticles(sparkle) - before, c.sparkles * 4 / 5) << c.what;
        Run(1.05f);
        EXPECT_EQ(Image(HUD::kTaskStar)->GetColour(), c.star) << c.what;
        EXPECT_EQ(Image(HUD::kTaskCross)->GetColour(), c.cross) << c.what;
        // The value text fades out as the star or cross comes in, so the two do not stand over
        // each other.
        EXPECT_EQ(Text(HUD::kTaskValue)->GetTopColour(), kClear) << c.what;
        // Many frames in the same state fire nothing more.
        Run(2.05f);
        EXPECT_EQ(hud->GetRandom().GetSeed(), expected.GetSeed()) << c.what;
        // The level is decided: past 2 s of its end the marks go, and with them nothing fires again
        // while the state stays.
        cLevelTestAccess::SetEndTimer(*level, 2.5f);
        Run(1.05f);
        EXPECT_EQ(Image(HUD::kTaskIcon)->GetColour(), kClear) << c.what;
        EXPECT_EQ(Image(HUD::kTaskStar)->GetColour(), kClear) << c.what;
        EXPECT_EQ(Image(HUD::kTaskCross)->GetColour(), kClear) << c.what;
        Run(2.05f);
        EXPECT_EQ(hud->GetRandom().GetSeed(), expected.GetSeed()) << c.what << ": no second effect";
        EXPECT_EQ(Image(HUD::kTaskStar)->GetColour(), kClear) << c.what << ": no lone mark";
        EXPECT_EQ(Image(HUD::kTaskCross)->GetColour(), kClear) << c.what;
        EXPECT_EQ(Image(HUD::kTaskIcon)->GetColour(), kClear) << c.what;
    }
}

// The counterpart of the test above: an effect fires once per change, but a row that has fired in
// one level must be able to fire again in the next.
TEST_F(HudPlay, TheNextLevelsTaskFiresItsOwnEffect)
{
    SetTask(2, TaskSlot::kStars, TaskSlot::kActive, 2);
    Run(1.1f);
    SetTask(2, TaskSlot::kStars, TaskSlot::kDone, 2);
    Run(1.1f);
    cLevelTestAccess::SetEndTimer(*level, 2.5f);
    Run(1.1f);
    // A new level (its reset turns the slot off): the slot runs again and is done again.
    SetTask(2, TaskSlot::kStars, TaskSlot::kOff, 2);
    cLevelTestAccess::SetEndTimer(*level, 0.0f);
    hud->SetMode(HUD::kModeLevelStart);
    Run(2.05f);
    SetTask(2, TaskSlot::kStars, TaskSlot::kActive, 2);
    Run(1.1f);
    EXPECT_EQ(Image(HUD::kTaskIcon + 2)->GetColour(), kWhite);
    // Read after the icon has come in, so that numbers drawn on the way there do not count. A
    // different seed at the end then belongs to the completion.
    const uint32_t seed = hud->GetRandom().GetSeed();
    EXPECT_EQ(Image(HUD::kTaskStar + 2)->GetColour(), kClear);
    SetTask(2, TaskSlot::kStars, TaskSlot::kDone, 2);
    Run(1.1f);
    EXPECT_NE(hud->GetRandom().GetSeed(), seed);
    EXPECT_EQ(Image(HUD::kTaskStar + 2)->GetColour(), kWhite);
}

// Changes the level's goals directly and checks that panel, image and count of the matching slot
// fade in, recount and fade out. There are two ways for a slot to end: nothing remaining, or the
// goal itself taken away.
TEST_F(HudPlay, GoalSlotsFollowTheHiddenGoals)
{
    cLevel::HiddenGoal& goal = level->GetHiddenGoal(1);
    // The second number is what remains and is shown as "x3". The variable is a reference into the
    // level, so the later writes to it reach the HUD without another call.
    goal = {4, 3};
    Run(1.05f);
    EXPECT_EQ(Image(HUD::kGoalPanel + 1)->GetColour(), kWhite);
    EXPECT_EQ(Image(HUD::kGoalImage + 1)->GetColour(), kWhite);
    EXPECT_EQ(Text(HUD::kGoalCount + 1)->GetTopColour(), 0xFF404000u);
    EXPECT_EQ(TextOf(HUD::kGoalCount + 1), "x3");
    // Goal 1 was set while goal 0 was not, so the slots go by index and are not closed up to the
    // left.
    EXPECT_EQ(Image(HUD::kGoalPanel)->GetColour(), kClear) << "slot 0 has no goal";
    goal.remaining = 1;
    Run(1.0f / 60.0f);
    EXPECT_EQ(TextOf(HUD::kGoalCount + 1), "x1");
    // All found: the slot fades out and stays out.
    goal.remaining = 0;
    Run(1.05f);
    EXPECT_EQ(TextOf(HUD::kGoalCount + 1), " ");
    EXPECT_EQ(Image(HUD::kGoalPanel + 1)->GetColour(), kClear);
    EXPECT_TRUE(Image(HUD::kGoalPanel + 1)->IsFrozen());
    // A goal taken away fades out too.
    level->GetHiddenGoal(2) = {7, 2};
    Run(1.05f);
    // An id of -1 marks the slot as having no goal. Its remaining count is still 2, so the fade
    // here cannot come from the count.
    level->GetHiddenGoal(2).id = -1;
    Run(1.05f);
    EXPECT_EQ(Image(HUD::kGoalPanel + 2)->GetColour(), kClear);
    EXPECT_EQ(Text(HUD::kGoalCount + 2)->GetTopColour(), 0x00404000u);
}

// Places the pointer and the end timer, runs one frame of the GUI and compares the dropper and the
// corner frame with a table of positions.
TEST_F(HudPlay, DropperFollowsThePointerAndSlidesOutAtTheEnd)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* type;
        float pointerX, endTimer;
        bool paused;
        bool dropperShown;
        float dropperX, dropperY, cornerX;
    };
    // The dropper's x is W/2 + p - 928 with p the clamped play-field x; at W 1600 that is p - 128.
    const Case cases[] = {
        {"middle", "level_1_01", "orbels", 800, 0, false, true, 672, -16, 0},
        {"left edge", "level_1_01", "quest", 10, 0, false, true, 53 - 128, -16, 0},
        {"right edge", "level_1_01", "orbels", 1590, 0, false, true, 1547 - 128, -16, 0},
        {"endless left", "level_e_01", "orbels", 100, 0, false, true, 463 - 128, -16, 0},
        {"endless right", "level_e_01", "orbels", 1500, 0, false, true, 1137 - 128, -16, 0},
        {"preview", "level_p_01", "orbels", 800, 0, false, true, 672, -272, 0},
        {"decided", "level_1_01", "orbels", 800, 1.5f, false, true, 672, -80, -192},
        {"decided long ago", "level_1_01", "orbels", 800, 3.0f, false, true, 672, -272, -256},
        {"paused", "level_1_01", "orbels", 100, 0, true, true, 672, -16, 0},
        {"hidden level", "level_1_02", "hidden", 800, 0, false, false, 672, -16, 0},
        {"hidden level decided", "level_1_02", "hidden", 800, 1.25f, false, false, 672, -16, -96},
    };
    for (const Case& c : cases)
    {
        // From the middle, unpaused.
        UseLevel("level_1_01", "orbels");
        level->SetPaused(false);
        cLevelTestAccess::SetEndTimer(*level, 0.0f);
        gui->SetMousePixel(800, 600);
        gui->Process(1.0f / 60.0f);
        UseLevel(c.name, c.type);
        level->SetPaused(c.paused);
        cLevelTestAccess::SetEndTimer(*level, c.endTimer);
        gui->SetMousePixel(int16_t(c.pointerX), 600);
        gui->Process(1.0f / 60.0f);
        EXPECT_EQ(!Image(HUD::kDropper)->IsFrozen(), c.dropperShown) << c.what;
        // A paused (or over) level leaves dropper and frame where the last frame put them.
        const bool still = c.dropperShown && level->IsPausedOrOver();
        if (c.dropperShown)
        {
            EXPECT_FLOAT_EQ(Image(HUD::kDropper)->GetX(), still ? 672 : c.dropperX) << c.what;
            EXPECT_FLOAT_EQ(Image(HUD::kDropper)->GetY(), still ? -16 : c.dropperY) << c.what;
        }
        EXPECT_FLOAT_EQ(Image(HUD::kCornerFrame)->GetX(), still ? 0 : c.cornerX) << c.what;
        EXPECT_FLOAT_EQ(Image(HUD::kCornerFrame)->GetY(), 1087.14f) << c.what;
    }
}

// The light takes the orbel's colour with 0x40 taken off its alpha: FF becomes BF and 80 becomes
// 40. An alpha of 20 would wrap to E0 without the stop at 0.
TEST_F(HudPlay, DropperLightTakesTheLoadedOrbelsColourLessAlpha)
{
    struct Case
    {
        const char* colour;
        cColor light;
    };
    const Case cases[] = {
        {"FF00FF00", 0xBF00FF00},
        {"80102030", 0x40102030},
        {"40FFFFFF", 0x00FFFFFF},
        // Not enough alpha to lower: it stops at transparent rather than wrapping to nearly opaque.
        {"20FF0000", 0x00FF0000},
    };
    // Lives on the stack while the level is given its address, so the level must be told to let go
    // of it before the test ends. The last step below does that.
    ceOrbel orbel;
    cLevelTestAccess::SetLoadedOrbel(*level, &orbel);
    for (const Case& c : cases)
    {
        // The property is registered on the first pass and just given a new value on later ones.
        if (orbel.FindProperty("Color"))
            orbel.SetStringProperty("Color", c.colour);
        else
            orbel.RegisterStringProperty(9000, 0, "Color", c.colour);
        Run(0.55f);
        EXPECT_EQ(Image(HUD::kDropperLight)->GetColour(), c.light) << c.colour;
    }
    cLevelTestAccess::SetLoadedOrbel(*level, nullptr);
    Run(0.55f);
    // Here the colour part is zero as well, unlike the faded colours above, which keep their red,
    // green and blue.
    EXPECT_EQ(Image(HUD::kDropperLight)->GetColour(), 0x00000000u) << "no loaded orbel";
}

TEST_F(HudPlay, PlayfieldEventsReachTheLevelAndAnEarlyPressDismissesTheTitle)
{
    SetLevelText("NameText", "GUI_PAUSED");
    hud->SetMode(HUD::kModeLevelStart);
    // 2.5 s into the level start the title is up, and the press below comes well before the
    // five-second limit.
    Run(2.5f);
    ASSERT_EQ(Image(HUD::kTitleBand)->GetColour(), 0x80000000u);
    level->events.clear();
    hud->OnEvent(hud, MouseDown, -1, 0, 0, nullptr);
    ASSERT_EQ(level->events.size(), 1u) << "the press still reaches the level";
    EXPECT_EQ(level->events[0].sender, hud);
    EXPECT_EQ(level->events[0].code, MouseDown);
    Run(0.45f);
    EXPECT_EQ(Image(HUD::kTitleBand)->GetColour(), 0x00000000u) << "dismissed";
    // After five seconds a press is only passed on.
    Run(2.5f);
    // The band was dismissed earlier, so it is put back by hand. If a late press still dismissed
    // it, the colour check half a second on would show it.
    Image(HUD::kTitleBand)->SetColour(0x80000000);
    hud->OnEvent(hud, MouseDown, -1, 0, 0, nullptr);
    hud->OnEvent(hud, Click, -1, 0, 0, nullptr);
    EXPECT_EQ(level->events.size(), 3u);
    Run(0.5f);
    EXPECT_EQ(Image(HUD::kTitleBand)->GetColour(), 0x80000000u);
    // A level without a name takes no events.
    cLevelTestAccess::SetName(*level, "");
    hud->OnEvent(hud, Click, -1, 0, 0, nullptr);
    EXPECT_EQ(level->events.size(), 3u);
}

// Presses reach play only on the in-game page: the click that ends the last cut-scene page leads
// through the transition and the load into the next level, and the clicks a player repeats meanwhile,
// or gives on a dialog over play, drop no orbel there.
TEST_F(HudPlay, OnlyTheInGamePageGivesPressesToPlay)
{
    menutest::RecordingHost host;
    UseMenuHost(&host);
    using M = cMenuInterface;
    struct Step
    {
        const char* name;
        int32_t page;
        bool reaches;
    };
    const Step steps[] = {
        {"in play", M::kPageInGame, true},
        {"pause dialog", kPauseDialog, false},
        {"back in play", M::kPageInGame, true},
        {"transition", M::kPageTransition, false},
        {"loading", M::kPageLoading, false},
        {"level load", M::kPageLevelLoad, false},
        {"next level in play", M::kPageInGame, true},
        {"episode page", M::kPageEpisodes, false},
    };
    for (const Step& step : steps)
    {
        GoTo(step.page);
        level->events.clear();
        hud->OnEvent(hud, MouseDown, -1, 0, 0, nullptr);
        hud->OnEvent(hud, Click, -1, 0, 0, nullptr);
        // The third event comes from a task icon, which passes presses on through the HUD. The
        // page must hold that way back as well, hence 3 events or none.
        hud->OnEvent(Image(HUD::kTaskIcon), MouseDown, -1, 0, 0, nullptr);
        EXPECT_EQ(level->events.size(), step.reaches ? 3u : 0u) << step.name;
    }
    // The recording host is a local of this test, so the menu gets another host before it goes out
    // of scope.
    menu->SetHost(GameMenuHost());
}

// The power-up tile stands in the right lane, within the launcher's reach: a press that goes down on
// its picture belongs to it alone (a click there buys, never drops), and a press that goes down on the
// play field, the clear border of the tile's square included, is a drop alone, wherever the button
// comes up. While the tile slides in or out the place it stands at is still its own: a press there
// that misses the moving tile does not drop.
TEST_F(HudPlay, TheOfferTileAndTheLauncherNeverShareAPress)
{
    using M = cMenuInterface;
    menutest::RecordingHost host;
    host.levelName = "level_1_05";
    host.levelTexts["Type"] = "orbels";
    host.levelStates["level_1_03"] = 1;
    host.numbers["StarCoins"] = 100.0f;
    host.ListPowerUpDrops();
    UseMenuHost(&host);
    // With the menu in the GUI beside the HUD, real mouse presses are routed to one or the other,
    // which is what this test is about. Calling OnEvent directly, as other tests do, would skip
    // that choice. The menu is taken out again at the end.
    gui->AddWidget(menu);
    gui->SortWidgets();
    const cButton* tile = menu->Shared().offerPanel;
    // The tile's square runs from 1461 to 1601 across and from 256 to 396 down, with its middle at
    // 1531, 326. The field point lies 100 units to the left of it, at 1361.
    const float tileLeft = 1600.0f - 139.0f, tileTop = 256.0f, tileSize = 140.0f;
    const float tileX = tileLeft + tileSize / 2.0f, tileY = tileTop + tileSize / 2.0f;
    const float fieldX = tileLeft - 100.0f;
    enum Phase
    {
        kStanding,
        kArriving, // a quarter second into its slide in
        kLeaving,  // a quarter second into its slide out, the offer withdrawn
    };
    struct Case
    {
        const char* what;
        Phase phase;
        float downX, downY, upX, upY;
        bool buys, drops;
    };
    // The pairs straddle the picture's edges: x 1470 is on the picture and 1465 in the clear
    // border, y 383 is on it and 392 below it. Where the button goes down decides who owns the
    // press. Going down on the tile and up on the field does nothing, as a purchase needs both on
    // the tile, while going down on the field drops even if it ends on the tile.
    const Case cases[] = {
        {"on the tile", kStanding, tileX, tileY, tileX, tileY, true, false},
        {"on the picture's left edge", kStanding, tileLeft + 9.0f, tileY, tileLeft + 9.0f, tileY, true,
         false},
        {"on the picture's lower edge", kStanding, tileX, tileTop + tileSize - 13.0f, tileX,
         tileTop + tileSize - 13.0f, true, false},
        // The picture's frame lies inside the tile's square: the clear border is the field's.
        {"beside the picture, within the square", kStanding, tileLeft + 4.0f, tileY, tileLeft + 4.0f, tileY,
         false, true},
        {"below the picture, within the square", kStanding, tileX, tileTop + tileSize - 4.0f, tileX,
         tileTop + tileSize - 4.0f, false, true},
        {"field left of the tile", kStanding, tileLeft - 8.0f, tileY, tileLeft - 8.0f, tileY, false, true},
        {"field below the tile", kStanding, tileX, tileTop + tileSize + 8.0f, tileX,
         tileTop + tileSize + 8.0f, false, true},
        {"field above the tile", kStanding, tileX, tileTop - 8.0f, tileX, tileTop - 8.0f, false, true},
        {"down on the tile, up on the field", kStanding, tileX, tileY, fieldX, tileY, false, false},
        {"down on the field, up on the tile", kStanding, fieldX, tileY, tileX, tileY, false, true},
        {"on the tile as it slides in", kArriving, 1590.0f, tileY, 1590.0f, tileY, true, false},
        {"where the arriving tile comes to stand", kArriving, tileLeft + 9.0f, tileY, tileLeft + 9.0f, tileY,
         false, false},
        {"field beside the arriving tile", kArriving, tileLeft - 8.0f, tileY, tileLeft - 8.0f, tileY, false,
         true},
        {"where the leaving tile stood", kLeaving, tileLeft + 9.0f, tileY, tileLeft + 9.0f, tileY, false,
         false},
        {"field below the leaving tile", kLeaving, tileX, tileTop + tileSize + 8.0f, tileX,
         tileTop + tileSize + 8.0f, false, true},
    };
    // Runs a frame after moving the pointer, so the GUI knows what lies under it before the button
    // changes.
    const auto pointAt = [this](float x, float y)
    {
        gui->SetMousePixel(int16_t(x), int16_t(y));
        gui->Process(1.0f / 64.0f);
    };
    // Steps by quarter seconds. The small slack keeps a rounding error from adding a step: 30.25 s
    // is 121 steps.
    const auto runMenu = [this](float seconds)
    {
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.25f)
            menu->Update(0.25f, 0.25f);
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case meets a fresh offer: 30 s of waiting, then it is made (and 30 s later withdrawn).
        GoTo(kPauseDialog);
        GoTo(M::kPageInGame);
        host.paused = false;
        runMenu(30.25f);
        ASSERT_TRUE(menu->IsOfferShowing());
        // The offer is brought to rest and then left to run out its 30 s. The common step further
        // down puts the tile a quarter second into its way out, as it puts an arriving tile a
        // quarter second into its way in.
        if (c.phase == kLeaving)
        {
            menu->FinishMoves();
            runMenu(30.0f);
            ASSERT_FALSE(menu->IsOfferShowing());
        }
        if (c.phase == kStanding)
            menu->FinishMoves();
        else
            runMenu(0.25f);
        // Confirms that the phase was really reached. If the tile already stood still, the sliding
        // cases would just repeat the standing ones.
        ASSERT_EQ(tile->IsMoving(), c.phase != kStanding);
        // Cleared after the waiting, so that the counts below hold nothing but what this press
        // caused.
        host.calls.clear();
        level->events.clear();
        pointAt(c.downX, c.downY);
        gui->OnMouseDown(0);
        gui->Process(1.0f / 64.0f);
        pointAt(c.upX, c.upY);
        gui->OnMouseUp(0);
        gui->Process(1.0f / 64.0f);
        int bought = 0;
        for (const std::string& call : host.calls)
            bought += call.rfind("LoadPowerUp", 0) == 0;
        int drops = 0;
        for (const RecordingLevel::Event& e : level->events)
            drops += e.code == MouseDown;
        EXPECT_EQ(bought, c.buys ? 1 : 0);
        EXPECT_EQ(drops, c.drops ? 1 : 0);
    }
    gui->RemoveWidget(menu);
    menu->SetHost(GameMenuHost());
}

// A hint on the centre line (the level's "tutorial") goes when the level is decided, also while the
// level's own timer for it stands still behind the result.
TEST_F(HudPlay, ACentreHintGoesWhenTheLevelIsDecided)
{
    cText* hint = Text(HUD::kCentreText);
    hud->ShowCentreText("GUI_PAUSED");
    Run(1.0f);
    ASSERT_EQ(ColorAlpha(hint->GetTopColour()), 0xFFu);
    // An end timer above 0 marks the level as decided. The hint then has to fade with no call from
    // the level to hide it.
    cLevelTestAccess::SetEndTimer(*level, 0.1f);
    Run(1.05f);
    EXPECT_EQ(ColorAlpha(hint->GetTopColour()), 0u);
    EXPECT_EQ(ColorAlpha(hint->GetBottomColour()), 0u);
    EXPECT_EQ(TextOf(HUD::kCentreText), "Paused") << "only faded";
    // The next level's hints show again.
    cLevelTestAccess::SetEndTimer(*level, 0.0f);
    hud->ShowCentreText("GUI_OK");
    Run(1.0f);
    EXPECT_EQ(ColorAlpha(hint->GetTopColour()), 0xFFu);
}

// Sends the events as if they came from an icon: entering and leaving switch the description's
// frozen state, and presses go on to the level.
TEST_F(HudPlay, TaskIconsShowTheirDescriptionsAndPassPressesOn)
{
    cInterfaceObject* icon = hud->GetWidget(HUD::kTaskIcon + 1);
    cText* description = Text(HUD::kTaskDescription + 1);
    hud->OnEvent(icon, MouseEnter, -1, 0, 0, nullptr);
    EXPECT_FALSE(description->IsFrozen());
    hud->OnEvent(icon, MouseLeave, -1, 0, 0, nullptr);
    EXPECT_TRUE(description->IsFrozen());
    // Once the level is decided hovering shows nothing; leaving always hides.
    cLevelTestAccess::SetEndTimer(*level, 0.5f);
    hud->OnEvent(icon, MouseEnter, -1, 0, 0, nullptr);
    EXPECT_TRUE(description->IsFrozen());
    // Shown by hand, as hovering no longer does it. Leaving then has something to hide.
    description->SetFrozen(false);
    hud->OnEvent(icon, MouseLeave, -1, 0, 0, nullptr);
    EXPECT_TRUE(description->IsFrozen());
    level->events.clear();
    for (int code : {MouseDown, Click, MouseMove})
        hud->OnEvent(icon, code, -1, 7, 0, nullptr);
    // Three events go in and two come out: the press and the click are passed on, the move is not.
    // The assert also guards the indexing below.
    ASSERT_EQ(level->events.size(), 2u);
    EXPECT_EQ(level->events[0].sender, hud) << "with the HUD as sender";
    EXPECT_EQ(level->events[1].code, Click);
    EXPECT_FLOAT_EQ(level->events[1].x, 7);
}

// Presses the menu button in different modes, pages and level types. It pauses the level and goes
// to page 21 from pages 16 and 12 in play, leaves from the map to page 7 with a next level named,
// and does nothing in the remaining cases.
TEST_F(HudPlay, MenuButtonOpensThePauseOnlyWhilePlayingInGame)
{
    struct Case
    {
        const char* what;
        const char* name;
        const char* type;
        int32_t page;
        bool levelStart; // mode 1 instead of 2
        bool paused;
        int32_t pageAfter;
        const char* nextLevel;
    };
    const Case cases[] = {
        {"in game", "level_1_01", "orbels", 16, false, true, 21, ""},
        {"page 12", "level_d_01", "quest", 12, false, true, 21, ""},
        {"another page", "level_1_01", "orbels", 22, false, false, 22, ""},
        {"level start", "level_1_01", "orbels", 16, true, false, 16, ""},
        {"cut-scene", "level_1_03c", "cinematics", 16, false, false, 16, ""},
        {"map", "level_map", "map", 16, false, false, 7, "level_m_01"},
    };
    for (const Case& c : cases)
    {
        UseLevel(c.name, c.type);
        level->SetPaused(false);
        menu->AppendNextLevelName("");
        hud->SetMode(HUD::kModeLevelStart);
        // Without this run the HUD stays in mode 1, which is what the level start case needs.
        if (!c.levelStart)
            Run(2.05f);
        menu->SetPage(c.page, 0);
        hud->OnEvent(hud->GetMenuButton(), Click, -1, 0, 0, nullptr);
        EXPECT_EQ(level->IsPaused(), c.paused) << c.what;
        EXPECT_EQ(menu->GetPage(), c.pageAfter) << c.what;
        EXPECT_EQ(std::string(menu->GetNextLevelName().CStr()), c.nextLevel) << c.what;
    }
}

TEST_F(HudPlay, TaskIconsAndDecidedTasksLaunchHalosOverTheIcon)
{
    // Registered before the first task is set, because the row launches a halo in its very first
    // frame.
    level->AddPrototype(new ceProjectile());
    // Collects the living projectiles among the level's children; children of other types and dead
    // projectiles are passed over.
    const auto halos = [this]
    {
        std::vector<ceProjectile*> out;
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (auto* p = dynamic_cast<ceProjectile*>(level->GetChild(i)); p && !p->IsDead())
                out.push_back(p);
        return out;
    };
    SetTask(1, TaskSlot::kAtOnce, TaskSlot::kActive, 4);
    Run(1.0f / 60.0f);
    ASSERT_EQ(halos().size(), 1u) << "the icon comes in with a halo";
    EXPECT_EQ(halos()[0]->GetKind(), 10);
    // 1328 and 1072 plus 64 each way puts the halo at 1392, 1136.
    EXPECT_FLOAT_EQ(halos()[0]->GetLocalPosition().x, 1328 + 64);
    EXPECT_FLOAT_EQ(halos()[0]->GetLocalPosition().y, 1072 + 64);
    Run(1.1f);
    SetTask(1, TaskSlot::kAtOnce, TaskSlot::kDone, 4);
    Run(1.0f / 60.0f);
    ASSERT_EQ(halos().size(), 2u) << "and the completion with another";
    for (ceProjectile* halo : halos())
    {
        EXPECT_EQ(halo->GetKind(), 10);
        EXPECT_FLOAT_EQ(halo->GetLocalPosition().x, 1328 + 64);
    }
    Run(2.0f);
    // The count is still two, so the first halos have not died in the meantime and no third one
    // was added.
    EXPECT_EQ(halos().size(), 2u) << "nothing more while the state stays";
}

// Follows the meter from empty through rising and recolouring to its fade and the next level
// start. The markers are placed at random, so the test replays the HUD's own draws to know where
// the first one must be.
TEST_F(HudPlay, TreasureMeterMarkersStackAsTheMeterRises)
{
    auto* orbel = new cModule();
    orbel->SetName("orbel_11");
    orbel->RegisterStringProperty(9000, 0, "ImageGlow", "orbels/orbel_11_glow");
    auto* other = new cModule();
    other->SetName("orbel_04");
    other->RegisterStringProperty(9000, 0, "ImageGlow", "orbels/orbel_04_glow");
    cGameTestAccess::Orbels(*game).Insert(orbel);
    cGameTestAccess::Orbels(*game).Insert(other);
    UseLevel("level_1_01", "quest");
    cLevelTestAccess::SetMeter(*level, 1, 4, 0.0f);
    hud->SetMode(HUD::kModeLevelStart);
    Run(0.5f);
    EXPECT_EQ(hud->GetMarkerCount(), 0) << "an empty meter has none";
    // Half full (y 448): one a frame, 44 apart, while the next stays above the level's y - 32.
    cLevelTestAccess::SetMeterLevel(*level, 0.5f);
    // Copied before the frame that makes the first marker. The three draws below have to be in the
    // HUD's own order, size, then y, then x, or each check would get another's number.
    cRandom draws = hud->GetRandom();
    Run(1.0f / 60.0f);
    ASSERT_EQ(hud->GetMarkerCount(), 1);
    const float size = draws.Float(1.0f), dy = draws.Float(1.0f), dx = draws.Float(1.0f);
    auto* first = static_cast<cSprite*>(hud->GetMarker(0));
    // The random part makes the marker 128 to 176 wide and shifts it by up to 6 units in x around
    // 68 and up to 8 in y around 418.
    EXPECT_FLOAT_EQ(first->GetWidth(), 128 + 48 * size);
    EXPECT_FLOAT_EQ(first->GetPosition().x, 68 + 12 * dx - 6);
    EXPECT_FLOAT_EQ(first->GetPosition().y, 610 - 192 + 16 * dy - 8);
    EXPECT_EQ(std::string(first->GetFirstTexture()->GetName().CStr()), "orbels/orbel_11_glow");
    EXPECT_EQ(Image(HUD::kMeterBody)->GetModelCount(), 2) << "a model of the meter body";
    Run(0.1f);
    EXPECT_EQ(hud->GetMarkerCount(), 4);
    // With four markers at 44 apart, the next one would stand at 610 - 176 = 434. It is not placed
    // until the meter rises further.
    EXPECT_FLOAT_EQ(hud->GetNextMarkerY(), 610 - 4 * 44);
    // A colour carried to the meter shows in the next markers.
    hud->SetMarkerOrbel(3);
    cLevelTestAccess::SetMeterLevel(*level, 0.6f);
    Run(1.0f / 60.0f);
    ASSERT_EQ(hud->GetMarkerCount(), 5);
    EXPECT_EQ(std::string(hud->GetMarker(4)->GetFirstTexture()->GetName().CStr()), "orbels/orbel_04_glow");
    Run(0.55f);
    EXPECT_EQ(hud->GetMarker(0)->GetColor(), 0xC0FFFFFFu);
    hud->FadeOutMeter();
    Run(0.55f);
    for (int32_t i = 0; i < hud->GetMarkerCount(); ++i)
        EXPECT_EQ(hud->GetMarker(i)->GetColor(), 0x00FFFFFFu) << i;
    // The next level start takes them away with the meter body.
    hud->SetMode(HUD::kModeLevelStart);
    EXPECT_EQ(hud->GetMarkerCount(), 0);
    EXPECT_EQ(Image(HUD::kMeterBody)->GetModelCount(), 1);
    // The modules are taken out of the game's list before they are deleted, so that the list is
    // not left pointing at freed objects.
    cGameTestAccess::Orbels(*game).RemoveElement(orbel);
    cGameTestAccess::Orbels(*game).RemoveElement(other);
    delete orbel;
    delete other;
}

// The glow needs a full meter and a time that has not run out. The test holds one condition back
// at a time: first 3 of 4, then 4 of 4 at 1 s, then 4 of 4 at 8.5 s.
TEST_F(HudPlay, AFullMeterGlowsUntilItsTimeIsUp)
{
    UseLevel("level_1_01", "quest");
    hud->SetMode(HUD::kModeLevelStart);
    cLevelTestAccess::SetMeter(*level, 3, 4, 0.0f);
    Run(1.0f);
    EXPECT_EQ(Image(HUD::kMeterGlow)->GetColour(), kClear) << "not full";
    cLevelTestAccess::SetMeter(*level, 4, 4, 1.0f);
    Run(0.55f);
    EXPECT_EQ(Image(HUD::kMeterGlow)->GetColour(), kWhite);
    cLevelTestAccess::SetMeter(*level, 4, 4, 8.5f);
    Run(2.05f);
    EXPECT_EQ(Image(HUD::kMeterGlow)->GetColour(), kClear);
    // The meter is still full here, so a glow that looked at the count alone would light up again.
    Run(1.0f);
    EXPECT_EQ(Image(HUD::kMeterGlow)->GetColour(), kClear) << "and stays out";
}
