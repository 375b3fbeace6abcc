// ceOrbel.h -- the orbel: a glassy sphere that falls, links to its colour, matches and is collected
#pragma once
#include <cstdint>
#include <string_view>

#include "graphics/cpeSimplePointEmitter.h"
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"
#include "scene/cpSphere.h"

class cModel;
class cParticleSystem;
class cSprite;
class ceOrbel;
struct TaskSlot;

// Class name "ORBEL". The game keeps one prototype per kind script; the level spawns its orbels from
// its own "ORBEL" prototype and loads each with a kind. The body's parts are in ceOrbel.cpp, the
// per-frame rule and the match in ceOrbelUpdate.cpp, collection in ceOrbelCollect.cpp, the power-ups
// in ceOrbelPowerUps.cpp and the glow, lens and colour-blind picture in ceOrbelGlow.cpp.
//
// Ownership: the six models belong to the body's model list. Links are borrowed and kept in step both
// ways, so an orbel that is deleted leaves every other orbel's links; watches on an orbel (cWatch) are
// cleared when it is killed, not only when it is deleted.
class ceOrbel : public cpSphere
{
  public:
    static constexpr float kRadius = 48.0f;
    static constexpr float kDefinedRadius = 42.4f;
    // Script property ids: plain stored values, then the play state as read over the console (1 or
    // 0; a write to these changes nothing).
    enum : int32_t
    {
        kPropImage = 26,
        kPropImageGlow = 27,
        kPropColor = 28,
        kPropType = 29,
        kPropIsLocked = 30,
        kPropIsCollecting = 31,
        kPropIsDissolving = 32,
    };
    // Collect reasons.
    enum : int32_t
    {
        kReasonMatch = -1,
        kReasonBeam = 0,
        kReasonLightning = 1,
        kReasonBomb = 3,
        kReasonGhost = 4,
        kReasonBouncy = 5,
        kReasonRainbow = 6,
    };
    // Power-up numbers n (the drop "orbel_pudrop_0" + (n + 1)).
    enum : int32_t
    {
        kPowerBeam = 0,
        kPowerLightning = 1,
        kPowerSwap = 2,
        kPowerBomb = 3,
        kPowerGhost = 4,
        kPowerBouncy = 5,
        kPowerRainbow = 6,
    };
    static constexpr int32_t kSkull = 16;

    // A projectile as the orbel orders it: spawned, placed at start, shaped and launched.
    struct cProjectileOrder
    {
        cColor colour;
        int32_t kind;
        cColor colour2;
        float size;
        cVector3 start;
        cVector3 target;
        float duration;
        bool launch = true;         // false: placed and shaped, never launched
        bool setColorIndex = false; // colorIndex is handed on (meter flights)
        int32_t colorIndex = 0;
    };
    // A floating text as the orbel orders it (mode 1, appear 0.25 s, hold 1.0 s, vanish 0.5 s).
    // A floating text of collection: its text id, size, top and bottom colours, and how far above the
    // orbel it floats.
    struct cFloatLook
    {
        const char* textId;
        float size;
        cColor colour;
        cColor colour2;
        float height;
    };
    static const cFloatLook kExtraTimeText;
    static const cFloatLook kSkullMatchText;

    struct cTextOrder
    {
        cString textId;
        float size;
        cColor colour;
        cColor colour2;
        cVector3 position;
    };

    // What an orbel asks of the running game: the live level, the HUD, the profile, the screen and
    // the sounds. The game's own link (ceOrbelGameLink.cpp) is used unless another is set (tests).
    class cGameLink
    {
      public:
        virtual ~cGameLink() = default;
        // False without a live level; everything below that reads the level then gives neutral values.
        virtual bool HasLevel() = 0;
        // Read by every orbel each frame: a reference, so that asking copies nothing.
        virtual const cString& GetLevelName() = 0;
        virtual bool IsPachinko() = 0;
        virtual cString GetLevelImageB() = 0;
        virtual int32_t GetMatchedCount() = 0;
        virtual bool IsMeterFull() = 0;
        virtual float GetComboCooldown() = 0;
        virtual void SetComboCooldown(float seconds) = 0;
        virtual void CountMatchedOrbel(ceOrbel* orbel) = 0;
        virtual void LoadPowerUpOrbel(int32_t powerUp) = 0;
        virtual float GetMeterY() = 0;
        virtual float LevelRandom(float x) = 0;
        virtual float LevelRandomRange(float a, float b) = 0;
        virtual ceOrbel* GetNextOrbel() = 0;
        virtual ceOrbel* GetLoadedOrbel() = 0;
        // Slot 0 to 2, or null without a level.
        virtual TaskSlot* GetTaskSlot(int32_t i) = 0;
        virtual cParticleSystem* FindLevelParticleSystem(const cString& name) = 0;
        // Null without a HUD.
        virtual cParticleSystem* FindHudParticleSystem(const cString& name) = 0;
        virtual bool IsColorBlind() = 0;
        virtual int32_t GetVirtualWidth() = 0;
        virtual bool IsLowDetail() = 0;
        virtual void PlaySound(const cString& name, float volume, float pan, float pitch) = 0;
        virtual void LaunchProjectile(const cProjectileOrder& order) = 0;
        virtual void ShowText(const cTextOrder& order) = 0;
    };
    // Null restores the game's link. The link is not owned.
    static void SetGameLink(cGameLink* link);
    static cGameLink& GetGameLink();

