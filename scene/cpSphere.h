// cpSphere.h -- the sphere shape: the orbels of the game
#pragma once
#include "scene/cPhysicsEntity.h"

class cpSphere : public cPhysicsEntity
{
  public:
    cpSphere();

    void ComputeBoundingSphere() override;
    // Diagonal 0.4 x mass x radius^2.
    void ComputeInertia() override;
    // Against spheres and points; anything else is handed to the other side once.
    bool TestContact(cContact& out, cPhysicsEntity* other, bool askOther) override;

    void SetRadius(float radius);
    float GetRadius() const { return mSphereRadius; }
};
