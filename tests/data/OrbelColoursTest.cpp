// OrbelColoursTest.cpp -- the seven ordinary orbel colours stay far apart, plain and under the light rays
#include "DataPictures.h"
#include "DrawnLevel.h"
#include "entities/ceOrbel.h"
#include "graphics/cSprite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iterator>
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

// The orbels as the game draws them in the field: translucent over their lens, under the glow and the
// shine, over each episode's backdrop where the rays are faintest and where they are strongest.
class DrawnOrbels : public DrawnLevel
{
  protected:
    // The seven ordinary colours and the skull.
    static constexpr const char* kKinds[] = {"orbel_01", "orbel_02", "orbel_03", "orbel_04",
                                             "orbel_05", "orbel_06", "orbel_07", "orbel_17"};
    // The disc whose mean colour a player reads (pixels; the orbel is 101 units, 50 pixels, wide).
    static constexpr int kDisc = 15;
    // Where the ray light is looked for: the launcher, where the rays cross it, and below it down the
    // field, as far to each side as the launcher aims in the narrowest field.
    static constexpr int kSpotStep = 40, kReach = 240;

    struct Spot
    {
        double light = 0;
        int x = 0, y = 0; // playfield units
    };

    Rgb DiscMean(const Frame& f, int x, int y) const
    {
        Frame::Mean mean;
        const int cx = PixelX(x), cy = PixelY(y);
        for (int dy = -kDisc; dy <= kDisc; ++dy)
            for (int dx = -kDisc; dx <= kDisc; ++dx)
                if (dx * dx + dy * dy <= kDisc * kDisc && cx + dx >= 0 && cx + dx < f.width && cy + dy >= 0 &&
                    cy + dy < f.height)
                    mean.Add(f.At(size_t(cy + dy) * size_t(f.width) + size_t(cx + dx)));
        return mean.Get();
    }

    // The rays' light over the field in the frame as it stands: the faintest and the strongest spot.
    std::pair<Spot, Spot> RaySpots(const std::vector<cBody*>& orbels)
    {
        const Frame lit = DrawWithout(orbels);
        for (int32_t i = 0; i < cLevel::kGodrayCount; ++i)
            if (level->GetGodray(i))
                level->GetGodray(i)->SetVisible(false);
        const Frame dark = DrawWithout(orbels);
        for (int32_t i = 0; i < cLevel::kGodrayCount; ++i)
            if (level->GetGodray(i))
                level->GetGodray(i)->SetVisible(true);
        Spot faintest{1e9}, strongest{-1};
        const ceOrbel* launcher = level->GetLoadedOrbel();
        const int top = launcher ? int(launcher->GetLocalPosition().y) : 150;
        const int middle = launcher ? int(launcher->GetLocalPosition().x) : 800;
        for (int y = top; y <= 1000; y += kSpotStep)
            for (int x = middle - kReach; x <= middle + kReach; x += kSpotStep)
            {
                const Rgb a = DiscMean(lit, x, y), b = DiscMean(dark, x, y);
                const double light = a[0] + a[1] + a[2] - b[0] - b[1] - b[2];
                if (light < faintest.light)
                    faintest = {light, x, y};
                if (light > strongest.light)
                    strongest = {light, x, y};
            }
        return {faintest, strongest};
    }
};

// Red was read as the skull's magenta, red and purple as pinks, orange as brown on the dark backdrops
// and as pale yellow in the launcher's light: as drawn, every two of the seven colours and the skull
// differ by at least 25 wherever an orbel is.
TEST_F(DrawnOrbels, OrdinaryColoursAndTheSkullAreFarApartAsDrawnInTheField)
{
    constexpr double kLeast = 25.0;
    for (const char* name : {"level_1_01", "level_1_11", "level_2_01", "level_3_01", "level_4_01", "level_e_01"})
    {
        SCOPED_TRACE(name);
        Load(name);
        Run(2.0f);
        std::vector<cBody*> allOrbels = Bodies("ORBEL");
        std::vector<ceOrbel*> orbels;
        for (const char* kind : kKinds)
        {
            GetInterpreter()->ExecuteLine(level.get(), cString::Format("addorbel %s 800 600 0", kind));
            for (cBody* b : Bodies("ORBEL"))
                if (std::find(allOrbels.begin(), allOrbels.end(), b) == allOrbels.end())
                {
                    orbels.push_back(static_cast<ceOrbel*>(b));
                    allOrbels.push_back(b);
                }
        }
        ASSERT_EQ(orbels.size(), std::size(kKinds));
        for (ceOrbel* o : orbels)
            o->SetHeld(true);
        Run(1.5f); // the tints' fade-in
        Spot faintest, strongest{-1};
        for (int look = 0; look < 12; ++look)
        {
            Run(0.25f);
            // The level's own orbels (the launcher's) and ours stay out of the search for the rays.
            const auto [low, high] = RaySpots(allOrbels);
            if (look == 0)
                faintest = low;
            if (high.light > strongest.light)
                strongest = high;
        }
        for (int which = 0; which < 2; ++which)
        {
            const Spot& spot = which == 0 ? faintest : strongest;
            for (ceOrbel* o : orbels)
                o->SetPositionXYZ(float(spot.x), float(spot.y), 0.0f);
            Run(1.0f / 60.0f); // the lenses follow
            std::vector<Rgb> drawn;
            for (size_t k = 0; k < orbels.size(); ++k)
            {
                std::vector<cBody*> others = allOrbels;
                others.erase(std::find(others.begin(), others.end(), orbels[k]));
                const Frame f = DrawWithout(others);
                drawn.push_back(DiscMean(f, spot.x, spot.y));
                f.Save(FramesFolder(), std::string(name) + "_" + kKinds[k] + (which == 0 ? "_plain" : "_rays"));
            }
            const Closest closest = ClosestPair(drawn);
            EXPECT_GE(closest.difference, kLeast)
                << kKinds[closest.one - 1] << " and " << kKinds[closest.two - 1] << " at (" << spot.x << ", "
                << spot.y << ")";
            std::printf("%s at (%d, %d), rays add %.0f:", name, spot.x, spot.y, spot.light / 3.0);
            for (const Rgb& c : drawn)
                std::printf(" %02x%02x%02x", int(c[0]), int(c[1]), int(c[2]));
            std::printf("; closest %s-%s %.1f\n", kKinds[closest.one - 1], kKinds[closest.two - 1],
                        closest.difference);
        }
    }
}

} // namespace
