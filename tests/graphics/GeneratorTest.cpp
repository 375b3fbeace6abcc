// GeneratorTest.cpp -- texture generators, the fractal terrain's commands on textures, render-target
// materials
#include "RendererTestSupport.h"

#include "graphics/cCharacteristic.h"
#include "graphics/cColorGradient.h"
#include "graphics/cFractalTerrain.h"
#include "graphics/cTexture.h"
#include "graphics/cmatBlur.h"
#include "graphics/cmatRenderTarget.h"
#include <algorithm>
#include <cmath>

using namespace rendertest;

namespace
{
// Fixture for tests that drive the terrain through command lines and read the results back by
// texture name. Run hands a line to the interpreter with the module it is addressed to, so the
// same helper serves the manager and a terrain. Texture gives null for a name that does not exist,
// which several tests rely on.
class Generators : public RendererTest
{
  protected:
    cTexture* Texture(const char* name) { return Manager()->FindTexture(name, false); }
    // Copies one channel plane, width times height floats, into a vector of its own, so a result
    // stays comparable after later commands rewrite or resize the texture. The texture must exist
    // and have channels.
    std::vector<float> Plane(const char* name, int plane)
    {
        cTexture* t = Texture(name);
        const float* p = t->GetChannels()[plane];
        return std::vector<float>(p, p + t->GetWidth() * t->GetHeight());
    }
    void Run(cModule* module, const char* line) { interpreter->ExecuteLine(module, line); }
};
} // namespace

TEST_F(Generators, SpawnMakesTheGeneratorsOwnClassUnderTheName)
{
    cTextureGenerator base;
    EXPECT_EQ(base.GetType(), "TEXTUREGENERATOR");
    // Spawn returns a new object that the caller owns, hence the unique_ptr.
    std::unique_ptr<cTextureGenerator> plain(base.Spawn("noise"));
    EXPECT_EQ(plain->GetName(), "noise");

    // The class has to be registered before the Spawn command can name it. An unregistered name,
    // as with NoSuchClass below, leaves no generator behind.
    cFractalTerrain::RegisterGeneratorClass(*Manager());
    Run(Manager(), "Spawn FractalTerrain terra");
    cFractalTerrain* terra = dynamic_cast<cFractalTerrain*>(Manager()->FindGenerator("terra"));
    ASSERT_NE(terra, nullptr);
    EXPECT_EQ(terra->GetType(), "FRACTALTERRAIN");
    EXPECT_EQ(terra->GetClassName(), "FractalTerrain");
    ASSERT_NE(terra->FindChild("Gradient"), nullptr);
    EXPECT_EQ(static_cast<cCharacteristic*>(terra->FindChild("Modulation"))->GetPointCount(), 2);
    Run(Manager(), "Spawn NoSuchClass other");
    EXPECT_EQ(Manager()->FindGenerator("other"), nullptr);
}

TEST_F(Generators, HeightMapCommandsMakeTexturesAndNormaliseOntoTheirRange)
{
    cFractalTerrain terrain;
    // 64 is the side length; 0.1 and 0.9 are the bounds that the lowest and highest height must
    // hit exactly, not merely stay within.
    Run(&terrain, "GenerateHeightMap hm 64 5 0.1 0.9 0.6 1");
    cTexture* hm = Texture("hm");
    ASSERT_NE(hm, nullptr);
    EXPECT_EQ(hm->GetWidth(), 64u);
    EXPECT_EQ(hm->GetFormat(), kTextureFormatA8);
    EXPECT_EQ(hm->GetKind(), kTextureMipmapped);
    EXPECT_TRUE(hm->IsManaged());
    const std::vector<float> h = Plane("hm", 0);
    EXPECT_NEAR(*std::min_element(h.begin(), h.end()), 0.1f, 1e-5);
    EXPECT_NEAR(*std::max_element(h.begin(), h.end()), 0.9f, 1e-5);

    // Normalising rewrites the same texture in place. Heights are plain floats, so an upper bound
    // of 2 is reached and not clamped to 1.
    Run(&terrain, "NormalizeHeightMap hm 0 2 2");
    const std::vector<float> n = Plane("hm", 0);
    EXPECT_NEAR(*std::max_element(n.begin(), n.end()), 2.0f, 1e-5);

    // Without arguments the command falls back to the name heightmap and 256 texels a side. A flat
    // map has a span of zero, so scaling by 1 / (max - min) would divide zero by zero; 0.5
    // everywhere shows that case is handled.
    Run(&terrain, "GenerateHeightMap");
    for (float v : Plane("heightmap", 0))
        ASSERT_EQ(v, 0.5f) << "the defaults give a flat map, not NaN";
    EXPECT_EQ(Texture("heightmap")->GetWidth(), 256u);
}

