// EntityPlay.h -- the live level, the HUD and the virtual screen as the game's bodies reach them
#pragma once
#include <cstdint>

#include "kernel/cColor.h"
#include "kernel/cVector3.h"

class cGameInterface;
class cLevel;

// The game's live level and HUD, or null without a game. A test that builds its own level and HUD
// puts them in place with SetPlayScreens (null, null returns to the game's).
cLevel* GetPlayLevel();
cGameInterface* GetPlayHud();
void SetPlayScreens(cLevel* level, cGameInterface* hud);

// Width of the virtual screen 1200 units high (1600 without a renderer).
int32_t GetPlayWidth();
// A playfield point on the HUD: x moves by trunc(width / 2) - 800.
cVector3 PlayfieldToHud(const cVector3& point);

// The colour of the level's background wave at a playfield point (0 outside it, white without a
// level), and whether the level takes play: not paused and not waiting after a speech line.
cColor PlayWaveColourAt(cLevel* level, const cVector3& point);
bool PlayIsInteractive(cLevel* level);