    ceOrbel();
    ~ceOrbel() override;

    // Body operations.
    void ExecuteCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Seed from the tick count, the emitters bound to the HUD's and the level's systems, the groups.
    void Init() override;
    // The per-frame rule (ceOrbelUpdate.cpp).
    void Update(float dt, float frameDt) override;
    // Places the lens the last update asked for, then draws as every body does (ceOrbelGlow.cpp).
    void Draw(const cMatrix& parent, int queue) override;
    // Kills the body and clears every watch on it.
    void Kill() override;
    // A new orbel named name; not yet attached or in the physics world.
    cBody* Spawn(const cString& name) override;
    // Impact sounds when the normal impulse exceeds 300 and the speed squared exceeds 2500.
    void OnCollision(float normalImpulse, float frictionImpulse, cPhysicsEntity* other) override;
    // The orbel's script commands, registered once for its type: the body's.
    virtual void RegisterCommands();

    // Stores the kind and runs "scripts/orbels/" + kind on the orbel; a spawned orbel also builds its
    // six models from the script's values (again on a second call).
    void LoadDefinition(const cString& kind);
    // The last two characters of the kind as a decimal number minus 1; -1 for non-digits and, unless
    // includeDrops, for the power-up drops.
    int32_t GetColorIndex(bool includeDrops) const;
    // The position with x moved by trunc(virtual width / 2) - 800.
    cVector3 GetScreenPosition() const;
    void SetHeld(bool held);
    void SetLocked(bool locked);
    void RestoreTints();
    void RefreshGlow();
    void ApplyColorBlindImage(bool resize);
    void Dissolve();
    // Starts the collection after delay seconds (ceOrbelCollect.cpp).
    void Collect(float delay, int32_t reason);

    // Kinds.
    bool IsStone() const;
    bool IsFigure() const;
    bool IsTimeOrbel() const;
    bool IsPickup() const;
    bool IsDrop() const;
    // The last two characters of both kind names are equal: orbels of one colour.
    bool HasSameEnding(const cString& kind) const;
    bool HasSameEnding(const ceOrbel& other) const { return GetKindEnding() == other.GetKindEnding(); }

    // Accessors.
    const cString& GetKindName() const { return mKind; }
    const cString& GetKind() const { return mKind; }
    bool IsHeld() const { return mHeld; }
    bool IsLocked() const { return mLocked; }
    bool IsCollecting() const { return mCollecting; }
    bool IsDissolving() const { return mDissolveTimer != 0.0f; }
    bool IsMatchBlocked() const { return mNoMatchTimer != 0.0f; }
    bool IsArmed() const { return mArmed; }
    float GetNoMatchTimer() const { return mNoMatchTimer; }
    void SetNoMatchTimer(float seconds) { mNoMatchTimer = seconds; }
    float GetDissolveTimer() const { return mDissolveTimer; }
    float GetCollectDelay() const { return mCollectDelay; }
    int32_t GetCollectReason() const { return mCollectReason; }
    float GetPowerUpTimer() const { return mPowerUpTimer; }
    int32_t GetPowerUpCounter() const { return mPowerUpCounter; }
    float GetAge() const { return mAge; }
    // Kept: a projectile was sent to collect the orbel; it is not removed at the bottom. The level's
    // meter-hit flag is the same flag.
    bool IsKept() const { return mKept; }
    void SetKept(bool kept) { mKept = kept; }
    bool IsMeterHit() const { return mKept; }
    void SetMeterHit(bool hit) { mKept = hit; }
    bool IsColorBlindImage() const { return mColorBlindImage; }
    float GetGlowPhase() const { return mGlowPhase; }
    cRandom& GetRandom() { return mRandom; }

    // Links, in order of linking.
    int32_t GetLinkCount() const { return mLinks.Count(); }
    ceOrbel* GetLink(int32_t i) const { return mLinks.At(i); }
    bool IsLinkedTo(const ceOrbel* other) const { return mLinks.FindLast(const_cast<ceOrbel*>(other)) >= 0; }

