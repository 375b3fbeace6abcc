// Link.h -- single-copy check and the editor link over Unix-domain sockets in the runtime folder
#pragma once
#include "platform/Window.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace platform
{
// Frame kinds, numbered as the window messages they stand for.
constexpr uint32_t kFrameCopyData = 0x4A;
constexpr uint32_t kFrameShowAndRaise = 0x18;
constexpr size_t kFrameHeaderSize = 12;
// The largest data block either side takes: the size of the game's editor buffer.
constexpr uint32_t kMaxFrameData = 0x20000;
constexpr int32_t kReplyTimeoutMs = 500;
// After an editor failed to answer, the game tries it again only after this long.
constexpr int32_t kEditorRetryMs = 1000;
// What the game holds of the peers' lines: a flood waits in the peers' own sockets, not in memory.
constexpr size_t kMaxPeers = 32;
constexpr size_t kMaxQueuedLines = 64;
constexpr size_t kMaxQueuedBytes = 1 << 20;
// Answers a peer has not read yet; beyond it the peer is not read until it takes them.
constexpr size_t kMaxUnreadAnswers = 1 << 16;

constexpr const char* kEngineSocketName = "TarqEngine.sock";
constexpr const char* kEngineLockName = "TarqEngine.lock";
constexpr const char* kEditorSocketName = "TarqEditor.sock";

// A frame's 12-byte header: three little-endian uint32. The data block of size bytes follows; the
// receiver answers every frame with a little-endian int32 before the next one is sent.
struct FrameHeader
{
    uint32_t kind = 0;
    uint32_t data = 0; // the sender's dwData
    uint32_t size = 0; // bytes of the data block
};
void EncodeFrameHeader(const FrameHeader& header, uint8_t out[kFrameHeaderSize]);
FrameHeader DecodeFrameHeader(const uint8_t in[kFrameHeaderSize]);

// Cuts a byte stream into frames.
class FrameReader
{
  public:
    // Appends received bytes; false once a header announced more than kMaxFrameData bytes (the stream
    // cannot be trusted after that).
    bool Feed(const uint8_t* bytes, size_t count);
    // Removes the oldest complete frame.
    bool Next(FrameHeader& header, std::vector<uint8_t>& data);
    // A complete frame waits (Next would give one).
    bool HasFrame() const;
    bool Failed() const { return mFailed; }
    size_t Buffered() const { return mBuffer.size(); }

  private:
    std::vector<uint8_t> mBuffer;
    bool mFailed = false;
};

// The line a copy-data block carries: its bytes up to the first zero byte.
std::string LineFromCopyData(const uint8_t* data, size_t size);

// The user's runtime folder for the link: $XDG_RUNTIME_DIR/tidewyn when that is an absolute path, else
// /tmp/tidewyn-<uid>; made with mode 0700 when missing. Empty path, with the reason in problem, when
// it cannot be made or when it is not the user's own or is open to others.
struct RuntimeFolder
{
    std::string path;
    std::string problem;
};
RuntimeFolder OpenRuntimeFolder();

// Socket helpers, shared by the game and the editor-side tool. Every descriptor is close-on-exec.
// Listens at path (mode 0600) without blocking; an old socket file there is replaced. -1 on failure.
int32_t ListenAt(const std::string& path);
// Connects to the socket at path; -1 when nobody listens there.
int32_t ConnectTo(const std::string& path);
// The user id of the process at the other end, or false when the system does not tell.
bool PeerUid(int32_t fd, uid_t& uid);
// Takes one waiting connection whose peer runs as allowedUid; others are closed at once. -1 when no
// connection of that user waits.
int32_t AcceptFrom(int32_t listenFd, uid_t allowedUid);
// Writes a whole frame and reads the 4-byte reply, giving up at timeoutMs in all; false on any failure
// (the connection should then be closed).
bool SendFrame(int32_t fd, const FrameHeader& header, const uint8_t* data, int32_t timeoutMs, int32_t* reply);
// Writes all bytes within timeoutMs.
bool WriteAll(int32_t fd, const uint8_t* bytes, size_t count, int32_t timeoutMs);

// The game's side of the link. Holds the single-copy lock for its lifetime, listens for other programs'
// frames while the game window exists and sends frames to an editor when one listens.
class EngineLink : public MessageSource
{
  public:
    enum class Claim
    {
        First,        // this copy runs; the lock is held
        OtherRunning, // a copy already runs; it was asked to come to the front
        Off,          // no usable runtime folder: no check and no link (see Problem)
    };

    // The game uses the runtime folder; tests give a folder of their own.
    EngineLink();
    explicit EngineLink(std::string folder);
    ~EngineLink() override;
    EngineLink(const EngineLink&) = delete;
    EngineLink& operator=(const EngineLink&) = delete;

    // The single-copy check, race-free through an exclusive lock on the lock file.
    Claim ClaimSingleCopy();
    // This copy holds the single-copy lock: no other copy of the program runs.
    bool HoldsSingleCopy() const { return mLockFd >= 0; }
    // Why the link is off; empty while it works.
    const std::string& Problem() const { return mProblem; }

    // Listens at the engine socket; false, with the reason in Problem, when it cannot.
    bool Listen();
    void StopListening();
    bool IsListening() const { return mListenFd >= 0; }

    // Takes waiting connections (at most kMaxPeers at a time; more are closed at once) and their frames
    // without blocking. Copy-data frames become kMsgCopyData and show-and-raise frames kMsgShowWindow;
    // a frame is answered when it is queued (1; 0 for an unknown kind). The queue holds at most
    // kMaxQueuedLines lines and kMaxQueuedBytes bytes: while it is full no peer is read, so a flood
    // waits in the peers' sockets and a peer waiting for its answer is held back. Each poll hands out
    // at most one message, the oldest, so the pump's own queue never grows from the link.
    void Poll(std::vector<Message>& out) override;
    // Lines queued and not yet handed out.
    size_t QueuedLines() const { return mInbox.size(); }

    // Sends one copy-data frame with dwData 0 to the editor when one listens, and waits at most
    // kReplyTimeoutMs for its answer. False when there is no editor or it did not answer. An editor
    // that did not answer is dropped and not tried again for kEditorRetryMs, so that a stopped editor
    // costs at most one wait a second.
    bool SendToEditor(const uint8_t* bytes, size_t count);

    // Connections are taken only from this user (the game's own by default).
    void SetAllowedUid(uid_t uid) { mAllowedUid = uid; }

  private:
    struct Peer
    {
        int32_t fd = -1;
        FrameReader reader;
        std::vector<uint8_t> answers; // not yet taken by the peer
        bool readable = true;         // false once it closed or broke the protocol
        bool writable = true;         // false once an answer could not be sent
    };
    // Reads what completes the peer's next frame and queues its frames while the queue has room;
    // false when the peer is done with (closed, and nothing of it left to queue).
    bool ServePeer(Peer& peer);
    void QueueFrames(Peer& peer);
    void SendAnswers(Peer& peer);
    bool QueueFull() const;
    bool EditorConnected();

    std::string mFolder;
    std::string mProblem;
    uid_t mAllowedUid;
    int32_t mLockFd = -1;
    int32_t mListenFd = -1;
    int32_t mEditorFd = -1;
    int64_t mEditorRetryAt = 0; // monotonic ms
    std::vector<Peer> mPeers;
    size_t mNextPeer = 0; // the peers are read in turn, from here
    std::deque<Message> mInbox;
    size_t mInboxBytes = 0;
};
} // namespace platform
