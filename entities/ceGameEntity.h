// ceGameEntity.h -- a scripted level entity: hidden objects, collectibles, chests, controls, actors
#pragma once
#include <cstdint>
#include <vector>

#include "graphics/cpeSimplePointEmitter.h"
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cRandom.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"
#include "kernel/cWatch.h"
#include "scene/cBody.h"

class ceDetectorSphere;
class ceOrbel;
class cPhysicsEntity;
class cSprite;

// Class name "GAMEENTITY". What an entity is comes from its definition script ("scripts/" + name),
// which sets its properties; "Type" and "HiddenGroup" choose its rules (hidden objects that fade in,
// glint, breathe and drift; collectibles an orbel picks up; chests and oysters that release bubble
// items; control images that turn, brighten or fade the entities connected to them; actors with
// stages). Positions are playfield units (x 0 to 1600, y down). The game keeps one unspawned
// prototype per control; a spawned entity lives in the level, which places, moves, fades and removes
// it. The image, glow and highlight are models of the body.
class ceGameEntity : public cBody
{
  public:
    // Property ids; 0, 1 and 2 are also the inherited "Name", "Position" and "Direction", which are
    // told apart by the property itself.
    enum : int32_t
    {
        kPropImage = 0,
        kPropEditorShape = 1,
        kPropEditorColor = 2,
        kPropType = 3,
        kPropRadius = 4,
        kPropClickable = 5,
        kPropNameText = 6,
        kPropHiddenGroup = 7,
        kPropSize = 8,
        kPropGroundCenter = 9,
        kPropSaveState = 10,
        kPropSaveStateTimer = 11,
        kPropSaveStateTimerMax = 12,
        kPropSaveInternalTimer = 13,
        kPropertyCount = 14,
    };
    enum : int32_t
    {
        kCmdAddStage = 2,
    };
    // Behaviour states.
    enum : int32_t
    {
        kAppearing = 0,
        kWaiting = 1,
        kShown = 2,
        kMoving = 3,
        kBrightening = 4,
        kDimming = 5,
    };

    ceGameEntity();
    // Deletes the stage names; the detector sphere is the level's child and stays.
    ~ceGameEntity() override;

    // "AddStage stage" appends the stage name; other commands go to the body.
    void ExecuteCommand(cCommand* command) override;
    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    // Joins "GameEntities" and takes its seed from the application's generator.
    void Init() override;
    // dt1 goes on to the body; the rules run on dt (the frame time).
    void Update(float dt1, float dt) override;
    cBody* Spawn(const cString& name) override;

    // Runs the definition script and, on a spawned entity, sets it up by its definition, "Type" and
    // "HiddenGroup" (groups, pictures, timers, the collectible's detector).
    virtual void LoadDefinition(const cString& name);

    // Moves to the point over the duration (mode 0 quadratic, 1 cubic easing) and takes along every
    // game entity connected to it, each once, keeping its offset.
    void MoveTo(const cVector3& target, float duration, int32_t mode);
    // As MoveTo, aiming at the body's position while the move runs (the body is watched, not owned).
    void MoveToBody(cBody* target, float duration, int32_t mode);
    // The image fades to the colour over time seconds; at once when time is 0.
    void FadeImage(cColor colour, float time);
    bool IsRemoving() const { return mRemovalTimer != 0.0f; }
    // 1 s removal, 5 s with a fading highlight for "HiddenGroup" 101; the timer's end reports to the
    // level and kills the entity.
    void StartRemoval();
    // The position with x moved by trunc(virtual width / 2) - 800.
    cVector3 GetScreenPosition() const;
    // The next stage index, 0 after the last; -1 without stages.
    int32_t AdvanceStage();
    // A stretching control ("controls/image_sr", "_srb", "_src") sizes and turns the entities it is
    // connected to toward themselves; other entities do nothing.
    void UpdateSpinControls();
    // Run on a chest: opens it (when its picture ends in "a") with its burst, sound and releases.
    void OpenChest();
    // "Size", "GroundCenter" and "Radius" for the size, the image and highlight centred again.
    void SetSize(float size);
    // The body's local rotation := a turn about z by angle; the translation stays.
    static void SetRotation(cBody* body, float angle);
    // The first contact of the body whose other side is an orbel, or null.
    static ceOrbel* FindContactOrbel(const cPhysicsEntity* body);

