// cMaterial.cpp -- materials: states, stages, local textures and the draw queue's depth order
#include "graphics/cMaterial.h"

#include "graphics/cModel.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "kernel/cCommand.h"

// Scripted surface of the type.
namespace
{
// Each id ties a template in kMaterialCommands to its case in ExecuteCommand, so the three have to
// change together.
enum
{
    kCmdAssignLocalToStage = 0,
    kCmdClearStage = 1,
};
const cCommandTemplate kMaterialCommands[] = {
    {kCmdAssignLocalToStage, "AssignLocalToStage null 0"},
    {kCmdClearStage, "ClearStage 0"},
};

bool ValidStage(int32_t stage)
{
    return stage >= 0 && stage < kMaterialStageCount;
}

bool Same(const cDrawQueueEntry& a, const cModel* model, int32_t part)
{
    return a.model == model && a.part == part;
}

// A released entry until the queue closes up.
constexpr int32_t kHolePart = INT32_MIN;

bool IsHole(const cDrawQueueEntry& e)
{
    // Both fields must match. An entry with a null model but another part number was queued by a
    // caller and still counts as live.
    return !e.model && e.part == kHolePart;
}

// The model part an entry names, or null (no model, or a part it does not have).
cModelPart* PartOf(const cDrawQueueEntry& e)
{
    // The range is checked first because cModel::GetPart adds the parts it is asked for: a stale
    // part number would otherwise grow the model.
    return e.model && e.part >= 0 && e.part < e.model->GetPartCount() ? e.model->GetPart(e.part) : nullptr;
}
} // namespace

int32_t gMaterialCounter = 0;

cMaterial::cMaterial()
{
    SetType("MATERIAL");
    SetName("mat" + cString::FromInt(gMaterialCounter++));
    RegisterCommands();
}

// Order matters: the parts let go first, then the stages withdraw their user records from textures
// that still exist, and only then are the local textures destroyed.
cMaterial::~cMaterial()
{
    DetachUsers();
    for (int32_t s = 0; s < kMaterialStageCount; ++s)
        ClearStage(s);
    DestroyLocalTextures();
    mDrawQueue.Free();
    mUnmanagedUses.Free();
}

void cMaterial::RegisterCommands()
{
    if (NeedsCommands())
        AddCommands(kMaterialCommands);
}

void cMaterial::ExecuteCommand(cCommand* command)
{
    switch (command->GetId())
    {
    case kCmdAssignLocalToStage:
        AssignLocalToStage(command->GetArgument(0)->GetText(), command->GetArgument(1)->GetInt());
        break;
    case kCmdClearStage:
        ClearStage(command->GetArgument(0)->GetInt());
        break;
    default:
        break;
    }
}

void cMaterial::AssignLocalToStage(const cString& name, int32_t stage)
{
    // Searches only the textures this material owns, under its present name: in a material named
    // mat3, "glow" is looked up as "mat3/glow". Without a match the stage keeps what it has.
    cString full = GetName() + "/" + name;
    for (cTexture* texture : mLocalTextures)
        if (texture->GetName() == full)
        {
            AssignLocalTextureToStage(texture, stage);
            return;
        }
}

void cMaterial::AssignLocalTextureToStage(cTexture* texture, int32_t stage)
{
    if (!texture || !ValidStage(stage))
        return;
    // The old texture must lose its user record before the slot is overwritten, since ClearStage
    // finds that texture through the slot.
    if (mStageTextures[stage] != texture)
        ClearStage(stage);
    texture->Prepare();
    texture->GetMaterialUsers().PushBack({this, stage});
    mStageTextures[stage] = texture;
}

void cMaterial::ClearStage(int32_t stage)
{
    if (!ValidStage(stage) || !mStageTextures[stage])
        return;
    cArray<cTextureMaterialUser>& users = mStageTextures[stage]->GetMaterialUsers();
    // Removes every matching record, because binding the same texture to its stage again adds
    // another. Going from the end keeps the indices still to be visited valid. The owner's record
    // has stage -1 and so stays.
    for (int32_t i = users.Count() - 1; i >= 0; --i)
        if (users.At(i).material == this && users.At(i).stage == stage)
            users.RemoveAt(i);
    mStageTextures[stage] = nullptr;
}

cTexture* cMaterial::FindLocalTexture(const cString& name) const
{
    cResourceManager* manager = cResourceManager::GetInstance();
    if (!manager)
        return nullptr;
    return manager->GetTextures().FindAs<cTexture>(GetName() + "/" + name);
}

