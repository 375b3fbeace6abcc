// DataPictures.cpp -- the data tests' picture decoding, with their own copy of stb_image
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "DataPictures.h"

#include <algorithm>
#include <cmath>

#include "support/FolderCheck.h"

namespace fs = std::filesystem;

namespace datatest
{

fs::path BuildDir()
{
    return testfolders::BuildDir();
}

fs::path Staged(const std::string& name)
{
    return BuildDir() / "pakroot" / name;
}

Lab ToLab(const Rgb& c)
{
    auto linear = [](double v)
    {
        v /= 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(c[0]), g = linear(c[1]), b = linear(c[2]);
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    auto f = [](double t)
    { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

int Picture::Count(bool (*test)(const unsigned char*)) const
{
    int n = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
        n += test(&rgba[i]) ? 1 : 0;
    return n;
}

int Picture::Spread() const
{
    int lo = 255, hi = 0, alphaLo = 255, alphaHi = 0;
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        alphaLo = std::min<int>(alphaLo, rgba[i + 3]);
        alphaHi = std::max<int>(alphaHi, rgba[i + 3]);
        if (rgba[i + 3] > 16)
            for (size_t c = 0; c < 3; ++c)
            {
                lo = std::min<int>(lo, rgba[i + c]);
                hi = std::max<int>(hi, rgba[i + c]);
            }
    }
    return std::max(hi - lo, alphaHi - alphaLo);
}

bool Load(const fs::path& path, Picture& out)
{
    int channels = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &out.width, &out.height, &channels, 4);
    if (!data)
        return false;
    out.rgba.assign(data, data + size_t(out.width) * size_t(out.height) * 4);
    stbi_image_free(data);
    return true;
}

bool Info(const fs::path& path, int& width, int& height)
{
    int channels = 0;
    return stbi_info(path.string().c_str(), &width, &height, &channels) != 0;
}

} // namespace datatest
