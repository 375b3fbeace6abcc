// ResourceManagerTest.cpp -- sharing by name, user counts, safe destruction, brand logos and the commands
#include "RendererTestSupport.h"

#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cTexture.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <memory>

using namespace rendertest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace
{
// Adds two shortcuts to the shared renderer fixture: console lines run with the manager as their
// target, and small PNG files placed where the texture lookups of these tests find them by bare
// name.
class ResourceManager : public RendererTest
{
  protected:
    // The manager goes in as the object the line is executed on, so commands such as CreateTexture
    // need no object name in front of them.
    void Run(const char* line) { interpreter->ExecuteLine(Manager(), line); }
    void Png(const char* name, uint32_t colour = 0xFFFFFFFF)
    {
        // The extension is added here, so a test uses the same bare name for the file and for the
        // lookup. Sixteen equal pixels fill the 4 x 4 picture, which later counts as 4 * 4 * 4 =
        // 64 texture bytes.
        WritePng(Data() / "textures" / (std::string(name) + ".png"), 4, 4, std::vector<uint32_t>(16, colour));
    }
};

TEST_F(ResourceManager, BuiltinMaterialsHaveTheirStates)
{
    struct Case
    {
        const char* name;
        int32_t lighting, alphaBlend, sourceBlend, destBlend, alphaReference, zWrite, address, colorOp;
        bool excluded, twoSided;
        cColor diffuse, ambient;
    };
    // Rows differ from their neighbours in few columns, so read them side by side: additivegui is
    // blendedgui with destBlend 2 instead of 6, and lightedwrap is lighted with address 1 instead
    // of 3.
    const Case cases[] = {
        {"SYSTEM/default", 0, 0, 5, 6, 8, 0, 3, 4, false, false, 0xFF808080, 0xFF404040},
        {"SYSTEM/blended", 0, 1, 5, 6, 8, 0, 3, 4, false, false, 0xFF808080, 0xFF404040},
        {"SYSTEM/blendedgui", 0, 1, 5, 6, 4, 0, 3, 4, true, false, 0xFF808080, 0xFF404040},
        {"SYSTEM/additivegui", 0, 1, 5, 2, 4, 0, 3, 4, true, false, 0xFF808080, 0xFF404040},
        {"SYSTEM/lighted", 1, 0, 5, 6, 8, 0, 3, 5, false, false, 0xFFFFFFFF, 0xFF303030},
        {"SYSTEM/lightedwrap", 1, 0, 5, 6, 8, 0, 1, 5, false, false, 0xFFFFFFFF, 0xFF303030},
        {"SYSTEM/blendedlighted", 1, 1, 5, 6, 64, 1, 3, 5, false, true, 0xFFFFFFFF, 0xFF404040},
    };
    // The exact count catches a built-in that was added without a row in the table; a new one
    // needs both a row and a higher number here.
    EXPECT_EQ(Manager()->GetMaterials().Count(), 7);
    for (const Case& c : cases)
    {
        // Passing false only looks the name up and does not try a script, so a built-in that was
        // never created shows as null.
        cMaterial* m = Manager()->FindMaterial(c.name, false);
        ASSERT_NE(m, nullptr) << c.name;
        const cRenderStates& s = m->GetRenderStates();
        EXPECT_TRUE(m->IsManaged());
        EXPECT_EQ(m->GetParent(), Manager());
        EXPECT_EQ(s.lighting, c.lighting) << c.name;
        EXPECT_EQ(s.alphaBlend, c.alphaBlend) << c.name;
        EXPECT_EQ(s.sourceBlend, c.sourceBlend) << c.name;
        EXPECT_EQ(s.destBlend, c.destBlend) << c.name;
        EXPECT_EQ(s.alphaReference, c.alphaReference) << c.name;
        EXPECT_EQ(s.zWrite, c.zWrite) << c.name;
        // This state is 0 for all seven materials and therefore has no column in the table.
        EXPECT_EQ(s.zEnable, 0) << c.name;
        EXPECT_EQ(s.addressU, c.address) << c.name;
        EXPECT_EQ(s.addressV, c.address) << c.name;
        EXPECT_EQ(m->GetStage(0).colorOp, c.colorOp) << c.name;
        EXPECT_EQ(m->IsExcluded(), c.excluded) << c.name;
        EXPECT_EQ(m->IsTwoSided(), c.twoSided) << c.name;
        EXPECT_EQ(m->GetColors().diffuse, c.diffuse) << c.name;
        EXPECT_EQ(m->GetColors().ambient, c.ambient) << c.name;
    }
}

TEST_F(ResourceManager, TexturesLoadOnceAndAreSharedByName)
{
    Png("shared");
    // Drops the device calls recorded so far, so that the single CreateTexture counted below
    // belongs to the two lookups and not to the setup.
    Device()->ClearCalls();
    cTexture* first = Manager()->FindTexture("shared", true);
    cTexture* second = Manager()->FindTexture("shared", true);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->IsManaged());
    EXPECT_EQ(first->GetParent(), Manager());
    EXPECT_EQ(Calls("CreateTexture").size(), 1u);
    EXPECT_TRUE(Manager()->TextureExists("shared"));
    // Without the load flag, a name that is not listed gives null.
    EXPECT_EQ(Manager()->FindTexture("other", false), nullptr);
}

