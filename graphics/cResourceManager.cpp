// cResourceManager.cpp -- textures and materials by name: lookup, loading, users, destruction, commands
#include "graphics/cResourceManager.h"

#include "graphics/cMaterial.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "graphics/cTexture.h"
#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"

#include <functional>

// Scripted surface of the type: command ids and templates in their order of registration, then the
// constants of the type.
namespace
{
// Keeps textures, materials and spawned generators in lists searched by name, with itself as
// parent module of nearly all of them. A lookup may load what is missing; a load or creation ends
// in one of the lists, and models then register their use by part and, for textures, by stage. A
// material with registered uses resists unforced destruction. CreateBuiltinMaterials marks the
// manager initialised and Shutdown empties it again. Script commands enter through ExecuteCommand
// and run the same methods as C++ callers.
enum
{
    kCmdLoadMaterial = 0,
    kCmdCreateMaterial = 1,
    kCmdDestroyMaterial = 2,
    kCmdDestroyAllMaterials = 3,
    kCmdCreateTexture = 4,
    kCmdLoadTexture = 5,
    kCmdCopyTexture = 6,
    kCmdClearTexture = 7,
    kCmdDestroyTexture = 8,
    kCmdDestroyAllTextures = 9,
    kCmdSpawn = 10,
    kCmdDespawn = 11,
    kCmdDespawnAll = 12,
    kCmdCopyChannel = 13,
    kCmdClearChannel = 14,
};
// The position of each word after the command name is the argument index ExecuteCommand reads: for
// CreateTexture, 0 is the name, 1 the size, 2 the format, 3 the kind and 4 the channel flag.
// Reordering a template means changing its case too.
const cCommandTemplate kManagerCommands[] = {
    {kCmdCreateMaterial, "CreateMaterial null"},
    {kCmdLoadMaterial, "LoadMaterial null"},
    {kCmdDestroyMaterial, "DestroyMaterial null"},
    {kCmdDestroyAllMaterials, "DestroyAllMaterials"},
    {kCmdSpawn, "Spawn null null"},
    {kCmdDespawn, "Despawn null"},
    {kCmdDespawnAll, "DespawnAll"},
    {kCmdCreateTexture, "CreateTexture null 256 argb32 mipmapped 0"},
    {kCmdLoadTexture, "LoadTexture null mipmapped 0"},
    {kCmdDestroyTexture, "DestroyTexture null"},
    {kCmdDestroyAllTextures, "DestroyAllTextures"},
    {kCmdCopyTexture, "CopyTexture null null off"},
    {kCmdClearTexture, "ClearTexture null FF000000"},
    {kCmdCopyChannel, "CopyChannel null a null a off"},
    {kCmdClearChannel, "ClearChannel null a 0"},
};
const struct
{
    int32_t value;
    const char* name;
} kManagerConstants[] = {
    {kTextureFormatA8, "a8"},
    {kTextureFormatArgb32, "argb32"},
    {kTextureNormal, "normal"},
    {kTextureMipmapped, "mipmapped"},
    {kTextureTemporary, "temporary"},
    {kChannelAlpha, "a"},
    {kChannelRed, "r"},
    {kChannelGreen, "g"},
    {kChannelBlue, "b"},
    {kChannelColor, "c"},
    {kChannelAll, "all"},
    {kCopyFilterOff, "off"},
    {kCopyFilterPoint, "point"},
    {kCopyFilterLinear, "linear"},
};

// The largest square the CreateTexture command makes: its byte count must fit the int32 total.
constexpr int32_t kMaxCommandTextureSize = 16384;

// Set by the constructor, so the latest manager built wins; null before the first one and after
// that one is destroyed.
cResourceManager* gResourceManager = nullptr;

// A registered generator class: its name and how it spawns a named generator.
class cGeneratorClass : public cSearchable
{
  public:
    cGeneratorClass(const cString& name, std::function<cModule*(const cString&)> spawn)
        : cSearchable(name), mSpawn(std::move(spawn))
    {
    }
    cModule* Spawn(const cString& name) const { return mSpawn(name); }

