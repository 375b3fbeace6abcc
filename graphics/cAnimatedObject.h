// cAnimatedObject.h -- the root of a bone hierarchy, which lays out its bind pose before its skins draw
#pragma once
#include "graphics/cBone.h"

class cAnimatedObject : public cBone
{
  public:
    // Bones without models first (from their local matrices), then children with models (under the
    // object's animated matrix, so in its space), then the object's own models; each bind pose is taken
    // once.
    void Draw(const cMatrix& parent, int queue) override;

    // Bones that skins of this object refer to; not owned.
    void AddBone(cBone* bone);
    int32_t GetBoneCount() const { return mBones.Count(); }
    cBone* GetBone(int32_t i) const { return mBones[i]; }

  private:
    cArray<cBone*> mBones{16};
};
