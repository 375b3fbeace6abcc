// cModel.h -- base of every drawable mesh: vertices, parts with index lists, materials, textures, colour fade
#pragma once
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cMatrix.h"
#include "kernel/cString.h"
#include <cstdint>

class cBody;
class cMaterial;
class cShownModels;
class cTexture;

namespace platform
{
class IndexBuffer;
class VertexBuffer;
} // namespace platform

// Vertex layouts, selected by the model's vertex format number.
struct cVertexColor // format 0
{
    float x, y, z;
    cColor diffuse;
};
struct cVertexColorTex // format 1
{
    float x, y, z;
    cColor diffuse;
    float u, v;
};
struct cVertexNormalColorTex // format 4
{
    float x, y, z;
    float nx, ny, nz;
    cColor diffuse;
    float u, v;
};
static_assert(sizeof(cVertexColor) == 16 && sizeof(cVertexColorTex) == 24 &&
              sizeof(cVertexNormalColorTex) == 36);

enum : int32_t
{
    kVertexFormatColor = 0,
    kVertexFormatColorTex = 1,
    kVertexFormatNormalColorTex = 4,
    kVertexFormatCount = 8
};
enum : int32_t
{
    kIndexFormat16 = 0,
    kIndexFormat32 = 1
};
constexpr int32_t kModelStageCount = 8;

// Stride in bytes of a vertex format; 0 for the unused numbers and anything out of range.
inline int32_t VertexStride(int32_t format)
{
    switch (format)
    {
    case kVertexFormatColor:
        return int32_t(sizeof(cVertexColor));
    case kVertexFormatColorTex:
        return int32_t(sizeof(cVertexColorTex));
    case kVertexFormatNormalColorTex:
        return int32_t(sizeof(cVertexNormalColorTex));
    default:
        return 0;
    }
}
// The flexible-vertex-format code of a vertex format (0x42, 0x142, 0x152; 0 when unused).
uint32_t VertexFvf(int32_t format);
// 2 for 16-bit, 4 for 32-bit indices.
inline int32_t IndexSize(int32_t indexFormat)
{
    return indexFormat == kIndexFormat32 ? 4 : 2;
}

// One draw subset of a model. Plain data held in the model's part array; the model owns the index
// storage and releases material and textures through the resource manager.
struct cModelPart
{
    uint8_t* indices = nullptr;
    int32_t indexBytesUsed = 0;
    int32_t indexBytesCapacity = 0;
    cMaterial* material = nullptr;
    cTexture* textures[kModelStageCount] = {};
    bool queued = false; // set by cModel::Draw, cleared by the renderer once drawn
    // Where the part's entry stands in its material's draw queue (-1 none): a hint the material checks
    // before use, so that a release need not search the queue. Conflict: the part was queued again
    // while an entry of it was still held, and its releases search.
    int32_t queueSlot = -1;
    bool queueConflict = false;
    // With hardware buffers: the index storage; indices above point into it while it is locked.
    platform::IndexBuffer* indexBuffer = nullptr;
};

// Ownership: a model owns its vertex and index storage and its parts; materials and textures belong to
// the resource manager, which the model tells when a part starts or stops using one. Bodies own models.
class cModel
{
  public:
    cModel();
    virtual ~cModel();
    cModel(const cModel&) = delete;
    cModel& operator=(const cModel&) = delete;

    // Fills vertices and indices from the kind's fields. The base builds nothing and clears dirty; the
    // mesh kinds keep dirty set, so a mesh once marked is rebuilt at every Draw.
    virtual void RebuildGeometry();
    // Adds dt to the clock and runs the colour fade.
    virtual void Update(float dt);
    // Not visible: nothing. World := local x parent; rebuilds when dirty; queue marks every part.
    virtual void Draw(const cMatrix& parent, bool queue);

