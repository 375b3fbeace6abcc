// cSlotCollection.h -- one buffer holding the geometry of several models, one fixed-size slot each
#pragma once
#include "graphics/cModel.h"

// The owner sizes the collection's vertex and index storage for every slot and keeps its vertex format
// equal to the slot models'. Slot models are not owned; a null slot draws nothing.
class cSlotCollection : public cModel
{
  public:
    void RebuildGeometry() override;

    void SetSlotSizes(int32_t verticesPerSlot, int32_t indicesPerSlot);
    int32_t GetVerticesPerSlot() const { return mVerticesPerSlot; }
    int32_t GetIndicesPerSlot() const { return mIndicesPerSlot; }
    // Grows the slot list with nulls up to slot.
    void SetSlotModel(int32_t slot, cModel* model);
    cModel* GetSlotModel(int32_t slot) const;
    int32_t GetSlotCount() const { return mSlots.Count(); }
    // Copies one slot model's indices (offset into the slot, zero-filled after) and vertices
    // (positions through the slot model's local matrix). Slots beyond the storage are skipped.
    void CopySlot(int32_t slot);

  private:
    cArray<cModel*> mSlots{16};
    int32_t mVerticesPerSlot = 0;
    int32_t mIndicesPerSlot = 0;
};
