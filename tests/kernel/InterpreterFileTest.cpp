// InterpreterFileTest.cpp -- script files: names, lines, nesting, the current module and the round trip
#include "kernel/cInterpreter.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommaLocale.h"
#include "FileTestSupport.h"
#include "ModuleTestSupport.h"
#include "kernel/DataScript.h"
#include "kernel/cFileSystem.h"

namespace
{
using Strings = std::vector<std::string>;

// Runs a file on itself through its own command, as a loader does.
class cLoader : public cModule
{
  public:
    cLoader()
    {
        SetType("LOADER");
        if (NeedsCommands())
            AddCommand(1, "load null");
    }
    void ExecuteCommand(cCommand* command) override { RunFile(command->GetArgument(0)->GetText()); }
};

// Script files under data/ in a fresh working folder, run by the interpreter of ScriptTest.
class InterpreterFileTest : public ScriptTest
{
  protected:
    InterpreterFileTest() { fileSystem = new cFileSystem; }
    ~InterpreterFileTest() override { delete fileSystem; }

    void Write(const std::string& name, const std::string& bytes)
    {
        filetest::WriteBytes("data/" + name, bytes);
    }

    filetest::WorkingFolder folder;
    cFileSystem* fileSystem = nullptr;
};

// One shape of tree, built twice: modules with properties of every kind, persisting or not.
struct Tree
{
    cTestThing* top;
    cTestThing* level;
    cTestThing* orbel;
    cModule* helper;
    cModule* passing;
};

Tree BuildTree(cModule* parent, const char* name, std::vector<cModule*>& owned)
{
    Tree tree;
    tree.top = new cTestThing(name);
    tree.top->AttachTo(parent);
    tree.level = new cTestThing("Level");
    tree.level->AttachTo(tree.top);
    tree.orbel = new cTestThing("Orbel 1"); // a blank in the name
    tree.orbel->AttachTo(tree.level);
    tree.helper = new cModule;
    tree.helper->AttachAs(tree.top, "Guide");
    tree.helper->RegisterProperty(-1, 0.0f, 0, "Weight");
    tree.helper->JoinGroup("Helpers");
    tree.passing = new cModule;
    tree.passing->AttachAs(tree.level, "Passing");
    tree.passing->RegisterProperty(-1, 0.0f, 0, "Weight");
    for (cModule* m : {static_cast<cModule*>(tree.top), static_cast<cModule*>(tree.level),
                       static_cast<cModule*>(tree.orbel), tree.helper})
        m->SetPersist();
    owned.insert(owned.end(), {tree.passing, tree.helper, tree.orbel, tree.level, tree.top});
    return tree;
}
} // namespace

TEST_F(InterpreterFileTest, FileNamesAndMissingFiles)
{
    Write("scripts/init.vsc", "echo init");
    Write("lang0.vln", "echo vln\r\n");
    Write("twice.vsc.vsc", "echo doubled\r\n");
    EXPECT_TRUE(interpreter->RunFile("scripts/init"));
    EXPECT_TRUE(interpreter->RunFile("lang0.vln"));
    EXPECT_EQ(Texts(), (Strings{"init", "vln"}));
    log.Clear();
    EXPECT_FALSE(interpreter->RunFile("nothere"));
    EXPECT_FALSE(interpreter->RunFile("missing.vsc"));
    std::vector<LoggedLine> lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, "File 'nothere.vsc' not found.");
    EXPECT_EQ(lines[1].text, "File 'missing.vsc.vsc' not found."); // the name as given, with the ending
    EXPECT_EQ(lines[1].level, 2);
    EXPECT_EQ(lines[1].name, "Interpreter");
    EXPECT_EQ(interpreter->GetFileDepth(), 0);
}

TEST_F(InterpreterFileTest, LinesEndAtCrLfAndTerminateEndsOneFile)
{
    Write("outer.vsc", "echo o1\r\nrun inner\r\necho o2\r\n\r\n   \r\necho o3");
    Write("inner.vsc", "echo i1\necho same line\r\nterminate\r\necho i2\r\n");
    Run("run outer");
    EXPECT_EQ(Texts(), (Strings{"o1", "i1\necho", "o2", "o3"}));
}

TEST_F(InterpreterFileTest, RunIfExistsRunsOnlyAnExistingFile)
{
    Write("there.vsc", "echo there");
    Run("runifexists nowhere");
    EXPECT_TRUE(log.Lines().empty());
    Run("runifexists there");
    Run("runifexists there.vsc"); // the file that is checked is the file that runs
    EXPECT_EQ(Texts(), (Strings{"there", "there"}));
}

