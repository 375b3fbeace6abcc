// ceGameEntity.h -- a scripted level entity: hidden objects, collectibles, chests, controls, actors
#pragma once
#include <cstdint>
#include "kernel/cColor.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"
#include "scene/cBody.h"

class ceDetectorSphere;

// Class name "GAMEENTITY". Float properties "Size" and "HiddenGroup" (the hidden-object goal it
// answers); joins "HOs" or "BGControls" by its "Type". The game keeps one prototype per control.
class ceGameEntity : public cBody
{
  public:
    ceGameEntity();
    ~ceGameEntity() override;

    cBody* Spawn(const cString& name) override;
    void Update(float dt, float frameDt) override;

    // Runs "scripts/" + name and sets the entity up by name and by its "Type".
    void LoadDefinition(const cString& name);
    // Moves to the point over the duration with the motion mode; children keep their offsets.
    void MoveTo(const cVector3& target, float duration, int32_t mode);
    // As MoveTo, toward the body's position, remembering the body (not owned).
    void MoveToBody(cBody* target, float duration, int32_t mode);
    // Fades the image sprite to the colour over time seconds; at once when time is 0.
    void FadeImage(cColor colour, float time);
    bool IsRemoving() const { return mRemovalTimer != 0.0f; }
    // 1 s removal, 5 s with a slow highlight fade for "HiddenGroup" 101; lowers the level's goal at
    // the end.
    void StartRemoval();
    // Position with x moved by screen width / 2 - 800.
    cVector3 GetScreenPosition() const;
    // The next stage, 0 after the last; -1 without stages.
    int32_t AdvanceStage();
    // Sizes and turns the children of a spin control by their distance from its centre.
    void UpdateSpinControls();
    // Called by the detector sphere when it is deleted before the entity.
    void ForgetDetector(ceDetectorSphere* detector);

    const cString& GetDefinition() const { return mDefinition; }
    int32_t GetStage() const { return mStage; }
    void SetStage(int32_t stage) { mStage = stage; }
    int32_t GetStageCount() const { return mStageCount; }
    // -1 while no hidden-object goal holds the entity.
    int32_t GetGoalSlot() const { return mGoalSlot; }
    void SetGoalSlot(int32_t slot) { mGoalSlot = slot; }

  private:
    cString mDefinition;
    int32_t mStage = 0;
    int32_t mStageCount = 0;
    int32_t mGoalSlot = -1;
    float mRemovalTimer = 0.0f;
};