    // Geometry storage. Capacities and counts are in elements of the current vertex or index format.
    void EnsureParts(int32_t count);
    int32_t GetPartCount() const { return mParts.Count(); }
    cModelPart* GetPart(int32_t part); // ensures the part; null for a negative index
    // The parts there are, as the renderer walks them (GetPart adds missing ones).
    cModelPart* GetParts() { return mParts.Items(); }
    // Resizes the vertex block to count x stride bytes, keeping what fits; 0 frees it.
    void SetVertexCapacity(int32_t count);
    // The same for the first part's index block.
    void SetIndexCapacity(int32_t count);
    void SetPartIndexCapacity(int32_t part, int32_t count);
    // Used bytes := min(count x size, capacity); grow raises the capacity to count first.
    void SetVertexCount(int32_t count, bool grow);
    void SetIndexCount(int32_t count, bool grow);
    void SetPartIndexCount(int32_t part, int32_t count, bool grow);
    int32_t GetVertexCount() const
    {
        const int32_t stride = VertexStride(mVertexFormat);
        return stride ? mVertexBytesUsed / stride : 0;
    }
    int32_t GetVertexCapacity() const;
    int32_t GetIndexCount(int32_t part) const
    {
        if (part < 0 || part >= mParts.Count())
            return 0;
        return mParts[part].indexBytesUsed / IndexSize(mIndexFormat);
    }
    int32_t GetIndexCapacity(int32_t part) const;
    int32_t GetVertexBytesUsed() const { return mVertexBytesUsed; }
    uint8_t* GetVertexData() { return mVertices; }
    const uint8_t* GetVertexData() const { return mVertices; }
    uint8_t* GetPartIndexData(int32_t part);
    // Writes or reads index i of a part in the model's index format (no bounds check beyond the part).
    void SetIndex(int32_t part, int32_t i, uint32_t value);
    uint32_t GetIndex(int32_t part, int32_t i) const;
    // The two triangles of a quad in the first part from index position at: v0, v1, v2 and v3, v2, v1
    // (v0 to v1 along one edge, v2 to v3 along the opposite one, in the same direction).
    void SetQuadIndices(int32_t at, uint32_t v0, uint32_t v1, uint32_t v2, uint32_t v3);
    // Hardware buffers: vertex and index storage are managed-pool buffers of the device, made at the
    // capacity (without keeping old contents; nothing while there is no device) and locked for writing
    // when made. Drawing needs them unlocked; LockVertices opens the vertices again. Switching drops
    // all storage. No model of the game turns them on.
    void SetHardwareBuffers(bool on);
    bool HasHardwareBuffers() const { return mHardwareBuffers; }
    // The vertex bytes to write (the locked buffer); null when there is no buffer.
    uint8_t* LockVertices();
    void UnlockVertices();
    // Unlocks every part's index buffer.
    void UnlockIndices();
    bool AreVerticesLocked() const { return mVerticesLocked; }
    platform::VertexBuffer* GetVertexBuffer() const { return mVertexBuffer; }

    // Changing a format does not convert stored bytes.
    void SetVertexFormat(int32_t format) { mVertexFormat = format; }
    int32_t GetVertexFormat() const { return mVertexFormat; }
    int32_t GetVertexStride() const { return VertexStride(mVertexFormat); }
    void SetIndexFormat(int32_t format)
    {
        mIndexFormat = format == kIndexFormat32 ? kIndexFormat32 : kIndexFormat16;
    }
    int32_t GetIndexFormat() const { return mIndexFormat; }
    // Makes room for vertices and the first part's indices as the mesh builders do: capacities raised
    // when too small, used sizes set to min(count x size, capacity); past 65536 vertices the indices
    // become 32-bit. False (and an empty mesh) when the counts cannot be held.
    bool PrepareGeometry(int32_t vertexCount, int32_t indexCount);
    // Vertex and first-part index counts to 0: an empty mesh.
    void ClearGeometry();
    // The vertices viewed in a layout; the caller picks the one matching the vertex format.
    template <typename V> V* Vertices() { return reinterpret_cast<V*>(mVertices); }
    template <typename V> const V* Vertices() const { return reinterpret_cast<const V*>(mVertices); }

    // Placement and flags.
    void SetPosition(float x, float y, float z);
    cVector3 GetPosition() const { return mLocal.Translation(); }
    cMatrix& GetLocalMatrix() { return mLocal; }
    const cMatrix& GetLocalMatrix() const { return mLocal; }
    void SetLocalMatrix(const cMatrix& m) { mLocal = m; }
    const cMatrix& GetWorldMatrix() const { return mWorld; }
    // The renderer replaces the world matrix of billboards before it draws them.
    void SetWorldMatrix(const cMatrix& m) { mWorld = m; }
    void SetVisible(bool visible) { mVisible = visible; }
    bool IsVisible() const { return mVisible; }
    void SetYDown(bool yDown) { mYDown = yDown; }
    bool IsYDown() const { return mYDown; }
    void SetBillboard(bool billboard) { mBillboard = billboard; }
    bool IsBillboard() const { return mBillboard; }
    void SetBillboardAngle(float radians) { mBillboardAngle = radians; }
    float GetBillboardAngle() const { return mBillboardAngle; }
    void SetLineList(bool lineList) { mLineList = lineList; }
    bool IsLineList() const { return mLineList; }
    // Clip rectangle in virtual screen units from the world position; height 0 = no clipping.
    void SetClipSize(float width, float height);
    float GetClipWidth() const { return mClipWidth; }
    float GetClipHeight() const { return mClipHeight; }
    void SetOwnerBody(cBody* body) { mOwnerBody = body; }
    cBody* GetOwnerBody() const { return mOwnerBody; }
    // The holder that shows this model without owning it (cBody::ShowModel), or null.
    cShownModels* GetShownOn() const { return mShownOn; }
    void MarkDirty() { mDirty = true; }
    void ClearDirty() { mDirty = false; }
    bool IsDirty() const { return mDirty; }
    float GetClock() const { return mClock; }
    // Depth orders the queue of a depth-sorting material; a change flags the entry for re-sorting.
    void SetDepth(float depth);
    float GetDepth() const { return mDepth; }
    bool IsDepthChanged() const { return mDepthChanged; }
    void ClearDepthChanged() { mDepthChanged = false; }

