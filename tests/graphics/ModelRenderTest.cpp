// ModelRenderTest.cpp -- mesh kinds drawn by the renderer through materials and textures on the OpenGL device
#include "RendererTestSupport.h"

#include "graphics/cLayer.h"
#include "graphics/cLine.h"
#include "graphics/cMaterial.h"
#include "graphics/cSprite.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "graphics/cpsFlow.h"
#include "platform/Device.h"
#include "scene/cBody.h"

using namespace rendertest;

namespace
{
::testing::AssertionResult Near(uint32_t actual, uint32_t expected, int tolerance = 8)
{
    return NearRgb(actual, expected, tolerance);
}

// The program's own path: an interpreter, the file system over a fresh folder, and a renderer on the
// OpenGL device with a 160 x 120 back buffer (10 virtual units a pixel), one layer drawing one body.
class ModelRender : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        WritePng(folder.Path() / "data" / "textures" / "pic.png", 100, 50, Quadrants());
        interpreter = std::make_unique<cInterpreter>();
        files = std::make_unique<cFileSystem>();
        renderer = std::make_unique<cRenderer>();
        ASSERT_TRUE(renderer->CreateDirect3D());
        ASSERT_TRUE(renderer->InitDevice("models", 160, 120, true));
        body = std::make_unique<cBody>();
        layer = std::make_unique<cLayer>();
        layer->SetOrtho(1600, 1200);
        layer->SetProcessBodies();
        layer->AddBody(body.get());
        renderer->AddLayer(layer.get());
    }
    void TearDown() override
    {
        body.reset(); // its models let go of their materials before the manager goes
        renderer.reset();
        layer.reset();
        files.reset();
        interpreter.reset();
    }
    uint32_t At(uint32_t x, uint32_t y)
    {
        if (pixels.empty())
        {
            uint32_t w = 0, h = 0;
            EXPECT_TRUE(renderer->GetDevice()->ReadBackBuffer(pixels, w, h));
            EXPECT_EQ(w, 160u);
        }
        return pixels[y * 160 + x];
    }
    void Frame()
    {
        pixels.clear();
        renderer->RenderFrame(1.0f / 60.0f);
    }
    // The picture upright over pixels 30..130 x 30..80, drawn by the body.
    cSprite* AddPictureSprite(bool hardwareBuffers)
    {
        cSprite* sprite = new cSprite;
        sprite->SetHardwareBuffers(hardwareBuffers);
        sprite->SetBillboard(false);
        sprite->SetYDown(true);
        sprite->SetCornerOrigin(true);
        sprite->SetSize(1000, 500);
        sprite->SetPosition(300, 300, 0);
        sprite->SetMaterialByName("SYSTEM/default");
        sprite->SetTextureByName("pic", 0);
        body->AddModel(sprite);
        return sprite;
    }

    filetest::WorkingFolder folder;
    std::unique_ptr<cInterpreter> interpreter;
    std::unique_ptr<cFileSystem> files;
    std::unique_ptr<cRenderer> renderer;
    std::unique_ptr<cLayer> layer;
    std::unique_ptr<cBody> body;
    std::vector<uint32_t> pixels;
};
} // namespace

TEST_F(ModelRender, TexturedSpriteShowsItsPictureUprightThroughItsMaterial)
{
    cSprite* sprite = AddPictureSprite(false);
    Frame();
    // The quad covers pixels 30..130 x 30..80.
    EXPECT_TRUE(Near(At(50, 40), 0xFFFF0000)) << "top-left red";
    EXPECT_TRUE(Near(At(110, 40), 0xFF00FF00)) << "top-right green";
    EXPECT_TRUE(Near(At(50, 70), 0xFF0000FF)) << "bottom-left blue";
    EXPECT_TRUE(Near(At(110, 70), 0xFFFFFFFF)) << "bottom-right white";
    EXPECT_TRUE(Near(At(10, 10), 0xFF000000)) << "outside";
    EXPECT_TRUE(Near(At(80, 100), 0xFF000000)) << "none of the texture's fill shows";

    sprite->StartColorFade(0xFF000000, 0.5f);
    for (int i = 0; i < 40; ++i)
        Frame();
    EXPECT_TRUE(Near(At(110, 70), 0xFF000000)) << "the colour fade reaches the picture";
}

// The hardware-buffer path: the mesh is built into managed buffers of the device and drawn from them,
// frame after frame (each rebuild opens the buffers the last draw closed), to the same picture.
TEST_F(ModelRender, HardwareBuffersDrawTheSamePicture)
{
    cSprite* sprite = AddPictureSprite(true);
    for (int frame = 0; frame < 3; ++frame)
    {
        SCOPED_TRACE(frame);
        renderer->ResetStatistics();
        Frame();
        ASSERT_NE(sprite->GetVertexBuffer(), nullptr);
        EXPECT_FALSE(sprite->AreVerticesLocked()) << "drawn from unlocked buffers";
        EXPECT_EQ(renderer->GetStatistics().hardwareDraws, 1);
        EXPECT_EQ(renderer->GetStatistics().hardwareVertices, 4);
        EXPECT_TRUE(Near(At(50, 40), 0xFFFF0000)) << "top-left red";
        EXPECT_TRUE(Near(At(110, 70), 0xFFFFFFFF)) << "bottom-right white";
        EXPECT_TRUE(Near(At(10, 10), 0xFF000000)) << "outside";
    }
    // The vertices can be opened for changes, and are written straight into the buffer.
    uint8_t* vertices = sprite->LockVertices();
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices, sprite->GetVertexData());
    sprite->UnlockVertices();
    EXPECT_EQ(sprite->GetVertexData(), nullptr);
}

TEST_F(ModelRender, BlendedParticlesAndAnOpaqueLineInOneFrame)
{
    cLine* line = new cLine;
    line->SetColor(0xFFFFFFFF);
    line->SetWidth(60, 0xFFFFFFFF);
    line->SetPoint(0, 100, 1100, 0);
    line->SetPoint(1, 1500, 1100, 0);
    line->MarkDirty();
    line->SetMaterialByName("SYSTEM/default");
    body->AddModel(line);

    cpsFlow* flow = new cpsFlow;
    flow->SetCapacity(20);
    flow->GetSizeOverLife().Clear();
    flow->GetSizeOverLife().AddValue(0, 200);
    flow->GetColorOverLife().Clear();
    flow->GetColorOverLife().AddColor(0xFFFF8000, 0);
    flow->SetFadeTimes(0, 0);
    flow->SetMaterialByName("SYSTEM/blended");
    body->AddModel(flow);
    cpeSimplePointEmitter emitter;
    emitter.GetRandom() = cRandom(3);
    emitter.SetPreAge(true); // keeps the lifetime long whatever the first draw
    emitter.SetEmitPosition({800, 500, 0}, 0, 0);
    emitter.AddTarget(flow);
    emitter.EmitBurst(2);

    Frame();
    EXPECT_TRUE(Near(At(80, 50), 0xFFFF8000, 12)) << "a particle square at (800, 500)";
    EXPECT_TRUE(Near(At(80, 80), 0xFF000000));
    EXPECT_TRUE(Near(At(80, 108), 0xFFFEFEFE)) << "the band lies toward -y of the line";
    EXPECT_TRUE(Near(At(80, 113), 0xFF000000));
    EXPECT_EQ(renderer->GetStatistics().draws, 2);
}
