// ModelPictureTest.cpp -- one picture per mesh kind, drawn by the OpenGL device on llvmpipe and read back
#include "graphics/MeshBuilders.h"
#include "graphics/cBone.h"
#include "graphics/cFoliage.h"
#include "graphics/cGrid.h"
#include "graphics/cLine.h"
#include "graphics/cRadialPoly.h"
#include "graphics/cRectangle.h"
#include "graphics/cShape.h"
#include "graphics/cSkin.h"
#include "graphics/cSlotCollection.h"
#include "graphics/cSprite.h"
#include "graphics/cWaveMesh.h"
#include "graphics/cpsFlow.h"
#include "platform/Device.h"
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using namespace platform;

namespace
{
constexpr uint32_t kSize = 128;
constexpr uint32_t kBlack = 0xFF000000;

::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 4)
{
    // Compares blue, green and red, one byte at a time, and leaves alpha out. The bytes become
    // signed ints first, so that a darker pixel gives a small negative difference and not a huge
    // unsigned one.
    for (int shift : {0, 8, 16})
        if (std::abs(int((actual >> shift) & 0xFF) - int((expected >> shift) & 0xFF)) > tolerance)
            return ::testing::AssertionFailure()
                   << std::hex << "pixel 0x" << uint64_t(actual) << ", expected 0x" << uint64_t(expected);
    return ::testing::AssertionSuccess();
}

