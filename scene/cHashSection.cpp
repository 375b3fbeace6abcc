// cHashSection.cpp -- one cell of the hash space, the named-and-hashed base of cells, and the name hash
#include "scene/cHashSection.h"

#include "kernel/cString.h"
#include "scene/cPhysicsEntity.h"

int32_t HashString(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p; ++p)
        h = h * 31u + uint32_t(int32_t(static_cast<signed char>(*p)));
    return int32_t(h);
}

namespace
{

// Appends the decimal text of v at p; returns the new end.
char* AppendDecimal(char* p, int32_t v)
{
    int64_t a = v;
    if (a < 0)
    {
        *p++ = '-';
        a = -a;
    }
    char digits[12];
    int n = 0;
    do
    {
        digits[n++] = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// "level:x,y,z", written by hand: cells are made in bursts while bodies fall into new space.
cString CellName(int32_t level, int32_t x, int32_t y, int32_t z)
{
    char text[64];
    char* p = AppendDecimal(text, level);
    *p++ = ':';
    p = AppendDecimal(p, x);
    *p++ = ',';
    p = AppendDecimal(p, y);
    *p++ = ',';
    p = AppendDecimal(p, z);
    return cString(text, int32_t(p - text));
}

// Blocks of cells: a free list threaded through the unused slots, and the blocks themselves, freed
// when the last cell is deleted. Under AddressSanitizer every cell is a block of its own, so that a
// use after free is still caught.
class cCellPool
{
  public:
    static constexpr std::size_t kCellsPerBlock = 256;

    void* Take(std::size_t size, std::size_t align)
    {
#if defined(__SANITIZE_ADDRESS__)
        return ::operator new(size, std::align_val_t(align));
#else
        if (size != mSize || align != mAlign)
        {
            // One cell type has one size; anything else (a derived cell) goes to the system.
            if (mSize != 0)
                return ::operator new(size, std::align_val_t(align));
            mSize = size;
            mAlign = align;
        }
        if (!mFree)
            AddBlock();
        cSlot* slot = mFree;
        mFree = slot->next;
        ++mLive;
        return slot;
#endif
    }

    void Give(void* cell, std::size_t size, std::size_t align)
    {
#if defined(__SANITIZE_ADDRESS__)
        ::operator delete(cell, std::align_val_t(align));
        (void)size;
#else
        if (size != mSize || align != mAlign)
        {
            ::operator delete(cell, std::align_val_t(align));
            return;
        }
        cSlot* slot = static_cast<cSlot*>(cell);
        slot->next = mFree;
        mFree = slot;
        if (--mLive == 0)
            FreeBlocks();
#endif
    }

  private:
    struct cSlot
    {
        cSlot* next;
    };

    void AddBlock()
    {
        uint8_t* block =
            static_cast<uint8_t*>(::operator new(mSize* kCellsPerBlock, std::align_val_t(mAlign)));
        mBlocks.PushBack(block);
        // Threaded back to front, so the first cells taken lie side by side in ascending order.
        for (std::size_t i = kCellsPerBlock; i-- > 0;)
        {
            cSlot* slot = reinterpret_cast<cSlot*>(block + i * mSize);
            slot->next = mFree;
            mFree = slot;
        }
    }

    void FreeBlocks()
    {
        for (uint8_t* block : mBlocks)
            ::operator delete(block, std::align_val_t(mAlign));
        mBlocks.Free();
        mFree = nullptr;
    }

    std::size_t mSize = 0, mAlign = 0;
    cSlot* mFree = nullptr;
    int64_t mLive = 0;
    cArray<uint8_t*> mBlocks{64};
};

cCellPool& CellPool()
{
    // Never destroyed: cells of a space that outlives static destruction still find it.
    static cCellPool* pool = new cCellPool();
    return *pool;
}

} // namespace

void* cHashSection::operator new(std::size_t size, std::align_val_t align)
{
    return CellPool().Take(size, std::size_t(align));
}

void cHashSection::operator delete(void* cell, std::size_t size, std::align_val_t align)
{
    CellPool().Give(cell, size, std::size_t(align));
}

cHashSection::cHashSection(int32_t level, int32_t x, int32_t y, int32_t z)
    : mLevel(level), mX(x), mY(y), mZ(z)
{
    // Moved in: one allocation for the name.
    mName = CellName(level, x, y, z);
}

void cHashSection::Link(cPhysicsEntity* entity, cPhysicsEntity* other, uint32_t stamp)
{
    if (other == entity || other->mLinkStamp == stamp)
        return;
    other->mLinkStamp = stamp;
    entity->AddNeighbour(other);
    other->AddNeighbour(entity);
}

void cHashSection::LinkWithAncestors(cPhysicsEntity* entity, uint32_t stamp) const
{
    for (const cHashSection* cell = mParent; cell; cell = cell->mParent)
        for (int32_t i = 0; i < cell->mObjects.Count(); ++i)
            Link(entity, cell->mObjects.At(i), stamp);
}

void cHashSection::LinkWithSubtree(cPhysicsEntity* entity, uint32_t stamp) const
{
    for (int32_t i = 0; i < mObjects.Count(); ++i)
        Link(entity, mObjects.At(i), stamp);
    for (const cHashSection* child = mFirstChild; child; child = child->mNextSibling)
        child->LinkWithSubtree(entity, stamp);
}

void cHashSection::AddChild(cHashSection* child)
{
    if (mLastChild)
        mLastChild->mNextSibling = child;
    else
        mFirstChild = child;
    mLastChild = child;
}
