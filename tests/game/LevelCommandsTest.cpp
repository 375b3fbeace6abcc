// LevelCommandsTest.cpp -- each level-script command's effect on the level, as one table
#include <functional>
#include <vector>

#include "entities/ceTextHolder.h"
#include "entities/ceTile.h"
#include "game/LevelTestSupport.h"

namespace
{
using leveltest::LevelTest;

// One row of a command table: the script lines to run on a fresh level and the check of what they
// left behind.
struct CommandCase
{
    const char* what;
    std::vector<std::string> lines;
    // Takes the base fixture because LevelCommandsTest is defined further down. Checks that need
    // its helpers cast the reference down, which is valid since Check passes its own object.
    std::function<void(LevelTest&, cLevel&)> check;
};

// Runs the command rows and offers counting helpers. Members are public because the checks reach
// them through a LevelCommandsTest reference, and code in a class derived by TEST_F may not use
// protected members that way.
class LevelCommandsTest : public LevelTest
{
  public:
    void Check(const CommandCase& c)
    {
        SCOPED_TRACE(c.what);
        // The order matters: the level is reset first and the log cleared after it, so a message
        // written by the reset cannot satisfy or spoil a check on the log.
        level->Reset();
        log.Clear();
        for (const std::string& line : c.lines)
            Run(line);
        c.check(*this, *level);
    }
    using LevelTest::Child;
    using LevelTest::Hidden;
    using LevelTest::log;

