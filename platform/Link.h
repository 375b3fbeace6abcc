// Link.h -- single-copy check and the editor link over Unix-domain sockets in the runtime folder
#pragma once
#include "platform/Window.h"

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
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
    bool Failed() const { return mFailed; }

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
    // Why the link is off; empty while it works.
    const std::string& Problem() const { return mProblem; }

    bool Listen();
    void StopListening();
    bool IsListening() const { return mListenFd >= 0; }

    // Takes waiting connections and their frames without blocking: copy-data frames become kMsgCopyData
    // and show-and-raise frames kMsgShowWindow, in the order they came; each is answered at once.
    void Poll(std::vector<Message>& out) override;

    // Sends one copy-data frame with dwData 0 to the editor when one listens, and waits at most
    // kReplyTimeoutMs for its answer. False when there is no editor or it did not answer (the connection
    // is dropped, and the next send looks for the editor again).
    bool SendToEditor(const uint8_t* bytes, size_t count);

    // Connections are taken only from this user (the game's own by default).
    void SetAllowedUid(uid_t uid) { mAllowedUid = uid; }

  private:
    struct Peer
    {
        int32_t fd = -1;
        FrameReader reader;
    };
    bool ReadPeer(Peer& peer, std::vector<Message>& out);
    bool EditorConnected();

    std::string mFolder;
    std::string mProblem;
    uid_t mAllowedUid;
    int32_t mLockFd = -1;
    int32_t mListenFd = -1;
    int32_t mEditorFd = -1;
    std::vector<Peer> mPeers;
};
} // namespace platform
