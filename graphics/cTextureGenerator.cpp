// cTextureGenerator.cpp -- base of the scripted modules that compute textures procedurally
#include "graphics/cTextureGenerator.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"

// Serves textures by name to modules that compute their texels. The static helpers both go through
// the resource manager's single instance and return null when there is none.
cTextureGenerator::cTextureGenerator()
{
    SetType("TEXTUREGENERATOR");
    SetName("TextureGenerator");
}

// Makes a plain cTextureGenerator; a derived class has to override this to spawn its own kind.
cTextureGenerator* cTextureGenerator::Spawn(const cString& name)
{
    cTextureGenerator* generator = new cTextureGenerator;
    generator->SetName(name);
    return generator;
}

cTexture* cTextureGenerator::LookupTexture(const cString& name)
{
    cResourceManager* manager = cResourceManager::GetInstance();
    return manager ? manager->FindTexture(name, false) : nullptr;
}

cTexture* cTextureGenerator::GetOrCreateTexture(int32_t size, const cString& name, int32_t format,
                                                int32_t kind)
{
    cResourceManager* manager = cResourceManager::GetInstance();
    // Checked before the casts below: -1 as uint32_t would ask for 4294967295 texels a side.
    if (!manager || size < 1)
        return nullptr;
    cTexture* texture = manager->FindTexture(name, false);
    if (!texture)
        texture = manager->CreateTexture(name, uint32_t(size), uint32_t(size), format, kind, true);
    else if (texture->GetWidth() != uint32_t(size) || texture->GetHeight() != uint32_t(size) ||
             texture->GetFormat() != format || texture->GetKind() != kind)
    {
        // Refills the same object, so pointers that parts and materials hold to it stay valid. A
        // listed 256 texture asked for at 512 takes this path.
        texture->ReleaseAll();
        texture->Create(name, uint32_t(size), uint32_t(size), format, kind, true);
    }
    if (!texture)
        return nullptr;
    // A listed texture that matches in size, format and kind may still have been made without
    // planes.
    if (!texture->HasChannels())
        texture->CreateChannels();
    texture->SetManaged(true);
    return texture;
}
