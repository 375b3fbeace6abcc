// ceTile.h -- a tile of the playfield: a sprite with a collision outline, or a rotating gear
#pragma once
#include <cstdint>

#include "kernel/cString.h"
#include "scene/cpComposite.h"

class cSprite;

// Class name "TILE". String properties "Image" (the picture "tiles/" + Image), "Type" ("rotating" and
// "rotatingsmall" make a 512- or 256-unit gear pinned at its centre; anything else a fixed tile) and
// "Surface" (the orbels' impact sound). The outline is the segments of its mask script. The game keeps
// one prototype per tile script. The sprite, axle and shadow are models of the body.
class ceTile : public cpComposite
{
  public:
    enum : int32_t
    {
        kPropImage = 26,
        kPropType = 27,
        kPropSurface = 28,
    };

    ceTile();
    ~ceTile() override;

    void ExecuteCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    void Update(float dt, float frameDt) override;
    cBody* Spawn(const cString& name) override;
    // The tile's commands, after the composite's own.
    virtual void RegisterCommands();

    // Stores both, runs "scripts/tiles/" + kind and, on a tile spawned in a level, the outline
    // "scripts/tilemasks/" + kind, and builds the pictures, mirrored in x when asked. A second call
    // replaces the pictures and the outline of the first.
    void LoadDefinition(const cString& kind, bool mirrored);
    // Held: translucent, no collisions, cannot be hit, not dynamic; released: the opposite.
    void SetHeld(bool held);
    // The sprite, shadow and axle fade out over 1 s, then the tile kills itself.
    void FadeOut();

    const cString& GetKind() const { return mKind; }
    bool IsMirrored() const { return mMirrored; }
    // "Type" is one of the two gear values.
    bool IsGearType();
    cSprite* GetSprite() const { return mSprite; }
    cSprite* GetShadow() const { return mShadow; }
    cSprite* GetAxle() const { return mAxle; }
    float GetFadeTimer() const { return mFadeTimer; }

  private:
    void DeletePictures();
    void MirrorOutline();
    void MakeGear();
    void TurnAxleAndShadow();

    cSprite* mSprite = nullptr;
    cSprite* mShadow = nullptr;
    cSprite* mAxle = nullptr;
    cString mKind = "none";
    bool mMirrored = false;
    float mFadeTimer = 0.0f;
};
