// cTextureGenerator.h -- base of the scripted modules that compute textures procedurally
#pragma once
#include "kernel/cModule.h"

class cTexture;

// The resource manager keeps one prototype per class name and spawns named generators from it; it
// owns what it spawns.
class cTextureGenerator : public cModule
{
  public:
    cTextureGenerator();

    // A new generator of the prototype's own class, named name.
    virtual cTextureGenerator* Spawn(const cString& name);
    const cString& GetClassName() const { return mClassName; }

  protected:
    void SetClassName(const cString& name) { mClassName = name; }
    // The resource manager's texture of exactly that name, or null.
    static cTexture* LookupTexture(const cString& name);
    // A managed size x size texture of that name, format and kind with channel planes, made anew when
    // the listed one differs; null without a resource manager.
    static cTexture* GetOrCreateTexture(int32_t size, const cString& name, int32_t format, int32_t kind);

  private:
    cString mClassName = "TextureGenerator";
};