TEST_F(ResourceManager, ReloadingANameReplacesTheTextureAndItsUsersLetGoOfTheOldOne)
{
    Png("img");
    cModel model;
    model.SetTextureByName("img", 0);
    cTexture* old = model.GetPartTexture(0, 0);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->GetUsers().Count(), 1);
    // The reload takes over the name and removes the texture listed before, so the pointer in old
    // must not be followed from here on; the test compares nothing through it again.
    cTexture* fresh = Manager()->LoadTexture("img", kTextureMipmapped, false);
    EXPECT_NE(fresh, nullptr);
    EXPECT_FALSE(fresh->IsManaged());
    // The part is emptied, not moved over to the new texture. A model that wants the reloaded
    // picture has to set it again.
    EXPECT_EQ(model.GetPartTexture(0, 0), nullptr);
    // One 4 x 4 texture at 4 bytes per pixel makes 64. A total of 128 would mean the replaced
    // texture's bytes were never subtracted.
    EXPECT_EQ(Manager()->GetTextureBytes(), 4 * 4 * 4);
}

TEST_F(ResourceManager, MaterialUsersAreCountedOncePerPart)
{
    cModel model;
    Manager()->CreateMaterial("GAME/a");
    Manager()->CreateMaterial("GAME/b");
    model.SetMaterialByName("GAME/a");
    model.SetMaterialByName("GAME/b");
    // Setting the second material on the same part first gives back the first one, so the queue of
    // GAME/a drops to zero and GAME/b holds the part's single entry.
    EXPECT_EQ(Manager()->FindMaterial("GAME/a", false)->GetDrawQueue().Count(), 0);
    ASSERT_EQ(Manager()->FindMaterial("GAME/b", false)->GetDrawQueue().Count(), 1);
    EXPECT_EQ(Manager()->FindMaterial("GAME/b", false)->GetDrawQueue().At(0).model, &model);
    // Unknown names fall back to the default material.
    model.SetMaterialByName("GAME/none");
    EXPECT_EQ(model.GetPartMaterial(0), Manager()->FindMaterial("SYSTEM/default", false));
    EXPECT_TRUE(log.Logged("Material 'GAME/none' not found."));
}

