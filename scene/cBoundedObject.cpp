// cBoundedObject.cpp -- a body with an axis-aligned box, a bounding radius and its place in the hash space
#include "scene/cBoundedObject.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernel/cConsoleLog.h"
#include "scene/cPhysicsEntity.h"

cBoundedObject::~cBoundedObject()
{
    mNeighbourEdits.Free();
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
    return GetNeighbours().FindLast(const_cast<cPhysicsEntity*>(other)) >= 0;
}

namespace
{
// The block of noted neighbour edits kept between reads at most.
constexpr int32_t kHeldEditBytes = 1024;
// Below this many entries a comparison sort is quicker than sorting by digits.
constexpr size_t kDigitSortFrom = 256;

// Sorts items by key(item), keeping the order of equal keys, eight bits a pass over the bits in which
// the keys differ: an overlapping heap's lists hold thousands of edits, and a comparison sort of them
// was the most of a step.
template <typename T, typename Key> void SortByDigits(std::vector<T>& items, std::vector<T>& spare, Key key)
{
    uint64_t low = ~uint64_t(0), high = 0;
    for (const T& item : items)
    {
        low = std::min(low, key(item));
        high = std::max(high, key(item));
    }
    const uint64_t span = high - low;
    spare.resize(items.size());
    for (int shift = 0; shift < 64 && (span >> shift) != 0; shift += 8)
    {
        size_t counts[257] = {};
        for (const T& item : items)
            ++counts[((key(item) - low) >> shift & 0xff) + 1];
        for (int d = 0; d < 256; ++d)
            counts[d + 1] += counts[d];
        for (const T& item : items)
            spare[counts[(key(item) - low) >> shift & 0xff]++] = item;
        items.swap(spare);
    }
}
} // namespace

void cBoundedObject::SettleNeighbours() const
{
    const int32_t editCount = mNeighbourEdits.Count();
    if (editCount == 0)
        return;
    // The edits by entity, each entity's in the order they were made. An entity that was unlinked
    // leaves its place; when its last edit links it, it joins as linked then, as a fresh link does.
    // A removed entity may be deleted already: its pointer is compared, never followed.
    struct cByEntity
    {
        const cPhysicsEntity* other;
        int32_t order; // of the edit
    };
    thread_local std::vector<cByEntity> byEntity;
    thread_local std::vector<cByEntity> joining;
    thread_local std::vector<cByEntity> spare; // the digit sort's other half
    thread_local std::vector<cPhysicsEntity*> merged;
    thread_local std::vector<bool> settled; // per edit: its entity is in the settled list
    byEntity.clear();
    for (int32_t i = 0; i < editCount; ++i)
        byEntity.push_back({mNeighbourEdits.At(i).other, i});
    // By entity, and by edit within one: the edits come in their order and the digit sort keeps it.
    if (byEntity.size() >= kDigitSortFrom)
        SortByDigits(byEntity, spare, [](const cByEntity& e) { return uint64_t(std::uintptr_t(e.other)); });
    else
        std::sort(byEntity.begin(), byEntity.end(),
                  [](const cByEntity& a, const cByEntity& b) {
                      return a.other != b.other ? std::uintptr_t(a.other) < std::uintptr_t(b.other)
                                                : a.order < b.order;
                  });
    auto findGroup = [](const cPhysicsEntity* other)
    {
        return std::lower_bound(byEntity.begin(), byEntity.end(), other,
                                [](const cByEntity& a, const cPhysicsEntity* o)
                                { return std::uintptr_t(a.other) < std::uintptr_t(o); });
    };

    // The settled entries that stay: those never unlinked since.
    merged.clear();
    settled.assign(byEntity.size(), false);
    int32_t kept = 0;
    for (int32_t i = 0; i < mNeighbours.Count(); ++i)
    {
        cPhysicsEntity* other = mNeighbours.At(i);
        bool unlinked = false;
        auto g = findGroup(other);
        if (g != byEntity.end() && g->other == other)
            settled[size_t(g - byEntity.begin())] = true;
        for (; g != byEntity.end() && g->other == other; ++g)
            unlinked = unlinked || !mNeighbourEdits.At(g->order).add;
        if (!unlinked)
            mNeighbours.At(kept++) = other;
    }
    mNeighbours.Resize(kept);

    // Entities whose last edit links them and that are not kept already, with that edit's place.
    joining.clear();
    for (auto g = byEntity.begin(); g != byEntity.end();)
    {
        auto end = g;
        bool unlinked = false;
        while (end != byEntity.end() && end->other == g->other)
        {
            unlinked = unlinked || !mNeighbourEdits.At(end->order).add;
            ++end;
        }
        const cByEntity& last = *(end - 1);
        if (mNeighbourEdits.At(last.order).add && (unlinked || !settled[size_t(g - byEntity.begin())]))
            joining.push_back(last);
        g = end;
    }
    // A crowd's burst of edits is not held on to for good.
    if (mNeighbourEdits.Capacity() > kHeldEditBytes)
        mNeighbourEdits.Free();
    else
        mNeighbourEdits.Clear();
    if (joining.empty())
        return;
    // By list order, and by edit within one (list order and edit are never negative).
    if (joining.size() >= kDigitSortFrom)
        SortByDigits(joining, spare,
                     [](const cByEntity& e)
                     { return uint64_t(uint32_t(e.other->GetListOrder())) << 32 | uint32_t(e.order); });
    else
        std::sort(joining.begin(), joining.end(),
                  [](const cByEntity& a, const cByEntity& b)
                  {
                      const int32_t oa = a.other->GetListOrder(), ob = b.other->GetListOrder();
                      return oa != ob ? oa < ob : a.order < b.order;
                  });
    // Merged by list order; of equal orders the entries already there come first.
    merged.reserve(size_t(kept) + joining.size());
    int32_t i = 0;
    for (const cByEntity& j : joining)
    {
        const int32_t order = j.other->GetListOrder();
        while (i < kept && mNeighbours.At(i)->GetListOrder() <= order)
            merged.push_back(mNeighbours.At(i++));
        merged.push_back(const_cast<cPhysicsEntity*>(j.other));
    }
    while (i < kept)
        merged.push_back(mNeighbours.At(i++));
    mNeighbours.Resize(int32_t(merged.size()));
    std::copy(merged.begin(), merged.end(), mNeighbours.Items());
}
