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
        // The short straight part near black meets the power curve at 0.04045; an input of 10
        // gives 0.0392 and takes the line, 11 gives 0.0431 and takes the curve.
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    const double r = linear(c[0]), g = linear(c[1]), b = linear(c[2]);
    // Dividing by the white point brings white to about 1 on every axis, so the differences of f
    // below come out near 0 for any grey.
    const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
    const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
    const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
    // The line replaces the cube root close to 0, where the root is too steep. Black gives 16/116,
    // which makes L* exactly 0.
    auto f = [](double t)
    { return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0; };
    return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

namespace
{
double Radians(double degrees)
{
    return degrees * 3.14159265358979323846 / 180.0;
}

} // namespace

double DeltaE2000(const Lab& one, const Lab& two)
{
    const double c1 = std::hypot(one[1], one[2]), c2 = std::hypot(two[1], two[2]);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    // g is 0.5 for greys and falls towards 0 as chroma grows, so a* is stretched by up to half
    // only in dull colours.
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = one[1] * (1.0 + g), a2 = two[1] * (1.0 + g);
    const double cp1 = std::hypot(a1, one[2]), cp2 = std::hypot(a2, two[2]);
    auto hue = [](double b, double a)
    {
        // A grey has no hue; 0 stands in for it, and the mean hue below relies on that.
        if (a == 0.0 && b == 0.0)
            return 0.0;
        const double h = std::atan2(b, a) * 180.0 / 3.14159265358979323846;
        return h < 0.0 ? h + 360.0 : h;
    };
    const double h1 = hue(one[2], a1), h2 = hue(two[2], a2);
    const double dL = two[0] - one[0], dC = cp2 - cp1;
    double dh = 0.0;
    if (cp1 * cp2 != 0.0)
    {
        dh = h2 - h1;
        // Takes the shorter way round the circle: hues 350 and 10 give -340, which becomes 20.
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));
    const double lMean = (one[0] + two[0]) / 2.0, cpMean = (cp1 + cp2) / 2.0;
    // The plain sum stays when either colour is grey: its hue is 0, so the sum is the other
    // colour's hue.
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0.0)
    {
        // Hues over 180 apart are averaged across 0: 350 and 10 give 0, not 180.
        if (std::fabs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else
            hMean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
                     0.32 * std::cos(Radians(3.0 * hMean + 6.0)) -
                     0.20 * std::cos(Radians(4.0 * hMean - 63.0));
    // Peaks at 30 degrees for hue 275 and fades on both sides, so rt ties chroma and hue together
    // mainly among blues.
    const double theta = 30.0 * std::exp(-std::pow((hMean - 275.0) / 25.0, 2.0));
    const double cpMean7 = std::pow(cpMean, 7.0);
    const double rc = 2.0 * std::sqrt(cpMean7 / (cpMean7 + std::pow(25.0, 7.0)));
    const double l50 = (lMean - 50.0) * (lMean - 50.0);
    const double sl = 1.0 + 0.015 * l50 / std::sqrt(20.0 + l50);
    const double sc = 1.0 + 0.045 * cpMean;
    const double sh = 1.0 + 0.015 * cpMean * t;
    const double rt = -std::sin(Radians(2.0 * theta)) * rc;
    const double l = dL / sl, c = dC / sc, h = dH / sh;
    return std::sqrt(l * l + c * c + h * h + rt * c * h);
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
    // With no pixel above the alpha limit, hi - lo stays at -255 and the alpha spread decides the
    // result.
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
    // The 4 makes the decoder deliver RGBA whatever the file holds; channels only receives the
    // file's own count.
    unsigned char* data = stbi_load(path.string().c_str(), &out.width, &out.height, &channels, 4);
    if (!data)
        return false;
    // The pixels are copied before the decoder's buffer is freed; a failed load returns earlier
    // and leaves rgba as it was.
    out.rgba.assign(data, data + size_t(out.width) * size_t(out.height) * 4);
    stbi_image_free(data);
    return true;
}

bool Info(const fs::path& path, int& width, int& height)
{
    int channels = 0;
    // No pixels are decoded, so true here does not promise that Load succeeds.
    return stbi_info(path.string().c_str(), &width, &height, &channels) != 0;
}

} // namespace datatest
