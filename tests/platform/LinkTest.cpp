// LinkTest.cpp -- frames, runtime folder rules, single-copy lock, peer check and the editor timeouts
#include "platform/Link.h"
#include "support/LinkTestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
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

// Takes a std::string so that zeros inside the block survive when the caller gives a length; a
// bare literal would end at its first zero.
std::vector<uint8_t> Bytes(const std::string& text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// Builds a frame as it travels: the encoded header, then the block. The size field is taken from
// the block, so a header that lies about its size has to be encoded by hand, as the oversized
// tests do.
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
    // The values are chosen so that a swapped byte order shows: 0x01020304 must become 4, 3, 2, 1
    // and 0x00010005 must become 5, 0, 1, 0. Decoding starts from these bytes and not from the
    // encoder's output, so a mistake shared by both directions cannot cancel out.
    const uint8_t expected[kFrameHeaderSize] = {0x4A, 0, 0, 0, 4, 3, 2, 1, 5, 0, 1, 0};
    EXPECT_EQ(std::memcmp(bytes, expected, sizeof bytes), 0);
    const FrameHeader back = DecodeFrameHeader(expected);
    EXPECT_EQ(back.kind, 0x4Au);
    EXPECT_EQ(back.data, 0x01020304u);
    EXPECT_EQ(back.size, 0x00010005u);
}

TEST(LinkFrames, ReaderCutsFramesWhateverPiecesTheyComeIn)
{
    // The explicit length of 5 keeps the closing zero in the block. The second frame has no block
    // at all and must be delivered as soon as its header is complete.
    std::vector<uint8_t> stream = Frame(kFrameCopyData, std::string("quit\0", 5), 7);
    const std::vector<uint8_t> second = Frame(kFrameShowAndRaise, "");
    stream.insert(stream.end(), second.begin(), second.end());

    // The stream is 12 + 5 + 12 = 29 bytes. Single bytes split every field, pieces of 5 put the
    // end of the first header and "qui" into one piece, and the whole stream completes two frames
    // in one Feed.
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
            // Feed may complete several frames at once, so Next is called until it has none left.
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
    // One byte over the limit, and only the header is sent, so the size field alone must stop the
    // reader.
    EncodeFrameHeader({kFrameCopyData, 0, kMaxFrameData + 1}, bad);
    stream.insert(stream.end(), bad, bad + sizeof bad);
    const std::vector<uint8_t> after = Frame(kFrameCopyData, "never");
    stream.insert(stream.end(), after.begin(), after.end());

    FrameReader reader;
    // Feed reports the failure, yet the frame cut before the bad header can still be taken.
    // Nothing behind that header is delivered, and later calls to Feed fail as well: once a size
    // is refused, there is no way to tell where the next frame starts.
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
    // 11 letters, a zero and 4 more letters make 16 bytes, so the block really does carry text
    // behind the zero.
    const std::string withZero("listmodules\0junk", 16);
    EXPECT_EQ(LineFromCopyData(reinterpret_cast<const uint8_t*>(withZero.data()), withZero.size()),
              "listmodules");
    EXPECT_EQ(LineFromCopyData(reinterpret_cast<const uint8_t*>("quit"), 4), "quit");
    // No zero lies within the two bytes given, so the size ends the line.
    EXPECT_EQ(LineFromCopyData(reinterpret_cast<const uint8_t*>("quit"), 2), "qu");
    EXPECT_EQ(LineFromCopyData(nullptr, 0), "");
}