    int32_t CountChildren(const char* type)
    {
        int32_t n = 0;
        // The comparison gives a bool, which adds 1 for a match and 0 otherwise. The other
        // counters below work the same way.
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            n += level->GetChild(i)->GetType().IsEqualText(type);
        return n;
    }
    static int32_t GoalCount(const std::vector<ceGameEntity*>& objects, int32_t slot)
    {
        int32_t n = 0;
        for (ceGameEntity* o : objects)
            n += o->GetGoalSlot() == slot;
        return n;
    }
    // Reads the dead flag through the pointers, so it must run before anything destroys the killed
    // objects.
    static int32_t DeadCount(const std::vector<ceGameEntity*>& objects)
    {
        int32_t n = 0;
        for (ceGameEntity* o : objects)
            n += o->IsDead();
        return n;
    }
    // Makes count hidden objects of one group, named prefix0, prefix1 and so on. The pointers
    // belong to the level and must not be used after its next Reset.
    std::vector<ceGameEntity*> HiddenSet(int32_t count, int32_t group, const char* prefix)
    {
        std::vector<ceGameEntity*> out;
        for (int32_t i = 0; i < count; ++i)
            out.push_back(Hidden(prefix + std::to_string(i), group));
        return out;
    }
};

// The runner's states and fields that plain commands set.
TEST_F(LevelCommandsTest, CommandsSetTheLevelState)
{
    const CommandCase cases[] = {
        {"Script queues its line as written",
         {"Script `say 100 200 'TALK_01' 0 3`", "Script waitforwin"},
         [](LevelTest&, cLevel& l)
         {
             // The lines are only queued, not run: waitforwin is pending while the wait mode is
             // still none. The backquotes around the first line are dropped, and the single quotes
             // inside it stay.
             ASSERT_EQ(l.GetPendingLineCount(), 2);
             EXPECT_STREQ(l.GetPendingLine(0).CStr(), "say 100 200 'TALK_01' 0 3");
             EXPECT_STREQ(l.GetPendingLine(1).CStr(), "waitforwin");
             EXPECT_EQ(l.GetWaitMode(), cLevel::kWaitNone);
         }},
        {"wait sets a timed wait",
         {"wait 2.5"},
         [](LevelTest&, cLevel& l)
         {
             EXPECT_EQ(l.GetWaitMode(), cLevel::kWaitTimed);
             EXPECT_FLOAT_EQ(l.GetWaitTime(), 2.5f);
             EXPECT_TRUE(l.IsWaiting());
         }},
        {"a wait time that is not finite runs as 0 with a log line",
         {"wait nan"},
         [](LevelTest& t, cLevel& l)
         {
             // The command still enters the timed wait, but with 0 in place of the NaN. A NaN is
             // false in every ordered comparison, so a countdown could not be tested against it.
             EXPECT_EQ(l.GetWaitMode(), cLevel::kWaitTimed);
             EXPECT_EQ(l.GetWaitTime(), 0.0f);
             EXPECT_TRUE(
                 static_cast<LevelCommandsTest&>(t).log.Logged("Wait time 'nan' is not a finite number"));
         }},
        {"an infinite wait time runs as 0",
         {"wait inf"},
         [](LevelTest&, cLevel& l) { EXPECT_EQ(l.GetWaitTime(), 0.0f); }},
        {"waituntilinteraction",
         {"waituntilinteraction"},
         [](LevelTest&, cLevel& l) { EXPECT_EQ(l.GetWaitMode(), cLevel::kWaitInteraction); }},
        {"waitforwin",
         {"waitforwin"},
         [](LevelTest&, cLevel& l) { EXPECT_EQ(l.GetWaitMode(), cLevel::kWaitForWin); }},
        {"csnext waits for a click on the page",
         {"csnext"},
         [](LevelTest&, cLevel& l)
         {
             // The page counts as dialogue as well as a wait, so both are checked.
             EXPECT_EQ(l.GetWaitMode(), cLevel::kWaitCutscenePage);
             EXPECT_TRUE(l.IsInDialogue());
         }},
        {"say waits for a click after its guard",
         {"say 100 200 TALK_01 1 2"},
         [](LevelTest&, cLevel& l)
         {
             // Speech also takes the level out of interactive play. The guard starts at 0.75, the
             // delay before a click counts.
             EXPECT_EQ(l.GetWaitMode(), cLevel::kWaitSpeech);
             EXPECT_FLOAT_EQ(l.GetSayGuard(), 0.75f);
             EXPECT_FALSE(l.IsInteractive());
         }},
        {"start", {"start"}, [](LevelTest&, cLevel& l) { EXPECT_TRUE(l.IsStarted()); }},
        {"starttimer goes through IsTimerStarted",
         {"starttimer"},
         [](LevelTest&, cLevel& l)
         {
             EXPECT_TRUE(l.IsTimerStarted());
             // The state must show through the named property as well as the accessor, since
             // scripts and other code can read it by name.
             EXPECT_EQ(l.GetProperty("IsTimerStarted"), 1.0f);
         }},
        {"waitforload and move change nothing",
         {"waitforload", "move a b"},
         [](LevelTest&, cLevel& l)
         {
             // Both words are accepted as commands but leave the runner free to go on and the
             // level not started.
             EXPECT_EQ(l.GetWaitMode(), cLevel::kWaitNone);
             EXPECT_FALSE(l.IsStarted());
         }},
        {"godrays",
         {"godrays 3 11111111 22222222 33333333 ff444444"},
         [](LevelTest&, cLevel& l)
         {
             // The first argument is a plain number and the four after it are hexadecimal without
             // a prefix. ff444444 is above the largest signed 32-bit value, so the colours have to
             // be read as unsigned.
             EXPECT_EQ(l.GetGodraysSwitch(), 3);
             EXPECT_EQ(l.GetGodrayColour(0), 0x11111111u);
             EXPECT_EQ(l.GetGodrayColour(3), 0xff444444u);
         }},
        {"cornercolors",
         {"cornercolors 01020304 a0b0c0d0 0 FFFFFFFF"},
         [](LevelTest&, cLevel& l)
         {
             EXPECT_EQ(l.GetCornerColour(0), 0x01020304u);
             EXPECT_EQ(l.GetCornerColour(1), 0xa0b0c0d0u);
             // A bare 0 is a full colour value here, and upper-case digits, as in the last corner,
             // are read like lower-case ones.
             EXPECT_EQ(l.GetCornerColour(2), 0u);
             EXPECT_EQ(l.GetCornerColour(3), 0xFFFFFFFFu);
         }},
        {"tutorial keeps the text id and its timer",
         {"tutorial TUT_DROP 4.5"},
         [](LevelTest&, cLevel& l)
         {
             // The id itself is kept, not the text it stands for in the language data.
             EXPECT_STREQ(l.GetCentreText().CStr(), "TUT_DROP");
             EXPECT_FLOAT_EQ(l.GetCentreTextTimer(), 4.5f);
         }},
        {"cstext",
         {"cstext CS_PAGE_3"},
         [](LevelTest&, cLevel& l) { EXPECT_STREQ(l.GetCutsceneText().CStr(), "CS_PAGE_3"); }},
        {"changemusic renames the music without a sound device",
         {"changemusic theme_b 2"},
         [](LevelTest&, cLevel& l) { EXPECT_STREQ(l.GetStringProperty("Music").CStr(), "theme_b"); }},
        {"shake", {"shake"}, [](LevelTest&, cLevel& l) { EXPECT_FLOAT_EQ(l.GetShakeTimer(), 5.0f); }},
        {"orbelchance sets colours 0 to 17 only",
         {"orbelchance 17 40", "orbelchance 0 5", "orbelchance 18 9", "orbelchance -1 9"},
         [](LevelTest&, cLevel& l)
         {
             // Both ends of the range are accepted. The loop over 1 to 16 then shows that the
             // refused indexes 18 and -1 did not spill into another colour.
             EXPECT_EQ(l.GetColourWeight(17), 40.0f);
             EXPECT_EQ(l.GetColourWeight(0), 5.0f);
             for (int32_t k = 1; k < 17; ++k)
                 EXPECT_EQ(l.GetColourWeight(k), 0.0f) << k;
         }},
        {"extratask sets kind, target and state",
         {"extratask 0 stars 4", "extratask 2 skull 1"},
         [](LevelTest&, cLevel& l)
         {
             EXPECT_EQ(l.GetTaskSlot(0).kind, TaskSlot::kStars);
             EXPECT_EQ(l.GetTaskSlot(0).target, 4);
             EXPECT_EQ(l.GetTaskSlot(0).state, TaskSlot::kActive);
             EXPECT_EQ(l.GetTaskSlot(2).kind, TaskSlot::kSkull);
         }},
        {"extratask off keeps the kind, sets the target and switches off",
         {"extratask 1 time 60", "extratask 1 off 30"},
         [](LevelTest&, cLevel& l)
         {
             // Only the target and the state change: the slot was a time task with 60 and is now a
             // switched-off time task with 30.
             EXPECT_EQ(l.GetTaskSlot(1).kind, TaskSlot::kTime);
             EXPECT_EQ(l.GetTaskSlot(1).target, 30);
             EXPECT_EQ(l.GetTaskSlot(1).state, TaskSlot::kOff);
         }},
        {"extratask an unknown word keeps the kind but activates",
         {"extratask 0 clear 0", "extratask 0 bogus 7"},
         [](LevelTest&, cLevel& l)
         {
             // The unknown word leaves the kind from the first line, yet the target goes from 0 to
             // 7 and the slot is active.
             EXPECT_EQ(l.GetTaskSlot(0).kind, TaskSlot::kClear);
             EXPECT_EQ(l.GetTaskSlot(0).target, 7);
             EXPECT_EQ(l.GetTaskSlot(0).state, TaskSlot::kActive);
         }},
        {"extratask slots out of range change nothing",
         {"extratask 3 time 10", "extratask -1 time 10"},
         [](LevelTest&, cLevel& l)
         {
             // The valid slots are 0 to 2, so 3 and -1 test the first index past each end.
             for (int32_t s = 0; s < 3; ++s)
                 EXPECT_EQ(l.GetTaskSlot(s).state, TaskSlot::kOff) << s;
         }},
    };
    for (const CommandCase& c : cases)
        Check(c);
}

// Commands that spawn or drive bodies of the level.
TEST_F(LevelCommandsTest, CommandsSpawnAndDriveBodies)
{
    const CommandCase cases[] = {
        {"addorbel spawns the kind at the point, locked when asked",
         {"addorbel orbel_05 100 200 1"},
         [](LevelTest& t, cLevel&)
         {
             // The orbel is found by its kind because the first of a kind takes the kind as its
             // name.
             auto* orbel = static_cast<LevelCommandsTest&>(t).Child<ceOrbel>("orbel_05");
             ASSERT_NE(orbel, nullptr);
             EXPECT_STREQ(orbel->GetKind().CStr(), "orbel_05");
             EXPECT_EQ(orbel->GetPosition().x, 100.0f);
             EXPECT_EQ(orbel->GetPosition().y, 200.0f);
             EXPECT_TRUE(orbel->IsLocked());
         }},
        {"addtile names the tile by its kind and mirrors it",
         {"addtile plank_a 10 20 1", "addtile plank_a 30 40 0"},
         [](LevelTest& t, cLevel&)
         {
             auto& f = static_cast<LevelCommandsTest&>(t);
             auto* first = f.Child<ceTile>("plank_a");
             // The name plank_a is already taken, so the second tile gets a 1 added to its name.
             // Its kind stays plank_a, which is why code that needs the kind must not read it from
             // the name.
             auto* second = f.Child<ceTile>("plank_a1");
             ASSERT_NE(first, nullptr);
             ASSERT_NE(second, nullptr);
             EXPECT_TRUE(first->IsMirrored());
             EXPECT_FALSE(second->IsMirrored());
             EXPECT_STREQ(second->GetKind().CStr(), "plank_a");
         }},
        {"setorbel loads colour + 1 and kills the orbel it replaces",
         {"setorbel 0", "setorbel 2"},
         [](LevelTest& t, cLevel& l)
         {
             // The argument is a colour index and kinds count from 1, so setorbel 2 loads
             // orbel_03.
             ceOrbel* loaded = l.GetLoadedOrbel();
             ASSERT_NE(loaded, nullptr);
             EXPECT_STREQ(loaded->GetKind().CStr(), "orbel_03");
             EXPECT_TRUE(loaded->IsHeld());
             // The replaced orbel is dead but still a child of the level, so it can be found by
             // name until the dead are cleared away.
             auto* first = static_cast<LevelCommandsTest&>(t).Child<ceOrbel>("orbel");
             ASSERT_NE(first, nullptr);
             EXPECT_NE(first, loaded);
             EXPECT_TRUE(first->IsDead());
         }},
        {"setorbel refuses numbers out of the integer range and keeps the loaded orbel",
         {"setorbel 2", "setorbel nan", "setorbel inf", "setorbel 1e10", "setorbel -1e10"},
         [](LevelTest& t, cLevel& l)
         {
             auto& f = static_cast<LevelCommandsTest&>(t);
             ASSERT_NE(l.GetLoadedOrbel(), nullptr);
             // The first line loads orbel_03 and the four bad ones must not touch it. 1e10 is
             // beyond the 32-bit limit of 2147483647, and converting such a float to an integer is
             // undefined in C++, so the number has to be refused before the conversion.
             EXPECT_STREQ(l.GetLoadedOrbel()->GetKind().CStr(), "orbel_03");
             EXPECT_FALSE(l.GetLoadedOrbel()->IsDead());
             for (const char* text : {"'nan'", "'inf'", "'1e10'", "'-1e10'"})
                 EXPECT_TRUE(f.log.Logged(std::string("Orbel colour ") + text + " is not a number in range"))
                     << text << f.log.AllLines();
             // No kind name with a negative number may have been built and looked up on the way.
             EXPECT_FALSE(f.log.Logged("orbel_-")) << f.log.AllLines();
         }},
        {"SpawnSpecial spawns a game entity with its definition and place",
         {"SpawnSpecial worker001 GAMEENTITY actors/worker 320 480 idle"},
         [](LevelTest& t, cLevel&)
         {
             // The arguments are name, class, definition, x, y and stage. The word idle is not a
             // stage number, so the entity starts at stage 0.
             auto* e = static_cast<LevelCommandsTest&>(t).Child<ceGameEntity>("worker001");
             ASSERT_NE(e, nullptr);
             EXPECT_STREQ(e->GetDefinition().CStr(), "actors/worker");
             EXPECT_EQ(e->GetLocalPosition().x, 320.0f);
             EXPECT_EQ(e->GetLocalPosition().y, 480.0f);
             EXPECT_EQ(e->GetStage(), 0);
         }},
        {"SpawnSpecial refuses every class but game entities",
         {"SpawnSpecial brick TILE plank_a 0 0 0", "SpawnSpecial ball ORBEL orbel_01 0 0 0"},
         [](LevelTest& t, cLevel& l)
         {
             auto& f = static_cast<LevelCommandsTest&>(t);
             // A refused class leaves no child behind under the requested name, and the log names
             // the class.
             EXPECT_EQ(l.FindChild("brick"), nullptr);
             EXPECT_EQ(l.FindChild("ball"), nullptr);
             EXPECT_TRUE(f.log.Logged("Body class 'TILE' is not a game entity")) << f.log.AllLines();
             EXPECT_TRUE(f.log.Logged("Body class 'ORBEL' is not a game entity"));
         }},
        {"Connect links the first child to the second, one way",
         {"SpawnSpecial a GAMEENTITY x 0 0 0", "SpawnSpecial b GAMEENTITY x 0 0 0", "Connect a b",
          "Connect a a", "Connect a nobody"},
         [](LevelTest& t, cLevel&)
         {
             auto& f = static_cast<LevelCommandsTest&>(t);
             cBody* a = f.Child("a");
             cBody* b = f.Child("b");
             EXPECT_TRUE(a->IsConnectedTo(b));
             EXPECT_FALSE(b->IsConnectedTo(a));
             // Only the first Connect adds a link. Connecting a to itself or to a name that does
             // not exist leaves the count at 1.
             EXPECT_EQ(a->GetOutgoingCount(), 1);
         }},
        {"itemmovep moves a game entity",
         {"SpawnSpecial a GAMEENTITY x 0 0 0", "itemmovep a 50 60 1 0"},
         [](LevelTest& t, cLevel&)
         {
             auto* a = static_cast<LevelCommandsTest&>(t).Child("a");
             // One update of length 1 is enough to end the move, and the entity must then stand
             // exactly on the target.
             a->Update(1.0f, 1.0f);
             EXPECT_EQ(a->GetLocalPosition().x, 50.0f);
             EXPECT_EQ(a->GetLocalPosition().y, 60.0f);
         }},
        {"item commands leave other classes alone with a log line",
         {"addorbel orbel_01 10 20 0", "SpawnSpecial a GAMEENTITY x 90 90 0",
          "itemmovep orbel_01 500 500 0 0", "itemmove orbel_01 a 0 0", "itemfade orbel_01 00000000 0"},
         [](LevelTest& t, cLevel&)
         {
             auto& f = static_cast<LevelCommandsTest&>(t);
             auto* orbel = f.Child<ceOrbel>("orbel_01");
             // The orbel keeps the place it was spawned at, although itemmovep named 500, 500 and
             // itemmove named another entity as its goal.
             EXPECT_EQ(orbel->GetPosition().x, 10.0f);
             EXPECT_EQ(orbel->GetPosition().y, 20.0f);
             EXPECT_TRUE(f.log.Logged("'orbel_01'. It is not a game entity")) << f.log.AllLines();
         }},
        {"item commands on unknown names pass in silence",
         {"itemmovep ghost 1 1 1 0", "itemfade ghost 0 1"},
         [](LevelTest& t, cLevel&) { EXPECT_FALSE(static_cast<LevelCommandsTest&>(t).log.Logged("ghost")); }},
        {"guitext kind 0 drifts right from its screen place",
         {"guitext 0 GUI_NONE 64 100 50 ffffffff ffffffff 5 0 0"},
         [](LevelTest& t, cLevel&)
         {
             auto* text = static_cast<LevelCommandsTest&>(t).Child<ceTextHolder>("Text");
             ASSERT_NE(text, nullptr);
             EXPECT_EQ(text->GetVelocity().x, 8.0f);
             EXPECT_EQ(text->GetShownPosition().x, 100.0f);
             // The script's y of 50 is shown at 650, 600 further down, while x is taken as it is.
             EXPECT_EQ(text->GetShownPosition().y, 650.0f);
         }},
        {"guitext kind 2 gives two texts drifting toward each other",
         {"guitext 2 GUI_NONE 40 100 50 ffffffff ffffffff 3 0 0"},
         [](LevelTest& t, cLevel&)
         {
             auto& f = static_cast<LevelCommandsTest&>(t);
             auto* first = f.Child<ceTextHolder>("Text");
             auto* second = f.Child<ceTextHolder>("Text1");
             ASSERT_NE(first, nullptr);
             ASSERT_NE(second, nullptr);
             // The pair is spread around the given x of 100, at 80 and 120. The first text's y is
             // 50 + 600 - 20 = 630. The second one moves left, so its speed has the opposite sign.
             EXPECT_EQ(first->GetShownPosition().x, 80.0f);
             EXPECT_EQ(first->GetShownPosition().y, 630.0f);
             EXPECT_EQ(second->GetShownPosition().x, 120.0f);
             EXPECT_EQ(second->GetVelocity().x, -8.0f);
         }},
        {"guitext kind 3 placed on the panel",
         {"guitext 3 GUI_NONE 40 10 20 ffffffff ffffffff 3 0 1"},
         [](LevelTest& t, cLevel&)
         {
             auto* text = static_cast<LevelCommandsTest&>(t).Child<ceTextHolder>("Text");
             ASSERT_NE(text, nullptr);
             // Worked out, the sum is -266.5 + 595.3125 + 10 - 800 + 352 = -109.1875, so a place
             // on the panel can lie left of the playfield's zero. The last argument, 1, selects
             // the panel, where the 600 shift of the other rows does not apply.
             EXPECT_FLOAT_EQ(text->GetShownPosition().x,
                             (1600.0f - 2133.0f) * 0.5f + 595.3125f + 10 - 800 + 352);
             EXPECT_FLOAT_EQ(text->GetShownPosition().y, 586.453125f);
             EXPECT_EQ(text->GetVelocity().x, 0.0f);
         }},
        {"guitext kinds out of range spawn nothing",
         {"guitext 5 GUI_NONE", "guitext -1 GUI_NONE"},
         [](LevelTest& t, cLevel&)
         { EXPECT_EQ(static_cast<LevelCommandsTest&>(t).CountChildren("TEXTHOLDER"), 0); }},
    };
    for (const CommandCase& c : cases)
        Check(c);
}

// The hidden-object commands pick among the level's unassigned hidden objects.
TEST_F(LevelCommandsTest, HiddenObjectCommands)
{
    struct HiddenCase
    {
        const char* what;
        int32_t inGroup; // objects of the command's group
        int32_t group;   // their HiddenGroup
        const char* line;
        int32_t assigned, removed; // of the objects in the group
    };
    // In the exact and autoremove rows the fourth word is the group and the fifth the count: with
    // 4 objects and a count of 1, autoremove assigns one and kills the other 3. In the
    // hiddenremove rows the first number is a percentage, and group -1 means all groups below 100.
    const HiddenCase cases[] = {
        {"exact with fewer candidates assigns them all", 3, 10, "hiddengoal 0 exact 10 5 img", 3, 0},
        {"exact assigns the count asked", 5, 10, "hiddengoal 1 exact 10 2 img", 2, 0},
        {"autoremove removes the rest", 4, 10, "hiddengoal 2 autoremove 10 1 img", 1, 3},
        {"another mode changes nothing", 3, 10, "hiddengoal 0 bogus 10 1 img", 0, 0},
        {"a goal slot out of range changes nothing", 3, 10, "hiddengoal 3 autoremove 10 1 img", 0, 0},
        {"hiddenremove 100 of groups below 100", 3, 12, "hiddenremove 100 -1", 0, 3},
        {"hiddenremove 0 removes none", 3, 5, "hiddenremove 0 5", 0, 0},
        {"hiddenremoveallbut keeps two", 5, 7, "hiddenremoveallbut 2 7", 0, 3},
        {"hiddenremoveallbut with one candidate removes none", 1, 7, "hiddenremoveallbut 2 7", 0, 0},
    };
    for (const HiddenCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        level->Reset();
        std::vector<ceGameEntity*> objects = HiddenSet(c.inGroup, c.group, "obj");
        // Bystanders: another group, a chest key (group 100) and an object a goal holds already.
        ceGameEntity* other = Hidden("other", c.group + 1);
        ceGameEntity* key = Hidden("key", 100);
        ceGameEntity* held = Hidden("held", c.group);
        // It is in the command's group, so only its goal slot keeps it from being picked again or
        // removed.
        held->SetGoalSlot(2);
        Run(c.line);
        int32_t assigned = 0;
        // held is not in this list, so its slot does not count towards the expected number.
        for (ceGameEntity* o : objects)
            assigned += o->GetGoalSlot() != -1;
        EXPECT_EQ(assigned, c.assigned);
        EXPECT_EQ(DeadCount(objects), c.removed);
        EXPECT_FALSE(key->IsDead());
        EXPECT_FALSE(held->IsDead());
        EXPECT_EQ(held->GetGoalSlot(), 2);
        // Only the row with group -1 reaches beyond its own group, so there the bystander dies
        // too, while the key in group 100 survives.
        EXPECT_EQ(other->IsDead(), std::string(c.line) == "hiddenremove 100 -1");
    }
}

TEST_F(LevelCommandsTest, HiddenGoalRecordsTheGoalAndRemovalKillsConnectedBodiesFirst)
{
    std::vector<ceGameEntity*> objects = HiddenSet(3, 10, "shell");
    Run("SpawnSpecial glint GAMEENTITY x 0 0 0");
    Child("glint")->ConnectTo(objects[0], false);
    Run("hiddengoal 1 exact 10 5 hidden/hid_snail_02");
    EXPECT_EQ(level->GetHiddenGoal(1).id, 10);
    // The number asked for is recorded, not the number found: 5 remain to be found although the
    // group has only 3 objects.
    EXPECT_EQ(level->GetHiddenGoal(1).remaining, 5);
    EXPECT_EQ(GoalCount(objects, 1), 3);

    level->Reset();
    // The reset ended the life of the first set, so the list must be filled again before it is
    // used.
    objects = HiddenSet(2, 10, "pearl");
    Run("SpawnSpecial glint GAMEENTITY x 0 0 0");
    Child("glint")->ConnectTo(objects[0], false);
    // One body is linked to both objects, so removing the second one meets a neighbour that the
    // first removal may already have killed.
    Child("glint")->ConnectTo(objects[1], false);
    Run("hiddenremove 100 10");
    EXPECT_EQ(DeadCount(objects), 2);
    EXPECT_TRUE(Child("glint")->IsDead());
}

// Hidden-object commands look at the level's own bodies only, never at a prototype that joined the
// group elsewhere.
TEST_F(LevelCommandsTest, HiddenCommandsLeaveBodiesOutsideTheLevelAlone)
{
    // Lives on the stack and is never added to the level, yet it gets the same group and property
    // as a real candidate.
    ceGameEntity stray;
    // Registered only when absent, so that the value set below has a property to go into in either
    // case.
    if (!stray.FindProperty("HiddenGroup"))
        stray.RegisterProperty(-1, 0.0f, 0, "HiddenGroup");
    stray.SetProperty("HiddenGroup", 10.0f);
    stray.JoinGroup("HOs");
    std::vector<ceGameEntity*> objects = HiddenSet(2, 10, "obj");
    Run("hiddengoal 0 autoremove 10 1 img");
    EXPECT_FALSE(stray.IsDead());
    EXPECT_EQ(stray.GetGoalSlot(), -1);
    // With a count of 1, one of the level's two objects is assigned and the other dies. Had the
    // stray been a candidate, the numbers could differ.
    EXPECT_EQ(DeadCount(objects), 1);
}
} // namespace