  private:
    std::function<cModule*(const cString&)> mSpawn;
};

bool SameUser(const cTextureUser& u, const cModel* model, int32_t part, int32_t stage)
{
    return u.model == model && u.part == part && u.stage == stage;
}

// Removes every matching record, not only one: a use allocated twice is gone after a single
// release, which then returns 2. Walking from the end keeps the indices still to be visited valid
// after RemoveAt.
int32_t RemoveUser(cArray<cTextureUser>& list, const cModel* model, int32_t part, int32_t stage)
{
    int32_t removed = 0;
    for (int32_t i = list.Count() - 1; i >= 0; --i)
        if (SameUser(list.At(i), model, part, stage))
        {
            list.RemoveAt(i);
            ++removed;
        }
    return removed;
}

// Relies on the channel constants being consecutive, with kChannelAlpha the lowest and kChannelAll
// the highest; a selector added outside that span would be refused.
bool ValidSelector(int32_t s)
{
    return s >= kChannelAlpha && s <= kChannelAll;
}
} // namespace

cResourceManager::cResourceManager()
{
    SetName("ResourceManager");
    SetType("RESOURCEMANAGER");
    RegisterCommands();
    gResourceManager = this;
}

cResourceManager::~cResourceManager()
{
    if (mInitialised)
        Shutdown();
    // Generators go while the manager can still detach each one and take it off the list; the
    // class objects, allocated in AddGeneratorClass, follow.
    DespawnAllGenerators();
    mGeneratorClasses.DeleteAll();
    mMaterials.Free();
    mTextures.Free();
    mSpawnedGenerators.Free();
    mGeneratorClasses.Free();
    // A manager built later may have taken the pointer over, and that one must stay reachable.
    if (gResourceManager == this)
        gResourceManager = nullptr;
}

cResourceManager* cResourceManager::GetInstance()
{
    return gResourceManager;
}

void cResourceManager::RegisterCommands()
{
    if (!NeedsCommands())
        return;
    AddCommands(kManagerCommands);
    for (const auto& c : kManagerConstants)
        AddConstant(c.value, c.name);
}

// ---- lookup and creation

cTexture* cResourceManager::FindTexture(const cString& name, bool load)
{
    cTexture* texture = mTextures.FindAs<cTexture>(name);
    if (!texture && load)
    {
        LoadTexture(name, name, kTextureMipmapped, false);
        // Searched again by name instead of taking the returned pointer: attaching may have
        // changed the name, and a texture listed under another one does not count as found. Only a
        // texture loaded here is marked managed by this lookup; one already listed keeps its
        // state.
        texture = mTextures.FindAs<cTexture>(name);
        if (texture)
            texture->SetManaged(true);
    }
    return texture;
}

cMaterial* cResourceManager::FindMaterial(const cString& name, bool load)
{
    cMaterial* material = mMaterials.FindAs<cMaterial>(name);
    if (!material && load)
    {
        LoadMaterial(name);
        material = mMaterials.FindAs<cMaterial>(name);
        if (material)
            material->SetManaged(true);
    }
    return material;
}

bool cResourceManager::TextureExists(const cString& name) const
{
    return mTextures.Find(name) != nullptr;
}

void cResourceManager::AddTextureBytes(const cTexture* texture, int32_t sign)
{
    // Counts 4 bytes per texel whatever the format, so a 256 x 256 texture is 262144 bytes even as
    // a8. Adding and removing use the same formula, so the total balances only while a listed
    // texture keeps its size.
    int64_t bytes = int64_t(texture->GetWidth()) * texture->GetHeight() * 4;
    mTextureBytes = int32_t(int64_t(mTextureBytes) + sign * bytes);
}

