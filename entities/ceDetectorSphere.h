// ceDetectorSphere.h -- an invisible sensor ball that records what touches it without pushing it
#pragma once
#include "scene/cpSphere.h"

class ceGameEntity;

// Class name "DETECTORSPHERE", shape "Sphere": radius 15, collides and keeps its contacts after each
// step, cannot be hit, dynamic; its update discards any momentum, so only its owner moves it. A game
// entity that uses one as its sensor is its watcher: the sphere tells it when it is deleted first.
class ceDetectorSphere : public cpSphere
{
  public:
    ceDetectorSphere();
    ~ceDetectorSphere() override;

    void Update(float dt, float frameDt) override;
    cBody* Spawn(const cString& name) override;

    // The entity to tell at deletion (null: none). The entity clears it when it goes first.
    void SetWatcher(ceGameEntity* watcher) { mWatcher = watcher; }
    ceGameEntity* GetWatcher() const { return mWatcher; }

  private:
    ceGameEntity* mWatcher = nullptr;
};
