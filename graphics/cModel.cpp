// cModel.cpp -- base of every drawable mesh: vertices, parts with index lists, materials, textures, colour
// fade
#include "graphics/cModel.h"
#include "graphics/cShownModels.h"
#include "graphics/ColorFunctions.h"
#include "graphics/ModelResources.h"
#include "platform/Device.h"
#include <cstdlib>
#include <cstring>

namespace
{
// A fade never ends on 0, which means "no colour".
constexpr cColor kTransparentBlack = 0x01000000;

// Resizes a heap block from oldBytes to newBytes keeping what fits; 0 frees it.
uint8_t* ResizeBlock(uint8_t* block, int32_t oldBytes, int32_t newBytes)
{
    // A size of zero or less counts as a request to free, so callers must store the returned null.
    if (newBytes <= 0)
    {
        std::free(block);
        return nullptr;
    }
    uint8_t* grown = static_cast<uint8_t*>(std::malloc(size_t(newBytes)));
    // Callers never have to handle a failed allocation: a positive size returns a block or ends
    // the program.
    if (!grown)
        std::abort();
    const int32_t kept = oldBytes < newBytes ? oldBytes : newBytes;
    if (block && kept > 0)
        std::memcpy(grown, block, size_t(kept));
    // Growing from 12 to 20 bytes keeps 12 and zeroes the other 8, so new vertices and indices do
    // not start as garbage.
    if (newBytes > kept)
        std::memset(grown + kept, 0, size_t(newBytes - kept));
    std::free(block);
    return grown;
}
} // namespace

uint32_t VertexFvf(int32_t format)
{
    // The codes build on one another: 0x42 plus 0x100 is 0x142, and 0x10 more is 0x152. A format
    // not listed gives 0.
    switch (format)
    {
    case kVertexFormatColor:
        return 0x42;
    case kVertexFormatColorTex:
        return 0x142;
    case kVertexFormatNormalColorTex:
        return 0x152;
    default:
        return 0;
    }
}

cModel::cModel()
{
    // Part 0 must exist from the start, as PrepareGeometry and SetIndex reach into mParts[0]
    // without adding it.
    EnsureParts(1);
}

cModel::~cModel()
{
    if (mShownOn)
        mShownOn->Hide(this);
    // The index goes along because the release calls identify a use by model and part number, so
    // the parts must keep their places until all are released.
    for (int32_t i = 0; i < mParts.Count(); ++i)
        ReleasePart(mParts[i], i);
    FreeStorage();
    mParts.Free();
}

void cModel::FreeIndices(cModelPart& part)
{
    // With a hardware buffer, indices points into the buffer's locked memory and must not go to
    // free. Only the heap variant owns the block itself.
    if (part.indexBuffer)
    {
        part.indexBuffer->Release();
        part.indexBuffer = nullptr;
    }
    else
        std::free(part.indices);
    part.indices = nullptr;
    part.indexBytesUsed = part.indexBytesCapacity = 0;
}

void cModel::FreeStorage()
{
    // Also runs after ReleasePart in the destructor. FreeIndices leaves null pointers behind, so
    // the second pass has nothing to free.
    for (cModelPart& part : mParts)
        FreeIndices(part);
    if (mVertexBuffer)
    {
        mVertexBuffer->Release();
        mVertexBuffer = nullptr;
    }
    else
        std::free(mVertices);
    mVertices = nullptr;
    mVerticesLocked = false;
    mVertexBytesUsed = mVertexBytesCapacity = 0;
}

void cModel::SetHardwareBuffers(bool on)
{
    if (on == mHardwareBuffers)
        return;
    // Contents are not carried over between heap blocks and hardware buffers. Counts and
    // capacities drop to 0, and the geometry has to be built again after a switch.
    FreeStorage();
    mHardwareBuffers = on;
}

// Heap storage is always accessible. A hardware buffer is locked on the first call and later calls
// return the same pointer. Null means there is no buffer, or the lock failed.
uint8_t* cModel::LockVertices()
{
    if (!mHardwareBuffers)
        return mVertices;
    if (!mVertexBuffer)
        return nullptr;
    if (!mVerticesLocked)
    {
        void* data = nullptr;
        if (mVertexBuffer->Lock(0, 0, &data, 0) != platform::Result::Ok)
            return nullptr;
        mVertices = static_cast<uint8_t*>(data);
        mVerticesLocked = true;
    }
    return mVertices;
}

