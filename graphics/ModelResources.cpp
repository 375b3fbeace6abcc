// ModelResources.cpp -- how models reach the resource manager and read their textures
#include "graphics/ModelResources.h"

#include "graphics/cMaterial.h"
#include "graphics/cRenderer.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"

namespace
{
// Carries the requests of models to the resource manager, the renderer and the graphics device,
// and copes with each of these being absent. Every use of a material or texture is recorded either
// by the manager or on the resource itself. The choice is made afresh at each call, so a release
// finds its record only if the manager's presence and the resource's managed state are as they
// were at allocation. The remaining functions read texture measures, count skinned meshes and
// create buffers.
cResourceManager* Manager()
{
    return cResourceManager::GetInstance();
}
} // namespace

cMaterial* ModelFindMaterial(const cString& name)
{
    cResourceManager* manager = Manager();
    return manager ? manager->FindMaterial(name, true) : nullptr;
}

cTexture* ModelFindTexture(const cString& name)
{
    cResourceManager* manager = Manager();
    return manager ? manager->FindTexture(name, true) : nullptr;
}

// Managed materials and textures count their users through the manager; uses of unmanaged ones are
// remembered all the same, so that destroying them clears the parts that hold them.
void ModelAllocateMaterial(cMaterial* material, cModel* model, int32_t part)
{
    if (!material)
        return;
    // Without a manager even a managed material takes the second path and notes the use on itself.
    cResourceManager* manager = Manager();
    if (manager && material->IsManaged())
        manager->AllocateMaterial(material, model, part);
    else
        material->NoteUnmanagedUse(model, part);
}

// A release mirrors its allocation: a use of an unmanaged resource was only remembered, and is
// forgotten again without asking the manager (which counts managed users only).
void ModelReleaseMaterial(cMaterial* material, cModel* model, int32_t part)
{
    if (!material)
        return;
    cResourceManager* manager = Manager();
    if (manager && material->IsManaged())
        manager->ReleaseMaterial(material, model, part);
    else
        material->ForgetUnmanagedUse(model, part);
}

// Splits uses as materials do, but the record also carries the stage, since one part can hold a
// texture in several stages. Each call on the unmanaged path appends an entry, without looking for
// an equal one.
void ModelAllocateTexture(cTexture* texture, cModel* model, int32_t part, int32_t stage)
{
    if (!texture)
        return;
    cResourceManager* manager = Manager();
    if (manager && texture->IsManaged())
        manager->AllocateTexture(texture, model, part, stage);
    else
        texture->GetUnmanagedUses().PushBack({model, part, stage});
}

void ModelReleaseTexture(cTexture* texture, cModel* model, int32_t part, int32_t stage)
{
    if (!texture)
        return;
    cResourceManager* manager = Manager();
    if (manager && texture->IsManaged())
    {
        manager->ReleaseTexture(texture, model, part, stage);
        return;
    }
    cArray<cTextureUser>& uses = texture->GetUnmanagedUses();
    // Runs backwards so that a removal does not shift entries still to be visited. Model, part and
    // stage must all match, and every matching entry goes.
    for (int32_t i = uses.Count() - 1; i >= 0; --i)
        if (uses.At(i).model == model && uses.At(i).part == part && uses.At(i).stage == stage)
            uses.RemoveAt(i);
}

int32_t TextureImageWidth(const cTexture* texture)
{
    return texture ? texture->GetImageWidth() : 0;
}

int32_t TextureImageHeight(const cTexture* texture)
{
    return texture ? texture->GetImageHeight() : 0;
}

// Without a texture the scale is 1, which leaves coordinates multiplied by it unchanged.
float TextureUScale(const cTexture* texture)
{
    return texture ? texture->GetUScale() : 1.0f;
}

float TextureVScale(const cTexture* texture)
{
    return texture ? texture->GetVScale() : 1.0f;
}

void ModelCountSkinned(int32_t counter)
{
    cRenderer* renderer = cRenderer::GetInstance();
    // The counter indexes an array, so other values are ignored.
    if (renderer && (counter == 0 || counter == 1))
        ++renderer->GetStatistics().skinned[counter];
}

platform::VertexBuffer* ModelCreateVertexBuffer(uint32_t bytes, uint32_t fvf)
{
    platform::VertexBuffer* buffer = nullptr;
    // The device is tested first, and the buffer is handed out only when creation reports Ok;
    // nothing here keeps a reference to it.
    if (!gDevice ||
        gDevice->CreateVertexBuffer(bytes, 0, fvf, platform::Pool::Managed, &buffer) != platform::Result::Ok)
        return nullptr;
    return buffer;
}

platform::IndexBuffer* ModelCreateIndexBuffer(uint32_t bytes, bool indices32)
{
    platform::IndexBuffer* buffer = nullptr;
    // The size is given in bytes and must suit this width: 600 indices take 1200 bytes in 16 bits
    // and 2400 in 32.
    const platform::Format format = indices32 ? platform::Format::Index32 : platform::Format::Index16;
    if (!gDevice || gDevice->CreateIndexBuffer(bytes, 0, format, platform::Pool::Managed, &buffer) !=
                        platform::Result::Ok)
        return nullptr;
    return buffer;
}
