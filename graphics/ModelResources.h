// ModelResources.h -- how models reach the resource manager and read their textures
#pragma once
#include "kernel/cString.h"
#include <cstdint>

class cMaterial;
class cModel;
class cTexture;

namespace platform
{
class IndexBuffer;
class VertexBuffer;
} // namespace platform

// The one resource manager's lookups with loading on; null when it is missing or the name is unknown.
cMaterial* ModelFindMaterial(const cString& name);
cTexture* ModelFindTexture(const cString& name);

// User bookkeeping of managed materials and textures; unmanaged ones and a missing manager are skipped.
void ModelAllocateMaterial(cMaterial* material, cModel* model, int32_t part);
void ModelReleaseMaterial(cMaterial* material, cModel* model, int32_t part);
void ModelAllocateTexture(cTexture* texture, cModel* model, int32_t part, int32_t stage);
void ModelReleaseTexture(cTexture* texture, cModel* model, int32_t part, int32_t stage);

// Source-picture size and its share of the texture (image / texel size; 1 when the image size is 0).
int32_t TextureImageWidth(const cTexture* texture);
int32_t TextureImageHeight(const cTexture* texture);
float TextureUScale(const cTexture* texture);
float TextureVScale(const cTexture* texture);

// Managed-pool buffers of the device for models with hardware buffers; null without a device or
// when the device refuses.
platform::VertexBuffer* ModelCreateVertexBuffer(uint32_t bytes, uint32_t fvf);
platform::IndexBuffer* ModelCreateIndexBuffer(uint32_t bytes, bool indices32);

// Raises one of the renderer's two skinned-mesh counters (0: skinned draws, 1: re-skins).
void ModelCountSkinned(int32_t counter);