TEST_F(ResourceManager, ReleasingAMaterialTakesEveryEqualEntryAndKeepsTheOthersInOrder)
{
    cMaterial* m = Manager()->CreateMaterial("GAME/q");
    std::vector<std::unique_ptr<cModel>> models;
    for (int i = 0; i < 6; ++i)
    {
        models.push_back(std::make_unique<cModel>());
        models.back()->SetMaterialByName("GAME/q");
    }
    // Turns the draw queue into model numbers. Each entry is compared with all six models and
    // pushes its number for the match and -1 for the others, so the entry of model 2 pushes -1,
    // -1, 2, -1, -1, -1; erasing the -1 values leaves the numbers in queue order.
    auto order = [&]
    {
        std::vector<int> at;
        for (const cDrawQueueEntry& e : m->GetDrawQueue())
            for (int i = 0; i < int(models.size()); ++i)
                at.push_back(e.model == models[size_t(i)].get() ? i : -1);
        at.erase(std::remove(at.begin(), at.end(), -1), at.end());
        return at;
    };
    // Releases between reads, then after the queue closed up (the slots moved).
    models[1]->ClearPartMaterial(0);
    models[4]->ClearPartMaterial(0);
    // Order matters here, not just membership: a removal that filled each gap with the last entry
    // would leave 0, 5, 2, 3.
    EXPECT_THAT(order(), ElementsAre(0, 2, 3, 5));
    models[5]->ClearPartMaterial(0);
    models[0]->ClearPartMaterial(0);
    EXPECT_THAT(order(), ElementsAre(2, 3));
    // A part queued twice by hand goes with one release, all of it; a second release finds none.
    Manager()->AllocateMaterial(m, models[2].get(), 0);
    // The queue holds 2, 3, 2 at this point. One release must drop both entries of model 2, not
    // just the first one it meets.
    Manager()->ReleaseMaterial(m, models[2].get(), 0);
    EXPECT_THAT(order(), ElementsAre(3));
    // The log keeps its lines, so this check for silence has to come before the release that is
    // meant to write the message.
    EXPECT_FALSE(log.Logged("Releasing non-allocated material"));
    Manager()->ReleaseMaterial(m, models[2].get(), 0);
    EXPECT_TRUE(log.Logged("Releasing non-allocated material 'GAME/q'."));
    // An entry added from outside is found as well.
    m->GetDrawQueue().PushBack({models[1].get(), 0});
    // The entry went straight into the queue without AllocateMaterial, so the release has to find
    // it by looking at what the queue holds now.
    Manager()->ReleaseMaterial(m, models[1].get(), 0);
    EXPECT_THAT(order(), ElementsAre(3));
    models[3]->ClearPartMaterial(0);
    EXPECT_FALSE(m->IsInUse());
}

TEST_F(ResourceManager, MaterialInUseIsDestroyedOnlyByForceAndItsPartsLetGo)
{
    // Held by pointer so that the model can be destroyed in the middle of the test, before the
    // last look at the log.
    auto model = std::make_unique<cModel>();
    Manager()->CreateMaterial("GAME/used");
    model->SetMaterialByName("GAME/used");
    // Destroying by name gives up while a part still uses the material, and returns false just as
    // it does for a name that is not listed; only the log tells the two cases apart.
    EXPECT_FALSE(Manager()->DestroyMaterial("GAME/used"));
    EXPECT_TRUE(log.Logged("Cannot destroy material 'GAME/used'. Still allocated."));
    EXPECT_FALSE(Manager()->DestroyMaterial("GAME/gone"));
    EXPECT_TRUE(log.Logged("Cannot destroy material 'GAME/gone'. Material not found."));
    // Without force, the unused materials go, built-in ones included, and the one in use stays.
    Manager()->DestroyAllMaterials(false);
    EXPECT_NE(Manager()->FindMaterial("GAME/used", false), nullptr);
    EXPECT_EQ(Manager()->FindMaterial("SYSTEM/default", false), nullptr);
    EXPECT_TRUE(Manager()->DestroyMaterial(Manager()->FindMaterial("GAME/used", false), true));
    EXPECT_TRUE(log.Logged("Material 'GAME/used' still allocated. Destroying by force."));
    // Forced destruction clears the part that used the material, because otherwise the part would
    // keep a pointer to a deleted object.
    EXPECT_EQ(model->GetPartMaterial(0), nullptr);
    // The model's destructor runs after its material is gone. With the part already empty it has
    // nothing to release, which the missing log line confirms.
    model.reset();
    EXPECT_FALSE(log.Logged("Releasing non-allocated"));
}

TEST_F(ResourceManager, TeardownForcesEverythingOutAndLeavesNoPartPointingAtIt)
{
    Png("t");
    cModel model;
    Manager()->CreateMaterial("GAME/x");
    model.SetMaterialByName("GAME/x");
    model.SetTextureByName("t", 0);
    // The model outlives the device here, so its material and texture pointers must be cleared by
    // the teardown and cannot wait for the model's destructor.
    renderer->DestroyDevice();
    EXPECT_TRUE(log.Logged("Material 'GAME/x' still allocated. Destroying by force."));
    EXPECT_EQ(model.GetPartMaterial(0), nullptr);
    EXPECT_EQ(model.GetPartTexture(0, 0), nullptr);
    EXPECT_EQ(cResourceManager::GetInstance(), nullptr);
    // Models that change their material with no manager left do nothing harmful.
    model.SetMaterialByName("SYSTEM/default");
    EXPECT_EQ(model.GetPartMaterial(0), nullptr);
}

