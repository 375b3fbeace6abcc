// ModelKindsTest.cpp -- skinned meshes, slot collections, foliage and the standalone mesh builders
#include "graphics/MeshBuilders.h"
#include "graphics/cBone.h"
#include "graphics/cFoliage.h"
#include "graphics/cSkin.h"
#include "graphics/cSlotCollection.h"
#include "graphics/cRectangle.h"
#include <cmath>
#include <gtest/gtest.h>

namespace
{
// Builds a vertex at rest with its normal along +z and a single influence. Unused influences get
// bone -1 and weight 0; passing -1 and 0 for the first as well makes a vertex that no bone moves.
cSkinVertex RestVertex(float x, float y, float z, int bone, float weight)
{
    cSkinVertex v = {};
    v.position = {x, y, z};
    v.normal = {0, 0, 1};
    for (auto& influence : v.influences)
        influence = {-1, 0.0f};
    v.influences[0] = {bone, weight};
    return v;
}
} // namespace

TEST(ModelSkin, RandomVertexOfOneVertexKeepsTheSeed)
{
    cSkin skin;
    cVertexNormalColorTex out;
    EXPECT_FALSE(skin.GetRandomVertex(out)) << "no vertices";
    skin.SetVertexCount(1, true);
    skin.Vertices<cVertexNormalColorTex>()[0].x = 42;
    // With one vertex there is nothing to choose, so no random number may be drawn and the seed
    // stays at 7 through all three calls.
    skin.SetRandomSeed(7);
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(skin.GetRandomVertex(out));
        EXPECT_EQ(out.x, 42);
    }
    EXPECT_EQ(skin.GetRandomSeed(), 7u);
    // Five vertices need a choice, and it must cost exactly one step of the generator: 7 * 69069 +
    // 1 = 483484.
    skin.SetVertexCount(5, true);
    skin.GetRandomVertex(out);
    EXPECT_EQ(skin.GetRandomSeed(), 7u * 69069u + 1u);
}

TEST(ModelSkin, WeightsBlendBoneMatricesAndZeroWeightsKeepTheRestPose)
{
    cBone bone;
    bone.DrawAsRoot(cMatrix(), 0); // bind pose at the identity
    cMatrix moved;
    moved.SetTranslation({10, 0, 0});
    bone.SetLocalMatrix(moved);
    // The second draw takes the new local matrix while the bind pose stays as the first draw left
    // it, so the bone now carries a shift of 10 along x.
    bone.DrawAsRoot(cMatrix(), 0);
    EXPECT_TRUE(bone.HasMoved());

    cSkin skin;
    skin.GetBones().PushBack(&bone);
    // The four vertices cover the cases of the weighted sum. Full weight moves x from 1 to 11.
    // With all weights 0 a plain sum would collapse the vertex to the origin, so the rest position
    // is kept instead.
    skin.GetSkinVertices().PushBack(RestVertex(1, 2, 3, 0, 1.0f));
    skin.GetSkinVertices().PushBack(RestVertex(1, 2, 3, 0, 0.0f));
    cSkinVertex half = RestVertex(0, 0, 0, 0, 0.5f);
    // Bone -1 with a real weight counts as standing still: 0.5 * 10 + 0.5 * 0 = 5.
    half.influences[1] = {-1, 0.5f};
    skin.GetSkinVertices().PushBack(half);
    skin.GetSkinVertices().PushBack(RestVertex(5, 5, 5, 9, 1.0f)); // a missing bone
    // Skin sizes the output to the rest vertices and keeps their order, so v[i] below belongs to
    // the i-th vertex pushed.
    skin.Skin();
    ASSERT_EQ(skin.GetVertexCount(), 4);
    const cVertexNormalColorTex* v = skin.Vertices<cVertexNormalColorTex>();
    EXPECT_FLOAT_EQ(v[0].x, 11);
    EXPECT_FLOAT_EQ(v[0].y, 2);
    EXPECT_FLOAT_EQ(v[1].x, 1) << "all weights 0 keep the rest position";
    EXPECT_FLOAT_EQ(v[2].x, 5) << "half moved, half at rest";
    EXPECT_FLOAT_EQ(v[3].x, 5) << "a missing bone counts as untransformed";
    EXPECT_FLOAT_EQ(v[0].nz, 1);
}

TEST(ModelSkin, FirstDrawBakesTheLocalMatrixAndColoursFollowTheModel)
{
    cSkin skin;
    skin.SetSkinned(true);
    skin.GetSkinVertices().PushBack(RestVertex(1, 0, 0, -1, 0));
    skin.SetPosition(0, 5, 0);
    skin.SetColor(0xFF00FF00);
    // The first draw multiplies the local matrix into the rest vertices and resets it to the
    // identity; keeping both would apply the shift of 5 twice. The rest position (1, 0, 0)
    // therefore becomes (1, 5, 0).
    skin.Draw(cMatrix(), true);
    EXPECT_TRUE(skin.IsBaked());
    EXPECT_EQ(skin.GetLocalMatrix().Translation(), cVector3(0, 0, 0));
    EXPECT_EQ(skin.GetSkinVertices()[0].position, cVector3(1, 5, 0));
    ASSERT_EQ(skin.GetVertexCount(), 1);
    EXPECT_EQ(skin.Vertices<cVertexNormalColorTex>()[0].y, 5);
    EXPECT_EQ(skin.Vertices<cVertexNormalColorTex>()[0].diffuse, 0xFF00FF00u);
    EXPECT_FALSE(skin.IsDirty());
}

