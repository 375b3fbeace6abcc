// MenuRunTest.cpp -- the real program, headless, from a fresh user folder through the menus to a level
#include "ShellSupport.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace
{
using namespace shelltest;

constexpr int kStartMs = 20000;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MenuRun : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        game = BuildFolder() + "/tidewyn";
        editorTool = BuildFolder() + "/tools/editorlink/editorlink";
        ASSERT_EQ(access(game.c_str(), X_OK), 0) << game;
        ASSERT_EQ(access(editorTool.c_str(), X_OK), 0) << editorTool;
        env = ChildEnvironment(root);
        // A window rather than the full screen.
        std::filesystem::create_directories(root.UserFolder());
        std::ofstream(root.UserFolder() + "/config.vsc") << "screensize 800 600\r\nfullscreen 0\r\n";
    }

    // Waits until the profile file holds the text.
    bool WaitForProfile(const std::string& text, int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end)
        {
            if (ReadFile(root.UserFolder() + "/profile0.vsc").find(text) != std::string::npos)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // A left click at GUI units (x, y), through the GUI layer's own commands.
    void ClickAt(Child& editor, float x, float y)
    {
        const int px = int(x * pixelsPerUnit), py = int(y * pixelsPerUnit);
        ASSERT_TRUE(editor.Send("*/Interface/mousemove " + std::to_string(px) + " " + std::to_string(py)));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_TRUE(editor.Send("*/Interface/mousedown 0"));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        ASSERT_TRUE(editor.Send("*/Interface/mouseup 0"));
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
    }

    // The window's pixels per GUI unit, from the screen's report of its window size (the GUI screen
    // is 1200 units high).
    bool ReadWindowScale(Child& editor)
    {
        const std::string head = "Screen[SCREEN]: Window ";
        if (!editor.WaitForLine([&](const std::string& l) { return l.rfind(head, 0) == 0; }, kStartMs))
            return false;
        for (const std::string& line : editor.Lines())
            if (line.rfind(head, 0) == 0)
            {
                const size_t by = line.find('X', head.size());
                pixelsPerUnit = float(std::stoi(line.substr(by + 1))) / 1200.0f;
            }
        return pixelsPerUnit > 0.0f;
    }

    TempRoot root;
    float pixelsPerUnit = 0.0f;
    std::vector<std::string> env;
    std::string game;
    std::string editorTool;
};

TEST_F(MenuRun, FromTheIntroThroughTheMainMenuAndAnEpisodeToALevel)
{
    auto editor = std::make_unique<Child>(std::vector<std::string>{editorTool}, env, root.Path());
    ASSERT_TRUE(WaitForPath(root.LinkFolder() + "/TarqEditor.sock", 5000)) << "the editor listens";
    auto child = std::make_unique<Child>(std::vector<std::string>{game}, env, BuildFolder());
    ASSERT_TRUE(editor->WaitForLine("<start>", kStartMs)) << "the game's start notice";
    ASSERT_TRUE(ReadWindowScale(*editor));

    // The intro loads the menu level and ends on the main menu, which grants the day's zen coins.
    EXPECT_TRUE(editor->WaitForLine(
        [](const std::string& l) { return l.find("Preload 1[gui/menu/") != l.npos; }, kStartMs))
        << "the intro's preload";
    ASSERT_TRUE(WaitForProfile("\"ZenCoinsLeft\" 3.", 40000)) << "the main menu";
    EXPECT_NE(ReadFile(root.UserFolder() + "/profile0.vsc").find("\"Episode5\" 1."), std::string::npos);

    // Play opens the episodes; episode 1 opens its levels, which write today's date. Frames of the
    // menu level can be slow on a software renderer: the clicks are repeated until they are taken,
    // each where nothing else would answer them.
    bool levels = false;
    for (int attempt = 0; attempt < 6 && !levels; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ClickAt(*editor, 800, 990);
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ClickAt(*editor, 800 - 736 + 96, 480);
        levels = WaitForProfile("\"ZenCoinsLeft\" 10.", 3000);
    }
    ASSERT_TRUE(levels) << "the level choice";
    EXPECT_EQ(ReadFile(root.UserFolder() + "/profile0.vsc").find("\"LastZenDate\" \"never\""),
              std::string::npos);

    // Level 1 starts the chain, which preloads the level's pictures.
    const size_t from = editor->Lines().size();
    bool loading = false;
    for (int attempt = 0; attempt < 6 && !loading; ++attempt)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        ClickAt(*editor, 800 - 544 + 90, 256 + 90);
        loading = editor->WaitForLine([](const std::string& l)
                                      { return l.find("Preload 2[backgrounds/bg_ziraro2_01]") != l.npos; },
                                      4000, from);
    }
    EXPECT_TRUE(loading) << "the level's preload";

    ASSERT_TRUE(editor->Send("quit"));
    int status = -1;
    ASSERT_TRUE(child->WaitExit(15000, status)) << "quit ends the program";
    EXPECT_TRUE(WIFEXITED(status));
}
} // namespace
