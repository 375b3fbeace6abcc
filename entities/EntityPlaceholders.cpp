// EntityPlaceholders.cpp -- least bodies of the entity classes, each replaced by its own file
#include "entities/ceOrbel.h"

// Gives ceOrbel just enough behaviour to run: Update forwards to cpSphere, the setters store their
// value, and collisions, commands and tints do nothing. The type text "ORBEL" has to stay, because
// ceGameEntity::FindContactOrbel compares it before casting a contact to ceOrbel.
ceOrbel::ceOrbel()
{
    SetType("ORBEL");
    SetRadius(kRadius);
}
ceOrbel::~ceOrbel() = default;
cBody* ceOrbel::Spawn(const cString&)
{
    return new ceOrbel();
}
void ceOrbel::Update(float dt, float frameDt)
{
    cpSphere::Update(dt, frameDt);
}
void ceOrbel::OnCollision(float, float, cPhysicsEntity*) {}
void ceOrbel::RegisterCommands() {}
void ceOrbel::LoadDefinition(const cString& kind)
{
    mKind = kind;
}
int32_t ceOrbel::GetColorIndex(bool) const
{
    return -1;
}
void ceOrbel::SetHeld(bool held)
{
    mHeld = held;
}
void ceOrbel::SetLocked(bool locked)
{
    mLocked = locked;
}
void ceOrbel::RestoreTints() {}
void ceOrbel::ApplyColorBlindImage(bool) {}
void ceOrbel::Dissolve()
{
    mDissolveTimer = 1.0f;
}
void ceOrbel::Collect(int32_t)
{
    mCollecting = true;
}
