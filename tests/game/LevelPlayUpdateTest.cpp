// LevelPlayUpdateTest.cpp -- the level's frame: music, time tasks, fixed steps, the launcher, ends, the
// runner
#include "LevelPlaySupport.h"

#include "entities/ceOrbel.h"

using namespace playtest;
using A = cLevelPlayTestAccess;

namespace
{
// An orbel that counts the simulation steps it is moved by.
class CountingOrbel : public ceOrbel
{
  public:
    int32_t steps = 0;
    void Update(float dt, float frameDt) override
    {
        // A call with a dt of zero or less moves nothing forward in time, so it is left out: steps
        // counts only the calls that advance the simulation.
        if (dt > 0.0f)
            ++steps;
        ceOrbel::Update(dt, frameDt);
    }
};

// Most cases build their own level through Play, so no orbel, slot or flag carries over. Where
// rows share one level, their order matters, because each row starts from the state the row before
// it left.
class LevelUpdateTest : public LevelPlayTest
{
  protected:
    void SetUp() override
    {
        LevelPlayTest::SetUp();
        LoadTexts({{"GUI_LEVELCOMPLETED", "Level %s-%s"}});
    }
    // A fresh level of that name and type.
    void Play(const char* name, const char* type)
    {
        // Replaces the level of the previous case. The tests use a pointer from AddOrbel only
        // until the next Play, and mLinks survives, so its fields and recorded calls have to be
        // reset by hand.
        mLevel = std::make_unique<cLevel>();
        mLevel->SetPlayLinks(&mLinks);
        for (const char* text : {"Type", "EndText", "AmbientSfx", "NextLevel"})
            SetLevelText(text, "");
        // The guard keeps the property from being registered twice when the level already has it.
        if (!mLevel->FindProperty("Pachinko"))
            mLevel->RegisterProperty(-1, 0.0f, 0, "Pachinko");
        mLevel->Load(name, false);
        mLinks.page = 16;
        // Type and NextLevel are set after Load so that the values of the test win over whatever
        // loading left in them.
        SetLevelText("Type", type);
        SetLevelText("NextLevel", "level_9_99");
    }
    CountingOrbel* AddOrbel(const char* kind, float x, float y)
    {
        CountingOrbel* orbel = new CountingOrbel();
        orbel->LoadDefinition(kind);
        orbel->AttachAs(mLevel.get(), kind);
        orbel->SetPositionXYZ(x, y, 0.0f);
        return orbel;
    }
    void Frames(int32_t n, float dt)
    {
        // Both time arguments get the same dt, so simulation time and frame time never drift apart
        // in these tests.
        for (int32_t i = 0; i < n; ++i)
            mLevel->Update(dt, dt);
    }
    // Returns a reference, so a test can assign a whole slot as {kind, state, target} and later
    // read what the level made of it.
    TaskSlot& Slot(int32_t i) { return mLevel->GetTaskSlot(i); }
};
} // namespace

// All rows run on one level, and the flag left by one row is the start of the next. That is how
// the third row can show that music already switched is not started again.
TEST_F(LevelUpdateTest, LowTimeSwitchesToTheTimerMusicAndBack)
{
    Play("level_1_01", "normal");
    Slot(0) = {TaskSlot::kTime, TaskSlot::kActive, 38};
    mLinks.musicPosition = 4242;
    struct Step
    {
        const char* what;
        int32_t target;
        bool device;
        std::vector<std::string> music;
        bool on;
    };
    // The limit lies between 38 and 37: a target of 38 is still normal, 37 is low. The last number
    // of the resume call, 4242, is the position set in mLinks above, so the menu music goes on
    // from there instead of restarting.
    const Step steps[] = {
        {"38 s left is not low time", 38, true, {}, false},
        {"37 s starts the timer music", 37, true, {"Music music/orbels_timer 1 1 1 0"}, true},
        {"it plays on while time is low", 20, true, {}, true},
        {"an extra-time orbel resumes the menu music where it was",
         38,
         true,
         {"Music music/menu 1 2 3.5 4242"},
         false},
        {"without a device nothing switches", 37, false, {}, false},
    };
    for (const Step& s : steps)
    {
        Slot(0).target = s.target;
        mLinks.hasMusic = s.device;
        mLinks.calls.clear();
        // A frame of zero length keeps the countdown from changing the target that the row has
        // just set.
        mLevel->Update(0.0f, 0.0f);
        EXPECT_EQ(mLinks.Calls("Music"), s.music) << s.what;
        EXPECT_EQ(A::TimerMusic(*mLevel), s.on) << s.what;
    }
    // Without a device the flag still clears when low time ends.
    A::TimerMusic(*mLevel) = true;
    Slot(0).target = 50;
    mLevel->Update(0.0f, 0.0f);
    EXPECT_FALSE(A::TimerMusic(*mLevel));
}

