// cpeSimplePointEmitter.h -- an emitter that places particles about a point with randomised motion and looks
#pragma once
#include "graphics/cpeEmitter.h"
#include "kernel/cRandom.h"
#include "kernel/cVector3.h"

class cSkin;

// Position modes: 0 a spread in a hemisphere-like turn (about y, then z), 2 on the spread circle, 4 along
// the line to the second point as well, 5 in a square; others within the spread circle. Velocity modes
// alike, with 3 along the normal of a random source-skin vertex. Every random value comes from the
// emitter's own generator, in a fixed order per particle.
class cpeSimplePointEmitter : public cpeEmitter
{
  public:
    cpeSimplePointEmitter();

    // Emits into a cpsDynamic system; other systems take no particles.
    void Emit(cParticleSystem* system, int32_t count) override;

    void SetEmitPosition(const cVector3& position, float spread, int32_t positionMode);
    void SetPosition(const cVector3& position) { mPosition = position; }
    const cVector3& GetPosition() const { return mPosition; }
    void SetSpread(float radius) { mSpread = radius; }
    void SetPositionMode(int32_t mode) { mPositionMode = mode; }
    void SetSecondPoint(const cVector3& point) { mSecondPoint = point; }
    void SetVelocity(const cVector3& base, float speed, int32_t velocityMode);
    void SetBaseVelocity(const cVector3& base) { mBaseVelocity = base; }
    void SetSpeed(float speed) { mSpeed = speed; }
    void SetVelocityMode(int32_t mode) { mVelocityMode = mode; }
    void SetSpinRange(float min, float max);
    void SetRotationRange(float min, float max);
    void ClearRotationRange() { SetRotationRange(0.0f, 0.0f); }
    // Frames first to last inclusive; -1 for either leaves the system's frame.
    void SetFrameRange(int32_t first, int32_t last);
    void UseFourFrames() { SetFrameRange(0, 3); }
    void SetSourceSkin(cSkin* skin) { mSourceSkin = skin; }
    void SetXStretch(float stretch) { mXStretch = stretch; }
    // On: particles start at a random age within their lifetime; off: a random lifetime up to it.
    void SetPreAge(bool preAge) { mPreAge = preAge; }
    bool IsPreAge() const { return mPreAge; }
    cRandom& GetRandom() { return mRandom; }

  private:
    cVector3 mPosition;
    cVector3 mBaseVelocity;
    cVector3 mSecondPoint;
    float mSpread = 0.0f;
    float mSpeed = 0.0f;
    cRandom mRandom;
    int32_t mVelocityMode = 0;
    int32_t mPositionMode = 0;
    int32_t mFirstFrame = -1;
    int32_t mLastFrame = -1;
    float mSpinRange[2] = {0.0f, 0.0f};
    float mRotationRange[2] = {0.0f, 0.0f};
    cSkin* mSourceSkin = nullptr;
    float mXStretch = 1.0f;
    bool mPreAge = false;
};
