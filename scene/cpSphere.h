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

    // The side of a segment the sphere touched it from in the step before step (+1 or -1), or 0 when
    // it did not touch it then. Segments use it to push a sphere pressed past their line back to the
    // side it came from, instead of out of the far side.
    int32_t GetTouchedSide(const cPhysicsEntity* segment, uint32_t step) const;
    void SetTouchedSide(const cPhysicsEntity* segment, uint32_t step, int32_t side);

  private:
    // A few segments touched lately, oldest overwritten first.
    struct cTouch
    {
        const cPhysicsEntity* segment = nullptr;
        uint32_t step = 0;
        int32_t side = 0;
    };
    static constexpr int32_t kTouches = 4;
    cTouch mTouches[kTouches];
    int32_t mNextTouch = 0;
};