// Sets up a device without the renderer. A test calls DrawModel and then samples pixels with At,
// which reads the back buffer on its first call after a draw. The target is cleared once per test,
// not per draw, so a second model in the same test lands on top of the first and needs its own
// area.
class ModelPicture : public ::testing::Test
{
  protected:
    // One window and device for every picture, kept to the end of the process as the adapter keeps
    // video; each test starts from a cleared picture and its own states.
    static void SetUpTestSuite()
    {
        // The device is static, so a repeated run of the suite in one process finds it already
        // made and keeps it.
        if (device)
            return;
        adapter = CreateAdapter();
        ASSERT_NE(adapter, nullptr);
        // Must come before the window is created, because SDL applies OpenGL attributes at window
        // creation.
        PrepareDeviceWindowAttributes();
        window = SDL_CreateWindow("models", 0, 0, kSize, kSize, SDL_WINDOW_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        PresentParameters p;
        p.windowed = true;
        p.presentationInterval = PresentInterval::Immediate;
        ASSERT_EQ(adapter->CreateDevice(window, CreateFlag::SoftwareVertexProcessing, p, &device),
                  Result::Ok);
    }
    void SetUp() override
    {
        // A failed suite set-up leaves the device null; stopping here keeps the test body from
        // running without one.
        ASSERT_NE(device, nullptr);
        // Pixels with y down, as the GUI and the playfield lay them out.
        const float ortho[16] = {2.0f / kSize, 0, 0,    0, 0, -2.0f / kSize, 0, 0, 0, 0, 0.0003125f, 0,
                                 -1,           1, 0.5f, 1};
        // Maps x 0..128 to -1..1 and y 0..128 to 1..-1, with the translation in the last row. The
        // point (32, 32) becomes (-0.5, 0.5). Depth is z * 0.0003125 + 0.5, so z from -1600 to
        // 1600 stays within 0..1.
        device->SetTransform(Transform::Projection, ortho);
        // Lighting would need normals and lights; without it the vertex colours reach the picture
        // unchanged.
        device->SetRenderState(RenderState::Lighting, 0);
        device->SetRenderState(RenderState::ZEnable, 0);
        // The mesh kinds need not agree on winding, and with y down the winding on screen flips,
        // so neither side is culled.
        device->SetRenderState(RenderState::CullMode, Cull::None);
        // Source alpha decides coverage: alpha 0 leaves the cleared black, and alpha 255 replaces
        // it. The wave mesh test relies on this to see its heights.
        device->SetRenderState(RenderState::AlphaBlendEnable, 1);
        device->SetRenderState(RenderState::SrcBlend, Blend::SrcAlpha);
        device->SetRenderState(RenderState::DestBlend, Blend::InvSrcAlpha);
        // With no texture stage active, the pixels come from the vertex colours alone.
        device->SetTextureStageState(0, StageState::ColorOp, TextureOp::Disable);
        device->BeginScene();
        device->Clear(ClearFlag::Target, kBlack, 1.0f, 0);
    }
    void TearDown() override
    {
        // Google Test runs TearDown even after a fatal failure in SetUp, so the device may still
        // be null here.
        if (device)
            device->EndScene();
    }

    // Draws the queued parts the way the renderer does: world matrix, vertex format, primitive kind,
    // index width.
    void DrawModel(cModel& model, const cMatrix& parent = cMatrix())
    {
        // Drops the copy from an earlier draw, so the next At reads the new picture.
        pixels.clear();
        // Draw comes first: it updates the world matrix and rebuilds dirty geometry, and the lines
        // below read both.
        model.Draw(parent, true);
        device->SetTransform(Transform::World, model.GetWorldMatrix().m);
        device->SetFVF(VertexFvf(model.GetVertexFormat()));
        for (int32_t part = 0; part < model.GetPartCount(); ++part)
        {
            const int32_t count = model.GetIndexCount(part);
            // Parts may be empty, and an empty part is skipped rather than sent as a draw of zero
            // primitives.
            if (count == 0 || model.GetVertexCount() == 0)
                continue;
            const bool lines = model.IsLineList();
            // Two indices make a line and three make a triangle, so a rectangle's 6 indices are 2
            // triangles. A failed assertion leaves this helper but not the calling test, whose
            // pixel checks still run.
            ASSERT_EQ(device->DrawIndexedPrimitiveUP(
                          lines ? PrimitiveType::LineList : PrimitiveType::TriangleList, 0,
                          uint32_t(model.GetVertexCount()), uint32_t(lines ? count / 2 : count / 3),
                          model.GetPartIndexData(part),
                          model.GetIndexFormat() == kIndexFormat32 ? Format::Index32 : Format::Index16,
                          model.GetVertexData(), uint32_t(model.GetVertexStride())),
                      Result::Ok);
        }
    }

    // Both coordinates must be below kSize, as the index is not checked. Row 0 is the top of the
    // picture, and samples taken after one draw share one read-back.
    uint32_t At(uint32_t x, uint32_t y)
    {
        if (pixels.empty())
        {
            uint32_t w, h;
            EXPECT_TRUE(device->ReadBackBuffer(pixels, w, h));
        }
        return pixels[y * kSize + x];
    }

    static inline SDL_Window* window = nullptr;
    static inline Adapter* adapter = nullptr;
    static inline Device* device = nullptr;
    std::vector<uint32_t> pixels;
};
} // namespace

TEST_F(ModelPicture, RectangleCornerColours)
{
    cRectangle rect;
    // A side of 64 from 32 covers pixels 32..95, so 31 and 96 are the first ones outside. Corner
    // samples lie half a pixel inside the edge, where blending has already moved a channel by
    // about 2, hence the wider tolerance.
    rect.SetSize(64, 64);
    rect.SetColors(0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF);
    rect.SetPosition(32, 32, 0);
    rect.MarkDirty();
    DrawModel(rect);
    EXPECT_TRUE(Near(At(32, 32), 0xFFFF0000, 12));
    EXPECT_TRUE(Near(At(95, 32), 0xFF00FF00, 12));
    EXPECT_TRUE(Near(At(32, 95), 0xFF0000FF, 12));
    EXPECT_TRUE(Near(At(95, 95), 0xFFFFFFFF, 12));
    EXPECT_EQ(At(31, 64), kBlack);
    EXPECT_EQ(At(96, 64), kBlack);
}