TEST_F(InterpreterFileTest, NestingLimitCountsEveryFile)
{
    Write("self.vsc", "echo deep\r\nrun self");
    for (int round = 0; round < 2; ++round)
    {
        log.Clear();
        Run("run self");
        Strings texts = Texts();
        ASSERT_EQ(texts.size(), 9u);
        EXPECT_EQ(Strings(texts.begin(), texts.begin() + 8), Strings(8, "deep"));
        EXPECT_EQ(texts[8], "Cannot run 'self'. Maximum file depth exceeded.");
        EXPECT_EQ(Lines()[8].level, 3);
        EXPECT_EQ(interpreter->GetFileDepth(), 0);
    }

    // Beyond the limit "runifexists" is refused like "run", also for a file that does not exist.
    Write("probe.vsc", "runifexists nowhere\r\nrun probe");
    log.Clear();
    Run("run probe");
    EXPECT_EQ(Texts(), (Strings{"Cannot run 'nowhere'. Maximum file depth exceeded.",
                                "Cannot run 'probe'. Maximum file depth exceeded."}));
    EXPECT_EQ(interpreter->GetFileDepth(), 0);

    // A file run directly does not count: eight files nest inside it, nine run in all. A file that
    // loads itself through a module's own loader is held by the same limit.
    cLoader* loader = Make<cLoader>("Loader");
    Write("loop.vsc", "echo loop\r\nload loop\r\n");
    const std::function<bool()> directRuns[] = {[&] { return interpreter->RunFile("self"); },
                                                [&] { return loader->RunFile("loop"); }};
    for (const auto& runDirectly : directRuns)
    {
        log.Clear();
        EXPECT_TRUE(runDirectly());
        Strings texts = Texts();
        ASSERT_EQ(texts.size(), 10u);
        EXPECT_EQ(texts[8], texts[0]);
        EXPECT_NE(texts[9].find("Maximum file depth exceeded."), std::string::npos) << texts[9];
        EXPECT_EQ(interpreter->GetFileDepth(), 0);
    }
}