// Each row starts with a target of 10 and runs one frame of 0.1 s. The target drops by one only
// when the elapsed time passes a whole second and nothing holds the countdown.
TEST_F(LevelUpdateTest, TimeTasksCountWholeSecondsOnceTheLevelIsUnderWay)
{
    struct Case
    {
        const char* what;
        float levelTime;
        float elapsed;
        bool paused;
        int32_t waitMode;
        int32_t targetAfter;
        int32_t stateAfter;
        // The title band with the instruction is up, and the drops made so far.
        bool title = false;
        int32_t dropped = 0;
    };
    // From 0.95 the frame reaches 1.05 and passes a whole second, so 10 becomes 9; from 0.5 it
    // reaches only 0.6. In the third row the level time goes from 1.85 to 1.95, still within the
    // first 2 s, so the same crossing does not count.
    const Case cases[] = {
        {"a whole second passes", 3.0f, 0.95f, false, 6, 9, TaskSlot::kActive},
        {"no whole second passes", 3.0f, 0.5f, false, 6, 10, TaskSlot::kActive},
        {"the first second while T is at most 2", 1.85f, 0.95f, false, 6, 10, TaskSlot::kActive},
        {"paused", 3.0f, 0.95f, true, 6, 10, TaskSlot::kActive},
        {"a speech is shown", 3.0f, 0.95f, false, 4, 10, TaskSlot::kActive},
        {"the instruction is still up", 3.0f, 0.95f, false, 6, 10, TaskSlot::kActive, true, 0},
        {"a drop made under the instruction", 3.0f, 0.95f, false, 6, 9, TaskSlot::kActive, true, 1},
    };
    for (const Case& c : cases)
    {
        Play("level_1_01", "normal");
        Slot(1) = {TaskSlot::kTime, TaskSlot::kActive, 10};
        A::TimerStarted(*mLevel) = true;
        A::LevelTime(*mLevel) = c.levelTime;
        A::Elapsed(*mLevel) = c.elapsed;
        A::Paused(*mLevel) = c.paused;
        A::WaitMode(*mLevel) = c.waitMode;
        A::Dropped(*mLevel) = c.dropped;
        mLinks.titleShowing = c.title;
        mLevel->Update(0.1f, 0.1f);
        EXPECT_EQ(Slot(1).target, c.targetAfter) << c.what;
        EXPECT_EQ(Slot(1).state, c.stateAfter) << c.what;
        // Elapsed time stands still only while paused or under the instruction before the first
        // drop. During a speech it runs on to 1.05 although the target stays at 10, so that second
        // is not taken off later. It is not reset after a whole second either.
        const bool held = c.paused || (c.title && c.dropped == 0);
        EXPECT_FLOAT_EQ(A::Elapsed(*mLevel), held ? c.elapsed : c.elapsed + 0.1f) << c.what;
    }
    // The last row left the title showing. With no drop made on the fresh level it would hold the
    // countdown, and the task below could not fail.
    mLinks.titleShowing = false;
    // The last second fails the task; a failed time task does not end the level by itself.
    Play("level_1_01", "normal");
    Slot(0) = {TaskSlot::kTime, TaskSlot::kActive, 1};
    A::TimerStarted(*mLevel) = true;
    A::LevelTime(*mLevel) = 5.0f;
    A::Elapsed(*mLevel) = 0.95f;
    mLevel->Update(0.1f, 0.1f);
    EXPECT_EQ(Slot(0).state, TaskSlot::kFailed);
    // An end timer of zero means the end sequence has not begun.
    EXPECT_EQ(mLevel->GetEndTimer(), 0.0f);
}