namespace
{
// A background view with two stages, the control that "fadebg" turns back.
class LevelStagesTest : public LevelCommandsTest
{
  protected:
    void SetUp() override
    {
        // The base fixture is set up first. The definition must then be written before a test
        // spawns controls/bgview, or the entity would have no stages.
        LevelCommandsTest::SetUp();
        WriteData("scripts/controls/bgview.vsc", leveltest::Script({"AddStage calm", "AddStage raised"}));
    }
};

TEST_F(LevelStagesTest, SpawnSpecialTakesOnlyAStageTheEntityHas)
{
    const struct
    {
        // Kept as text because it goes into the script line unchanged. Stages run from 0 to 1, so
        // 2 is the first one past the end, and the last value does not fit in 32 bits. Each of
        // these falls back to 0.
        const char* stage;
        int32_t expected;
    } cases[] = {{"1", 1}, {"0", 0}, {"idle", 0}, {"2", 0}, {"-1", 0}, {"99999999999", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.stage);
        level->Reset();
        Run(std::string("SpawnSpecial view GAMEENTITY controls/bgview 0 0 ") + c.stage);
        auto* view = Child<ceGameEntity>("view");
        ASSERT_NE(view, nullptr);
        // Makes sure that the definition was really read. An entity without stages could also
        // report 0 and let the fallback rows pass for the wrong reason.
        ASSERT_EQ(view->GetStageCount(), 2);
        EXPECT_EQ(view->GetStage(), c.expected);
    }
}

TEST_F(LevelStagesTest, FadeBgTurnsRaisedBackgroundViewsBack)
{
    // One view starts at stage 1 and the other at 0. Both must end at 0, which shows that fadebg
    // turns raised views back and does not toggle the stage.
    Run("SpawnSpecial raised GAMEENTITY controls/bgview 0 0 1");
    Run("SpawnSpecial calm GAMEENTITY controls/bgview 0 0 0");
    Run("fadebg");
    EXPECT_EQ(Child<ceGameEntity>("raised")->GetStage(), 0);
    EXPECT_EQ(Child<ceGameEntity>("calm")->GetStage(), 0);
}
} // namespace
