// ceOrbelGameLink.cpp -- the orbel's view of the running game: the live level, the HUD, the profile, sounds
#include "entities/ceOrbel.h"

#include "entities/EntityPlay.h"
#include "entities/ceProjectile.h"
#include "entities/ceTextHolder.h"
#include "game/cGame.h"
#include "game/cLevel.h"
#include "game/cProfile.h"
#include "graphics/cResourceManager.h"
#include "kernel/cInterpreter.h"
#include "screens/cGameInterface.h"
#include "sound/cSoundManager.h"

namespace
{

// Asked again on each use instead of being kept, so the link below never holds on to a level that
// has been replaced. The result may be null, and each user tests it.
cLevel* LiveLevel()
{
    return GetPlayLevel();
}

// Answers the orbel's questions by going to the live level, HUD, profile and managers at the
// moment of the call. The object holds no state, so a single shared instance serves every orbel.
// If the thing asked for is absent, commands do nothing and queries give a fixed fallback, which
// lets orbel code run without a level.
class cLiveGameLink : public ceOrbel::cGameLink
{
  public:
    bool HasLevel() override { return LiveLevel() != nullptr; }
    const cString& GetLevelName() override
    {
        // The method returns a reference, so the name used when there is no level must outlive the
        // call.
        static const cString kNoLevel;
        cLevel* level = LiveLevel();
        return level ? level->GetLevelName() : kNoLevel;
    }
    bool IsPachinko() override
    {
        cLevel* level = LiveLevel();
        // Properties are read as floats, and any value other than zero counts as yes.
        return level && level->GetProperty("Pachinko") != 0.0f;
    }
    cString GetLevelImageB() override
    {
        cLevel* level = LiveLevel();
        return level ? level->GetStringProperty("ImageB") : cString();
    }
    int32_t GetMatchedCount() override
    {
        cLevel* level = LiveLevel();
        return level ? level->GetMatchedCount() : 0;
    }
    bool IsMeterFull() override
    {
        cLevel* level = LiveLevel();
        // Without a level the meter counts as full, while IsPachinko answers no in the same
        // situation.
        return !level || level->IsMeterFull();
    }
    float GetComboCooldown() override
    {
        cLevel* level = LiveLevel();
        return level ? level->GetMeterMessageCooldown() : 0.0f;
    }
    void SetComboCooldown(float seconds) override
    {
        if (cLevel* level = LiveLevel())
            level->SetMeterMessageCooldown(seconds);
    }
    void CountMatchedOrbel(ceOrbel* orbel) override
    {
        if (cLevel* level = LiveLevel())
            level->CountMatchedOrbel(orbel);
    }
    void LoadPowerUpOrbel(int32_t powerUp) override
    {
        if (cLevel* level = LiveLevel())
            level->LoadPowerUpOrbel(powerUp);
    }
    float GetMeterY() override
    {
        cLevel* level = LiveLevel();
        return level ? level->GetMeterY() : 0.0f;
    }
    float LevelRandom(float x) override
    {
        cLevel* level = LiveLevel();
        // This draws from the level's random source, not from the orbel's own mRandom. Without a
        // level the result is a constant 0.
        return level ? level->Random(x) : 0.0f;
    }
    float LevelRandomRange(float a, float b) override
    {
        cLevel* level = LiveLevel();
        // The fallback is the lower bound, so the result stays within the range: a request for 0.7
        // to 1.0 gives 0.7.
        return level ? level->RandomRange(a, b) : a;
    }
    ceOrbel* GetNextOrbel() override
    {
        cLevel* level = LiveLevel();
        return level ? level->GetNextOrbel() : nullptr;
    }
    ceOrbel* GetLoadedOrbel() override
    {
        cLevel* level = LiveLevel();
        return level ? level->GetLoadedOrbel() : nullptr;
    }
    TaskSlot* GetTaskSlot(int32_t i) override
    {
        cLevel* level = LiveLevel();
        // The caller gets a pointer to the slot itself and can change it: ApplyBottomRules fails a
        // skull task this way. It must test for null first.
        return level ? &level->GetTaskSlot(i) : nullptr;
    }
    cParticleSystem* FindLevelParticleSystem(const cString& name) override
    {
        cLevel* level = LiveLevel();
        return level ? level->FindParticleSystem(name) : nullptr;
    }
    cParticleSystem* FindHudParticleSystem(const cString& name) override
    {
        cGameInterface* hud = GetPlayHud();
        return hud ? hud->GetParticleSystem(name) : nullptr;
    }
    bool IsColorBlind() override
    {
        cGame* game = GetGame();
        // Both the game and its profile may be absent, and then the normal pictures are used.
        cProfile* profile = game ? game->GetProfile() : nullptr;
        return profile && profile->GetProperty("ColorBlind") != 0.0f;
    }
    int32_t GetVirtualWidth() override { return GetPlayWidth(); }
    bool IsLowDetail() override
    {
        cResourceManager* resources = cResourceManager::GetInstance();
        return resources && resources->IsLowDetail();
    }
    void PlaySound(const cString& name, float volume, float pan, float pitch) override
    {
        if (cSoundManager* sound = cSoundManager::GetInstance())
            sound->PlaySound(name, volume, pan, pitch, false);
    }
    void LaunchProjectile(const ceOrbel::cProjectileOrder& order) override
    {
        cLevel* level = LiveLevel();
        // The cast gives null for an entity of another type and also for a null spawn, so the one
        // test below covers every failure.
        ceProjectile* projectile =
            level ? dynamic_cast<ceProjectile*>(level->SpawnEntity("projectile", "PROJECTILE")) : nullptr;
        if (!projectile)
            return;
        projectile->SetPosition(order.start);
        projectile->SetKind(order.colour, order.kind, order.colour2, order.size);
        // Position and look are set for every order, while the flight and the colour index are
        // applied only if the order asks for them.
        if (order.launch)
            projectile->Launch(order.start, order.target, order.duration);
        if (order.setColorIndex)
            projectile->SetColorIndex(order.colorIndex);
    }
    void ShowText(const ceOrbel::cTextOrder& order) override
    {
        cLevel* level = LiveLevel();
        ceTextHolder* text =
            level ? dynamic_cast<ceTextHolder*>(level->SpawnEntity("Text", "TEXTHOLDER")) : nullptr;
        if (!text)
            return;
        text->SetFont("menufont_02");
        text->Show(1, 0.25f, 1.0f, 0.5f, true, order.position, GetText(order.textId), order.size,
                   order.colour, order.colour2);
        text->SetBacking(ceTextHolder::kDarkBand);
    }
};

cLiveGameLink gLiveLink;
// Null means that the live link is in use. The pointer is not owned, so a link set here must stay
// alive until it is replaced.
ceOrbel::cGameLink* gLink = nullptr;

} // namespace

// Passing null brings back the live link.
void ceOrbel::SetGameLink(cGameLink* link)
{
    gLink = link;
}

// Returning a reference spares callers a null test, since one of the two links is always there.
ceOrbel::cGameLink& ceOrbel::GetGameLink()
{
    return gLink ? *gLink : gLiveLink;
}
