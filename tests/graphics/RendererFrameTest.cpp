// RendererFrameTest.cpp -- the frame: material passes in name order, layers, targets, clipping, statistics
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
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace
{
// A triangle model whose vertex count tells its draws apart in the call log.
std::unique_ptr<cModel> Marked(int32_t vertices, const char* material)
{
    // Three indices make a single triangle however many vertices are declared, so the count can
    // serve as a label. It must be at least 3 to cover indices 0 to 2.
    auto model = std::make_unique<cModel>();
    model->SetVertexFormat(kVertexFormatColorTex);
    model->SetVertexCount(vertices, true);
    model->SetIndexCount(3, true);
    for (int32_t i = 0; i < 3; ++i)
        model->SetIndex(0, i, uint32_t(i));
    model->SetMaterialByName(material);
    return model;
}

// Builds the logged call: lowest vertex 0, the vertex count, one primitive, 16-bit indices and a
// stride of 24 bytes, which is position 12, colour 4 and texture coordinates 8.
std::string DrawOf(int32_t vertices)
{
    return "DrawIndexedPrimitiveUP TriangleList 0 " + std::to_string(vertices) + " 1 Index16 24";
}

// Owns the models and one layer of 1600 x 1200 units. Tests queue the models, clear the call log
// and render a frame, so the log holds the calls of that frame alone.
class RendererFrame : public RendererTest
{
  protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        layer = std::make_unique<cLayer>();
        layer->SetOrtho(1600, 1200);
        renderer->AddLayer(layer.get());
    }
    void TearDown() override
    {
        // The order matters: models go while the renderer still exists, and the layer goes last
        // because the renderer was handed its plain pointer in SetUp.
        models.clear();
        RendererTest::TearDown();
        layer.reset();
    }
    // The returned pointer stays valid as more models are added, since the vector moves the owning
    // pointers and not the models.
    cModel* Add(int32_t vertices, const char* material)
    {
        models.push_back(Marked(vertices, material));
        return models.back().get();
    }
    void QueueAll()
    {
        // Draw with an identity parent puts the parts in the queues of their materials; the device
        // draws them later, in RenderFrame.
        for (auto& m : models)
            m->Draw(cMatrix(), true);
    }
    std::vector<std::string> Draws() { return Calls("DrawIndexedPrimitiveUP"); }

    std::unique_ptr<cLayer> layer;
    std::vector<std::unique_ptr<cModel>> models;
};

// Materials are created and models added out of name order, so the expected sequence can only come
// from sorting. By name alone 050 would precede 100, but the blended material waits until the
// opaque ones are done.
TEST_F(RendererFrame, OpaqueMaterialsByNameThenBlendedOnesAndExcludedOnesWait)
{
    Manager()->CreateMaterial("GAME/100_editor_control");
    // The call itself makes the material blended; its argument selects two-sided drawing, as the
    // two-sided test with true shows.
    Manager()->CreateMaterial("GAME/050_blended")->SetBlended(false);
    Manager()->CreateMaterial("GAME/010_imagea");
    Add(5, "GAME/050_blended");
    Add(6, "GAME/100_editor_control");
    Add(7, "GAME/010_imagea");
    cModel* gui = Add(8, "SYSTEM/blendedgui");
    QueueAll();
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    EXPECT_THAT(Draws(), ElementsAre(DrawOf(7), DrawOf(6), DrawOf(5)));
    EXPECT_THAT(Device()->Faults(), IsEmpty());
    // An excluded material is drawn only by scene-tree layers: its part waits queued.
    EXPECT_TRUE(gui->GetPart(0)->queued);
    EXPECT_FALSE(models[0]->GetPart(0)->queued);
    const cRenderStatistics& s = renderer->GetStatistics();
    EXPECT_EQ(s.draws, 3);
    EXPECT_EQ(s.indices, 9);
    EXPECT_EQ(s.triangles, 3);
    // Declared vertices are summed, 5 + 6 + 7 = 18, not the three each triangle uses. The waiting
    // model is not counted.
    EXPECT_EQ(s.vertices, 18);
    EXPECT_EQ(s.materialSwitches, 3);
    renderer->ResetStatistics();
    EXPECT_EQ(renderer->GetStatistics().draws, 0);
    // The frame count and the rate survive the reset of the statistics; one frame of 0.02 seconds
    // gives 50 a second.
    EXPECT_EQ(renderer->GetFrameCount(), 1);
    EXPECT_FLOAT_EQ(renderer->GetFps(), 50.0f);
}

