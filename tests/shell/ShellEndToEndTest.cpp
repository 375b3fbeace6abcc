// ShellEndToEndTest.cpp -- the real program, headless, talking to the editor-side tool over the link
#include "ShellSupport.h"
#include "platform/Link.h"
#include "support/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <regex>

namespace
{
using namespace shelltest;

const std::string kRule = "----------------------------------------------------- ";
constexpr int kStartMs = 20000; // generous: sanitizer builds start slowly

// The tests in this fixture share one pattern: the editor tool is started first so that its socket
// exists, then the game is started with the same environment, so both meet in the same link
// folder. Googletest builds a new fixture for each test, so a test begins with its own root and no
// settings left by another.
class ShellEndToEnd : public ::testing::Test
{
  protected:
    // A failed ASSERT here keeps the test body from running, so a missing or non-executable
    // program is reported by its path rather than as a timeout later.
    void SetUp() override
    {
        game = BuildFolder() + "/tidewyn";
        editorTool = BuildFolder() + "/tools/editorlink/editorlink";
        ASSERT_EQ(access(game.c_str(), X_OK), 0) << game;
        ASSERT_EQ(access(editorTool.c_str(), X_OK), 0) << editorTool;
        env = ChildEnvironment(root);
    }

    // This returns a value, so it has to use EXPECT: the ASSERT macros need a void function. On a
    // timeout the caller still gets the editor, and the test goes on with a failure recorded.
    std::unique_ptr<Child> StartEditor()
    {
        auto editor = std::make_unique<Child>(std::vector<std::string>{editorTool}, env, root.Path());
        EXPECT_TRUE(WaitForPath(root.LinkFolder() + "/TarqEditor.sock", 5000)) << "the editor listens";
        return editor;
    }

    std::unique_ptr<Child> StartGame()
    {
        return std::make_unique<Child>(std::vector<std::string>{game}, env, BuildFolder());
    }

    // Starts the game and waits for its start notice at the editor.
    std::unique_ptr<Child> StartGameAndWait(Child& editor)
    {
        // The count is taken before the game starts, so a "<start>" left by an earlier run at the
        // same editor is not taken for this one's.
        const size_t from = editor.Lines().size();
        auto child = StartGame();
        EXPECT_TRUE(editor.WaitForLine("<start>", kStartMs, from)) << "the game's start notice";
        return child;
    }

