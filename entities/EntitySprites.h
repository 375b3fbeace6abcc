// EntitySprites.h -- the flat pictures the game's bodies make for themselves
#pragma once
#include "kernel/cColor.h"
#include "kernel/cString.h"

class cSprite;

// A sprite drawn y-down without billboarding, with the texture of that name (loaded when missing) on
// part 0, stage 0, and the material; without a resource manager or texture it stays untextured.
cSprite* MakeEntitySprite(const cString& texture, const cString& material);

// The sprite takes the size of its texture's source picture; false (size untouched) without one.
bool SizeSpriteToImage(cSprite* sprite);

// blend(from -> to, s): from at s = 0, to at s = 1, each channel, s clamped to [0, 1].
cColor BlendColor(cColor from, cColor to, float s);
