// cBoundedObject.cpp -- a body with an axis-aligned box, a bounding radius and its place in the hash space
#include "scene/cBoundedObject.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kernel/cConsoleLog.h"
#include "scene/cPhysicsEntity.h"

static_assert(alignof(cPhysicsEntity) >= 2, "a neighbour edit keeps its flag in the pointer's lowest bit");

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
    // The edits by entity, in a table found by the pointer's hash: one look-up for each edit and for
    // each settled entry, where sorting the edits and searching them for every entry cost the most of
    // a crowded step. An entity that was unlinked leaves its place; when its last edit links it, it
    // joins as linked then, as a fresh link does. A removed entity may be deleted already: its pointer
    // is compared and hashed, never followed.
    struct cEdited
    {
        const cPhysicsEntity* other; // null: a free slot
        int32_t last;                // its last edit
        bool unlinked;               // some edit unlinks it
        bool settled;                // it is in the settled list
    };
    struct cJoining
    {
        cPhysicsEntity* other;
        int32_t listOrder; // read once: the sort reads it many times
        int32_t order;     // of the edit
    };
    thread_local std::vector<cEdited> table;
    thread_local std::vector<int32_t> slotOf; // per edit: its entity's slot
    thread_local std::vector<cJoining> joining;
    thread_local std::vector<cJoining> spare; // the digit sort's other half
    int shift = 64;
    size_t size = 1;
    // At most half full, so that a look-up of an entity without edits mostly ends at its home slot.
    while (size < size_t(editCount) * 2)
    {
        size *= 2;
        --shift;
    }
    table.assign(size, cEdited{nullptr, 0, false, false});
    const size_t mask = size - 1;
    // Fibonacci hashing: the high bits of the product; the pointer's low bits say nothing (alignment).
    auto home = [shift](const cPhysicsEntity* other)
    { return size_t((uint64_t(std::uintptr_t(other)) * 0x9E3779B97F4A7C15ull) >> shift); };
    auto find = [&](const cPhysicsEntity* other) -> cEdited*
    {
        for (size_t slot = home(other);; slot = (slot + 1) & mask)
        {
            cEdited& e = table[slot];
            if (e.other == other)
                return &e;
            if (!e.other)
                return nullptr;
        }
    };
    slotOf.resize(size_t(editCount));
    for (int32_t i = 0; i < editCount; ++i)
    {
        const cNeighbourEdit& edit = mNeighbourEdits.At(i);
        const cPhysicsEntity* other = edit.Other();
        size_t slot = home(other);
        while (table[slot].other && table[slot].other != other)
            slot = (slot + 1) & mask;
        cEdited& e = table[slot];
        e.other = other;
        e.last = i;
        e.unlinked = e.unlinked || !edit.Adds();
        slotOf[size_t(i)] = int32_t(slot);
    }

    // The settled entries that stay: those never unlinked since.
    int32_t kept = 0;
    const int32_t count = mNeighbours.Count();
    for (int32_t i = 0; i < count; ++i)
    {
        cPhysicsEntity* other = mNeighbours.At(i);
        if (cEdited* e = find(other))
        {
            e->settled = true;
            if (e->unlinked)
                continue;
        }
        mNeighbours.At(kept++) = other;
    }

    // Entities whose last edit links them and that are not kept already, in the order of that edit.
    joining.clear();
    for (int32_t i = 0; i < editCount; ++i)
    {
        const cEdited& e = table[size_t(slotOf[size_t(i)])];
        if (e.last == i && mNeighbourEdits.At(i).Adds() && (e.unlinked || !e.settled))
        {
            cPhysicsEntity* other = const_cast<cPhysicsEntity*>(e.other);
            joining.push_back({other, other->GetListOrder(), i});
        }
    }
    // A crowd's burst of edits is not held on to for good.
    if (mNeighbourEdits.Capacity() > kHeldEditBytes)
        mNeighbourEdits.Free();
    else
        mNeighbourEdits.Clear();
    if (joining.empty())
    {
        mNeighbours.Resize(kept);
        return;
    }
    // By list order, and by edit within one (they come in edit order, and the digit sort keeps it).
    if (joining.size() >= kDigitSortFrom)
        SortByDigits(joining, spare, [](const cJoining& e) { return uint64_t(uint32_t(e.listOrder)); });
    else
        std::sort(joining.begin(), joining.end(),
                  [](const cJoining& a, const cJoining& b)
                  { return a.listOrder != b.listOrder ? a.listOrder < b.listOrder : a.order < b.order; });
    // Merged by list order from the back, in place; of equal orders the entries already there come
    // first.
    const int32_t total = kept + int32_t(joining.size());
    mNeighbours.Resize(total);
    cPhysicsEntity** items = mNeighbours.Items();
    int32_t i = kept - 1;
    for (int32_t j = int32_t(joining.size()) - 1, w = total - 1; j >= 0; --w)
    {
        const cJoining& join = joining[size_t(j)];
        if (i >= 0 && items[i]->GetListOrder() > join.listOrder)
            items[w] = items[i--];
        else
        {
            items[w] = join.other;
            --j;
        }
    }
}
