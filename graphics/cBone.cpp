// cBone.cpp -- a scene body moved by keyframe tracks, cross-fading between two, with a bind pose for skinning
#include "graphics/cBone.h"
#include <cstring>

// Each bone turns track time into its local matrix in Update and into an animated matrix in Draw;
// the first animated matrix also fixes the inverse bind pose. FadeToTrack lets a second track run
// beside the current one until it takes its place. Draw reads the parent bone's animated matrix,
// so a parent must be drawn before its children.
cBone::cBone() = default;

cBone::~cBone()
{
    for (cAnimTrack* track : mTracks)
        delete track;
    mTracks.Free();
}

int32_t cBone::AddTrack(cAnimTrack* track)
{
    if (!track)
        return -1;
    return mTracks.PushBack(track);
}

void cBone::SetCurrentTrack(int32_t index)
{
    // An invalid index leaves no track, and Update then keeps the local matrix as it is; any fade
    // is dropped.
    mCurrent = HasTrack(index) ? index : -1;
    mFadeTarget = -1;
}

void cBone::FadeToTrack(int32_t index, float duration)
{
    if (!HasTrack(index))
        return;
    // With nothing to fade from, or a duration that is zero, negative or NaN, the switch is
    // immediate.
    if (mCurrent == -1 || !(duration > 0.0f))
    {
        SetCurrentTrack(index);
        return;
    }
    mFadeTarget = index;
    mFadeDuration = duration;
    mFadeElapsed = 0.0f;
}

bool cBone::IsAnimating() const
{
    if ((HasTrack(mCurrent) && mTracks[mCurrent]->IsPlaying()) ||
        (HasTrack(mFadeTarget) && mTracks[mFadeTarget]->IsPlaying()))
        return true;
    for (int32_t i = 0; i < GetChildCount(); ++i)
        if (const cBone* bone = dynamic_cast<const cBone*>(GetChild(i)); bone && bone->IsAnimating())
            return true;
    return false;
}

void cBone::Update(float dt, float frameDt)
{
    if (dt == 0.0f && frameDt == 0.0f)
        return;
    if (HasTrack(mCurrent))
    {
        cAnimTrack* current = mTracks[mCurrent];
        current->Advance(frameDt);
        if (HasTrack(mFadeTarget))
        {
            cAnimTrack* target = mTracks[mFadeTarget];
            target->Advance(frameDt);
            mFadeElapsed += frameDt;
            // Clamped so the weight ends at exactly 1; half a second into a 2 second fade, w is
            // 0.25 and the current track still counts for 0.75.
            if (mFadeElapsed > mFadeDuration)
                mFadeElapsed = mFadeDuration;
            const float w = mFadeDuration > 0.0f ? mFadeElapsed / mFadeDuration : 1.0f;
            const cVector3 r = current->GetRotation() * (1.0f - w) + target->GetRotation() * w;
            const cVector3 p = current->GetPosition() * (1.0f - w) + target->GetPosition() * w;
            cMatrix::SetRotationEuler(GetLocalMatrix(), r.x, r.y, r.z);
            GetLocalMatrix().SetTranslation(p);
            if (mFadeElapsed >= mFadeDuration)
            {
                mCurrent = mFadeTarget;
                mFadeTarget = -1;
            }
        }
        else
            SetLocalMatrix(current->GetMatrix());
    }
    cBody::Update(dt, frameDt);
}

void cBone::SetAnimated(const cMatrix& animated)
{
    // Compared before the assignment below, which would otherwise make the two equal.
    mMoved = std::memcmp(animated.m, mAnimated.m, sizeof(animated.m)) != 0;
    mAnimated = animated;
    ComputeInverseBindOnce();
}

void cBone::ComputeInverseBindOnce()
{
    if (!mBindComputed)
        ComputeInverseBind();
}

// Called directly, it takes the present animated matrix as the bind pose even if one was taken
// already.
void cBone::ComputeInverseBind()
{
    mInverseBind = cMatrix::InvertRigid(mAnimated);
    mBindComputed = true;
}

void cBone::Draw(const cMatrix& parent, int queue)
{
    const cBone* parentBone = dynamic_cast<const cBone*>(GetParent());
    SetAnimated(
        cMatrix::MultiplyAffine(GetLocalMatrix(), parentBone ? parentBone->GetAnimatedMatrix() : parent));
    cBody::Draw(parent, queue);
}

void cBone::DrawAsRoot(const cMatrix& parent, int queue)
{
    SetAnimated(GetLocalMatrix());
    cBody::Draw(parent, queue);
}
