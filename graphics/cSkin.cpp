// cSkin.cpp -- a mesh skinned on the CPU by bone matrices, and its filled-outline variant
#include "graphics/cSkin.h"
#include "graphics/ModelResources.h"
#include "graphics/cBone.h"
#include "graphics/cShape.h"

cSkin::cSkin()
{
    SetVertexFormat(kVertexFormatNormalColorTex);
}

bool cSkin::GetRandomVertex(cVertexNormalColorTex& out)
{
    // On either failure out is left untouched.
    if (GetVertexFormat() != kVertexFormatNormalColorTex)
        return false;
    const int32_t count = GetVertexCount();
    if (count == 0)
        return false;
    int32_t index = 0;
    if (count >= 2)
    {
        // A linear congruential step that wraps at 32 bits. The lowest bit of such a generator
        // merely alternates, so it is shifted out before the remainder is taken. A single vertex
        // does not advance the seed.
        mRandomSeed = mRandomSeed * 69069u + 1u;
        index = int32_t((mRandomSeed >> 1) % uint32_t(count));
    }
    out = Vertices<cVertexNormalColorTex>()[index];
    return true;
}

void cSkin::BakeLocalMatrix()
{
    const cMatrix& local = GetLocalMatrix();
    for (cSkinVertex& v : mSkinVertices)
    {
        v.position = local.TransformPoint(v.position);
        v.normal = local.TransformDirection(v.normal);
    }
    // The matrix now lives in the vertices; left in place, it would be applied a second time when
    // drawing.
    GetLocalMatrix().SetIdentity();
    mBaked = true;
}

void cSkin::Skin()
{
    SetVertexFormat(kVertexFormatNormalColorTex);
    const int32_t count = mSkinVertices.Count();
    if (GetVertexCapacity() < count)
        SetVertexCapacity(count);
    SetVertexCount(count, false);
    // If the count was not reached, writing below would run past the buffer.
    if (GetVertexCount() != count)
        return;
    cVertexNormalColorTex* out = Vertices<cVertexNormalColorTex>();
    for (int32_t i = 0; i < count; ++i)
    {
        const cSkinVertex& v = mSkinVertices[i];
        cVector3 P, N;
        float sum = 0.0f;
        for (const auto& influence : v.influences)
        {
            const cBone* bone =
                influence.bone >= 0 && influence.bone < mBones.Count() ? mBones[influence.bone] : nullptr;
            // A missing bone still counts with its weight, holding the vertex towards its
            // unskinned position.
            if (!bone || influence.weight == 0.0f)
            {
                P += v.position * influence.weight;
                N += v.normal * influence.weight;
            }
            else
            {
                const cMatrix m = bone->GetSkinMatrix();
                P += m.TransformPoint(v.position) * influence.weight;
                N += m.TransformDirection(v.normal) * influence.weight;
            }
            sum += influence.weight;
        }
        // Dividing by the sum makes up for weights that do not add to 1: x of 10 at 0.5 and 20 at
        // 0.3 gives 11 / 0.8 = 13.75. With a zero sum the vertex keeps its own position.
        P = sum != 0.0f ? P / sum : v.position;
        N.Normalize();
        out[i].x = P.x;
        out[i].y = P.y;
        out[i].z = P.z;
        out[i].nx = N.x;
        out[i].ny = N.y;
        out[i].nz = N.z;
    }
}

void cSkin::RebuildGeometry()
{
    // A colour of 0 means none was set and gives opaque white.
    const cColor color = GetColor() != 0 ? GetColor() : 0xFFFFFFFF;
    if (GetVertexFormat() == kVertexFormatNormalColorTex)
    {
        cVertexNormalColorTex* v = Vertices<cVertexNormalColorTex>();
        for (int32_t i = 0; i < GetVertexCount(); ++i)
            v[i].diffuse = color;
    }
    ClearDirty();
}

void cSkin::Draw(const cMatrix& parent, bool queue)
{
    if (!IsVisible())
        return;
    if (!mSkinned)
    {
        cModel::Draw(parent, queue);
        return;
    }
    ModelCountSkinned(0);
    // The first visible draw bakes and skins at once, whatever the interval or the bones say.
    if (!mBaked)
    {
        cModel::Draw(cMatrix(), false);
        BakeLocalMatrix();
        cModel::Draw(parent, queue);
        Skin();
        RebuildGeometry();
        return;
    }
    if (!queue)
        return;
    bool allowed = true;
    if (!mForceSkin && mSkinInterval >= 2)
    {
        // With an interval of 3 the counter runs 1, 2, 3 and only the third draw may skin. A
        // forced skin bypasses the counter.
        allowed = ++mDrawCounter >= mSkinInterval;
        if (allowed)
            mDrawCounter = 0;
    }
    const bool dirty = IsDirty();
    ClearDirty(); // the colours are rebuilt below, not by the base Draw
    cModel::Draw(parent, queue);
    bool moved = mForceSkin;
    for (int32_t i = 0; !moved && i < mBones.Count(); ++i)
        moved = mBones[i] && mBones[i]->HasMoved();
    // Otherwise the vertices keep the last pose, and a dirty model only has its colours rewritten.
    if (allowed && moved)
    {
        ModelCountSkinned(1);
        Skin();
        RebuildGeometry();
        mForceSkin = false;
    }
    else if (dirty)
        RebuildGeometry();
    ClearDirty();
}

void cSkinShape::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatColor);
    const int32_t n = mSkinVertices.Count();
    if (n < 3 || !PrepareGeometry(n, 3 * n - 6))
    {
        ClearGeometry();
        ClearDirty();
        return;
    }
    cVertexColor* v = Vertices<cVertexColor>();
    mPoints.Resize(n);
    for (int32_t i = 0; i < n; ++i)
    {
        // Uses the stored positions directly: no bone matrix is applied here, z is flattened and
        // the colour is fixed to white.
        v[i] = {mSkinVertices[i].position.x, mSkinVertices[i].position.y, 0.0f, 0xFFFFFFFF};
        mPoints[i] = mSkinVertices[i].position;
    }
    cShape::Triangulate(*this, mPoints.Items(), n, mWork);
    ClearDirty();
}