TEST_F(Generators, AnExistingTextureOfAnotherSizeIsMadeAgain)
{
    Manager()->CreateTexture("hm", 128, 128, kTextureFormatA8, kTextureMipmapped, true);
    // The pointer is kept across the regeneration because other holders of the texture must stay
    // valid: the size changes inside the object, and the object is not replaced.
    cTexture* before = Texture("hm");
    cFractalTerrain terrain;
    terrain.GenerateHeightMap("hm", 256, 1, 0, 1, 0.5f, 1);
    EXPECT_EQ(Texture("hm"), before) << "the same texture object";
    EXPECT_EQ(before->GetWidth(), 256u);
    EXPECT_EQ(before->GetHeight(), 256u);
    EXPECT_TRUE(before->HasChannels());
}

TEST_F(Generators, MissingSourcesLogAndChangeNothing)
{
    cFractalTerrain terrain;
    // Each row names a source that does not exist. In the last row both sources are missing, and
    // the message expected is the one for the colour map.
    struct Case
    {
        const char* line;
        const char* message;
    } cases[] = {
        {"NormalizeHeightMap nope", "HeightMap 'nope' not found! "},
        {"ComputeMeshHeightMap mesh nope 8", "HeightMap 'nope' not found! "},
        {"ComputeLightMap light nope", "NormalMap 'nope' not found! "},
        {"ComputeFinalMap final nope nada", "ColorMap 'nope' not found! "},
    };
    for (const Case& c : cases)
    {
        // The first two rows expect the same text, so without clearing, the message from the first
        // would satisfy the second.
        log.Clear();
        Run(&terrain, c.line);
        EXPECT_TRUE(log.Logged(c.message)) << c.line << "\n" << log.AllLines();
    }
    // A command that fails must not leave an empty destination texture behind either.
    EXPECT_EQ(Texture("mesh"), nullptr);
    EXPECT_EQ(Texture("final"), nullptr);
}

TEST_F(Generators, TheWholeChainEndsInColourTimesLight)
{
    // The order matters, as each command reads textures made by earlier ones: height map, then
    // mesh, colour and normal maps, then light from the normals, then colour times light. The
    // gradient runs from black at 0 to white at 1.
    cFractalTerrain terrain;
    Run(&terrain, "Gradient/addcolor 0 FF000000");
    Run(&terrain, "Gradient/addcolor 1 FFFFFFFF");
    Run(&terrain, "GenerateHeightMap hm 32 9 0 1 0.5 1");
    Run(&terrain, "ComputeMeshHeightMap mesh hm 8");
    Run(&terrain, "ComputeHeightColorMap color hm");
    Run(&terrain, "ComputeNormalMap normal hm mesh");
    Run(&terrain, "ComputeLightMap light normal 0 0 1 FFFFFFFF 1 0");
    Run(&terrain, "ComputeFinalMap final color light");
    ASSERT_NE(Texture("final"), nullptr);
    EXPECT_EQ(Texture("mesh")->GetWidth(), 8u);
    EXPECT_EQ(Texture("normal")->GetKind(), kTextureNormal);
    // The loop below indexes all three planes with the size of the final map, so the colour and
    // light maps must be at least that large.
    const std::vector<float> color = Plane("color", 1), light = Plane("light", 1), final = Plane("final", 1);
    for (size_t i = 0; i < final.size(); ++i)
    {
        ASSERT_TRUE(std::isfinite(final[i]));
        ASSERT_NEAR(final[i], color[i] * light[i], 1e-5) << i;
    }
    // Keeps the product check from passing emptily: with a black light map every final texel would
    // be 0 = colour * 0.
    EXPECT_GT(*std::max_element(light.begin(), light.end()), 0.5f);

    // Source and destination are one texture here, so the 32 texel source has to be read before
    // its storage becomes 8 wide.
    Run(&terrain, "ComputeMeshHeightMap hm hm 8");
    EXPECT_EQ(Texture("hm")->GetWidth(), 8u) << "a map may replace its own source";
}