void cResourceManager::ListTexture(cTexture* texture, const cString& name, bool asChild)
{
    texture->SetName(name);
    // The child list may raise a clashing name; the texture list then takes the name it ends with.
    if (asChild)
        texture->AttachTo(this);
    mTextures.Insert(texture);
}

cTexture* cResourceManager::LoadTexture(const cString& name, const cString& file, int32_t kind,
                                        bool withChannels)
{
    // The old texture is destroyed before the new one is made, which frees the name in both lists.
    // Parts that held it are cleared, not moved over to the replacement.
    if (cTexture* old = mTextures.FindAs<cTexture>(name))
        DestroyTexture(old);
    auto* texture = new cTexture;
    texture->LoadFromPak(file, name, kind, withChannels);
    AddTextureBytes(texture, +1);
    ListTexture(texture, name, true);
    return texture;
}

cTexture* cResourceManager::CreateTexture(const cString& name, uint32_t width, uint32_t height,
                                          int32_t format, int32_t kind, bool withChannels)
{
    if (cTexture* old = mTextures.FindAs<cTexture>(name))
        DestroyTexture(old);
    auto* texture = new cTexture;
    texture->Create(name, width, height, format, kind, withChannels);
    AddTextureBytes(texture, +1);
    ListTexture(texture, name, true);
    return texture;
}

cMaterial* cResourceManager::CreateMaterial(const cString& name)
{
    // Unlike a texture, an existing material is kept, and the caller gets null.
    if (mMaterials.Find(name))
    {
        Log(3, "Cannot create material '" + name + "'. Name already exists.");
        return nullptr;
    }
    auto* material = new cMaterial;
    AddMaterial(name, material);
    return material;
}

void cResourceManager::AddMaterial(const cString& name, cMaterial* material)
{
    if (!material || material->IsManaged())
        return;
    material->SetName(name);
    material->SetManaged(true);
    material->GetDrawQueue().Clear();
    // Checked before attaching, as AttachTo can change the name. On a clash the material still
    // becomes a child here but stays unmanaged and off the list, so FindMaterial keeps giving the
    // older one.
    bool taken = mMaterials.Find(name) != nullptr;
    if (taken)
    {
        ::Log(0, "ResourceManager: Cannot add material '" + name + "'. Name already exists.");
        Log(3, "Cannot add material '" + name + "'. Name already exists.");
        material->SetManaged(false);
    }
    material->AttachTo(this);
    if (!taken)
        mMaterials.Insert(material);
}

void cResourceManager::LoadMaterial(const cString& name)
{
    if (mMaterials.Find(name))
    {
        Log(3, "Cannot load material '" + name + "'. Name already exists.");
        return;
    }
    cFileSystem* files = GetFileSystem();
    cInterpreter* interpreter = GetInterpreter();
    cString script = "Materials/" + name;
    // Opened only to learn whether the script exists; RunFile is given the path without the
    // extension.
    cDataFile* file = files ? files->Open(script + ".vsc") : nullptr;
    if (file && file->Exists() && interpreter)
    {
        cMaterial* material = CreateMaterial(name);
        cModule* previous = interpreter->GetCurrentModule();
        // The script sets up whatever module is current, so the new material must be current while
        // it runs. The earlier module is put back afterwards, so a script that loads a material on
        // its way goes on with its own module.
        interpreter->SetCurrentModule(material);
        interpreter->RunFile(script);
        interpreter->SetCurrentModule(previous);
    }
    else
        Log(3, "Material '" + name + "' not found.");
    if (file)
        files->Close(file);
}

