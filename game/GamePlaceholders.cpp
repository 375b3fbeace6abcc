// GamePlaceholders.cpp -- least bodies of the game classes, each replaced by its own file
#include "game/cGame.h"
#include "game/cLevel.h"
#include "game/cProfile.h"

cLevel::cLevel()
{
    SetType("LEVEL");
    // The HUD reads it every frame.
    RegisterStringProperty(-1, 0, "Type", "normal");
}
cLevel::~cLevel() = default;
void cLevel::Load(const cString& name, bool)
{
    mLevelName = name;
}
void cLevel::Reset() {}
void cLevel::Initialise() {}
void cLevel::StartScene() {}
void cLevel::Relayout() {}
bool cLevel::IsStarted() const
{
    return false;
}
void cLevel::Update(float dt, float frameDt)
{
    cBody::Update(dt, frameDt);
}
void cLevel::OnEvent(cInterfaceObject*, int, int, float, float, cInterfaceObject*) {}
cBody* cLevel::SpawnEntity(const cString&, const cString&)
{
    return nullptr;
}
ceParticleHolder* cLevel::SpawnParticleHolder(const cString&, cModel*)
{
    return nullptr;
}
cParticleSystem* cLevel::FindParticleSystem(const cString&)
{
    return nullptr;
}
void cLevel::AddMeterCharge(int32_t) {}
void cLevel::AddMeterFill() {}
float cLevel::GetMeterY() const
{
    return 704.0f;
}
void cLevel::CountMatchedOrbel(ceOrbel*) {}
void cLevel::LoadPowerUpOrbel(int32_t) {}
void cLevel::SetPaused(bool paused)
{
    mPaused = paused;
}
cString cLevel::GetCutsceneText() const
{
    return cString();
}
bool cLevel::IsInDialogue() const
{
    return false;
}
bool cLevel::IsPausedOrOver() const
{
    return mPaused || mOver || mEndTimer > 0.0f;
}
float cLevel::Random(float x)
{
    return mRandom.Float(x);
}
float cLevel::RandomRange(float a, float b)
{
    return a + mRandom.Float(b - a);
}
