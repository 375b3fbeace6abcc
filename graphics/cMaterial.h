// cMaterial.h -- a named set of device states with texture stages and the queue of parts drawn with it
#pragma once
#include <cstdint>

#include "graphics/cRenderStates.h"
#include "kernel/cArray.h"
#include "kernel/cModule.h"

class cCommand;
class cModel;
class cTexture;

// One model part that draws with a material.
struct cDrawQueueEntry
{
    cModel* model;
    int32_t part;
};

constexpr int32_t kMaterialStageCount = 8;

// Ownership: the resource manager owns the materials it lists; a material owns its local textures
// (listed by the resource manager under the material's name, a slash and their own). The draw queue
// holds the parts that use a managed material; uses of an unmanaged one are kept apart. Either way the
// destructor clears the material out of every part that still holds it.
class cMaterial : public cModule
{
  public:
    // Type "MATERIAL", name "mat" + a running number, the default states; registers the commands once.
    cMaterial();
    ~cMaterial() override;

    // 0 "AssignLocalToStage null 0", 1 "ClearStage 0".
    void ExecuteCommand(cCommand* command) override;
    // Writes dirty channel planes of the local stage textures back and, with depth sort on, re-sorts the
    // queue by model depth. Called for every listed material at the start of each frame.
    virtual void Update(float dt);

    void RegisterCommands();
    // The local texture named after this material, a slash and name, bound to stage; stage < 8.
    void AssignLocalToStage(const cString& name, int32_t stage);
    void AssignLocalTextureToStage(cTexture* texture, int32_t stage);
    void ClearStage(int32_t stage);
    // The resource manager's texture named after this material, a slash and name, or null.
    cTexture* FindLocalTexture(const cString& name) const;
    // Adopts a texture as a local texture (it is destroyed with the material).
    void AddLocalTexture(cTexture* texture);
    void DestroyLocalTextures();

    // Blended (pass 1), no depth writes.
    void SetBlended(bool twoSided);
    // Depth test on, depth writes off.
    void SetDepthTest(bool on);
    // Blended, one-sided, source alpha onto one, alpha reference 4.
    void SetAdditive();
    // Kept out of the renderer's material-order pass.
    void SetExcluded() { mExcluded = true; }

    bool IsManaged() const { return mManaged; }
    void SetManaged(bool managed) { mManaged = managed; }
    bool IsExcluded() const { return mExcluded; }
    bool IsDepthSort() const { return mDepthSort; }
    void SetDepthSort(bool on) { mDepthSort = on; }
    bool IsTwoSided() const { return mTwoSided; }
    void SetTwoSided(bool twoSided) { mTwoSided = twoSided; }
    cRenderStates& GetRenderStates() { return mStates; }
    const cRenderStates& GetRenderStates() const { return mStates; }
    cMaterialColors& GetColors() { return mColors; }
    const cMaterialColors& GetColors() const { return mColors; }
    // No range check: 0 <= s < 8.
    cStageStates& GetStage(int32_t s) { return mStages[s]; }
    const cStageStates& GetStage(int32_t s) const { return mStages[s]; }
    cTexture* GetLocalStageTexture(int32_t s) const
    {
        return s >= 0 && s < kMaterialStageCount ? mStageTextures[s] : nullptr;
    }
    const cArray<cTexture*>& GetLocalTextures() const { return mLocalTextures; }
    // The queue without the holes that releases leave.
    cArray<cDrawQueueEntry>& GetDrawQueue()
    {
        Compact();
        return mDrawQueue;
    }
    const cArray<cDrawQueueEntry>& GetDrawQueue() const
    {
        return const_cast<cMaterial*>(this)->GetDrawQueue();
    }
    // The resource manager's side of the queue: appends {model, part}; removes every entry equal to it
    // and returns how many there were. A release costs the same whatever the queue's length.
    void Enqueue(cModel* model, int32_t part);
    int32_t Dequeue(cModel* model, int32_t part);

    // Parts that hold the material while it is not managed.
    void NoteUnmanagedUse(cModel* model, int32_t part);
    void ForgetUnmanagedUse(cModel* model, int32_t part);
    bool IsInUse() const { return mDrawQueue.Count() - mQueueHoles > 0 || mUnmanagedUses.Count(); }
    // Clears the material out of every part that holds it (queue and unmanaged uses).
    void DetachUsers();
    // A local texture is going away: every stage that binds it lets it go.
    void ForgetStageTexture(cTexture* texture);

  private:
    // Closes the holes, moving the parts' slot hints along.
    void Compact();
    // Counts again after code outside changed the queue through GetDrawQueue.
    void Sync();
    void RefreshSlots();

    bool mManaged = false;
    bool mExcluded = false;
    bool mDepthSort = false;
    cStageStates mStages[kMaterialStageCount];
    cTexture* mStageTextures[kMaterialStageCount] = {};
    bool mTwoSided = false;
    cArray<cDrawQueueEntry> mDrawQueue{16};
    // Released entries are left as holes until the queue is next read; live counts the rest. May
    // repeat: the queue may hold an entry twice without the parts' hints showing it, so releases search.
    int32_t mQueueLive = 0;
    int32_t mQueueHoles = 0;
    bool mQueueMayRepeat = false;
    cRenderStates mStates;
    cMaterialColors mColors;
    cArray<cTexture*> mLocalTextures{16};
    cArray<cDrawQueueEntry> mUnmanagedUses{16};
};

// Raised by every material constructed; gives the default names mat0, mat1 and so on.
extern int32_t gMaterialCounter;
