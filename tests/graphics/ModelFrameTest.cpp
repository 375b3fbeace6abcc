// ModelFrameTest.cpp -- once running, model updates, particle updates and geometry rebuilds allocate nothing;
// a damaged picture's decode stays within its budget (the allocation counter lives in this file)
#include "graphics/PictureDecoder.h"
#include "graphics/cAnimSprite.h"
#include "graphics/cBone.h"
#include "graphics/cFoliage.h"
#include "graphics/cGizmos.h"
#include "graphics/cGrid.h"
#include "graphics/cLine.h"
#include "graphics/cRadialPoly.h"
#include "graphics/cRectangle.h"
#include "graphics/cShape.h"
#include "graphics/cSkin.h"
#include "graphics/cSprite.h"
#include "graphics/cWaveMesh.h"
#include "graphics/cpeField.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "graphics/cpsFlow.h"
#include "kernel/cInterpreter.h"
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "support/AllocationCounter.h"

namespace
{
// Builds a vertex that follows bone 0 with full weight. The remaining influences get bone -1 and
// weight 0, which marks them as unused; left zeroed they would name bone 0.
cSkinVertex BoneVertex(float x, float y)
{
    cSkinVertex v = {};
    v.position = {x, y, 0};
    v.normal = {0, 0, -1};
    for (auto& influence : v.influences)
        influence = {-1, 0.0f};
    v.influences[0] = {0, 1.0f};
    return v;
}

// Every mesh kind and the particle machinery, set up as their owners do, with what changes from frame
// to frame: fades, a wobbling surface, swaying leaves, a moving bone, flowing particles.
struct Scene
{
    cInterpreter interpreter;
    // Owns the models. The raw pointers flow, skin and skinShape refer into it and stay valid
    // while it grows, because growth moves the unique_ptrs and not the models.
    std::vector<std::unique_ptr<cModel>> models;
    cpsFlow* flow = nullptr;
    cpeSimplePointEmitter emitter;
    cpeField field;
    cBone bone;
    cSkin* skin = nullptr;
    cSkinShape* skinShape = nullptr;
    cAnimSprite animSprite;

    // Creates a model, stores it as a cModel and returns it under its own type for setup. Whatever
    // is added here is updated and drawn by Frame without further registration.
    template <typename T> T* Add()
    {
        models.push_back(std::make_unique<T>());
        return static_cast<T*>(models.back().get());
    }