// The step is 0.005 s multiplied by the slow-motion factor. Slow frames raise the factor, which
// makes the steps longer and so limits how many run in one frame.
TEST_F(LevelUpdateTest, FixedStepsFollowTheFrameWithSlowMotion)
{
    struct Case
    {
        const char* what;
        float accumulator;
        float dt;
        bool paused;
        int32_t steps;
        float factor;
    };
    // At 60 Hz, 0.016667 / 0.005 gives 3.33, so 3 whole steps run. A frame of 0.004 s is shorter
    // than one step and runs none.
    const Case cases[] = {
        {"a 60 Hz frame", 0.0f, 1.0f / 60.0f, false, 3, 1.0f},
        // q = 0.05 > 0.033: the factor becomes 1.05 and 0.05 / 0.00525 gives 9 steps.
        {"a 0.05 s frame", 0.0f, 0.05f, false, 9, 1.05f},
        {"a frame too short for a step", 0.0f, 0.004f, false, 0, 1.0f},
        {"paused: no step", 0.0f, 0.05f, true, 0, 1.0f},
    };
    for (const Case& c : cases)
    {
        Play("level_1_01", "orbels");
        A::Initialised(*mLevel) = true;
        A::Accumulator(*mLevel) = c.accumulator;
        A::SlowMotion(*mLevel) = 1.0f;
        A::Paused(*mLevel) = c.paused;
        CountingOrbel* orbel = AddOrbel("orbel_01", 800.0f, 600.0f);
        const float timeBefore = A::LevelTime(*mLevel);
        mLevel->Update(c.dt, c.dt);
        EXPECT_EQ(orbel->steps, c.steps) << c.what;
        EXPECT_NEAR(A::SlowMotion(*mLevel), c.factor, 1e-5f) << c.what;
        // Level time advances by the whole frame, not by the steps run: the 60 Hz frame adds
        // 0.016667 s although its three steps cover only 0.015 s. A pause stops both.
        EXPECT_FLOAT_EQ(A::LevelTime(*mLevel), c.paused ? timeBefore : timeBefore + c.dt) << c.what;
        A::Paused(*mLevel) = false;
    }
}

TEST_F(LevelUpdateTest, TheLauncherStaysBetweenTheWallsAndKnocksOnThem)
{
    struct Case
    {
        const char* level;
        float pointerX;
        float launcherX;
        const char* sound;
    };
    // The limits lie evenly about x = 800: 53 and 1547 are 747 away, while the narrower level_e_01
    // has 463 and 1137, 337 away. The second row moves the pointer from 10 to 20, both beyond the
    // wall, so the launcher is already resting there and does not knock again.
    const Case cases[] = {
        {"level_1_01", 10.0f, 53.0f, "Sound sfx/orbel_metalhit2"},
        {"level_1_01", 20.0f, 53.0f, nullptr},
        {"level_1_01", 700.0f, 700.0f, nullptr},
        {"level_1_01", 1590.0f, 1547.0f, "Sound sfx/orbel_metalhit2"},
        {"level_e_01", 100.0f, 463.0f, "Sound sfx/orbel_metalhit2"},
        {"level_e_01", 1500.0f, 1137.0f, "Sound sfx/orbel_metalhit2"},
    };
    std::string level;
    for (const Case& c : cases)
    {
        // Rows of the same level keep the level object, because whether a knock sounds depends on
        // where the launcher was before.
        if (level != c.level)
            Play(c.level, "orbels");
        level = c.level;
        mLinks.pointer = cVector3(c.pointerX, 600.0f, 0.0f);
        mLinks.calls.clear();
        // The launcher reaches the pointer or the wall within a single frame of zero length, so
        // its movement does not depend on dt.
        mLevel->Update(0.0f, 0.0f);
        EXPECT_EQ(mLevel->GetLauncherX(), c.launcherX) << c.level << " " << c.pointerX;
        const std::vector<std::string> knocks = mLinks.Calls("Sound sfx/orbel_metalhit2");
        EXPECT_EQ(knocks.size(), c.sound ? 1u : 0u) << c.level << " " << c.pointerX;
        if (c.sound && !knocks.empty())
        {
            // The knock is panned by side and not by distance: 53 and 463 both expect -0.666667,
            // and 1547 and 1137 both expect 0.666667.
            EXPECT_NE(knocks[0].find(c.launcherX < 800.0f ? " -0.666667 " : " 0.666667 "), std::string::npos)
                << knocks[0];
        }
    }
}

