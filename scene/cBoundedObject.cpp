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

namespace
{
// The place after the last neighbour of a lower or equal list order, in a list kept in list order.
int32_t PlaceAfterOrder(const cArray<cPhysicsEntity*>& neighbours, int32_t order)
{
    int32_t lo = 0, hi = neighbours.Count();
    while (lo < hi)
    {
        const int32_t mid = (lo + hi) / 2;
        if (neighbours.At(mid)->GetListOrder() <= order)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}
} // namespace

void cBoundedObject::AddNeighbour(cPhysicsEntity* other)
{
    mNeighbours.InsertAt(PlaceAfterOrder(mNeighbours, other->mListOrder), other);
}

void cBoundedObject::RemoveNeighbour(cPhysicsEntity* other)
{
    // Among the neighbours of its list order, found by halving: a move of a crowded entity removes it
    // from many long lists. An order gone stale (other has just left the world) misses, and the whole
    // list is searched from its end.
    const int32_t order = other->mListOrder;
    for (int32_t i = PlaceAfterOrder(mNeighbours, order) - 1;
         i >= 0 && mNeighbours.At(i)->mListOrder == order; --i)
        if (mNeighbours.At(i) == other)
        {
            mNeighbours.RemoveAt(i);
            return;
        }
    for (int32_t i = mNeighbours.Count() - 1; i >= 0; --i)
        if (mNeighbours.At(i) == other)
        {
            mNeighbours.RemoveAt(i);
            return;
        }
}
