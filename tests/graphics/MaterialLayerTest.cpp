// MaterialLayerTest.cpp -- material defaults, setters, commands, local textures, depth order; layers
#include "RendererTestSupport.h"

#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cTexture.h"
#include "scene/cBody.h"

#include <gmock/gmock.h>
#include <memory>

using namespace rendertest;
using ::testing::ElementsAre;

namespace
{
// Adds nothing to RendererTest; it groups the tests that need the manager, the interpreter and the
// device.
class Materials : public RendererTest
{
};

TEST_F(Materials, NamesRunOnAndDefaultsDrawOpaqueWithoutDepth)
{
    cMaterial a, b, c;
    // The number is read from the first material, skipping the three letters of the prefix,
    // because materials made earlier may already have advanced it. Only the steps of one that
    // follow are fixed.
    int32_t n = std::atoi(a.GetName().CStr() + 3);
    EXPECT_EQ(a.GetName().Left(3), "mat");
    EXPECT_EQ(b.GetName(), "mat" + cString::FromInt(n + 1));
    EXPECT_EQ(c.GetName(), "mat" + cString::FromInt(n + 2));
    EXPECT_EQ(a.GetType(), "MATERIAL");
    const cRenderStates& s = a.GetRenderStates();
    EXPECT_EQ(s.zEnable, 0);
    EXPECT_EQ(s.zWrite, 0);
    EXPECT_EQ(s.alphaBlend, 0);
    EXPECT_EQ(s.alphaFunction, 7);
    EXPECT_EQ(s.alphaReference, 8);
    EXPECT_EQ(a.GetColors().power, 100.0f);
    EXPECT_EQ(a.GetStage(7).colorArg2, 2);

    // Blending also makes the material two-sided, which SetAdditive below does not do.
    b.SetBlended(true);
    EXPECT_EQ(b.GetRenderStates().alphaBlend, 1);
    EXPECT_EQ(b.GetRenderStates().zWrite, 0);
    EXPECT_TRUE(b.IsTwoSided());
    // Depth testing is switched on first to show that SetAdditive leaves it alone, while it does
    // lower the alpha reference from 8 to 4.
    c.SetDepthTest(true);
    c.SetAdditive();
    EXPECT_EQ(c.GetRenderStates().zEnable, 1);
    EXPECT_EQ(c.GetRenderStates().destBlend, 2);
    EXPECT_EQ(c.GetRenderStates().alphaReference, 4);
    EXPECT_FALSE(c.IsTwoSided());
}

TEST_F(Materials, DepthSortMovesChangedEntriesBeforeDeeperSettledOnes)
{
    cMaterial m;
    m.SetDepthSort(true);
    cModel models[4];
    const float depths[] = {5, 1, 3};
    for (int32_t i = 0; i < 3; ++i)
    {
        models[i].SetDepth(depths[i]);
        m.GetDrawQueue().PushBack({&models[i], 0});
    }
    // The queue is sorted during Update and not when entries are pushed: 5, 1, 3 becomes 1, 3, 5.
    m.Update(0.02f);
    std::vector<float> order;
    for (const cDrawQueueEntry& e : m.GetDrawQueue())
        order.push_back(e.model->GetDepth());
    EXPECT_THAT(order, ElementsAre(1, 3, 5));
    // A model that moves goes before the settled ones of its depth.
    models[3].SetDepth(3);
    // Pushed at the end, the queue reads 1, 3, 5, 3. The new entry has to pass both the 5 and the
    // settled 3 to land at index 1.
    m.GetDrawQueue().PushBack({&models[3], 0});
    m.Update(0.02f);
    EXPECT_EQ(m.GetDrawQueue().At(1).model, &models[3]);
    // The models are declared after the material and so are destroyed first; emptying the queue
    // now keeps it from holding pointers to dead models.
    m.GetDrawQueue().Clear();
}

TEST_F(Materials, CommandsBindLocalTexturesAndIgnoreStagesOutOfRange)
{
    cMaterial* m = Manager()->CreateMaterial("GAME/water");
    cTexture* input =
        Manager()->CreateTexture("GAME/water/input", 4, 4, kTextureFormatArgb32, kTextureNormal, true);
    m->AddLocalTexture(input);
    // A local texture is found by the last part of its name, without the material's own path.
    EXPECT_EQ(m->FindLocalTexture("input"), input);
    // Stage 8 lies just past stage 7, the highest used here, and the next command names an unknown
    // texture. Both are ignored, so stage 0 stays empty.
    interpreter->ExecuteLine(m, "AssignLocalToStage input 8");
    interpreter->ExecuteLine(m, "AssignLocalToStage nothing 0");
    EXPECT_EQ(m->GetLocalStageTexture(0), nullptr);
    interpreter->ExecuteLine(m, "AssignLocalToStage input 1");
    EXPECT_EQ(m->GetLocalStageTexture(1), input);
    EXPECT_NE(input->GetD3DTexture(), nullptr);
    // Indices beyond either end must not disturb a bound stage, so stage 1 is checked again
    // afterwards.
    interpreter->ExecuteLine(m, "ClearStage 9");
    interpreter->ExecuteLine(m, "ClearStage -1");
    EXPECT_EQ(m->GetLocalStageTexture(1), input);

    // Dirty planes of a stage texture go to the device at the material's update.
    input->ClearColor(0xFF00FF00);
    m->Update(0.02f);
    EXPECT_FALSE(input->AreChannelsDirty());
    EXPECT_EQ(TexelOf(input->GetD3DTexture(), 2, 2), 0xFF00FF00u);

    interpreter->ExecuteLine(m, "ClearStage 1");
    // Clearing a stage only undoes the binding. The texture stays in the material's local list,
    // which is why destroying the material later still removes it.
    EXPECT_EQ(m->GetLocalStageTexture(1), nullptr);
    EXPECT_EQ(input->GetMaterialUsers().Count(), 1); // the ownership record stays
    // The material takes its local textures with it.
    Manager()->DestroyMaterial(m, false);
    EXPECT_FALSE(Manager()->TextureExists("GAME/water/input"));
}

TEST_F(Materials, DestroyingABoundLocalTextureClearsTheStage)
{
    cMaterial* m = Manager()->CreateMaterial("GAME/m");
    cTexture* t = Manager()->CreateTexture("GAME/m/rt", 4, 4, kTextureFormatArgb32, kTextureNormal, false);
    m->AddLocalTexture(t);
    m->AssignLocalTextureToStage(t, 0);
    // Here the texture goes before its material. The material has to drop both the stage pointer
    // and the list entry, or the next use of either would reach a destroyed texture.
    Manager()->DestroyAllTextures();
    EXPECT_EQ(m->GetLocalStageTexture(0), nullptr);
    EXPECT_EQ(m->GetLocalTextures().Count(), 0);
}

TEST(Layers, OrthographicNeverNarrowerThanFourToThree)
{
    cLayer layer;
    // A height of 1200 needs a width of at least 1200 * 4 / 3 = 1600, so the requested 1200 is
    // widened. The 2133 below is already wider and is kept as given.
    layer.SetOrtho(1200, 1200);
    EXPECT_FLOAT_EQ(layer.GetProjection().At(0, 0), 2.0f / 1600.0f);
    layer.SetOrtho(2133, 1200);
    EXPECT_FLOAT_EQ(layer.GetProjection().At(0, 0), 2.0f / 2133.0f);
    EXPECT_EQ(layer.GetProjectionMode(), cLayer::kProjectionOrtho);
    // Transforms a point at z 0 by hand as a row vector, with the translation in row 3. No divide
    // by w is needed for an orthographic matrix.
    auto clip = [&](float x, float y)
    {
        cMatrix p = layer.GetProjection();
        return cVector3(x * p.At(0, 0) + p.At(3, 0), y * p.At(1, 1) + p.At(3, 1), p.At(3, 2));
    };
    // Screen coordinates start at the top left with y running down, so the origin maps to (-1, 1)
    // and the far corner to (1, -1). Depth 0 falls in the middle of the range, at 0.5, which
    // leaves room on both sides.
    cVector3 origin = clip(0, 0), corner = clip(2133, 1200);
    EXPECT_FLOAT_EQ(origin.x, -1.0f);
    EXPECT_FLOAT_EQ(origin.y, 1.0f);
    EXPECT_FLOAT_EQ(origin.z, 0.5f);
    EXPECT_FLOAT_EQ(corner.x, 1.0f);
    EXPECT_FLOAT_EQ(corner.y, -1.0f);
}

TEST(Layers, DefaultsAndBodyList)
{
    cLayer layer;
    EXPECT_EQ(layer.GetSortKey(), 1000);
    // 1.7320508 is 1 / tan 30, a vertical field of view of 60 degrees; the factor 0.625 is an
    // aspect of 16:10.
    EXPECT_NEAR(layer.GetProjection().At(1, 1), 1.7320508f, 1e-5f);
    EXPECT_NEAR(layer.GetProjection().At(0, 0), 1.7320508f * 0.625f, 1e-5f);
    // With a depth scale of f / (f - n) and an offset of -n * f / (f - n), these two values mean n
    // = 1 and f = 1001.
    EXPECT_FLOAT_EQ(layer.GetProjection().At(2, 2), 1.001f);
    EXPECT_FLOAT_EQ(layer.GetProjection().At(3, 2), -1.001f);
    EXPECT_TRUE(layer.IsEnabled());
    EXPECT_EQ(layer.GetClearColor(), 0u);
    cBody a, b;
    layer.AddBody(&a);
    layer.AddBody(&b);
    // Body a is added twice but removed once, and only b may remain, so a repeated add must not
    // leave a second entry behind.
    layer.AddBody(&a);
    layer.RemoveBody(&a);
    EXPECT_EQ(layer.GetBodyCount(), 1);
    EXPECT_EQ(layer.GetBody(0), &b);
    cLayerLight light;
    // The direction has length 2 and must be normalised: the result is the intensity 2, not 4. A
    // normal pointing the other way gets 0 and not a negative value.
    light.SetDirectional({0, 0, 2}, 0xFFFFFFFF, 2.0f);
    EXPECT_FLOAT_EQ(light.GetIntensity({}, {0, 0, 1}), 2.0f);
    EXPECT_FLOAT_EQ(light.GetIntensity({}, {0, 0, -1}), 0.0f);
    // A cleared light gives 1 for any normal tested here, even the one that just got 0, so it
    // leaves colours unchanged.
    light.Clear();
    EXPECT_FLOAT_EQ(light.GetIntensity({}, {0, 0, -1}), 1.0f);
}

class LayerProcess : public RendererTest
{
};

TEST_F(LayerProcess, PausedLayerStillDrawsButUpdatesWithTimeZeroAndAutoProjectionFollowsTheScreen)
{
    cLayer layer;
    layer.SetProcessBodies();
    cBody body;
    auto* model = new cModel;
    body.AddModel(model);
    layer.AddBody(&body);
    layer.Process(0.5f);
    EXPECT_FLOAT_EQ(model->GetClock(), 0.5f);
    EXPECT_TRUE(model->GetPart(0)->queued);
    // Reset by hand, since the flag left from the first pass would otherwise satisfy the check
    // after the paused one.
    model->GetPart(0)->queued = false;
    layer.SetPaused(true);
    layer.Process(0.5f);
    EXPECT_FLOAT_EQ(model->GetClock(), 0.5f);
    EXPECT_TRUE(model->GetPart(0)->queued);
    // 800 x 600: 45 degrees at 4:3.
    EXPECT_NEAR(layer.GetProjection().At(1, 1), 2.4142137f, 1e-5f);
    // 2.4142137 is 1 / tan 22.5. The horizontal scale is that times height over width, 600 / 800
    // here.
    EXPECT_NEAR(layer.GetProjection().At(0, 0), 2.4142137f * 0.75f, 1e-5f);
    // The projection is worked out again on the next Process, even with no time passing. Only the
    // ratio changes, to 720 / 1280 = 0.5625.
    renderer->ResetScreen("Corvellan", 1280, 720, true);
    layer.Process(0.0f);
    EXPECT_NEAR(layer.GetProjection().At(0, 0), 2.4142137f * 720.0f / 1280.0f, 1e-5f);
    // The body is declared after the layer and dies first, so it is taken out of the list while
    // still alive.
    layer.RemoveBody(&body);
}
} // namespace