TEST(ModelSkin, ShapeFillsTheOutline)
{
    cSkinShape shape;
    // The corners lie at z 3, but the shape writes flat vertices at z 0. Four corners make two
    // triangles, hence 6 indices.
    for (auto [x, y] : {std::pair{0.f, 0.f}, {10.f, 0.f}, {10.f, 10.f}, {0.f, 10.f}})
        shape.GetSkinVertices().PushBack(RestVertex(x, y, 3, -1, 0));
    shape.RebuildGeometry();
    EXPECT_EQ(shape.GetVertexFormat(), kVertexFormatColor);
    EXPECT_EQ(shape.GetVertexCount(), 4);
    EXPECT_EQ(shape.GetIndexCount(0), 6);
    EXPECT_EQ(shape.Vertices<cVertexColor>()[2].z, 0);
}

TEST(ModelSlots, CopiesIndicesOffsetAndVerticesMoved)
{
    cRectangle a, b;
    a.SetSize(10, 10);
    a.RebuildGeometry();
    b.SetSize(20, 20);
    b.RebuildGeometry();
    // Moved after its rebuild, so b's own vertices still start at 0 and the shift exists only in
    // its local matrix, which the copy has to apply.
    b.SetPosition(100, 0, 0);

    cSlotCollection slots;
    slots.SetVertexFormat(kVertexFormatColorTex);
    // Each slot reserves 6 vertices and 9 indices, and three slots make the 18 and 27 set below. A
    // rectangle fills only 4 and 6 of them, so every used slot has a remainder to check.
    slots.SetSlotSizes(6, 9);
    slots.SetVertexCount(18, true);
    slots.SetIndexCount(27, true);
    slots.SetSlotModel(0, &a);
    slots.SetSlotModel(2, &b);
    slots.RebuildGeometry();
    const cVertexColorTex* v = slots.Vertices<cVertexColorTex>();
    EXPECT_EQ(slots.GetIndex(0, 0), 0u);
    EXPECT_EQ(slots.GetIndex(0, 5), 1u);
    EXPECT_EQ(slots.GetIndex(0, 6), 0u) << "the rest of the slot is zero";
    for (int i = 9; i < 18; ++i)
        EXPECT_EQ(slots.GetIndex(0, i), 0u) << "a null slot is zero-filled";
    // Slot 2 starts at index 2 * 9 = 18 and vertex 2 * 6 = 12, so the rectangle's indices 0 and 1
    // become 12 and 13.
    EXPECT_EQ(slots.GetIndex(0, 18), 12u);
    EXPECT_EQ(slots.GetIndex(0, 19), 13u);
    EXPECT_EQ(v[12].x, 100) << "positions through the slot model's local matrix";
    EXPECT_EQ(v[15].x, 120);
    EXPECT_EQ(v[16].x, 0) << "only the slot model's four vertices are copied";

    // Slot 5 would start at vertex 30 and index 45, beyond the 18 and 27 that exist.
    slots.SetSlotModel(5, &a);
    slots.RebuildGeometry(); // a slot beyond the storage is skipped, not written past its end
    EXPECT_EQ(slots.GetIndexCount(0), 27);
}

TEST(ModelFoliage, SwayMovesTheFreeCornersOnly)
{
    cFoliage foliage;
    foliage.SetAtlasColumns(2);
    cFoliage::cLeaf leaf = {};
    leaf.amplitude = 40;
    leaf.color = 0xFF00FF00;
    leaf.corners[0] = {0, 0, 0};
    leaf.corners[1] = {10, 0, 0};
    leaf.corners[2] = {0, 10, 0};
    leaf.corners[3] = {10, 10, 0};
    // Frame 3 picks one cell of the atlas, while the -1 given to the second leaf means the whole
    // texture. The list keeps copies, so the same variable can be changed and pushed again.
    leaf.frame = 3;
    foliage.GetLeaves().PushBack(leaf);
    leaf.frame = -1;
    foliage.GetLeaves().PushBack(leaf);
    foliage.GetGroups().PushBack({0, 2});
    foliage.GetDrawOrder().PushBack(1);
    foliage.GetDrawOrder().PushBack(0);
    // The clock is static and shared by all foliage, so it is set to 0 to make the sway after one
    // second predictable whatever ran before.
    cFoliage::SetClock(0);
    foliage.Update(1.0f);
    // e is the sideways sway, sin 1.1 * 40 * 0.25 = 8.91, and b scales it for the vertical part:
    // 0.644 * 8.91 = 5.74.
    const float e = std::sin(1.1f) * 40 * 0.25f, b = std::sin(0.7f);
    EXPECT_NEAR(foliage.GetLeaves()[0].swayX, e, 1e-5);
    EXPECT_NEAR(foliage.GetLeaves()[0].swayY, b * e, 1e-5);
    foliage.Draw(cMatrix(), true);
    ASSERT_EQ(foliage.GetVertexCount(), 8);
    const cVertexNormalColorTex* v = foliage.Vertices<cVertexNormalColorTex>();
    // Slot 0 holds leaf 1 (whole texture), slot 1 leaf 0 (cell 3 of 2 x 2).
    EXPECT_EQ(v[0].x, 0);
    // Corners 2 and 3 take the sway on top of their rest position, while 0 and 1 stay fixed, like
    // the attached edge of a leaf.
    EXPECT_NEAR(v[2].x, e, 1e-5);
    EXPECT_NEAR(v[3].y, 10 + b * e, 1e-5);
    EXPECT_EQ(v[0].v, 1.0f);
    EXPECT_EQ(v[4].u, 0.5f);
    EXPECT_EQ(v[4].v, 1.0f);
    EXPECT_EQ(v[6].v, 0.5f);
    EXPECT_EQ(v[5].nz, -1);
    // The second leaf's indices start at 6 and are offset by the four vertices of the first.
    EXPECT_EQ(foliage.GetIndex(0, 6), 4u);
}

