// cHashSpace.cpp -- the broad phase: a hierarchical grid of cells made on demand and found by hashing
#include "scene/cHashSpace.h"

#include <algorithm>
#include <cmath>

#include "kernel/cConsoleLog.h"
#include "scene/cHashSection.h"
#include "scene/cPhysicsEntity.h"

namespace
{

// Scaled coordinates beyond this cannot be filed: their cell index would not fit an int.
constexpr float kMaxIndex = 1.0e9f;
// Levels finer than this are never chosen (a crowd of points stays crowded at every level).
constexpr int32_t kMaxLevel = 24;

// Home slot of a chunk in the index table. The playfield is flat: the z chunks of one (x, y) column
// get consecutive homes.
uint32_t IndexHash(int32_t level, int32_t x, int32_t y)
{
    uint32_t h = uint32_t(x) * 0x9E3779B1u ^ uint32_t(y) * 0x85EBCA77u ^ uint32_t(level) * 0x27D4EB2Fu;
    // The finaliser of MurmurHash3: every input bit reaches the low bits the table uses.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

// Cell edge reciprocals by level: 2^level / 32.
float LevelScale(int32_t level, float cellSize)
{
    return 1.0f / (cellSize * std::ldexp(1.0f, -level));
}

bool ScaledIndex(float value, float scale, int32_t& out)
{
    const float v = value * scale;
    if (!(v >= -kMaxIndex && v <= kMaxIndex))
        return false;
    // floor, for values known to fit an int
    int32_t i = int32_t(v);
    if (v < float(i))
        --i;
    out = i;
    return true;
}

// The range of a box at a level; false when it cannot be filed (not finite, or beyond the index range).
bool ScaledRange(int32_t level, float s, const cVector3& min, const cVector3& max, cHashRange& r)
{
    if (!ScaledIndex(min.x, s, r.x0) || !ScaledIndex(max.x, s, r.x1) || !ScaledIndex(min.y, s, r.y0) ||
        !ScaledIndex(max.y, s, r.y1) || !ScaledIndex(min.z, s, r.z0) || !ScaledIndex(max.z, s, r.z1))
        return false;
    const int64_t count =
        (int64_t(r.x1) - r.x0 + 1) * (int64_t(r.y1) - r.y0 + 1) * (int64_t(r.z1) - r.z0 + 1);
    r.count = count > INT32_MAX ? INT32_MAX : int32_t(count);
    r.level = level;
    return true;
}

// Cells the two ranges of one level share.
int32_t SharedCells(const cHashRange& a, const cHashRange& b)
{
    const int64_t nx = std::min(a.x1, b.x1) - std::max(a.x0, b.x0) + 1;
    const int64_t ny = std::min(a.y1, b.y1) - std::max(a.y0, b.y0) + 1;
    const int64_t nz = std::min(a.z1, b.z1) - std::max(a.z0, b.z0) + 1;
    if (nx <= 0 || ny <= 0 || nz <= 0)
        return 0;
    const int64_t n = nx * ny * nz;
    return n > INT32_MAX ? INT32_MAX : int32_t(n);
}

} // namespace

cHashSpace::cHashSpace()
{
    mCells.SetBucketCount(1);
    mCells.SetBucketCount(kBucketCount);
    for (int32_t level = 0; level < kLevelScales; ++level)
        mLevelScale[level] = LevelScale(level, mCellSize);
    mChunkIndex.Resize(256);
}

cHashSpace::~cHashSpace()
{
    for (const cChunkSlot& s : mChunkIndex)
        delete s.chunk;
    mCells.Clear();
}

cHashRange cHashSpace::ComputeRange(int32_t level, float cellSize, const cVector3& min, const cVector3& max)
{
    cHashRange r;
    if (!ScaledRange(level, LevelScale(level, cellSize), min, max, r))
        r = cHashRange();
    return r;
}

cHashSpace::cCellChunk* cHashSpace::FindChunk(int32_t level, int32_t x, int32_t y, int32_t z,
                                              uint32_t& slot) const
{
    const uint32_t mask = uint32_t(mChunkIndex.Count() - 1);
    for (slot = (IndexHash(level, x, y) + uint32_t(z)) & mask;; slot = (slot + 1) & mask)
    {
        const cChunkSlot& s = mChunkIndex.At(int32_t(slot));
        if (!s.chunk || (s.x == x && s.y == y && s.z == z && s.level == level))
            return s.chunk;
    }
}

namespace
{

// The chunk of a cell and the cell's place in it; z innermost, so a column's layers sit together.
struct cChunkPlace
{
    int32_t x, y, z, cell;
};

cChunkPlace ChunkPlace(int32_t x, int32_t y, int32_t z, int32_t shift, int32_t layerShift, int32_t offset)
{
    const int32_t edge = 1 << shift;
    const int64_t lz = int64_t(z) + offset; // wide: any int index has a chunk
    const int32_t layers = 1 << layerShift;
    return {x >> shift, y >> shift, int32_t(lz >> layerShift),
            ((y & (edge - 1)) * edge + (x & (edge - 1))) * layers + int32_t(lz & (layers - 1))};
}

} // namespace

cHashSection* cHashSpace::FindIndexed(int32_t level, int32_t x, int32_t y, int32_t z) const
{
    const cChunkPlace p = ChunkPlace(x, y, z, kChunkShift, kChunkLayerShift, kChunkLayerOffset);
    const cChunkSlot& last = mLastChunk;
    if (!(last.chunk && last.x == p.x && last.y == p.y && last.z == p.z && last.level == level))
    {
        uint32_t slot;
        cCellChunk* chunk = FindChunk(level, p.x, p.y, p.z, slot);
        if (!chunk)
            return nullptr;
        mLastChunk = {level, p.x, p.y, p.z, chunk};
    }
    return mLastChunk.chunk->cells[p.cell];
}

void cHashSpace::AddIndexed(cHashSection* cell)
{
    const cChunkPlace p =
        ChunkPlace(cell->mX, cell->mY, cell->mZ, kChunkShift, kChunkLayerShift, kChunkLayerOffset);
    uint32_t slot;
    cCellChunk* chunk = FindChunk(cell->mLevel, p.x, p.y, p.z, slot);
    if (!chunk)
    {
        // Kept at most half full, so probes stay short and always end at an empty slot.
        if ((mChunkCount + 1) * 2 > mChunkIndex.Count())
        {
            cArray<cChunkSlot> old = mChunkIndex;
            mChunkIndex.Clear();
            mChunkIndex.Resize(old.Count() * 2);
            for (const cChunkSlot& s : old)
                if (s.chunk)
                {
                    uint32_t to;
                    FindChunk(s.level, s.x, s.y, s.z, to);
                    mChunkIndex.At(int32_t(to)) = s;
                }
            FindChunk(cell->mLevel, p.x, p.y, p.z, slot);
        }
        chunk = new cCellChunk();
        mChunkIndex.At(int32_t(slot)) = {cell->mLevel, p.x, p.y, p.z, chunk};
        ++mChunkCount;
    }
    chunk->cells[p.cell] = cell;
}

cHashSection* cHashSpace::GetCell(int32_t level, int32_t x, int32_t y, int32_t z, bool create)
{
    if (cHashSection* cell = FindIndexed(level, x, y, z))
        return cell;
    if (!create)
        return nullptr;
    cHashSection* cell = new cHashSection(level, x, y, z);
    if (level > 0)
    {
        // Floor halving, like the indices themselves.
        cHashSection* parent = GetCell(level - 1, x >> 1, y >> 1, z >> 1, true);
        cell->mParent = parent;
        parent->AddChild(cell);
    }
    mCells.Insert(cell);
    AddIndexed(cell);
    return cell;
}

int32_t cHashSpace::CountObjects(const cHashRange& range) const
{
    int64_t total = 0;
    cHashSpace* self = const_cast<cHashSpace*>(this); // lookups only: create is off
    for (int32_t x = range.x0; x <= range.x1; ++x)
        for (int32_t y = range.y0; y <= range.y1; ++y)
            for (int32_t z = range.z0; z <= range.z1; ++z)
                if (const cHashSection* cell = self->GetCell(range.level, x, y, z, false))
                    total += cell->GetObjectCount();
    return total > INT32_MAX ? INT32_MAX : int32_t(total);
}

bool cHashSpace::RangeOf(const cPhysicsEntity* entity, int32_t level, cHashRange& out) const
{
    const float scale = level < kLevelScales ? mLevelScale[level] : LevelScale(level, mCellSize);
    return ScaledRange(level, scale, entity->GetWorldMin(), entity->GetWorldMax(), out);
}

void cHashSpace::SetCellSize(float cellSize)
{
    mCellSize = cellSize;
    for (int32_t level = 0; level < kLevelScales; ++level)
        mLevelScale[level] = LevelScale(level, mCellSize);
}

cHashSpace::cFiling cHashSpace::ChooseRange(const cPhysicsEntity* entity, cHashRange& out) const
{
    // The entity counts as out of the space, as it is in a fresh insertion.
    const bool filed = entity->GetCells().Count() > 0;
    const cHashRange& stored = entity->GetHashRange();
    for (int32_t level = 0;; ++level)
    {
        cHashRange r, n;
        if (!RangeOf(entity, level, r))
            return cFiling::Unsound;
        // Level 0 has the fewest cells of all levels: a box too large there is too large anywhere,
        // and counting its cells' objects alone would cost as much as filing it.
        if (level == 0 && r.count > kMaxFiledCells)
            return cFiling::Oversized;
        out = r;
        if (level >= kMaxLevel || !RangeOf(entity, level + 1, n))
            return cFiling::Filed;
        // A finer level only while it costs at most the budget or no more cells than this one.
        if (n.count > entity->GetMaxCells() && n.count > r.count)
            return cFiling::Filed;
        int32_t crowd = CountObjects(r);
        if (filed && stored.level == level)
            crowd -= SharedCells(r, stored);
        if (crowd <= mThreshold)
            return cFiling::Filed;
    }
}

void cHashSpace::KeepOut(cPhysicsEntity* entity, cFiling filing, const char* how)
{
    RemoveFiled(entity);
    if (filing == cFiling::Unsound)
    {
        ::Log(2, cString("Object '") + entity->GetName() + "' has no finite bounds; " + how + " HashSpace.",
              "HashSpace", "");
        return;
    }
    if (entity->mOversized)
        return;
    entity->mOversized = true;
    ::Log(2,
          cString("Object '") + entity->GetName() + "' covers more than " + cString::FromInt(kMaxFiledCells) +
              " cells; " + how + " HashSpace and tested against every entity.",
          "HashSpace", "");
}

void cHashSpace::Insert(cPhysicsEntity* entity)
{
    if (entity->GetCells().Count() > 0)
    {
        ::Log(2, "Object already added to HashSpace.", "HashSpace", "");
        return;
    }
    // A space of cell size 0 takes the first entity's largest extent.
    if (mCellSize == 0.0f)
    {
        const cVector3 extent = entity->GetWorldMax() - entity->GetWorldMin();
        const float largest = std::max({extent.x, extent.y, extent.z});
        if (!(largest > 0.0f && largest <= kMaxIndex))
        {
            ::Log(2,
                  cString("Object '") + entity->GetName() +
                      "' has no extent to size the cells by; kept out of HashSpace.",
                  "HashSpace", "");
            return;
        }
        SetCellSize(largest);
    }
    cHashRange range;
    const cFiling filing = ChooseRange(entity, range);
    if (filing != cFiling::Filed)
    {
        KeepOut(entity, filing, "kept out of");
        return;
    }
    entity->mOversized = false;
    AddToCells(entity, range);
}

void cHashSpace::AddToCells(cPhysicsEntity* entity, const cHashRange& range)
{
    // The entity has no neighbours yet, so a fresh stamp marks exactly the ones it gains.
    const uint32_t stamp = NextStamp();
    for (int32_t x = range.x0; x <= range.x1; ++x)
        for (int32_t y = range.y0; y <= range.y1; ++y)
            for (int32_t z = range.z0; z <= range.z1; ++z)
                AddToCell(entity, GetCell(range.level, x, y, z, true), stamp);
    entity->mHashRange = range;
}

void cHashSpace::AddToCell(cPhysicsEntity* entity, cHashSection* cell, uint32_t stamp)
{
    cell->mObjects.PushBack(entity);
    entity->mCells.PushBack(cell);
    cell->LinkWithAncestors(entity, stamp);
    cell->LinkWithSubtree(entity, stamp);
}

void cHashSpace::RemoveFiled(cPhysicsEntity* entity)
{
    cArray<cHashSection*>& cells = entity->mCells;
    while (cells.Count() > 0)
    {
        cells.At(cells.Count() - 1)->mObjects.Remove(entity);
        cells.RemoveAt(-1);
    }
    for (cPhysicsEntity* other : entity->GetNeighbours())
        other->RemoveNeighbour(entity);
    entity->mNeighbours.Clear();
    entity->mHashRange.level = 0;
}

void cHashSpace::UpdateObject(cPhysicsEntity* entity)
{
    cHashRange range;
    if (entity->GetCells().Count() == 0)
    {
        // Kept out for unsound or oversized bounds: back in once they are sound and small enough.
        if (RangeOf(entity, 0, range) && range.count <= kMaxFiledCells)
            Insert(entity);
        return;
    }
    if (!RangeOf(entity, entity->mHashRange.level, range))
    {
        KeepOut(entity, cFiling::Unsound, "taken out of");
        return;
    }
    if (!RangesDiffer(range, entity->mHashRange))
        return;
    ++mReAdds;
    // What a removal and a fresh insertion give: the level chosen afresh, the cells of the new range,
    // the entities related to them as neighbours. Within one level only the cells that change are
    // touched.
    const cFiling filing = ChooseRange(entity, range);
    if (filing != cFiling::Filed)
    {
        KeepOut(entity, filing, "taken out of");
        return;
    }
    if (range.level == entity->mHashRange.level)
        MoveWithinLevel(entity, range);
    else
    {
        RemoveFiled(entity);
        AddToCells(entity, range);
    }
}

void cHashSpace::MoveWithinLevel(cPhysicsEntity* entity, const cHashRange& range)
{
    const cHashRange old = entity->mHashRange;
    const cHashRange to = range;
    const int32_t oldNy = old.y1 - old.y0 + 1;
    const int32_t oldNz = old.z1 - old.z0 + 1;
    cArray<cHashSection*>& cells = entity->mCells;

    // Cells that stay come from the old list (kept in range order); new ones are looked up. The cells
    // that change are scattered in memory: each is fetched ahead as soon as it is known, so that the
    // fetches overlap instead of stalling one after the other below.
    // The scratch lists are sized once and written through pointers: this runs for every cell of
    // every move.
    mScratchCells.Resize(to.count);
    if (mScratchOld.Count() < old.count)
        mScratchOld.Resize(old.count);
    if (mScratchNew.Count() < to.count)
        mScratchNew.Resize(to.count);
    cHashSection** left = mScratchOld.Items();
    cHashSection** entered = mScratchNew.Items();
    // The z layers both ranges share: in those, a column of cells kept by both stays as it is. With
    // none shared, the span is empty (zHi = zLo - 1) and the loops below cap it at the column's end.
    const int32_t zLo = std::max(old.z0, to.z0);
    const int32_t zHi = std::max(std::min(old.z1, to.z1), zLo - 1);
    cHashSection** column = cells.Items();
    for (int32_t x = old.x0; x <= old.x1; ++x)
    {
        const bool xNew = x >= to.x0 && x <= to.x1;
        for (int32_t y = old.y0; y <= old.y1; ++y, column += oldNz)
        {
            // A column the new range keeps loses only its layers outside the shared span: below it,
            // then above it, so the cells stay in range order.
            const bool xyNew = xNew && y >= to.y0 && y <= to.y1;
            const int32_t skipLo = xyNew ? std::min(zLo, old.z1 + 1) : old.z1 + 1;
            const int32_t skipHi = xyNew ? zHi : old.z1;
            for (int32_t z = old.z0; z < skipLo; ++z)
            {
                cHashSection* cell = column[z - old.z0];
                __builtin_prefetch(&cell->mParent, 1);
                *left++ = cell;
            }
            for (int32_t z = skipHi + 1; z <= old.z1; ++z)
            {
                cHashSection* cell = column[z - old.z0];
                __builtin_prefetch(&cell->mParent, 1);
                *left++ = cell;
            }
        }
    }
    cHashSection** kept = mScratchCells.Items();
    for (int32_t x = to.x0; x <= to.x1; ++x)
    {
        const bool xOld = x >= old.x0 && x <= old.x1;
        for (int32_t y = to.y0; y <= to.y1; ++y)
        {
            // Below the shared span, the span itself (copied from the old list when the old range
            // had this column), then above it.
            const bool xyOld = xOld && y >= old.y0 && y <= old.y1;
            const int32_t keepLo = xyOld ? std::min(zLo, to.z1 + 1) : to.z1 + 1;
            const int32_t keepHi = xyOld ? zHi : to.z1;
            for (int32_t z = to.z0; z < keepLo; ++z)
            {
                cHashSection* cell = GetCell(to.level, x, y, z, true);
                __builtin_prefetch(&cell->mParent, 1);
                *kept++ = cell;
                *entered++ = cell;
            }
            if (xyOld)
            {
                cHashSection* const* from = cells.Items() + ((x - old.x0) * oldNy + (y - old.y0)) * oldNz;
                for (int32_t z = zLo; z <= zHi; ++z)
                    *kept++ = from[z - old.z0];
            }
            for (int32_t z = keepHi + 1; z <= to.z1; ++z)
            {
                cHashSection* cell = GetCell(to.level, x, y, z, true);
                __builtin_prefetch(&cell->mParent, 1);
                *kept++ = cell;
                *entered++ = cell;
            }
        }
    }
    for (cHashSection** c = mScratchOld.Items(); c != left; ++c)
        (*c)->mObjects.Remove(entity);
    cells = mScratchCells;
    entity->mHashRange = to;

    // Neighbours through cells that were left only, dropped in one pass that keeps the order.
    entity->SettleNeighbours();
    cArray<cPhysicsEntity*>& neighbours = entity->mNeighbours;
    int32_t keptCount = 0;
    for (int32_t k = 0; k < neighbours.Count(); ++k)
    {
        cPhysicsEntity* other = neighbours.At(k);
        if (RangesRelated(to, other->mHashRange))
            neighbours.At(keptCount++) = other;
        else
            other->RemoveNeighbour(entity);
    }
    neighbours.Resize(keptCount);

    // Neighbours through the cells entered.
    const uint32_t stamp = NextStamp();
    for (cPhysicsEntity* other : neighbours)
        other->mLinkStamp = stamp;
    for (cHashSection** c = mScratchNew.Items(); c != entered; ++c)
    {
        cHashSection* cell = *c;
        cell->mObjects.PushBack(entity);
        cell->LinkWithAncestors(entity, stamp);
        cell->LinkWithSubtree(entity, stamp);
    }
}