    // Colour. 0 means no colour set (sprites then keep their own).
    // Stops any fade and sets the colour; dirty when it changed.
    void SetColor(cColor color);
    cColor GetColor() const { return mColor; }
    // Fades from the current colour to target over duration seconds (target 0 becomes 0x01000000). A fade
    // to the target already being faded to only shortens the remaining time. Duration 0 sets at once.
    void StartColorFade(cColor target, float duration);
    bool IsFading() const { return mFadeDuration != 0.0f; }
    cColor GetFadeStart() const { return mFadeStart; }
    cColor GetFadeTarget() const { return mFadeTarget; }
    float GetFadeDuration() const { return mFadeDuration; }
    float GetFadeElapsed() const { return mFadeElapsed; }
    // Writes the fade record as it stands (entities that carry a fade from one model to another).
    void SetFadeState(cColor start, cColor target, float duration, float elapsed);

    // Materials and textures, found and counted through the resource manager.
    void SetPartMaterial(int32_t part, cMaterial* material);
    // Unknown names fall back to "SYSTEM/default"; when that is missing too, nothing changes.
    void SetPartMaterialByName(int32_t part, const cString& name);
    void SetMaterialByName(const cString& name);
    void ClearPartMaterial(int32_t part);
    cMaterial* GetPartMaterial(int32_t part);
    void SetPartTexture(int32_t part, cTexture* texture, int32_t stage);
    void SetTexture(cTexture* texture);
    // A texture that can be neither found nor loaded changes nothing.
    void SetPartTextureByName(int32_t part, const cString& name, int32_t stage);
    void SetTextureByName(const cString& name, int32_t stage);
    void ClearPartTexture(int32_t part, int32_t stage);
    cTexture* GetPartTexture(int32_t part, int32_t stage);
    // The stage-0 texture of the first part, or null; never adds a part.
    cTexture* GetFirstTexture() const;
    // For the resource manager when it destroys a material or texture that parts still hold: clears the
    // reference without telling the manager back.
    void DetachPartMaterial(int32_t part);
    void DetachPartTexture(int32_t part, int32_t stage);

  protected:
    // Colour of the model with the fade applied; dirty when it changed.
    void ApplyColor(cColor color);

  private:
    friend class cShownModels;
    void ReleasePart(cModelPart& part, int32_t index);

    static void FreeIndices(cModelPart& part);
    void FreeStorage();
    // Hardware buffers: locks every unlocked buffer for writing.
    void LockStorage();

    uint8_t* mVertices = nullptr;
    cArray<cModelPart> mParts{16};
    platform::VertexBuffer* mVertexBuffer = nullptr;
    bool mHardwareBuffers = false;
    bool mVerticesLocked = false;
    int32_t mVertexBytesUsed = 0;
    int32_t mVertexBytesCapacity = 0;
    int32_t mVertexFormat = kVertexFormatColor;
    int32_t mIndexFormat = kIndexFormat16;
    float mDepth = 0.0f;
    bool mDepthChanged = true;
    float mClock = 0.0f;
    bool mVisible = true;
    cMatrix mLocal;
    cMatrix mWorld;
    cBody* mOwnerBody = nullptr;
    cShownModels* mShownOn = nullptr;
    float mClipWidth = 0.0f;
    float mClipHeight = 0.0f;
    bool mDirty = true;
    bool mYDown = false;
    bool mLineList = false;
    bool mBillboard = false;
    float mBillboardAngle = 0.0f;
    cColor mColor = 0;
    cColor mFadeStart = 0;
    cColor mFadeTarget = 0;
    float mFadeDuration = 0.0f;
    float mFadeElapsed = 0.0f;
};
