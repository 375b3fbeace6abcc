// OggPages.h -- Ogg pages of a stream in memory: their checksums sealed again after an edit
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace oggpages
{
// Ogg's page checksum: CRC-32, polynomial 0x04c11db7, not reflected, from 0.
inline uint32_t PageCrc(const uint8_t* bytes, size_t size)
{
    uint32_t crc = 0;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= uint32_t(bytes[i]) << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = crc & 0x80000000u ? crc << 1 ^ 0x04c11db7u : crc << 1;
    }
    return crc;
}

// Calls visit(offset, length) for every whole page, in order.
template <typename Visit> void ForEachPage(const std::vector<uint8_t>& stream, Visit visit)
{
    for (size_t at = 0; at + 27 <= stream.size();)
    {
        if (std::memcmp(&stream[at], "OggS", 4) != 0)
        {
            ++at;
            continue;
        }
        const size_t segments = stream[at + 26];
        size_t length = 27 + segments;
        if (at + length > stream.size())
            return;
        for (size_t i = 0; i < segments; ++i)
            length += stream[at + 27 + i];
        if (at + length > stream.size())
            return;
        visit(at, length);
        at += length;
    }
}

// Seals every whole page again, so that a changed byte reaches the decoder instead of failing the
// page's checksum.
inline void SealPages(std::vector<uint8_t>& stream)
{
    ForEachPage(stream,
                [&stream](size_t at, size_t length)
                {
                    std::memset(&stream[at + 22], 0, 4);
                    const uint32_t crc = PageCrc(&stream[at], length);
                    for (int i = 0; i < 4; ++i)
                        stream[at + 22 + size_t(i)] = uint8_t(crc >> (8 * i));
                });
}
} // namespace oggpages
