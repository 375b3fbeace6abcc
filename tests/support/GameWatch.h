// GameWatch.h -- what the tests and the benchmarks do as the game's editor, and how they read a
// process's peak memory and the measuring mode's totals
#pragma once

#include "platform/Link.h"

#include <sys/socket.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace gamewatch
{
// Takes the connections waiting at the editor socket, reads what every peer sent so far without
// waiting, and hands each whole frame's data to take; each frame is answered with 1 when answer.
template <typename Take>
void TakeFrames(int32_t listenFd, std::vector<int32_t>& peers, platform::FrameReader& reader, bool answer,
                Take&& take)
{
    for (int32_t fd; (fd = platform::AcceptFrom(listenFd, geteuid())) >= 0;)
        peers.push_back(fd);
    for (int32_t fd : peers)
    {
        uint8_t bytes[65536];
        ssize_t got;
        while ((got = recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0)
            reader.Feed(bytes, size_t(got));
        platform::FrameHeader header;
        std::vector<uint8_t> data;
        while (reader.Next(header, data))
        {
            take(data);
            const uint8_t reply[4] = {1, 0, 0, 0};
            if (answer)
                platform::WriteAll(fd, reply, 4, 500);
        }
    }
}

// The peak resident size of a process in kilobytes, or -1.
inline long PeakKilobytes(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// The GL device's measuring mode's totals file ("key value" lines), read whole.
using Totals = std::map<std::string, double>;

inline Totals ReadTotals(const std::string& path)
{
    Totals totals;
    std::ifstream in(path);
    std::string key;
    double value;
    while (in >> key >> value)
        totals[key] = value;
    return totals;
}
} // namespace gamewatch