    // Models, null before LoadDefinition on a spawned orbel (the glow also without a glow picture).
    cSprite* GetImageSprite() const { return mImage; }
    cSprite* GetGlowSprite() const { return mGlow; }
    cSprite* GetLockSprite() const { return mLock; }
    cSprite* GetShadowSprite() const { return mShadow; }
    cSprite* GetMaterialSprite() const { return mMaterial; }
    // The lens with the mesh of the last update that placed it.
    cModel* GetLensModel()
    {
        PlaceLens();
        return mLens;
    }
    cpeSimplePointEmitter& GetLightEmitter() { return mLight; }
    cpeSimplePointEmitter& GetSmallLightEmitter() { return mSmallLight; }
    cpeSimplePointEmitter& GetMistEmitter() { return mMist; }
    cpeSimplePointEmitter& GetBubbleEmitter() { return mBubble; }

  private:
    // Body (ceOrbel.cpp).
    void BuildModels();
    void ReleaseModels();
    cSprite* AddSprite(const cString& texture, const char* material, float size, bool billboard, bool flipV);
    // The resting tints: plain, figure or ordinary by kind and the colour-blind setting.
    bool IsPlainTint() const;
    cColor RestingMaterialTint();
    // Image and material set at once for a release; lockedHeld picks the held-locked row.
    void SetReleaseTints(bool lockedHeld);
    void ZeroMotion();
    void SetCollidable(bool on);

    // Links (ceOrbelUpdate.cpp).
    void AddLink(ceOrbel* other);
    void RemoveLinkAt(int32_t i);
    void DropAllLinks();
    void ApplyBottomRules();
    void WalkContacts();
    void PruneLinks();
    void ApplyMatchRule();
    void SpreadCollection();

    // Collection (ceOrbelCollect.cpp).
    void CountAndCredit();
    void MeterFlight(const cVector3& s);
    void ComboEffects(const cVector3& s);
    void StartTrail(const cVector3& s);
    void FollowTrail();
    void EndEffect();
    void FadeImageAndMaterial(cColor colour);
    void Float(const char* textId, float size, cColor colour, cColor colour2, float height,
               const cVector3& s);
    void Float(const cFloatLook& look, const cVector3& s);
    void Projectile(cColor colour, int32_t kind, cColor colour2, float size, const cVector3& start,
                    const cVector3& target, float duration);

    // Power-ups (ceOrbelPowerUps.cpp).
    int32_t GetPowerUpNumber() const;
    bool IsTarget(const ceOrbel* other);
    void ArmOnContact(ceOrbel* touched);
    void Swap(ceOrbel* touched);
    void Rainbow(ceOrbel* touched);
    void RunPowerUpTimer(float dt);
    void FireBeam();
    void StrikeLightning();
    void Blast();
    void ReleaseGhost();
    void TintArmed(cColor colour);
    void PlayActivation(const char* name);
    void PlayBlast(const char* name);
    void PlayHere(const cString& name, float volume, float pitch);

    // Glow, lens and colour-blind picture (ceOrbelGlow.cpp).
    void SwitchColorBlindImage();
    void SetColorBlindTexture(bool on);
    void AnimateGlow(float dt, float frameDt);
    void UpdateLens();
    void PlaceLens();

    cSprite* mLock = nullptr;
    cSprite* mMaterial = nullptr;
    cSprite* mImage = nullptr;
    cSprite* mGlow = nullptr;
    cSprite* mShadow = nullptr;
    cModel* mLens = nullptr;
    // What a moving orbel's update saw for its lens. A frame runs several updates and one draw: the mesh
    // is built once, at the draw (or when asked for), from the last of them.
    struct cLensPlacement
    {
        cVector3 at;
        cColor shade = 0;
        float width = 0.0f;
        bool lowDetail = false;
    };
    cLensPlacement mLensPlacement;
    bool mLensPending = false;
    cString mKind = "none";
    // What the kind's name tells, read whenever the kind is set: the rules ask it every step.
    void ReadKindName();
    std::string_view GetKindEnding() const
    {
        return std::string_view(mKindEnding, size_t(mKindEndingLength));
    }
    int32_t mKindColour = -1;
    bool mKindStone = false;
    bool mKindFigure = false;
    bool mKindDrop = false;
    char mKindEnding[2] = {};
    int32_t mKindEndingLength = 0;
    float mDissolveTimer = 0.0f;
    float mGlowPhase = 0.0f;
    bool mColorBlindImage = false;
    bool mHeld = false;
    bool mLocked = false;
    bool mArmed = false;
    float mPowerUpTimer = 0.0f;
    int32_t mPowerUpCounter = 0;
    cArray<ceOrbel*> mLinks{16};
    // The orbels whose links hold this one (the other side of mLinks).
    cArray<ceOrbel*> mLinkedBy{16};
    cpeSimplePointEmitter mLight;
    cpeSimplePointEmitter mSmallLight;
    cpeSimplePointEmitter mMist;
    cpeSimplePointEmitter mBubble;
    bool mCollecting = false;
    float mCollectDelay = 0.0f;
    float mNoMatchTimer = 0.0f;
    int32_t mCollectReason = kReasonMatch;
    cRandom mRandom{0xea38a250u};
    bool mKept = false;
    float mAge = 0.0f;
};