void cModel::UnlockVertices()
{
    if (!mVertexBuffer || !mVerticesLocked)
        return;
    mVertexBuffer->Unlock();
    // The address is valid only while the buffer is locked. LockVertices fetches a new one next
    // time.
    mVertices = nullptr;
    mVerticesLocked = false;
}

void cModel::LockStorage()
{
    if (!mHardwareBuffers)
        return;
    LockVertices();
    for (cModelPart& part : mParts)
    {
        void* data = nullptr;
        // Index buffers have no separate lock flag: a non-null indices pointer means the buffer is
        // already open, and it must not be locked twice. A failed lock leaves it null.
        if (part.indexBuffer && !part.indices &&
            part.indexBuffer->Lock(0, 0, &data, 0) == platform::Result::Ok)
            part.indices = static_cast<uint8_t*>(data);
    }
}

void cModel::UnlockIndices()
{
    for (cModelPart& part : mParts)
        if (part.indexBuffer && part.indices)
        {
            part.indexBuffer->Unlock();
            part.indices = nullptr;
        }
}

void cModel::ReleasePart(cModelPart& part, int32_t index)
{
    if (part.material)
    {
        cMaterial* material = part.material;
        // The part lets go before the release call runs, so whatever looks at the part during that
        // call no longer finds the material there. The textures below follow the same order.
        part.material = nullptr;
        ModelReleaseMaterial(material, this, index);
    }
    for (int32_t s = 0; s < kModelStageCount; ++s)
        if (part.textures[s])
        {
            cTexture* texture = part.textures[s];
            part.textures[s] = nullptr;
            ModelReleaseTexture(texture, this, index, s);
        }
    FreeIndices(part);
}

void cModel::RebuildGeometry()
{
    // The base builds nothing. An override has to clear the flag as well, or each visible Draw
    // will rebuild the geometry.
    mDirty = false;
}

void cModel::Update(float dt)
{
    mClock += dt;
    // A duration of 0 stands for "no fade". It also keeps the division below from dividing by
    // zero.
    if (mFadeDuration == 0.0f)
        return;
    mFadeElapsed += dt;
    if (mFadeElapsed >= mFadeDuration)
    {
        // Copied out because the next line wipes mFadeTarget. The fade ends on the exact target
        // and not on a computed mix.
        const cColor target = mFadeTarget;
        mFadeStart = mFadeTarget = 0;
        mFadeDuration = mFadeElapsed = 0.0f;
        ApplyColor(target);
        return;
    }
    // The share stays below 1 here: with a duration of 2 and 0.5 elapsed it is 0.25.
    ApplyColor(LerpColor(mFadeTarget, mFadeStart, mFadeElapsed / mFadeDuration));
}

void cModel::Draw(const cMatrix& parent, bool queue)
{
    // A hidden model keeps its old world matrix and its dirty flag, so a pending rebuild waits
    // until it is drawn visibly.
    if (!mVisible)
        return;
    // Most models hang from the identity: the product would be the local matrix itself.
    static const cMatrix identity;
    if (std::memcmp(parent.m, identity.m, sizeof identity.m) == 0)
        mWorld = mLocal;
    else
        mWorld = cMatrix::Multiply(mLocal, parent);
    if (mDirty)
    {
        // The builders write through the storage pointers: buffers the last draw unlocked open again.
        LockStorage();
        RebuildGeometry();
    }
    if (queue)
        for (int32_t i = 0; i < mParts.Count(); ++i)
            mParts[i].queued = true;
}

void cModel::EnsureParts(int32_t count)
{
    while (mParts.Count() < count)
        mParts.PushBack(cModelPart());
}

cModelPart* cModel::GetPart(int32_t part)
{
    if (part < 0)
        return nullptr;
    // Asking for a part creates it and the ones before it: GetPart(5) on a model with one part
    // leaves six. Getters that go through here can therefore grow the model too.
    EnsureParts(part + 1);
    return &mParts[part];
}

