// ceTile.h -- a tile of the playfield: a sprite with a collision outline, or a rotating gear
#pragma once
#include "kernel/cString.h"
#include "scene/cpComposite.h"

// Class name "TILE". String properties "Image", "Type" and "Surface"; a "Type" of "rotating" or
// "rotatingsmall" makes a gear that turns in place. The game keeps one prototype per tile script.
class ceTile : public cpComposite
{
  public:
    ceTile();
    ~ceTile() override;

    cBody* Spawn(const cString& name) override;
    void Update(float dt, float frameDt) override;
    // The tile's commands, after the composite's own.
    virtual void RegisterCommands();

    // Stores both, runs "scripts/tiles/" + kind (and, in a level, "scripts/tilemasks/" + kind), builds
    // the sprite and the collision outline, mirrored in x when asked.
    void LoadDefinition(const cString& kind, bool mirrored);
    // Held: translucent, no collisions, cannot be hit, not dynamic; released: the opposite.
    void SetHeld(bool held);
    // The sprite, shadow and axle fade out over 1 s, then the tile kills itself.
    void FadeOut();

    const cString& GetKind() const { return mKind; }
    bool IsMirrored() const { return mMirrored; }
    bool IsRotating() const { return mRotating; }

  private:
    cString mKind;
    bool mMirrored = false;
    bool mRotating = false;
    float mFadeTimer = 0.0f;
};
