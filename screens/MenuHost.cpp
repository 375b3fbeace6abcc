// MenuHost.cpp -- the game's answers to the menu layer
#include "screens/MenuHost.h"

#include "entities/ceOrbel.h"
#include "entities/ceProjectile.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cRenderer.h"
#include "gui/cText.h"
#include "screens/cGameInterface.h"
#include "sound/cSoundManager.h"

namespace
{
// Notices float over every backdrop, light or dark: they stand on a dark band of their own.

class cGameMenuHost : public cMenuHost
{
  public:
    // False both without a game and with an empty list, so the menu cannot tell these two apart.
    bool HasProfileList() override { return Game() && Game()->GetProfiles().Count() > 0; }
    bool HasProfile() override { return Profile() != nullptr; }

    // The local profile is gone when this returns; the current one is whatever the game selects by
    // the file name profile0.
    void CreateFirstProfile() override
    {
        cGame* game = Game();
        if (!game)
            return;
        cProfile first;
        first.SetStringProperty("PlayerName", "Player");
        first.Load("profile0");
        game->EnumerateProfiles();
        game->SetProfile("profile0");
    }

    void SetProfile(const cString& fileName) override
    {
        if (cGame* game = Game())
            game->SetProfile(fileName);
    }

    // Without a profile every number reads as 0, which the episode page takes as locked, no coins
    // and no record.
    float GetProfileNumber(const cString& name) override
    {
        return Profile() ? Profile()->GetProperty(name) : 0.0f;
    }
    // Dropped silently when there is no profile. Callers that want the change kept call
    // SaveProfile afterwards, as BuildEpisodes does once for several numbers.
    void SetProfileNumber(const cString& name, float value) override
    {
        if (cProfile* profile = Profile())
            profile->SetProperty(name, value);
    }
    cString GetProfileText(const cString& name) override
    {
        return Profile() ? Profile()->GetStringProperty(name) : cString();
    }
    void SetProfileText(const cString& name, const cString& text) override
    {
        if (cProfile* profile = Profile())
            profile->SetStringProperty(name, text);
    }
    // No profile gives 0, which adds no stars to an episode's total.
    int32_t GetLevelState(const cString& level) override
    {
        return Profile() ? Profile()->GetLevelState(level) : 0;
    }
    int32_t GetAchievementState(const cString& name) override
    {
        return Profile() ? Profile()->GetAchievementState(name) : 0;
    }
    void SetAchievementState(const cString& name, int32_t value) override
    {
        if (cProfile* profile = Profile())
            profile->SetAchievementState(name, value);
    }
    void SaveProfile() override
    {
        if (cProfile* profile = Profile())
            profile->Save();
    }
    bool IsProfileCorrupted() override { return Game() && Game()->IsProfileCorrupted(); }
    void SetProfileCorrupted(bool corrupted) override
    {
        if (cGame* game = Game())
            game->SetProfileCorrupted(corrupted);
    }

    cString GetLevelName() override { return Level() ? Level()->GetLevelName() : cString(); }
    // The property is looked up before it is read, so a level that lacks it gives an empty text,
    // the same as no level at all.
    cString GetLevelText(const char* property) override
    {
        return Level() && Level()->FindProperty(property) ? Level()->GetStringProperty(property) : cString();
    }
    void ResetLevel() override
    {
        if (cLevel* level = Level())
            level->Reset();
    }
    void SetLevelPaused(bool paused) override
    {
        if (cLevel* level = Level())
            level->SetPaused(paused);
    }
    void LoadLevel(const cString& name) override
    {
        if (cGame* game = Game())
            game->LoadLevel(name, false);
    }

    // Asks the catalogue, not the running level, so it also answers for levels that are not
    // loaded.
    bool HasCatalogueLevel(const cString& name) override
    {
        return Game() && Game()->GetLevelCatalogue().Find(name) != nullptr;
    }
    // Three things give an empty text: no game, no catalogue entry of that name, or an entry
    // without the property.
    cString GetCatalogueText(const cString& level, const char* property) override
    {
        cModule* entry = Game() ? Game()->GetLevelCatalogue().FindAs<cModule>(level) : nullptr;
        return entry && entry->FindProperty(property) ? entry->GetStringProperty(property) : cString();
    }

