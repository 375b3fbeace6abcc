// InterpreterTest.cpp -- module paths, the current module, the SYSTEM commands, lookup and messages
#include "kernel/cInterpreter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ModuleTestSupport.h"

namespace
{
using Strings = std::vector<std::string>;
} // namespace

using InterpreterTest = ScriptTest;

// Runs lines of the form path, then command. The path picks the target for that line alone, so the
// current module is the same after it. Either slash separates segments, "*" starts at the root,
// ".." goes up, and blanks before the path are skipped.
TEST_F(InterpreterTest, PathsSelectTheTargetForOneLine)
{
    cModule* level = Make("Level");
    cModule* orbel = Make("Orbel", level);
    Make("Inner", orbel);
    EXPECT_EQ(interpreter->GetCurrentModule(), nullptr);
    Run("");
    EXPECT_EQ(interpreter->GetCurrentModule(), root); // the first line makes the root current

    // The rows depend on their order, since each path uses the names left by the rows before it.
    // Level becomes Level2 in the first row, and the second row already has to go through Level2
    // to reach Orbel.
    struct Case
    {
        const char* line;
        const char* renamed; // the module that the line renames, by its new name
        cModule* target;
    } cases[] = {
        {"Level/sp Name Level2", "Level2", level},
        {"*/Level2/Orbel/sp Name Ball", "Ball", orbel},
        {"Level2\\Ball\\sp Name Orbel", "Orbel", orbel},
        {"  \tLevel2/Orbel/Inner/../sp Name Ball", "Ball", orbel},
        {"*/Level2//Ball/../sp Name Level", "Level", level},
    };
    for (const Case& c : cases)
    {
        // False means that the line did not ask to terminate; EchoAndTerminate covers the true
        // case.
        EXPECT_FALSE(Run(c.line));
        EXPECT_STREQ(c.target->GetName().CStr(), c.renamed) << c.line;
        EXPECT_EQ(interpreter->GetCurrentModule(), root) << c.line;
    }
    EXPECT_TRUE(log.Lines().empty());

    // From the current module, and ".." above it.
    interpreter->SetCurrentModule(orbel);
    // The path starts at orbel here, so ".." is level, and orbel must still be current afterwards.
    Run("../sp Name Main");
    EXPECT_STREQ(level->GetName().CStr(), "Main");
    EXPECT_EQ(interpreter->GetCurrentModule(), orbel);
    // level already holds the name Main under the root, so this new module is raised to Main1, the
    // name by which the line below reaches it.
    Make("Main", root);
    Run("*/Main/sp Name Main");
    EXPECT_STREQ(level->GetName().CStr(), "Main"); // itself: free again
    Run("*/Main1/sp Name Main");                   // the other one is raised again
    EXPECT_EQ(Texts(), Strings{});
}

// FindModule resolves the same paths as a line does but stays quiet: a failed search gives nullptr
// and logs nothing. A relative path starts at the second argument. Without one it starts at the
// root in the first checks, and at orbel once that is the current module.
TEST_F(InterpreterTest, FindModuleFollowsThePathRules)
{
    cModule* level = Make("Level");
    cModule* orbel = Make("Orbel", level);
    EXPECT_EQ(interpreter->FindModule("*/Level/Orbel"), orbel);
    EXPECT_EQ(interpreter->FindModule("Level\\Orbel/"), orbel);
    EXPECT_EQ(interpreter->FindModule("Orbel/..", level), level);
    EXPECT_EQ(interpreter->FindModule("*"), root);
    EXPECT_EQ(interpreter->FindModule(""), root);
    EXPECT_EQ(interpreter->FindModule("", orbel), orbel);
    EXPECT_EQ(interpreter->FindModule("Level/Nope"), nullptr);
    // Nothing lies above the root, so this is a failure and does not stay at the root.
    EXPECT_EQ(interpreter->FindModule("*/.."), nullptr);
    EXPECT_TRUE(log.Lines().empty());
    interpreter->SetCurrentModule(orbel);
    EXPECT_EQ(interpreter->FindModule(".."), level);
}

