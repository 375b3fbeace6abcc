// cpsDynamic.cpp -- a particle system whose particles move, spin, age and die
#include "graphics/cpsDynamic.h"

// Keeps a motion record beside the particle record of the same index, and moves, spins and ages
// the live pairs in Update. The two arrays can differ in length, so the loops stop at the shorter
// one or at the motion records. AddParticle feeds the ordinary use; the box variant instead needs
// SetBox, then FillBox, then UpdateBox in place of Update.
cpsDynamic::cpsDynamic()
{
    mRandom.SeedFromTickCount();
}

void cpsDynamic::SetCapacity(int32_t count)
{
    // Half of count, rounded down, after a cut to 16 bits: 101 gives 50 records.
    mDynamics.Resize(int32_t(uint16_t(count)) / 2);
    cParticleSystem::SetCapacity(count);
}

void cpsDynamic::ResetParticles(int32_t from, int32_t to)
{
    const int32_t end = to < mDynamics.Count() ? to : mDynamics.Count();
    for (int32_t i = from < 0 ? 0 : from; i < end; ++i)
    {
        mDynamics[i].spin = 0.0f;
        mDynamics[i].velocity = {0.0f, 0.0f, 0.0f};
        mDynamics[i].time = 0.0f;
    }
    cParticleSystem::ResetParticles(from, to);
}

void cpsDynamic::AddParticle(const cParticle& particle, const cParticleDynamics& dynamics)
{
    const int32_t slot = FindFreeSlot();
    // With no free slot, or one without a motion record, the particle is dropped silently.
    if (slot < 0 || slot >= mDynamics.Count())
        return;
    mParticles[slot] = particle;
    // Set after the copy, which brings along the caller's own alive flag.
    mParticles[slot].alive = true;
    mDynamics[slot] = dynamics;
}

void cpsDynamic::Update(float dt)
{
    const int32_t count = GetRecordCount();
    for (int32_t i = 0; i < count; ++i)
    {
        cParticle& p = mParticles[i];
        if (!p.alive)
            continue;
        cParticleDynamics& d = mDynamics[i];
        d.age += dt;
        // A lifetime of 0 skips the death test. A particle that dies here is not moved in this
        // step.
        if (d.lifetime > 0.0f && d.age > d.lifetime)
            p.alive = false;
        else
        {
            if (d.spin != 0.0f)
                p.rotation += d.spin * dt;
            if (d.velocity.x != 0.0f || d.velocity.y != 0.0f || d.velocity.z != 0.0f)
                p.position += d.velocity * dt;
        }
        d.time += dt;
    }
    MarkDirty();
    cModel::Update(dt);
}

void cpsDynamic::SetBox(const cVector3& from, const cVector3& to)
{
    mBoxFrom = from;
    mBoxTo = to;
}

void cpsDynamic::FillBox(int32_t from, int32_t to)
{
    const cVector3 origin = GetParentTranslation();
    const cVector3 lo = origin + mBoxFrom, size = mBoxTo - mBoxFrom;
    if (from < 0)
        from = 0;
    const int32_t end = to < mDynamics.Count() ? to : mDynamics.Count();
    for (int32_t i = from; i < end; ++i)
    {
        cParticle& p = mParticles[i];
        cParticleDynamics& d = mDynamics[i];
        p.position.x = lo.x + size.x * mRandom.Float(1.0f);
        p.position.y = lo.y + size.y * mRandom.Float(1.0f);
        p.position.z = lo.z + size.z * mRandom.Float(1.0f);
        p.width = p.height = (1.0f + mRandom.Float(1.0f)) * 64.0f;
        // One draw of 0 to 63 shifts three channels together; the highest, 0x80 + 63 = 0xBF, still
        // fits a byte.
        const uint32_t tint = uint32_t(mRandom.Float(64.0f));
        p.color = MakeColor(0xCF, 0x78 + tint, 0x80 + tint, 0x70 + tint);
        p.frame = mRandom.Float(1.0f) < 0.5f ? 2 : 3;
        p.scale = 1.0f;
        p.alive = true;
        d.velocity = {mRandom.Float(8.0f) - 4.0f, mRandom.Float(8.0f) - 4.0f, 4.0f};
        d.spin = 0.0f;
        d.age = 0.0f;
        // Endless, so Update never kills a box particle and the box stays filled.
        d.lifetime = 0.0f;
    }
    MarkDirty();
}

void cpsDynamic::UpdateBox(float dt)
{
    cpsDynamic::Update(dt);
    const cVector3 origin = GetParentTranslation();
    const cVector3 lo = origin + mBoxFrom, hi = origin + mBoxTo, size = mBoxTo - mBoxFrom;
    // Shifts by one whole extent and so keeps the overshoot: in a box from 0 to 100, 103 becomes
    // 3. A value more than one extent outside needs further calls.
    auto wrap = [](float& v, float low, float high, float extent)
    {
        if (v < low)
            v += extent;
        else if (v > high)
            v -= extent;
    };
    const int32_t count = GetRecordCount();
    for (int32_t i = 0; i < count; ++i)
    {
        cParticle& p = mParticles[i];
        wrap(p.position.x, lo.x, hi.x, size.x);
        wrap(p.position.y, lo.y, hi.y, size.y);
        wrap(p.position.z, lo.z, hi.z, size.z);
        // Replaces the alpha on each call, including the one FillBox gave.
        p.color = (p.color & 0x00FFFFFFu) | 0x80000000u;
        cVector3& v = mDynamics[i].velocity;
        v.x += mRandom.Range(-0.4f, 0.4f);
        v.y += mRandom.Range(-0.4f, 0.4f);
        v.z += mRandom.Range(-0.4f, 0.4f);
    }
}