    Scene()
    {
        cSprite* sprite = Add<cSprite>();
        sprite->SetSkew(4);
        sprite->SetRotation(0.3f);
        // The fade's 100 far outlasts the 10 seconds that 600 frames of 1/60 take, so the colour
        // keeps changing during the counted frames.
        sprite->StartColorFade(0x20FFFFFF, 100.0f);

        auto* rectangle = Add<cRectangle>();
        rectangle->SetSize(50, 20);

        auto* shape = Add<cShape>();
        // The fourth point cuts a notch into the top edge, so the outline is concave and filling
        // it takes more than a plain fan from the first corner.
        const float outline[][2] = {{0, 0}, {40, 0}, {40, 40}, {20, 20}, {0, 40}};
        for (int i = 0; i < 5; ++i)
            shape->SetPoint(i, outline[i][0], outline[i][1], 0);
        shape->MarkDirty();

        auto* poly = Add<cRadialPoly>();
        poly->SetSides(12);
        poly->SetRing(0, 10, 0.1f, 0xFF00FF00);
        poly->SetRing(1, 5, 0.1f, 0x00FF0000);
        poly->MarkDirty();

        auto* line = Add<cLine>();
        const float corners[][2] = {{0, 0}, {100, 0}, {100, 60}, {0, 60}};
        for (int i = 0; i < 4; ++i)
            line->SetPoint(i, corners[i][0], corners[i][1], 0);
        line->SetWidth(6, 0xFFFFFFFF);
        line->AddBandB(3, 0x80000000);
        line->SetClosed();
        line->SetSegmentColors();
        line->ShadePoints(0.5f, 1, 1, 1, false);
        line->MarkDirty();

        auto* wave = Add<cWaveMesh>();
        wave->SetGrid(1600, 400, 10);
        wave->GetHeightCell(3, 4)->target = 0.0f;

        Add<cGrid>();

        auto* foliage = Add<cFoliage>();
        for (int i = 0; i < 8; ++i)
        {
            cFoliage::cLeaf leaf = {};
            leaf.x = float(i) * 20;
            leaf.amplitude = 4;
            leaf.color = 0xFFFFFFFF;
            leaf.frame = i % 4;
            foliage->GetLeaves().PushBack(leaf);
            // The draw order holds leaf indices, here 7 down to 0, so drawing does not simply
            // follow storage. The group below covers all eight entries.
            foliage->GetDrawOrder().PushBack(7 - i);
        }
        foliage->SetAtlasColumns(2);
        foliage->GetGroups().PushBack({0, 8});

        // Drawn once before a track is attached, so that the bind pose is the identity; the
        // animation then moves the skins away from it.
        bone.DrawAsRoot(cMatrix(), 0);
        auto* track = new cAnimTrack;
        track->AddKey({0, 0, 0, 0, 0, 0, 0});
        track->AddKey({1, 0, 0, 1, 10, 0, 0});
        track->Play(1.0f, true, true);
        // AddTrack returns the index that SetCurrentTrack needs.
        bone.SetCurrentTrack(bone.AddTrack(track));
        skin = Add<cSkin>();
        skinShape = Add<cSkinShape>();
        // Both skins share one bone and the same four corners. The cast gives the initializer list
        // a single element type.
        for (cSkin* s : {skin, static_cast<cSkin*>(skinShape)})
        {
            s->GetBones().PushBack(&bone);
            const float points[][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
            for (const auto& p : points)
                s->GetSkinVertices().PushBack(BoneVertex(p[0], p[1]));
            s->SetSkinned(true);
        }
        // Only the plain skin gets its indices by hand; the shape makes its own from the outline,
        // as the last check of the test confirms.
        skin->SetIndexCount(6, true);

        flow = Add<cpsFlow>();
        // At a rate of 400, the 5 seconds of warm-up emit about 2000 particles, several times the
        // 600 slots, so the pool has wrapped before counting starts.
        flow->SetCapacity(600);
        flow->SetFrame(0);
        flow->SetFrameColumns(2);
        // Fixed seeds here and for the field make each run emit and push the particles in the same
        // way, so a failure can be repeated.
        emitter.GetRandom() = cRandom(99);
        emitter.AddTarget(flow);
        emitter.SetRate(400);
        emitter.SetStartColor(0xFF80FF80);
        emitter.SetEmitPosition({0, 0, 0}, 30, 0);
        emitter.SetVelocity({0, -10, 0}, 20, 0);
        emitter.SetSpinRange(-1, 1);
        emitter.UseFourFrames();
        field.GetRandom() = cRandom(7);
        field.AddTarget(flow);
        field.SetJitter(5);
        flow->SetDistanceFade({0, 0, 0}, 200, 0.5f, 1);

        auto* gizmos = Add<cGizmos>();
        gizmos->SetCapacity(8);
        gizmos->SetKind(1, cGizmos::kTurning);

        // The animated sprite is kept outside the list, so Frame has to update and draw it
        // separately. A 256 x 256 sheet in cells of 64 x 64 has 16 cells, which the sequence runs
        // through from 0 to 15.
        animSprite.SetSheet(256, 256, 64, 64);
        interpreter.ExecuteLine(&animSprite, "DefineSequence 0 0 15 30 null 1");
        animSprite.PlaySequence(0, 1.0f);
    }

    // One step of the whole scene. Particles are emitted and pushed before their flow is updated,
    // and the bone is advanced and its matrices refreshed before the models are drawn, so the
    // skins follow this frame's pose and not the last one.
    void Frame(float dt)
    {
        emitter.Update(dt);
        field.Update(dt);
        bone.Update(dt, dt);
        bone.DrawAsRoot(cMatrix(), 0);
        animSprite.Update(dt, dt);
        animSprite.Draw(cMatrix(), 1);
        for (auto& model : models)
        {
            model->Update(dt);
            model->Draw(cMatrix(), true);
        }
    }
};
} // namespace

TEST(ModelFrame, RunningFramesAllocateNothing)
{
    // The same 300 frames run twice: first uncounted, while lists and pools grow to their working
    // size, then counted. Construction and warm-up may allocate freely.
    Scene scene;
    // Long enough for the particle pool to fill and wrap, and every list to reach its size.
    for (int i = 0; i < 300; ++i)
        scene.Frame(1.0f / 60.0f);
    // Guards against an empty success: a scene without particles or with a skin that never got
    // drawn would allocate nothing either.
    ASSERT_GT(scene.flow->GetLiveCount(), 100);
    ASSERT_TRUE(scene.skin->IsBaked());
#if TIDEWYN_COUNTS_ALLOCATIONS
    // Whatever runs between Start and Stop is counted, so nothing but the frames themselves
    // belongs there, not even a test check. Without the counter the frames still run, and only the
    // other checks apply.
    AllocationCounter::Start();
#endif
    for (int i = 0; i < 300; ++i)
        scene.Frame(1.0f / 60.0f);
#if TIDEWYN_COUNTS_ALLOCATIONS
    EXPECT_EQ(AllocationCounter::Stop(), 0);
#endif
    EXPECT_GT(scene.skinShape->GetIndexCount(0), 0);
}

namespace
{
// A 16 x 16 PNG whose compressed pixels run past their end: read on as zeros, they decode to a copy
// that repeats without end.
const uint8_t kEndlessPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x10, 0x00, 0x00, 0x00, 0x10, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x91, 0x68, 0x36, 0x5d, 0x00, 0x00,
    0x1e, 0x49, 0x44, 0x41, 0x54, 0x78, 0x28, 0x5e, 0x63, 0xfc, 0xff, 0xff, 0x3f, 0x03, 0x29, 0x80, 0x09, 0x5d,
    0x80, 0x10, 0x18, 0xd5, 0x40, 0x0c, 0x18, 0xd5, 0x40, 0x0c, 0xa0, 0xbd, 0x06, 0x00, 0x55, 0x6d, 0x03, 0x1d,
    0x70, 0x1f, 0x26, 0x59, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

// Damaged compressed data must end in a failed decode, and must do so before the decoder has grown
// its output buffer far beyond what the picture's size calls for.
TEST(PictureDecoder, APictureThatDecodesWithoutEndFailsWithinItsBudget)
{
#if !defined(TIDEWYN_COUNTS_ALLOCATIONS)
    GTEST_SKIP() << "allocations are counted only without the sanitizers";
#else
    int width = 0, height = 0;
    // The header is intact, so reading the size succeeds; the damage only shows once the pixels
    // are decoded.
    ASSERT_TRUE(picture::ReadSize(kEndlessPng, sizeof kEndlessPng, width, height));
    EXPECT_EQ(width, 16);
    EXPECT_EQ(height, 16);
    AllocationCounter::Start();
    uint8_t* pixels = picture::Decode(kEndlessPng, sizeof kEndlessPng, width, height);
    // Taken while the counter is still running. The limit applies to the largest single request
    // and not to the sum: 16 * 16 pixels of 4 bytes are just 1024 bytes, so 4 MiB leaves ample
    // room for the decoder's working memory.
    const size_t largest = AllocationCounter::Largest();
    AllocationCounter::Stop();
    EXPECT_EQ(pixels, nullptr);
    // The check above does not end the test, so if a picture does come back it is still released
    // here.
    picture::FreePixels(pixels);
    // Sixteen by sixteen pixels never need a buffer of more than about a megabyte.
    EXPECT_LE(largest, size_t(4) << 20);
#endif
}
} // namespace