// When a segment cannot be resolved, the command is not run on the module reached so far. One
// message of level 2 names the segment that failed, under the interpreter's own name and type.
TEST_F(InterpreterTest, FailedPathsAbandonTheLine)
{
    cModule* level = Make("Level");
    struct Case
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"Nope/sp Name X", "Submodule 'Nope' not found."},
        {"*/Level/nope/sp Name X", "Submodule 'nope' not found."},
        {"../sp Name X", "Parent module not found."},
        {"*/../sp Name X", "Parent module not found."},
    };
    for (const Case& c : cases)
    {
        log.Clear();
        EXPECT_FALSE(Run(c.line));
        std::vector<LoggedLine> lines = Lines();
        // ASSERT rather than EXPECT, because lines[0] is read next and must exist.
        ASSERT_EQ(lines.size(), 1u) << c.line;
        EXPECT_EQ(lines[0].text, c.message);
        EXPECT_EQ(lines[0].level, 2);
        EXPECT_EQ(lines[0].name, "Interpreter");
        EXPECT_EQ(lines[0].type, "INTERPRETER");
    }
    EXPECT_STREQ(level->GetName().CStr(), "Level");
    EXPECT_STREQ(root->GetName().CStr(), "Root");
}

// The path ends at the first blank. Slashes, backslashes and ".." after it are plain argument
// text, and echo prints its first argument alone, so "../x" does not show up.
TEST_F(InterpreterTest, SlashesAfterTheFirstBlankBelongToTheArguments)
{
    Run("echo a/b\\c ../x");
    EXPECT_EQ(Texts(), Strings{"a/b\\c"});
    log.Clear();
    // No comment syntax: two empty segments, then the first word is the command.
    Run("// hello world");
    EXPECT_EQ(Texts(), Strings{"Command 'hello' is not available in module 'Root' [ROOT]."});
}

// ">" is the short form of enter and "<" of exit. A bare line moves the current module for the
// lines that follow; with a path or an explicit target the move is undone when the line ends.
TEST_F(InterpreterTest, EnterExitAndRootMoveTheCurrentModule)
{
    cModule* settings = Make("Settings");
    cModule* music = Make("Music", settings);
    Run("enter Settings");
    EXPECT_EQ(interpreter->GetCurrentModule(), settings);
    // The quotes are not part of the name that is looked up.
    Run("> \"Music\"");
    EXPECT_EQ(interpreter->GetCurrentModule(), music);
    Run("<");
    Run("exit");
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    EXPECT_TRUE(log.Lines().empty());
    // Both lines fail, the first because the root has no parent. Each logs one message and leaves
    // the current module where it was.
    Run("exit");
    Run("> Nobody");
    EXPECT_EQ(Texts(), (Strings{"Cannot exit from root.", "Submodule 'Nobody' not found."}));
    EXPECT_EQ(interpreter->GetCurrentModule(), root);

    // In a line with a path or a target they last for the line only.
    Run("Settings/> Music");
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    interpreter->ExecuteLine(settings, "enter Music");
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    settings->ExecuteLine("root");
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    Run("> Settings");
    Run("> Music");
    // From Music, two levels down, root returns in one step, where exit would need two.
    Run("root");
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    EXPECT_EQ(interpreter->GetCurrentModuleType(), "ROOT");
}

// A command name is looked up under the type of the target module first and then among the SYSTEM
// commands. The comparison is case-sensitive, and a miss is reported with the name and type of the
// module.
TEST_F(InterpreterTest, LookupPrefersTheModuleTypeAndNamesTheMissingCommand)
{
    cTestThing* thing = Make<cTestThing>("Thing");
    Run("> Thing");
    // poke has the defaults "1" and "two". Given arguments replace them from the left, so "poke a"
    // records a, two. Arguments beyond the defaults are kept, as in a, b, c. Empty quoted
    // arguments count as not given, so the fourth line records 1, two again.
    Run("poke");
    Run("poke a");
    Run("poke a b c");
    Run("poke \"\" ''");
    Run("poke seven seven");
    EXPECT_EQ(thing->pokes,
              (std::vector<Strings>{
                  {"1", "two"}, {"a", "two"}, {"a", "b", "c"}, {"1", "two"}, {"seven", "seven"}}));
    EXPECT_TRUE(log.Lines().empty());

    // SYSTEM has echo but not Echo, so this fails. After root, poke fails too, because it belongs
    // to THING and the current module is now of type ROOT.
    Run("Echo hello");
    Run("root");
    Run("poke");
    std::vector<LoggedLine> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "Command 'Echo' is not available in module 'Thing' [THING].");
    EXPECT_EQ(lines[1].text, "Command 'poke' is not available in module 'Root' [ROOT].");
    EXPECT_EQ(lines[1].level, 2);
    EXPECT_EQ(lines[1].name, "Interpreter");

    // A type can shadow a SYSTEM command of the same name.
    cModule* shadow = Make("Shadow");
    // Set before AddCommand, because commands are filed under the type of the module that adds
    // them.
    shadow->SetType("SHADOW");
    shadow->AddCommand(1, "echo");
    log.Clear();
    // Had the SYSTEM echo run, "hi" would be in the log. The empty log shows that the command of
    // SHADOW was taken.
    Run("Shadow/echo hi");
    EXPECT_TRUE(log.Lines().empty());
}

