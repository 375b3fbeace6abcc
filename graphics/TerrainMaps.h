// TerrainMaps.h -- the fractal terrain's map computations over square float planes
#pragma once
#include "kernel/cColor.h"
#include "kernel/cVector3.h"
#include <cstdint>

class cCharacteristic;
class cColorGradient;

// Planes are size x size floats, row by row; coordinates wrap, so every map tiles. Colour planes come
// as four: alpha, red, green, blue (each byte / 256).
namespace TerrainMaps
{
// Midpoint displacement in square and diamond passes from a seeded generator; cell (0, 0) starts at
// low, every other at 0, the displacement range high - low shrinking by roughness per level.
void GenerateHeights(float* heights, int32_t size, uint32_t seed, float low, float high, float roughness);
// Applies the exponent to the rise above the minimum (positive exponents only), then maps the minimum
// to low and the maximum to high; a flat map becomes low everywhere.
void NormalizeHeights(float* heights, int32_t count, float low, float high, float exponent);
// Each cell of the meshSize map is the mean of an odd window of the source around its sample point.
void MeshHeights(const float* heights, int32_t size, float* mesh, int32_t meshSize);
// Colour planes from the gradient at each height's place between the minimum and maximum.
void HeightColors(const float* heights, int32_t size, const cColorGradient& gradient, float* const planes[4]);
// Surface normals (x, y, z in planes 1, 2, 3, plane 0 := 1): the coarse mesh normals blended
// bilinearly, plus the fine normals of the height map, normalised.
void Normals(const float* heights, int32_t size, const float* mesh, int32_t meshSize, float* const planes[4]);
// Light of one direction on the normal map; with add the light adds to what the planes hold.
void Light(const float* const normals[4], int32_t size, cVector3 direction, cColor color, float intensity,
           bool add, float* const planes[4]);
// Colour x modulation(light) + burn(light brightness), channel by channel; alpha from the colour map.
void Final(const float* const colors[4], const float* const light[4], int32_t size,
           const cCharacteristic& modulation, const cCharacteristic& burn, float* const planes[4]);
} // namespace TerrainMaps
