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
    // One named high-score table: ten entries in descending score order, a score of 0 marking an
    // empty entry.
    class cHighScores : public cSearchable
    {
      public:
        static constexpr int32_t kEntries = 10;
        // Every name "Morvane Games", every score 0.
        cHighScores();
        const cString& GetPlayer(int32_t i) const { return mNames[i]; }
        float GetScore(int32_t i) const { return mScores[i]; }
        // The place 0..9 where the score was stored, or 10 when it was not (see AddHighScore).
        int32_t Add(const cString& player, float score);
        // The ten scores of a table that a line with the score 0 made.
        void SetDefaultScores();

      private:
        cString mNames[kEntries];
        float mScores[kEntries] = {};
    };

    // Game states.
    enum : int32_t
    {
        kStateRunning = 1,
        kStateSecondRunning = 3,
        kStateQuitting = 4,
    };
    // Seconds between LoadLevel and the load.
    static constexpr float kLoadDelay = 0.5f;

    // Module "Game", type "GAME", application name "Halvadore"; the generator seeded from the tick
    // count.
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
    // The application's settings lines and "HighScore".
    bool IsSettingsLine(const cCommand& line) const override;
    // The settings line "ProfileKey": the profiles' integrity key as 32 hexadecimal digits; anything
    // else is refused with a log line and the key stays.
    bool SetProfileKey(const cString& text);
    // The menus and the live level as the pause on focus loss needs them; null until both exist.
    cPlayScreens* GetPlayScreens() override;

    // The state the game switches to through a fade (1 or 3; 4 is the quit's).
    void RequestState(int32_t state) { mRequestedState = state; }
    // The script command "quit": Quit without force.
    void RequestQuit();
    // Remembers both; the level loads once the load delay has passed.
    void LoadLevel(const cString& name, bool fromSave);
    // The load that LoadLevel put off: the level, its scene, the in-progress save, the pointer fade.
    void FinishLevelLoad();
    // Replaces the current profile by the one of that file (created with its defaults when missing).
    void SetProfile(const cString& fileName);
    // The custom-cursor switch with the system cursor hidden (on) or shown again (off) over the window.
    void UseCustomCursors(bool on);
    // Empties the profile list and loads one profile per profile file of the user folder.
    void EnumerateProfiles();
    // Saves the profile and, for a story level resumed from its save, the level again. False when a
    // write failed (logged).
    bool SaveLevelInProgress();
    // The game itself makes no table (a settings file carries the ones it has): far more than any
    // player's file holds, and few enough that a file of one-line tables reads and writes back quickly.
    static constexpr int32_t kMaxHighScoreTables = 1000;
    // Stores the score in the table (made when missing); the place 0..9, or 10 when not stored. A
    // table past kMaxHighScoreTables is not made: the first such line is logged, once for the run.
    int32_t AddHighScore(const cString& table, const cString& player, float score);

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
    // Control prototypes, named "controls/" + name.
    const cNamedList& GetControlCatalogue() const { return mControlCatalogue; }
    const cNamedList& GetHighScores() const { return mHighScores; }
    // Set when a profile failed its integrity check; the menus read and clear it.
    bool IsProfileCorrupted() const { return mProfileCorrupted; }
    void SetProfileCorrupted(bool corrupted) { mProfileCorrupted = corrupted; }
    float GetFramesPerSecond() const { return mFramesPerSecond; }
    float GetFps() const { return mFramesPerSecond; }
    int32_t GetState() const { return mState; }
    int32_t GetRequestedState() const { return mRequestedState; }
    bool IsSwitching() const { return mSwitching; }
    // The pending load: its name, whether from the save, and the seconds left (0: none pending).
    const cString& GetLevelToLoad() const { return mLevelToLoad; }
    bool IsLoadFromSave() const { return mLoadFromSave; }
    float GetLoadDelay() const { return mLoadDelay; }

  protected:
    // The live level and the two screens are made here, so that a test can hand in its own.
    virtual cLevel* MakeLevel();
    virtual cGameInterface* MakeGameInterface();
    virtual cMenuInterface* MakeMenuInterface();

  private:
    // A new live level, attached to the tree and initialised.
    void MakeLiveLevel();
    // Tests put a level and the screens in place.
    friend struct cGameTestAccess;
    class cGameScreens;

    void UpdateStateSwitch();
    // The live level, the current profile and every list's objects.
    void DeleteOwnedObjects();
    // One profile loaded per profile file of the user folder, into the list.
    void AddProfiles();
    // The catalogues from the pak's directory, then from the loose files of the data folder.
    void BuildCatalogues();
    // One catalogue entry made and loaded; a name already listed keeps its first entry (the pak's).
    template <typename Prototype, typename Load>
    void AddEntry(cNamedList& list, const cString& name, const char* what, Load load);
    void AddLevel(const cString& name);
    void AddOrbelKind(const cString& name);
    void AddControl(const cString& name);
    void AddTile(const cString& name);
    // The profile's volumes on the sound manager (or the stored volumes) and its cursor switch.
    void ApplyProfileSettings();
    // The two volumes that the settings file records now.
    void GetCurrentVolumes(float& effects, float& music) const;
    // The settings file's text.
    cString SettingsText(float effects, float music) const;

    cNamedList mHighScores;
    cNamedList mLevelCatalogue;
    cNamedList mProfiles;
    cNamedList mControlCatalogue;
    cNamedList mTileCatalogue;
    cNamedList mOrbelCatalogue;
    cMenuInterface* mMenuInterface = nullptr;
    cGameInterface* mGameInterface = nullptr;
    cLevel* mLevel = nullptr;
    cProfile* mProfile = nullptr;
    cString mLevelToLoad;
    bool mLoadFromSave = false;
    float mLoadDelay = 0.0f;
    int32_t mState = kStateRunning;
    int32_t mRequestedState = kStateRunning;
    bool mSwitching = false;
    float mFrameTimeSum = 0.0f;
    int32_t mFrameCount = 0;
    float mFramesPerSecond = 0.0f;
    bool mProfileCorrupted = false;
    bool mTableBoundLogged = false;
    cGameScreens* mPlayScreens = nullptr; // owned
};

// The one game object; null before it is made.
cGame* GetGame();