TEST_F(Generators, BlurConvergesOnAConstantPicture)
{
    const int w = 4, h = 3;
    // From black up to a steady 200, and from white down to it: the trail reaches the picture itself.
    for (uint8_t start : {uint8_t(0), uint8_t(255)})
    {
        // The scratch buffer carries the trail from one call to the next. Whole-number steps of
        // 1/32 could stall once the gap falls below 32, since 31 >> 5 is 0, so the test asks for
        // exactly 200 from both sides.
        std::vector<uint8_t> input(w * h * 4, 200), output(w * h * 4), scratch(w * h * 4, start);
        for (int step = 0; step < 400; ++step)
            cmatBlur::Filter(input.data(), w * 4, output.data(), w * 4, scratch.data(), w, h);
        for (int i = 0; i < w * h; ++i)
        {
            EXPECT_EQ(int(output[i * 4]), 200) << "from " << int(start);
            // Alpha comes out opaque although the input's alpha byte is 200 like the others.
            EXPECT_EQ(output[i * 4 + 3], 255);
        }
    }
    std::vector<uint8_t> input(w * h * 4, 200), output(w * h * 4), scratch(w * h * 4, 0);
    cmatBlur::Filter(input.data(), w * 4, output.data(), w * 4, scratch.data(), w, h);
    EXPECT_EQ(output[0], 200 >> 5) << "the first step is 1/32 of the picture";
}

TEST_F(Generators, RenderTargetMaterialsCopyTheirTargetEachFrame)
{
    auto* blur = new cmatBlur(8, 8);
    Manager()->AddMaterial("blurry", blur);
    // The three textures have different jobs: a render target to draw into, a system memory copy
    // that the processor can read, and a dynamic texture that receives the filtered picture.
    blur->AddLocalTexture(
        Manager()->CreateTexture("blurry/rt", 8, 8, kTextureFormatArgb32, kTextureRenderTarget, false));
    cTexture* input =
        Manager()->CreateTexture("blurry/input", 8, 8, kTextureFormatArgb32, kTextureSystemMemory, false);
    cTexture* output =
        Manager()->CreateTexture("blurry/output", 8, 8, kTextureFormatArgb32, kTextureDynamic, false);
    blur->AddLocalTexture(input);
    blur->AddLocalTexture(output);
    ASSERT_TRUE(input->Lock(false));
    // Filled row by row because the pitch may be larger than the 32 bytes that 8 texels of 4 bytes
    // take.
    for (int y = 0; y < 8; ++y)
        std::fill(input->GetLockBits() + y * input->GetLockPitch(),
                  input->GetLockBits() + y * input->GetLockPitch() + 32, uint8_t(64));
    input->Unlock();
    // Forgets the calls made during setup, so the count below belongs to Update alone.
    Device()->ClearCalls();
    blur->Update(0.5f);
    EXPECT_EQ(Calls("GetRenderTargetData").size(), 1u);
    EXPECT_EQ(TexelOf(output->GetD3DTexture(), 3, 3), 0xFF020202u) << "64 / 32 blended in, then blurred";
    EXPECT_EQ(blur->GetScratch()[0], 2);

    auto* plain = new cmatRenderTarget;
    Manager()->AddMaterial("plain", plain);
    Device()->ClearCalls();
    plain->Update(0.1f);
    EXPECT_TRUE(Calls("GetRenderTargetData").empty()) << "no local textures, nothing to copy";
}
