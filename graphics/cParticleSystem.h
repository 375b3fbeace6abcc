// cParticleSystem.h -- a model holding a pool of particles, drawn as one camera-facing square each
#pragma once
#include "graphics/cModel.h"
#include "kernel/cArray.h"
#include "kernel/cVector3.h"

// One record of the pool.
struct cParticle
{
    bool alive;
    cVector3 position;
    cColor startColor; // 0 = none
    cColor color;
    float width, height, scale;
    float rotation; // radians
    int32_t frame;  // -1 = the system's frame
};

// Particle counts given to systems and emitters are halved: a capacity of n keeps n / 2 records.
// Effectors create and move the particles; the body that owns the system updates and draws it.
class cParticleEffector;

class cParticleSystem : public cModel
{
  public:
    cParticleSystem();
    // Every effector aimed at the system forgets it.
    ~cParticleSystem() override;

    // One square per live record, in pool order; refreshes the live count and clears dirty.
    void RebuildGeometry() override;
    // World-space systems draw without the parent's placement.
    void Draw(const cMatrix& parent, bool queue) override;
    // Pool := count / 2 records (count read as unsigned 16 bits); added records are reset.
    virtual void SetCapacity(int32_t count);
    // Records in [from, to) become dead and blank; start colour and scale stay.
    virtual void ResetParticles(int32_t from, int32_t to);

    // A full pool (by the last rebuild's live count) reuses the record after the cursor, round robin;
    // otherwise the first dead record from the cursor on, wrapping once. -1 for an empty pool.
    int32_t FindFreeSlot();

    void SetFrame(int32_t frame);
    int32_t GetFrame() const { return mFrame; }
    void SetFrameColumns(int32_t columns);
    int32_t GetFrameColumns() const { return mFrameColumns; }
    void SetWorldSpace(bool worldSpace) { mWorldSpace = worldSpace; }
    bool IsWorldSpace() const { return mWorldSpace; }
    // Basis of the squares: forward and up normalised (defaults for zero), up made perpendicular,
    // right := up x forward.
    void SetBasis(const cVector3& forward, const cVector3& up);
    const cVector3& GetRight() const { return mRight; }
    const cVector3& GetUp() const { return mUp; }

    int32_t GetPoolSize() const { return mParticles.Count(); }
    int32_t GetLiveCount() const { return mLiveCount; }
    int32_t GetCursor() const { return mCursor; }
    cParticle& GetParticle(int32_t i) { return mParticles[i]; }
    const cParticle& GetParticle(int32_t i) const { return mParticles[i]; }
    // Copied into every emitted particle before the emitter's own values.
    cParticle& GetTemplateParticle() { return mTemplate; }
    // The parent's translation at the last draw (box-confined systems place records relative to it).
    const cVector3& GetParentTranslation() const { return mParentTranslation; }

  protected:
    cArray<cParticle> mParticles{16};

  private:
    int32_t mFrame = -1;
    int32_t mFrameColumns = 1;
    bool mWorldSpace = false;
    int32_t mLiveCount = 0;
    int32_t mCursor = 0;
    cVector3 mForward{0.0f, 0.0f, 1.0f};
    cVector3 mUp{0.0f, 1.0f, 0.0f};
    cVector3 mRight{1.0f, 0.0f, 0.0f};
    cParticle mTemplate;
    cVector3 mParentTranslation;
    // The effectors whose targets hold this system (cParticleEffector keeps both sides in step).
    friend class cParticleEffector;
    cArray<cParticleEffector*> mEffectors{16};
};
