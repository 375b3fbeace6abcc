// GamePlaceholders.cpp -- least bodies of the game classes, each replaced by its own file
#include "game/cGame.h"
#include "game/cProfile.h"

namespace
{
// Gives cGame bodies that do nothing or hand over to cTarq, and keeps the game constructed last
// for GetGame, which returns null before the first one.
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
    // A game destroyed after a newer one was constructed must leave the newer one's pointer alone.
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