TEST_F(RendererFrame, TwoSidedMaterialDrawsEachPartTwiceClockwiseCullingFirst)
{
    Manager()->CreateMaterial("GAME/two")->SetBlended(true);
    Add(4, "GAME/two");
    QueueAll();
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    std::vector<std::string> sequence;
    for (const std::string& c : Device()->Calls())
        if (c.find("CullMode") != std::string::npos || c.find("DrawIndexed") != std::string::npos)
            sequence.push_back(c);
    // The leading 3 is set before the material's own passes. Mode 2 then culls clockwise triangles
    // and draws the back faces, and mode 3 draws the front faces over them, the order blending
    // needs.
    EXPECT_THAT(sequence, ElementsAre("SetRenderState CullMode 3", "SetRenderState CullMode 2", DrawOf(4),
                                      "SetRenderState CullMode 3", DrawOf(4)));
}

// 1600 units span 800 pixels here, half a pixel a unit: left and top 100 become 50, right 100 +
// 400 becomes 250 and bottom 100 + 300 becomes 200. The test is switched off again for the
// unclipped model that follows.
TEST_F(RendererFrame, ClipRectangleInVirtualUnitsBecomesAPixelScissor)
{
    cModel* clipped = Add(4, "SYSTEM/default");
    Add(5, "SYSTEM/default");
    clipped->SetClipSize(400, 300);
    clipped->SetPosition(100, 100, 0);
    QueueAll();
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    EXPECT_THAT(Calls("SetScissorRect"), ElementsAre("SetScissorRect 50 50 250 200"));
    EXPECT_THAT(Calls("SetRenderState ScissorTestEnable"),
                ElementsAre("SetRenderState ScissorTestEnable 1", "SetRenderState ScissorTestEnable 0"));
}

TEST_F(RendererFrame, LayersClearTheirSharedTargetOnlyWithAColour)
{
    cLayer second;
    second.SetSortKey(2000);
    renderer->AddLayer(&second);
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    // The frame clears the back buffer to black once, then each layer clears depth alone, so the
    // second layer keeps the picture of the first.
    EXPECT_THAT(Calls("Clear"), ElementsAre("Clear target depth FF000000 1", "Clear depth 00000000 1",
                                            "Clear depth 00000000 1"));
    second.SetWhiteClearColor();
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    // Given a clear colour, the second layer adds a separate colour clear after its depth clear.
    EXPECT_THAT(Calls("Clear"), ElementsAre("Clear target depth FF000000 1", "Clear depth 00000000 1",
                                            "Clear depth 00000000 1", "Clear target FFFFFFFF 1"));
    // Layers of one key: the one added later goes first.
    cLayer third;
    third.SetSortKey(2000);
    renderer->AddLayer(&third);
    EXPECT_EQ(renderer->GetLayer(1), &third);
    EXPECT_EQ(renderer->GetLayer(2), &second);
    // Layers are never taken off the renderer; these die first here.
    renderer.reset();
}

