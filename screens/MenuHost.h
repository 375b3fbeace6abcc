// MenuHost.h -- what the menu layer asks of the game: the profile, the live level, the HUD, the window
#pragma once
#include <cstdint>

#include "kernel/cColor.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"

// The menu layer reaches the game module only through this, so that its pages can be driven by a
// recording stand-in. The game's own answers (cGameMenuHost) go to GetGame() and what it owns.
class cMenuHost
{
  public:
    virtual ~cMenuHost() = default;

    // Profiles.
    virtual bool HasProfileList() = 0;
    virtual bool HasProfile() = 0;
    // Writes "profile0" with the player "Player", rebuilds the profile list from the user folder and
    // makes "profile0" the current profile.
    virtual void CreateFirstProfile() = 0;
    virtual void SetProfile(const cString& fileName) = 0;
    // The current profile's properties; without a profile 0 and "" (and writes do nothing).
    virtual float GetProfileNumber(const cString& name) = 0;
    virtual void SetProfileNumber(const cString& name, float value) = 0;
    virtual cString GetProfileText(const cString& name) = 0;
    virtual void SetProfileText(const cString& name, const cString& text) = 0;
    // A missing state is created with 0.
    virtual int32_t GetLevelState(const cString& level) = 0;
    virtual int32_t GetAchievementState(const cString& name) = 0;
    virtual void SetAchievementState(const cString& name, int32_t value) = 0;
    virtual void SaveProfile() = 0;
    // Raised when a profile failed its integrity check.
    virtual bool IsProfileCorrupted() = 0;
    virtual void SetProfileCorrupted(bool corrupted) = 0;

    // The live level; "" and nothing without one.
    virtual cString GetLevelName() = 0;
    virtual cString GetLevelText(const char* property) = 0;
    virtual void ResetLevel() = 0;
    virtual void SetLevelPaused(bool paused) = 0;
    // The level loads after the game's load delay.
    virtual void LoadLevel(const cString& name) = 0;

    // The level catalogue: a description's string property, "" when the level is not listed.
    virtual bool HasCatalogueLevel(const cString& name) = 0;
    virtual cString GetCatalogueText(const cString& level, const char* property) = 0;

    // The HUD.
    virtual void FadeScreen(cColor colour, float seconds) = 0;
    virtual void SetHudMode(int32_t mode) = 0;

    // The application.
    virtual void Quit(bool force) = 0;
    // Window and full screen swap places; the settings file is written and the display reset at the
    // next frame tick.
    virtual void ToggleFullScreen() = 0;
    // The game window is minimised or not in front.
    virtual bool IsWindowAway() = 0;
    // The display and cursor settings of the settings file; a configured width of 0 is the display's
    // own size.
    virtual bool IsWindowed() = 0;
    virtual int32_t GetScreenWidth() = 0;
    virtual void SetDisplay(bool windowed, int32_t width, int32_t height) = 0;
    // The display's aspect is at least 1.5.
    virtual bool IsWidescreen() = 0;
    virtual bool HasCustomCursors() = 0;
    // The game draws its own pointer and the system cursor hides over the window, or the reverse.
    virtual void SetCustomCursors(bool on) = 0;
    // Writes the settings file, then copies the volumes and the cursor switch into the profile and
    // saves it.
    virtual void SaveConfig() = 0;
    // The display is reset at the application's next frame; pending until then.
    virtual void RequestDisplayReset() = 0;
    virtual bool IsDisplayResetPending() = 0;

    // The results of the level that ended.
    // State of the live level's task slot 0..2 (2 = done); 0 without a level.
    virtual int32_t GetTaskState(int32_t slot) = 0;
    // The stored stars of level become value only when value is higher.
    virtual void RaiseLevelState(const cString& level, int32_t value) = 0;
    // A white burst of size in the live level at a GUI point, for 0.6 s.
    virtual void LaunchStarBurst(float x, float y, float size) = 0;

    // The in-game page: the live level's play state, its cut-scene, its launcher and its effects.
    virtual bool HasLevel() = 0;
    // Paused, or its end sequence has begun; false without a level.
    virtual bool IsLevelPausedOrOver() = 0;
    // The level's end has begun (its end timer runs); false without a level.
    virtual bool IsLevelEnding() = 0;
    // The level waits for a click in a talk panel or on a cut-scene page.
    virtual bool IsLevelInDialogue() = 0;
    // Seconds since the level's end began; 0 while it runs.
    virtual float GetLevelEndTimer() = 0;
    // The text id of the level's current cut-scene text; "" without one.
    virtual cString GetCutsceneTextId() = 0;
    virtual float GetLevelNumber(const char* property) = 0;
    virtual void SetLevelNumber(const char* property, float value) = 0;
    // The launcher's loaded orbel becomes power-up k's drop; false when none was loaded (no level,
    // or its end has begun).
    virtual bool LoadPowerUpOrbel(int32_t powerUp) = 0;
    // A string property of an orbel kind of the game's catalogue; "" when the kind is not listed.
    virtual cString GetOrbelKindText(const cString& kind, const char* property) = 0;
    // Where the level's next (preview) orbel is, in playfield units (x 0..1600); false without one.
    virtual bool GetNextOrbelPosition(cVector3& position) = 0;
    // A floating text in the live level that vanishes after its hold, with the top-left corner of its
    // 1600-wide box at position.
    virtual void ShowNotice(const cString& text, float appear, float hold, float vanish,
                            const cVector3& position, float size, cColor colour, cColor colour2) = 0;
    // A projectile of the kind placed at start in the live level and, with a target, flown there.
    virtual void LaunchLight(const cVector3& start, const cVector3* target, float seconds, cColor colour,
                             int32_t kind, cColor colour2, float size) = 0;
    virtual void PlaySound(const cString& name, float volume, float pan, float pitch) = 0;
};

// The game's answers.
cMenuHost* GameMenuHost();
