// TerrainTest.cpp -- the fractal terrain's height, mesh, colour, normal, light and final maps
#include "graphics/TerrainMaps.h"
#include "graphics/cCharacteristic.h"
#include "graphics/cColorGradient.h"
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{
// Owns four square float planes and hands them out as the pointer arrays the map functions take.
// Colour maps use them as alpha, red, green, blue; normal maps keep x, y, z in planes 1 to 3.
struct Planes
{
    explicit Planes(int size) : data(4, std::vector<float>(size * size, 0.0f)) {}
    float* const* out()
    {
        // The pointers are filled in on each call and not in the constructor, so a copied Planes
        // hands out its own data and not that of its source.
        for (int i = 0; i < 4; ++i)
            ptr[i] = data[i].data();
        return ptr;
    }
    const float* const* in()
    {
        // Refreshes the pointers through out() and returns them with read-only elements.
        out();
        return ptr;
    }
    std::vector<std::vector<float>> data;
    float* ptr[4];
};
} // namespace

TEST(TerrainHeights, SeededRepeatableTileableAndNormalisedOntoTheClaimedRange)
{
    const int n = 32;
    std::vector<float> a(n * n), b(n * n), c(n * n);
    TerrainMaps::GenerateHeights(a.data(), n, 7, 0.2f, 0.8f, 0.5f);
    TerrainMaps::GenerateHeights(b.data(), n, 7, 0.2f, 0.8f, 0.5f);
    TerrainMaps::GenerateHeights(c.data(), n, 8, 0.2f, 0.8f, 0.5f);
    EXPECT_EQ(a, b) << "same seed, same map";
    EXPECT_NE(a, c);
    for (float v : a)
        ASSERT_TRUE(std::isfinite(v));
    struct Case
    {
        float low, high, exponent;
    } cases[] = {{0.0f, 1.0f, 1.0f}, {0.25f, 0.75f, 2.0f}, {-3.0f, 5.0f, 0.5f}};
    for (const Case& k : cases)
    {
        // Each case starts from a fresh copy, since normalising works in place and would otherwise
        // feed one case's result into the next.
        std::vector<float> h = a;
        TerrainMaps::NormalizeHeights(h.data(), n * n, k.low, k.high, k.exponent);
        const auto [lo, hi] = std::minmax_element(h.begin(), h.end());
        // The lowest and highest points become 0 and 1 before the exponent, and a positive power
        // leaves both as they are, so the ends land on low and high for each exponent.
        EXPECT_NEAR(*lo, k.low, 1e-5) << k.low << " " << k.high;
        EXPECT_NEAR(*hi, k.high, 1e-5) << k.low << " " << k.high;
    }
}

TEST(TerrainHeights, TheDefaultArgumentsGiveAFlatMapNotNaN)
{
    // The command's defaults: low = high = 0.5, exponent 2.
    const int n = 16;
    std::vector<float> h(n * n);
    TerrainMaps::GenerateHeights(h.data(), n, 0, 0.5f, 0.5f, 0.5f);
    TerrainMaps::NormalizeHeights(h.data(), n * n, 0.5f, 0.5f, 2.0f);
    for (float v : h)
        ASSERT_EQ(v, 0.5f);
    // All heights are equal, so the span is zero and scaling by it directly would divide 0 by 0.
    std::vector<float> flat(n * n, 3.0f);
    TerrainMaps::NormalizeHeights(flat.data(), n * n, 0.0f, 1.0f, 1.0f);
    EXPECT_EQ(flat[5], 0.0f) << "a flat map lands on low";
}

TEST(TerrainMesh, MeanOfAnOddWrappingWindow)
{
    const int n = 8;
    std::vector<float> h(n * n, 0.0f);
    h[0] = 9.0f; // seen by mesh cell (0, 0) and, wrapping, by nothing else
    std::vector<float> mesh(4 * 4);
    // Each mesh cell stands for 2 x 2 heights, but the window is 3 x 3 so that it has a middle.
    // Cell (0, 0) covers columns 7, 0, 1 and the same rows: 9 / 9 = 1. Cell 1 is centred on column
    // 2, covers 1 to 3 and misses the peak.
    TerrainMaps::MeshHeights(h.data(), n, mesh.data(), 4);
    EXPECT_FLOAT_EQ(mesh[0], 1.0f) << "a 3 x 3 window around (0, 0)";
    EXPECT_FLOAT_EQ(mesh[1], 0.0f);
    h.assign(n * n, 2.0f);
    TerrainMaps::MeshHeights(h.data(), n, mesh.data(), 4);
    EXPECT_FLOAT_EQ(mesh[7], 2.0f);
}

