// cpPlane.h -- the plane shape: the body's world matrix, normal along -Z, tested against every entity
#pragma once
#include "scene/cPhysicsEntity.h"

class cpPlane : public cPhysicsEntity
{
  public:
    cpPlane();

    void ComputeBoundingSphere() override;
    void ComputeInertia() override;
    // Against segments, taken as infinite lines: they touch unless parallel. Planes and points never.
    bool TestContact(cContact& out, cPhysicsEntity* other, bool askOther) override;
};
