// cBone.h -- a scene body moved by keyframe tracks, cross-fading between two, with a bind pose for skinning
#pragma once
#include "graphics/cAnimTrack.h"
#include "scene/cBody.h"

class cBone : public cBody
{
  public:
    cBone();
    ~cBone() override;

    // Advances the current track (and a fade target, blending the two) by frameDt, takes the local
    // placement from it, then updates models and children as every body does. Nothing when both are 0.
    void Update(float dt, float frameDt) override;
    // Animated := local x the parent bone's animated matrix (the parent matrix under a non-bone);
    // the first draw takes the inverse bind pose from it.
    void Draw(const cMatrix& parent, int queue) override;
    // Animated := the local matrix alone; the body itself is drawn under parent.
    void DrawAsRoot(const cMatrix& parent, int queue);
    void ComputeInverseBind();

    // Takes ownership; returns the track's index.
    int32_t AddTrack(cAnimTrack* track);
    bool HasTrack(int32_t index) const { return index >= 0 && index < mTracks.Count(); }
    cAnimTrack* GetTrack(int32_t index) const { return HasTrack(index) ? mTracks[index] : nullptr; }
    void SetCurrentTrack(int32_t index);
    int32_t GetCurrentTrack() const { return mCurrent; }
    // Cross-fades from the current track to another over duration seconds.
    void FadeToTrack(int32_t index, float duration);
    int32_t GetFadeTarget() const { return mFadeTarget; }
    // Any child animating, or the current or fade-target track playing.
    bool IsAnimating() const;

    const cMatrix& GetAnimatedMatrix() const { return mAnimated; }
    const cMatrix& GetInverseBindMatrix() const { return mInverseBind; }
    // Inverse bind x animated: carries a rest-pose point to where the bone holds it now.
    cMatrix GetSkinMatrix() const { return cMatrix::MultiplyAffine(mInverseBind, mAnimated); }
    // The animated matrix changed at the last draw.
    bool HasMoved() const { return mMoved; }

  protected:
    void SetAnimated(const cMatrix& animated);
    // The inverse bind matrix from the animated matrix, the first time only.
    void ComputeInverseBindOnce();

  private:
    cArray<cAnimTrack*> mTracks{16};
    int32_t mCurrent = -1;
    int32_t mFadeTarget = -1;
    float mFadeDuration = 0.0f;
    float mFadeElapsed = 0.0f;
    cMatrix mAnimated;
    cMatrix mInverseBind;
    bool mBindComputed = false;
    bool mMoved = false;
};
