// cTextureGenerator.cpp -- base of the scripted modules that compute textures procedurally
#include "graphics/cTextureGenerator.h"

cTextureGenerator::cTextureGenerator()
{
    SetType("TEXTUREGENERATOR");
    SetName("TextureGenerator");
}

cTextureGenerator* cTextureGenerator::Spawn(const cString& name)
{
    cTextureGenerator* generator = new cTextureGenerator;
    generator->SetName(name);
    return generator;
}
