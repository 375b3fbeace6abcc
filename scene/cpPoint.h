// cpPoint.h -- the point shape: a sphere of no size
#pragma once
#include "scene/cPhysicsEntity.h"

class cpPoint : public cPhysicsEntity
{
  public:
    cpPoint();

    void ComputeBoundingSphere() override;
    void ComputeInertia() override;
};