    // The fade is done by the game interface; before that exists the request is dropped.
    void FadeScreen(cColor colour, float seconds) override
    {
        if (cGameInterface* hud = Game() ? Game()->GetGameInterface() : nullptr)
            hud->Fade(colour, seconds);
    }
    void SetHudMode(int32_t mode) override
    {
        if (cGameInterface* hud = Game() ? Game()->GetGameInterface() : nullptr)
            hud->SetMode(mode);
    }

    void Quit(bool force) override
    {
        if (cGame* game = Game())
            game->Quit(force);
    }
    // Does the whole switch in one call: flips the mode, saves it and asks for a display reset.
    void ToggleFullScreen() override
    {
        cGame* game = Game();
        if (!game)
            return;
        game->SetWindowed(!game->IsWindowed());
        // Saved after the flip, so the configuration holds the new mode.
        game->SaveConfig();
        game->SetResetPending(true);
    }
    bool IsWindowAway() override
    {
        const cGame* game = Game();
        return game && game->IsWindowAway();
    }
    bool IsWindowed() override { return Game() && Game()->IsWindowed(); }
    // 0 stands for no game, so a caller must not divide by the width unchecked.
    int32_t GetScreenWidth() override { return Game() ? Game()->GetWidth() : 0; }
    // Only hands over the mode and size. Unlike ToggleFullScreen it neither saves nor asks for a
    // reset; SaveConfig and RequestDisplayReset do that.
    void SetDisplay(bool windowed, int32_t width, int32_t height) override
    {
        if (cGame* game = Game())
        {
            game->SetWindowed(windowed);
            game->SetDisplaySize(width, height);
        }
    }
    // Asks the renderer's own instance rather than the game, so it can answer without a game; with
    // no renderer it is false.
    bool IsWidescreen() override
    {
        const cRenderer* renderer = cRenderer::GetInstance();
        return renderer && renderer->IsWidescreen();
    }
    bool HasCustomCursors() override { return Game() && Game()->HasCustomCursors(); }
    void SetCustomCursors(bool on) override
    {
        if (cGame* game = Game())
            game->UseCustomCursors(on);
    }
    void SaveConfig() override
    {
        if (cGame* game = Game())
            game->SaveConfig();
    }
    // Only marks the reset as pending, which IsDisplayResetPending then reports.
    void RequestDisplayReset() override
    {
        if (cGame* game = Game())
            game->SetResetPending(true);
    }
    bool IsDisplayResetPending() override { return Game() && Game()->IsResetPending(); }

    int32_t GetTaskState(int32_t slot) override
    {
        // The range is checked before the slot is fetched: slots 0 to 2 are read, while -1 or 3
        // gives 0.
        return Level() && slot >= 0 && slot < 3 ? Level()->GetTaskSlot(slot).state : 0;
    }
    void RaiseLevelState(const cString& level, int32_t value) override
    {
        if (cProfile* profile = Profile())
            profile->RaiseLevelState(level, value);
    }
    // Start and target are the same point, so the light stays where it is for its 0.6 seconds.
    void LaunchStarBurst(float x, float y, float size) override
    {
        const cVector3 at(x, y, 0.0f);
        LaunchLight(at, &at, 0.6f, 0xFFFFFFFF, 10, 0xFFFFFFFF, size);
    }