void cModel::SetVertexCapacity(int32_t count)
{
    // Computed in 64 bits so that a large count is refused instead of wrapping. A negative count
    // is taken as 0, which drops the storage.
    const int64_t bytes = int64_t(count < 0 ? 0 : count) * VertexStride(mVertexFormat);
    if (bytes > INT32_MAX || bytes == mVertexBytesCapacity)
        return;
    if (mHardwareBuffers)
    {
        platform::VertexBuffer* buffer = nullptr;
        // The new buffer is created before the old one is released, so a failure leaves the
        // present storage and capacity intact.
        if (bytes > 0 && !(buffer = ModelCreateVertexBuffer(uint32_t(bytes), VertexFvf(mVertexFormat))))
            return;
        if (mVertexBuffer)
            mVertexBuffer->Release();
        mVertexBuffer = buffer;
        mVertices = nullptr;
        mVerticesLocked = false;
        mVertexBytesCapacity = int32_t(bytes);
        // Left open so that a builder can write at once. Unlike ResizeBlock, this path does not
        // copy the old vertices: they must all be written again.
        LockVertices();
    }
    else
    {
        mVertices = ResizeBlock(mVertices, mVertexBytesCapacity, int32_t(bytes));
        mVertexBytesCapacity = int32_t(bytes);
    }
    // After shrinking, the used size may not reach past the storage.
    if (mVertexBytesUsed > mVertexBytesCapacity)
        mVertexBytesUsed = mVertexBytesCapacity;
}

void cModel::SetIndexCapacity(int32_t count)
{
    SetPartIndexCapacity(0, count);
}

void cModel::SetPartIndexCapacity(int32_t part, int32_t count)
{
    cModelPart* p = GetPart(part);
    if (!p)
        return;
    const int64_t bytes = int64_t(count < 0 ? 0 : count) * IndexSize(mIndexFormat);
    if (bytes > INT32_MAX || bytes == p->indexBytesCapacity)
        return;
    if (mHardwareBuffers)
    {
        platform::IndexBuffer* buffer = nullptr;
        // Same order as for vertices: failure keeps the old buffer, success starts without its
        // contents.
        if (bytes > 0 && !(buffer = ModelCreateIndexBuffer(uint32_t(bytes), mIndexFormat == kIndexFormat32)))
            return;
        if (p->indexBuffer)
            p->indexBuffer->Release();
        p->indexBuffer = buffer;
        p->indices = nullptr;
        void* data = nullptr;
        if (buffer && buffer->Lock(0, 0, &data, 0) == platform::Result::Ok)
            p->indices = static_cast<uint8_t*>(data);
        p->indexBytesCapacity = int32_t(bytes);
    }
    else
    {
        p->indices = ResizeBlock(p->indices, p->indexBytesCapacity, int32_t(bytes));
        p->indexBytesCapacity = int32_t(bytes);
    }
    if (p->indexBytesUsed > p->indexBytesCapacity)
        p->indexBytesUsed = p->indexBytesCapacity;
}

void cModel::SetVertexCount(int32_t count, bool grow)
{
    if (count < 0)
        count = 0;
    const int32_t stride = VertexStride(mVertexFormat);
    // Growing never shrinks storage: a smaller count only lowers the used size.
    if (grow && int64_t(count) * stride > mVertexBytesCapacity)
        SetVertexCapacity(count);
    const int64_t bytes = int64_t(count) * stride;
    // Cut to the capacity without an error. With a stride of 16 and 160 bytes, a count of 12 asks
    // for 192 and ends as 160, or 10 vertices. Callers notice by reading the count back, as
    // PrepareGeometry does.
    mVertexBytesUsed = int32_t(bytes < mVertexBytesCapacity ? bytes : mVertexBytesCapacity);
}

void cModel::SetIndexCount(int32_t count, bool grow)
{
    SetPartIndexCount(0, count, grow);
}

void cModel::SetPartIndexCount(int32_t part, int32_t count, bool grow)
{
    cModelPart* p = GetPart(part);
    if (!p)
        return;
    if (count < 0)
        count = 0;
    const int32_t size = IndexSize(mIndexFormat);
    if (grow && int64_t(count) * size > p->indexBytesCapacity)
    {
        // The request may be refused, so the size below is again cut to whatever capacity there
        // is.
        SetPartIndexCapacity(part, count);
        p = GetPart(part);
    }
    const int64_t bytes = int64_t(count) * size;
    p->indexBytesUsed = int32_t(bytes < p->indexBytesCapacity ? bytes : p->indexBytesCapacity);
}

int32_t cModel::GetVertexCapacity() const
{
    const int32_t stride = VertexStride(mVertexFormat);
    // A format without a stride reports no room instead of dividing by zero.
    return stride ? mVertexBytesCapacity / stride : 0;
}

int32_t cModel::GetIndexCapacity(int32_t part) const
{
    // Checks the range itself instead of using GetPart, so the query adds no parts.
    if (part < 0 || part >= mParts.Count())
        return 0;
    return mParts[part].indexBytesCapacity / IndexSize(mIndexFormat);
}

uint8_t* cModel::GetPartIndexData(int32_t part)
{
    cModelPart* p = GetPart(part);
    return p ? p->indices : nullptr;
}

