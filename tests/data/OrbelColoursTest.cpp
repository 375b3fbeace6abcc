// OrbelColoursTest.cpp -- the seven ordinary orbel colours stay far apart, plain and under the light rays
#include "DataPictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace datatest;

namespace
{

using datatest::Lab;
using datatest::Rgb;
using datatest::ToLab;

double Radians(double degrees)
{
    return degrees * 3.14159265358979323846 / 180.0;
}

// CIE Delta E 2000 with kL = kC = kH = 1.
double DeltaE2000(const Lab& one, const Lab& two)
{
    const double c1 = std::hypot(one[1], one[2]), c2 = std::hypot(two[1], two[2]);
    const double cMean7 = std::pow((c1 + c2) / 2.0, 7.0);
    const double g = 0.5 * (1.0 - std::sqrt(cMean7 / (cMean7 + std::pow(25.0, 7.0))));
    const double a1 = one[1] * (1.0 + g), a2 = two[1] * (1.0 + g);
    const double cp1 = std::hypot(a1, one[2]), cp2 = std::hypot(a2, two[2]);
    auto hue = [](double b, double a)
    {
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
        if (dh > 180.0)
            dh -= 360.0;
        else if (dh < -180.0)
            dh += 360.0;
    }
    const double dH = 2.0 * std::sqrt(cp1 * cp2) * std::sin(Radians(dh / 2.0));
    const double lMean = (one[0] + two[0]) / 2.0, cpMean = (cp1 + cp2) / 2.0;
    double hMean = h1 + h2;
    if (cp1 * cp2 != 0.0)
    {
        if (std::fabs(h1 - h2) <= 180.0)
            hMean = (h1 + h2) / 2.0;
        else
            hMean = h1 + h2 < 360.0 ? (h1 + h2 + 360.0) / 2.0 : (h1 + h2 - 360.0) / 2.0;
    }
    const double t = 1.0 - 0.17 * std::cos(Radians(hMean - 30.0)) + 0.24 * std::cos(Radians(2.0 * hMean)) +
                     0.32 * std::cos(Radians(3.0 * hMean + 6.0)) -
                     0.20 * std::cos(Radians(4.0 * hMean - 63.0));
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

// Reference pairs from the published test data of the formula (Sharma, Wu and Dalal, 2005), among them
// the hue wrap-around, the blue-region rotation and the grey axis.
TEST(OrbelColours, DeltaE2000MatchesItsReferenceData)
{
    const struct
    {
        Lab one, two;
        double expected;
    } rows[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, -1.3802, -84.2814}, {50.0, 0.0, -82.7485}, 1.0000},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.49, -0.001}, {50.0, -2.49, 0.0011}, 7.2195},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{50.0, 2.5, 0.0}, {56.0, -27.0, -3.0}, 31.9030},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const auto& row : rows)
    {
        EXPECT_NEAR(DeltaE2000(row.one, row.two), row.expected, 5e-4);
        EXPECT_NEAR(DeltaE2000(row.two, row.one), row.expected, 5e-4);
    }
    EXPECT_NEAR(DeltaE2000(ToLab({0, 0, 0}), ToLab({255, 255, 255})), 100.0, 1e-3);
}

// The mean colour of an orbel picture's body: its fully drawn texels.
Rgb BodyColour(const std::string& name)
{
    Picture p;
    EXPECT_TRUE(Load(Staged("textures/orbels/" + name + ".png"), p)) << name;
    Rgb sum{0, 0, 0};
    int n = 0;
    for (size_t i = 0; i + 3 < p.rgba.size(); i += 4)
        if (p.rgba[i + 3] >= 250)
        {
            for (size_t c = 0; c < 3; ++c)
                sum[c] += p.rgba[i + c];
            ++n;
        }
    EXPECT_GT(n, p.width * p.height / 3) << name;
    for (double& v : sum)
        v /= std::max(n, 1);
    return sum;
}

int Peak(const std::string& texture)
{
    Picture p;
    EXPECT_TRUE(Load(Staged("textures/" + texture + ".png"), p)) << texture;
    int peak = 0;
    for (size_t i = 3; i < p.rgba.size(); i += 4)
        peak = std::max<int>(peak, p.rgba[i]);
    return peak;
}