    bool HasLevel() override { return Level() != nullptr; }
    // Without a level this and the next two questions answer false, so a false does not prove that
    // a level is running; HasLevel tells.
    bool IsLevelPausedOrOver() override { return Level() && Level()->IsPausedOrOver(); }
    bool IsLevelEnding() override { return Level() && Level()->IsEnding(); }
    bool IsLevelInDialogue() override { return Level() && Level()->IsInDialogue(); }
    // 0 can mean an idle timer or no level.
    float GetLevelEndTimer() override { return Level() ? Level()->GetEndTimer() : 0.0f; }
    cString GetCutsceneTextId() override { return Level() ? Level()->GetCutsceneText() : cString(); }
    float GetLevelNumber(const char* property) override
    {
        return Level() && Level()->FindProperty(property) ? Level()->GetProperty(property) : 0.0f;
    }
    void SetLevelNumber(const char* property, float value) override
    {
        if (cLevel* level = Level())
            level->SetProperty(property, value);
    }
    bool LoadPowerUpOrbel(int32_t powerUp) override { return Level() && Level()->LoadPowerUpOrbel(powerUp); }
    // Works like GetCatalogueText, but on the game's catalogue of orbel kinds.
    cString GetOrbelKindText(const cString& kind, const char* property) override
    {
        cModule* entry = Game() ? Game()->GetOrbelCatalogue().FindAs<cModule>(kind) : nullptr;
        return entry && entry->FindProperty(property) ? entry->GetStringProperty(property) : cString();
    }
    // The position is written only when there is a next orbel; on false the caller's vector keeps
    // its old value.
    bool GetNextOrbelPosition(cVector3& position) override
    {
        const ceOrbel* next = Level() ? Level()->GetNextOrbel() : nullptr;
        if (next)
            position = next->GetWorldPosition();
        return next != nullptr;
    }
    // Reuses the holder still on show or spawns one, remembers its address and text for the next
    // call, then starts the display. Without a level nothing happens.
    void ShowNotice(const cString& text, float appear, float hold, float vanish, const cVector3& position,
                    float size, cColor colour, cColor colour2) override
    {
        cLevel* level = Level();
        if (!level)
            return;
        // A new notice takes the place of one still showing, so that two never lie over each other.
        auto* holder = ShowingNotice(*level);
        if (!holder)
            holder = dynamic_cast<ceTextHolder*>(level->SpawnEntity("Text", "TEXTHOLDER"));
        // Kept as a cModule pointer so that it can be compared with the level's children without
        // following it. If no holder could be spawned it becomes null and nothing is shown.
        mNotice = holder ? static_cast<const cModule*>(holder) : nullptr;
        mNoticeText = text;
        if (holder)
        {
            holder->Show(1, appear, hold, vanish, true, position, text, size, colour, colour2);
            holder->SetBacking(ceTextHolder::kDarkBand);
        }
    }
    // Spawns a light in the level and sets its look. With a null target it is placed at the start
    // but not launched, and seconds is then unused.
    void LaunchLight(const cVector3& start, const cVector3* target, float seconds, cColor colour,
                     int32_t kind, cColor colour2, float size) override
    {
        cLevel* level = Level();
        // The cast gives null when there is no level, when spawning fails or when the entity is of
        // another type; each case ends the call.
        auto* light =
            level ? dynamic_cast<ceProjectile*>(level->SpawnEntity("projectile", "PROJECTILE")) : nullptr;
        if (!light)
            return;
        light->SetPosition(start);
        light->SetKind(colour, kind, colour2, size);
        if (target)
            light->Launch(start, *target, seconds);
    }
    void PlaySound(const cString& name, float volume, float pan, float pitch) override
    {
        if (cSoundManager* sound = cSoundManager::GetInstance())
            sound->PlaySound(name, volume, pan, pitch, false);
    }

  private:
    // The last notice, while it is still one of the level's living bodies; looked for by address
    // among the children before it is touched, since the level frees its bodies itself.
    ceTextHolder* ShowingNotice(const cLevel& level) const
    {
        for (int32_t i = 0; i < level.GetChildCount(); ++i)
            if (level.GetChild(i) == mNotice)
            {
                // The address may be a later body's: the notice's text tells them apart.
                auto* notice = dynamic_cast<ceTextHolder*>(level.GetChild(i));
                // A dying holder, or one without a text, does not count as showing, so ShowNotice
                // spawns a new one in its place.
                const bool same = notice && !notice->IsDead() && notice->GetText() &&
                                  notice->GetText()->GetText() == mNoticeText;
                // The search ends at the matching address either way, since no other child can
                // share it.
                return same ? notice : nullptr;
            }
        return nullptr;
    }

    const cModule* mNotice = nullptr; // not owned: compared, never followed
    // The text given to the last notice, renewed on every ShowNotice so that the next comparison
    // is with what was last shown.
    cString mNoticeText;

    // Game, profile and level are fetched anew on each call and not stored, so the host follows a
    // profile switch or a level load, and before there is a game the helpers below give null.
    static cGame* Game() { return GetGame(); }
    static cProfile* Profile() { return Game() ? Game()->GetProfile() : nullptr; }
    static cLevel* Level() { return Game() ? Game()->GetLevel() : nullptr; }
};
} // namespace

cMenuHost* GameMenuHost()
{
    // Created on the first call and kept until the program ends. Every caller shares this one host
    // and the notice it remembers, and none of them may delete it.
    static cGameMenuHost host;
    return &host;
}
