// GamePlaceholders.cpp -- least bodies of the game classes, each replaced by its own file
#include "game/cGame.h"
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

cProfile::cProfile()
{
    SetType("PROFILE");
}
cProfile::~cProfile() = default;
bool cProfile::Load(const cString& fileName)
{
    SetName(fileName);
    return true;
}
bool cProfile::Save()
{
    return false;
}
void cProfile::Reset() {}
int32_t cProfile::GetLevelState(const cString&)
{
    return 0;
}
void cProfile::SetLevelState(const cString&, int32_t) {}
void cProfile::RaiseLevelState(const cString&, int32_t) {}
int32_t cProfile::GetAchievementState(const cString&)
{
    return 0;
}
void cProfile::SetAchievementState(const cString&, int32_t) {}