// No checks: the part must exist, i must lie within its capacity and hardware storage must be
// locked.
void cModel::SetIndex(int32_t part, int32_t i, uint32_t value)
{
    cModelPart& p = mParts[part];
    if (mIndexFormat == kIndexFormat32)
        reinterpret_cast<uint32_t*>(p.indices)[i] = value;
    else
        reinterpret_cast<uint16_t*>(p.indices)[i] = uint16_t(value);
}

uint32_t cModel::GetIndex(int32_t part, int32_t i) const
{
    const cModelPart& p = mParts[part];
    if (mIndexFormat == kIndexFormat32)
        return reinterpret_cast<const uint32_t*>(p.indices)[i];
    return reinterpret_cast<const uint16_t*>(p.indices)[i];
}

void cModel::SetQuadIndices(int32_t at, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3)
{
    // Triangles v0 v1 v2 and v3 v2 v1 share the edge between v1 and v2 and run through it in
    // opposite directions, which gives both the same winding. Six slots of part 0 are filled,
    // starting at the given one.
    const uint32_t quad[6] = {v0, v1, v2, v3, v2, v1};
    for (int32_t i = 0; i < 6; ++i)
        SetIndex(0, at + i, quad[i]);
}

bool cModel::PrepareGeometry(int32_t vertexCount, int32_t indexCount)
{
    if (vertexCount < 0 || indexCount < 0)
    {
        ClearGeometry();
        return false;
    }
    // Opens the existing buffers for the builder; those replaced below are opened by the capacity
    // setters.
    LockStorage();
    // 16-bit indices cannot reach past vertex 65535. The builders rewrite every index, so the stored
    // bytes need no conversion.
    if (vertexCount > 65536 && mIndexFormat == kIndexFormat16)
    {
        mIndexFormat = kIndexFormat32;
        mParts[0].indexBytesUsed = 0;
    }
    // Storage is replaced only when too small, so a model whose size goes up and down does not
    // reallocate each time.
    if (GetVertexCapacity() < vertexCount)
        SetVertexCapacity(vertexCount);
    SetVertexCount(vertexCount, false);
    if (GetIndexCapacity(0) < indexCount)
        SetIndexCapacity(indexCount);
    SetIndexCount(indexCount, false);
    // The setters return nothing, so a refused allocation shows only as a count that came out
    // short. The geometry is then emptied, and the builder must not write after a false result.
    if (GetVertexCount() != vertexCount || GetIndexCount(0) != indexCount)
    {
        ClearGeometry();
        return false;
    }
    return true;
}

void cModel::ClearGeometry()
{
    // Only the used sizes go to 0. The storage stays for the next build, and parts other than 0
    // keep their indices.
    mVertexBytesUsed = 0;
    if (cModelPart* p = GetPart(0))
        p->indexBytesUsed = 0;
}

void cModel::SetPosition(float x, float y, float z)
{
    mLocal.SetTranslation({x, y, z});
}

void cModel::SetClipSize(float width, float height)
{
    mClipWidth = width;
    mClipHeight = height;
}

void cModel::SetDepth(float depth)
{
    if (depth != mDepth)
    {
        mDepth = depth;
        // A material with depth sort on reads this mark in cMaterial::Update and clears it when it
        // moves the entry. Setting an equal depth causes no re-sort.
        mDepthChanged = true;
    }
}

void cModel::ApplyColor(cColor color)
{
    // Setting the same colour again costs no rebuild.
    if (color != mColor)
    {
        mColor = color;
        mDirty = true;
    }
}

void cModel::SetColor(cColor color)
{
    // An explicit colour cancels a running fade, which would otherwise overwrite it at the next
    // Update.
    mFadeStart = mFadeTarget = 0;
    mFadeDuration = mFadeElapsed = 0.0f;
    ApplyColor(color);
}

void cModel::StartColorFade(cColor target, float duration)
{
    if (target == 0)
        target = kTransparentBlack;
    // An instant fade would otherwise be stored as "no fade" with its target kept, so it would never
    // apply and would swallow a later fade to the same target.
    if (!(duration > 0.0f))
    {
        SetColor(target);
        return;
    }
    if (target == mFadeTarget && mFadeDuration != 0.0f)
    {
        // Repeating a running fade can only hurry it. With duration 2 and 0.5 elapsed, 1.5 remain;
        // a request for 1 moves elapsed to 1. A request for longer than what remains changes
        // nothing.
        if (mFadeDuration - mFadeElapsed > duration)
            mFadeElapsed = mFadeDuration - duration;
        return;
    }
    // Starts from the colour shown now, so redirecting a fade halfway causes no jump.
    mFadeStart = mColor ? mColor : kTransparentBlack;
    mFadeTarget = target;
    mFadeDuration = duration;
    mFadeElapsed = 0.0f;
}

