// LinkTestSupport.h -- an editor stand-in and a stranger process, for tests of the editor link
#pragma once

#include "platform/Link.h"
#include "support/GameWatch.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// An editor stand-in: listens at the editor socket in folder (made when missing) and keeps every
// block it receives, answering each frame unless told to stay silent.
class FakeEditor
{
  public:
    FakeEditor(const std::string& folder, bool answers) : mAnswers(answers)
    {
        mkdir(folder.c_str(), 0700);
        mListen = platform::ListenAt(folder + "/TarqEditor.sock");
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
        platform::FrameReader reader;
        while (!mStop)
        {
            if (mDrop)
            {
                for (int32_t fd : fds)
                    close(fd);
                fds.clear();
                mDrop = false;
            }
            gamewatch::TakeFrames(mListen, fds, reader, mAnswers,
                                  [this](const std::vector<uint8_t>& d)
                                  {
                                      std::lock_guard<std::mutex> lock(mMutex);
                                      mBlocks.push_back(d);
                                  });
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

// Forks a process that becomes user and group 65534 and sends "quit" to the socket at path.
// Returns its id (or -1); it exits 0 when the game refused it, 1 when the game answered, and
// 3 or 4 when it could not try. Needs root.
inline pid_t StartStrangerSendingQuit(const std::string& path)
{
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    uint8_t frame[platform::kFrameHeaderSize + 5];
    platform::EncodeFrameHeader({platform::kFrameCopyData, 0, 5}, frame);
    std::memcpy(frame + platform::kFrameHeaderSize, "quit", 5);

    const pid_t child = fork();
    if (child == 0)
    {
        // Only system calls here: the child of a threaded program.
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
    return child;
}
