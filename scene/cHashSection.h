// cHashSection.h -- one cell of the hash space, the named-and-hashed base of cells, and the name hash
#pragma once
#include <cstdint>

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
    // HashString of the current name (computed afresh, so a rename is always seen).
    int32_t GetHash() const { return HashString(GetName().CStr()); }
};

// A cell of one level of the grid, named "level:x,y,z". Cells of level L > 0 nest in the level L - 1
// cell of their halved (floored) indices. The objects are the entities filed in the cell; neither
// they nor the child cells are owned (the space's table owns every cell).
class cHashSection : public cHashObject
{
  public:
    cHashSection(int32_t level, int32_t x, int32_t y, int32_t z);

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
    const cArray<cHashSection*>& GetChildren() const { return mChildren; }
    const cArray<cPhysicsEntity*>& GetObjects() const { return mObjects; }
    int32_t GetObjectCount() const { return mObjects.Count(); }

  private:
    friend class cHashSpace;

    // Makes the two entities neighbours unless they are already; the stamp marks the partners the
    // entity being filed has so far.
    static void Link(cPhysicsEntity* entity, cPhysicsEntity* other, uint32_t stamp);

    int32_t mLevel;
    int32_t mX, mY, mZ;
    cArray<cPhysicsEntity*> mObjects{16};
    cHashSection* mParent = nullptr;
    cArray<cHashSection*> mChildren{16};
};
