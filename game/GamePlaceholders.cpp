// GamePlaceholders.cpp -- least bodies of the game classes, each replaced by its own file
#include "game/cGame.h"
#include "game/cLevel.h"
#include "game/cProfile.h"

namespace
{
cGame* gGame = nullptr;
}

cGame* GetGame()
{
    return gGame;
}

cGame::cGame()
{
    gGame = this;
}
cGame::~cGame()
{
    if (gGame == this)
        gGame = nullptr;
}
void cGame::OnInitApplication() {}
void cGame::OnShutdown() {}
void cGame::OnFrame(float) {}
void cGame::Quit(bool force)
{
    cTarq::Quit(force);
}
void cGame::OnReset() {}
void cGame::RegisterCommands()
{
    cTarq::RegisterCommands();
}
void cGame::ExecuteCommand(cCommand* command)
{
    cTarq::ExecuteCommand(command);
}
void cGame::SaveConfig() {}
void cGame::RequestQuit()
{
    Quit(false);
}
void cGame::LoadLevel(const cString&, bool) {}
void cGame::SetProfile(const cString&) {}
void cGame::EnumerateProfiles() {}

cLevel::cLevel()
{
    SetType("LEVEL");
}
cLevel::~cLevel() = default;
void cLevel::Load(const cString& name, bool)
{
    mLevelName = name;
}
void cLevel::Reset() {}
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