TEST_F(ModelPicture, SpriteCentredWithCornerColourAndRotation)
{
    cSprite sprite;
    sprite.SetBillboard(false);
    sprite.SetYDown(true);
    sprite.SetSize(40, 40);
    sprite.SetColor(0xFFFF0000);
    // A corner colour of 0 means the sprite's own colour, which the red top-left shows. Centred on
    // (40, 40), the sprite spans 20..60, and y = 62 lies just below it.
    sprite.SetCornerColors(0, 0, 0xFF0000FF, 0);
    sprite.SetPosition(40, 40, 0);
    DrawModel(sprite);
    EXPECT_TRUE(Near(At(25, 25), 0xFFFF0000, 20)) << "top-left in the sprite colour";
    EXPECT_GT(At(58, 58) & 0xFF, 0x80u) << "bottom-right toward its own blue";
    EXPECT_EQ(At(40, 62), kBlack);

    cSprite turned;
    turned.SetBillboard(false);
    turned.SetYDown(true);
    turned.SetSize(30, 30);
    turned.SetColor(0xFF00FF00);
    // Half the diagonal of a 30 square is about 21.2, so the top point is near y = 74.8 and pixel
    // 79 is inside. Pixel (83, 83) is about 12.5 from the centre both ways, a sum of 25, and so
    // outside the diamond.
    turned.SetRotation(3.1415927f / 4);
    turned.SetPosition(96, 96, 0);
    DrawModel(turned);
    EXPECT_TRUE(Near(At(96, 79), 0xFF00FF00)) << "a diamond reaches 21 pixels up";
    EXPECT_EQ(At(83, 83), kBlack) << "the unturned corner is empty";
}

TEST_F(ModelPicture, ShapeFillsAConcaveOutline)
{
    cShape shape;
    shape.SetColor(0xFFFFFF00);
    // An L whose inner corner is the first point: a left arm over x 8..64 and a top arm over y
    // 8..64. The samples take one pixel in each arm and one in the open quarter.
    const float p[6][2] = {{64, 64}, {64, 120}, {8, 120}, {8, 8}, {120, 8}, {120, 64}};
    for (int i = 0; i < 6; ++i)
        shape.SetPoint(i, p[i][0], p[i][1], 0);
    shape.MarkDirty();
    DrawModel(shape);
    EXPECT_TRUE(Near(At(30, 100), 0xFFFFFF00));
    EXPECT_TRUE(Near(At(100, 30), 0xFFFFFF00));
    EXPECT_EQ(At(100, 100), kBlack) << "the notch stays empty";
}

TEST_F(ModelPicture, RadialPolygonRings)
{
    cRadialPoly poly;
    poly.SetYDown(true);
    poly.SetSides(4);
    poly.SetCentreColor(0xFFFFFFFF);
    // At radius 50 the top corner is at y = 14. Pixel (110, 110) is 46 away both ways: within a
    // square of that half-width, but not within the diamond, where the two distances may sum to
    // 50.
    poly.SetRing(0, 50, 0, 0xFFFFFFFF);
    poly.SetPosition(64, 64, 0);
    poly.MarkDirty();
    DrawModel(poly);
    EXPECT_TRUE(Near(At(64, 20), 0xFFFFFFFF, 8)) << "side 0 straight above the centre";
    EXPECT_TRUE(Near(At(64, 64), 0xFFFFFFFF, 8));
    EXPECT_EQ(At(110, 110), kBlack) << "a diamond, not a square";
}

TEST_F(ModelPicture, LineBandLiesTowardMinusY)
{
    cLine line;
    line.SetColor(0xFFFFFFFF);
    // A band 12 wide on the -y side covers y 52..64, so 58 is its middle, while 70 would be the
    // middle of a band on the other side.
    line.SetWidth(12, 0xFFFFFFFF);
    line.SetPoint(0, 10, 64, 0);
    line.SetPoint(1, 118, 64, 0);
    line.MarkDirty();
    DrawModel(line);
    EXPECT_TRUE(Near(At(64, 58), 0xFEFEFEFE, 8));
    EXPECT_EQ(At(64, 70), kBlack);
    EXPECT_EQ(At(5, 58), kBlack);
}

