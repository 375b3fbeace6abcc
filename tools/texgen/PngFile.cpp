// PngFile.cpp -- writes 8-bit RGB and RGBA pictures as PNG files, compressed with zlib
#include "PngFile.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace texgen
{

namespace
{

void Put32(std::vector<unsigned char>& out, uint32_t v)
{
    out.push_back((unsigned char)(v >> 24));
    out.push_back((unsigned char)(v >> 16));
    out.push_back((unsigned char)(v >> 8));
    out.push_back((unsigned char)v);
}

void Chunk(std::vector<unsigned char>& out, const char* type, const unsigned char* data, size_t size)
{
    Put32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    const uLong crc = crc32(0, out.data() + start, uInt(size + 4));
    Put32(out, uint32_t(crc));
}

int Paeth(int a, int b, int c)
{
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return a;
    return pb <= pc ? b : c;
}

// One row filtered with filter type f (0 none, 1 sub, 2 up, 3 average, 4 paeth); prev is the row
// above, all zeros for the first row. Each filter has its own loop so that it stays simple and fast.
void FilterRow(int f, const unsigned char* row, const unsigned char* prev, size_t bytes, size_t bpp,
               unsigned char* out)
{
    switch (f)
    {
    case 0:
        std::copy(row, row + bytes, out);
        break;
    case 1:
        std::copy(row, row + bpp, out);
        for (size_t i = bpp; i < bytes; ++i)
            out[i] = (unsigned char)(row[i] - row[i - bpp]);
        break;
    case 2:
        for (size_t i = 0; i < bytes; ++i)
            out[i] = (unsigned char)(row[i] - prev[i]);
        break;
    case 3:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = (unsigned char)(row[i] - prev[i] / 2);
        for (size_t i = bpp; i < bytes; ++i)
            out[i] = (unsigned char)(row[i] - (row[i - bpp] + prev[i]) / 2);
        break;
    default:
        for (size_t i = 0; i < bpp; ++i)
            out[i] = (unsigned char)(row[i] - prev[i]);
        for (size_t i = bpp; i < bytes; ++i)
            out[i] = (unsigned char)(row[i] - Paeth(row[i - bpp], prev[i], prev[i - bpp]));
        break;
    }
}

// Sum of the filtered bytes read as signed values: smaller usually compresses better.
long Cost(const unsigned char* v, size_t bytes)
{
    long sum = 0;
    for (size_t i = 0; i < bytes; ++i)
        sum += std::abs(int((signed char)v[i]));
    return sum;
}

} // namespace

bool WritePngFile(const std::string& path, int w, int h, int channels, const unsigned char* pixels)
{
    const size_t stride = size_t(w) * size_t(channels), bpp = size_t(channels);
    std::vector<unsigned char> raw((stride + 1) * size_t(h));
    std::vector<unsigned char> zeros(stride, 0), trial(stride);
    for (int y = 0; y < h; ++y)
    {
        const unsigned char* row = pixels + size_t(y) * stride;
        const unsigned char* prev = y > 0 ? row - stride : zeros.data();
        unsigned char* out = &raw[size_t(y) * (stride + 1)];
        // Sub, up and paeth: none and average rarely win on these pictures.
        long best = -1;
        for (int f : {1, 2, 4})
        {
            FilterRow(f, row, prev, stride, bpp, trial.data());
            const long cost = Cost(trial.data(), stride);
            if (best < 0 || cost < best)
            {
                best = cost;
                out[0] = (unsigned char)f;
                std::copy(trial.begin(), trial.end(), out + 1);
            }
        }
    }
    // Level 4 packs the pictures within a sixth of the best zlib can do in a third of its time.
    uLongf packedSize = compressBound(uLong(raw.size()));
    std::vector<unsigned char> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 4) != Z_OK)
        return false;

    std::vector<unsigned char> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<unsigned char> header;
    Put32(header, uint32_t(w));
    Put32(header, uint32_t(h));
    header.push_back(8);                     // bits per channel
    header.push_back(channels == 4 ? 6 : 2); // colour type: RGBA or RGB
    header.insert(header.end(), {0, 0, 0});  // deflate, adaptive filtering, no interlace
    Chunk(file, "IHDR", header.data(), header.size());
    Chunk(file, "IDAT", packed.data(), packedSize);
    Chunk(file, "IEND", nullptr, 0);

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(file.data(), 1, file.size(), f) == file.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace texgen