// A private folder per test, and XDG_RUNTIME_DIR pointed into it.
class LinkFolder : public ::testing::Test
{
  protected:
    // Saves the variable before changing it, because tests read the runtime folder from the
    // environment and the process goes on to run other tests.
    void SetUp() override
    {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/tw-link-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        root = name;
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        // Kept apart from the text so that TearDown can tell an unset variable from an empty one.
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
        // Poll appends to got, so messages collect over several rounds. When nothing arrives the
        // full time is spent, which is what gives the tests that expect an empty result their
        // meaning.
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

    // A single class of other users with access is enough to refuse the folder, even without write
    // permission.
    chmod(folder.c_str(), 0750);
    RuntimeFolder open = OpenRuntimeFolder();
    EXPECT_TRUE(open.path.empty());
    EXPECT_NE(open.problem.find("open to others"), std::string::npos) << open.problem;

    rmdir(folder.c_str());
    // The link leads to root, which mkdtemp made private and owned by the user. A check that
    // followed the link would therefore accept it; only looking at the link itself can refuse it.
    ASSERT_EQ(symlink(root.c_str(), folder.c_str()), 0);
    RuntimeFolder linked = OpenRuntimeFolder();
    EXPECT_TRUE(linked.path.empty());
    EXPECT_NE(linked.problem.find("not a folder"), std::string::npos) << linked.problem;
    unlink(folder.c_str());

    // Giving a folder to another user needs root, so this part runs only then.
    if (geteuid() == 0)
    {
        ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
        RuntimeFolder foreign = OpenRuntimeFolder();
        EXPECT_TRUE(foreign.path.empty());
        EXPECT_NE(foreign.problem.find("not the user's own"), std::string::npos) << foreign.problem;
        rmdir(folder.c_str());
    }

    // Two levels are missing here. Only the last folder of the path is made, never its parents.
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
        // The folder under /tmp lies outside the test's own, so its state depends on the machine.
        // Both outcomes pass as long as that path was the one tried: it is returned, or the
        // problem names it.
        EXPECT_TRUE(fallback.path == tmp || fallback.problem.find(tmp) != std::string::npos)
            << (value ? value : "unset") << ": " << fallback.path << fallback.problem;
    }
}

TEST_F(LinkFolder, SecondCopyFindsTheFirstAndAsksItToTheFront)
{
    EngineLink first;
    ASSERT_EQ(first.ClaimSingleCopy(), EngineLink::Claim::First) << first.Problem();
    // This temporary link never claimed the lock, so Listen must refuse it before it can take over
    // the socket path.
    EXPECT_FALSE(EngineLink().Listen()) << "only the lock holder may take the socket";
    ASSERT_TRUE(first.Listen());
    struct stat st;
    ASSERT_EQ(stat((folder + "/TarqEngine.sock").c_str(), &st), 0);
    EXPECT_TRUE(S_ISSOCK(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::atomic<int> claim{-1};
    // The second claim runs on its own thread so that the first copy can be polled, and so take
    // the request, while the claim is under way.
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
    // StopListening removes the socket file but keeps the lock. The next claim has nobody to ask
    // to the front, and the lock alone still tells it that a copy runs.
    EXPECT_NE(access((folder + "/TarqEngine.sock").c_str(), F_OK), 0);
    EXPECT_EQ(EngineLink().ClaimSingleCopy(), EngineLink::Claim::OtherRunning);
}

TEST_F(LinkFolder, LockIsFreedWhenTheCopyEnds)
{
    {
        // The scope matters: leaving it destroys the link, and that is what frees the lock for the
        // next claim.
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
    // Off is a result of its own, so a caller can tell a folder it cannot use from another running
    // copy. Listening and sending both refuse from then on.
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
            // A failed ASSERT in here leaves only the lambda; the test itself goes on and fails at
            // the checks below.
            ASSERT_GE(fd, 0);
            // The first line carries its closing zero and the last does not; both must arrive as
            // plain text.
            const std::string lines[3] = {std::string("listmodules\0", 12), std::string("?", 1),
                                          std::string("quit")};
            const uint32_t kinds[3] = {kFrameCopyData, 0x99, kFrameCopyData};
            for (int i = 0; i < 3; ++i)
            {
                int32_t reply = -1;
                FrameHeader header{kinds[i], uint32_t(i), uint32_t(lines[i].size())};
                // SendFrame waits for the answer, so the three frames go out strictly one after
                // another. The index travels as data and lets the test tell them apart.
                EXPECT_TRUE(
                    SendFrame(fd, header, reinterpret_cast<const uint8_t*>(lines[i].data()), 2000, &reply));
                replies[i] = reply;
            }
            close(fd);
        });
    // Two messages are wanted from three frames, as the unknown kind queues none. Stopping at the
    // second does not strand the editor: lines are answered when they are queued, before Poll
    // hands them out.
    std::vector<Message> got = PollFor(game, 3000, 2);
    editor.join();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].id, uint32_t(kMsgCopyData));
    EXPECT_EQ(got[0].text, "listmodules");
    EXPECT_EQ(got[1].text, "quit");
    // Data 2 shows that this is the third frame, so the unknown one in between did not break the
    // connection.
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
    // Only the header is sent, claiming the largest size the field can hold. The game must hang up
    // on the number alone and not wait for a block.
    EncodeFrameHeader({kFrameCopyData, 0, 0xFFFFFFFFu}, head);
    ASSERT_TRUE(WriteAll(fd, head, sizeof head, 500));
    // Polling is what makes the game read the header and close, so it must come before the wait on
    // the socket below.
    EXPECT_TRUE(PollFor(game, 200).empty());
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 1000), 1);
    uint8_t byte;
    // A result of 0 is the end of the stream; a byte or an error would mean something other than
    // an orderly close.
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
    // The peer really is the same user, and the allowed id was moved by one instead, so the
    // refusal can be tested without root.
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
    // Polls for 1200 ms, longer than the stranger's timeout of 1000 ms, so the whole attempt falls
    // within the time the game is serving.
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
    // With the folders and the socket opened up, file permissions no longer stop the stranger, and
    // the peer check is all that is left to refuse it.
    chmod(path.c_str(), 0666);
    const pid_t child = StartStrangerSendingQuit(path);
    ASSERT_GE(child, 0);
    EXPECT_TRUE(PollFor(game, 1000).empty());
    // The stranger is a separate process, so its outcome comes back as its exit status.
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(LinkFolder, SendsToAnEditorOnlyWhenOneListens)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    const std::vector<uint8_t> block = Bytes("consoleoutput");
    EXPECT_FALSE(game.SendToEditor(block.data(), block.size())) << "no editor";
    {
        FakeEditor editor(folder, true);
        EXPECT_TRUE(game.SendToEditor(block.data(), block.size()));
        // The size decides what is sent: 3 bytes of the block arrive as "con".
        EXPECT_TRUE(game.SendToEditor(block.data(), 3));
        ASSERT_EQ(editor.Blocks().size(), 2u);
        EXPECT_EQ(editor.Blocks()[0], block);
        EXPECT_EQ(editor.Blocks()[1], Bytes("con"));

        // An editor that hung up its end is found again on the same send.
        editor.DropConnections();
        // Gives the hang-up time to reach the game's end. The connection it kept is now dead, so
        // the send below must notice that, connect again and still return true.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_TRUE(game.SendToEditor(block.data(), block.size()));

        // The user check applies to sending as well as accepting. This link takes the folder
        // directly and needs no claim to send.
        EngineLink wary(folder);
        wary.SetAllowedUid(geteuid() + 1);
        EXPECT_FALSE(wary.SendToEditor(block.data(), block.size()))
            << "an editor of another user is not trusted";
    }
    std::vector<uint8_t> tooBig(kMaxFrameData + 1, 'x');
    // The editor is listening and would answer, so the refusal comes from the size; its empty list
    // shows that not even part of the block was sent.
    FakeEditor editor(folder, true);
    EXPECT_FALSE(game.SendToEditor(tooBig.data(), tooBig.size()));
    EXPECT_TRUE(editor.Blocks().empty());
}