void cMaterial::AddLocalTexture(cTexture* texture)
{
    if (!texture)
        return;
    for (cTexture* t : mLocalTextures)
        if (t == texture)
            return;
    mLocalTextures.PushBack(texture);
    // Stage -1 marks the owner, so that a texture destroyed elsewhere leaves this list too.
    texture->GetMaterialUsers().PushBack({this, -1});
}

void cMaterial::DestroyLocalTextures()
{
    cResourceManager* manager = cResourceManager::GetInstance();
    while (mLocalTextures.Count())
    {
        // Takes the last entry afresh on each pass, as the list shrinks underneath the loop.
        cTexture* texture = mLocalTextures.At(mLocalTextures.Count() - 1);
        // Destroying tells this material back (ForgetStageTexture), which shortens the list.
        if (manager && manager->GetTextures().Find(texture->GetName()) == texture)
            manager->DestroyTexture(texture);
        else
            delete texture;
    }
}

void cMaterial::ForgetStageTexture(cTexture* texture)
{
    // Bound by reference so that the slots themselves become null. The texture's own user list is
    // left alone here.
    for (cTexture*& t : mStageTextures)
        if (t == texture)
            t = nullptr;
    mLocalTextures.RemoveValue(texture);
}

void cMaterial::SetBlended(bool twoSided)
{
    mTwoSided = twoSided;
    mStates.alphaBlend = 1;
    mStates.zWrite = 0;
}

void cMaterial::SetDepthTest(bool on)
{
    mStates.zEnable = on ? 1 : 0;
    mStates.zWrite = 0;
}

// Leaves zWrite as it was, unlike SetBlended and SetDepthTest.
void cMaterial::SetAdditive()
{
    mStates.alphaBlend = 1;
    mTwoSided = false;
    mStates.sourceBlend = 5;
    mStates.destBlend = 2;
    mStates.alphaReference = 4;
}

void cMaterial::NoteUnmanagedUse(cModel* model, int32_t part)
{
    mUnmanagedUses.PushBack({model, part});
}

void cMaterial::ForgetUnmanagedUse(cModel* model, int32_t part)
{
    for (int32_t i = mUnmanagedUses.Count() - 1; i >= 0; --i)
        if (Same(mUnmanagedUses.At(i), model, part))
            mUnmanagedUses.RemoveAt(i);
}

void cMaterial::DetachUsers()
{
    // With the holes closed, the entries left are live ones, though some may still have a null
    // model.
    Compact();
    for (const cDrawQueueEntry& e : mDrawQueue)
        if (e.model)
        {
            // A hint left behind would make the next Enqueue of this part look like a second entry
            // and mark it as a conflict.
            if (cModelPart* p = PartOf(e); p && !p->queueConflict)
                p->queueSlot = -1;
            // DetachPartMaterial only nulls the part's pointer and does not call back into
            // Dequeue, so the queue stays unchanged while it is walked.
            e.model->DetachPartMaterial(e.part);
        }
    for (const cDrawQueueEntry& e : mUnmanagedUses)
        e.model->DetachPartMaterial(e.part);
    mDrawQueue.Clear();
    mQueueLive = mQueueHoles = 0;
    mQueueMayRepeat = false;
    mUnmanagedUses.Clear();
}

// ---- the draw queue

void cMaterial::Sync()
{
    // The array's length equals live plus holes as long as only this class edits it. A mismatch
    // reveals an outside change and forces a recount.
    if (mDrawQueue.Count() == mQueueLive + mQueueHoles)
        return;
    mQueueLive = mQueueHoles = 0;
    for (const cDrawQueueEntry& e : mDrawQueue)
        ++(IsHole(e) ? mQueueHoles : mQueueLive);
    // Entries added from outside carry no hints.
    mQueueMayRepeat = mQueueLive > 0;
}

void cMaterial::Enqueue(cModel* model, int32_t part)
{
    Sync();
    const cDrawQueueEntry entry{model, part};
    cModelPart* p = PartOf(entry);
    // Without a part there is nowhere to keep a slot hint, so later releases have to search the
    // whole queue.
    if (!p)
        mQueueMayRepeat = true;
    else if (p->queueSlot >= 0)
        p->queueConflict = true;
    mDrawQueue.PushBack(entry);
    ++mQueueLive;
    if (p)
        p->queueSlot = mDrawQueue.Count() - 1;
}

