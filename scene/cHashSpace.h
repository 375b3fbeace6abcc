// cHashSpace.h -- the broad phase: a hierarchical grid of cells made on demand and found by hashing
#pragma once
#include <cstdint>

#include "kernel/cVector3.h"
#include "scene/cHashTable.h"

class cBoundedObject;
class cHashSection;
class cPhysicsEntity;

// The cells of a box at one level, inclusive indices.
struct cHashRange
{
    int32_t x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    int32_t count = 0; // (x1 - x0 + 1)(y1 - y0 + 1)(z1 - z0 + 1)
    int32_t level = 0;
};

// False when level and the six bounds are equal.
inline bool RangesDiffer(const cHashRange& a, const cHashRange& b)
{
    return a.level != b.level || a.x0 != b.x0 || a.x1 != b.x1 || a.y0 != b.y0 || a.y1 != b.y1 ||
           a.z0 != b.z0 || a.z1 != b.z1;
}

// Each non-global entity is filed in the cells its world box covers at one level; entities that share
// a cell, or sit in cells of which one contains the other, are each other's neighbours, and the world
// tests only neighbours against each other. Cells of level L have the edge 32 x 0.5^L. Cells live
// until the space is destroyed. An entity whose box is not finite (or lies beyond the grid's index
// range) is never filed; it stays out until its box is sound again. Nor is one whose box covers more
// than kMaxFiledCells level-0 cells (a sphere of radius 2000 would cover two million): it is marked
// oversized, and the world tests it against every entity, as it does global ones.
class cHashSpace
{
  public:
    static constexpr float kCellSize = 32.0f;
    static constexpr int32_t kBucketCount = 8192;
    static constexpr int32_t kCrowdingThreshold = 16384;
    // 16 x 16 x 16 level-0 cells: a box of 512 units a side.
    static constexpr int32_t kMaxFiledCells = 4096;

    cHashSpace();
    ~cHashSpace();
    cHashSpace(const cHashSpace&) = delete;
    cHashSpace& operator=(const cHashSpace&) = delete;

    // The cells of a box at a level: floor (min / edge) to floor (max / edge) on each axis.
    static cHashRange ComputeRange(int32_t level, float cellSize, const cVector3& min, const cVector3& max);
    // The cell, made (with its ancestors) when absent and create is set; otherwise null when absent.
    cHashSection* GetCell(int32_t level, int32_t x, int32_t y, int32_t z, bool create);
    // The objects of the range's existing cells, summed.
    int32_t CountObjects(const cHashRange& range) const;

    // Files the entity at the coarsest level that is not crowded (see the .cpp). An entity that is
    // already filed is refused with a log line.
    void Insert(cPhysicsEntity* entity);
    // Takes the entity out of its cells and out of its neighbours' lists. Empty cells stay.
    void Remove(cPhysicsEntity* entity) { RemoveFiled(entity); }
    // The same without the space: the entity's own lists name everything it is filed in.
    static void RemoveFiled(cPhysicsEntity* entity);
    // Re-files the entity when its box now covers other cells (counted as a re-insertion).
    void UpdateObject(cPhysicsEntity* entity);
    void ResetBuckets() { mCells.SetBucketCount(kBucketCount); }

    float GetCellSize() const { return mCellSize; }
    // Before anything is filed. At 0 the next insertion sets it to its entity's largest extent.
    void SetCellSize(float cellSize);
    int32_t GetThreshold() const { return mThreshold; }
    // Objects a range's cells may hold in all before an entity is filed one level finer.
    void SetThreshold(int32_t threshold) { mThreshold = threshold; }
    const cHashTable& GetCells() const { return mCells; }
    // Re-insertions since the counter was last reset (the world resets it every step).
    int32_t GetReAddCount() const { return mReAdds; }
    void ResetReAddCount() { mReAdds = 0; }