TEST_F(LevelUpdateTest, EachLevelTypeEndsByItsOwnRule)
{
    struct Case
    {
        const char* what;
        const char* level;
        const char* type;
        const char* orbelKind; // one free orbel on the field, or none
        int32_t matched;
        float levelTime;
        int32_t hiddenLeft;
        bool ends;
    };
    // The same ordinary orbel gives different answers: it does not stop an orbels level from
    // ending, but it does stop a quest, which needs the field free of orbels, and it stops
    // level_d_01, where it counts as a goal.
    const Case cases[] = {
        {"orbels: no goal orbel left after a match", "level_1_01", "orbels", "orbel_01", 1, 1.0f, 0, true},
        {"orbels: no match counted yet", "level_1_01", "orbels", "orbel_01", 0, 1.0f, 0, false},
        {"orbels: a figure is still there", "level_1_01", "orbels", "orbel_fig01", 1, 1.0f, 0, false},
        {"orbels: never on the endless level", "level_e_01", "orbels", nullptr, 1, 1.0f, 0, false},
        {"quest: a free orbel is left", "level_1_01", "quest", "orbel_01", 1, 1.0f, 0, false},
        {"quest: nothing is left", "level_1_01", "quest", nullptr, 1, 1.0f, 0, true},
        {"hidden: within its first 5 s", "level_1_01", "hidden", nullptr, 0, 4.0f, 0, false},
        {"hidden: everything found", "level_1_01", "hidden", nullptr, 0, 6.0f, 0, true},
        {"hidden: something left to find", "level_1_01", "hidden", nullptr, 0, 6.0f, 2, false},
        {"relaxed: every orbel counts as a goal", "level_d_01", "orbels", "orbel_01", 1, 6.0f, 0, false},
        {"normal levels have no end rule", "level_1_01", "normal", nullptr, 1, 6.0f, 0, false},
    };
    for (const Case& c : cases)
    {
        Play(c.level, c.type);
        if (c.orbelKind)
            AddOrbel(c.orbelKind, 800.0f, 600.0f);
        A::Matched(*mLevel) = c.matched;
        A::LevelTime(*mLevel) = c.levelTime;
        // The second value is the number still to be found. The hidden rows turn on it: at 6 s, 0
        // left ends the level and 2 left does not.
        A::Goal(*mLevel, 0) = {7, c.hiddenLeft};
        // With a dt of zero the level time stays exactly as set, so the 4 s and 6 s rows fall
        // clearly on either side of the 5 s limit. The end has to show within this one frame.
        mLevel->Update(0.0f, 0.0f);
        EXPECT_EQ(mLevel->IsEnding(), c.ends) << c.what;
    }
}

// The last orbels fell out at the bottom after the last drop: no match is counted, and with no colour
// in play the launcher stays empty, so the field ends as cleared once the level has been played.
TEST_F(LevelUpdateTest, AFieldEmptiedWithoutAMatchEndsOnceItHasBeenPlayed)
{
    struct Case
    {
        const char* what;
        const char* type;
        const char* orbelKind;
        int32_t dropped;
        bool ends;
    };
    // The first and third rows have the same empty field and differ only in the drop count.
    // Without that condition a quest that starts with nothing on the field would end before the
    // player has done anything.
    const Case cases[] = {
        {"quest: emptied after drops", "quest", nullptr, 3, true},
        {"orbels: emptied after drops", "orbels", nullptr, 3, true},
        {"quest: nothing dropped yet", "quest", nullptr, 0, false},
        {"quest: an orbel is left to match", "quest", "orbel_01", 3, false},
    };
    for (const Case& c : cases)
    {
        Play("level_1_01", c.type);
        if (c.orbelKind)
            AddOrbel(c.orbelKind, 800.0f, 600.0f);
        A::Matched(*mLevel) = 0;
        A::Dropped(*mLevel) = c.dropped;
        A::LevelTime(*mLevel) = 10.0f;
        mLevel->Update(0.0f, 0.0f);
        EXPECT_EQ(mLevel->IsEnding(), c.ends) << c.what;
    }
}

