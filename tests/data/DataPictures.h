// DataPictures.h -- what the data tests share: where the build staged the data, and its pictures decoded
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace datatest
{

std::filesystem::path BuildDir();
// Under the pak staging folder.
std::filesystem::path Staged(const std::string& name);

// A decoded picture as the engine's loader sees it: 8-bit RGBA.
struct Picture
{
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
    unsigned char Alpha(int x, int y) const { return At(x, y)[3]; }
    int Count(bool (*test)(const unsigned char*)) const;
    // The larger spread of the colour channels over the visible pixels and of the alpha channel:
    // 0 for a flat picture. Light effects are white and drawn by their alpha alone.
    int Spread() const;
};

bool Load(const std::filesystem::path& path, Picture& out);

using Rgb = std::array<double, 3>; // 0 .. 255 sRGB
using Lab = std::array<double, 3>;
// CIE L*a*b* of an sRGB colour, D65 white.
Lab ToLab(const Rgb& c);
// CIE Delta E 2000 (kL = kC = kH = 1): about 1 where a difference just shows.
double DeltaE2000(const Lab& one, const Lab& two);
// Width and height from the file's header alone; false when it is no picture.
bool Info(const std::filesystem::path& path, int& width, int& height);

} // namespace datatest
