// cpLine.h -- the segment shape: from the entity's position to its end point; the outlines of tiles
#pragma once
#include "scene/cPhysicsEntity.h"

class cpLine : public cPhysicsEntity
{
  public:
    cpLine();

    // The box is in world space already: nothing to move.
    void UpdateWorldBounds() override;
    // The distance between the two ends.
    void ComputeBoundingSphere() override;
    // Local and world box := the corners spanned by the two ends.
    void ComputeBoundingBox() override;
    void ComputeInertia() override;
    // Against spheres (this segment as a, the normal toward the sphere). Segments and points never.
    bool TestContact(cContact& out, cPhysicsEntity* other, bool askOther) override;
    // Both ends follow the matrix from their captured placements.
    void ApplyParentMatrix(const cMatrix& m) override;
    void CaptureLocalPlacement() override;

    void SetEndPoint(const cVector3& end);
    const cVector3& GetEndPoint() const { return mEnd; }
    const cVector3& GetLocalEndPoint() const { return mLocalEnd; }

  private:
    cVector3 mEnd;
    cVector3 mLocalEnd;
};