// The field is empty with matches counted, so the first frame starts the end. The time task still
// has 30 s left and is done, the stars task is short of its 3 and fails, and the clear task waits
// for a later moment.
TEST_F(LevelUpdateTest, TheEndDecidesTheTasksAndClearsThePlayfield)
{
    Play("level_1_01", "quest");
    Slot(0) = {TaskSlot::kTime, TaskSlot::kActive, 30};
    Slot(1) = {TaskSlot::kStars, TaskSlot::kActive, 3};
    Slot(2) = {TaskSlot::kClear, TaskSlot::kActive, 0};
    A::Matched(*mLevel) = 3;
    A::TimerStarted(*mLevel) = true;
    mLevel->Update(0.0f, 0.0f);
    ASSERT_TRUE(mLevel->IsEnding());
    EXPECT_EQ(Slot(0).state, TaskSlot::kDone);
    EXPECT_EQ(Slot(1).state, TaskSlot::kFailed);
    EXPECT_EQ(Slot(2).state, TaskSlot::kActive);
    EXPECT_FALSE(A::TimerStarted(*mLevel));
    // A stone stays on the field (not a free orbel): the clear task is decided at 1.5 s.
    CountingOrbel* stone = AddOrbel("orbel_stone", 800.0f, 900.0f);
    // 16 frames of 0.1 s make 1.6 s, one frame beyond the 1.5 s mark, so rounding in the summed
    // floats cannot decide the result.
    Frames(16, 0.1f);
    EXPECT_EQ(Slot(2).state, TaskSlot::kDone);
    EXPECT_TRUE(stone->IsDissolving());
}

TEST_F(LevelUpdateTest, TheEndTextHoldsTheResultsUntilItIsDismissed)
{
    struct Case
    {
        const char* endText;
        bool says;
    };
    // NONE, 0 and an empty text all mean that nothing is said; any of them lets the results open
    // without a click.
    for (const Case& c : {Case{"NONE", false}, Case{"0", false}, Case{"", false}, Case{"END_1", true}})
    {
        Play("level_1_01", "orbels");
        SetLevelText("EndText", c.endText);
        // One frame of 0.1 s takes the end timer from 2.95 to 3.05, across the 3.0 s step where
        // the level is over and the text is said. Ten more frames bring it to about 4.05, past the
        // point where the results open.
        A::EndTimer(*mLevel) = 2.95f;
        mLinks.calls.clear();
        mLevel->Update(0.1f, 0.1f);
        EXPECT_TRUE(A::Over(*mLevel)) << c.endText;
        EXPECT_EQ(mLinks.Calls("Say"),
                  c.says ? std::vector<std::string>{"Say 800 750 'END_1' 0 6"} : std::vector<std::string>{})
            << c.endText;
        // 1 s after the 3.0 s step the results open on the in-game page, unless a speech holds them.
        Frames(10, 0.1f);
        EXPECT_EQ(mLinks.Calls("ShowLevelResult").size(), c.says ? 0u : 1u) << c.endText;
        if (c.says)
        {
            A::SayGuard(*mLevel) = 0.0f;
            mLevel->OnEvent(nullptr, 3, 0, 0.0f, 0.0f, nullptr);
            // Mode 6 is the mode in which no wait is pending, so dismissing the speech is what
            // lets the end go on to the results.
            EXPECT_EQ(A::WaitMode(*mLevel), 6);
            Frames(2, 0.1f);
            // The calls were last cleared before the 3.0 s step, so this counts the whole end: the
            // results open once, not again on the second frame.
            EXPECT_EQ(mLinks.Calls("ShowLevelResult").size(), 1u) << c.endText;
        }
    }
}