// An argument that names a constant of the module's type carries both forms: its text stays
// "argb32" while GetValue and GetHex give the number 3.
TEST_F(InterpreterTest, ConstantsReachTheCommandWithTheirValue)
{
    class cProbe : public cModule
    {
      public:
        float value = 0;
        uint32_t hex = 0;
        std::string text;
        cProbe()
        {
            SetType("PROBE");
            // Asked after SetType, since the answer depends on the type. It holds for the first
            // object of a type, so later ones do not register the same names twice.
            if (NeedsCommands())
            {
                // The first word is the command's name and the rest are defaults for its
                // arguments: a bare "Probe/format" delivers "none".
                AddCommand(1, "format none");
                AddConstant(3, "argb32");
            }
        }
        // Keeps the three views of the first argument, so that the test can compare them after Run
        // has returned.
        void ExecuteCommand(cCommand* command) override
        {
            value = command->GetArgument(0)->GetValue();
            hex = command->GetArgument(0)->GetHex();
            text = command->GetArgument(0)->GetText().CStr();
        }
    };
    cProbe* probe = Make<cProbe>("Probe");
    Run("Probe/format argb32");
    EXPECT_FLOAT_EQ(probe->value, 3.0f);
    EXPECT_EQ(probe->hex, 3u);
    EXPECT_EQ(probe->text, "argb32");
    Run("Probe/format");
    EXPECT_EQ(probe->text, "none");
    // PROBE has no constant of this name, so the word is worth 0 as a number, and the 3 from the
    // first line does not linger.
    Run("Probe/format seven"); // a constant of another type
    EXPECT_FLOAT_EQ(probe->value, 0.0f);
    EXPECT_EQ(interpreter->FindConstant("argb32", probe), 3);
    // Constants belong to a type as commands do. The root is of another type, and -1 says that
    // nothing was found.
    EXPECT_EQ(interpreter->FindConstant("argb32", root), -1);
}

