// main.cpp -- editor-side link tool: prints the game's console lines and sends it lines from stdin
#include "platform/Link.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

namespace
{
// The game answers within a frame or two; this only bounds a game that hangs.
constexpr int32_t kGameReplyTimeoutMs = 5000;
// A copy-data frame opens with a channel name in a field of this size, and the payload starts
// right after it.
constexpr size_t kChannelSize = 64;

// Written by the signal handler and read by the main loop, hence the volatile sig_atomic_t type.
volatile sig_atomic_t gStop = 0;

// The monotonic clock keeps a change of the system time from stretching or cutting short the wait
// for an answer.
int64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

void OnSignal(int)
{
    gStop = 1;
}

// One connection to the editor socket. The reader holds a partly received frame between calls of
// ServePeer. Nothing here closes fd by itself, so whoever removes a peer closes it first.
struct Peer
{
    int32_t fd = -1;
    platform::FrameReader reader;
};

bool PrintLine(const std::string& line)
{
    std::string out = line;
    out.push_back('\n');
    if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size())
        return false;
    // Flushed per line, so a program reading this output through a pipe sees each line at once.
    return std::fflush(stdout) == 0;
}

// Prints one frame from the game: console lines as they are, any other channel as <channel> and its
// payload. Returns the answer for the game.
int32_t ShowFrame(const platform::FrameHeader& header, const std::vector<uint8_t>& data, bool& outputFailed)
{
    // A frame of another kind, or one too short for the channel field, is answered with 0 and not
    // printed. Exactly 64 bytes is accepted and gives an empty payload.
    if (header.kind != platform::kFrameCopyData || data.size() < kChannelSize)
        return 0;
    const std::string channel = platform::LineFromCopyData(data.data(), kChannelSize);
    const std::string payload(data.begin() + kChannelSize, data.end());
    const std::string line = channel == "consoleoutput" ? payload
                             : payload.empty()          ? "<" + channel + ">"
                                                        : "<" + channel + "> " + payload;
    if (!PrintLine(line))
        outputFailed = true;
    // The answer is 1 even when printing failed; the failure travels through outputFailed and ends
    // the main loop.
    return 1;
}