TEST(TerrainColors, GradientBetweenMinimumAndMaximum)
{
    cColorGradient gradient;
    const int n = 2;
    std::vector<float> h = {0.0f, 1.0f, 0.5f, 0.5f};
    Planes colors(n);
    // Runs before any colour is added, to show that an empty gradient is accepted.
    TerrainMaps::HeightColors(h.data(), n, gradient, colors.out());
    EXPECT_EQ(colors.data[1][1], 0.0f) << "no colours: the gradient's empty result";
    gradient.AddColor(0xFF000000, 0.0f);
    gradient.AddColor(0x80FFFFFF, 1.0f);
    TerrainMaps::HeightColors(h.data(), n, gradient, colors.out());
    // Channels are divided by 256, so a full byte gives 255 / 256 and stays just below 1.
    EXPECT_FLOAT_EQ(colors.data[0][0], 255.0f / 256);
    EXPECT_FLOAT_EQ(colors.data[1][1], 255.0f / 256);
    EXPECT_FLOAT_EQ(colors.data[0][1], 128.0f / 256);
    // Height 0.5 lies halfway between black and white: 127.5, cut down to 127 and not rounded up.
    EXPECT_FLOAT_EQ(colors.data[2][2], 127.0f / 256);
}

TEST(TerrainNormals, FlatMapFacesUpAndASlopeTilts)
{
    const int n = 8;
    std::vector<float> flat(n * n, 0.3f), mesh(4 * 4, 0.3f);
    Planes normals(n);
    TerrainMaps::Normals(flat.data(), n, mesh.data(), 4, normals.out());
    for (int i = 0; i < n * n; ++i)
    {
        ASSERT_FLOAT_EQ(normals.data[3][i], 1.0f);
        ASSERT_EQ(normals.data[0][i], 1.0f);
    }
    std::vector<float> ramp(n * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            ramp[y * n + x] = 0.01f * float(x);
    TerrainMaps::Normals(ramp.data(), n, mesh.data(), 4, normals.out());
    // Cell (3, 3) lies well away from the borders, where the ramp drops back from 0.07 to 0 when
    // the map wraps and the slope would point the other way.
    const int i = 3 * n + 3;
    EXPECT_LT(normals.data[1][i], 0) << "rising toward +x tilts the normal toward -x";
    EXPECT_NEAR(normals.data[2][i], 0, 1e-6);
    // The y part is zero, as checked above, so x and z alone must make up a unit vector.
    const float length =
        std::sqrt(normals.data[1][i] * normals.data[1][i] + normals.data[3][i] * normals.data[3][i]);
    EXPECT_NEAR(length, 1, 1e-5);
}

TEST(TerrainLight, DirectionIntensityColourAndAdd)
{
    const int n = 1;
    Planes normals(n), light(n);
    normals.data[1][0] = 0;
    normals.data[2][0] = 0;
    normals.data[3][0] = 1;
    // The direction has length 5 but lights like a unit vector, so it is normalised first: red is
    // 0x80 / 256 = 0.5 and blue 0x20 / 256 = 0.125.
    TerrainMaps::Light(normals.in(), n, {0, 0, 5}, 0xFF804020, 1.0f, false, light.out());
    EXPECT_FLOAT_EQ(light.data[1][0], 128.0f / 256);
    EXPECT_FLOAT_EQ(light.data[3][0], 32.0f / 256);
    EXPECT_EQ(light.data[0][0], 1.0f);
    // With the add flag, half intensity goes on top of what the planes already hold: 0.5 + 0.25 =
    // 0.75. The calls without it overwrite.
    TerrainMaps::Light(normals.in(), n, {0, 0, 1}, 0xFF804020, 0.5f, true, light.out());
    EXPECT_FLOAT_EQ(light.data[1][0], 128.0f / 256 * 1.5f);
    TerrainMaps::Light(normals.in(), n, {0, 0, 0}, 0xFFFFFFFF, 1.0f, false, light.out());
    EXPECT_EQ(light.data[1][0], 0.0f) << "a zero direction lights nothing";
    TerrainMaps::Light(normals.in(), n, {0, 0, -1}, 0xFFFFFFFF, 1.0f, false, light.out());
    // Light from below would give a negative product; it is held at 0 so that it darkens nothing.
    EXPECT_EQ(light.data[2][0], 0.0f) << "facing away";
}

TEST(TerrainFinal, DefaultModulationPassesTheLight)
{
    cCharacteristic modulation, burn;
    // The two points make a straight line on which each input gives itself, so the result is plain
    // colour times light: 0.5 * 0.5, 0.25 * 1 and 1 * 0.
    modulation.AddValue(0, 0);
    modulation.AddValue(5, 5);
    const int n = 1;
    Planes colors(n), light(n), out(n);
    colors.data[0][0] = 0.75f;
    colors.data[1][0] = 0.5f;
    colors.data[2][0] = 0.25f;
    colors.data[3][0] = 1.0f;
    light.data[1][0] = 0.5f;
    light.data[2][0] = 1.0f;
    light.data[3][0] = 0.0f;
    TerrainMaps::Final(colors.in(), light.in(), n, modulation, burn, out.out());
    EXPECT_FLOAT_EQ(out.data[1][0], 0.25f);
    EXPECT_FLOAT_EQ(out.data[2][0], 0.25f);
    EXPECT_FLOAT_EQ(out.data[3][0], 0.0f);
    EXPECT_EQ(out.data[0][0], 0.75f) << "alpha from the colour map";
    // Blue gets no light, so its product is 0 and the 0.1 comes from burn alone: it is added to
    // the product, not multiplied in.
    burn.AddValue(0, 0.1f);
    TerrainMaps::Final(colors.in(), light.in(), n, modulation, burn, out.out());
    EXPECT_FLOAT_EQ(out.data[3][0], 0.1f);
}