TEST_F(ResourceManager, SweepKeepsWhatIsUsedOrKeptUnmanagedUsesIncluded)
{
    // Each name stands for one case of the sweep: a managed texture in use, one marked to be kept,
    // one managed without users, one unmanaged without users, and one unmanaged but shown.
    for (const char* name : {"used", "kept", "loose", "loaded", "shown"})
        Png(name);
    cModel model, panel;
    model.SetTextureByName("used", 0);
    // The mark alone saves this texture, since nothing uses it.
    Manager()->FindTexture("kept", true)->SetKeep();
    Manager()->FindTexture("loose", true);
    Manager()->LoadTexture("loaded", kTextureMipmapped, false);
    // A texture loaded directly (not managed), shown by a model all the same.
    cTexture* shown = Manager()->LoadTexture("shown", kTextureMipmapped, false);
    panel.SetTexture(shown);
    cMaterial* m = Manager()->CreateMaterial("GAME/local");
    cTexture* local =
        Manager()->CreateTexture("GAME/local/input", 4, 4, kTextureFormatArgb32, kTextureNormal, false);
    // Being a local texture of a material counts as a use, even though no part uses the material
    // itself.
    m->AddLocalTexture(local);
    Manager()->CollectUnusedTextures();
    std::vector<std::string> left;
    for (int32_t i = 0; i < Manager()->GetTextures().Count(); ++i)
        left.push_back(Manager()->GetTextures().At(i)->GetName().CStr());
    // The list is ordered by name and not by loading: "used" was loaded first and stands last.
    // Only "loose" and "loaded" were swept.
    EXPECT_THAT(left, ElementsAre("GAME/local/input", "kept", "shown", "used"));
    EXPECT_EQ(panel.GetPartTexture(0, 0), shown);
    // Destroying a texture in use clears its users first.
    Manager()->DestroyTexture("shown");
    EXPECT_EQ(panel.GetPartTexture(0, 0), nullptr);
    Manager()->DestroyTexture("GAME/local/input");
    // Destroying a local texture also takes it out of its material's list, so the material keeps
    // no pointer to it.
    EXPECT_EQ(m->GetLocalTextures().Count(), 0);
    Manager()->DestroyTexture("not listed");
    // The unknown name changed nothing: of the four textures left by the sweep, two were destroyed
    // by name, and "kept" and "used" remain.
    EXPECT_EQ(Manager()->GetTextures().Count(), 2);
}

// A font's texture is loaded directly (unmanaged) and shown by the console's mesh: letting go of it
// forgets the remembered use without a word, as its allocation did.
TEST_F(ResourceManager, UnmanagedUsesAreLetGoQuietly)
{
    Png("system");
    cTexture* font = Manager()->LoadTexture("system", kTextureMipmapped, false);
    // Created directly and never added to the manager, so the test owns it and deletes it at the
    // end.
    cMaterial* loose = new cMaterial();
    {
        cModel mesh;
        mesh.SetTextureByName("system", 0);
        mesh.SetPartMaterial(0, loose);
        // The manager does not manage this texture, yet the use is remembered in a list on the
        // texture itself; the sweep and the clearing of users depend on such uses being known.
        EXPECT_EQ(font->GetUnmanagedUses().Count(), 1);
    }
    // The mesh was destroyed at the end of the block, and its destructor took the remembered use
    // back out.
    EXPECT_EQ(font->GetUnmanagedUses().Count(), 0);
    EXPECT_FALSE(log.Logged("Not managed")) << log.AllLines();
    delete loose;
}

// The device holds a reference to each bound texture; teardown lets go of them first, so that no
// texture is left with references it does not own.
TEST_F(ResourceManager, TeardownLeavesNoReferencesBehind)
{
    Png("cursor");
    cTexture* cursor = Manager()->FindTexture("cursor", true);
    // The Direct3D texture is fetched only after Prepare, and the assertion stops the test if
    // there is none to bind.
    cursor->Prepare();
    ASSERT_NE(cursor->GetD3DTexture(), nullptr);
    // The same texture is bound to two stages, so clearing only one of them before the release
    // would leave a reference behind.
    renderer->SetStageTexture(0, cursor->GetD3DTexture(), true);
    renderer->SetStageTexture(1, cursor->GetD3DTexture(), true);
    renderer->ShutdownDirect3D();
    EXPECT_FALSE(log.Logged("References remained")) << log.AllLines();
}

