// cBoundedObject.cpp -- a body with an axis-aligned box, a bounding radius and its place in the hash space
#include "scene/cBoundedObject.h"

#include "kernel/cConsoleLog.h"
#include "scene/cPhysicsEntity.h"

cBoundedObject::~cBoundedObject()
{
    mNeighbours.Free();
    mCells.Free();
}

void cBoundedObject::UpdateWorldBounds()
{
    const cVector3 t = GetLocalMatrix().Translation();
    mWorldMin = mLocalMin + t;
    mWorldMax = mLocalMax + t;
}

void cBoundedObject::ComputeBoundingSphere()
{
    ::Log(3, "ComputeBoundingSphere function is not implemented.", "BoundedObject", "");
    mRadius = 0.0f;
}

void cBoundedObject::ComputeBoundingBox()
{
    mLocalMin = cVector3(-mRadius, -mRadius, -mRadius);
    mLocalMax = cVector3(mRadius, mRadius, mRadius);
    UpdateWorldBounds();
}

bool cBoundedObject::IsNeighbour(const cPhysicsEntity* other) const
{
    return mNeighbours.FindLast(const_cast<cPhysicsEntity*>(other)) >= 0;
}

void cBoundedObject::AddNeighbour(cPhysicsEntity* other)
{
    // After the last neighbour of a lower or equal list order.
    const int32_t order = other->mListOrder;
    int32_t lo = 0, hi = mNeighbours.Count();
    while (lo < hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (mNeighbours.At(mid)->mListOrder <= order)
            lo = mid + 1;
        else
            hi = mid;
    }
    mNeighbours.InsertAt(lo, other);
}

void cBoundedObject::RemoveNeighbour(cPhysicsEntity* other)
{
    for (int32_t i = mNeighbours.Count() - 1; i >= 0; --i)
        if (mNeighbours.At(i) == other)
        {
            mNeighbours.RemoveAt(i);
            return;
        }
}
