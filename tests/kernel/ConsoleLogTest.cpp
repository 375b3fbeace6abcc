// ConsoleLogTest.cpp -- the log line format, the history ring and the console line
#include "kernel/cConsoleLog.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace
{
// A history of its own, the sink while a test runs, with the forwarded lines captured.
struct LogFixture : ::testing::Test
{
    // The global sink points at this member during a test, so it has to be detached before the
    // fixture is destroyed. Release in TearDown does that.
    cConsoleLog history;
    std::vector<std::string> forwarded;
    // Filled just by a test that installs a console hook writing to it.
    std::vector<std::string> executed;

    void SetUp() override
    {
        // The ring is set up before the sink is set, so that no line can reach a history without
        // slots.
        history.Init();
        SetLogSink(&history);
        SetLogForwardHook([this](const cString& line) { forwarded.emplace_back(line.CStr()); });
    }
    // The hooks capture this fixture, so they are dropped before it goes away; a line logged later
    // would otherwise call into a dead object.
    void TearDown() override
    {
        SetLogForwardHook(nullptr);
        SetConsoleHooks(nullptr, nullptr);
        history.Release();
    }
    // Counts back from 1, the newest. The entry is not checked for null, so i has to lie within
    // the ring.
    std::string Latest(int i) { return history.GetLatest(i)->text.CStr(); }
};
} // namespace

// The prefix is the name, then the type in brackets, then a colon if either is present. Levels 2
// and 3 add "Warning: ", level 4 adds "Error: ", and the other levels tried, 5 and -1 among them,
// add no word.
TEST_F(LogFixture, LineFormatOfEachLevel)
{
    struct Case
    {
        int level;
        const char* name;
        const char* type;
        const char* want;
    } cases[] = {
        {2, "FileSystem", "FILESYSTEM", "FileSystem[FILESYSTEM]: Warning: Initialized."},
        {3, "FileSystem", "FILESYSTEM", "FileSystem[FILESYSTEM]: Warning: Initialized."},
        {0, "Tarq", "", "Tarq: Initialized."},
        {1, "", "RENDERER", "[RENDERER]: Initialized."},
        {4, "", "", "Error: Initialized."},
        {1, "", "", "Initialized."},
        {5, "", "", "Initialized."},
        {-1, "a", "B", "a[B]: Initialized."},
    };
    for (const Case& c : cases)
    {
        forwarded.clear();
        Log(c.level, "Initialized.", c.name, c.type);
        ASSERT_EQ(forwarded.size(), 1u);
        EXPECT_EQ(forwarded[0], c.want) << c.level;
        // The entry keeps the bare text and its parts apart; the prefix exists in the forwarded
        // line alone.
        cLogEntry* e = history.GetLatest(1);
        EXPECT_STREQ(e->text.CStr(), "Initialized.");
        EXPECT_STREQ(e->moduleName.CStr(), c.name);
        EXPECT_STREQ(e->moduleType.CStr(), c.type);
        EXPECT_EQ(e->level, c.level);
    }
}

TEST_F(LogFixture, RingWraps)
{
    EXPECT_EQ(history.RingSize(), 1024);
    for (int i = 1; i <= 1025; ++i)
        Log(1, cString::FromInt(i));
    EXPECT_EQ(Latest(1), "1025");
    EXPECT_EQ(Latest(2), "1024");
    EXPECT_EQ(Latest(1024), "2");
    EXPECT_EQ(Latest(0), "2"); // 0 is the oldest slot too
    EXPECT_EQ(history.GetLatest(3000), nullptr);
}

// After 1030 lines, shrinking to 4 keeps 1030 down to 1027, which is 1031 - i for i from 1 to 4.
// Growing again brings back none of the dropped lines: the new slots exist but are empty, and the
// next line still lands in front of 1030.
TEST_F(LogFixture, ResizeKeepsTheNewest)
{
    for (int i = 1; i <= 1030; ++i)
        Log(1, cString::FromInt(i));
    history.Resize(4);
    EXPECT_EQ(history.RingSize(), 4);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Latest(i), std::to_string(1031 - i));
    history.Resize(2000);
    EXPECT_EQ(history.RingSize(), 2000);
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(Latest(i), std::to_string(1031 - i));
    EXPECT_EQ(Latest(5), "");
    EXPECT_EQ(Latest(2000), "");
    Log(1, "next");
    EXPECT_EQ(Latest(1), "next");
    EXPECT_EQ(Latest(2), "1030");
}

// Growing a ring whose head is not at its start must not hand one entry to two slots.
TEST_F(LogFixture, GrowingAfterWrapKeepsEntriesDistinct)
{
    // Four slots end up holding c d e f, and shrinking to three leaves d e f. The line "g" then
    // replaces d, so the ring starts in the middle when it grows to eight.
    history.Resize(4);
    for (const char* text : {"a", "b", "c", "d", "e", "f"})
        Log(1, text);
    history.Resize(3); // head 0, newest d e f
    Log(1, "g");       // head 1
    history.Resize(8);
    const char* want[] = {"g", "f", "e", "", "", "", "", ""};
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(Latest(i), want[i - 1]) << i;
    // Two slots sharing one empty entry would show the same texts as two separate ones, so the
    // addresses are compared.
    for (int i = 1; i <= 8; ++i)
        for (int j = i + 1; j <= 8; ++j)
            EXPECT_NE(history.GetLatest(i), history.GetLatest(j));
}

