// ShellLoadTest.cpp -- the real program, headless, under floods of link lines, a silent editor, long
// scripts and quit signals
#include "ShellSupport.h"
#include "platform/Link.h"
#include "support/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace shelltest;
using gamewatch::PeakKilobytes;
using Clock = std::chrono::steady_clock;

constexpr int kStartMs = 20000; // generous: sanitizer builds start slowly
#if defined(__SANITIZE_ADDRESS__)
constexpr int kSlowdown = 4; // the sanitizers' own cost on every line the game runs
#else
constexpr int kSlowdown = 1;
#endif

int64_t MsSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

size_t FilesIn(const std::string& folder)
{
    size_t n = 0;
    if (DIR* dir = opendir(folder.c_str()))
    {
        while (dirent* e = readdir(dir))
            n += e->d_name[0] != '.';
        closedir(dir);
    }
    return n;
}

// One copy-data frame of the line (zero-terminated) on the connection, its answer awaited.
bool SendLine(int32_t fd, const std::string& line, int32_t timeoutMs, int32_t* reply = nullptr)
{
    std::vector<uint8_t> block(line.begin(), line.end());
    block.push_back(0);
    return platform::SendFrame(fd, {platform::kFrameCopyData, 0, uint32_t(block.size())}, block.data(),
                               timeoutMs, reply);
}

class ShellLoad : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        game = BuildFolder() + "/tidewyn";
        editorTool = BuildFolder() + "/tools/editorlink/editorlink";
        ASSERT_EQ(access(game.c_str(), X_OK), 0) << game;
        captures = root.Path() + "/captures";
        mkdir(captures.c_str(), 0700);
        env = ChildEnvironment(root);
        env.push_back("TIDEWYN_CAPTURE=" + captures);
        // A sanitizer build keeps freed blocks in quarantine, which would count as held memory here.
        bool found = false;
        for (std::string& entry : env)
            if (entry.rfind("ASAN_OPTIONS=", 0) == 0)
            {
                entry += ":quarantine_size_mb=16";
                found = true;
            }
        if (!found)
            env.push_back("ASAN_OPTIONS=quarantine_size_mb=16");
    }

    std::unique_ptr<Child> StartEditor()
    {
        auto editor = std::make_unique<Child>(std::vector<std::string>{editorTool}, env, root.Path());
        EXPECT_TRUE(WaitForPath(root.LinkFolder() + "/TarqEditor.sock", 5000)) << "the editor listens";
        return editor;
    }

    std::unique_ptr<Child> StartGame()
    {
        auto child = std::make_unique<Child>(std::vector<std::string>{game}, env, BuildFolder());
        EXPECT_TRUE(WaitForPath(EngineSocket(), kStartMs)) << "the game listens";
        return child;
    }

    std::unique_ptr<Child> StartGameAndWait(Child& editor)
    {
        const size_t from = editor.Lines().size();
        auto child = std::make_unique<Child>(std::vector<std::string>{game}, env, BuildFolder());
        EXPECT_TRUE(editor.WaitForLine("<start>", kStartMs, from)) << "the game's start notice";
        return child;
    }

    std::string EngineSocket() const { return root.LinkFolder() + "/TarqEngine.sock"; }

    // Asks for a capture of the next presented frame; the time until it is written, or -1 when none
    // came within the time.
    int64_t CaptureMs(pid_t pid, int timeoutMs)
    {
        const size_t before = FilesIn(captures);
        const Clock::time_point asked = Clock::now();
        kill(pid, SIGUSR1);
        while (MsSince(asked) < timeoutMs)
        {
            if (FilesIn(captures) > before)
                return MsSince(asked);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return -1;
    }

    // A script in the user folder, run by its "@" name.
    std::string WriteUserScript(const std::string& name, const std::string& lines)
    {
        mkdir((root.Home() + "/.local").c_str(), 0700);
        mkdir((root.Home() + "/.local/share").c_str(), 0700);
        mkdir((root.Home() + "/.local/share/MorvaneGames").c_str(), 0700);
        mkdir(root.UserFolder().c_str(), 0700);
        std::ofstream(root.UserFolder() + "/" + name + ".vsc", std::ios::binary) << lines;
        return "@MorvaneGames\\Tidewyn\\" + name;
    }

    void ExpectOrderedExit(Child& child, int ms)
    {
        int status = -1;
        ASSERT_TRUE(child.WaitExit(ms, status)) << "ends within " << ms << " ms";
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_NE(access(EngineSocket().c_str(), F_OK), 0) << "the socket goes with the ordered shutdown";
    }

    TempRoot root;
    std::vector<std::string> env;
    std::string game;
    std::string editorTool;
    std::string captures;
};