// A silent (or stopped) editor costs one wait of the reply timeout, then is left alone for the retry
// interval: lines sent meanwhile go nowhere at once.
TEST_F(LinkFolder, SilentEditorCostsOneWaitASecond)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    const std::vector<uint8_t> block = Bytes("line");
    {
        // The false makes an editor that takes blocks but sends no answers.
        FakeEditor silent(folder, false);
        const auto start = Clock::now();
        int64_t longest = 0;
        int waits = 0;
        // Lasts two retry intervals and a little more, so that the game has time to try again
        // after its first wait.
        while (Clock::now() - start < std::chrono::milliseconds(kEditorRetryMs * 2 + 300))
        {
            const auto sent = Clock::now();
            EXPECT_FALSE(game.SendToEditor(block.data(), block.size()));
            const int64_t ms =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent).count();
            longest = std::max(longest, ms);
            // Adds 1 when a send took about the whole reply timeout; the 20 ms allow for coarse
            // timing. Sends within the retry interval return at once and are not counted.
            waits += ms >= kReplyTimeoutMs - 20;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_GE(waits, 1);
        EXPECT_LE(waits, 3) << "one wait per retry interval, not one per line";
        EXPECT_LT(longest, kReplyTimeoutMs * 4);
        // Every wait matches one block that reached the editor, so the quick refusals in between
        // never wrote to it.
        EXPECT_EQ(silent.Blocks().size(), size_t(waits)) << "only the tries reach it";
    }
    // After the interval the editor is looked for again.
    FakeEditor answering(folder, true);
    // The last failed try may have been a moment ago, so the pause has to outlast a full retry
    // interval before a send can succeed.
    std::this_thread::sleep_for(std::chrono::milliseconds(kEditorRetryMs + 50));
    EXPECT_TRUE(game.SendToEditor(block.data(), block.size()));
}