// Reads what a peer sent and answers each whole frame; false when the peer is gone.
bool ServePeer(Peer& peer, bool& outputFailed)
{
    uint8_t bytes[65536];
    bool open = true;
    for (;;)
    {
        const ssize_t got = recv(peer.fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got > 0)
        {
            if (!peer.reader.Feed(bytes, size_t(got)))
                open = false;
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        if (got == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            open = false;
        break;
    }
    // Frames completed before the peer closed are still printed, so a game's last lines are not
    // lost. Once open is false they get no answer.
    platform::FrameHeader header;
    std::vector<uint8_t> data;
    while (peer.reader.Next(header, data))
    {
        const int32_t result = ShowFrame(header, data, outputFailed);
        // The answer goes out low byte first whatever the machine's byte order: 1 is sent as 1, 0,
        // 0, 0.
        const uint8_t answer[4] = {uint8_t(result), uint8_t(result >> 8), uint8_t(result >> 16),
                                   uint8_t(result >> 24)};
        if (open && !platform::WriteAll(peer.fd, answer, sizeof answer, platform::kReplyTimeoutMs))
            open = false;
    }
    return open;
}

// Lines for the game, sent one at a time: the next goes when the game has answered the last.
class GameSender
{
  public:
    explicit GameSender(std::string path) : mPath(std::move(path)) {}
    ~GameSender() { Drop(); }

    void Add(std::string line) { mLines.push_back(std::move(line)); }
    bool Idle() const { return mLines.empty() && !mWaiting; }
    // poll skips a negative descriptor, so the connection is watched only while an answer is due.
    int32_t Fd() const { return mWaiting ? mFd : -1; }

    // Sends the next line when nothing is awaited.
    void Pump()
    {
        // The loop stops once a line is on its way and goes round again only after a dropped one.
        // With no game running, the whole queue is therefore emptied, with one message per line,
        // and not kept for later.
        while (!mWaiting && !mLines.empty())
        {
            std::string line = std::move(mLines.front());
            mLines.pop_front();
            if (!Connect())
            {
                std::fprintf(stderr, "editorlink: the game is not running; dropped: %s\n", line.c_str());
                continue;
            }
            std::vector<uint8_t> block(line.begin(), line.end());
            // The closing zero counts in the frame size, so "help" is sent as 5 bytes.
            block.push_back(0);
            uint8_t head[platform::kFrameHeaderSize];
            platform::EncodeFrameHeader({platform::kFrameCopyData, 0, uint32_t(block.size())}, head);
            if (!platform::WriteAll(mFd, head, sizeof head, kGameReplyTimeoutMs) ||
                !platform::WriteAll(mFd, block.data(), block.size(), kGameReplyTimeoutMs))
            {
                std::fprintf(stderr, "editorlink: the game did not take: %s\n", line.c_str());
                // Part of the frame may already be out, and a new frame sent behind it would be
                // misread, so the connection cannot be used again.
                Drop();
                continue;
            }
            mWaiting = true;
            mGot = 0;
            mSentAt = NowMs();
        }
    }

    // Reads the game's answer when it is there.
    void OnReadable()
    {
        // Call only while an answer is awaited: mGot is then below 4, so a result of 0 means a
        // closed link and not a request for no bytes. The answer may arrive in pieces; its bytes
        // are counted, but their value is not examined.
        const ssize_t got = recv(mFd, mAnswer + mGot, sizeof mAnswer - mGot, MSG_DONTWAIT);
        if (got > 0)
        {
            mGot += size_t(got);
            if (mGot == sizeof mAnswer)
                mWaiting = false;
            return;
        }
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        std::fprintf(stderr, "editorlink: the game closed the link\n");
        Drop();
    }

    void CheckTimeout()
    {
        // The time runs from the sending, so a partial answer does not extend it. Dropping the
        // connection also keeps a late answer from being taken for that of the next line.
        if (mWaiting && NowMs() - mSentAt >= kGameReplyTimeoutMs)
        {
            std::fprintf(stderr, "editorlink: the game did not answer\n");
            Drop();
        }
    }

  private:
    bool Connect()
    {
        if (mFd >= 0)
        {
            // A game that ended (or a new copy since) leaves the old connection readable: start afresh.
            pollfd p{mFd, POLLIN, 0};
            // Connect runs only when no answer is due, so anything to read here, a hang-up
            // included, marks the connection as stale.
            if (poll(&p, 1, 0) != 0)
                Drop();
        }
        if (mFd >= 0)
            return true;
        mFd = platform::ConnectTo(mPath);
        uid_t uid = 0;
        // A listener run by another user is treated like a game that is not running.
        if (mFd >= 0 && (!platform::PeerUid(mFd, uid) || uid != geteuid()))
            Drop();
        return mFd >= 0;
    }

    void Drop()
    {
        if (mFd >= 0)
            close(mFd);
        mFd = -1;
        mWaiting = false;
    }

    std::string mPath;
    std::deque<std::string> mLines;
    int32_t mFd = -1;
    bool mWaiting = false;
    uint8_t mAnswer[4] = {};
    size_t mGot = 0;
    int64_t mSentAt = 0;
};

// Splits stdin into lines; false at its end.
bool ReadInput(std::string& pending, GameSender& sender)
{
    char bytes[4096];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    if (got < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (got <= 0)
    {
        if (!pending.empty())
            sender.Add(std::move(pending));
        pending.clear();
        return false;
    }
    pending.append(bytes, size_t(got));
    // One read may hold several lines or part of one: "ab\ncd" queues "ab" and leaves "cd" pending
    // for the next read.
    for (size_t end; (end = pending.find('\n')) != std::string::npos;)
    {
        std::string line = pending.substr(0, end);
        pending.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Leaves room for the zero that Pump appends; the rest of an overlong line is discarded.
        if (line.size() >= platform::kMaxFrameData)
            line.resize(platform::kMaxFrameData - 1);
        sender.Add(std::move(line));
    }
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc > 1)
    {
        std::fprintf(stderr,
                     "usage: %s\n"
                     "Listens as the editor of the running game: prints every console line it sends and\n"
                     "sends it each line of standard input as a command line. Ends on Ctrl-C.\n",
                     argv[0]);
        return 2;
    }
    const platform::RuntimeFolder folder = platform::OpenRuntimeFolder();
    if (folder.path.empty())
    {
        std::fprintf(stderr, "editorlink: %s\n", folder.problem.c_str());
        return 1;
    }
    const std::string editorPath = folder.path + "/" + platform::kEditorSocketName;
    // A socket file left by an ended editor refuses connections, so success means that a live one
    // is listening. This has to be tried before listening at the same path.
    if (const int32_t other = platform::ConnectTo(editorPath); other >= 0)
    {
        close(other);
        std::fprintf(stderr, "editorlink: another editor already listens at %s\n", editorPath.c_str());
        return 1;
    }
    const int32_t listenFd = platform::ListenAt(editorPath);
    if (listenFd < 0)
    {
        std::fprintf(stderr, "editorlink: cannot listen at %s: %s\n", editorPath.c_str(),
                     std::strerror(errno));
        return 1;
    }

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // Writing to a closed connection or pipe then returns an error instead of ending the process
    // before the cleanup below.
    signal(SIGPIPE, SIG_IGN);

    GameSender sender(folder.path + "/" + platform::kEngineSocketName);
    std::vector<Peer> peers;
    std::string pending;
    bool inputOpen = true;
    bool outputFailed = false;
    constexpr int32_t kPollMs = 100;

    while (!gStop && !outputFailed)
    {
        std::vector<pollfd> fds;
        // The slots are fixed: 0 the listener, 1 stdin, 2 the game's answer, and from 3 on the
        // peers in their own order. The code after poll relies on these positions.
        fds.push_back({listenFd, POLLIN, 0});
        fds.push_back({inputOpen ? STDIN_FILENO : -1, POLLIN, 0});
        fds.push_back({sender.Fd(), POLLIN, 0});
        for (const Peer& peer : peers)
            fds.push_back({peer.fd, POLLIN, 0});
        const int ready = poll(fds.data(), fds.size(), kPollMs);
        if (ready < 0 && errno != EINTR)
            break;
        sender.CheckTimeout();
        if (ready <= 0)
        {
            // The timeout check may just have freed the sender, so the next line can go even
            // without an event.
            sender.Pump();
            continue;
        }
        // New peers go behind those already polled and have no slot yet; the loop below is bounded
        // by fds and leaves them for the next turn.
        if (fds[0].revents & POLLIN)
            for (int32_t fd; (fd = platform::AcceptFrom(listenFd, geteuid())) >= 0;)
                peers.push_back({fd, {}});
        for (size_t i = 3, p = 0; i < fds.size(); ++i)
        {
            if (fds[i].revents && !ServePeer(peers[p], outputFailed))
            {
                close(peers[p].fd);
                peers.erase(peers.begin() + long(p));
                // After an erase p stays while i moves on. With peers A, B, C in slots 3, 4, 5,
                // losing B leaves p at 1, where C now stands for slot 5.
                continue;
            }
            ++p;
        }
        if (fds[2].revents)
            sender.OnReadable();
        // The end of stdin only stops the input; console lines are still printed until a signal or
        // an output failure.
        if (fds[1].revents)
            inputOpen = ReadInput(pending, sender);
        sender.Pump();
    }

    for (Peer& peer : peers)
        close(peer.fd);
    close(listenFd);
    unlink(editorPath.c_str());
    return 0;
}