void cResourceManager::CreateBuiltinMaterials()
{
    // The flag is set at the end of this method and cleared by Shutdown, so a second call makes
    // nothing until then.
    if (mInitialised)
        return;
    auto make = [this](const char* name, const std::function<void(cMaterial&)>& setUp)
    {
        auto* m = new cMaterial;
        setUp(*m);
        AddMaterial(name, m);
    };
    auto lighted = [](cMaterial& m)
    {
        m.GetRenderStates().lighting = 1;
        m.GetColors().diffuse = 0xFFFFFFFF;
        m.GetColors().ambient = 0xFF303030;
        m.GetStage(0).colorOp = 5;
    };
    make("SYSTEM/default", [](cMaterial&) {});
    make("SYSTEM/blended",
         [](cMaterial& m)
         {
             m.GetRenderStates().alphaBlend = 1;
             m.GetRenderStates().zWrite = 0;
         });
    make("SYSTEM/blendedgui",
         [](cMaterial& m)
         {
             m.GetRenderStates().alphaBlend = 1;
             m.GetRenderStates().alphaReference = 4;
             m.SetExcluded();
         });
    make("SYSTEM/additivegui",
         [](cMaterial& m)
         {
             m.GetRenderStates().alphaBlend = 1;
             m.GetRenderStates().sourceBlend = 5;
             m.GetRenderStates().destBlend = 2;
             m.GetRenderStates().alphaReference = 4;
             m.SetExcluded();
         });
    make("SYSTEM/lighted", lighted);
    make("SYSTEM/lightedwrap",
         [&](cMaterial& m)
         {
             lighted(m);
             m.GetRenderStates().addressU = 1;
             m.GetRenderStates().addressV = 1;
         });
    make("SYSTEM/blendedlighted",
         [](cMaterial& m)
         {
             m.GetRenderStates().lighting = 1;
             m.SetTwoSided(true);
             m.GetRenderStates().alphaBlend = 1;
             m.GetRenderStates().alphaReference = 64;
             m.GetRenderStates().zWrite = 1;
             m.GetStage(0).colorOp = 5;
             m.GetColors().diffuse = 0xFFFFFFFF;
         });
    Log(0, "Initialized.");
    mInitialised = true;
}

// ---- users

void cResourceManager::AllocateMaterial(cMaterial* material, cModel* model, int32_t part)
{
    if (!material)
        return;
    if (!material->IsManaged())
    {
        Log(3, "Cannot allocate material '" + material->GetName() + "'. Not managed.");
        return;
    }
    // The draw queue doubles as the list of users: an entry made here is what makes
    // DestroyMaterial refuse without force.
    material->Enqueue(model, part);
}

void cResourceManager::ReleaseMaterial(cMaterial* material, cModel* model, int32_t part)
{
    if (!material)
        return;
    if (!material->IsManaged())
    {
        material->ForgetUnmanagedUse(model, part);
        Log(3, "Cannot release material '" + material->GetName() + "'. Not managed.");
        return;
    }
    const int32_t removed = material->Dequeue(model, part);
    // A use noted while the material was unmanaged goes too.
    material->ForgetUnmanagedUse(model, part);
    if (!removed)
        Log(3, "Releasing non-allocated material '" + material->GetName() + "'.");
}

void cResourceManager::AllocateTexture(cTexture* texture, cModel* model, int32_t part, int32_t stage)
{
    if (!texture)
        return;
    if (!texture->IsManaged())
    {
        Log(3, "Cannot allocate texture '" + texture->GetName() + "'. Not managed.");
        return;
    }
    texture->GetUsers().PushBack({model, part, stage});
}

void cResourceManager::ReleaseTexture(cTexture* texture, cModel* model, int32_t part, int32_t stage)
{
    if (!texture)
        return;
    // Either list may hold the record: a texture can become managed while parts use it.
    int32_t unmanaged = RemoveUser(texture->GetUnmanagedUses(), model, part, stage);
    if (!texture->IsManaged())
    {
        Log(3, "Cannot release texture '" + texture->GetName() + "'. Not managed.");
        return;
    }
    // RemoveUser stands left of the && so that it runs in every case; the warning comes only when
    // neither list held the use.
    if (!RemoveUser(texture->GetUsers(), model, part, stage) && !unmanaged)
        Log(3, "Releasing non-allocated texture '" + texture->GetName() + "'.");
}

