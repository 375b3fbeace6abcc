// cGame.h -- the game application: profiles, settings, catalogues, the screens and the live level
#pragma once
#include <cstdint>
#include "kernel/cNamedList.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"
#include "kernel/cTarq.h"

class cGameInterface;
class cLevel;
class cMenuInterface;
class cProfile;

// The one application object of the game (GetGame). It owns the HUD, the menu layer, the live level,
// the current profile, the profile list, the high-score tables and the catalogues of levels, tiles,
// orbel kinds and controls (each catalogue owns its modules).
class cGame : public cTarq
{
  public:
    cGame();
    ~cGame() override;

    void OnInitApplication() override;
    void OnShutdown() override;
    void OnFrame(float dt) override;
    void Quit(bool force) override;
    void OnReset() override;
    void RegisterCommands() override;
    void ExecuteCommand(cCommand* command) override;
    // Writes "config.vsc", then copies the volumes and the cursor flag into the profile and saves it.
    void SaveConfig() override;

    // The script command "quit": Quit without force.
    void RequestQuit();
    // Remembers both; the level loads once the load delay has passed.
    void LoadLevel(const cString& name, bool fromSave);
    // Replaces the current profile by the one of that file (created with its defaults when missing).
    void SetProfile(const cString& fileName);
    // Empties the profile list and loads one profile per profile file of the user folder.
    void EnumerateProfiles();

    cGameInterface* GetGameInterface() const { return mGameInterface; }
    cMenuInterface* GetMenuInterface() const { return mMenuInterface; }
    cLevel* GetLevel() const { return mLevel; }
    cProfile* GetProfile() const { return mProfile; }
    const cNamedList& GetProfiles() const { return mProfiles; }
    // Level descriptions by name (string properties "ImageA", "ImageB", "NameText").
    const cNamedList& GetLevelCatalogue() const { return mLevelCatalogue; }
    // Orbel prototypes by kind name.
    const cNamedList& GetOrbelCatalogue() const { return mOrbelCatalogue; }
    const cNamedList& GetTileCatalogue() const { return mTileCatalogue; }
    const cNamedList& GetControlCatalogue() const { return mControlCatalogue; }
    // Set when a profile failed its integrity check; the menus read and clear it.
    bool IsProfileCorrupted() const { return mProfileCorrupted; }
    void SetProfileCorrupted(bool corrupted) { mProfileCorrupted = corrupted; }
    // The game's generator; effects and entities step it for their seeds.
    cRandom& GetRandom() { return mRandom; }
    float GetFramesPerSecond() const { return mFramesPerSecond; }

  private:
    // Tests put a level and the screens in place.
    friend struct cGameTestAccess;

    cGameInterface* mGameInterface = nullptr;
    cMenuInterface* mMenuInterface = nullptr;
    cLevel* mLevel = nullptr;
    cProfile* mProfile = nullptr;
    cNamedList mProfiles;
    cNamedList mLevelCatalogue;
    cNamedList mOrbelCatalogue;
    cNamedList mTileCatalogue;
    cNamedList mControlCatalogue;
    bool mProfileCorrupted = false;
    cRandom mRandom;
    float mFramesPerSecond = 0.0f;
};

// The one game object; null before it is made.
cGame* GetGame();