// Depth bounds nesting, not work: a file that runs itself four times would start 4^8 files. The
// line is abandoned at the budget, with one log line, and the next line has a budget of its own.
TEST_F(InterpreterFileTest, FanOutIsAbandonedAtTheLinesBudgetOfFiles)
{
    Write("fan.vsc", "run fan\r\nrun fan\r\nrun fan\r\nrun fan\r\n");
    Write("fanifexists.vsc", "runifexists fanifexists\r\nrunifexists fanifexists\r\n"
                             "runifexists fanifexists\r\nrunifexists fanifexists\r\n");
    struct Case
    {
        const char* what;
        std::function<void()> start;
        const char* file;
    };
    const Case cases[] = {
        {"run at the console", [&] { Run("run fan"); }, "fan"},
        {"runifexists at the console", [&] { Run("runifexists fanifexists"); }, "fanifexists"},
        {"a file run directly", [&] { interpreter->RunFile("fan"); }, "fan"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        log.Clear();
        c.start();
        const std::string refusal = std::string("Cannot run '") + c.file +
                                    "'. Maximum number of files for one line exceeded (2048); the line is "
                                    "abandoned.";
        int refusals = 0;
        for (const LoggedLine& line : Lines())
            refusals += line.text == refusal;
        EXPECT_EQ(refusals, 1);
        // Depth refusals at the deepest level count as work too: the log stays within the budget.
        EXPECT_LE(Lines().size(), size_t(cInterpreter::kMaxFilesPerLine) + 1);
        EXPECT_EQ(interpreter->GetFileDepth(), 0);
        log.Clear();
        Run("echo next");
        EXPECT_EQ(Texts(), Strings{"next"});
    }

    // A line that stays within the budget runs whole.
    Write("small.vsc", "echo small\r\n");
    Write("wide.vsc", "run small\r\nrun small\r\nrun small\r\n");
    log.Clear();
    Run("run wide");
    EXPECT_EQ(Texts(), Strings(3, "small"));
}

// A quit request between the lines of files ends them all.
TEST_F(InterpreterFileTest, AStopRequestAbandonsTheFilesInProgress)
{
    static int linesBeforeStop;
    linesBeforeStop = 3;
    cInterpreter::SetStopCheck([] { return --linesBeforeStop < 0; });
    Write("outer.vsc", "echo o1\r\nrun inner\r\necho o2\r\n");
    Write("inner.vsc", "echo i1\r\necho i2\r\necho i3\r\n");
    Run("run outer");
    cInterpreter::SetStopCheck(nullptr);
    EXPECT_EQ(Texts(), (Strings{"o1", "i1", "Script files abandoned: the program is asked to quit."}));
    EXPECT_EQ(interpreter->GetFileDepth(), 0);
    log.Clear();
    Run("run inner");
    EXPECT_EQ(Texts(), (Strings{"i1", "i2", "i3"}));
}

// A data file read at start-up asks the stop check between its lines too, and says it was cut short.
TEST_F(InterpreterFileTest, AStopRequestEndsADataFileBetweenItsLines)
{
    static int linesBeforeStop;
    linesBeforeStop = 2;
    cInterpreter::SetStopCheck([] { return --linesBeforeStop < 0; });
    Write("settings.vsc", "echo d1\r\necho d2\r\necho d3\r\necho d4\r\n");
    const int32_t run = RunDataScript("settings.vsc", root, [](const cCommand&) { return true; });
    cInterpreter::SetStopCheck(nullptr);
    EXPECT_EQ(run, kDataScriptStopped);
    EXPECT_EQ(Texts(),
              (Strings{"d1", "d2",
                       "Reading of 'data/settings.vsc' abandoned at line 3: the program is asked to quit."}));
    log.Clear();
    EXPECT_EQ(RunDataScript("settings.vsc", root, [](const cCommand&) { return true; }), 4);
}

TEST_F(InterpreterFileTest, CurrentModuleAcrossFiles)
{
    cTestThing* level = Make<cTestThing>("Level");
    Write("go.vsc", "enter Level\r\nsp Speed 4");
    // Without a module the file's moves last beyond it.
    interpreter->RunFile("go");
    EXPECT_EQ(interpreter->GetCurrentModule(), level);
    EXPECT_FLOAT_EQ(level->speed, 4.0f);
    // With a module they last until the file ends.
    Run("root");
    Write("speed.vsc", "sp Speed 7\r\nexit\r\nsp Name Top");
    level->RunFile("speed");
    EXPECT_FLOAT_EQ(level->speed, 7.0f);
    EXPECT_STREQ(root->GetName().CStr(), "Top");
    EXPECT_EQ(interpreter->GetCurrentModule(), root);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(InterpreterFileTest, TreeRoundTripsThroughAScriptFile)
{
    ScopedCommaLocale comma; // numbers are written and read in the C locale whatever the process uses
    Tree saved = BuildTree(root, "Saved", owned);
    saved.top->speed = 0.125f;
    saved.top->label = "Bob's \"best\" run";
    saved.top->SetStringProperty("Color", "80FF8040");
    saved.level->position[0] = -1.5f;
    saved.level->position[1] = 1e6f;
    saved.level->position[2] = 3.0f;
    saved.level->label = "two\r\nlines";
    saved.orbel->speed = -0.0625f;
    saved.orbel->label = "50% of 'it', a `tick`";
    saved.orbel->SetStringProperty("Note", "sp \"Name\" injected");
    saved.helper->SetProperty("Weight", 9.0f);
    saved.passing->SetProperty("Weight", 9.0f);
    cString script = saved.top->TreeToScript("", true);
    // No value may add or split a line: one line per property and the enter, exit and blank lines.
    std::string text = script.CStr();
    EXPECT_EQ(text.find("\r\n\r\n\r\n"), std::string::npos);
    int lineCount = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lineCount;
    // Five property lines each (the empty Note is skipped), six for the orbel, whose Note is set.
    EXPECT_EQ(lineCount, 5 + (1 + 1 + 5 + (1 + 1 + 6 + 1 + 1) + 1 + 1)) << text;

    Tree loaded = BuildTree(root, "Loaded", owned);
    Write("save.vsc", text);
    log.Clear();
    EXPECT_TRUE(loaded.top->RunFile("save"));
    EXPECT_TRUE(log.Lines().empty());
    EXPECT_FLOAT_EQ(loaded.top->speed, 0.125f);
    EXPECT_EQ(loaded.top->label, "Bob's \"best\" run");
    EXPECT_EQ(loaded.top->GetHexProperty("Color"), 0x80FF8040u);
    EXPECT_FLOAT_EQ(loaded.level->position[0], -1.5f);
    EXPECT_FLOAT_EQ(loaded.level->position[1], 1e6f);
    EXPECT_FLOAT_EQ(loaded.level->position[2], 3.0f);
    EXPECT_EQ(loaded.level->label, "two\r\nlines");
    EXPECT_FLOAT_EQ(loaded.orbel->speed, -0.0625f);
    EXPECT_EQ(loaded.orbel->label, "50% of 'it', a `tick`");
    EXPECT_STREQ(loaded.orbel->GetStringProperty("Note").CStr(), "sp \"Name\" injected");
    EXPECT_STREQ(loaded.orbel->GetName().CStr(), "Orbel 1");
    EXPECT_FLOAT_EQ(loaded.helper->GetProperty("Weight"), 0.0f);  // in "Helpers": not written
    EXPECT_FLOAT_EQ(loaded.passing->GetProperty("Weight"), 0.0f); // not persisting: not written
    EXPECT_STREQ(loaded.top->TreeToScript("", true).CStr(), script.CStr());
}