    // Entity pairs that are filed in related cells: the same cell, or one cell nested in the other.
    // Inline: every move tests each of the entity's neighbours.
    static bool RangesRelated(const cHashRange& a, const cHashRange& b)
    {
        // Cells nest by halving their indices, so a finer range seen at the coarser level is the set
        // of its cells' ancestors there.
        const cHashRange& coarse = a.level <= b.level ? a : b;
        const cHashRange& fine = a.level <= b.level ? b : a;
        const int32_t k = fine.level - coarse.level;
        return !(coarse.x1 < (fine.x0 >> k) || (fine.x1 >> k) < coarse.x0 || coarse.y1 < (fine.y0 >> k) ||
                 (fine.y1 >> k) < coarse.y0 || coarse.z1 < (fine.z0 >> k) || (fine.z1 >> k) < coarse.z0);
    }

  private:
    // The range of the entity's world box at a level; false when the box cannot be filed.
    bool RangeOf(const cPhysicsEntity* entity, int32_t level, cHashRange& out) const;
    enum class cFiling
    {
        Filed,
        Unsound,   // not finite, or beyond the index range
        Oversized, // more than kMaxFiledCells cells
    };
    // The level Insert would choose with the entity out of the space.
    cFiling ChooseRange(const cPhysicsEntity* entity, cHashRange& out) const;
    // Takes an entity that cannot be filed out (when filed) and says why; an oversized one once.
    void KeepOut(cPhysicsEntity* entity, cFiling filing, const char* how);
    void AddToCells(cPhysicsEntity* entity, const cHashRange& range);
    void AddToCell(cPhysicsEntity* entity, cHashSection* cell, uint32_t stamp);
    // Moves a filed entity from its stored range to another of the same level, cell by cell.
    void MoveWithinLevel(cPhysicsEntity* entity, const cHashRange& range);
    uint32_t NextStamp() { return ++mStamp; }
    // The cell of those indices, or null.
    cHashSection* FindIndexed(int32_t level, int32_t x, int32_t y, int32_t z) const;
    void AddIndexed(cHashSection* cell);

    static constexpr int32_t kLevelScales = 25;

    float mCellSize = kCellSize;
    cHashTable mCells;
    int32_t mThreshold = kCrowdingThreshold;
    int32_t mReAdds = 0;
    uint32_t mStamp = 0;
    float mLevelScale[kLevelScales];
    // The cells again, by their indices, for the lookups of every re-insertion (the table above owns
    // them and finds them by name). Cells are indexed in chunks of 8 x 8 x 4 cells of one level, so
    // the cells a moving box enters are mostly a few pointers of one chunk, side by side. The four z
    // layers of a chunk are the ones around z = 0 (-2 to 1, then 2 to 5, ...): the boxes of a flat
    // playfield, centred on z = 0, find all their layers in one chunk.
    static constexpr int32_t kChunkShift = 3;
    static constexpr int32_t kChunkEdge = 1 << kChunkShift;
    static constexpr int32_t kChunkLayerShift = 2;
    static constexpr int32_t kChunkLayers = 1 << kChunkLayerShift;
    static constexpr int32_t kChunkLayerOffset = 2;
    struct cCellChunk
    {
        cHashSection* cells[kChunkEdge * kChunkEdge * kChunkLayers] = {};
    };
    struct cChunkSlot
    {
        int32_t level, x, y, z; // chunk indices
        cCellChunk* chunk;      // null: free
    };
    cCellChunk* FindChunk(int32_t level, int32_t x, int32_t y, int32_t z, uint32_t& slot) const;
    cArray<cChunkSlot> mChunkIndex{256};
    int32_t mChunkCount = 0;
    // The chunk of the last lookup: moves look up runs of cells in one chunk.
    mutable cChunkSlot mLastChunk = {0, 0, 0, 0, nullptr};
    cArray<cHashSection*> mScratchCells{64};
    cArray<cHashSection*> mScratchNew{64};
    cArray<cHashSection*> mScratchOld{64};
};
