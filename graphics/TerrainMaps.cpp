// TerrainMaps.cpp -- the fractal terrain's map computations over square float planes
#include "graphics/TerrainMaps.h"
#include "graphics/cCharacteristic.h"
#include "graphics/cColorGradient.h"
#include "kernel/cRandom.h"
#include <algorithm>
#include <cmath>

namespace
{
// Computes a terrain's heights, normals, colours and lighting as square planes of floats held in
// the caller's buffers. The outputs fit the next inputs: heights are generated, normalized and
// averaged into a coarser mesh; heights and mesh give normals, normals give light, and Final joins
// light with the height colours. Four-plane sets keep alpha, or a constant 1, in plane 0 and red,
// green, blue or x, y, z in planes 1 to 3. Neighbour lookups wrap around the edges, so opposite
// sides of a map join.
int32_t Wrap(int32_t v, int32_t size)
{
    const int32_t r = v % size;
    return r < 0 ? r + size : r;
}

// Returns a reference, so a write past one edge lands on the opposite one: x = -1 in a plane of
// size 8 is column 7.
float& Cell(float* plane, int32_t size, int32_t x, int32_t y)
{
    return plane[Wrap(y, size) * size + Wrap(x, size)];
}

float Cell(const float* plane, int32_t size, int32_t x, int32_t y)
{
    return plane[Wrap(y, size) * size + Wrap(x, size)];
}

// An empty range gives 0 for both bounds, and equal values give lo = hi; callers must check for
// that before dividing by the difference.
void Range(const float* values, int32_t count, float& lo, float& hi)
{
    lo = hi = count > 0 ? values[0] : 0.0f;
    for (int32_t i = 1; i < count; ++i)
    {
        lo = std::min(lo, values[i]);
        hi = std::max(hi, values[i]);
    }
}

// The surface normal of a height plane from the differences of the neighbours either side.
cVector3 NormalAt(const float* heights, int32_t size, int32_t x, int32_t y)
{
    // The plane counts as one unit wide whatever its size, so the slope does not depend on
    // resolution: at size 256 a rise of 0.01 across two cells is a slope of 1.28.
    const float spacing = 1.0f / float(size);
    const float dx = (Cell(heights, size, x + 1, y) - Cell(heights, size, x - 1, y)) / (2.0f * spacing);
    const float dy = (Cell(heights, size, x, y + 1) - Cell(heights, size, x, y - 1)) / (2.0f * spacing);
    return cVector3(-dx, -dy, 1.0f).Normalized();
}
} // namespace

