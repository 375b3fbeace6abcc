// EntitySprites.cpp -- the flat pictures the game's bodies make for themselves
#include "entities/EntitySprites.h"

#include "graphics/ColorFunctions.h"
#include "graphics/ModelResources.h"
#include "graphics/cSprite.h"

// Makes and sizes the plain one-part sprites that entities add to themselves as models. The caller
// owns the returned sprite.
cSprite* MakeEntitySprite(const cString& texture, const cString& material)
{
    cSprite* sprite = new cSprite();
    sprite->SetYDown(true);
    sprite->SetBillboard(false);
    sprite->EnsureParts(1);
    // The texture is looked up by name, and a failed lookup leaves part 0 without one, which
    // SizeSpriteToImage later answers with false.
    if (cTexture* found = ModelFindTexture(texture))
        sprite->SetPartTexture(0, found, 0);
    sprite->SetMaterialByName(material);
    return sprite;
}

bool SizeSpriteToImage(cSprite* sprite)
{
    const cTexture* texture = sprite->GetFirstTexture();
    // A picture with a zero side is refused too, so the sprite never collapses to nothing.
    if (!texture || TextureImageWidth(texture) <= 0 || TextureImageHeight(texture) <= 0)
        return false;
    sprite->SetSize(float(TextureImageWidth(texture)), float(TextureImageHeight(texture)));
    return true;
}

cColor BlendColor(cColor from, cColor to, float s)
{
    return LerpColor(to, from, s);
}