TEST_F(ModelPicture, WaveMeshHeightsGiveTransparency)
{
    cWaveMesh wave;
    wave.SetGrid(128, 128, 4);
    wave.SetStyle("simple", 0xFF0000FF, 0xFF0000FF, 0xFF000000, 0);
    // Zeroes the left part of the mesh. With 21 columns over 128 pixels the step is 6.4, so column
    // 10 lies at x = 64: pixel 10 is in the zeroed part and pixel 100 beyond it.
    for (int r = 0; r <= 4; ++r)
        for (int c = 0; c <= 10; ++c)
            wave.GetHeightCell(c, r)->value = wave.GetHeightCell(c, r)->target = 0;
    wave.Update(0.1f);
    DrawModel(wave);
    EXPECT_TRUE(Near(At(100, 64), 0xFF0000FD, 8)) << "full height: opaque blue";
    EXPECT_EQ(At(10, 64), kBlack) << "height 0: transparent";
}

TEST_F(ModelPicture, GridDrawsLines)
{
    cGrid grid;
    grid.SetSpacing(8);
    grid.SetHalfCount(6);
    grid.SetColors(0xFF00FF00, 0xFFFF0000);
    grid.SetHighlightInterval(3);
    grid.MarkDirty();
    cMatrix centre;
    // Six steps of 8 either way from 64 put the lines over 16..112. Pixel 68 falls midway between
    // the lines at 64 and 72, and 120 is past the last.
    centre.SetTranslation({64, 64, 0});
    DrawModel(grid, centre);
    // A line at x = 64 runs along the border between pixels 63 and 64 and may be drawn in either,
    // so both are accepted.
    EXPECT_TRUE(Near(At(64, 40), 0xFFFF0000, 8) || Near(At(63, 40), 0xFFFF0000, 8))
        << "centre line highlighted";
    EXPECT_TRUE(Near(At(72, 50), 0xFF00FF00, 8) || Near(At(71, 50), 0xFF00FF00, 8));
    EXPECT_EQ(At(68, 50), kBlack) << "between the lines";
    EXPECT_EQ(At(120, 120), kBlack) << "beyond the grid";
}

TEST_F(ModelPicture, ParticleFlowSquares)
{
    cpsFlow flow;
    flow.SetCapacity(8);
    flow.GetSizeOverLife().Clear();
    flow.GetSizeOverLife().AddValue(0, 20);
    flow.GetColorOverLife().Clear();
    flow.GetColorOverLife().AddColor(0xFFFFFF00, 0);
    // Without fade times a particle shows its full colour straight away, though it is drawn after
    // just 0.01 seconds.
    flow.SetFadeTimes(0, 0);
    cParticle p = flow.GetTemplateParticle();
    for (float x : {32.0f, 96.0f})
    {
        p.position = {x, 64, 0};
        flow.AddParticle(p, {0, {0, 0, 0}, 0.0f, 5.0f, 0});
    }
    flow.Update(0.01f);
    cMatrix parent;
    parent.SetTranslation({500, 0, 0}); // ignored: flows are in world space
    // If the parent were applied, both squares would be shifted 500 pixels and leave the 128-pixel
    // picture.
    DrawModel(flow, parent);
    EXPECT_TRUE(Near(At(32, 64), 0xFFFFFF00));
    EXPECT_TRUE(Near(At(96, 72), 0xFFFFFF00));
    EXPECT_EQ(At(64, 64), kBlack);
    EXPECT_EQ(At(32, 80), kBlack);
}

