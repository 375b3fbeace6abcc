// ModelMaterialTest.cpp -- models take materials and textures through the resource manager and count as users
#include "RendererTestSupport.h"

#include "graphics/cMaterial.h"
#include "graphics/cSprite.h"
#include "graphics/cTexture.h"
#include "graphics/cWaveMesh.h"

using namespace rendertest;

namespace
{
// A 100 x 50 picture: red, green / blue, white quadrants.
std::vector<uint32_t> Quadrants()
{
    // Pixels are stored row by row as y * 100 + x, row 0 at the top, in 0xAARRGGBB order. Pixel
    // (60, 10) is entry 1060: y is under 25 and x is not under 50, so it is green.
    std::vector<uint32_t> p(100 * 50);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 100; ++x)
            p[y * 100 + x] = y < 25 ? (x < 50 ? 0xFFFF0000 : 0xFF00FF00) : (x < 50 ? 0xFF0000FF : 0xFFFFFFFF);
    return p;
}

class ModelMaterials : public RendererTest
{
  protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        WritePng(Data() / "textures" / "pic.png", 100, 50, Quadrants());
    }
    // Counts entries by model address, so a model queued once for each of three parts counts as 3,
    // and nullptr counts entries that name no model. The material must exist, since the result of
    // the lookup is used unchecked.
    int QueueEntries(const char* material, const cModel* model)
    {
        cMaterial* m = Manager()->FindMaterial(material, false);
        int n = 0;
        for (const cDrawQueueEntry& e : m->GetDrawQueue())
            n += e.model == model ? 1 : 0;
        return n;
    }
};
} // namespace

TEST_F(ModelMaterials, ChangingAPartsMaterialLeavesOneQueueEntryOnTheNewOne)
{
    cModel model;
    model.SetPartMaterialByName(0, "SYSTEM/default");
    // The second assignment has to take part 0 out of the first material's queue as well as enter
    // it in the new one.
    model.SetPartMaterialByName(0, "SYSTEM/blended");
    EXPECT_EQ(QueueEntries("SYSTEM/default", &model), 0);
    EXPECT_EQ(QueueEntries("SYSTEM/blended", &model), 1);
    model.ClearPartMaterial(0);
    EXPECT_EQ(QueueEntries("SYSTEM/blended", &model), 0);
}

TEST_F(ModelMaterials, UnknownNamesFallBackToTheDefaultOnEveryPart)
{
    cModel model;
    model.EnsureParts(3);
    model.SetMaterialByName("GAME/nothing_like_it");
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(model.GetPartMaterial(p), Manager()->FindMaterial("SYSTEM/default", false)) << p;
    // Each part has its own queue entry, so three parts on one material give three.
    EXPECT_EQ(QueueEntries("SYSTEM/default", &model), 3);

    cModel other;
    other.SetMaterialByName("SYSTEM/blended");
    // With the default gone an unknown name has nothing to fall back to, which separates "use the
    // default" from "leave the part alone".
    ASSERT_TRUE(Manager()->DestroyMaterial(Manager()->FindMaterial("SYSTEM/default", false), true));
    other.SetMaterialByName("GAME/nothing_like_it");
    EXPECT_EQ(other.GetPartMaterial(0), Manager()->FindMaterial("SYSTEM/blended", false))
        << "without a default the parts keep what they had";
    EXPECT_EQ(model.GetPartMaterial(0), nullptr) << "destroying a material clears the parts that hold it";
}

TEST_F(ModelMaterials, DestroyedModelsLeaveNoUsersBehind)
{
    cTexture* texture = nullptr;
    {
        // The inner block destroys the sprite before the counts are read again; the texture
        // pointer is declared outside it because the texture must outlive its user.
        cSprite sprite;
        sprite.SetMaterialByName("SYSTEM/default");
        sprite.SetTextureByName("pic", 0);
        texture = sprite.GetPartTexture(0, 0);
        ASSERT_NE(texture, nullptr);
        EXPECT_TRUE(texture->IsManaged());
        EXPECT_EQ(texture->GetUsers().Count(), 1);
    }
    EXPECT_EQ(texture->GetUsers().Count(), 0);
    EXPECT_EQ(QueueEntries("SYSTEM/default", nullptr), 0);
    EXPECT_TRUE(Manager()->FindMaterial("SYSTEM/default", false)->GetDrawQueue().Count() == 0);
}

TEST_F(ModelMaterials, SpriteTextureCoordinatesFollowThePictureInsideItsTexture)
{
    struct Case
    {
        const char* what;
        bool billboard;
        // 0.78125 is both 100 / 128 and 50 / 64, the share that a 100 x 50 picture takes of a 128
        // x 64 texture.
        float v0, v2; // top-left and bottom-left V
    } cases[] = {{"billboard off, y-down", false, 0.0f, 0.78125f}, {"billboard on", true, 0.78125f, 0.0f}};
    for (const Case& c : cases)
    {
        cSprite sprite;
        sprite.SetTextureByName("pic", 0);
        sprite.SetYDown(true);
        sprite.SetBillboard(c.billboard);
        // Drawing builds the geometry, so it comes before the vertices are read.
        sprite.Draw(cMatrix(), false);
        const cVertexColorTex* v = sprite.Vertices<cVertexColorTex>();
        EXPECT_FLOAT_EQ(v[0].u, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(v[1].u, 0.78125f) << c.what;
        EXPECT_FLOAT_EQ(v[0].v, c.v0) << c.what;
        EXPECT_FLOAT_EQ(v[2].v, c.v2) << c.what;
    }
    cSprite sprite;
    sprite.SetTextureByName("pic", 0);
    // The picture is 2:1, so a width of 200 gives a height of 100.
    sprite.SetWidthKeepAspect(200);
    EXPECT_EQ(sprite.GetHeight(), 100);
}

TEST_F(ModelMaterials, WaveMeshScalesTextureCoordinatesToThePicture)
{
    cWaveMesh wave;
    wave.SetTextureByName("pic", 0);
    wave.SetGrid(100, 100, 2);
    wave.Draw(cMatrix(), false);
    const cVertexColorTex* v = wave.Vertices<cVertexColorTex>();
    // Rows hold 21 vertices: index 20 ends row 0, and index 42 starts row 2, the far edge of the
    // grid.
    EXPECT_FLOAT_EQ(v[20].u, 0.78125f);
    EXPECT_FLOAT_EQ(v[21 * 2].v, 0.78125f);
}
