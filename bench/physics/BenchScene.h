// BenchScene.h -- the benchmark playfield, described once and built in every engine
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace bench
{

struct Segment
{
    float x1, y1, x2, y2;
};

struct Gear
{
    float cx, cy;                 // centre in playfield units
    float omega;                  // turning speed, radians per second
    std::vector<Segment> outline; // relative to the centre
};

struct Orbel
{
    float x, y, vx, vy;
};

// Orbels of radius 42.4 and mass 1 under gravity 3000 in a 1600 wide box with straight and diagonal walls
// and four turning gears. The side walls rise above the 1200 unit field as far as the orbels need, so
// that every N of the run fits into the box instead of starting inside each other.
struct Scene
{
    static constexpr float kWidth = 1600.0f;
    static constexpr float kFieldHeight = 1200.0f;
    static constexpr float kRadius = 42.4f;
    static constexpr float kMass = 1.0f;
    static constexpr float kGravity = 3000.0f;
    static constexpr float kStep = 0.005f;

    float height = kFieldHeight;

    // An orbel squeezed out of the box (a deep pile presses some through a wall) goes back in at the
    // top, at rest, as the game's launcher would feed it again: every engine keeps all N in play.
    bool IsOutside(float x, float y) const
    {
        return x < -100.0f || x > kWidth + 100.0f || y < -100.0f || y > height + 100.0f;
    }
    void ReturnPoint(int serial, float& x, float& y) const
    {
        x = 150.0f + float((serial * 397) % 1300);
        y = height - 120.0f;
    }
    std::vector<Segment> walls;
    std::vector<Gear> gears;
    std::vector<Orbel> orbels;
};

inline Gear MakeGear(float cx, float cy, float omega)
{
    Gear g{cx, cy, omega, {}};
    // Sixteen segments, alternating between tooth tips and roots.
    const int kSides = 16;
    for (int i = 0; i < kSides; ++i)
    {
        float a0 = 2.0f * 3.14159265f * i / kSides;
        float a1 = 2.0f * 3.14159265f * (i + 1) / kSides;
        float r0 = (i % 2) ? 95.0f : 125.0f;
        float r1 = ((i + 1) % 2) ? 95.0f : 125.0f;
        g.outline.push_back({r0 * std::cos(a0), r0 * std::sin(a0), r1 * std::cos(a1), r1 * std::sin(a1)});
    }
    return g;
}

// The same scene for every engine: orbels start in rows above the field with small sideways speeds
// from a fixed generator, so every run sees the same input.
inline Scene MakeScene(int orbelCount)
{
    Scene s;
    const float spacing = 2.0f * Scene::kRadius + 6.0f;
    const int perRow = int((Scene::kWidth - 2.0f * spacing) / spacing);
    const int rows = (orbelCount + perRow - 1) / perRow;
    const float firstRow = Scene::kFieldHeight - 150.0f;
    s.height = std::fmax(Scene::kFieldHeight, firstRow + rows * spacing + 200.0f);

    const float w = Scene::kWidth, h = s.height;
    s.walls = {
        {0, 0, w, 0},     // floor
        {0, 0, 0, h},     // left
        {w, 0, w, h},     // right
        {0, h, w, h},     // lid
        {0, 320, 320, 0}, // lower corner funnels
        {w - 320, 0, w, 320},
        {120, 860, 420, 760}, // shelves
        {w - 420, 760, w - 120, 860},
        {700, 620, 900, 620}, // a flat bar in the middle
    };
    s.gears = {MakeGear(400, 420, 1.5f), MakeGear(1200, 420, -1.5f), MakeGear(560, 1000, -1.0f),
               MakeGear(1040, 1000, 1.0f)};

    uint32_t seed = 12345;
    for (int i = 0; i < orbelCount; ++i)
    {
        int row = i / perRow, col = i % perRow;
        seed = seed * 69069u + 1u;
        float vx = (float(seed >> 8) / float(1 << 24) - 0.5f) * 200.0f;
        float x = spacing * 1.5f + col * spacing + ((row % 2) ? spacing * 0.5f : 0.0f);
        s.orbels.push_back({x, firstRow + row * spacing, vx, 0.0f});
    }
    return s;
}

// How deep the orbels lie in each other and in the walls, measured alike for every engine from the
// orbel centres alone (the gears are left out: their angle is each engine's own). A contact is a pair
// closer than kTouchGap beyond touching; an overlap is a pair closer than touching.
class OverlapMeter
{
  public:
    static constexpr float kTouchGap = 1.0f;

    // xy: the centres, two floats an orbel.
    void Sample(const Scene& scene, const std::vector<float>& xy)
    {
        const float r = Scene::kRadius, cell = 2.0f * r + kTouchGap;
        const int n = int(xy.size() / 2);
        const int cols = int(Scene::kWidth / cell) + 3, rows = int(scene.height / cell) + 3;
        mHeads.assign(size_t(cols) * rows, -1);
        mNext.assign(n, -1);
        auto cellOf = [&](float v, int count)
        { return std::min(count - 1, std::max(0, int(std::floor(v / cell)) + 1)); };
        for (int i = 0; i < n; ++i)
        {
            int& head = mHeads[size_t(cellOf(xy[2 * i + 1], rows)) * cols + cellOf(xy[2 * i], cols)];
            mNext[i] = head;
            head = i;
        }
        for (int i = 0; i < n; ++i)
        {
            const float x = xy[2 * i], y = xy[2 * i + 1];
            const int cx = cellOf(x, cols), cy = cellOf(y, rows);
            for (int gy = std::max(0, cy - 1); gy <= std::min(rows - 1, cy + 1); ++gy)
                for (int gx = std::max(0, cx - 1); gx <= std::min(cols - 1, cx + 1); ++gx)
                    for (int j = mHeads[size_t(gy) * cols + gx]; j >= 0; j = mNext[j])
                        if (j > i)
                            Count(2.0f * r - std::hypot(xy[2 * j] - x, xy[2 * j + 1] - y));
            for (const Segment& w : scene.walls)
                Count(r - SegmentDistance(w, x, y));
        }
        ++mSamples;
    }
    double ContactsPerSample() const { return mSamples ? double(mContacts) / mSamples : 0.0; }
    double MeanOverlap() const { return mOverlaps ? mOverlapSum / double(mOverlaps) : 0.0; }
    double WorstOverlap() const { return mWorst; }

  private:
    void Count(float depth)
    {
        if (depth <= -kTouchGap)
            return;
        ++mContacts;
        if (depth <= 0.0f)
            return;
        ++mOverlaps;
        mOverlapSum += depth;
        mWorst = std::max(mWorst, double(depth));
    }
    static float SegmentDistance(const Segment& s, float x, float y)
    {
        const float dx = s.x2 - s.x1, dy = s.y2 - s.y1;
        const float len2 = dx * dx + dy * dy;
        float t = len2 > 0.0f ? ((x - s.x1) * dx + (y - s.y1) * dy) / len2 : 0.0f;
        t = std::min(1.0f, std::max(0.0f, t));
        return std::hypot(x - (s.x1 + t * dx), y - (s.y1 + t * dy));
    }

    std::vector<int> mHeads, mNext;
    int64_t mSamples = 0, mContacts = 0, mOverlaps = 0;
    double mOverlapSum = 0, mWorst = 0;
};

} // namespace bench