TEST_F(ModelPicture, SkinFollowsItsBone)
{
    cBone bone;
    // Gives the bone its rest matrix before the skin is first drawn.
    bone.DrawAsRoot(cMatrix(), 0);
    cSkin skin;
    skin.SetSkinned(true);
    skin.GetBones().PushBack(&bone);
    const float corners[4][2] = {{10, 10}, {40, 10}, {10, 40}, {40, 40}};
    for (auto& c : corners)
    {
        cSkinVertex v = {};
        v.position = {c[0], c[1], 0};
        v.normal = {0, 0, -1};
        // Bone -1 with weight 0 marks an influence as unused; the first one is then given to bone
        // 0 at full weight, so the vertex follows that bone exactly.
        for (auto& influence : v.influences)
            influence = {-1, 0};
        v.influences[0] = {0, 1};
        skin.GetSkinVertices().PushBack(v);
    }
    skin.SetIndexCount(6, true);
    const uint32_t idx[6] = {0, 1, 2, 3, 2, 1};
    for (int i = 0; i < 6; ++i)
        skin.SetIndex(0, i, idx[i]);
    skin.SetColor(0xFF00FFFF);
    // Must happen before the bone moves: the rest pose is taken from this draw, and later movement
    // is measured against it.
    skin.Draw(cMatrix(), true); // bakes and skins at rest
    cMatrix moved;
    moved.SetTranslation({70, 70, 0});
    bone.SetLocalMatrix(moved);
    // Setting the local matrix is not enough; this pass carries it into the matrix the skin
    // follows. The quad then moves from 10..40 to 80..110, so (25, 25) arrives at (95, 95).
    bone.DrawAsRoot(cMatrix(), 0);
    DrawModel(skin);
    EXPECT_TRUE(Near(At(95, 95), 0xFF00FFFF));
    EXPECT_EQ(At(25, 25), kBlack) << "moved away from the rest pose";
}

TEST_F(ModelPicture, SlotCollectionAndFoliage)
{
    cRectangle a, b;
    a.SetSize(20, 20);
    a.SetColors(0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF, 0xFFFF00FF);
    // The slots take their geometry from these models, which are not drawn themselves and so are
    // built by hand.
    a.RebuildGeometry();
    b.SetSize(20, 20);
    b.SetColors(0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF, 0xFF00FFFF);
    b.RebuildGeometry();
    b.SetPosition(40, 0, 0);
    cSlotCollection slots;
    slots.SetVertexFormat(kVertexFormatColorTex);
    slots.SetSlotSizes(4, 6);
    // Two slots of 4 vertices and 6 indices need 8 and 12.
    slots.SetVertexCount(8, true);
    slots.SetIndexCount(12, true);
    slots.SetSlotModel(0, &a);
    slots.SetSlotModel(1, &b);
    slots.MarkDirty();
    DrawModel(slots);
    EXPECT_TRUE(Near(At(10, 10), 0xFFFF00FF));
    EXPECT_TRUE(Near(At(50, 10), 0xFF00FFFF));
    // The first square ends at 20 and the second starts at 40, so x = 30 shows that the second
    // kept its own position.
    EXPECT_EQ(At(30, 10), kBlack);

    cFoliage foliage;
    cFoliage::cLeaf leaf = {};
    leaf.color = 0xFF80FF80;
    // The leaf covers x 70..110 and y 80..120, clear of the squares still in the picture.
    leaf.corners[0] = {70, 120, 0};
    leaf.corners[1] = {110, 120, 0};
    leaf.corners[2] = {70, 80, 0};
    leaf.corners[3] = {110, 80, 0};
    leaf.frame = -1;
    foliage.GetLeaves().PushBack(leaf);
    foliage.GetGroups().PushBack({0, 1});
    foliage.GetDrawOrder().PushBack(0);
    DrawModel(foliage);
    EXPECT_TRUE(Near(At(90, 100), 0xFF80FF80));
}

TEST_F(ModelPicture, BuiltSphereFacesTheViewer)
{
    cModel sphere;
    ASSERT_TRUE(BuildSphere(sphere, 30, 16, 8, 0xFFFF8000));
    sphere.SetPosition(64, 64, 0);
    DrawModel(sphere);
    // Radius 30 about y = 64 spans 34..94, so 40 is inside and 100 outside. With lighting off,
    // both samples show the plain colour.
    EXPECT_TRUE(Near(At(64, 64), 0xFFFF8000));
    EXPECT_TRUE(Near(At(64, 40), 0xFFFF8000));
    EXPECT_EQ(At(64, 100), kBlack);
}
