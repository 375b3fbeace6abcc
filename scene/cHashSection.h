// cHashSection.h -- one cell of the hash space, the named-and-hashed base of cells, and the name hash
#pragma once
#include <cstddef>
#include <cstdint>
#include <new>

#include "kernel/cArray.h"
#include "kernel/cSearchable.h"

class cPhysicsEntity;

// h := h x 31 + c over the bytes, each read as a signed byte, wrapping at 32 bits.
int32_t HashString(const char* text);

// A named object that a cHashTable files by the hash of its name.
class cHashObject : public cSearchable
{
  public:
    cHashObject() = default;
    explicit cHashObject(const cString& name) : cSearchable(name) {}
    // HashString of the name, stored. The dirty flag is never cleared, so the hash is computed afresh
    // on every use and a rename is always seen.
    int32_t GetHash() const
    {
        if (mHashDirty)
            mHash = HashString(GetName().CStr());
        return mHash;
    }

  private:
    mutable int32_t mHash = 0;
    bool mHashDirty = true;
};

// The entities filed in a cell. The first few live in the cell itself: a move touches dozens of
// cells, and reading each should cost one block of memory, not two. More spill into an array.
class cCellObjects
{
  public:
    static constexpr int32_t kInline = 5;

    int32_t Count() const { return mCount; }
    cPhysicsEntity* At(int32_t i) const { return i < kInline ? mInline[i] : mSpill.At(i - kInline); }
    void PushBack(cPhysicsEntity* entity)
    {
        if (mCount < kInline)
            mInline[mCount] = entity;
        else
            mSpill.PushBack(entity);
        ++mCount;
    }
    // Removes that very entity; the last one takes its place (order within a cell means nothing).
    void Remove(const cPhysicsEntity* entity)
    {
        for (int32_t i = mCount - 1; i >= 0; --i)
        {
            cPhysicsEntity*& slot = i < kInline ? mInline[i] : mSpill.At(i - kInline);
            if (slot != entity)
                continue;
            slot = At(mCount - 1);
            if (mCount > kInline)
                mSpill.RemoveAt(-1);
            --mCount;
            return;
        }
    }

  private:
    int32_t mCount = 0;
    cPhysicsEntity* mInline[kInline] = {};
    cArray<cPhysicsEntity*> mSpill{16};
};

// A cell of one level of the grid, named "level:x,y,z". Cells of level L > 0 nest in the level L - 1
// cell of their halved (floored) indices. The objects are the entities filed in the cell; neither
// they nor the child cells are owned (the space's table owns every cell).
class alignas(64) cHashSection : public cHashObject
{
  public:
    cHashSection(int32_t level, int32_t x, int32_t y, int32_t z);

    // Cells are made by the thousand while bodies fall into new space, and die together with their
    // space: they come from blocks of many, which go back to the system once no cell lives.
    static void* operator new(std::size_t size, std::align_val_t align);
    static void operator delete(void* cell, std::size_t size, std::align_val_t align);

    // Links the entity as a neighbour of every other object of each ancestor cell.
    void LinkWithAncestors(cPhysicsEntity* entity, uint32_t stamp) const;
    // Links the entity with every other object of this cell and of every cell nested in it.
    void LinkWithSubtree(cPhysicsEntity* entity, uint32_t stamp) const;

    bool Is(int32_t level, int32_t x, int32_t y, int32_t z) const
    {
        return mX == x && mY == y && mZ == z && mLevel == level;
    }
    int32_t GetLevel() const { return mLevel; }
    int32_t GetX() const { return mX; }
    int32_t GetY() const { return mY; }
    int32_t GetZ() const { return mZ; }
    cHashSection* GetParent() const { return mParent; }
    // The cells nested in this one, in the order they were made: the first, then each one's next.
    cHashSection* GetFirstChild() const { return mFirstChild; }
    cHashSection* GetNextSibling() const { return mNextSibling; }
    int32_t GetObjectCount() const { return mObjects.Count(); }
    cPhysicsEntity* GetObject(int32_t i) const { return mObjects.At(i); }

  private:
    friend class cHashSpace;

    // Makes the two entities neighbours unless they are already; the stamp marks the partners the
    // entity being filed has so far.
    static void Link(cPhysicsEntity* entity, cPhysicsEntity* other, uint32_t stamp);

    // Appends child to the nested cells.
    void AddChild(cHashSection* child);

    // What linking and moving read, on one block of memory of its own: the parent, the first child,
    // the object count and the inline objects (64 bytes). The rest is read only when cells are made.
    alignas(64) cHashSection* mParent = nullptr;
    cHashSection* mFirstChild = nullptr;
    cCellObjects mObjects;
    cHashSection* mLastChild = nullptr;
    cHashSection* mNextSibling = nullptr;
    int32_t mLevel;
    int32_t mX, mY, mZ;
};