// A runtime folder too deep for a socket address turns the link off with the reason.
TEST_F(LinkFolder, FolderTooDeepForASocketSaysWhy)
{
    std::string deep = root;
    // A Linux socket address holds 108 bytes of path, and 120 exceeds that before the file name is
    // added. Each level is really created, so the length is the only thing wrong with the folder.
    while (deep.size() < 120)
    {
        deep += "/deeper";
        mkdir(deep.c_str(), 0700);
    }
    EngineLink game(deep);
    // The claim still succeeds because the lock is an ordinary file without that limit. Only
    // Listen fails, and Problem() gives the reason.
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    EXPECT_FALSE(game.Listen());
    EXPECT_NE(game.Problem().find("too long for a socket address"), std::string::npos) << game.Problem();
}

// A peer that writes ahead without reading its answers: every line is served, every answer comes,
// and the game never holds more than its bound of lines.
TEST_F(LinkFolder, PipelinedBurstIsServedInFull)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    ASSERT_TRUE(game.Listen());
    constexpr int kBurst = 10000;
    std::atomic<int> answers{0};
    std::atomic<bool> wrote{false};
    std::atomic<bool> done{false};
    std::thread peer(
        [&]
        {
            const int32_t fd = ConnectTo(folder + "/TarqEngine.sock");
            ASSERT_GE(fd, 0);
            // All frames are gathered in one buffer, so that they go out as one long write with no
            // pause for answers.
            std::vector<uint8_t> bytes;
            for (int i = 0; i < kBurst; ++i)
            {
                const std::string line = "echo " + std::to_string(i);
                uint8_t head[kFrameHeaderSize];
                EncodeFrameHeader({kFrameCopyData, 0, uint32_t(line.size())}, head);
                bytes.insert(bytes.end(), head, head + sizeof head);
                bytes.insert(bytes.end(), line.begin(), line.end());
            }
            // Written whole before a single answer is read.
            wrote = WriteAll(fd, bytes.data(), bytes.size(), 20000);
            // Answers may come in any pieces.
            std::vector<uint8_t> taken;
            uint8_t piece[4096];
            // Each answer is 4 bytes, so the burst is complete at 40000.
            while (taken.size() < size_t(kBurst) * 4)
            {
                pollfd p{fd, POLLIN, 0};
                // A silence of 5 seconds counts as an error and ends the loop, so a missing answer
                // fails the test instead of hanging it.
                const ssize_t got = poll(&p, 1, 5000) == 1 ? recv(fd, piece, sizeof piece, 0) : -1;
                if (got <= 0)
                    break;
                taken.insert(taken.end(), piece, piece + got);
            }
            // The stream holds nothing but answers, so each group of 4 bytes is one of them. It
            // counts if it is the little-endian number 1, the answer to a queued line.
            for (size_t i = 0; i + 4 <= taken.size(); i += 4)
                answers += taken[i] == 1 && taken[i + 1] == 0 && taken[i + 2] == 0 && taken[i + 3] == 0;
            close(fd);
            done = true;
        });
    std::vector<Message> got;
    size_t mostQueued = 0;
    const auto end = Clock::now() + std::chrono::seconds(30);
    // Polled on after the last line, as the game does, until the peer has all its answers (lines are
    // answered when queued, before they are handed out).
    while ((!done || got.size() < size_t(kBurst)) && Clock::now() < end)
    {
        game.Poll(got);
        // Sampled after every poll, since the queue may fill and drain many times during the
        // burst.
        mostQueued = std::max(mostQueued, game.QueuedLines());
    }
    peer.join();
    EXPECT_TRUE(wrote);
    EXPECT_EQ(answers, kBurst);
    ASSERT_EQ(got.size(), size_t(kBurst));
    for (int i = 0; i < kBurst; i += 997)
        EXPECT_EQ(got[size_t(i)].text, "echo " + std::to_string(i));
    EXPECT_LE(mostQueued, kMaxQueuedLines);
}