TEST_F(LevelUpdateTest, ACinematicLevelReachesItsResultWithoutPhysics)
{
    Play("level_1_02", "cinematics");
    A::Initialised(*mLevel) = true;
    A::WaitMode(*mLevel) = 1;
    A::WaitTime(*mLevel) = 0.5f;
    int32_t frames = 0;
    // The limit of 600 frames, 10 s of play, makes a level that never reaches its result fail the
    // checks below instead of looping forever.
    while (mLinks.Calls("ShowLevelResult").empty() && frames < 600)
    {
        mLevel->Update(1.0f / 60.0f, 1.0f / 60.0f);
        ++frames;
    }
    EXPECT_EQ(mLinks.Calls("ShowLevelResult").size(), 1u);
    // The wait of 0.5 s, then 3.0 s to 4.0 s of the end: about 1.5 s of frames.
    EXPECT_NEAR(float(frames) / 60.0f, 1.5f, 0.1f);
    // No frame time was ever gathered for fixed steps, which shows that the physics stayed off for
    // the whole level.
    EXPECT_EQ(A::Accumulator(*mLevel), 0.0f);
}

TEST_F(LevelUpdateTest, WaitModesEndAsTheirRulesSay)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        float waitTime;
        bool continueFlag;
        int32_t modeAfter;
        bool continueAfter;
        float waitAfter;
    };
    // A wait that ends lands in mode 6. In mode 1, 0.5 - 0.1 leaves 0.4, while 0.05 runs out and
    // is held at 0 instead of going negative. A click cuts the timed wait short but leaves the
    // continue flag set; the cut-scene page uses the flag up. Modes 3 and 4 stay as they are.
    const Case cases[] = {
        {"none", 0, 0.0f, false, 6, false, 0.0f},
        {"wait for interaction", 2, 0.0f, false, 6, false, 0.0f},
        {"timed wait running", 1, 0.5f, false, 1, false, 0.4f},
        {"timed wait running out", 1, 0.05f, false, 6, false, 0.0f},
        {"timed wait skipped by a click", 1, 5.0f, true, 6, true, 0.0f},
        {"wait for the win", 3, 0.0f, false, 3, false, 0.0f},
        {"after a speech", 4, 0.0f, true, 4, true, 0.0f},
        {"a cut-scene page without a click", 5, 0.0f, false, 5, false, 0.0f},
        {"a cut-scene page clicked", 5, 0.0f, true, 6, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        Play("level_1_01", "normal");
        A::WaitMode(*mLevel) = c.mode;
        A::WaitTime(*mLevel) = c.waitTime;
        A::Continue(*mLevel) = c.continueFlag;
        mLevel->Update(0.1f, 0.1f);
        EXPECT_EQ(A::WaitMode(*mLevel), c.modeAfter) << c.what;
        EXPECT_EQ(A::Continue(*mLevel), c.continueAfter) << c.what;
        EXPECT_NEAR(A::WaitTime(*mLevel), c.waitAfter, 1e-6f) << c.what;
    }
    // Queued lines run in order once the runner runs.
    Play("level_1_01", "normal");
    A::WaitMode(*mLevel) = 1;
    // The first frame leaves 0.05 s of the wait, so both lines stay queued. The second ends the
    // wait, and both lines run in that same frame.
    A::WaitTime(*mLevel) = 0.15f;
    A::QueueLine(*mLevel, "echo first");
    A::QueueLine(*mLevel, "echo second");
    mCapture.Clear();
    mLevel->Update(0.1f, 0.1f);
    EXPECT_EQ(A::PendingCount(*mLevel), 2);
    mLevel->Update(0.1f, 0.1f);
    EXPECT_EQ(A::PendingCount(*mLevel), 0);
    const std::string lines = mCapture.AllLines();
    EXPECT_LT(lines.find("first"), lines.find("second")) << lines;
}
