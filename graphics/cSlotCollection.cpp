// cSlotCollection.cpp -- one buffer holding the geometry of several models, one fixed-size slot each
#include "graphics/cSlotCollection.h"
#include <cstring>

// Packs the geometry of several models into one vertex and index buffer, one equal-sized range per
// slot. Sizes and models are recorded first; RebuildGeometry then runs CopySlot over the slots,
// which works out a slot's range from its number, rebases the indices and moves the positions by
// the model's local matrix. CopySlot can also be called alone to refresh one slot. Negative sizes
// count as zero.
void cSlotCollection::SetSlotSizes(int32_t verticesPerSlot, int32_t indicesPerSlot)
{
    mVerticesPerSlot = verticesPerSlot < 0 ? 0 : verticesPerSlot;
    mIndicesPerSlot = indicesPerSlot < 0 ? 0 : indicesPerSlot;
}

void cSlotCollection::SetSlotModel(int32_t slot, cModel* model)
{
    if (slot < 0)
        return;
    while (mSlots.Count() <= slot)
        mSlots.PushBack(nullptr);
    mSlots[slot] = model;
}

cModel* cSlotCollection::GetSlotModel(int32_t slot) const
{
    return slot >= 0 && slot < mSlots.Count() ? mSlots[slot] : nullptr;
}

void cSlotCollection::RebuildGeometry()
{
    for (int32_t i = 0; i < mSlots.Count(); ++i)
        CopySlot(i);
}

void cSlotCollection::CopySlot(int32_t slot)
{
    if (slot < 0 || slot >= mSlots.Count())
        return;
    // The owner sized the storage; a slot that does not fit is not written.
    const int64_t firstIndex = int64_t(slot) * mIndicesPerSlot;
    // Both products are 64-bit, so a high slot number cannot overflow and slip past the capacity
    // test.
    const int64_t firstVertex = int64_t(slot) * mVerticesPerSlot;
    if (firstIndex + mIndicesPerSlot > GetIndexCapacity(0) ||
        firstVertex + mVerticesPerSlot > GetVertexCapacity())
        return;
    cModel* model = mSlots[slot];
    int32_t copied = 0;
    if (model)
    {
        const int32_t available = model->GetIndexCount(0);
        copied = mIndicesPerSlot < available ? mIndicesPerSlot : available;
        // With 4 vertices and 6 indices per slot, slot 2 starts at index 12 and vertex 8, so a
        // model index of 3 is stored as 11.
        for (int32_t i = 0; i < copied; ++i)
            SetIndex(0, int32_t(firstIndex) + i, model->GetIndex(0, i) + uint32_t(firstVertex));
    }
    // Three zero indices name one vertex three times and cover no area, so entries left by an
    // earlier model stop drawing.
    for (int32_t i = copied; i < mIndicesPerSlot; ++i)
        SetIndex(0, int32_t(firstIndex) + i, 0);
    if (!model || model->GetVertexFormat() != GetVertexFormat())
        return;

    const int32_t stride = GetVertexStride();
    const int32_t count =
        model->GetVertexCount() < mVerticesPerSlot ? model->GetVertexCount() : mVerticesPerSlot;
    uint8_t* out = GetVertexData() + firstVertex * stride;
    const uint8_t* in = model->GetVertexData();
    const cMatrix& local = model->GetLocalMatrix();
    for (int32_t i = 0; i < count; ++i)
    {
        std::memcpy(out + i * stride, in + i * stride, size_t(stride));
        // Every layout starts with the position.
        float* p = reinterpret_cast<float*>(out + i * stride);
        const cVector3 moved = local.TransformPoint({p[0], p[1], p[2]});
        p[0] = moved.x;
        p[1] = moved.y;
        p[2] = moved.z;
    }
}
