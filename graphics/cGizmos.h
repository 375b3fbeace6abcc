// cGizmos.h -- a particle system of editor markers that hold still or turn once a second
#pragma once
#include "graphics/cParticleSystem.h"

class cGizmos : public cParticleSystem
{
  public:
    enum : int32_t
    {
        kStill = 0,
        kTurning = 1
    };

    // One marker kind per requested count; the pool itself is halved as for every system.
    void SetCapacity(int32_t count) override;
    // Turns or holds every marker, then runs the model clock and colour fade.
    void Update(float dt) override;
    void SetKind(int32_t marker, int32_t kind);
    int32_t GetKind(int32_t marker) const;

  private:
    cArray<int32_t> mKinds{16};
};