TEST_F(RendererFrame, RenderTargetLayerDrawsIntoItsTextureAndTheFrameEndsOnTheBackBuffer)
{
    cTexture* target =
        Manager()->CreateTexture("rt", 256, 256, kTextureFormatArgb32, kTextureRenderTarget, false);
    // Prepared before the layer uses it, so that a device surface exists to bind.
    target->Prepare();
    layer->SetRenderTarget(target, false);
    Add(4, "SYSTEM/default");
    QueueAll();
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    EXPECT_THAT(Calls("SetRenderTarget"), ElementsAre("SetRenderTarget 0 backbuffer", HasSubstr(".0")));
    // A layer with a target of its own clears colour as well, to fully transparent black, even
    // though no clear colour was set.
    EXPECT_THAT(Calls("Clear"),
                ElementsAre("Clear target depth FF000000 1", "Clear target depth 00000000 1"));
    EXPECT_THAT(Draws(), ElementsAre(DrawOf(4)));
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    // The back buffer is bound again at the start of the next frame, so the layer's texture does
    // not receive what belongs on the screen.
    EXPECT_THAT(Calls("SetRenderTarget"), ElementsAre("SetRenderTarget 0 backbuffer", HasSubstr(".0")));
    // Capture: drawn into the back buffer, then copied.
    layer->SetRenderTarget(target, true);
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    // In capture mode the texture is never bound as a target; StretchRect copies the finished back
    // buffer into it.
    EXPECT_THAT(Calls("SetRenderTarget"), ElementsAre("SetRenderTarget 0 backbuffer"));
    EXPECT_THAT(Calls("StretchRect"), ElementsAre(HasSubstr("backbuffer")));
    EXPECT_THAT(Device()->Faults(), IsEmpty());
    // The layer is released last in TearDown, so its pointer to the texture is dropped here.
    layer->SetRenderTarget(nullptr, false);
}

TEST_F(RendererFrame, SceneTreeDrawingWalksActiveBodiesParentFirst)
{
    layer->SetSceneTreeDrawing(true);
    layer->SetProcessBodies();
    auto* root = new cBody;
    root->SetName("root");
    auto* a = new cBody;
    a->SetName("a");
    auto* b = new cBody;
    b->SetName("b");
    auto* hiddenChild = new cBody;
    a->AttachTo(root);
    b->AttachTo(root);
    hiddenChild->AttachTo(b);
    // AddModel passes ownership to the body, hence the release from the unique pointer.
    root->AddModel(Marked(3, "SYSTEM/blendedgui").release());
    a->AddModel(Marked(4, "SYSTEM/blendedgui").release());
    hiddenChild->AddModel(Marked(5, "SYSTEM/blendedgui").release());
    // Hiding b must also hide its child, which is itself still visible; model 5 must not appear.
    b->SetVisible(false);
    layer->AddBody(root);
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    EXPECT_THAT(Draws(), ElementsAre(DrawOf(3), DrawOf(4)));
    // Mode 1 turns culling off. It is set once although two models are drawn, because they share a
    // material.
    EXPECT_THAT(Calls("SetRenderState CullMode"), ElementsAre("SetRenderState CullMode 1"));
    EXPECT_EQ(renderer->GetStatistics().bodiesDrawn, 2);
    EXPECT_EQ(renderer->GetStatistics().modelsDrawn, 2);
    // Taken off the layer before deletion, so the layer holds no pointer to a dead body.
    layer->RemoveBody(root);
    delete root;
}

// A model a body shows without owning it (the HUD's particle host with a projectile's sprite) draws
// right after the body's own models, before its children; not at all while its body is hidden.
TEST_F(RendererFrame, SceneTreeDrawingDrawsTheModelsABodyShowsAfterItsOwn)
{
    layer->SetSceneTreeDrawing(true);
    layer->SetProcessBodies();
    auto* host = new cBody;
    host->SetName("host");
    auto* child = new cBody;
    child->SetName("child");
    child->AttachTo(host);
    host->AddModel(Marked(3, "SYSTEM/additivegui").release());
    child->AddModel(Marked(4, "SYSTEM/additivegui").release());
    // The fixture owns this model and the test never queues it, so its draw can only come from the
    // body showing it.
    cModel* shown = Add(6, "SYSTEM/additivegui");
    host->ShowModel(shown);
    layer->AddBody(host);
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    EXPECT_THAT(Draws(), ElementsAre(DrawOf(3), DrawOf(6), DrawOf(4)));
    EXPECT_EQ(renderer->GetStatistics().modelsDrawn, 3);

    host->SetVisible(false);
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    EXPECT_THAT(Draws(), IsEmpty());
    // The link is undone before the host is deleted, since the model lives on in the fixture.
    host->HideModel(shown);
    layer->RemoveBody(host);
    delete host;
}

