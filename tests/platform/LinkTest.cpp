// LinkTest.cpp -- frames, runtime folder rules, single-copy lock, peer check and the editor timeouts
#include "platform/Link.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace
{
using namespace platform;
using Clock = std::chrono::steady_clock;

std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::vector<uint8_t> Frame(uint32_t kind, const std::string& block, uint32_t data = 0)
{
    std::vector<uint8_t> out(kFrameHeaderSize);
    EncodeFrameHeader({kind, data, uint32_t(block.size())}, out.data());
    out.insert(out.end(), block.begin(), block.end());
    return out;
}

TEST(LinkFrames, HeaderIsThreeLittleEndianWords)
{
    uint8_t bytes[kFrameHeaderSize];
    EncodeFrameHeader({0x4A, 0x01020304, 0x00010005}, bytes);
    const uint8_t expected[kFrameHeaderSize] = {0x4A, 0, 0, 0, 4, 3, 2, 1, 5, 0, 1, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    const FrameHeader back = DecodeFrameHeader(expected);
    EXPECT_EQ(back.kind, 0x4Au);
    EXPECT_EQ(back.data, 0x01020304u);
    EXPECT_EQ(back.size, 0x00010005u);
}

TEST(LinkFrames, ReaderCutsFramesWhateverPiecesTheyComeIn)
{
    std::vector<uint8_t> stream = Frame(kFrameCopyData, std::string("quit\0", 5), 7);
    const std::vector<uint8_t> second = Frame(kFrameShowAndRaise, "");
    stream.insert(stream.end(), second.begin(), second.end());

    for (size_t piece : {size_t(1), size_t(5), stream.size()})
    {
        FrameReader reader;
        std::vector<FrameHeader> headers;
        std::vector<std::vector<uint8_t>> blocks;
        for (size_t at = 0; at < stream.size(); at += piece)
        {
            ASSERT_TRUE(reader.Feed(stream.data() + at, std::min(piece, stream.size() - at)));
            FrameHeader h;
            std::vector<uint8_t> d;
            while (reader.Next(h, d))
            {
                headers.push_back(h);
                blocks.push_back(d);
            }
        }
        ASSERT_EQ(headers.size(), 2u) << "pieces of " << piece;
        EXPECT_EQ(headers[0].kind, kFrameCopyData);
        EXPECT_EQ(headers[0].data, 7u);
        EXPECT_EQ(blocks[0], Bytes(std::string("quit\0", 5)));
        EXPECT_EQ(headers[1].kind, kFrameShowAndRaise);
        EXPECT_TRUE(blocks[1].empty());
    }
}

TEST(LinkFrames, OversizedBlockStopsTheStreamAfterTheGoodFrames)
{
    std::vector<uint8_t> stream = Frame(kFrameCopyData, "ok");
    uint8_t bad[kFrameHeaderSize];
    EncodeFrameHeader({kFrameCopyData, 0, kMaxFrameData + 1}, bad);
    stream.insert(stream.end(), bad, bad + sizeof bad);
    const std::vector<uint8_t> after = Frame(kFrameCopyData, "never");
    stream.insert(stream.end(), after.begin(), after.end());

    FrameReader reader;
    EXPECT_FALSE(reader.Feed(stream.data(), stream.size()));
    FrameHeader h;
    std::vector<uint8_t> d;
    ASSERT_TRUE(reader.Next(h, d));
    EXPECT_EQ(d, Bytes("ok"));
    EXPECT_FALSE(reader.Next(h, d));
    EXPECT_FALSE(reader.Feed(after.data(), after.size()));

    // The largest block the link allows is still taken.
    FrameReader big;
    std::vector<uint8_t> full = Frame(kFrameCopyData, std::string(kMaxFrameData, 'x'));
    EXPECT_TRUE(big.Feed(full.data(), full.size()));
    ASSERT_TRUE(big.Next(h, d));
    EXPECT_EQ(d.size(), kMaxFrameData);
}

TEST(LinkFrames, CopyDataLineEndsAtTheFirstZeroOrTheBlock)
{
    const std::string withZero("listmodules\0junk", 16);
    EXPECT_EQ(LineFromCopyData(reinterpret_cast<const uint8_t*>(withZero.data()), withZero.size()),
              "listmodules");
    EXPECT_EQ(LineFromCopyData(reinterpret_cast<const uint8_t*>("quit"), 4), "quit");
    EXPECT_EQ(LineFromCopyData(reinterpret_cast<const uint8_t*>("quit"), 2), "qu");
    EXPECT_EQ(LineFromCopyData(nullptr, 0), "");
}

// A private folder per test, and XDG_RUNTIME_DIR pointed into it.
class LinkFolder : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        char name[] = "/tmp/tw-link-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        oldRuntime = old ? old : "";
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        folder = root + "/tidewyn";
    }

    void TearDown() override
    {
        if (hadRuntime)
            setenv("XDG_RUNTIME_DIR", oldRuntime.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        std::system(("rm -rf '" + root + "'").c_str());
    }

    // Polls the link until a message comes or the time is up.
    std::vector<Message> PollFor(EngineLink& link, int ms, size_t want = 1)
    {
        std::vector<Message> got;
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (got.size() < want && Clock::now() < end)
        {
            link.Poll(got);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return got;
    }

    std::string root;
    std::string folder;
    std::string oldRuntime;
    bool hadRuntime = false;
};

TEST_F(LinkFolder, RuntimeFolderIsMadePrivateAndRefusedWhenOpen)
{
    RuntimeFolder made = OpenRuntimeFolder();
    ASSERT_EQ(made.path, folder) << made.problem;
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(OpenRuntimeFolder().path, folder) << "an existing private folder is taken";

    chmod(folder.c_str(), 0750);
    RuntimeFolder open = OpenRuntimeFolder();
    EXPECT_TRUE(open.path.empty());
    EXPECT_NE(open.problem.find("open to others"), std::string::npos) << open.problem;

    rmdir(folder.c_str());
    ASSERT_EQ(symlink(root.c_str(), folder.c_str()), 0);
    RuntimeFolder linked = OpenRuntimeFolder();
    EXPECT_TRUE(linked.path.empty());
    EXPECT_NE(linked.problem.find("not a folder"), std::string::npos) << linked.problem;
    unlink(folder.c_str());

    if (geteuid() == 0)
    {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        RuntimeFolder foreign = OpenRuntimeFolder();
        EXPECT_TRUE(foreign.path.empty());
        EXPECT_NE(foreign.problem.find("not the user's own"), std::string::npos) << foreign.problem;
        rmdir(folder.c_str());
    }

    setenv("XDG_RUNTIME_DIR", (root + "/missing/deeper").c_str(), 1);
    EXPECT_NE(OpenRuntimeFolder().problem.find("cannot make"), std::string::npos);

    // Unset or relative (which would depend on the working folder): the folder under /tmp.
    const std::string tmp = "/tmp/tidewyn-" + std::to_string(geteuid());
    for (const char* value : {static_cast<const char*>(nullptr), "run", "./run"})
    {
        if (value)
            setenv("XDG_RUNTIME_DIR", value, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        RuntimeFolder fallback = OpenRuntimeFolder();
        EXPECT_TRUE(fallback.path == tmp || fallback.problem.find(tmp) != std::string::npos)
            << (value ? value : "unset") << ": " << fallback.path << fallback.problem;
    }
}

TEST_F(LinkFolder, SecondCopyFindsTheFirstAndAsksItToTheFront)
{
    EngineLink first;
    ASSERT_EQ(first.ClaimSingleCopy(), EngineLink::Claim::First) << first.Problem();
    EXPECT_FALSE(EngineLink().Listen()) << "only the lock holder may take the socket";
    ASSERT_TRUE(first.Listen());
    struct stat st;
    ASSERT_EQ(stat((folder + "/TarqEngine.sock").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::atomic<int> claim{-1};
    std::thread second(
        [&]
        {
            EngineLink other;
            claim = int(other.ClaimSingleCopy());
        });
    std::vector<Message> got = PollFor(first, 3000);
    second.join();
    EXPECT_EQ(claim, int(EngineLink::Claim::OtherRunning));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, uint32_t(kMsgShowWindow));

    // A copy that finds the lock held but nobody listening still knows one runs.
    first.StopListening();
    EXPECT_NE(access((folder + "/TarqEngine.sock").c_str(), F_OK), 0);
    EXPECT_EQ(EngineLink().ClaimSingleCopy(), EngineLink::Claim::OtherRunning);
}

TEST_F(LinkFolder, LockIsFreedWhenTheCopyEnds)
{
    {
        EngineLink first;
        ASSERT_EQ(first.ClaimSingleCopy(), EngineLink::Claim::First);
    }
    EngineLink next;
    EXPECT_EQ(next.ClaimSingleCopy(), EngineLink::Claim::First);
}

TEST_F(LinkFolder, UnusableFolderTurnsTheLinkOff)
{
    mkdir(folder.c_str(), 0755);
    EngineLink link;
    EXPECT_EQ(link.ClaimSingleCopy(), EngineLink::Claim::Off);
    EXPECT_NE(link.Problem().find("open to others"), std::string::npos);
    EXPECT_FALSE(link.Listen());
    EXPECT_FALSE(link.SendToEditor(reinterpret_cast<const uint8_t*>("x"), 1));
}

TEST_F(LinkFolder, IncomingFramesAreQueuedAndAnsweredAtOnce)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    ASSERT_TRUE(game.Listen());
    std::atomic<int32_t> replies[3] = {{-1}, {-1}, {-1}};
    std::thread editor(
        [&]
        {
            const int32_t fd = ConnectTo(folder + "/TarqEngine.sock");
            ASSERT_GE(fd, 0);
            const std::string lines[3] = {std::string("listmodules\0", 12), std::string("?", 1),
                                          std::string("quit")};
            const uint32_t kinds[3] = {kFrameCopyData, 0x99, kFrameCopyData};
            for (int i = 0; i < 3; ++i)
            {
                int32_t reply = -1;
                FrameHeader header{kinds[i], uint32_t(i), uint32_t(lines[i].size())};
                EXPECT_TRUE(
                    SendFrame(fd, header, reinterpret_cast<const uint8_t*>(lines[i].data()), 2000, &reply));
                replies[i] = reply;
            }
            close(fd);
        });
    std::vector<Message> got = PollFor(game, 3000, 2);
    editor.join();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, uint32_t(kMsgCopyData));
    EXPECT_EQ(got[0].text, "listmodules");
    EXPECT_EQ(got[1].text, "quit");
    EXPECT_EQ(got[1].data, 2u);
    EXPECT_EQ(replies[0], 1);
    EXPECT_EQ(replies[1], 0) << "an unknown kind is answered and dropped";
    EXPECT_EQ(replies[2], 1);
}

TEST_F(LinkFolder, OversizedFrameClosesTheConnection)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    ASSERT_TRUE(game.Listen());
    const int32_t fd = ConnectTo(folder + "/TarqEngine.sock");
    ASSERT_GE(fd, 0);
    uint8_t head[kFrameHeaderSize];
    EncodeFrameHeader({kFrameCopyData, 0, 0xFFFFFFFFu}, head);
    ASSERT_TRUE(WriteAll(fd, head, sizeof head, 500));
    EXPECT_TRUE(PollFor(game, 200).empty());
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    uint8_t byte;
    EXPECT_EQ(recv(fd, &byte, 1, 0), 0) << "the game hung up";
    close(fd);
}

TEST_F(LinkFolder, PeerOfAnotherUserIsRefused)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    ASSERT_TRUE(game.Listen());
    // The check itself: the game takes only its allowed user.
    game.SetAllowedUid(geteuid() + 1);
    std::thread stranger(
        [&]
        {
            const int32_t fd = ConnectTo(folder + "/TarqEngine.sock");
            ASSERT_GE(fd, 0);
            const std::string line("quit", 5);
            EXPECT_FALSE(SendFrame(fd, {kFrameCopyData, 0, 5}, reinterpret_cast<const uint8_t*>(line.data()),
                                   1000, nullptr));
            close(fd);
        });
    EXPECT_TRUE(PollFor(game, 1200).empty());
    stranger.join();
    game.SetAllowedUid(geteuid());
}

