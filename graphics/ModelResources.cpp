// ModelResources.cpp -- how models reach the resource manager and read their textures
#include "graphics/ModelResources.h"

// Until the renderer and its resource manager exist, models draw untextured with no material.

cMaterial* ModelFindMaterial(const cString&)
{
    return nullptr;
}

cTexture* ModelFindTexture(const cString&)
{
    return nullptr;
}

void ModelAllocateMaterial(cMaterial*, cModel*, int32_t) {}
void ModelReleaseMaterial(cMaterial*, cModel*, int32_t) {}
void ModelAllocateTexture(cTexture*, cModel*, int32_t, int32_t) {}
void ModelReleaseTexture(cTexture*, cModel*, int32_t, int32_t) {}

int32_t TextureImageWidth(const cTexture*)
{
    return 0;
}

int32_t TextureImageHeight(const cTexture*)
{
    return 0;
}

float TextureUScale(const cTexture*)
{
    return 1.0f;
}

float TextureVScale(const cTexture*)
{
    return 1.0f;
}

void ModelCountSkinned(int32_t) {}
