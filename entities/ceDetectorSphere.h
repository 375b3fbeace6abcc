// ceDetectorSphere.h -- a small sphere that follows the pointer and records what it touches
#pragma once
#include "scene/cpSphere.h"

// Class name "DETECTORSPHERE": radius 15, keeps its contacts, cannot be hit.
class ceDetectorSphere : public cpSphere
{
  public:
    ceDetectorSphere();

    cBody* Spawn(const cString& name) override;
    void Update(float dt, float frameDt) override;
};