TEST_F(ResourceManager, AddingAMaterialUnderATakenNameLeavesItUnmanaged)
{
    auto* second = new cMaterial;
    Manager()->AddMaterial("SYSTEM/default", second);
    EXPECT_FALSE(second->IsManaged());
    // The first material keeps the name; the refused one is never returned by a lookup.
    EXPECT_NE(Manager()->FindMaterial("SYSTEM/default", false), second);
    EXPECT_TRUE(log.Logged("ResourceManager: Cannot add material 'SYSTEM/default'. Name already exists."));
    EXPECT_TRUE(
        log.Logged("ResourceManager[RESOURCEMANAGER]: Warning: Cannot add material 'SYSTEM/default'."));
    // The parent is set even though the name was refused, so a parent alone does not prove that a
    // material is managed. IsManaged has to be asked for that.
    EXPECT_EQ(second->GetParent(), Manager());
    // Its creator deletes it; parts holding it let go.
    cModel model;
    model.SetPartMaterial(0, second);
    delete second;
    // Deleting the material empties the part, so the model, which is destroyed later at the end of
    // the test, has no pointer left to the deleted object.
    EXPECT_EQ(model.GetPartMaterial(0), nullptr);
}

TEST_F(ResourceManager, MaterialScriptsRunOnTheirNewMaterial)
{
    // The file's path below Materials follows the material's name. The script lines name no object
    // and so act on the material being loaded.
    WriteText(Data() / "Materials/GAME/glow.vsc", "ClearStage 0\nAssignLocalToStage none 0\n");
    // Remembered because running the script makes another module current for a while; the
    // interpreter must be back at this one once the lookup returns.
    cModule* before = interpreter->GetCurrentModule();
    cMaterial* glow = Manager()->FindMaterial("GAME/glow", true);
    ASSERT_NE(glow, nullptr);
    EXPECT_TRUE(glow->IsManaged());
    EXPECT_EQ(interpreter->GetCurrentModule(), before);
    // Checked before the two commands below, which provoke messages on purpose.
    EXPECT_FALSE(log.Logged("Warning"));
    Run("LoadMaterial SYSTEM/default");
    EXPECT_TRUE(log.Logged("Cannot load material 'SYSTEM/default'. Name already exists."));
    Run("CreateMaterial GAME/glow");
    EXPECT_TRUE(log.Logged("Cannot create material 'GAME/glow'. Name already exists."));
}

