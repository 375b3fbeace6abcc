// cFoliage.cpp -- leaves drawn as swaying textured quads, in groups, from an atlas
#include "graphics/cFoliage.h"

// Animates leaf quads and writes them into the model's vertex buffer. Update advances a clock
// shared by all foliage models, stores a sway offset in each grouped leaf and marks the geometry
// dirty; RebuildGeometry later reads those offsets. Groups are ranges of leaf numbers in Update
// but of draw-order slots in RebuildGeometry.
float cFoliage::sClock = 0.0f;

namespace
{
// Leaf numbers a group covers, clipped to the list.
void Range(const cFoliage::cGroup& group, int32_t count, int32_t& from, int32_t& to)
{
    from = group.first < 0 ? 0 : group.first;
    // The sum is taken in 64 bits so that a large first plus count cannot overflow before
    // clipping. A group with first -3 and count 5 covers leaves 0 and 1.
    const int64_t end = int64_t(group.first) + group.count;
    to = end > count ? count : int32_t(end);
}
} // namespace

void cFoliage::Draw(const cMatrix& parent, bool queue)
{
    cModel::Draw(parent, queue);
}

void cFoliage::Update(float dt)
{
    sClock += dt;
    for (const cGroup& group : mGroups)
    {
        const float b = FloatSin(0.7f * sClock);
        int32_t from, to;
        Range(group, mLeaves.Count(), from, to);
        for (int32_t i = from; i < to; ++i)
        {
            cLeaf& leaf = mLeaves[i];
            // The leaf's x and y shift the phase, so neighbours do not move in step; the offset
            // stays within a quarter of the amplitude.
            const float e =
                FloatSin(leaf.x * 0.01f + sClock * 1.1f + leaf.y * 0.025f) * leaf.amplitude * 0.25f;
            leaf.swayX = e;
            leaf.swayY = b * e;
        }
    }
    cModel::Update(dt);
    MarkDirty();
}

void cFoliage::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatNormalColorTex);
    const int32_t leaves = mLeaves.Count();
    if (!PrepareGeometry(4 * leaves, 6 * leaves))
        return;
    const int32_t m = mAtlasColumns > 0 ? mAtlasColumns : 1;
    cVertexNormalColorTex* v = Vertices<cVertexNormalColorTex>();
    for (const cGroup& group : mGroups)
    {
        int32_t from, to;
        Range(group, leaves, from, to);
        for (int32_t k = from; k < to && k < mDrawOrder.Count(); ++k)
        {
            const int32_t index = mDrawOrder[k];
            if (index < 0 || index >= leaves)
                continue;
            const cLeaf& leaf = mLeaves[index];
            float g = 1.0f, u0 = 0.0f, v0 = 0.0f;
            // Cells are numbered row by row in a square atlas: with 4 columns, frame 5 starts at u
            // 0.25, v 0.25.
            if (leaf.frame >= 0)
            {
                g = 1.0f / float(m);
                u0 = float(leaf.frame % m) * g;
                v0 = float(leaf.frame / m) * g;
            }
            const cVector3 sway(leaf.swayX, leaf.swayY, 0.0f);
            const cVector3 p[4] = {leaf.corners[0], leaf.corners[1], leaf.corners[2] + sway,
                                   leaf.corners[3] + sway};
            // The stem corners take the larger v, the lower edge of the cell when v runs
            // downwards.
            const float uv[4][2] = {{u0, v0 + g}, {u0 + g, v0 + g}, {u0, v0}, {u0 + g, v0}};
            for (int32_t c = 0; c < 4; ++c)
                v[4 * k + c] = {p[c].x, p[c].y, p[c].z, 0.0f, 0.0f, -1.0f, leaf.color, uv[c][0], uv[c][1]};
            const uint32_t b = uint32_t(4 * k);
            SetQuadIndices(6 * k, b, b + 1, b + 2, b + 3);
        }
    }
}
