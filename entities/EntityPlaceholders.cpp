// EntityPlaceholders.cpp -- least bodies of the entity classes, each replaced by its own file
#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"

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

ceGameEntity::ceGameEntity()
{
    SetType("GAMEENTITY");
}
ceGameEntity::~ceGameEntity() = default;
cBody* ceGameEntity::Spawn(const cString&)
{
    return new ceGameEntity();
}
void ceGameEntity::Update(float dt, float frameDt)
{
    cBody::Update(dt, frameDt);
}
void ceGameEntity::LoadDefinition(const cString& name)
{
    mDefinition = name;
}
void ceGameEntity::MoveTo(const cVector3& target, float, int32_t)
{
    SetPosition(target);
}
void ceGameEntity::MoveToBody(cBody* target, float, int32_t)
{
    if (target)
        SetPosition(target->GetLocalPosition());
}
void ceGameEntity::FadeImage(cColor, float) {}
void ceGameEntity::StartRemoval()
{
    mRemovalTimer = 1.0f;
}
cVector3 ceGameEntity::GetScreenPosition() const
{
    return GetLocalPosition();
}
int32_t ceGameEntity::AdvanceStage()
{
    return mStageCount > 0 ? (mStage + 1) % mStageCount : -1;
}
void ceGameEntity::UpdateSpinControls() {}
void ceGameEntity::ForgetDetector(ceDetectorSphere*) {}
