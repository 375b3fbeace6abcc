// ceDetectorSphere.h -- an invisible sensor ball that records what touches it without pushing it
#pragma once
#include "scene/cpSphere.h"

// Class name "DETECTORSPHERE", shape "Sphere": radius 15, collides and keeps its contacts after each
// step, cannot be hit, dynamic; its update discards any momentum, so only its owner moves it.
class ceDetectorSphere : public cpSphere
{
  public:
    ceDetectorSphere();

    void Update(float dt, float frameDt) override;
    cBody* Spawn(const cString& name) override;
};
