// cpeSimplePointEmitter.cpp -- an emitter that places particles about a point with randomised motion and
// looks
#include "graphics/cpeSimplePointEmitter.h"
#include "graphics/cSkin.h"
#include "graphics/cpsDynamic.h"

namespace
{
constexpr float kPi = 3.1415927f;

// The emitter's draw in [0, 1).
float Draw(cRandom& random)
{
    return random.Float(1.0f);
}

// A length along x turned about y (mode 0 only) and then about z, drawing the angles in that order.
cVector3 TurnOffset(cRandom& random, float length, int32_t mode)
{
    cVector3 v(length, 0.0f, 0.0f);
    if (mode == 0)
    {
        const float a = Draw(random) * kPi - kPi / 2.0f;
        const float c = FloatCos(a), s = FloatSin(a);
        v = {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
    }
    const float b = Draw(random) * 2.0f * kPi - kPi;
    const float c = FloatCos(b), s = FloatSin(b);
    return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
} // namespace

cpeSimplePointEmitter::cpeSimplePointEmitter()
{
    mRandom.SeedFromTickCount();
}

void cpeSimplePointEmitter::SetEmitPosition(const cVector3& position, float spread, int32_t positionMode)
{
    mPosition = position;
    mSpread = spread;
    mPositionMode = positionMode;
}

void cpeSimplePointEmitter::SetVelocity(const cVector3& base, float speed, int32_t velocityMode)
{
    mBaseVelocity = base;
    mSpeed = speed;
    mVelocityMode = velocityMode;
}

void cpeSimplePointEmitter::SetSpinRange(float min, float max)
{
    mSpinRange[0] = min;
    mSpinRange[1] = max;
}

void cpeSimplePointEmitter::SetRotationRange(float min, float max)
{
    mRotationRange[0] = min;
    mRotationRange[1] = max;
}

void cpeSimplePointEmitter::SetFrameRange(int32_t first, int32_t last)
{
    mFirstFrame = first;
    mLastFrame = last;
}

void cpeSimplePointEmitter::Emit(cParticleSystem* system, int32_t count)
{
    cpsDynamic* target = dynamic_cast<cpsDynamic*>(system);
    if (!target || target->GetPoolSize() == 0)
        return;
    for (int32_t n = 0; n < count; ++n)
    {
        // 1. Templates and the emitter's point and base velocity.
        cParticle P = target->GetTemplateParticle();
        cParticleDynamics D = target->GetTemplateDynamics();
        P.position = mPosition;
        D.velocity = mBaseVelocity;

        // 2. Start age or lifetime.
        const float r = Draw(mRandom);
        if (mPreAge)
            D.age = r * D.lifetime;
        else
            D.lifetime = r * D.lifetime;

        // 3. A random vertex of the source skin, in world space.
        cVertexNormalColorTex vertex = {};
        if (mSourceSkin)
        {
            mSourceSkin->GetRandomVertex(vertex);
            P.position += mSourceSkin->GetWorldMatrix().TransformPoint({vertex.x, vertex.y, vertex.z});
        }

        // 4. Along the line to the second point.
        if (mPositionMode == 4)
            P.position += (mSecondPoint - mPosition) * Draw(mRandom);

        // 5. Spread.
        if (mSpread != 0.0f)
        {
            const float R = mSpread;
            if (mPositionMode == 5)
            {
                const float r1 = Draw(mRandom);
                const float r2 = Draw(mRandom);
                P.position += cVector3(-R + 2.0f * R * r2, -R + 2.0f * R * r1, 0.0f);
            }
            else
            {
                const float length = mPositionMode == 2 ? R : R * Draw(mRandom);
                cVector3 offset = TurnOffset(mRandom, length, mPositionMode);
                offset.x *= mXStretch;
                P.position += offset;
            }
        }

        // 6. Speed.
        if (mSpeed != 0.0f)
        {
            if (mVelocityMode == 3)
            {
                if (mSourceSkin)
                    D.velocity +=
                        mSourceSkin->GetWorldMatrix().TransformDirection({vertex.nx, vertex.ny, vertex.nz}) *
                        mSpeed;
            }
            else
            {
                const float length = mVelocityMode == 2 ? mSpeed : mSpeed * Draw(mRandom);
                D.velocity += TurnOffset(mRandom, length, mVelocityMode);
            }
        }

        // 7. Lifetime between one half and all of itself.
        D.lifetime = D.lifetime / 2.0f + (D.lifetime / 2.0f) * Draw(mRandom);

        // 8, 9. Rotation and spin.
        if (mRotationRange[0] != 0.0f || mRotationRange[1] != 0.0f)
            P.rotation = mRotationRange[0] + (mRotationRange[1] - mRotationRange[0]) * Draw(mRandom);
        if (mSpinRange[0] != 0.0f || mSpinRange[1] != 0.0f)
            D.spin += mSpinRange[0] + (mSpinRange[1] - mSpinRange[0]) * Draw(mRandom);

        // 10. Looks from the emitter.
        P.startColor = mStartColor;
        P.scale = mScale;
        P.color = 0x00FFFFFF;

        // 11. A frame from first to last inclusive; a single frame or a reversed range draws nothing.
        if (mFirstFrame != -1 && mLastFrame != -1)
            P.frame = mLastFrame > mFirstFrame ? mRandom.IntRange(mFirstFrame, mLastFrame) : mFirstFrame;

        // 12.
        target->AddParticle(P, D);
    }
}