int32_t cMaterial::Dequeue(cModel* model, int32_t part)
{
    Sync();
    const cDrawQueueEntry entry{model, part};
    cModelPart* p = PartOf(entry);
    int32_t removed = 0;
    auto remove = [&](int32_t i)
    {
        // Leaving a hole keeps the other entries in place, so their hints stay valid and nothing
        // has to be shifted. Releasing the middle one of three leaves a count of 3, with 2 live
        // and 1 hole.
        mDrawQueue.At(i) = {nullptr, kHolePart};
        ++mQueueHoles;
        --mQueueLive;
        ++removed;
    };
    // The hint is enough only if the queue cannot repeat an entry and the part has no conflict;
    // otherwise every slot is compared.
    if (!mQueueMayRepeat && p && !p->queueConflict)
    {
        // Held at most once, and then where the hint says; a hint of another queue names none here.
        const int32_t slot = p->queueSlot;
        if (slot >= 0 && slot < mDrawQueue.Count() && Same(mDrawQueue.At(slot), model, part))
        {
            remove(slot);
            p->queueSlot = -1;
        }
    }
    else
    {
        for (int32_t i = 0; i < mDrawQueue.Count(); ++i)
            if (Same(mDrawQueue.At(i), model, part))
                remove(i);
        if (removed && p && !p->queueConflict)
            p->queueSlot = -1;
    }
    // Once nothing is live the holes can go at once, and the empty queue may rely on hints again.
    if (mQueueLive == 0)
    {
        mDrawQueue.Clear();
        mQueueHoles = 0;
        mQueueMayRepeat = false;
    }
    return removed;
}

void cMaterial::Compact()
{
    Sync();
    if (mQueueHoles == 0)
        return;
    int32_t to = 0;
    for (int32_t from = 0; from < mDrawQueue.Count(); ++from)
    {
        // Copied by value because its slot may be overwritten below. For A, hole, B the last entry
        // moves from slot 2 to slot 1, its hint follows, and the queue is cut to 2.
        const cDrawQueueEntry e = mDrawQueue.At(from);
        if (IsHole(e))
            continue;
        if (to != from)
        {
            mDrawQueue.At(to) = e;
            // The hint is moved only if it named this slot, since it may belong to another queue.
            if (cModelPart* p = PartOf(e); p && !p->queueConflict && p->queueSlot == from)
                p->queueSlot = to;
        }
        ++to;
    }
    mDrawQueue.Resize(to);
    mQueueHoles = 0;
}

void cMaterial::RefreshSlots()
{
    for (int32_t i = 0; i < mDrawQueue.Count(); ++i)
        if (cModelPart* p = PartOf(mDrawQueue.At(i)); p && !p->queueConflict)
            p->queueSlot = i;
}

void cMaterial::Update(float)
{
    for (cTexture* texture : mStageTextures)
        if (texture && texture->HasChannels() && texture->AreChannelsDirty())
            texture->WriteChannels();
    if (!mDepthSort)
        return;
    // The sort below shifts entries, so it must not meet any holes.
    Compact();
    bool moved = false;
    // Entries whose model moved in depth are taken out and put back before the first settled entry
    // at least as deep; settled entries keep their order.
    for (int32_t i = 0; i < mDrawQueue.Count();)
    {
        cDrawQueueEntry entry = mDrawQueue.At(i);
        if (!entry.model || !entry.model->IsDepthChanged())
        {
            ++i;
            continue;
        }
        entry.model->ClearDepthChanged();
        // i stays put, because another entry now stands there. Clearing the flag first ends the
        // loop: each move uses up one changed model.
        mDrawQueue.RemoveAt(i);
        float depth = entry.model->GetDepth();
        int32_t j = 0;
        // The result runs from small depth to large. If the first of 1, 3, 5 changes to 4, it is
        // taken out, j stops at 1 before the 5, and the order becomes 3, 4, 5. With nothing as
        // deep, j reaches the end and the entry is appended.
        for (; j < mDrawQueue.Count(); ++j)
        {
            const cModel* other = mDrawQueue.At(j).model;
            if (other && other->GetDepth() >= depth && !other->IsDepthChanged())
                break;
        }
        mDrawQueue.InsertAt(j, entry);
        moved = true;
    }
    // Removing and inserting shifted entries without touching their hints, so all are written anew
    // before the next Dequeue relies on them.
    if (moved)
        RefreshSlots();
}
