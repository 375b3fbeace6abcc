// EntityPlaceholders.cpp -- least bodies of the entity classes, each replaced by its own file
#include "entities/ceGameEntity.h"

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
