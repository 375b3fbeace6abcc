// cAnimatedObject.cpp -- the root of a bone hierarchy, which lays out its bind pose before its skins draw
#include "graphics/cAnimatedObject.h"
#include "graphics/cModel.h"

void cAnimatedObject::AddBone(cBone* bone)
{
    if (bone && !mBones.Contains(bone))
        mBones.PushBack(bone);
}

void cAnimatedObject::Draw(const cMatrix& parent, int queue)
{
    if (IsDead() || IsFrozen())
        return;
    SetWorldMatrix(cMatrix::MultiplyAffine(GetLocalMatrix(), parent));
    const cMatrix& world = GetWorldMatrix();
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cBody* child = GetChildBody(i);
        if (cBone* bone = dynamic_cast<cBone*>(child); bone && bone->GetModelCount() == 0)
            bone->DrawAsRoot(world, queue);
    }
    for (int32_t i = 0; i < GetChildCount(); ++i)
    {
        cBody* child = GetChildBody(i);
        if (child->GetModelCount() != 0)
            child->Draw(world, queue);
    }
    if (IsVisible())
        for (int32_t i = 0; i < GetModelCount(); ++i)
            GetModel(i)->Draw(world, queue != 0);
    // The animated matrix stays the object's own (not its world placement): its bones and skins work in
    // the object's space, and the world matrix places them once, through the models.
    ComputeInverseBindOnce();
}