    const cString& GetDefinition() const { return mDefinition; }
    int32_t GetStage() const { return mStage; }
    void SetStage(int32_t stage) { mStage = stage; }
    int32_t GetStageCount() const { return mStageNames.Count(); }
    const cString& GetStageName(int32_t i) const { return *mStageNames.At(i); }
    // -1 while no hidden-object goal holds the entity.
    int32_t GetGoalSlot() const { return mGoalSlot; }
    void SetGoalSlot(int32_t slot) { mGoalSlot = slot; }
    int32_t GetState() const { return mState; }
    float GetStateTimer() const { return mStateTimer; }
    float GetInternalTimer() const { return mInternalTimer; }
    void SetInternalTimer(float t) { mInternalTimer = t; }
    float GetRemovalTimer() const { return mRemovalTimer; }
    bool IsWaiting() const { return mWaiting; }
    bool IsClickable() const { return mClickable; }
    float GetRadius() const { return mRadius; }
    float GetFadeDuration() const { return mFadeDuration; }
    float GetDelay() const { return mDelay; }
    cColor GetLightColor() const { return mLightColor; }
    float GetBrightness() const { return mBrightness; }
    void SetBrightness(float brightness) { mBrightness = brightness; }
    float GetOpacity() const { return mOpacity; }
    void SetOpacity(float opacity) { mOpacity = opacity; }
    const cVector3& GetVelocity() const { return mVelocity; }
    const cVector3& GetGroundCenter() const { return mGroundCenter; }
    cSprite* GetImage() const { return mImage; }
    cSprite* GetGlow() const { return mGlow; }
    cSprite* GetHighlight() const { return mHighlight; }
    // The collectible's sensor; watched, so one the level deletes first is forgotten.
    ceDetectorSphere* GetDetector() const;
    const cpeSimplePointEmitter& GetFirstEmitter() const { return mFirstEmitter; }
    const cpeSimplePointEmitter& GetSecondEmitter() const { return mSecondEmitter; }

  private:
    void MakeImage(const cString& texture);
    void MakeGlow(const char* material, float width);
    void MakeHighlight();
    void DropSprite(cSprite*& sprite);
    int32_t HiddenGroup();
    bool IsGlint();
    void MoveAlong(const cVector3& target, float duration, int32_t mode, std::vector<ceGameEntity*>& moved);

    // The steps of Update.
    void RunControl(float dt);
    void RunRemoval(float dt);
    void RunHidden(float dt);
    void RunBubble(float dt);
    void RunStateMachine(float dt);
    void ColourImage();
    void ColourGlow();
    void RunMove(float dt);
    void PickUp();
    // What the entity reports to the level.
    void CreditStars();
    void LowerHiddenGoals();
    void OpenChestOfGroup();
    // Chests and oysters.
    void SetUpBursts();
    void BlobPasses(int32_t n0);
    void ToggleOyster();
    void Release(const char* definition, const cVector3& at);
    cString PictureName();
    // A draw of the level's generator (the entity's own without a level).
    float LevelDraw();

    cSprite* mImage = nullptr;
    cSprite* mGlow = nullptr;
    cString mDefinition;
    cWatch<ceDetectorSphere> mDetector;
    cSprite* mHighlight = nullptr;
    cVector3 mVelocity;
    cRandom mRandom;
    cArray<cString*> mStageNames{16};
    int32_t mStage = 0;
    int32_t mState = kAppearing;
    float mStateTimer = 0.0f;
    float mStateTimerMax = 0.0f;
    float mInternalTimer = 0.0f;
    // Seconds a released bubble item still hovers near where it came out before it rises away.
    float mHoverLeft = 0.0f;
    bool mClickable = false;
    float mRadius = 0.0f;
    float mRemovalTimer = 0.0f;
    bool mWaiting = false;
    float mMoveDuration = 0.0f;
    float mMoveElapsed = 0.0f;
    int32_t mMoveMode = 0;
    cColor mLightColor = 0xFFFFFFFF;
    float mBrightness = 1.0f;
    float mOpacity = 1.0f;
    // The opacity of the last frame, so that a "image" entity brought back to 1 fades to white.
    float mLastOpacity = 1.0f;
    float mFadeElapsed = 0.0f;
    float mFadeDuration = 0.0f;
    float mDelay = 0.0f;
    int32_t mGoalSlot = -1;
    cWatch<cBody> mMoveTargetBody;
    cVector3 mMoveStart;
    cVector3 mMoveTarget;
    cVector3 mGroundCenter;
    cpeSimplePointEmitter mFirstEmitter;
    cpeSimplePointEmitter mSecondEmitter;
    cProperty* mProperties[kPropertyCount] = {};
};