// Sixteen peers that follow the protocol, each sending lines of 131 kB as fast as they are answered:
// the game's memory stays bounded, frames keep coming, no peer is dropped, and a line sent after the
// flood runs within seconds of its end.
TEST_F(ShellLoad, FloodOfPeersKeepsFramesAndBoundedMemory)
{
    auto editor = StartEditor();
    auto child = StartGameAndWait(*editor);
    ASSERT_TRUE(WaitForPath(EngineSocket(), 5000));
    ASSERT_GE(CaptureMs(child->Pid(), 5000), 0) << "frames before the flood";
    // The game's own start (menus, pictures, music) goes on after the start notice: the flood begins
    // once the intro has preloaded the menus' pictures and the peak memory has stopped growing.
    editor->WaitForLine([](const std::string& l) { return l.find("Preload 1[") != std::string::npos; },
                        30000 * kSlowdown);
    long before = PeakKilobytes(child->Pid());
    for (int settle = 0; settle < 20; ++settle)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const long now = PeakKilobytes(child->Pid());
        if (now == before && settle >= 2)
            break;
        before = now;
    }

    constexpr int kPeers = 16;
    const std::string line = "echo flood " + std::string(platform::kMaxFrameData - 16, 'x');
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0}, failed{0};
    std::vector<std::thread> peers;
    for (int p = 0; p < kPeers; ++p)
        peers.emplace_back(
            [&]
            {
                const int32_t fd = platform::ConnectTo(EngineSocket());
                if (fd < 0)
                {
                    ++failed;
                    return;
                }
                while (!stop)
                {
                    int32_t reply = -1;
                    if (!SendLine(fd, line, 10000, &reply) || reply != 1)
                    {
                        ++failed;
                        break;
                    }
                    ++sent;
                }
                close(fd);
            });

    std::vector<int64_t> waits;
    const Clock::time_point flood = Clock::now();
    while (MsSince(flood) < 4000)
        waits.push_back(CaptureMs(child->Pid(), 3000));
    stop = true;
    for (std::thread& t : peers)
        t.join();
    const Clock::time_point end = Clock::now();
    const size_t from = editor->Lines().size();
    // The marker waits behind the lines still queued (up to 64 of 128 KiB, each echoed to the editor)
    // while the game keeps drawing its menus between them. The editor stopped reading during the
    // flood, so the game may have set it aside for a while; console lines of that pause are not sent,
    // and a marker that fell in it is sent again.
    const auto isMarker = [](const std::string& l) { return l.rfind("marker-after-flood", 0) == 0; };
    bool seen = false;
    for (int k = 0; !seen && MsSince(end) < 3000 * kSlowdown; ++k)
    {
        ASSERT_TRUE(editor->Send("echo marker-after-flood-" + std::to_string(k)));
        seen = editor->WaitForLine(isMarker, platform::kEditorRetryMs + 500, from);
    }
    EXPECT_TRUE(seen) << "ran within three seconds of the flood's end";
    const int64_t markerMs = MsSince(end);

    EXPECT_EQ(failed, 0) << "no peer was refused or dropped";
    EXPECT_GT(sent, kPeers) << "the lines were taken";
    ASSERT_GE(waits.size(), 2u);
    for (int64_t w : waits)
        EXPECT_GE(w, 0) << "a frame was presented within 3 s of every request";
    const long peak = PeakKilobytes(child->Pid());
    // The unbounded queue grew by gigabytes here; what the game holds of a flood is a few megabytes.
    EXPECT_LT(peak - before, 64 * 1024) << "peak grew from " << before << " kB to " << peak << " kB";
    RecordProperty("marker_ms", int(markerMs));

    ASSERT_TRUE(editor->Send("quit"));
    ExpectOrderedExit(*child, 10000);
}

