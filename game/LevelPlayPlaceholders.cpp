// LevelPlayPlaceholders.cpp -- least bodies of the level's per-frame rules, events and end
#include "game/cLevel.h"

void cLevel::Update(float dt, float frameDt)
{
    cBody::Update(dt, frameDt);
}
void cLevel::OnEvent(cInterfaceObject*, int, int, float, float, cInterfaceObject*) {}