namespace TerrainMaps
{
// Midpoint displacement with a step that halves each round; a power-of-two size lets the rounds
// reach every cell. Cells are changed in place and random numbers drawn in loop order, so
// reordering the loops gives another map for the same seed.
void GenerateHeights(float* heights, int32_t size, uint32_t seed, float low, float high, float roughness)
{
    if (size < 1)
        return;
    std::fill(heights, heights + int64_t(size) * size, 0.0f);
    heights[0] = low;
    cRandom random(seed);
    auto draw = [&random] { return random.Float(1.0f); };
    float r = high - low;
    for (int32_t h = size; h >= 2; h /= 2)
    {
        const int32_t m = h / 2;
        // Square pass: the centre of each square, then its corners pulled halfway toward it.
        for (int32_t x = m; x < size; x += h)
            for (int32_t y = m; y < size; y += h)
            {
                // These are references into the plane. In the first round h equals size, all four
                // corners wrap to cell (0, 0), and their mean is simply low.
                float& tl = Cell(heights, size, x - m, y - m);
                float& bl = Cell(heights, size, x - m, y + m);
                float& tr = Cell(heights, size, x + m, y - m);
                float& br = Cell(heights, size, x + m, y + m);
                const float centre = (tl + bl + tr + br) * 0.25f + r * (draw() - 0.5f);
                Cell(heights, size, x, y) = centre;
                tl = tl + r * (draw() / 2.0f - 0.25f) + (centre - tl) / 2.0f;
                bl = bl + r * (draw() / 2.0f - 0.25f) + (centre - tl) / 2.0f;
                tr = tr + r * (draw() / 2.0f - 0.25f) + (centre - tl) / 2.0f;
                br = br + r * (draw() / 2.0f - 0.25f) + (centre - tl) / 2.0f;
            }
        // Diamond pass: the edge midpoints, then their four neighbours pulled toward them.
        for (int32_t x = 0; x < size; x += m)
            for (int32_t y = (x % h == 0) ? m : 0; y < size; y += h)
            {
                // The starting y alternates by column so that only edge midpoints are visited: at
                // size 4 and h = 4 they are (0, 2) and (2, 0).
                float& left = Cell(heights, size, x - m, y);
                float& right = Cell(heights, size, x + m, y);
                float& up = Cell(heights, size, x, y - m);
                float& down = Cell(heights, size, x, y + m);
                const float value = (left + right + up + down) * 0.25f + r * (draw() - 0.5f);
                Cell(heights, size, x, y) = value;
                for (float* n : {&left, &right, &up, &down})
                    *n = *n + r * (draw() / 2.0f - 0.25f) + (value - *n) / 2.0f;
            }
        // Each finer round moves heights less when roughness is below 1: from 1, a roughness of
        // 0.5 gives 0.5, then 0.25.
        r *= roughness;
    }
}

void NormalizeHeights(float* heights, int32_t count, float low, float high, float exponent)
{
    if (count < 1)
        return;
    float lo, hi;
    Range(heights, count, lo, hi);
    if (exponent != 1.0f && exponent > 0.0f)
    {
        // Raising the distance above the minimum keeps the base of the power from being negative,
        // whatever the sign of the heights.
        for (int32_t i = 0; i < count; ++i)
            heights[i] = lo + std::pow(heights[i] - lo, exponent);
        // The power changes the span, so it is measured again: 0 to 4 with exponent 0.5 becomes 0
        // to 2.
        Range(heights, count, lo, hi);
    }
    // A flat map has no range to stretch.
    if (!(hi > lo))
    {
        std::fill(heights, heights + count, low);
        return;
    }
    // Heights from 2 to 6 stretched to 0 to 1 get scale 0.25, so 3 becomes 0.25.
    const float scale = (high - low) / (hi - lo);
    for (int32_t i = 0; i < count; ++i)
        heights[i] = low + (heights[i] - lo) * scale;
}

void MeshHeights(const float* heights, int32_t size, float* mesh, int32_t meshSize)
{
    if (size < 1 || meshSize < 1)
        return;
    const int32_t e = size / meshSize;
    // Forced odd so that the averaged box has a centre cell: size 256 to mesh 64 gives e = 4, w =
    // 5 and a mean of 25 cells, overlapping the next box by one.
    const int32_t w = e | 1;
    const int32_t half = w / 2;
    for (int32_t y = 0; y < meshSize; ++y)
        for (int32_t x = 0; x < meshSize; ++x)
        {
            float sum = 0.0f;
            for (int32_t j = -half; j <= half; ++j)
                for (int32_t i = -half; i <= half; ++i)
                    sum += Cell(heights, size, x * e + i, y * e + j);
            mesh[y * meshSize + x] = sum / float(w * w);
        }
}

void HeightColors(const float* heights, int32_t size, const cColorGradient& gradient, float* const planes[4])
{
    const int32_t count = size * size;
    float lo, hi;
    Range(heights, count, lo, hi);
    // On a flat map the divisor 1 puts every cell at gradient position 0.
    const float range = hi > lo ? hi - lo : 1.0f;
    for (int32_t i = 0; i < count; ++i)
    {
        const cColor c = gradient.GetColor((heights[i] - lo) / range);
        planes[0][i] = float(ColorAlpha(c)) / 256.0f;
        planes[1][i] = float(ColorRed(c)) / 256.0f;
        planes[2][i] = float(ColorGreen(c)) / 256.0f;
        planes[3][i] = float(ColorBlue(c)) / 256.0f;
    }
}

void Normals(const float* heights, int32_t size, const float* mesh, int32_t meshSize, float* const planes[4])
{
    if (size < 1 || meshSize < 1)
        return;
    const float toMesh = float(meshSize) / float(size);
    for (int32_t y = 0; y < size; ++y)
        for (int32_t x = 0; x < size; ++x)
        {
            // The coarse normal, blended between the four mesh cells around this cell.
            const float gx = float(x) * toMesh, gy = float(y) * toMesh;
            // With size 256 and mesh 64, x = 10 lies at 2.5: halfway between mesh cells 2 and 3.
            // Past the last cell the neighbour wraps to the first.
            const int32_t x0 = int32_t(std::floor(gx)), y0 = int32_t(std::floor(gy));
            const float fx = gx - float(x0), fy = gy - float(y0);
            const cVector3 n00 = NormalAt(mesh, meshSize, x0, y0), n10 = NormalAt(mesh, meshSize, x0 + 1, y0);
            const cVector3 n01 = NormalAt(mesh, meshSize, x0, y0 + 1),
                           n11 = NormalAt(mesh, meshSize, x0 + 1, y0 + 1);
            const cVector3 coarse =
                (n00 * (1.0f - fx) + n10 * fx) * (1.0f - fy) + (n01 * (1.0f - fx) + n11 * fx) * fy;
            // Broad slope and fine detail count about equally. Both have a positive z, so the sum
            // cannot vanish before it is normalized.
            cVector3 n = coarse + NormalAt(heights, size, x, y);
            n.Normalize();
            const int32_t i = y * size + x;
            planes[0][i] = 1.0f;
            planes[1][i] = n.x;
            planes[2][i] = n.y;
            planes[3][i] = n.z;
        }
}

// Lights are accumulated over several calls: the first with add false, which overwrites the
// planes, the rest with add true, which needs them already filled.
void Light(const float* const normals[4], int32_t size, cVector3 direction, cColor color, float intensity,
           bool add, float* const planes[4])
{
    direction.Normalize();
    const float channel[3] = {float(ColorRed(color)), float(ColorGreen(color)), float(ColorBlue(color))};
    const int32_t count = size * size;
    for (int32_t i = 0; i < count; ++i)
    {
        const cVector3 n(normals[1][i], normals[2][i], normals[3][i]);
        // The direction points toward the light, as a positive product with the normal is what
        // lights a cell; with positive intensity, cells facing away get 0.
        const float d = std::max(0.0f, cVector3::Dot(direction, n) * intensity);
        for (int32_t c = 0; c < 3; ++c)
        {
            // Not limited above: channel 128 with d = 0.5 adds 0.25, and strong or summed lights
            // can pass 1.
            const float lit = channel[c] * d / 256.0f;
            planes[c + 1][i] = add ? planes[c + 1][i] + lit : lit;
        }
        planes[0][i] = 1.0f;
    }
}

void Final(const float* const colors[4], const float* const light[4], int32_t size,
           const cCharacteristic& modulation, const cCharacteristic& burn, float* const planes[4])
{
    const int32_t count = size * size;
    for (int32_t i = 0; i < count; ++i)
    {
        const float brightness = (light[1][i] + light[2][i] + light[3][i]) * 0.33333334f;
        // A burn curve without points adds nothing. Otherwise the amount follows the mean of the
        // three light channels and is added equally to each, shifting the colour toward white when
        // positive.
        const float b = burn.GetPointCount() ? burn.GetValue(brightness) : 0.0f;
        // The modulation curve is read per channel, so coloured light tints the terrain: colour
        // 0.5, curve value 1.2 and burn 0.1 give 0.7.
        for (int32_t c = 1; c <= 3; ++c)
            planes[c][i] = colors[c][i] * modulation.GetValue(light[c][i]) + b;
        planes[0][i] = colors[0][i];
    }
}
} // namespace TerrainMaps