    // The quit travels over the link, so the editor and the game must be connected. A failed
    // ASSERT leaves this helper but not the calling test.
    void QuitGame(Child& editor, Child& child)
    {
        ASSERT_TRUE(editor.Send("quit"));
        int status = -1;
        ASSERT_TRUE(child.WaitExit(10000, status)) << "quit ends the program";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    // The Child objects are locals of the test bodies, so they are destroyed before this folder
    // object is.
    TempRoot root;
    std::vector<std::string> env;
    std::string game;
    std::string editorTool;
};

// Index of the first line equal to text at or after from; -1 when there is none.
int Find(const std::vector<std::string>& lines, const std::string& text, int from = 0)
{
    for (int i = from; i < int(lines.size()); ++i)
        if (lines[size_t(i)] == text)
            return i;
    return -1;
}

TEST_F(ShellEndToEnd, EditorReceivesTheStartUpLinesInOrderThenStart)
{
    auto editor = StartEditor();
    auto child = StartGameAndWait(*editor);
    const std::vector<std::string> lines = editor->Lines();
    // Guards the fixed indexes 0 to 5 read below.
    ASSERT_GE(lines.size(), 14u);

    // The date and time differ between builds, so their shape is matched and not their value. The
    // class [ 0-9] admits a one-digit day padded with a space.
    EXPECT_TRUE(std::regex_match(
        lines[0],
        std::regex(R"(Tarq Engine \[[A-Z][a-z]{2} [ 0-9][0-9] [0-9]{4} / [0-9]{2}:[0-9]{2}:[0-9]{2}\])")))
        << lines[0];
    const std::vector<std::string> banner = {"Application: Halvadore", " ", " ", kRule, "Tarq: Initializing..."};
    for (size_t i = 0; i < banner.size(); ++i)
        EXPECT_EQ(lines[1 + i], banner[i]) << "line " << 1 + i;

    // The shell's own lines in their order; other services log between them.
    const std::vector<std::string> middle = {"Game[GAME]: User path: " + root.UserFolder(),
                                             "Tarq: Config loaded.", "Tarq: Initialization completed.", " ",
                                             "Tarq: Initializing application..."};
    // Index 0 is the engine line and 1 to 5 are the banner, so the search starts at 6.
    int at = 6;
    for (const std::string& line : middle)
    {
        const int found = Find(lines, line, at);
        EXPECT_GE(found, at) << "missing or out of order: " << line;
        // The next search starts just after a hit, which enforces the order: a hit at 8 moves it
        // to 9. A miss leaves it in place, so one missing line does not make the following ones
        // fail too.
        at = found < 0 ? at : found + 1;
    }
    // The game's own initialisation logs between the two lines; the end of start-up is exact (its
    // first frames may log after it).
    const std::vector<std::string> tail = {"Tarq: Application initialized.", kRule, " ", "<start>"};
    const int start = Find(lines, "<start>");
    ASSERT_GE(start, int(tail.size()));
    // The tail is aligned to end on "<start>": with start at 20 and four tail lines, indexes 17 to
    // 20 are compared. The ASSERT above keeps this unsigned sum from wrapping.
    for (size_t i = 0; i < tail.size(); ++i)
        EXPECT_EQ(lines[size_t(start) + 1 - tail.size() + i], tail[i]);
    EXPECT_EQ(Find(lines, "Tarq: Config file found. Loading..."), -1) << "a first start has no settings file";

    struct stat st;
    EXPECT_EQ(stat(root.UserFolder().c_str(), &st), 0) << "the user folder is made";
    QuitGame(*editor, *child);
}

TEST_F(ShellEndToEnd, ListModulesComesBackAsTheModuleTree)
{
    auto editor = StartEditor();
    auto child = StartGameAndWait(*editor);
    const size_t before = editor->Lines().size();
    ASSERT_TRUE(editor->Send("listmodules"));
    ASSERT_TRUE(editor->WaitForLine(" Interpreter[INTERPRETER]", 5000, before));
    // Cutting at the earlier count drops the start-up lines, so index 0 is the first line that
    // came after the command. The FileSystem entry is looked for without a further wait.
    const std::vector<std::string> answer(editor->Lines().begin() + long(before), editor->Lines().end());
    EXPECT_EQ(Find(answer, "Submodules of current module:"), 0);
    EXPECT_GE(Find(answer, " FileSystem[FILESYSTEM]"), 1);

    // Lines from the link run like console lines: a bad one is reported and the game runs on.
    ASSERT_TRUE(editor->Send("nosuchcommand 1 2"));
    // Sent after the unknown command, so its echo coming back shows that the link and the console
    // outlived that command.
    ASSERT_TRUE(editor->Send("echo still-here"));
    EXPECT_TRUE(editor->WaitForLine("still-here", 5000));
    QuitGame(*editor, *child);
}

TEST_F(ShellEndToEnd, QuitShutsDownAndFreesTheSingleCopySlot)
{
    auto editor = StartEditor();
    auto child = StartGameAndWait(*editor);
    EXPECT_TRUE(WaitForPath(root.LinkFolder() + "/TarqEngine.sock", 1000));
    QuitGame(*editor, *child);
    EXPECT_NE(access((root.LinkFolder() + "/TarqEngine.sock").c_str(), F_OK), 0)
        << "the socket goes with the window";

    // The settings file of a later start is read on the application, its settings lines only.
    std::ofstream(root.UserFolder() + "/config.vsc") << "echo settings-ran\r\nSFXVolume 0.5\r\n";
    // The settings file was written after the first run had ended, into the user folder which that
    // run made. The editor stays the same for both runs, so the first run's lines are cut off
    // here.
    const size_t before = editor->Lines().size();
    auto again = StartGameAndWait(*editor);
    const std::vector<std::string> lines(editor->Lines().begin() + long(before), editor->Lines().end());
    const int found = Find(lines, "Tarq: Config file found. Loading...");
    ASSERT_GE(found, 0);
    EXPECT_EQ(Find(lines, "settings-ran", found), -1) << "a command smuggled into the settings does not run";
    ASSERT_GT(int(lines.size()), found + 1);
    // Three consecutive lines are expected: with the file notice at index n, the refusal is at n+1
    // and "Config loaded." at n+2. The accepted volume line therefore logs nothing between them.
    EXPECT_NE(lines[size_t(found + 1)].find("refused: 'echo settings-ran'"), std::string::npos)
        << lines[size_t(found + 1)];
    EXPECT_EQ(Find(lines, "Tarq: Config loaded.", found), found + 2);
    QuitGame(*editor, *again);
}

TEST_F(ShellEndToEnd, SecondCopyExitsAtOnceAndTheFirstRunsOn)
{
    auto editor = StartEditor();
    auto first = StartGameAndWait(*editor);
    // The game's first frames log too (the menus make the first profile): they pass first.
    editor->Read(1500);
    const size_t before = editor->Lines().size();

    auto second = StartGame();
    int status = -1;
    ASSERT_TRUE(second->WaitExit(10000, status)) << "the second copy ends by itself";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // Gives lines still on their way time to arrive before the counts are compared.
    editor->Read(200);
    EXPECT_EQ(editor->Lines().size(), before) << "neither copy logs anything: " << editor->Lines().back();

    ASSERT_TRUE(editor->Send("echo first-alive"));
    EXPECT_TRUE(editor->WaitForLine("first-alive", 5000));
    QuitGame(*editor, *first);
}

TEST_F(ShellEndToEnd, SecondCopyAsksTheRunningOneToTheFront)
{
    // The test plays the running copy: it holds the lock and listens where the game looks.
    mkdir(root.LinkFolder().c_str(), 0700);
    // O_CLOEXEC matters because a flock belongs to the open file, not to the process: a game that
    // inherited this descriptor would share the lock it is meant to find taken.
    const int lock =
        open((root.LinkFolder() + "/TarqEngine.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const int listener = platform::ListenAt(root.LinkFolder() + "/TarqEngine.sock");
    ASSERT_GE(listener, 0);

    auto child = StartGame();
    int peer = -1;
    // Polls for up to 2000 times 5 ms, about ten seconds, as the game needs time to start before
    // it connects.
    for (int i = 0; i < 2000 && peer < 0; ++i)
    {
        peer = platform::AcceptFrom(listener, geteuid());
        if (peer < 0)
            usleep(5000);
    }
    ASSERT_GE(peer, 0) << "the second copy knocks";
    platform::FrameReader reader;
    platform::FrameHeader header;
    std::vector<uint8_t> data;
    // Next is tried before more bytes are read, and received bytes pile up in the reader, so a
    // frame that arrives in pieces is still put together. The sleeps add up to about two seconds
    // at most.
    for (int i = 0; i < 400 && !reader.Next(header, data); ++i)
    {
        uint8_t bytes[64];
        const ssize_t got = recv(peer, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got > 0)
            reader.Feed(bytes, size_t(got));
        else
            usleep(5000);
    }
    EXPECT_EQ(header.kind, platform::kFrameShowAndRaise);
    EXPECT_EQ(header.size, 0u);
    const uint8_t answer[4] = {1, 0, 0, 0};
    platform::WriteAll(peer, answer, 4, 500);

    int status = -1;
    ASSERT_TRUE(child->WaitExit(10000, status));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    // An ordinary start makes this folder, so its absence shows that the copy left before that
    // step.
    EXPECT_NE(access(root.UserFolder().c_str(), F_OK), 0) << "a refused copy makes nothing";
    close(peer);
    close(listener);
    close(lock);
}

TEST_F(ShellEndToEnd, ProcessOfAnotherUserIsRefused)
{
    // Changing to another user needs root, so the test is skipped for an ordinary account.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs to start a process as another user";
    auto editor = StartEditor();
    auto child = StartGameAndWait(*editor);
    // Open the folders as a careless setup would, so that only the peer check stands in the way.
    const std::string socketPath = root.LinkFolder() + "/TarqEngine.sock";
    chmod(root.Path().c_str(), 0755);
    chmod(root.Runtime().c_str(), 0755);
    chmod(root.LinkFolder().c_str(), 0755);
    // On Linux, connecting needs write permission on the socket file itself, besides search
    // permission on the folders above it.
    chmod(socketPath.c_str(), 0666);
    const pid_t stranger = StartStrangerSendingQuit(socketPath);
    ASSERT_GE(stranger, 0);
    int strangerStatus = -1;
    // Waiting for the stranger to end first means its attempt is over before the game is checked
    // for still running.
    waitpid(stranger, &strangerStatus, 0);
    ASSERT_TRUE(WIFEXITED(strangerStatus));
    EXPECT_EQ(WEXITSTATUS(strangerStatus), 0);

    int status = -1;
    EXPECT_FALSE(child->WaitExit(500, status)) << "the stranger's quit did not run";
    ASSERT_TRUE(editor->Send("echo owner-alive"));
    EXPECT_TRUE(editor->WaitForLine("owner-alive", 5000));
    QuitGame(*editor, *child);
}

TEST_F(ShellEndToEnd, OpenRuntimeFolderTurnsTheLinkOffAndTheGameRunsOn)
{
    mkdir(root.LinkFolder().c_str(), 0777);
    // The mode given to mkdir is reduced by the umask, for example 0777 to 0755 under 022, so
    // chmod sets the open mode exactly.
    chmod(root.LinkFolder().c_str(), 0777);
    auto child = StartGame();
    // No editor runs here, so there is no start notice to wait for; the user folder appearing is
    // the sign that start-up got past the link.
    EXPECT_TRUE(WaitForPath(root.UserFolder(), kStartMs)) << "start-up goes on";
    int status = -1;
    EXPECT_FALSE(child->WaitExit(500, status));
    EXPECT_NE(access((root.LinkFolder() + "/TarqEngine.sock").c_str(), F_OK), 0) << "nothing listens";
    // Without the link a terminate request still ends it through shutdown.
    child->Signal(SIGTERM);
    ASSERT_TRUE(child->WaitExit(10000, status));
    // An unhandled SIGTERM would kill the process and make WIFEXITED false, so this tells a
    // regular exit from a death by signal.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
} // namespace
