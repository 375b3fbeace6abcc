// ColourBlindSymbolsTest.cpp -- no colour's colour-blind symbol becomes another colour's as the orbels roll
#include "DataPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using namespace datatest;

namespace
{

// A symbol's shape: the share of each texel covered by its white face, over a picture of its size.
struct Mask
{
    int width = 0, height = 0;
    std::vector<double> cover;
    double cx = 0, cy = 0, area = 0;

    double At(double x, double y) const
    {
        const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
        const double fx = x - x0, fy = y - y0;
        auto texel = [&](int tx, int ty)
        { return tx < 0 || ty < 0 || tx >= width || ty >= height ? 0.0 : cover[size_t(ty) * width + tx]; };
        return (texel(x0, y0) * (1 - fx) + texel(x0 + 1, y0) * fx) * (1 - fy) +
               (texel(x0, y0 + 1) * (1 - fx) + texel(x0 + 1, y0 + 1) * fx) * fy;
    }
};

// The symbol is what the colour-blind picture adds in near white over the plain picture of its kind.
Mask SymbolOf(const std::string& image)
{
    Picture plain, blind;
    EXPECT_TRUE(Load(Staged("textures/orbels/" + image + ".png"), plain)) << image;
    EXPECT_TRUE(Load(Staged("textures/orbels/colorblind/" + image + ".png"), blind)) << image;
    Mask m;
    if (plain.width != blind.width || plain.height != blind.height || blind.rgba.empty())
        return m;
    m.width = blind.width;
    m.height = blind.height;
    m.cover.assign(size_t(m.width) * m.height, 0.0);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x)
        {
            const unsigned char *b = blind.At(x, y), *p = plain.At(x, y);
            const int whiteness = std::min({b[0], b[1], b[2]});
            const int change = std::abs(b[0] - p[0]) + std::abs(b[1] - p[1]) + std::abs(b[2] - p[2]);
            // From the dark rim around the face (below 80) to the face itself (above 200).
            const double face = std::clamp((whiteness - 80) / 120.0, 0.0, 1.0) * (b[3] / 255.0);
            const double v = change >= 48 ? face : 0.0;
            m.cover[size_t(y) * m.width + x] = v;
            m.area += v;
            m.cx += v * x;
            m.cy += v * y;
        }
    if (m.area > 0)
    {
        m.cx /= m.area;
        m.cy /= m.area;
    }
    return m;
}

// How unlike two shapes are when one is turned by the angle about its centre, scaled to the other's
// area (a larger square is still a square) and laid on the other: 1 minus the share of their union
// that both cover.
double Unlikeness(const Mask& a, const Mask& b, double degrees)
{
    const double t = degrees * 3.14159265358979323846 / 180.0, f = std::sqrt(a.area / b.area);
    const double c = f * std::cos(t), s = f * std::sin(t);
    double both = 0, either = 0;
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x)
        {
            const double dx = x - b.cx, dy = y - b.cy;
            const double va = a.At(a.cx + c * dx + s * dy, a.cy - s * dx + c * dy);
            const double vb = b.cover[size_t(y) * b.width + x];
            both += std::min(va, vb);
            either += std::max(va, vb);
        }
    return either > 0 ? 1.0 - both / either : 0.0;
}

// The least unlikeness of two shapes over turns of every 5 degrees.
double LeastUnlikeness(const Mask& a, const Mask& b)
{
    double least = 1.0;
    for (int degrees = 0; degrees < 360; degrees += 5)
        least = std::min(least, Unlikeness(a, b, degrees));
    return least;
}

const char* const kColourNames[7] = {"red", "orange", "yellow", "green", "cyan", "blue", "magenta"};

// Orange's square and yellow's diamond were one shape turned by 45 degrees (unlikeness 0.10 to 0.13).
// On the plain orbels, the time orbels and the power-up pickups, each two colours' symbols, one turned
// by any multiple of 5 degrees and scaled to the other's area, leave at least a fifth of what they
// cover together to one of them alone; shapes told apart at a glance, the square and the plus, leave
// over a quarter. A symbol laid on itself differs by almost nothing, so the measure sees the shapes,
// not their drawing.
TEST(ColourBlindSymbols, NoTwoColoursSymbolsAreAlikeUnderRotation)
{
    constexpr double kLeast = 0.2;
    for (const char* kind : {"orbel_", "orbel_time_", "orbel_pu_"})
    {
        SCOPED_TRACE(kind);
        std::vector<Mask> symbols;
        for (int k = 1; k <= 7; ++k)
        {
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d", kind, k);
            symbols.push_back(SymbolOf(name));
            ASSERT_GT(symbols.back().area, 40.0) << name << " carries a symbol";
        }
        EXPECT_LT(Unlikeness(symbols[0], symbols[0], 0), 0.01);
        double closest = 1.0;
        size_t one = 0, two = 0;
        for (size_t i = 0; i < symbols.size(); ++i)
            for (size_t j = i + 1; j < symbols.size(); ++j)
            {
                const double d = LeastUnlikeness(symbols[i], symbols[j]);
                if (d < closest)
                {
                    closest = d;
                    one = i;
                    two = j;
                }
                EXPECT_GE(d, kLeast) << kColourNames[i] << " and " << kColourNames[j];
            }
        std::printf("%-12s closest two symbols under rotation: %s and %s, unlikeness %.2f\n", kind,
                    kColourNames[one], kColourNames[two], closest);
    }
}

} // namespace