TEST(ModelBuilders, CountsAndShapes)
{
    cModel sphere;
    // The first and last column of a ring are separate vertices, so 8 segments and 4 rings give 9
    // * 5 = 45 vertices and 8 * 4 * 6 = 192 indices.
    ASSERT_TRUE(BuildSphere(sphere, 5, 8, 4, 0xFFFFFFFF));
    EXPECT_EQ(sphere.GetVertexCount(), 45);
    EXPECT_EQ(sphere.GetIndexCount(0), 192);
    const cVertexNormalColorTex* s = sphere.Vertices<cVertexNormalColorTex>();
    for (int i = 0; i < 45; ++i)
        ASSERT_NEAR(std::sqrt(s[i].x * s[i].x + s[i].y * s[i].y + s[i].z * s[i].z), 5, 1e-4);
    EXPECT_FALSE(BuildSphere(sphere, 5, 0, 4, 0)) << "no segments";
    // A failed build empties the model; the sphere made before is not left in place.
    EXPECT_EQ(sphere.GetVertexCount(), 0);

    cModel segment;
    // The segment runs along x, so half its width of 4 goes to each side in y. Vertices 0 and 1
    // are at the start; vertex 3 is at the end and has the second colour. Two equal end points
    // give no direction to offset along, so that build fails.
    ASSERT_TRUE(BuildThickSegment(segment, 0, 0, 10, 0, 4, 1, 2));
    const cVertexColorTex* t = segment.Vertices<cVertexColorTex>();
    EXPECT_FLOAT_EQ(t[0].y, 2);
    EXPECT_FLOAT_EQ(t[1].y, -2);
    EXPECT_EQ(t[3].diffuse, 2u);
    EXPECT_FALSE(BuildThickSegment(segment, 1, 1, 1, 1, 4, 1, 2)) << "zero length";

    cModel tube;
    // Each end has 4 + 1 vertices because the seam is doubled, which makes 10; the 24 indices are
    // the 4 side quads alone, with no caps.
    ASSERT_TRUE(BuildTube(tube, {0, 0, 0}, {0, 10, 0}, 2, 4, 0xFFFFFFFF, true));
    EXPECT_EQ(tube.GetVertexCount(), 10);
    EXPECT_EQ(tube.GetIndexCount(0), 24);
    const cVertexNormalColorTex* u = tube.Vertices<cVertexNormalColorTex>();
    EXPECT_FLOAT_EQ(u[9].y, 10);
    EXPECT_FLOAT_EQ(u[9].u, -1) << "mirrored";
    EXPECT_NEAR(std::hypot(u[4].x, u[4].z), 2, 1e-5);

    const float heights[4] = {0.0f, 0.5f, 1.0f, 0.25f};
    cModel field;
    // A window of 3 x 3 vertices over a field of 2 x 2 heights, so it must wrap around. It has 2 *
    // 2 quads of 6 indices.
    ASSERT_TRUE(BuildHeightFieldWindow(field, 2, 2, 3, 3, heights, 2, 0.5f, 0, 0));
    EXPECT_EQ(field.GetVertexCount(), 9);
    EXPECT_EQ(field.GetIndexCount(0), 24);
    const cVertexColorTex* f = field.Vertices<cVertexColorTex>();
    // Window from (-1, -1): vertex 4 is field point (0, 0), vertex 0 wraps to (1, 1).
    EXPECT_FLOAT_EQ(f[4].z, 0);
    // The wrapped point (1, 1) is the last height, 0.25, which gives z = -1: greater heights lie
    // toward negative z.
    EXPECT_FLOAT_EQ(f[0].z, -(0.25f * 2 * 2));
    // An opacity of 0.5 becomes trunc(0.5 * 255) = 127.
    EXPECT_EQ(ColorAlpha(f[0].diffuse), 127u);
}