void cResourceManager::NoteTextureUse(cTexture* texture, cModel* model, int32_t part, int32_t stage)
{
    // Records a use that AllocateTexture would turn down because the texture is unmanaged;
    // ReleaseTexture looks in this list as well.
    if (texture)
        texture->GetUnmanagedUses().PushBack({model, part, stage});
}

void cResourceManager::NoteMaterialUse(cMaterial* material, cModel* model, int32_t part)
{
    if (material)
        material->NoteUnmanagedUse(model, part);
}

void cResourceManager::ForgetMaterialUse(cMaterial* material, cModel* model, int32_t part)
{
    if (material)
        material->ForgetUnmanagedUse(model, part);
}

// ---- destruction

void cResourceManager::DestroyTexture(cTexture* texture)
{
    if (!texture)
        return;
    AddTextureBytes(texture, -1);
    // Brand logos are listed without being children, so the parent is checked before RemoveChild.
    // The texture leaves both lists before the delete, so neither keeps a dangling pointer.
    if (texture->GetParent() == this)
        RemoveChild(texture);
    mTextures.RemoveElement(texture);
    // Its destructor clears every part and material that still holds it.
    delete texture;
}

void cResourceManager::DestroyTexture(const cString& name)
{
    DestroyTexture(mTextures.FindAs<cTexture>(name));
}

void cResourceManager::DestroyAllTextures()
{
    while (mTextures.Count())
        DestroyTexture(mTextures.AtAs<cTexture>(mTextures.Count() - 1));
}

void cResourceManager::CollectUnusedTextures()
{
    // The index moves on only past a texture that stays. With A unused and B in use, A goes at
    // index 0, B slides into its place and is tested there next.
    for (int32_t i = 0; i < mTextures.Count();)
    {
        cTexture* texture = mTextures.AtAs<cTexture>(i);
        if (!texture->IsInUse() && !texture->IsKept())
            DestroyTexture(texture);
        else
            ++i;
    }
}

bool cResourceManager::DestroyMaterial(cMaterial* material, bool force)
{
    if (!material)
        return false;
    if (!material->IsManaged())
    {
        Log(2, "Cannot destroy material '" + material->GetName() + "'. Not managed.");
        return false;
    }
    if (material->GetDrawQueue().Count())
    {
        if (!force)
        {
            Log(3, "Cannot destroy material '" + material->GetName() + "'. Still allocated.");
            return false;
        }
        Log(2, "Material '" + material->GetName() + "' still allocated. Destroying by force.");
    }
    if (material->GetParent() == this)
        RemoveChild(material);
    mMaterials.RemoveElement(material);
    material->SetManaged(false);
    // Its destructor clears every part that still holds it.
    delete material;
    return true;
}

bool cResourceManager::DestroyMaterial(const cString& name)
{
    cMaterial* material = mMaterials.FindAs<cMaterial>(name);
    if (!material)
    {
        Log(2, "Cannot destroy material '" + name + "'. Material not found.");
        return false;
    }
    return DestroyMaterial(material, false);
}

void cResourceManager::DestroyAllMaterials(bool force)
{
    // Refused materials are stepped over, so the loop ends even when some stay: with A allocated,
    // B free and no force, A is refused at 0, B is destroyed at 1, and the remaining count of 1
    // stops the loop.
    for (int32_t i = 0; i < mMaterials.Count();)
        if (!DestroyMaterial(mMaterials.AtAs<cMaterial>(i), force))
            ++i;
}

void cResourceManager::Shutdown()
{
    // Does nothing before CreateBuiltinMaterials has run or after an earlier Shutdown, so an
    // explicit call and the destructor do not repeat the work.
    if (!mInitialised)
        return;
    // Forced, so materials still queued go too. They come before the textures because they can
    // hold some, which leaves the texture destructors less to clear.
    DestroyAllMaterials(true);
    DestroyAllTextures();
    mInitialised = false;
    mShutDown = true;
}