TEST_F(RendererFrame, PartTexturesBindWithTheirStageAndTexturesWithoutDeviceTextureNever)
{
    WritePng(Data() / "textures/ok.png", 4, 4, std::vector<uint32_t>(16, 0xFFFFFFFF));
    WriteText(Data() / "textures/broken.png", "not a picture");
    cModel* good = Add(4, "SYSTEM/default");
    cModel* bad = Add(5, "SYSTEM/default");
    // Cleared before the textures are assigned, so that the log catches their loading: one
    // creation and one upload, for the readable file.
    Device()->ClearCalls();
    good->SetTextureByName("ok", 0);
    bad->SetTextureByName("broken", 0);
    // The undecodable file leaves an empty texture listed, which the device never sees.
    ASSERT_NE(bad->GetPartTexture(0, 0), nullptr);
    EXPECT_TRUE(log.Logged("cannot be decoded"));
    EXPECT_THAT(Calls("CreateTexture"), ElementsAre(HasSubstr("4x4")));
    EXPECT_THAT(Calls("LockRect"), ElementsAre(HasSubstr("LockRect")));
    QueueAll();
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    std::vector<std::string> sequence;
    // rfind with position 0 matches at the start of the string only, a prefix test that keeps
    // SetTextureStageState calls other than stage 0 ColorOp out.
    for (const std::string& c : Device()->Calls())
        if (c.rfind("SetTexture ", 0) == 0 || c.rfind("SetTextureStageState 0 ColorOp", 0) == 0 ||
            c.rfind("DrawIndexed", 0) == 0)
            sequence.push_back(c);
    // For the model with the undecodable texture, stage 0 is disabled (ColorOp 1) and its texture
    // unbound before the draw; otherwise it would show the first model's picture.
    EXPECT_THAT(sequence, ElementsAre(HasSubstr("SetTexture 0 tex"), DrawOf(4),
                                      "SetTextureStageState 0 ColorOp 1", "SetTexture 0 null", DrawOf(5)));
}

TEST_F(RendererFrame, BillboardsFaceTheCameraKeepingTheirPlace)
{
    cModel* board = Add(4, "SYSTEM/default");
    board->SetBillboard(true);
    board->GetLocalMatrix() = cMatrix();
    // The rotation gives the model axes that differ from the camera's, so the identity axes
    // checked below prove they were replaced.
    cMatrix::RotateZ(board->GetLocalMatrix(), 1.0f);
    board->SetPosition(10, 20, 30);
    // The view is shifted but not turned: facing it means identity axes, and the shift of 5 must
    // not leak into the model's x of 10.
    layer->GetView().SetTranslation({5, 0, 0});
    QueueAll();
    renderer->RenderFrame(0.02f);
    const cMatrix& world = board->GetWorldMatrix();
    EXPECT_FLOAT_EQ(world.At(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(world.At(0, 1), 0.0f);
    EXPECT_FLOAT_EQ(world.At(3, 0), 10.0f);
    EXPECT_FLOAT_EQ(world.At(3, 2), 30.0f);
    // Element 12 is row 3, column 0 of the matrix, so the device received the corrected world
    // matrix and not the one from queueing.
    EXPECT_FLOAT_EQ(Device()->State().transforms[uint32_t(platform::Transform::World)][12], 10.0f);
}

// A lost device is noticed before any work, so the frame neither clears nor presents.
TEST_F(RendererFrame, LostDeviceEndsTheFrameBeforeAnythingIsCleared)
{
    Device()->SetCooperativeLevel(platform::Result::DeviceLost);
    Device()->ClearCalls();
    renderer->RenderFrame(0.02f);
    EXPECT_THAT(Calls("Clear"), IsEmpty());
    EXPECT_THAT(Calls("Present"), IsEmpty());
}
} // namespace