TEST_F(ResourceManager, TextureCommands)
{
    Run("CreateTexture t 128 argb32 normal 1");
    cTexture* t = Manager()->FindTexture("t", false);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->GetWidth(), 128u);
    EXPECT_EQ(t->GetKind(), kTextureNormal);
    EXPECT_TRUE(t->HasChannels());
    // 128 * 128 * 4 = 65536: the single size argument gives both width and height, and the channel
    // planes asked for by the final 1 are not part of the total.
    EXPECT_EQ(Manager()->GetTextureBytes(), 65536);
    Run("CreateTexture u 4 a8 temporary");
    EXPECT_EQ(Manager()->FindTexture("u", false)->GetFormat(), kTextureFormatA8);
    Run("CreateTexture huge 100000");
    // An oversized request must leave no half-made entry under its name.
    EXPECT_FALSE(Manager()->TextureExists("huge"));

    Run("ClearTexture t FF336699");
    // Planes are ordered alpha, red, green, blue, so index 2 is the green byte 0x66 of FF336699.
    // Bytes are divided by 256, giving 102 / 256 = 0.3984.
    EXPECT_NEAR(t->GetChannels()[2][0], float(0x66) / 256.0f, 1e-6f);
    Run("ClearChannel t a 0.5");
    EXPECT_FLOAT_EQ(t->GetChannels()[0][7], 0.5f);
    log.Clear();
    Run("CopyTexture t missing");
    EXPECT_TRUE(log.Logged("'Texture 'missing' not found. "));
    Run("CopyChannel nothere a alsonot r");
    EXPECT_TRUE(log.Logged("'Texture 'nothere' not found. "));
    // Both missing names are reported; the command does not stop at the first.
    EXPECT_TRUE(log.Logged("'Texture 'alsonot' not found. "));
    Run("CreateTexture v 128 argb32 normal 1");
    Run("CopyChannel v r t a");
    // The destination comes first in the command: the alpha of t, set to 0.5 above, arrives in
    // plane 1, the red of v.
    EXPECT_FLOAT_EQ(Manager()->FindTexture("v", false)->GetChannels()[1][3], 0.5f);
    Run("CopyTexture v u point");
    // The sizes differ, 4 against 128, so the copy has to resample. With "point" it may do so;
    // with "off" the same copy is refused.
    EXPECT_FALSE(log.Logged("Resampling needed"));
    Run("CopyTexture v u off");
    EXPECT_TRUE(log.Logged("Copy from 'u' failed! Resampling needed."));

    Png("file");
    Run("LoadTexture file temporary 1");
    EXPECT_EQ(Manager()->FindTexture("file", false)->GetKind(), kTextureTemporary);
    Run("DestroyTexture v");
    EXPECT_FALSE(Manager()->TextureExists("v"));
    Run("Spawn Fractal terrain");
    EXPECT_TRUE(log.Logged("ResourceManager: Cannot spawn generator. Generator class 'Fractal' not found."));
    Run("DestroyAllTextures");
    EXPECT_EQ(Manager()->GetTextures().Count(), 0);
    EXPECT_EQ(Manager()->GetTextureBytes(), 0);
}

TEST_F(ResourceManager, GeneratorsSpawnFromTheirClassAndGoWithTheManager)
{
    // The callback gets the name typed after the class and returns a new module. The manager
    // becomes its parent and removes it on Despawn, so the test deletes nothing.
    Manager()->AddGeneratorClass("TextureGenerator",
                                 [](const cString& name)
                                 {
                                     auto* g = new cModule;
                                     g->SetName(name);
                                     return g;
                                 });
    Run("Spawn TextureGenerator one");
    Run("Spawn TextureGenerator two");
    ASSERT_NE(Manager()->FindGenerator("one"), nullptr);
    EXPECT_EQ(Manager()->FindGenerator("one")->GetParent(), Manager());
    Run("Despawn one");
    EXPECT_EQ(Manager()->FindGenerator("one"), nullptr);
    Run("DespawnAll");
    EXPECT_EQ(Manager()->FindGenerator("two"), nullptr);
}

TEST_F(ResourceManager, BrandLogosComeFromDiskListedButNotManaged)
{
    // Each picture has its own size, so the loaded width shows which file was taken. Number 2 is
    // left out on purpose, to put a gap in the row.
    WriteJpg(folder.Path() / "branding/splash1.jpg", 64, 64, 0x102030);
    WriteJpg(folder.Path() / "branding/splash1w.jpg", 32, 32, 0x102030);
    WriteJpg(folder.Path() / "branding/splash3.jpg", 16, 16, 0x102030);
    Manager()->LoadBrandLogos();
    EXPECT_TRUE(log.Logged("Loading brand logo 1."));
    // The attempt is logged although there is no such file, and the gap does not end the loading,
    // since logo 3 is found below.
    EXPECT_TRUE(log.Logged("Loading brand logo 2."));
    cTexture* one = Manager()->FindTexture("brandlogo1", false);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->GetImageWidth(), 64); // a 1600-unit screen takes the narrow picture
    EXPECT_FALSE(one->IsManaged());
    EXPECT_EQ(one->GetParent(), nullptr);
    EXPECT_FALSE(Manager()->TextureExists("brandlogo2"));
    EXPECT_TRUE(Manager()->TextureExists("brandlogo3"));
    // Two logos were loaded, and each counts as 1024 x 1024 at 4 bytes although the pictures are
    // 64 and 16 wide.
    EXPECT_EQ(Manager()->GetTextureBytes(), 2 * 1024 * 1024 * 4);
    // Unused, they go with the next sweep.
    Manager()->CollectUnusedTextures();
    EXPECT_EQ(Manager()->GetTextures().Count(), 0);
}
} // namespace