void cResourceManager::ReleaseDeviceTextures()
{
    for (int32_t i = 0; i < mTextures.Count(); ++i)
    {
        cTexture* texture = mTextures.AtAs<cTexture>(i);
        // Direct3D 9 cannot reset a device while resources of the default pool exist, and render
        // targets and dynamic textures live there. The texture object itself stays listed, ready
        // for RestoreDeviceTextures.
        if (texture->GetKind() == kTextureDynamic || texture->GetKind() == kTextureRenderTarget)
            texture->Unprepare();
    }
}

void cResourceManager::RestoreDeviceTextures()
{
    for (int32_t i = 0; i < mTextures.Count(); ++i)
    {
        cTexture* texture = mTextures.AtAs<cTexture>(i);
        // Must pick the same kinds as ReleaseDeviceTextures, or a texture unprepared there would
        // not be prepared again after the reset.
        if (texture->GetKind() == kTextureDynamic || texture->GetKind() == kTextureRenderTarget)
            texture->Prepare();
    }
}

// ---- generators

void cResourceManager::AddGeneratorClass(const cString& className,
                                         std::function<cModule*(const cString&)> spawn)
{
    // The first registration of a name wins. An empty function is refused here because calling one
    // in Spawn would throw std::bad_function_call.
    if (!spawn || mGeneratorClasses.Find(className))
        return;
    mGeneratorClasses.Insert(new cGeneratorClass(className, std::move(spawn)));
}

cModule* cResourceManager::SpawnGenerator(const cString& className, const cString& name)
{
    auto* generatorClass = mGeneratorClasses.FindAs<cGeneratorClass>(className);
    if (!generatorClass)
    {
        Log(3, "ResourceManager: Cannot spawn generator. Generator class '" + className + "' not found.");
        return nullptr;
    }
    cModule* generator = generatorClass->Spawn(name);
    if (!generator)
        return nullptr;
    generator->AttachTo(this);
    // Inserted after attaching, since the child list may change a clashing name; FindGenerator and
    // DespawnGenerator need the final one.
    mSpawnedGenerators.Insert(generator);
    return generator;
}

cModule* cResourceManager::FindGenerator(const cString& name) const
{
    return static_cast<cModule*>(mSpawnedGenerators.Find(name));
}

void cResourceManager::RemoveGenerator(cModule* generator)
{
    if (!generator)
        return;
    if (generator->GetParent() == this)
        RemoveChild(generator);
    mSpawnedGenerators.RemoveElement(generator);
    delete generator;
}

void cResourceManager::DespawnGenerator(const cString& name)
{
    RemoveGenerator(FindGenerator(name));
}

void cResourceManager::DespawnAllGenerators()
{
    while (mSpawnedGenerators.Count())
        RemoveGenerator(static_cast<cModule*>(mSpawnedGenerators.At(mSpawnedGenerators.Count() - 1)));
}

// ---- brand logos

void cResourceManager::LoadBrandLogos()
{
    cRenderer* renderer = cRenderer::GetInstance();
    // The virtual width is at least 1600: a 1920 x 1080 screen gives 1920 x 1200 / 1080 = 2133 and
    // takes the wide picture, while 1280 x 1024 gives 1500, raised to 1600, and does not. The
    // texture limit must also exceed 1024.
    bool wide = renderer && renderer->GetVirtualWidth() >= 1920 && gMaxTextureSize > 1024;
    const char* files[3] = {wide ? "branding/splash1w.jpg" : "branding/splash1.jpg", "branding/splash2.jpg",
                            "branding/splash3.jpg"};
    for (int32_t i = 0; i < 3; ++i)
    {
        cString number = cString::FromInt(i + 1);
        Log(0, "Loading brand logo " + number + ".");
        cString name = "brandlogo" + number;
        auto* texture = new cTexture;
        // Loaded before the old logo is touched, so a file that fails leaves an earlier logo of
        // that name in place, and the loop goes on to the next.
        if (!texture->LoadFromFile(files[i], name))
        {
            delete texture;
            continue;
        }
        if (cTexture* old = mTextures.FindAs<cTexture>(name))
            DestroyTexture(old);
        // Not made a child, so the child list cannot alter the name, and the search above finds
        // this logo again on a later load.
        ListTexture(texture, name, false);
        AddTextureBytes(texture, +1);
    }
}