// Only queued lines are answered: a full queue holds the answers back, which holds the peers back.
// Many small lines fill the bound of lines, a few big ones the bound of bytes.
TEST_F(LinkFolder, AFullQueueHoldsTheAnswersBack)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    ASSERT_TRUE(game.Listen());
    // Each case must offer more than the queue can hold, or it would run out of lines before the
    // bound is reached.
    struct Case
    {
        const char* what;
        size_t peers;
        size_t lineBytes;
        size_t queued; // lines queued by the first poll
    };
    const Case cases[] = {
        {"small lines", 1, 16, kMaxQueuedLines},
        {"big lines", 12, kMaxFrameData - 1, kMaxQueuedBytes / kMaxFrameData},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Has to stay above kMaxQueuedLines for the small case; if that bound is raised past 200,
        // this must grow with it. The big case relies on its 12 peers in the same way.
        const size_t lines = 200;
        const std::string line(c.lineBytes, 'x');
        uint8_t head[kFrameHeaderSize];
        EncodeFrameHeader({kFrameCopyData, 0, uint32_t(line.size())}, head);
        std::vector<int32_t> fds;
        for (size_t p = 0; p < c.peers; ++p)
        {
            fds.push_back(ConnectTo(folder + "/TarqEngine.sock"));
            ASSERT_GE(fds.back(), 0);
        }
        std::vector<Message> got;
        game.Poll(got); // takes the connections
        ASSERT_TRUE(got.empty());
        // Everything is in the sockets before the game reads: one big line a peer, or many small ones.
        const size_t perPeer = c.peers > 1 ? 1 : lines;
        std::vector<uint8_t> bytes;
        for (size_t i = 0; i < perPeer; ++i)
        {
            bytes.insert(bytes.end(), head, head + sizeof head);
            bytes.insert(bytes.end(), line.begin(), line.end());
        }
        for (int32_t fd : fds)
            ASSERT_TRUE(WriteAll(fd, bytes.data(), bytes.size(), 1000));
        // This one poll reads until the queue is full and then hands out a line. So c.queued lines
        // have been answered while one fewer is still waiting.
        game.Poll(got);
        EXPECT_EQ(got.size(), 1u) << "one line a poll";
        EXPECT_EQ(game.QueuedLines(), c.queued - 1);
        size_t answers = 0;
        for (int32_t fd : fds)
        {
            uint8_t answer[4];
            // MSG_DONTWAIT makes recv fail once no answer is left, which ends the loop. The count
            // runs over all peers because the bound is shared between them.
            while (recv(fd, answer, 4, MSG_DONTWAIT) == 4)
                ++answers;
        }
        EXPECT_EQ(answers, c.queued) << "the rest wait for room";
        for (int32_t fd : fds)
            close(fd);
        // Stopping drops the peers and the lines still queued, so the next case starts empty; its
        // check right after the first poll would fail otherwise.
        game.StopListening();
        ASSERT_TRUE(game.Listen());
    }
}

// Connections beyond the bound are closed at once; the others are served.
TEST_F(LinkFolder, PeersBeyondTheBoundAreClosed)
{
    EngineLink game;
    ASSERT_EQ(game.ClaimSingleCopy(), EngineLink::Claim::First);
    ASSERT_TRUE(game.Listen());
    std::vector<int32_t> fds;
    // Polling after each connection makes the game take them in order, so the first kMaxPeers keep
    // their places and the last three are the ones turned away.
    for (size_t i = 0; i < kMaxPeers + 3; ++i)
    {
        fds.push_back(ConnectTo(folder + "/TarqEngine.sock"));
        std::vector<Message> none;
        game.Poll(none);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    int closed = 0;
    for (int32_t fd : fds)
    {
        uint8_t byte;
        // A closed connection reads as 0. An open one with nothing to read gives -1 and is not
        // counted.
        closed += recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    }
    EXPECT_EQ(closed, 3);
    int32_t reply = -1;
    // SendFrame waits for its answer, so it needs a thread of its own while this one polls. The
    // first connection is used because it was taken before the bound was reached.
    std::thread answer(
        [&] {
            EXPECT_TRUE(SendFrame(fds[0], {kFrameCopyData, 0, 4}, Bytes("quit").data(), 3000, &reply));
        });
    std::vector<Message> got = PollFor(game, 3000);
    answer.join();
    EXPECT_EQ(reply, 1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].text, "quit");
    for (int32_t fd : fds)
        close(fd);
}
} // namespace