// A peer that writes 10,000 frames before it reads a single answer is served in full.
TEST_F(ShellLoad, PipelinedBurstIsServedInFull)
{
    auto child = StartGame();
    const int32_t fd = platform::ConnectTo(EngineSocket());
    ASSERT_GE(fd, 0);
    constexpr int kBurst = 10000;
    std::vector<uint8_t> bytes;
    for (int i = 0; i < kBurst; ++i)
    {
        const std::string text = "echo burst-" + std::to_string(i);
        uint8_t head[platform::kFrameHeaderSize];
        platform::EncodeFrameHeader({platform::kFrameCopyData, 0, uint32_t(text.size() + 1)}, head);
        bytes.insert(bytes.end(), head, head + sizeof head);
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.push_back(0);
    }
    std::atomic<bool> wrote{false};
    std::thread writer([&] { wrote = platform::WriteAll(fd, bytes.data(), bytes.size(), 30000); });
    writer.join(); // all of it, before any answer is read
    EXPECT_TRUE(wrote);
    std::vector<uint8_t> answers;
    const Clock::time_point start = Clock::now();
    uint8_t piece[4096];
    while (answers.size() < size_t(kBurst) * 4 && MsSince(start) < 30000)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 1000) != 1)
            continue;
        const ssize_t got = recv(fd, piece, sizeof piece, 0);
        if (got <= 0)
            break;
        answers.insert(answers.end(), piece, piece + got);
    }
    ASSERT_EQ(answers.size(), size_t(kBurst) * 4) << "every frame answered, the peer never dropped";
    for (size_t i = 0; i < answers.size(); i += 4)
        ASSERT_EQ(answers[i], 1) << "frame " << i / 4;
    // Its lines still run after the answers: a line on the same connection comes last.
    int32_t reply = -1;
    EXPECT_TRUE(SendLine(fd, "quit", 5000, &reply));
    EXPECT_EQ(reply, 1);
    close(fd);
    ExpectOrderedExit(*child, 30000);
}

// An editor that accepts connections and never answers costs one wait a second, not one per line.
TEST_F(ShellLoad, SilentEditorKeepsTheFrameTimeBounded)
{
    FakeEditor silent(root.LinkFolder(), false);
    auto child = StartGame();
    const int32_t fd = platform::ConnectTo(EngineSocket());
    ASSERT_GE(fd, 0);
    // Each "listmodules" logs a handful of lines; the old link waited for each of them.
    int64_t slowest = 0;
    const Clock::time_point start = Clock::now();
    while (MsSince(start) < 3000)
    {
        int32_t reply = -1;
        ASSERT_TRUE(SendLine(fd, "listmodules", 5000, &reply));
        EXPECT_EQ(reply, 1);
        const int64_t waited = CaptureMs(child->Pid(), 5000);
        ASSERT_GE(waited, 0);
        slowest = std::max(slowest, waited);
    }
    EXPECT_LT(slowest, 2000) << "no frame waits for every log line";
    EXPECT_LE(silent.Blocks().size(), size_t(6)) << "tried about once a second";
    EXPECT_TRUE(SendLine(fd, "quit", 5000));
    close(fd);
    ExpectOrderedExit(*child, 10000);
}

// A script that runs itself four times is abandoned at the line's budget of files, quickly and with
// its log line; the next line runs as usual.
TEST_F(ShellLoad, FanOutScriptIsRefusedQuickly)
{
    const std::string self = WriteUserScript("fan",
                                             []
                                             {
                                                 std::string lines;
                                                 for (int i = 0; i < 4; ++i)
                                                     lines += "run @MorvaneGames\\Tidewyn\\fan\r\n";
                                                 return lines;
                                             }());
    auto editor = StartEditor();
    auto child = StartGameAndWait(*editor);
    const size_t from = editor->Lines().size();
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(editor->Send("run " + self));
    ASSERT_TRUE(editor->Send("echo after-fan"));
    EXPECT_TRUE(editor->WaitForLine(
        [](const std::string& l)
        { return l.find("Maximum number of files for one line exceeded") != std::string::npos; },
        10000, from));
    EXPECT_TRUE(editor->WaitForLine("after-fan", 10000, from));
    EXPECT_LT(MsSince(start), 10000);
    ASSERT_TRUE(editor->Send("quit"));
    ExpectOrderedExit(*child, 10000);
}

// A terminate request during a long script ends the script between two lines and the program in
// order.
TEST_F(ShellLoad, TerminateDuringALongScript)
{
    std::string lines;
    for (int i = 0; i < 400000; ++i)
        lines += "listmodules\r\n";
    const std::string script = WriteUserScript("long", lines);
    auto child = StartGame();
    const int32_t fd = platform::ConnectTo(EngineSocket());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(SendLine(fd, "run " + script, 5000));
    close(fd);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(CaptureMs(child->Pid(), 300), -1) << "the script holds the frame";
    child->Signal(SIGTERM);
    ExpectOrderedExit(*child, 10000);
}

// A closed terminal (SIGHUP) and an interrupt quit in order, as a terminate request does.
TEST_F(ShellLoad, HangUpAndInterruptQuitInOrder)
{
    for (const int signal : {SIGHUP, SIGINT, SIGTERM})
    {
        SCOPED_TRACE(signal);
        auto child = StartGame();
        ASSERT_GE(CaptureMs(child->Pid(), 5000), 0);
        child->Signal(signal);
        ExpectOrderedExit(*child, 10000);
    }
}
} // namespace