// Commands belong to the type, not to the object. The first THING registers them, the second finds
// them there, and adding a name again is refused with a message while the first entry stays.
TEST_F(InterpreterTest, FirstObjectOfATypeRegistersItsCommands)
{
    EXPECT_FALSE(interpreter->HasCommandsForType("THING"));
    Make<cTestThing>("One");
    EXPECT_TRUE(interpreter->HasCommandsForType("THING"));
    // The whole type name has to match: neither a shorter nor a longer name that shares its
    // beginning with THING counts.
    EXPECT_FALSE(interpreter->HasCommandsForType("THIN"));
    EXPECT_FALSE(interpreter->HasCommandsForType("THINGS"));
    EXPECT_TRUE(interpreter->HasCommandsForType("SYSTEM"));
    EXPECT_TRUE(interpreter->HasCommandsForType("INTERPRETER"));
    log.Clear();
    Make<cTestThing>("Two"); // registers nothing again, so no duplicate messages
    EXPECT_TRUE(log.Lines().empty());
    ASSERT_NE(interpreter->FindCommand("THING", "poke"), nullptr);
    EXPECT_EQ(interpreter->FindCommand("THING", "poke")->GetId(), int32_t(cTestThing::kCmdPoke));
    EXPECT_EQ(interpreter->FindCommand("THING", "Poke"), nullptr);

    // A type with constants only registers them once too.
    class cConstantsOnly : public cModule
    {
      public:
        // One constant is enough for the type to count as registered. If NeedsCommands looked at
        // commands alone, PaletteB would add "blue" again and the log would not stay empty.
        cConstantsOnly()
        {
            SetType("PALETTE");
            if (NeedsCommands())
                AddConstant(4, "blue");
        }
    };
    Make<cConstantsOnly>("PaletteA");
    Make<cConstantsOnly>("PaletteB");
    EXPECT_TRUE(log.Lines().empty());

    cTestThing* thing = static_cast<cTestThing*>(root->FindChild("One"));
    // The clash is on the first word, poke, although the message quotes the whole definition with
    // its default. The last check shows that the old id is kept and 5 is not taken over.
    thing->AddCommand(5, "poke 2");
    thing->AddConstant(1, "seven");
    interpreter->AddSystemCommand(3, "echo again");
    EXPECT_EQ(Texts(), (Strings{"Cannot add Command 'poke 2'. Name already exists.",
                                "Cannot add Constant 'seven'. Name already exists.",
                                "Cannot add System Command 'echo again'. Name already exists."}));
    std::vector<LoggedLine> lines = Lines();
    // A refused command, SYSTEM or not, is reported at level 3, a refused constant at level 2.
    EXPECT_EQ(lines[0].level, 3);
    EXPECT_EQ(lines[1].level, 2);
    EXPECT_EQ(lines[2].level, 3);
    EXPECT_EQ(interpreter->FindCommand("THING", "poke")->GetId(), int32_t(cTestThing::kCmdPoke));
}

// echo prints one argument, with a quoted pair of words counting as one, or "null" when there is
// none. Its lines have level 0 and neither name nor type. terminate makes the call return true.
TEST_F(InterpreterTest, EchoAndTerminate)
{
    EXPECT_FALSE(Run("echo"));
    EXPECT_FALSE(Run("echo \"two words\" ignored"));
    std::vector<LoggedLine> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "null");
    EXPECT_EQ(lines[1].text, "two words");
    EXPECT_EQ(lines[1].level, 0);
    EXPECT_EQ(lines[1].name, "");
    EXPECT_EQ(lines[1].type, "");
    EXPECT_TRUE(Run("terminate"));
    cModule* level = Make("Level");
    // The result must also come through when a path or an explicit target is used, and the current
    // module must be put back even on the line that ends the run.
    EXPECT_TRUE(Run("Level/terminate"));
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    EXPECT_TRUE(interpreter->ExecuteLine(level, "terminate"));
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
}

TEST_F(InterpreterTest, Listings)
{
    cTestThing* thing = Make<cTestThing>("Thing");
    Make("Child", thing)->SetType("BODY");
    Make("Another", thing);
    // One half is exact in binary, so the ten printed decimals are exact as well.
    thing->speed = 0.5f;
    Run("> Thing");
    log.Clear();
    Run("lp");
    EXPECT_EQ(Texts(), (Strings{"Properties of current module:", "Color FF00FF00", "Label none", "Name Thing",
                                "Note ", "Position 0.0000000000 0.0000000000 0.0000000000",
                                "Speed 0.5000000000", "Title Untitled"}));
    log.Clear();
    Run("pp Speed");
    Run("printproperty Name");
    // A missing property prints nothing at all, not even a message, so two texts come from three
    // lines.
    Run("pp Missing");
    EXPECT_EQ(Texts(), (Strings{"Speed 0.5000000000", "Name Thing"}));
    log.Clear();
    // The list does not follow the order of creation: Another is made after Child and is printed
    // before it.
    Run("lm");
    EXPECT_EQ(Texts(), (Strings{"Submodules of current module:", " Another[UNKNOWN]", " Child[BODY]"}));
    log.Clear();
    // Without an argument lc lists the commands of the current module's type, leaves out the
    // SYSTEM ones and shows no defaults. A type name as argument selects that type instead.
    Run("lc");
    EXPECT_EQ(Texts(), (Strings{"Commands of current module:", " kill", " poke"}));
    log.Clear();
    Run("listcommands INTERPRETER");
    EXPECT_EQ(Texts(), (Strings{"Commands of 'INTERPRETER':", " char"}));
    log.Clear();
    Run("lc all");
    Strings all = Texts();
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0], "All commands:");
    EXPECT_EQ(all[1], " INTERPRETER/char");
    // One heading, then 1 + 19 + 2 commands, 23 lines together. Adding or removing a SYSTEM
    // command changes the 19.
    EXPECT_EQ(all.size(), 1u + 1u + 19u + 2u); // char, the SYSTEM table, the two THING commands
    for (const LoggedLine& line : Lines())
    {
        EXPECT_EQ(line.name, "");
        EXPECT_EQ(line.level, 0);
    }
}

