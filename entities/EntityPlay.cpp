// EntityPlay.cpp -- the live level, the HUD and the virtual screen as the game's bodies reach them
#include "entities/EntityPlay.h"

#include "game/cGame.h"
#include "game/cLevel.h"
#include "graphics/cRenderer.h"

namespace
{
// True while either screen set by SetPlayScreens is non-null. Both getters then answer from the
// stored pair, so a test that sets only a HUD gets a null level, not the game's.
bool gOverride = false;
cLevel* gLevel = nullptr;
cGameInterface* gHud = nullptr;
} // namespace

cLevel* GetPlayLevel()
{
    if (gOverride)
        return gLevel;
    cGame* game = GetGame();
    return game ? game->GetLevel() : nullptr;
}

cGameInterface* GetPlayHud()
{
    if (gOverride)
        return gHud;
    cGame* game = GetGame();
    return game ? game->GetGameInterface() : nullptr;
}

void SetPlayScreens(cLevel* level, cGameInterface* hud)
{
    gOverride = level || hud;
    gLevel = level;
    gHud = hud;
}

int32_t GetPlayWidth()
{
    cRenderer* renderer = cRenderer::GetInstance();
    const int32_t width = renderer ? renderer->GetVirtualWidth() : 0;
    // A renderer that reports no width yet counts like a missing one, so callers never get zero or
    // less.
    return width > 0 ? width : 1600;
}

cVector3 PlayfieldToHud(const cVector3& point)
{
    // The halving is done on integers: width 2133 gives 1066 - 800, so x grows by 266, and width
    // 1600 leaves x alone.
    return cVector3(point.x + float(GetPlayWidth() / 2 - 800), point.y, point.z);
}

cColor PlayWaveColourAt(cLevel* level, const cVector3& point)
{
    return level ? level->GetBackgroundColourAt(point) : 0xFFFFFFFFu;
}

bool PlayIsInteractive(cLevel* level)
{
    return !level || level->IsInteractive();
}
