// cResourceManager.h -- the registry that shares textures and materials by name and counts their users
#pragma once
#include <cstdint>
#include <functional>

#include "kernel/cModule.h"
#include "kernel/cNamedList.h"
#include "kernel/cString.h"

class cCommand;
class cMaterial;
class cModel;
class cTexture;

// One per renderer device ("ResourceManager", type "RESOURCEMANAGER"), a child module of the renderer.
// Ownership: it owns every texture and material in its lists and every spawned generator; all of them
// are its child modules too, except the brand logos, which are only listed. Destroying a texture or a
// material first clears it out of every model part and material that still holds it, so nothing is ever
// left pointing at a freed one.
class cResourceManager : public cModule
{
  public:
    cResourceManager();
    // Shutdown when still initialised, then frees the lists.
    ~cResourceManager() override;

    void ExecuteCommand(cCommand* command) override;

    // Lookup and creation; names compare byte for byte.
    // The listed texture, or with load its file loaded (mipmapped, no planes) and marked managed.
    cTexture* FindTexture(const cString& name, bool load);
    cMaterial* FindMaterial(const cString& name, bool load);
    bool TextureExists(const cString& name) const;
    // Replaces a listed texture of that name (its users let it go first), loads the file and lists the
    // new texture, unmanaged. A file that fails leaves an empty texture listed under the name.
    cTexture* LoadTexture(const cString& name, const cString& file, int32_t kind, bool withChannels);
    cTexture* LoadTexture(const cString& name, int32_t kind, bool withChannels)
    {
        return LoadTexture(name, name, kind, withChannels);
    }
    cTexture* CreateTexture(const cString& name, uint32_t width, uint32_t height, int32_t format,
                            int32_t kind, bool withChannels);
    cMaterial* CreateMaterial(const cString& name);
    // Takes the material over under name (managed, a child); a taken name leaves it unmanaged.
    void AddMaterial(const cString& name, cMaterial* material);
    // Runs "Materials/" + name + ".vsc" on a new material of that name.
    void LoadMaterial(const cString& name);
    // The seven "SYSTEM/..." materials; once.
    void CreateBuiltinMaterials();

    // User bookkeeping, called by models when a part's material or stage texture changes.
    void AllocateMaterial(cMaterial* material, cModel* model, int32_t part);
    void ReleaseMaterial(cMaterial* material, cModel* model, int32_t part);
    void AllocateTexture(cTexture* texture, cModel* model, int32_t part, int32_t stage);
    void ReleaseTexture(cTexture* texture, cModel* model, int32_t part, int32_t stage);
    // Uses of unmanaged textures and materials: not counted, only remembered so that destroying them
    // clears the parts that hold them.
    void NoteTextureUse(cTexture* texture, cModel* model, int32_t part, int32_t stage);
    void NoteMaterialUse(cMaterial* material, cModel* model, int32_t part);
    void ForgetMaterialUse(cMaterial* material, cModel* model, int32_t part);

    // Destruction.
    void DestroyTexture(cTexture* texture);
    // A name that is not listed leaves everything untouched.
    void DestroyTexture(const cString& name);
    void DestroyAllTextures();
    // Destroys every texture nothing uses (managed users, unmanaged uses and materials all count)
    // unless it is kept.
    void CollectUnusedTextures();
    // Refuses a material still in use unless forced.
    bool DestroyMaterial(cMaterial* material, bool force);
    bool DestroyMaterial(const cString& name);
    void DestroyAllMaterials(bool force);
    void Shutdown();

    // Device loss: dynamic and render-target textures let their device textures go, and get them back.
    void ReleaseDeviceTextures();
    void RestoreDeviceTextures();

    // Texture generators: no class is registered by the game, so spawning reports the missing class.
    cModule* SpawnGenerator(const cString& className, const cString& name);
    void DespawnGenerator(const cString& name);
    void DespawnAllGenerators();
    cModule* FindGenerator(const cString& name) const;
    void RemoveGenerator(cModule* generator);
    // Registers a generator class: spawn makes a new generator of it with the given name.
    void AddGeneratorClass(const cString& className, std::function<cModule*(const cString&)> spawn);

    // The splash pictures "brandlogo1" to "brandlogo3", listed but not managed.
    void LoadBrandLogos();

    bool IsInitialised() const { return mInitialised; }
    bool IsShutDown() const { return mShutDown; }
    const cNamedList& GetMaterials() const { return mMaterials; }
    const cNamedList& GetTextures() const { return mTextures; }
    int32_t GetTextureBytes() const { return mTextureBytes; }
    void SetLowDetail(bool on) { mLowDetail = on; }
    bool IsLowDetail() const { return mLowDetail; }
    const cString& GetTextureFolder() const { return mTextureFolder; }

    static cResourceManager* GetInstance();

  private:
    void RegisterCommands();
    // The texture listed under exactly that name, without loading; logs the commands' warning.
    cTexture* LookUpForCommand(const cString& name);
    void ListTexture(cTexture* texture, const cString& name, bool asChild);
    void AddTextureBytes(const cTexture* texture, int32_t sign);

    bool mInitialised = false;
    bool mShutDown = false;
    cNamedList mMaterials;
    cNamedList mGeneratorClasses;
    cNamedList mTextures;
    cNamedList mSpawnedGenerators;
    int32_t mTextureBytes = 0;
    bool mLowDetail = false;
    cString mTextureFolder = "textures";
};
