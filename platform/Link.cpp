// Link.cpp -- single-copy check and the editor link over Unix-domain sockets in the runtime folder
#include "platform/Link.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace platform
{
namespace
{
void PutLe32(uint8_t* out, uint32_t value)
{
    out[0] = uint8_t(value);
    out[1] = uint8_t(value >> 8);
    out[2] = uint8_t(value >> 16);
    out[3] = uint8_t(value >> 24);
}

uint32_t GetLe32(const uint8_t* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

int64_t NowMs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

int32_t RemainingMs(int64_t deadline)
{
    const int64_t left = deadline - NowMs();
    return left > 0 ? int32_t(left) : 0;
}

// A non-blocking, close-on-exec stream socket and the address of path; -1 when the path does not fit.
int32_t OpenSocket(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
    {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
}

bool WriteUntil(int32_t fd, const uint8_t* bytes, size_t count, int64_t deadline)
{
    while (count > 0)
    {
        const ssize_t sent = send(fd, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent > 0)
        {
            bytes += sent;
            count -= size_t(sent);
            continue;
        }
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            pollfd p{fd, POLLOUT, 0};
            const int32_t wait = RemainingMs(deadline);
            if (wait == 0 || poll(&p, 1, wait) <= 0 || (p.revents & (POLLERR | POLLHUP | POLLNVAL)))
                return false;
            continue;
        }
        return false;
    }
    return true;
}

bool ReadUntil(int32_t fd, uint8_t* bytes, size_t count, int64_t deadline)
{
    while (count > 0)
    {
        const ssize_t got = recv(fd, bytes, count, MSG_DONTWAIT);
        if (got > 0)
        {
            bytes += got;
            count -= size_t(got);
            continue;
        }
        if (got == 0)
            return false;
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        pollfd p{fd, POLLIN, 0};
        const int32_t wait = RemainingMs(deadline);
        if (wait == 0 || poll(&p, 1, wait) <= 0 || (p.revents & POLLNVAL))
            return false;
    }
    return true;
}

void CloseFd(int32_t& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}
} // namespace

void EncodeFrameHeader(const FrameHeader& header, uint8_t out[kFrameHeaderSize])
{
    PutLe32(out, header.kind);
    PutLe32(out + 4, header.data);
    PutLe32(out + 8, header.size);
}

FrameHeader DecodeFrameHeader(const uint8_t in[kFrameHeaderSize])
{
    return {GetLe32(in), GetLe32(in + 4), GetLe32(in + 8)};
}

bool FrameReader::Feed(const uint8_t* bytes, size_t count)
{
    if (mFailed)
        return false;
    mBuffer.insert(mBuffer.end(), bytes, bytes + count);
    // Check every header now, so a bad one is found before its block would be waited for.
    size_t at = 0;
    while (at + kFrameHeaderSize <= mBuffer.size())
    {
        const FrameHeader header = DecodeFrameHeader(mBuffer.data() + at);
        if (header.size > kMaxFrameData)
        {
            mFailed = true;
            return false;
        }
        at += kFrameHeaderSize + header.size;
    }
    return true;
}

bool FrameReader::HasFrame() const
{
    if (mBuffer.size() < kFrameHeaderSize)
        return false;
    const FrameHeader header = DecodeFrameHeader(mBuffer.data());
    return header.size <= kMaxFrameData && mBuffer.size() - kFrameHeaderSize >= header.size;
}

bool FrameReader::Next(FrameHeader& header, std::vector<uint8_t>& data)
{
    if (mBuffer.size() < kFrameHeaderSize)
        return false;
    header = DecodeFrameHeader(mBuffer.data());
    // Frames before a bad header are still good; the bad one and all after it never come out.
    if (header.size > kMaxFrameData || mBuffer.size() - kFrameHeaderSize < header.size)
        return false;
    const auto begin = mBuffer.begin() + kFrameHeaderSize;
    data.assign(begin, begin + header.size);
    mBuffer.erase(mBuffer.begin(), begin + header.size);
    return true;
}

std::string LineFromCopyData(const uint8_t* data, size_t size)
{
    const void* zero = size ? std::memchr(data, 0, size) : nullptr;
    const size_t length = zero ? size_t(static_cast<const uint8_t*>(zero) - data) : size;
    return std::string(reinterpret_cast<const char*>(data), length);
}

RuntimeFolder OpenRuntimeFolder()
{
    RuntimeFolder folder;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string path;
    // A relative value is no runtime folder (the base-directory rules): copies started from other
    // folders would not find each other.
    if (runtime && runtime[0] == '/')
        path = std::string(runtime) + "/tidewyn";
    else
        path = "/tmp/tidewyn-" + std::to_string(geteuid());
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    {
        folder.problem = "cannot make " + path + ": " + std::strerror(errno);
        return folder;
    }
    // lstat: a link planted in a shared folder must not lead elsewhere.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0)
        folder.problem = "cannot read " + path + ": " + std::strerror(errno);
    else if (!S_ISDIR(st.st_mode))
        folder.problem = path + " is not a folder";
    else if (st.st_uid != geteuid())
        folder.problem = path + " is not the user's own";
    else if ((st.st_mode & 077) != 0)
        folder.problem = path + " is open to others";
    else
        folder.path = path;
    return folder;
}

int32_t ListenAt(const std::string& path)
{
    sockaddr_un address;
    const int32_t fd = OpenSocket(path, address);
    if (fd < 0)
        return -1;
    unlink(path.c_str());
    // The socket file must never exist with a wider mode, not even for a moment.
    const mode_t old = umask(0177);
    const int bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    umask(old);
    if (bound != 0 || chmod(path.c_str(), 0600) != 0 || listen(fd, 16) != 0)
    {
        const int error = errno;
        close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

int32_t ConnectTo(const std::string& path)
{
    sockaddr_un address;
    const int32_t fd = OpenSocket(path, address);
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

bool PeerUid(int32_t fd, uid_t& uid)
{
    ucred credentials;
    socklen_t length = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return false;
    uid = credentials.uid;
    return true;
}

int32_t AcceptFrom(int32_t listenFd, uid_t allowedUid)
{
    for (;;)
    {
        const int32_t fd = accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return -1;
        }
        uid_t uid = 0;
        if (PeerUid(fd, uid) && uid == allowedUid)
            return fd;
        close(fd);
    }
}

bool WriteAll(int32_t fd, const uint8_t* bytes, size_t count, int32_t timeoutMs)
{
    return WriteUntil(fd, bytes, count, NowMs() + timeoutMs);
}

bool SendFrame(int32_t fd, const FrameHeader& header, const uint8_t* data, int32_t timeoutMs, int32_t* reply)
{
    const int64_t deadline = NowMs() + timeoutMs;
    uint8_t head[kFrameHeaderSize];
    EncodeFrameHeader(header, head);
    if (!WriteUntil(fd, head, sizeof head, deadline))
        return false;
    if (header.size > 0 && !WriteUntil(fd, data, header.size, deadline))
        return false;
    uint8_t answer[4];
    if (!ReadUntil(fd, answer, sizeof answer, deadline))
        return false;
    if (reply)
        *reply = int32_t(GetLe32(answer));
    return true;
}

EngineLink::EngineLink() : mAllowedUid(geteuid())
{
    RuntimeFolder folder = OpenRuntimeFolder();
    mFolder = folder.path;
    mProblem = folder.problem;
}

EngineLink::EngineLink(std::string folder) : mFolder(std::move(folder)), mAllowedUid(geteuid()) {}

EngineLink::~EngineLink()
{
    StopListening();
    CloseFd(mEditorFd);
    // The lock file stays: removing it would let a third copy lock a new file while a second still
    // holds the old one.
    CloseFd(mLockFd);
}

EngineLink::Claim EngineLink::ClaimSingleCopy()
{
    if (mLockFd >= 0)
        return Claim::First;
    if (mFolder.empty())
        return Claim::Off;
    const std::string lockPath = mFolder + "/" + kEngineLockName;
    mLockFd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (mLockFd < 0)
    {
        mProblem = "cannot open " + lockPath + ": " + std::strerror(errno);
        return Claim::Off;
    }
    if (flock(mLockFd, LOCK_EX | LOCK_NB) == 0)
        return Claim::First;
    const int error = errno;
    CloseFd(mLockFd);
    if (error != EWOULDBLOCK)
    {
        mProblem = "cannot lock " + lockPath + ": " + std::strerror(error);
        return Claim::Off;
    }
    // The running copy may not listen yet (still starting) or any more; it runs all the same.
    int32_t fd = ConnectTo(mFolder + "/" + kEngineSocketName);
    uid_t uid = 0;
    if (fd >= 0 && PeerUid(fd, uid) && uid == mAllowedUid)
    {
        FrameHeader header{kFrameShowAndRaise, 1, 0};
        SendFrame(fd, header, nullptr, kReplyTimeoutMs, nullptr);
    }
    CloseFd(fd);
    return Claim::OtherRunning;
}

bool EngineLink::Listen()
{
    if (mListenFd >= 0)
        return true;
    // Only the holder of the lock may replace the socket file.
    if (mLockFd < 0)
        return false;
    const std::string path = mFolder + "/" + kEngineSocketName;
    mListenFd = ListenAt(path);
    if (mListenFd < 0)
    {
        if (errno == ENAMETOOLONG)
            mProblem = "the path " + path + " is too long for a socket address (at most " +
                       std::to_string(sizeof(sockaddr_un::sun_path) - 1) + " bytes)";
        else
            mProblem = "cannot listen at " + path + ": " + std::strerror(errno);
        return false;
    }
    mProblem.clear();
    return true;
}

void EngineLink::StopListening()
{
    for (Peer& peer : mPeers)
        CloseFd(peer.fd);
    mPeers.clear();
    mInbox.clear();
    mInboxBytes = 0;
    if (mListenFd < 0)
        return;
    CloseFd(mListenFd);
    unlink((mFolder + "/" + kEngineSocketName).c_str());
}

bool EngineLink::QueueFull() const
{
    return mInbox.size() >= kMaxQueuedLines || mInboxBytes >= kMaxQueuedBytes;
}

void EngineLink::QueueFrames(Peer& peer)
{
    FrameHeader header;
    std::vector<uint8_t> data;
    while (!QueueFull() && peer.reader.Next(header, data))
    {
        int32_t result = 0;
        if (header.kind == kFrameCopyData || header.kind == kFrameShowAndRaise)
        {
            Message m;
            m.id = header.kind == kFrameCopyData ? kMsgCopyData : kMsgShowWindow;
            m.data = header.data;
            if (header.kind == kFrameCopyData)
                m.text = LineFromCopyData(data.data(), data.size());
            mInboxBytes += m.text.size() + 1;
            mInbox.push_back(std::move(m));
            result = 1;
        }
        // Answered as soon as queued: the line runs later, from the message pump, and a sender that
        // waited for it could not take the console lines that it produces.
        if (peer.writable)
        {
            uint8_t answer[4];
            PutLe32(answer, uint32_t(result));
            peer.answers.insert(peer.answers.end(), answer, answer + 4);
        }
    }
}

void EngineLink::SendAnswers(Peer& peer)
{
    size_t sent = 0;
    while (peer.writable && sent < peer.answers.size())
    {
        const ssize_t n = send(peer.fd, peer.answers.data() + sent, peer.answers.size() - sent,
                               MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0)
            sent += size_t(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break; // a peer that writes ahead takes them later
        else
            peer.writable = false;
    }
    if (!peer.writable)
        peer.answers.clear();
    else
        peer.answers.erase(peer.answers.begin(), peer.answers.begin() + long(sent));
}

bool EngineLink::ServePeer(Peer& peer)
{
    // Only what completes the next frame is read, so a peer never holds more than one frame here;
    // and nothing while the queue is full or the peer has not taken its answers.
    uint8_t bytes[16384];
    while (peer.readable && !peer.reader.HasFrame() && !QueueFull() &&
           peer.answers.size() < kMaxUnreadAnswers)
    {
        const ssize_t got = recv(peer.fd, bytes, sizeof bytes, MSG_DONTWAIT);
        if (got > 0)
            peer.readable = peer.reader.Feed(bytes, size_t(got));
        else if (got < 0 && errno == EINTR)
            continue;
        else if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        else
            peer.readable = false;
    }
    // Frames that came whole before the peer closed still count; they just cannot be answered.
    QueueFrames(peer);
    SendAnswers(peer);
    return peer.readable || peer.reader.HasFrame();
}

void EngineLink::Poll(std::vector<Message>& out)
{
    if (mListenFd < 0)
        return;
    for (int32_t fd; (fd = AcceptFrom(mListenFd, mAllowedUid)) >= 0;)
    {
        if (mPeers.size() >= kMaxPeers)
        {
            close(fd);
            continue;
        }
        Peer peer;
        peer.fd = fd;
        mPeers.push_back(std::move(peer));
    }
    // In turn, so that one busy peer cannot keep the others out of a queue with little room.
    const size_t count = mPeers.size();
    std::vector<bool> done(count, false);
    for (size_t k = 0; k < count; ++k)
    {
        const size_t i = (mNextPeer + k) % count;
        done[i] = !ServePeer(mPeers[i]);
    }
    mNextPeer = count ? (mNextPeer + 1) % count : 0;
    for (size_t i = count; i-- > 0;)
    {
        if (!done[i])
            continue;
        CloseFd(mPeers[i].fd);
        mPeers.erase(mPeers.begin() + long(i));
    }
    if (mNextPeer >= mPeers.size())
        mNextPeer = 0;

    if (!mInbox.empty())
    {
        mInboxBytes -= mInbox.front().text.size() + 1;
        out.push_back(std::move(mInbox.front()));
        mInbox.pop_front();
    }
}

bool EngineLink::EditorConnected()
{
    if (mEditorFd >= 0)
    {
        // An editor that went away (or talks out of turn) leaves a readable connection: start afresh.
        pollfd p{mEditorFd, POLLIN, 0};
        if (poll(&p, 1, 0) != 0)
            CloseFd(mEditorFd);
    }
    if (mEditorFd >= 0)
        return true;
    if (mFolder.empty() || NowMs() < mEditorRetryAt)
        return false;
    mEditorFd = ConnectTo(mFolder + "/" + kEditorSocketName);
    if (mEditorFd < 0)
        return false;
    uid_t uid = 0;
    if (!PeerUid(mEditorFd, uid) || uid != mAllowedUid)
    {
        CloseFd(mEditorFd);
        return false;
    }
    return true;
}

bool EngineLink::SendToEditor(const uint8_t* bytes, size_t count)
{
    if (count > kMaxFrameData || !EditorConnected())
        return false;
    const FrameHeader header{kFrameCopyData, 0, uint32_t(count)};
    if (SendFrame(mEditorFd, header, bytes, kReplyTimeoutMs, nullptr))
        return true;
    CloseFd(mEditorFd);
    mEditorRetryAt = NowMs() + kEditorRetryMs;
    return false;
}
} // namespace platform