void cModel::SetFadeState(cColor start, cColor target, float duration, float elapsed)
{
    // Stored as given, without the checks of StartColorFade. The colour itself changes only at the
    // next Update.
    mFadeStart = start;
    mFadeTarget = target;
    mFadeDuration = duration;
    mFadeElapsed = elapsed;
}

void cModel::SetPartMaterial(int32_t part, cMaterial* material)
{
    cModelPart* p = GetPart(part);
    if (!p)
        return;
    if (p->material)
    {
        cMaterial* old = p->material;
        // Released before the new one is allocated, even if both are the same material, so that
        // each use is given back once.
        p->material = nullptr;
        ModelReleaseMaterial(old, this, part);
    }
    p->material = material;
    if (material)
        ModelAllocateMaterial(material, this, part);
}

void cModel::SetPartMaterialByName(int32_t part, const cString& name)
{
    if (part < 0)
        return;
    if (cMaterial* material = ModelFindMaterial(name))
        SetPartMaterial(part, material);
    else if (name.IsNotEqualText("SYSTEM/default"))
        SetPartMaterialByName(part, cString("SYSTEM/default"));
}

void cModel::SetMaterialByName(const cString& name)
{
    // Covers the parts that exist now; parts added later get no material from this call.
    for (int32_t i = 0; i < mParts.Count(); ++i)
        SetPartMaterialByName(i, name);
}

void cModel::ClearPartMaterial(int32_t part)
{
    SetPartMaterial(part, nullptr);
}

cMaterial* cModel::GetPartMaterial(int32_t part)
{
    cModelPart* p = GetPart(part);
    return p ? p->material : nullptr;
}

void cModel::SetPartTexture(int32_t part, cTexture* texture, int32_t stage)
{
    if (stage < 0 || stage >= kModelStageCount)
        return;
    cModelPart* p = GetPart(part);
    if (!p)
        return;
    if (p->textures[stage])
    {
        cTexture* old = p->textures[stage];
        // Follows the pattern of SetPartMaterial, with the stage as part of the identity of a use.
        p->textures[stage] = nullptr;
        ModelReleaseTexture(old, this, part, stage);
    }
    p->textures[stage] = texture;
    if (texture)
        ModelAllocateTexture(texture, this, part, stage);
}

void cModel::SetTexture(cTexture* texture)
{
    for (int32_t i = 0; i < mParts.Count(); ++i)
        SetPartTexture(i, texture, 0);
}

void cModel::SetPartTextureByName(int32_t part, const cString& name, int32_t stage)
{
    // An unknown name leaves the present texture in place; there is no default to fall back on as
    // there is for materials.
    if (cTexture* texture = ModelFindTexture(name))
        SetPartTexture(part, texture, stage);
}

void cModel::SetTextureByName(const cString& name, int32_t stage)
{
    cTexture* texture = ModelFindTexture(name);
    if (!texture)
        return;
    for (int32_t i = 0; i < mParts.Count(); ++i)
        SetPartTexture(i, texture, stage);
}

void cModel::ClearPartTexture(int32_t part, int32_t stage)
{
    SetPartTexture(part, nullptr, stage);
}

cTexture* cModel::GetPartTexture(int32_t part, int32_t stage)
{
    if (stage < 0 || stage >= kModelStageCount)
        return nullptr;
    cModelPart* p = GetPart(part);
    return p ? p->textures[stage] : nullptr;
}

cTexture* cModel::GetFirstTexture() const
{
    // Reads the array directly, as a const method cannot add parts through GetPart.
    return mParts.Count() > 0 ? mParts[0].textures[0] : nullptr;
}

void cModel::DetachPartMaterial(int32_t part)
{
    // Called by cMaterial::DetachUsers, which clears its own lists afterwards. Releasing the
    // material from here would change those lists while they are being walked.
    if (part >= 0 && part < mParts.Count())
        mParts[part].material = nullptr;
}

void cModel::DetachPartTexture(int32_t part, int32_t stage)
{
    // Likewise only drops the pointer, with no release call.
    if (part >= 0 && part < mParts.Count() && stage >= 0 && stage < kModelStageCount)
        mParts[part].textures[stage] = nullptr;
}
