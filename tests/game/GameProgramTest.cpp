// GameProgramTest.cpp -- the real program, headless, with its own user folder: settings and profiles
// persist from one run to the next
#include "shell/ShellSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace
{
using namespace shelltest;

// Starts the built game as a child process beside an editor tool that listens on a socket, and
// judges it by the lines the editor receives, the exit status and the files left in the user
// folder. SetUp brings the editor up first, since Run waits for the game's start notice there and
// sends quit through it. The user folder lasts for the whole test, so a second Run finds what the
// first one wrote.
constexpr int kStartMs = 20000; // sanitizer builds start slowly

// Binary mode keeps the CR LF pairs the test compares. A file that cannot be opened gives an empty
// string, which fails those comparisons.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int Find(const std::vector<std::string>& lines, const std::string& part, size_t from = 0)
{
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].find(part) != std::string::npos)
            return int(i);
    return -1;
}

class GameProgram : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        game = BuildFolder() + "/tidewyn";
        editorTool = BuildFolder() + "/tools/editorlink/editorlink";
        ASSERT_EQ(access(game.c_str(), X_OK), 0) << game;
        ASSERT_EQ(access(editorTool.c_str(), X_OK), 0) << editorTool;
        env = ChildEnvironment(root);
        editor = std::make_unique<Child>(std::vector<std::string>{editorTool}, env, root.Path());
        ASSERT_TRUE(WaitForPath(root.LinkFolder() + "/TarqEditor.sock", 5000)) << "the editor listens";
    }

    // One run of the program: started, let run for a second, asked to quit. The lines it sent.
    std::vector<std::string> Run()
    {
        // The editor's lines pile up over both runs. Starting at from keeps the second run from
        // taking the first run's start notice for its own.
        const size_t from = editor->Lines().size();
        Child child(std::vector<std::string>{game}, env, BuildFolder());
        EXPECT_TRUE(editor->WaitForLine("<start>", kStartMs, from)) << "the game's start notice";
        editor->Read(1000);
        const size_t quit = editor->Lines().size();
        EXPECT_TRUE(editor->Send("quit"));
        // -1 does not count as a normal exit, so a wait that sets no status also fails the check
        // below.
        int status = -1;
        EXPECT_TRUE(child.WaitExit(10000, status)) << "quit ends the program";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        editor->Read(200);
        // Relative to from, so it indexes the returned lines: with from 40 and quit 65 it is 25.
        quitLine = int(quit - from);
        return std::vector<std::string>(editor->Lines().begin() + long(from), editor->Lines().end());
    }

    TempRoot root;
    std::vector<std::string> env;
    std::string game;
    std::string editorTool;
    std::unique_ptr<Child> editor;
    int quitLine = 0; // index of the first line after the quit request
};

TEST_F(GameProgram, SettingsAndProfilesPersistFromRunToRun)
{
    const std::vector<std::string> first = Run();
    EXPECT_GE(Find(first, "Application: Halvadore"), 0);
    EXPECT_GE(Find(first, "Game[GAME]: User path: " + root.UserFolder()), 0);
    EXPECT_EQ(Find(first, "Config file found."), -1);
    const std::string settings = FileText(root.UserFolder() + "/config.vsc");
    EXPECT_EQ(settings.rfind("screensize 0 0\r\nfullscreen 1\r\ncustomcursors 1\r\n", 0), 0u) << settings;
    EXPECT_NE(settings.find("MusicVolume 0.60\r\n"), std::string::npos) << settings;
    // The first profile comes from the menus; quitting saves it.
    EXPECT_GE(Find(first, "Profile 'profile0' = '", size_t(quitLine)), quitLine)
        << "quitting saves the profile";
    EXPECT_NE(access((root.UserFolder() + "/profile0.vsc").c_str(), F_OK), -1);

    const std::vector<std::string> second = Run();
    const int found = Find(second, "Tarq: Config file found. Loading...");
    EXPECT_GE(found, 0);
    EXPECT_EQ(Find(second, "refused"), -1) << "the file the game wrote holds only its own lines";
    EXPECT_EQ(Find(second, "failed its check"), -1) << "the profile the game wrote passes its check";
}
} // namespace
