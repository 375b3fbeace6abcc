// ceOrbel.h -- the orbel: a glassy sphere that falls, links to its colour, matches and is collected
#pragma once
#include <cstdint>
#include "kernel/cString.h"
#include "scene/cpSphere.h"

// Class name "ORBEL". The game keeps one prototype per kind script; the level spawns its orbels from
// its own "ORBEL" prototype and loads each with a kind.
class ceOrbel : public cpSphere
{
  public:
    static constexpr float kRadius = 48.0f;

    ceOrbel();
    ~ceOrbel() override;

    // A new orbel set up from this prototype; not yet named, attached or in the physics world.
    cBody* Spawn(const cString& name) override;
    void Update(float dt, float frameDt) override;
    // Impact sounds when the normal impulse exceeds 300 and the speed exceeds 50.
    void OnCollision(float normalImpulse, float frictionImpulse, cPhysicsEntity* other) override;
    // The orbel's own script commands, registered once for its type.
    virtual void RegisterCommands();

    // Stores the kind and runs "scripts/orbels/" + kind on the orbel; an orbel in a level also
    // builds its pictures and material from the script's values.
    void LoadDefinition(const cString& kind);
    // The last two characters of the kind as a decimal number minus 1; -1 for non-digits and, unless
    // includeDrops, for the power-up drops.
    int32_t GetColorIndex(bool includeDrops) const;
    bool IsDissolving() const { return mDissolveTimer != 0.0f; }
    void SetHeld(bool held);
    void SetLocked(bool locked);
    void RestoreTints();
    void ApplyColorBlindImage(bool resize);
    void Dissolve();
    // Starts the collection; reason -1 match, 0 beam, 1 lightning, 3 bomb, 4 ghost, 5 bouncy, 6 rainbow.
    void Collect(int32_t reason);

    const cString& GetKind() const { return mKind; }
    bool IsHeld() const { return mHeld; }
    bool IsLocked() const { return mLocked; }
    bool IsCollecting() const { return mCollecting; }
    float GetNoMatchTimer() const { return mNoMatchTimer; }
    void SetNoMatchTimer(float seconds) { mNoMatchTimer = seconds; }
    float GetDissolveTimer() const { return mDissolveTimer; }
    float GetAge() const { return mAge; }
    bool IsMeterHit() const { return mMeterHit; }
    void SetMeterHit(bool hit) { mMeterHit = hit; }

  private:
    cString mKind;
    bool mHeld = false;
    bool mLocked = false;
    bool mCollecting = false;
    float mNoMatchTimer = 0.0f;
    float mDissolveTimer = 0.0f;
    float mAge = 0.0f;
    bool mMeterHit = false;
};
