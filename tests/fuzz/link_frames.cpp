// link_frames.cpp -- fuzzes the editor link's frame reader: one stream cut into pieces at random
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Link.h"

namespace
{
struct Frame
{
    platform::FrameHeader header;
    std::vector<uint8_t> data;
};

// Feeds the stream in pieces of the given lengths (cycled) and takes every frame as soon as it is whole.
std::vector<Frame> Read(const uint8_t* bytes, size_t size, const std::vector<size_t>& pieces, bool& failed)
{
    platform::FrameReader reader;
    std::vector<Frame> frames;
    failed = false;
    for (size_t at = 0, i = 0; at < size && !failed; ++i)
    {
        const size_t n = std::min(pieces[i % pieces.size()], size - at);
        failed = !reader.Feed(bytes + at, n);
        at += n;
        Frame frame;
        while (reader.Next(frame.header, frame.data))
        {
            if (frame.data.size() != frame.header.size || frame.header.size > platform::kMaxFrameData)
                __builtin_trap();
            frames.push_back(frame);
        }
        if (reader.HasFrame() || reader.Buffered() > platform::kFrameHeaderSize + platform::kMaxFrameData)
            __builtin_trap();
    }
    return frames;
}
} // namespace

// The first byte chooses the piece lengths; the rest is the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    std::vector<size_t> pieces = {size_t(data[0] % 13) + 1, 1, size_t(data[0] >> 4) + 12};
    ++data;
    --size;
    bool failedWhole = false, failedCut = false;
    const std::vector<Frame> whole = Read(data, size, {size + 1}, failedWhole);
    const std::vector<Frame> cut = Read(data, size, pieces, failedCut);
    // How the bytes arrive changes nothing of what is read.
    if (failedWhole != failedCut || whole.size() != cut.size())
        __builtin_trap();
    for (size_t i = 0; i < whole.size(); ++i)
        if (whole[i].header.kind != cut[i].header.kind || whole[i].header.data != cut[i].header.data ||
            whole[i].data != cut[i].data)
            __builtin_trap();
    for (const Frame& frame : whole)
        platform::LineFromCopyData(frame.data.data(), frame.data.size());
    return 0;
}
