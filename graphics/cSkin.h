// cSkin.h -- a mesh skinned on the CPU by bone matrices, and its filled-outline variant
#pragma once
#include "graphics/cModel.h"
#include "kernel/cVector3.h"

class cBone;

// One vertex of the rest pose with up to four bone influences.
struct cSkinVertex
{
    cVector3 position;
    cVector3 normal;
    struct
    {
        int32_t bone; // -1 = none
        float weight;
    } influences[4];
};

// Drawn in vertex format 4. The owner fills the skin vertices, the bones and the indices; the first
// draw folds the local matrix into the rest pose, later draws re-skin when a bone moved (at most every
// interval-th draw). Bones are not owned.
class cSkin : public cModel
{
  public:
    cSkin();

    // Vertex colours := the model colour (white without one); clears dirty.
    void RebuildGeometry() override;
    void Draw(const cMatrix& parent, bool queue) override;

    // Copies a vertex picked by the mesh's own generator to out; one vertex or none leaves the seed.
    // False when the mesh has no vertices.
    bool GetRandomVertex(cVertexNormalColorTex& out);
    // Rest positions and normals through the local matrix, which becomes the identity.
    void BakeLocalMatrix();
    // Every vertex's position and normal from the weighted bone matrices.
    void Skin();

    cArray<cBone*>& GetBones() { return mBones; }
    cArray<cSkinVertex>& GetSkinVertices() { return mSkinVertices; }
    void SetSkinned(bool skinned) { mSkinned = skinned; }
    bool IsBaked() const { return mBaked; }
    void ForceSkin() { mForceSkin = true; }
    void SetSkinInterval(int32_t interval) { mSkinInterval = interval; }
    void SetRandomSeed(uint32_t seed) { mRandomSeed = seed; }
    uint32_t GetRandomSeed() const { return mRandomSeed; }

  protected:
    cArray<cSkinVertex> mSkinVertices{16};

  private:
    cArray<cBone*> mBones{16};
    bool mSkinned = false;
    bool mBaked = false;
    bool mForceSkin = false;
    uint32_t mRandomSeed = 0;
    int32_t mSkinInterval = 0;
    int32_t mDrawCounter = 0;
};

// Fills the outline that the skin vertex positions form, in white, untextured.
class cSkinShape : public cSkin
{
  public:
    void RebuildGeometry() override;

  private:
    cArray<cVector3> mPoints{16}; // the outline, kept between rebuilds
    cArray<int32_t> mWork{16};
};