TEST_F(LinkFolder, ProcessOfAnotherUserIsRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs to start a process as another user";
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    ASSERT_TRUE(game.Listen());
    // Let the stranger reach the socket, as a careless folder mode would.
    chmod(root.c_str(), 0755);
    chmod(folder.c_str(), 0755);
    const std::string path = folder + "/TarqEngine.sock";
    chmod(path.c_str(), 0666);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    uint8_t frame[kFrameHeaderSize + 5];
    EncodeFrameHeader({kFrameCopyData, 0, 5}, frame);
    std::memcpy(frame + kFrameHeaderSize, "quit", 5);

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Only system calls here: exit 0 when the game refused us, 1 when it answered.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            _exit(4);
        if (write(fd, frame, sizeof frame) != ssize_t(sizeof frame))
            _exit(0);
        uint8_t answer[4];
        _exit(read(fd, answer, sizeof answer) == ssize_t(sizeof answer) ? 1 : 0);
    }
    EXPECT_TRUE(PollFor(game, 1000).empty());
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

// An editor stand-in: listens at the editor socket and answers (or not) each frame.
class FakeEditor
{
  public:
    FakeEditor(const std::string& folder, bool answers) : mAnswers(answers)
    {
        mListen = ListenAt(folder + "/TarqEditor.sock");
        mThread = std::thread([this] { Run(); });
    }
    ~FakeEditor()
    {
        mStop = true;
        mThread.join();
        close(mListen);
    }
    std::vector<std::vector<uint8_t>> Blocks()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBlocks;
    }
    // Hangs up every connection it holds.
    void DropConnections() { mDrop = true; }

  private:
    void Run()
    {
        std::vector<int32_t> fds;
        FrameReader reader;
        while (!mStop)
        {
            for (int32_t fd; (fd = AcceptFrom(mListen, geteuid())) >= 0;)
                fds.push_back(fd);
            if (mDrop)
            {
                for (int32_t fd : fds)
                    close(fd);
                fds.clear();
                mDrop = false;
            }
            for (int32_t fd : fds)
            {
                uint8_t bytes[65536];
                ssize_t got;
                while ((got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0)
                    reader.Feed(bytes, size_t(got));
                FrameHeader h;
                std::vector<uint8_t> d;
                while (reader.Next(h, d))
                {
                    {
                        std::lock_guard<std::mutex> lock(mMutex);
                        mBlocks.push_back(d);
                    }
                    const uint8_t answer[4] = {1, 0, 0, 0};
                    if (mAnswers)
                        WriteAll(fd, answer, 4, 500);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        for (int32_t fd : fds)
            close(fd);
    }

    bool mAnswers;
    int32_t mListen = -1;
    std::atomic<bool> mStop{false};
    std::atomic<bool> mDrop{false};
    std::mutex mMutex;
    std::vector<std::vector<uint8_t>> mBlocks;
    std::thread mThread;
};

TEST_F(LinkFolder, SendsToAnEditorOnlyWhenOneListens)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    const std::vector<uint8_t> block = Bytes("consoleoutput");
    EXPECT_FALSE(game.SendToEditor(block.data(), block.size())) << "no editor";
    {
        FakeEditor editor(folder, true);
        EXPECT_TRUE(game.SendToEditor(block.data(), block.size()));
        EXPECT_TRUE(game.SendToEditor(block.data(), 3));
        ASSERT_EQ(editor.Blocks().size(), 2u);
        EXPECT_EQ(editor.Blocks()[0], block);
        EXPECT_EQ(editor.Blocks()[1], Bytes("con"));

        // An editor that hung up its end is found again on the same send.
        editor.DropConnections();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(game.SendToEditor(block.data(), block.size()));

        EngineLink wary(folder);
        wary.SetAllowedUid(geteuid() + 1);
        EXPECT_FALSE(wary.SendToEditor(block.data(), block.size()))
            << "an editor of another user is not trusted";
    }
    std::vector<uint8_t> tooBig(kMaxFrameData + 1, 'x');
    FakeEditor editor(folder, true);
    EXPECT_FALSE(game.SendToEditor(tooBig.data(), tooBig.size()));
    EXPECT_TRUE(editor.Blocks().empty());
}

TEST_F(LinkFolder, SilentEditorCostsAtMostTheReplyTimeout)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    const std::vector<uint8_t> block = Bytes("line");
    {
        FakeEditor silent(folder, false);
        const auto start = Clock::now();
        EXPECT_FALSE(game.SendToEditor(block.data(), block.size()));
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        EXPECT_GE(ms, kReplyTimeoutMs - 20);
        EXPECT_LT(ms, kReplyTimeoutMs * 4);
        EXPECT_EQ(silent.Blocks().size(), 1u);
    }
    // The next message looks for the editor again.
    FakeEditor answering(folder, true);
    EXPECT_TRUE(game.SendToEditor(block.data(), block.size()));
}
} // namespace