// With no slot to store in, the line is still formatted and passed to the forward hook.
TEST_F(LogFixture, EmptyRingStillForwards)
{
    history.Resize(0);
    Log(4, "Write failed!");
    EXPECT_EQ(history.GetLatest(1), nullptr);
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_EQ(forwarded[0], "Error: Write failed!");
}

TEST_F(LogFixture, ClearEmptiesLines)
{
    Log(2, "x", "n", "T");
    history.Clear();
    EXPECT_EQ(history.RingSize(), 1024);
    EXPECT_EQ(history.Head(), 0);
    // The three lengths and the level are summed, so one check covers all fields of the entry.
    cLogEntry* e = history.GetLatest(1024);
    EXPECT_EQ(e->text.Length() + e->moduleName.Length() + e->moduleType.Length() + e->level, 0);
}

// Forwarding depends on a sink: once it is null, Log does not reach the hook either. Release runs
// three times on this history, counting TearDown, so it has to accept one that is already
// released.
TEST_F(LogFixture, ReleaseClearsTheSinkFirst)
{
    history.Release();
    EXPECT_EQ(gLogSink, nullptr);
    forwarded.clear();
    Log(1, "after shutdown");
    EXPECT_TRUE(forwarded.empty());
    // A sink other than this history is left alone.
    cConsoleLog other;
    other.Init();
    SetLogSink(&other);
    history.Release();
    EXPECT_EQ(gLogSink, &other);
    other.Release();
    EXPECT_EQ(gLogSink, nullptr);
}

TEST_F(LogFixture, ConsoleLineEditing)
{
    SetConsoleHooks([this](const cString& line) { executed.emplace_back(line.CStr()); },
                    [] { return cString("Level"); });
    history.KeyInput('x'); // closed: ignored
    EXPECT_STREQ(history.GetCommandLine().CStr(), "");
    history.SetConsoleOpen(true);
    history.KeyInput(8); // backspace on an empty line
    for (char c : std::string("quitt"))
        history.KeyInput(c);
    history.KeyInput(8);
    EXPECT_STREQ(history.GetCommandLine().CStr(), "quit");
    forwarded.clear();
    // Enter runs the line, logs it behind the prompt, logs a single blank after it and empties the
    // line. That blank is the newest entry, so the echo is found at Latest(2).
    history.KeyInput(13);
    EXPECT_EQ(executed, std::vector<std::string>{"quit"});
    EXPECT_EQ(forwarded, (std::vector<std::string>{"*Level>quit", " "}));
    EXPECT_STREQ(history.GetCommandLine().CStr(), "");

    history.KeyInput(13); // Enter on an empty line
    EXPECT_EQ(Latest(2), "*Level>");
    EXPECT_EQ(executed.back(), "");

    for (char c : std::string("abc"))
        history.KeyInput(c);
    // Escape drops the typed text without running it, and closing the console does the same below.
    history.KeyInput(27);
    EXPECT_STREQ(history.GetCommandLine().CStr(), "");
    history.KeyInput('z');
    history.CloseConsole();
    EXPECT_FALSE(history.IsConsoleOpen());
    EXPECT_STREQ(history.GetCommandLine().CStr(), "");
}

// With no hooks set the prompt has no level name, and Enter still echoes the line.
TEST_F(LogFixture, EnterWithoutInterpreter)
{
    history.SetConsoleOpen(true);
    history.KeyInput('h');
    history.KeyInput(13);
    EXPECT_EQ(Latest(2), "*>h");
}

// Lines added from several threads at once all land in their own slots.
TEST_F(LogFixture, ConcurrentAddsKeepEveryLine)
{
    // The hook appends to a plain vector with no lock, which four threads must not do at once.
    SetLogForwardHook(nullptr);
    // 4096 slots hold all 4000 lines, so a missing number means a lost line and not an overwritten
    // one.
    history.Resize(4096);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back(
            [t]
            {
                // Thread t writes the numbers from t * 1000 up, so the four ranges together cover
                // 0 to 3999 without overlap.
                for (int i = 0; i < 1000; ++i)
                    Log(1, cString::FromInt(t * 1000 + i));
            });
    for (std::thread& t : threads)
        t.join();
    std::vector<bool> seen(4000, false);
    for (int i = 1; i <= 4000; ++i)
    {
        const cString& text = history.GetLatest(i)->text;
        // Stops before stoi, which throws on an empty text. Since 4000 entries without a repeat
        // must use up all 4000 numbers, no separate check for gaps is needed.
        ASSERT_GT(text.Length(), 0) << i;
        int value = std::stoi(text.CStr());
        EXPECT_FALSE(seen[size_t(value)]);
        seen[size_t(value)] = true;
    }
}
