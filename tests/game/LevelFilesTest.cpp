// LevelFilesTest.cpp -- loading levels and saves, the save text, hostile saves and relaxed layouts
#include <set>
#include <string>

#include "game/LevelTestSupport.h"

namespace
{
using leveltest::LevelTest;
using leveltest::Script;

// Runs level scripts, layouts and saves from files that the tests write themselves, then checks
// the level's properties, children, queued lines and log. Load takes a name and a flag: false
// reads level data, true reads a save. The save tests go full circle, from TreeToScript to a save
// file and back through Load. The hostile saves aim at a body outside the level, which must keep
// its Value of 7 and its Text. The relaxed layout is worked out a second time from the same tick
// count, so the order of the random draws matters.
class LevelFilesTest : public LevelTest
{
  protected:
    // Puts the text where Load(name, true) looks for it, so the same name must be given to both.
    // The text needs its own line ends.
    void WriteSave(const std::string& name, const std::string& text)
    {
        filetest::WriteBytes(SavePath(name), text);
    }
};

// With Initialised false the level starts without the six particle holders that the other
// fixture's level has, so its child count stays 0.
class CatalogueFilesTest : public LevelTest
{
  protected:
    bool Initialised() override { return false; }
};

// The bare "start" runs while the file is read, but the two Script lines only queue their text.
// Those two are the pending lines the test counts.
const char* const kLevelScript[] = {
    "sp \"Type\" \"orbels\"",
    "sp \"NameText\" \"LEVEL_9_01\"",
    "sp \"ImageB\" \"backgrounds/bg_ziraro2_01\"",
    "sp \"Music\" \"theme_a\"",
    "extratask 0 time 120",
    "orbelchance 0 100",
    "start",
    "Script \"fade 00000000 2\"",
    "Script \"start\"",
};

TEST_F(LevelFilesTest, LoadRunsTheLevelScriptAndItsLayout)
{
    std::string text;
    for (const char* line : kLevelScript)
        text += std::string(line) + "\r\n";
    WriteData("scripts/levels/level_9_01.vsc", text);
    // The layout is found by the level's own name, as no line of the level script mentions it.
    // Both orbels ask for orbel_01 on purpose, to make their names collide.
    WriteData(
        "scripts/layouts/level_9_01.vsc",
        Script({"addtile plank_a 100 900 0", "addorbel orbel_01 300 400 0", "addorbel orbel_01 360 400 1"}));

    level->Load("level_9_01", false);

    EXPECT_STREQ(level->GetLevelName().CStr(), "level_9_01");
    // No script line sets OriginalName. Load fills it from its argument.
    EXPECT_STREQ(level->GetStringProperty("OriginalName").CStr(), "level_9_01");
    EXPECT_STREQ(level->GetStringProperty("NameText").CStr(), "LEVEL_9_01");
    EXPECT_EQ(level->GetTaskSlot(0).kind, TaskSlot::kTime);
    EXPECT_EQ(level->GetColourWeight(0), 100.0f);
    // A "start" run directly is undone: the queued one starts the level.
    EXPECT_FALSE(level->IsStarted());
    EXPECT_FALSE(level->IsFromSave());
    // These are the queued fade and start. No Update has run, so neither has been taken from the
    // queue.
    EXPECT_EQ(level->GetPendingLineCount(), 2);
    EXPECT_NE(level->FindChild("plank_a"), nullptr);
    // The second orbel of the kind gets the next free name.
    EXPECT_NE(level->FindChild("orbel_01"), nullptr);
    EXPECT_NE(level->FindChild("orbel_02"), nullptr);
}

// Each layout here would set Description, so an empty text shows that it was left alone. The first
// load has a layout of its own name. The second is a relaxed level, which takes its layouts from
// the level_a files.
TEST_F(CatalogueFilesTest, CatalogueLevelsNeverRunALayout)
{
    WriteData("scripts/levels/level_9_02.vsc", Script({"sp \"NameText\" \"LEVEL_9_02\""}));
    WriteData("scripts/layouts/level_9_02.vsc", Script({"sp \"Description\" \"layout ran\""}));
    WriteData("scripts/layouts/level_a_01.vsc", Script({"sp \"Description\" \"layout ran\""}));
    level->Load("level_9_02", false);
    EXPECT_STREQ(level->GetStringProperty("NameText").CStr(), "LEVEL_9_02");
    EXPECT_STREQ(level->GetStringProperty("Description").CStr(), "");
    level->Load("level_d_01", false);
    EXPECT_STREQ(level->GetStringProperty("Description").CStr(), "");
    EXPECT_EQ(level->GetChildCount(), 0);
}

TEST_F(LevelFilesTest, MissingFilesAreLoggedAndTheLevelKeepsWhatRan)
{
    level->Load("level_9_99", false);
    EXPECT_TRUE(log.Logged("File 'scripts/levels/level_9_99.vsc' not found.")) << log.AllLines();
    // The name is recorded even though the script was not found.
    EXPECT_STREQ(level->GetStringProperty("OriginalName").CStr(), "level_9_99");
    level->Load("nobody_story", true);
    // Only the end of the message is matched, which leaves the save folder in front of it open.
    EXPECT_TRUE(log.Logged("nobody_story.vsc' not found."));
}

// Builds a level in progress: properties, entities with stages and connections, queued lines that
// hold quotes and blanks, and a timed wait.
void BuildLevelInProgress(LevelTest& t, cLevel& level)
{
    (void)t;
    // No file is loaded here, so the name is set by hand. It travels in the save, and the loaded
    // level takes its name from it.
    level.SetStringProperty("OriginalName", "level_9_03");
    level.SetStringProperty("Type", "normal");
    level.SetStringProperty("NameText", "LEVEL_9_03");
    level.SetStringProperty("ColorBright", "ff80a0c0");
    level.SetProperty("Save_Timer", 42.5f);
    // The blank in the name makes the save put quotes around it. Both bodies must exist before
    // Connect can join them.
    GetInterpreter()->ExecuteLine(&level, "SpawnSpecial \"chest one\" GAMEENTITY hidden/chest 120 340 0");
    GetInterpreter()->ExecuteLine(&level, "SpawnSpecial key GAMEENTITY hidden/key 500.25 60.5 0");
    GetInterpreter()->ExecuteLine(&level, "Connect key \"chest one\"");
    GetInterpreter()->ExecuteLine(&level, "godrays 2 11223344 55667788 99aabbcc ddeeff00");
    GetInterpreter()->ExecuteLine(&level, "cornercolors 01010101 02020202 03030303 04040404");
    // Backquotes enclose the queued line so that it can hold double quotes itself. The save has to
    // choose the same enclosing mark to read back correctly.
    GetInterpreter()->ExecuteLine(&level, "Script `say 100 200 \"TALK 1\" 0 3`");
    GetInterpreter()->ExecuteLine(&level, "Script `tutorial 'TUT A' 2`");
    // This leaves the runner in a timed wait, which the save turns into the line "wait 2.50" ahead
    // of the other queued lines.
    GetInterpreter()->ExecuteLine(&level, "wait 2.5");
}

TEST_F(LevelFilesTest, SaveTextFollowsItsOrder)
{
    BuildLevelInProgress(*this, *level);
    const std::string save = level->TreeToScript("", true).CStr();
    // The runner's state comes first, then properties, bodies and connections. NameText is listed
    // twice because the save writes it again after the connections. Connect must follow both
    // SpawnSpecial lines, or it would name bodies that do not exist yet.
    const char* const ordered[] = {
        "Script \"startmusic\"\r\n",
        "Script \"godrays 2 11223344 55667788 99aabbcc ddeeff00\"\r\n",
        "Script \"cornercolors 01010101 02020202 03030303 04040404\"\r\n",
        "Script \"fade 00000000 3\"\r\nScript \"wait 2.50\"\r\n",
        "Script `say 100 200 \"TALK 1\" 0 3`\r\n",
        "Script `tutorial 'TUT A' 2`\r\n",
        "sp \"NameText\" \"LEVEL_9_03\"",
        "SpawnSpecial \"chest one\" GAMEENTITY \"hidden/chest\" 120.00 340.00 0\r\n",
        "SpawnSpecial \"key\" GAMEENTITY \"hidden/key\" 500.25 60.50 0\r\n",
        "Connect \"key\" \"chest one\"\r\n",
        "sp \"NameText\" \"LEVEL_9_03\"",
    };
    size_t at = 0;
    for (const char* part : ordered)
    {
        const size_t found = save.find(part, at);
        ASSERT_NE(found, std::string::npos) << "missing after " << at << ": " << part << "\n" << save;
        // Stepping one past the match keeps the second NameText from finding the first one again,
        // while text that follows directly is still found.
        at = found + 1;
    }
}

TEST_F(LevelFilesTest, SaveWithNoOpenWaitWritesNoWaitLine)
{
    // An untimed wait is saved as its own command, in the place where a timed one has its wait
    // line.
    Run("waituntilinteraction");
    std::string save = level->TreeToScript("", true).CStr();
    EXPECT_NE(save.find("Script \"fade 00000000 3\"\r\nScript \"waituntilinteraction\"\r\n"),
              std::string::npos);
    Run("say 1 2 X 0 0");
    save = level->TreeToScript("", true).CStr();
    // The fade and the first property line are searched for as one text, so a wait line between
    // them would fail the test.
    EXPECT_NE(save.find("Script \"fade 00000000 3\"\r\nsp "), std::string::npos) << save;
}

TEST_F(LevelFilesTest, SaveLoadsBackToWhatItHolds)
{
    BuildLevelInProgress(*this, *level);
    const std::string save = level->TreeToScript("", true).CStr();
    WriteSave("profile1_story", save);

    // Reset removes the bodies, the title and the queue, so what is found afterwards came from the
    // file.
    level->Reset();
    level->Load("profile1_story", true);

    // Refused spawns are logged with "Cannot" at the front, so its absence means that no body was
    // turned away.
    EXPECT_TRUE(log.AllLines().find("Cannot") == std::string::npos) << log.AllLines();
    // The name comes from the saved OriginalName, not from the file name profile1_story.
    EXPECT_STREQ(level->GetLevelName().CStr(), "level_9_03");
    EXPECT_STREQ(level->GetStringProperty("NameText").CStr(), "LEVEL_9_03");
    EXPECT_STREQ(level->GetStringProperty("ColorBright").CStr(), "ff80a0c0");
    EXPECT_FLOAT_EQ(level->GetProperty("Save_Timer"), 42.5f);
    // The builder starts neither the level nor its timer, yet both are running once the save is
    // loaded.
    EXPECT_TRUE(level->IsStarted());
    EXPECT_TRUE(level->IsFromSave());
    EXPECT_TRUE(level->IsTimerStarted());
    // The runner's state comes back as queued lines, the wait first after the fixed ones.
    const char* const lines[] = {"startmusic",
                                 "godrays 2 11223344 55667788 99aabbcc ddeeff00",
                                 "cornercolors 01010101 02020202 03030303 04040404",
                                 "fade 00000000 3",
                                 "wait 2.50",
                                 "say 100 200 \"TALK 1\" 0 3",
                                 "tutorial 'TUT A' 2"};
    // The loop below indexes the expected lines by the pending count, so a different count has to
    // stop the test here.
    ASSERT_EQ(level->GetPendingLineCount(), int32_t(std::size(lines)));
    for (int32_t i = 0; i < level->GetPendingLineCount(); ++i)
        EXPECT_STREQ(level->GetPendingLine(i).CStr(), lines[i]) << i;
    // The saved wait is still only a queued line, so the runner is not waiting yet.
    EXPECT_EQ(level->GetWaitMode(), cLevel::kWaitNone);
    auto* chest = Child<ceGameEntity>("chest one");
    auto* key = Child<ceGameEntity>("key");
    ASSERT_NE(chest, nullptr);
    ASSERT_NE(key, nullptr);
    EXPECT_STREQ(chest->GetDefinition().CStr(), "hidden/chest");
    EXPECT_FLOAT_EQ(key->GetLocalPosition().x, 500.25f);
    EXPECT_FLOAT_EQ(key->GetLocalPosition().y, 60.5f);
    EXPECT_TRUE(key->IsConnectedTo(chest));
    EXPECT_EQ(key->GetOutgoingCount(), 1);

    // Written again, the save reads the same.
    level->Reset();
    level->Load("profile1_story", true);
    std::string again = level->TreeToScript("", true).CStr();
    EXPECT_NE(again.find("SpawnSpecial \"chest one\" GAMEENTITY"), std::string::npos);
}

// Every line a hand-edited save may carry that reaches past the level is refused and logged, and
// the lines after it still act on the level.
TEST_F(LevelFilesTest, HostileSaveLinesAreRefused)
{
    // The file really exists, so a refused run cannot be mistaken for a missing file.
    WriteData("scripts/evil.vsc", Script({"*/Outside/sp \"Value\" 99"}));
    struct HostileCase
    {
        const char* what;
        const char* line;
        const char* logged;
    };
    // Three rules are covered: a path may not climb out of the level, a direct line must be a
    // permitted command, and a queued line is checked when it is queued, not when its turn comes.
    // TILE is a class the level can spawn, but a save may spawn only game entities. A queue line
    // inside a queue is refused as well.
    const HostileCase cases[] = {
        {"a path from the root", "*/Outside/sp \"Value\" 99", "reaches outside the level"},
        {"a path to the parent", "../Outside/sp \"Value\" 99", "reaches outside the level"},
        {"a parent property line", "../sp \"Text\" \"changed\"", "reaches outside the level"},
        {"leaving the level", "<", "reaches outside the level"},
        {"leaving by its long name", "exit", "reaches outside the level"},
        {"running a file", "run scripts/evil", "not a command of the level"},
        {"running a file if it exists", "runifexists scripts/evil", "not a command of the level"},
        {"going to the root", "root", "not a command of the level"},
        {"an application command", "LoadLevel level_1_01", "not a command of the level"},
        {"renaming the level", "sp \"Name\" \"Hijacked\"", "not a command of the level"},
        {"another class by SpawnSpecial", "SpawnSpecial brick TILE plank_a 0 0 0", "is not a game entity"},
        {"a queued path", "Script \"*/Outside/sp Value 99\"", "Only level commands may be queued"},
        {"a queued file", "Script \"run scripts/evil\"", "Only level commands may be queued"},
        {"a queued property line", "Script `sp \"Description\" \"x\"`", "Only level commands may be queued"},
        {"a queue that queues a file", "Script `Script \"run scripts/evil\"`",
         "Only level commands may be queued"},
        {"a queued line with a quote", "Script `*/Outside/sp \"Text\" \"a\"`",
         "Only level commands may be queued"},
    };
    for (const HostileCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The hostile line stands between two harmless ones. The last one must still reach the
        // level, which shows that the refusal neither stopped the script nor moved its current
        // object.
        WriteSave("hostile",
                  Script({"sp \"OriginalName\" \"level_9_04\"", c.line, "sp \"Description\" \"after\""}));
        level->Reset();
        // Without this, a message from an earlier case could satisfy the check below.
        log.Clear();
        level->Load("hostile", true);
        EXPECT_TRUE(log.Logged(c.logged)) << log.AllLines();
        EXPECT_EQ(outside->GetProperty("Value"), 7.0f);
        EXPECT_STREQ(outside->GetStringProperty("Text").CStr(), "untouched");
        // Other lines address the level by its place in the tree, so neither its name nor its
        // parent may change.
        EXPECT_STREQ(level->GetName().CStr(), "Level");
        EXPECT_EQ(level->GetParent(), root.get());
        EXPECT_STREQ(level->GetStringProperty("Description").CStr(), "after");
        EXPECT_EQ(level->GetPendingLineCount(), 0);
        // A brick spawned in spite of the refusal would make this 7.
        EXPECT_EQ(level->GetChildCount(), 6); // the particle holders
    }
}

// Inside a child's block the same holds: paths climb no higher than the level.
TEST_F(LevelFilesTest, HostileSaveLinesInsideAChildAreRefused)
{
    // From w, one step up is the level and two steps up is the root. The first "<" of the third
    // case is therefore allowed and the second is not. Backslashes must count as path separators
    // too.
    const char* const cases[] = {
        "../../Outside/sp \"Value\" 99",
        "..\\..\\Outside\\sp \"Value\" 99",
        "<\r\n<\r\nsp \"Value\" 99",
        "*/Outside/sp \"Value\" 99",
    };
    for (const char* line : cases)
    {
        SCOPED_TRACE(line);
        WriteSave("nested", "SpawnSpecial w GAMEENTITY x 1 2 0\r\n> w\r\n" + std::string(line) +
                                "\r\n<\r\nsp \"Description\" \"after\"\r\n");
        level->Reset();
        log.Clear();
        level->Load("nested", true);
        EXPECT_TRUE(log.Logged("reaches outside the level")) << log.AllLines();
        EXPECT_EQ(outside->GetProperty("Value"), 7.0f);
        EXPECT_STREQ(level->GetStringProperty("Description").CStr(), "after");
        EXPECT_NE(level->FindChild("w"), nullptr);
    }
}

// A block of a child that is not there is skipped whole, so its lines never land on the level.
TEST_F(LevelFilesTest, SaveBlocksOfMissingChildrenAreSkipped)
{
    // The body called Outside is the level's sibling, not its child, so the first block has no
    // target. Skipping must count nested blocks: depth 1 at Outside, 2 at deeper, then 1 and 0 at
    // the two "<" lines. Only then does OriginalName act on the level.
    WriteSave("gone",
              Script({"> \"Outside\"", "\tsp \"Description\" \"inside\"", "\t> \"deeper\"", "\t<", "\t<",
                      "sp \"OriginalName\" \"level_9_05\"", "SpawnSpecial w GAMEENTITY x 1 2 0", "> w",
                      "\tsp \"Save_InternalTimer\" 5", "\t<", "sp \"Description\" \"level\""}));
    level->Load("gone", true);
    EXPECT_STREQ(level->GetStringProperty("Description").CStr(), "level");
    EXPECT_STREQ(level->GetLevelName().CStr(), "level_9_05");
    EXPECT_EQ(outside->GetProperty("Value"), 7.0f);
    auto* w = Child<ceGameEntity>("w");
    ASSERT_NE(w, nullptr);
    // The block of a child that does exist is entered as usual, so the line reaches w's own timer.
    EXPECT_FLOAT_EQ(w->GetInternalTimer(), 5.0f);
}

// An independent copy of the engine's generator, to know the relaxed layout's draws.
struct Draws
{
    uint32_t seed;
    float Next()
    {
        // The multiplication wraps at 32 bits, which is part of the sequence. Seed 12345 becomes
        // 852656806, and dividing by 2 to the power 32 gives about 0.1985.
        seed = seed * 69069u + 1u;
        return float(double(seed) / 4294967296.0);
    }
};

TEST_F(LevelFilesTest, RelaxedLayoutDrawsLayoutsColoursAndPalette)
{
    for (int32_t n = 1; n <= 40; ++n)
    {
        const std::string two = (n < 10 ? "0" : "") + std::to_string(n);
        // Each layout queues a line with its own letter and number, so the pending lines tell
        // which files ran. Only 20 level_b files exist although numbers up to 40 are drawn, so
        // some draws find no file.
        WriteData("scripts/layouts/level_a_" + two + ".vsc", "Script \"a " + two + "\"\r\n");
        if (n <= 20)
            WriteData("scripts/layouts/level_b_" + two + ".vsc", "Script \"b " + two + "\"\r\n");
    }
    // A zen of 10 is the lowest here that may add a level_b layout. The last two cases differ only
    // in their ticks.
    const struct
    {
        float zen;
        int32_t colours; // I
        uint32_t ticks;
    } cases[] = {{0, 4, 12345}, {10, 5, 777}, {50, 9, 4242}, {50, 9, 99}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "zen " << c.zen << " ticks " << c.ticks);
        // The build's draws start from this tick count, so it is set first.
        leveltest::gTicks = c.ticks;
        level->Reset();
        level->BuildRelaxedLayout(c.zen);

        Draws l{c.ticks};
        // The draws must be taken in the level's order. With 12345 ticks the first is about
        // 0.1985, times 40 is 7.94, cut to 7, so layout a 08 is expected.
        const int32_t a = 1 + int32_t(l.Next() * 40.0f);
        // This is drawn even when zen is too low to use it. Leaving it out would shift the image
        // and the colour count.
        const int32_t b = 1 + int32_t(l.Next() * 40.0f);
        const int32_t image = 1 + int32_t(l.Next() * 3.99f);
        // With 4 colours the result is 4 for any draw below 1. With 9 it runs from 4 to 9.
        const int32_t kept = int32_t(l.Next() * float(c.colours - 3) + 3.0f) + 1;
        // The colours are picked from the first n kinds: 9, 10 or 14 in these cases.
        const int32_t n = std::min(c.colours + 5, 16);

        std::vector<std::string> expectedLines = {std::string("a ") + (a < 10 ? "0" : "") +
                                                  std::to_string(a)};
        if (c.zen >= 10 && b <= 20)
            expectedLines.push_back(std::string("b ") + (b < 10 ? "0" : "") + std::to_string(b));
        ASSERT_EQ(level->GetPendingLineCount(), int32_t(expectedLines.size()));
        for (size_t i = 0; i < expectedLines.size(); ++i)
            EXPECT_STREQ(level->GetPendingLine(int32_t(i)).CStr(), expectedLines[i].c_str());
        EXPECT_EQ(std::string(level->GetStringProperty("ImageB").CStr()),
                  "backgrounds/bg_ziraro2_0" + std::to_string(image));

        int32_t weighted = 0;
        for (int32_t k = 0; k < cLevel::kColourCount; ++k)
        {
            const float w = level->GetColourWeight(k);
            EXPECT_TRUE(w == 0.0f || w == 100.0f);
            if (w == 0.0f)
                continue;
            ++weighted;
            EXPECT_LT(k, n);
            // One orbel of the colour waits above the playfield.
            const std::string kind = std::string("orbel_") + (k + 1 < 10 ? "0" : "") + std::to_string(k + 1);
            auto* orbel = Child<ceOrbel>(kind.c_str());
            ASSERT_NE(orbel, nullptr) << kind;
            EXPECT_LT(orbel->GetPosition().y, -64.0f);
            EXPECT_GE(orbel->GetPosition().y, -512.0f);
        }
        // Each weighted colour is counted once, so one picked twice would leave the count short.
        EXPECT_EQ(weighted, kept);
        for (const char* property : {"ColorBright", "ColorDark", "ColorBottom"})
        {
            const std::string text = level->GetStringProperty(property).CStr();
            EXPECT_FALSE(text.empty()) << property;
            // The palette is written as lower-case hexadecimal digits, with no prefix and no
            // leading zero.
            EXPECT_EQ(text.find_first_not_of("0123456789abcdef"), std::string::npos)
                << property << " " << text;
            EXPECT_NE(text[0], '0') << property;
        }
    }
    // The tick count is shared by all tests, so the last case's 99 must not stay in it.
    leveltest::gTicks = 12345;
}

TEST_F(LevelFilesTest, RelaxedLevelWithoutAProfilePlaysAsAFirstVisit)
{
    WriteData("scripts/levels/level_d_01.vsc", Script({"sp \"Type\" \"orbels\""}));
    level->Load("level_d_01", false);
    int32_t weighted = 0;
    for (int32_t k = 0; k < cLevel::kColourCount; ++k)
        weighted += level->GetColourWeight(k) != 0.0f;
    // The level script gives no colour weights, so these come from the relaxed build. Four is also
    // what zen 0 gives for any seed.
    EXPECT_EQ(weighted, 4);
    EXPECT_STREQ(level->GetStringProperty("OriginalName").CStr(), "level_d_01");
}
} // namespace
