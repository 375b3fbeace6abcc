// cBoundedObject.h -- a body with an axis-aligned box, a bounding radius and its place in the hash space
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cVector3.h"
#include "scene/cBody.h"
#include "scene/cHashSpace.h"

class cHashSection;
class cPhysicsEntity;

// Makes room for one more element, doubling the block when it is full: lists that grow with the
// crowd around an entity (its neighbours' edits and its contacts, thousands in an overlapping heap)
// would otherwise be copied whole at every step of their block.
template <typename T> void GrowForOneMore(cArray<T>& list)
{
    const int32_t needed = list.Count() + 1;
    if (int64_t(needed) * int64_t(sizeof(T)) > int64_t(list.Capacity()))
        list.Grow(needed > 16 ? 2 * list.Count() : needed);
}

class cBoundedObject : public cBody
{
  public:
    static constexpr int32_t kDefaultMaxCells = 8;

    cBoundedObject() = default;
    ~cBoundedObject() override;

    // New virtual operations, after the body's.
    // World box := local box moved by the local translation (no rotation).
    virtual void UpdateWorldBounds();
    // Shapes compute their radius; the base logs and sets 0.
    virtual void ComputeBoundingSphere();
    // Local box := cube of +- radius, then the world box.
    virtual void ComputeBoundingBox();

    float GetRadius() const { return mRadius; }
    const cVector3& GetLocalMin() const { return mLocalMin; }
    const cVector3& GetLocalMax() const { return mLocalMax; }
    const cVector3& GetWorldMin() const { return mWorldMin; }
    const cVector3& GetWorldMax() const { return mWorldMax; }
    void GetWorldBox(cVector3& min, cVector3& max) const
    {
        min = mWorldMin;
        max = mWorldMax;
    }
    bool IsGlobal() const { return mGlobal; }
    // Too large for the hash space to file (see cHashSpace): tested like a global entity.
    bool IsOversized() const { return mOversized; }
    void SetGlobal(bool global) { mGlobal = global; }
    int32_t GetMaxCells() const { return mMaxCells; }
    void SetMaxCells(int32_t maxCells) { mMaxCells = maxCells; }

    // The hash-space state: the range last filed, the cells and the neighbours (in the order of the
    // world's entity list).
    const cHashRange& GetHashRange() const { return mHashRange; }
    const cArray<cHashSection*>& GetCells() const { return mCells; }
    const cArray<cPhysicsEntity*>& GetNeighbours() const
    {
        SettleNeighbours();
        return mNeighbours;
    }
    int32_t GetNeighbourCount() const { return GetNeighbours().Count(); }
    cPhysicsEntity* GetNeighbour(int32_t i) const { return GetNeighbours().At(i); }
    bool IsNeighbour(const cPhysicsEntity* other) const;

    // Position in the world's entity list; the order of every pass and of each neighbour list.
    int32_t GetListOrder() const { return mListOrder; }

  protected:
    cVector3 mLocalMin, mLocalMax;
    float mRadius = 0.0f;

  private:
    friend class cHashSpace;
    friend class cHashSection;
    friend class cPhysicsWorld;

    // Neighbour lists read sorted by list order; entities of equal order keep their order of linking.
    // Links and unlinks are noted and applied together when the list is next read: one at a time,
    // each would move the rest of the list, and in an overlapping heap every list is as long as the
    // heap and changes by hundreds of entries a step.
    void AddNeighbour(cPhysicsEntity* other) { NoteNeighbourEdit(other, true); }
    void RemoveNeighbour(cPhysicsEntity* other) { NoteNeighbourEdit(other, false); }
    void NoteNeighbourEdit(cPhysicsEntity* other, bool add)
    {
        GrowForOneMore(mNeighbourEdits);
        mNeighbourEdits.PushBack(cNeighbourEdit(other, add));
    }
    // Applies the noted edits to the list.
    void SettleNeighbours() const;

    // The entity with the link flag in its lowest bit (entities are aligned far wider): half the
    // bytes of a pointer and a flag, and a crowd notes millions.
    class cNeighbourEdit
    {
      public:
        cNeighbourEdit(const cPhysicsEntity* other, bool add)
            : mBits(std::uintptr_t(other) | std::uintptr_t(add ? 1 : 0))
        {
        }
        const cPhysicsEntity* Other() const
        {
            return reinterpret_cast<const cPhysicsEntity*>(mBits & ~std::uintptr_t(1));
        }
        bool Adds() const { return (mBits & 1) != 0; }

      private:
        std::uintptr_t mBits;
    };

    cArray<cHashSection*> mCells{16};
    int32_t mMaxCells = kDefaultMaxCells;
    mutable cArray<cPhysicsEntity*> mNeighbours{16};
    mutable cArray<cNeighbourEdit> mNeighbourEdits{16}; // in the order they were made
    bool mGlobal = false;
    bool mOversized = false;

    // What the hash space and the contact search read of a partner, on one block of memory of its
    // own (64 bytes); the physics entity's flags, material and motion follow on the next.
    alignas(64) cHashRange mHashRange;

  protected:
    cVector3 mWorldMin, mWorldMax;

  private:
    int32_t mListOrder = 0;
    uint32_t mLinkStamp = 0; // the hash space's mark while it links this entity
};