struct Rays
{
    std::string from;    // a level that shows them
    unsigned colours[4]; // bold A, bold B, slim A, slim B, as 0xAARRGGBB
};

// Every distinct set of ray colours the level scripts turn on.
std::vector<Rays> LevelRays()
{
    std::vector<Rays> found;
    std::set<std::string> seen;
    for (const auto& entry : fs::directory_iterator(Staged("scripts/levels")))
    {
        std::ifstream in(entry.path());
        for (std::string line; std::getline(in, line);)
        {
            Rays r{entry.path().stem().string(), {}};
            int mode = 0;
            char tail = 0;
            if (std::sscanf(line.c_str(), "Script \"godrays %d %x %x %x %x%c", &mode, &r.colours[0],
                            &r.colours[1], &r.colours[2], &r.colours[3], &tail) == 6 &&
                seen.insert(line.substr(line.find(' ', 16))).second)
                found.push_back(r);
        }
    }
    return found;
}

// The light the rays add where they cross the launcher, at its strongest: a bold and a slim ray lying
// there at their brightest, each at the brighter end of its shimmer. The rays are drawn additively,
// their colour's alpha scaling their light.
Rgb RayLight(const Rays& r, int boldPeak, int slimPeak)
{
    Rgb light{0, 0, 0};
    for (int kind = 0; kind < 2; ++kind)
    {
        const double texel = (kind == 0 ? boldPeak : slimPeak) / 255.0;
        for (size_t c = 0; c < 3; ++c)
        {
            double strongest = 0;
            for (int end = 0; end < 2; ++end)
            {
                const unsigned colour = r.colours[kind * 2 + end];
                const double alpha = double(colour >> 24) / 255.0;
                strongest = std::max(strongest, double((colour >> (16 - 8 * c)) & 0xFF) * alpha * texel);
            }
            light[c] += strongest;
        }
    }
    return light;
}

struct Closest
{
    double difference = 1e9;
    int one = 0, two = 0;
};

Closest ClosestPair(const std::vector<Rgb>& colours)
{
    Closest best;
    for (size_t i = 0; i < colours.size(); ++i)
        for (size_t j = i + 1; j < colours.size(); ++j)
        {
            const double d = DeltaE2000(ToLab(colours[i]), ToLab(colours[j]));
            if (d < best.difference)
                best = {d, int(i) + 1, int(j) + 1};
        }
    return best;
}

// Orange and yellow, blue and purple were taken for each other: every two ordinary colours differ by
// at least 25, on their own and as the warmest rays of any level light them at the launcher.
TEST(OrbelColours, OrdinaryColoursAreFarApartPlainAndUnderTheRays)
{
    constexpr double kLeast = 25.0;
    std::vector<Rgb> bodies;
    for (int k = 1; k <= 7; ++k)
    {
        char name[16];
        std::snprintf(name, sizeof name, "orbel_%02d", k);
        bodies.push_back(BodyColour(name));
    }
    const Closest plain = ClosestPair(bodies);
    EXPECT_GE(plain.difference, kLeast) << "orbel_0" << plain.one << " and orbel_0" << plain.two;

    const int boldPeak = Peak("particles/light_vol_bold"), slimPeak = Peak("particles/light_vol_slim");
    const std::vector<Rays> rays = LevelRays();
    ASSERT_GE(rays.size(), size_t(4)) << "the episodes' rays";
    for (const Rays& r : rays)
    {
        SCOPED_TRACE(r.from);
        const Rgb light = RayLight(r, boldPeak, slimPeak);
        // Light that lifts a channel by more than a quarter washes the loaded orbel and the dropper out.
        for (double v : light)
            EXPECT_LE(v, 64.0);
        std::vector<Rgb> lit = bodies;
        for (Rgb& body : lit)
            for (size_t c = 0; c < 3; ++c)
                body[c] = std::min(255.0, body[c] + light[c]);
        const Closest under = ClosestPair(lit);
        EXPECT_GE(under.difference, kLeast) << "orbel_0" << under.one << " and orbel_0" << under.two;
        std::printf("%-14s rays add %3.0f %3.0f %3.0f; closest pair %d-%d: %.1f (plain %d-%d: %.1f)\n",
                    r.from.c_str(), light[0], light[1], light[2], under.one, under.two, under.difference,
                    plain.one, plain.two, plain.difference);
    }
}

} // namespace
