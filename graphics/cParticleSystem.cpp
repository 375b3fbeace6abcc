// cParticleSystem.cpp -- a model holding a pool of particles, drawn as one camera-facing square each
#include "graphics/cParticleSystem.h"

#include "graphics/cParticleEffector.h"

// Keeps a pool of particle records and turns the live ones into textured squares. SetCapacity
// sizes the pool and FindFreeSlot picks a record number; the caller must fill that record and set
// it alive, or the next search can return it again. Draw goes through the base, which calls
// RebuildGeometry when the mesh is dirty. The rebuild also recounts the live records, and
// FindFreeSlot goes by that count, so it lags behind changes made since.
cParticleSystem::cParticleSystem()
{
    // The values follow the field order of cParticle, so reordering that struct changes their
    // meaning.
    mTemplate = {true, {0.0f, 0.0f, 0.0f}, 0, 0xFFFFFFFF, 1.0f, 1.0f, 1.0f, 0.0f, -1};
}

cParticleSystem::~cParticleSystem()
{
    // Edits each target list directly: ClearTargets would drop the effector's other systems too
    // and shrink mEffectors during this walk.
    for (int32_t i = 0; i < mEffectors.Count(); ++i)
        mEffectors[i]->mTargets.RemoveValue(this);
    mEffectors.Free();
}

void cParticleSystem::SetCapacity(int32_t count)
{
    // The count wraps at 65536 before it is halved: 201 gives 100 records, 65536 gives none.
    const int32_t records = int32_t(uint16_t(count)) / 2;
    const int32_t old = mParticles.Count();
    mParticles.Resize(records);
    if (records > old)
        ResetParticles(old, records);
    if (mCursor >= records)
        mCursor = 0;
    if (mLiveCount > records)
        mLiveCount = records;
    MarkDirty();
}

void cParticleSystem::ResetParticles(int32_t from, int32_t to)
{
    if (from < 0)
        from = 0;
    if (to > mParticles.Count())
        to = mParticles.Count();
    for (int32_t i = from; i < to; ++i)
    {
        cParticle& p = mParticles[i];
        p.alive = false;
        p.position = {0.0f, 0.0f, 0.0f};
        p.color = 0;
        p.width = p.height = 0.0f;
        p.rotation = 0.0f;
        p.frame = -1;
    }
    MarkDirty();
}

int32_t cParticleSystem::FindFreeSlot()
{
    const int32_t count = mParticles.Count();
    if (count == 0)
        return -1;
    if (mLiveCount >= count)
    {
        mCursor = (mCursor + 1) % count;
        return mCursor;
    }
    if (mCursor >= count)
        mCursor = 0;
    for (int32_t n = 0; n < count; ++n)
    {
        const int32_t i = (mCursor + n) % count;
        if (!mParticles[i].alive)
        {
            mCursor = i;
            return i;
        }
    }
    // Reached when the records filled up after the last rebuild and the live count is still too
    // low; the cursor's record is given out again.
    return mCursor;
}

void cParticleSystem::SetFrame(int32_t frame)
{
    mFrame = frame;
    MarkDirty();
}

void cParticleSystem::SetFrameColumns(int32_t columns)
{
    mFrameColumns = columns;
    MarkDirty();
}

void cParticleSystem::SetBasis(const cVector3& forward, const cVector3& up)
{
    mForward = forward.LengthSquared() > 0.0f ? forward.Normalized() : cVector3(0.0f, 0.0f, 1.0f);
    mUp = up.LengthSquared() > 0.0f ? up.Normalized() : cVector3(0.0f, 1.0f, 0.0f);
    // An up leaning away from forward needs straightening as much as one leaning toward it.
    const float along = cVector3::Dot(mForward, mUp);
    if (along > 0.0001f || along < -0.0001f)
    {
        mUp -= mForward * along;
        mUp.Normalize();
    }
    mRight = cVector3::Cross(mUp, mForward);
}

void cParticleSystem::Draw(const cMatrix& parent, bool queue)
{
    // Stored in both modes, since a world-space system does not pass the parent on to the base.
    mParentTranslation = parent.Translation();
    cModel::Draw(mWorldSpace ? cMatrix() : parent, queue);
}

void cParticleSystem::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatColorTex);
    const int32_t pool = mParticles.Count();
    EnsureParts(1);
    // Room for the whole pool once; PrepareGeometry picks 32-bit indices past 65536 vertices.
    if (!PrepareGeometry(4 * pool, 6 * pool))
    {
        mLiveCount = 0;
        ClearDirty();
        return;
    }

    const int32_t columns = mFrameColumns > 0 ? mFrameColumns : 1;
    float d = 1.0f, cu = 0.0f, cv = 0.0f;
    if (mFrame != -1)
    {
        // One step serves both directions, so a sheet has as many rows as columns: with 4 columns,
        // frame 5 starts at u 0.25, v 0.25.
        d = 1.0f / float(columns);
        cu = float(mFrame % columns) * d;
        cv = float(mFrame / columns) * d;
    }

    cVertexColorTex* v = Vertices<cVertexColorTex>();
    int32_t n = 0;
    for (int32_t i = 0; i < pool; ++i)
    {
        const cParticle& p = mParticles[i];
        if (!p.alive)
            continue;
        float u = cu, w = cv;
        if (p.frame != -1)
        {
            u = float(p.frame % columns) * d;
            w = float(p.frame / columns) * d;
        }
        const float c = FloatCos(p.rotation), s = FloatSin(p.rotation);
        const float hx = -p.width * p.scale * 0.5f, hy = -p.height * p.scale * 0.5f;
        // c0, then c0 turned by 90, 180 and 270 degrees.
        const float x0 = hx * c - hy * s, y0 = hx * s + hy * c;
        // Unrotated with width and height 2 and scale 1 this gives (-1,-1), (1,-1), (1,1), (-1,1),
        // measured along right and up.
        const float corner[4][2] = {{x0, y0}, {-y0, x0}, {-x0, -y0}, {y0, -x0}};
        uint32_t alpha = ColorAlpha(p.color);
        // Alpha 128 already means opaque: 64 becomes 128, 127 becomes 254, and from 128 on it is
        // 255.
        alpha = alpha >= 128 ? 255 : alpha * 2;
        const cColor color = (p.color & 0x00FFFFFFu) | (alpha << 24);
        auto vertex = [&](int32_t k, float tu, float tv)
        {
            const cVector3 at = p.position + mRight * corner[k][0] + mUp * corner[k][1];
            return cVertexColorTex{at.x, at.y, at.z, color, tu, tv};
        };
        cVertexColorTex* q = v + 4 * n;
        q[0] = vertex(0, u, w);
        q[1] = vertex(1, u + d, w);
        q[2] = vertex(3, u, w + d);
        q[3] = vertex(2, u + d, w + d);
        // Counts live records, not pool positions, so the squares are packed without gaps: the
        // third live one takes vertices 8 to 11 and indices 12 to 17.
        const uint32_t b = uint32_t(4 * n);
        SetQuadIndices(6 * n, b, b + 1, b + 2, b + 3);
        ++n;
    }
    mLiveCount = n;
    // Trims only the used sizes; the capacity stays large enough for the whole pool.
    SetVertexCount(4 * n, false);
    SetIndexCount(6 * n, false);
    ClearDirty();
}