// sp commits after each value, not once per line. A Position of 1 2 3 is therefore seen by the
// module as 1,0,0, then 1,2,0, then 1,2,3, and code that reacts to a commit must cope with the
// half-set states.
TEST_F(InterpreterTest, SetPropertyCommitsEachValue)
{
    cTestThing* thing = Make<cTestThing>("Thing");
    Run("> Thing");
    Run("sp Position 1 2 3");
    EXPECT_EQ(thing->commits, (Strings{"Position=1,0,0", "Position=1,2,0", "Position=1,2,3"}));
    thing->commits.clear();
    // With no value there is still one commit, with 0. An empty pair of double quotes counts as no
    // value too, so Label becomes "0". Back quotes are the way to pass a truly empty text, or one
    // that contains an apostrophe.
    Run("sp Speed");
    Run("setproperty Label \"two words\"");
    Run("sp Label");
    Run("sp Label \"\"");
    Run("sp Label ``");
    Run("sp Label `it's`");
    EXPECT_EQ(thing->commits,
              (Strings{"Speed=0", "Label=two words", "Label=0", "Label=0", "Label=", "Label=it's"}));
    EXPECT_TRUE(log.Lines().empty());
    // The failure is reported once per value, so two values give two messages. A bare sp looks for
    // a property called null and reports it once.
    Run("sp Missing 1 2");
    Run("sp");
    EXPECT_EQ(Texts(), (Strings{"Cannot set property 'Missing'. Property not found.",
                                "Cannot set property 'Missing'. Property not found.",
                                "Cannot set property 'null'. Property not found."}));
    // Here the message comes from the module, not from the interpreter as with a bad path.
    EXPECT_EQ(Lines()[0].name, "Thing");
}

// kill destroys the module it runs on. The interpreter must not keep that module as the current
// one, and falls back to the root.
TEST_F(InterpreterTest, ACommandMayDeleteItsTarget)
{
    cTestThing* thing = Make<cTestThing>("Thing");
    // Has to happen while the object still exists; after kill the pointer must not be used.
    Forget(thing);
    Run("> Thing");
    Run("kill");
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    EXPECT_EQ(root->FindChild("Thing"), nullptr);

    // Deleted while it is the current module put aside by a line with a path.
    cTestThing* other = Make<cTestThing>("Other");
    Forget(other);
    cModule* level = Make("Level");
    Run("> Other");
    // Other is current, level is the target of the line, and the path leads back to Other. When
    // the line ends the interpreter would return to Other, which is gone by then, so the root
    // takes its place.
    interpreter->ExecuteLine(level, "*/Other/kill");
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    Run("lm");
    EXPECT_EQ(Texts(), (Strings{"Submodules of current module:", " Level[UNKNOWN]"}));
}

// char takes a code in hexadecimal and a decimal value, so "0041 97" maps 0x41 to 97. A code
// without an entry maps to 0.
TEST_F(InterpreterTest, CharacterMap)
{
    // The interpreter is not yet a child of the root, so this path fails and stores nothing. The
    // same line works once it is attached.
    Run("Interpreter/char 0041 97");
    interpreter->AttachAs(root, "Interpreter");
    Run("Interpreter/char 0041 97");
    Run("Interpreter/char 0a1b 5");
    EXPECT_EQ(interpreter->MapChar(0x41), 97);
    EXPECT_EQ(interpreter->MapChar(0x42), 0);
    EXPECT_EQ(interpreter->MapChar(0xA1B), 0); // stored in small letters, looked up in capitals
    // Undoes AttachAs, so that the root no longer holds the interpreter when the fixture is torn
    // down.
    root->RemoveChild(interpreter);
}