// ---- commands

cTexture* cResourceManager::LookUpForCommand(const cString& name)
{
    cTexture* texture = mTextures.FindAs<cTexture>(name);
    if (!texture)
        Log(3, "'Texture '" + name + "' not found. ");
    return texture;
}

void cResourceManager::ExecuteCommand(cCommand* command)
{
    auto text = [command](int32_t i) { return command->GetArgument(i)->GetText(); };
    auto number = [command](int32_t i) { return command->GetArgument(i)->GetInt(); };
    switch (command->GetId())
    {
    case kCmdLoadMaterial:
        LoadMaterial(text(0));
        break;
    case kCmdCreateMaterial:
        CreateMaterial(text(0));
        break;
    case kCmdDestroyMaterial:
        DestroyMaterial(text(0));
        break;
    case kCmdDestroyAllMaterials:
        // Unforced: a script cannot remove a material that is still allocated, while
        // DestroyAllTextures below spares nothing.
        DestroyAllMaterials(false);
        break;
    case kCmdCreateTexture:
    {
        int32_t size = number(1);
        // At the limit, 16384 x 16384 x 4 is 1073741824 bytes, under the int32 maximum of
        // 2147483647; 32768 a side would give 4294967296. Negative sizes must be stopped before
        // the cast to uint32_t makes them huge.
        if (size < 1 || size > kMaxCommandTextureSize)
        {
            Log(3, "Cannot create texture '" + text(0) + "'. Size out of range.");
            break;
        }
        CreateTexture(text(0), uint32_t(size), uint32_t(size), number(2), number(3), number(4) != 0);
        break;
    }
    case kCmdLoadTexture:
        LoadTexture(text(0), text(0), number(1), number(2) != 0);
        break;
    case kCmdCopyTexture:
    {
        cTexture* dest = LookUpForCommand(text(0));
        cTexture* source = LookUpForCommand(text(1));
        if (dest && source)
            dest->CopyChannel(source, kChannelAll, kChannelAll, number(2));
        break;
    }
    case kCmdClearTexture:
        if (cTexture* texture = LookUpForCommand(text(0)))
            texture->ClearColor(command->GetArgument(1)->GetHex());
        break;
    case kCmdDestroyTexture:
        DestroyTexture(text(0));
        break;
    case kCmdDestroyAllTextures:
        DestroyAllTextures();
        break;
    case kCmdSpawn:
        SpawnGenerator(text(0), text(1));
        break;
    case kCmdDespawn:
        DespawnGenerator(text(0));
        break;
    case kCmdDespawnAll:
        DespawnAllGenerators();
        break;
    case kCmdCopyChannel:
    {
        cTexture* dest = LookUpForCommand(text(0));
        cTexture* source = LookUpForCommand(text(2));
        // The command gives the destination and its channel first, while the call takes the source
        // channel before the destination channel, hence argument 3 before 1. "CopyChannel glow a
        // noise r off" reads red of noise and writes alpha of glow. A selector out of range drops
        // the command without a log line.
        if (dest && source && ValidSelector(number(1)) && ValidSelector(number(3)))
            dest->CopyChannel(source, number(3), number(1), number(4));
        break;
    }
    case kCmdClearChannel:
        if (cTexture* texture = LookUpForCommand(text(0)))
            texture->ClearChannel(number(1), command->GetArgument(2)->GetValue());
        break;
    default:
        break;
    }
}
