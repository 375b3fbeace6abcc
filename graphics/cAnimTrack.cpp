// cAnimTrack.cpp -- a keyframe track of rotations and positions, played forward, backward, looped or
// ping-pong
#include "graphics/cAnimTrack.h"

// Keys stay sorted by time, and mCursor marks where the current time falls among them. Advance
// moves the time and handles the ends, SetTime walks the cursor there and marks the pose stale,
// and the getters call Interpolate, which recomputes rotation and position only when stale.
void cAnimTrack::AddKey(const cAnimKey& key)
{
    int32_t i = mKeys.Count();
    // A key at a time already present goes after the existing one.
    while (i > 0 && mKeys[i - 1].time > key.time)
        --i;
    mKeys.InsertAt(i, key);
    mStale = true;
}

void cAnimTrack::SetTime(float t)
{
    if (t == mTime)
        return;
    mTime = t;
    mStale = true;
    const int32_t count = mKeys.Count();
    if (count == 0)
        return;
    if (mCursor >= count)
        mCursor = count - 1;
    // Walks from the last position, which is short for small steps. A time exactly on the next key
    // leaves the cursor one behind, where Interpolate reaches that key with f at 1.
    while (mCursor + 1 < count && mKeys[mCursor + 1].time < t)
        ++mCursor;
    while (mCursor > 0 && mKeys[mCursor].time > t)
        --mCursor;
}

// Time, direction and loop count are kept, so playback goes on from the current place.
void cAnimTrack::Play(float speed, bool loop, bool pingPong)
{
    mSpeed = speed;
    mLoop = loop;
    mPingPong = pingPong;
    mPlaying = true;
}

void cAnimTrack::Advance(float dt)
{
    if (!mPlaying || mKeys.Count() == 0)
        return;
    const float first = mKeys[0].time;
    const float last = mKeys[mKeys.Count() - 1].time;
    float t = mTime;
    if (!mReverse)
    {
        t += mSpeed * dt;
        if (t > last)
        {
            ++mLoopCount;
            if (mPingPong)
            {
                mReverse = true;
                // Overshoot is reflected: with the last key at 2, a time of 2.3 becomes 1.7.
                t = last - (t - last);
            }
            else if (mLoop)
                t = last > 0.0f ? t - last : first;
            else
            {
                t = last;
                mPlaying = false;
            }
        }
    }
    else
    {
        t -= mSpeed * dt;
        if (t < first)
        {
            ++mLoopCount;
            // Without looping, ping-pong turns only at the far end: out, back to the first key,
            // then stop.
            if (mLoop && mPingPong)
            {
                mReverse = false;
                t = first + (first - t);
            }
            else if (mLoop)
                t = last - (first - t);
            else
            {
                t = first;
                mPlaying = false;
                mReverse = false;
            }
        }
    }
    SetTime(t);
}

void cAnimTrack::Interpolate()
{
    if (!mStale)
        return;
    mStale = false;
    const int32_t count = mKeys.Count();
    if (count == 0)
    {
        mRotation = mPosition = {0.0f, 0.0f, 0.0f};
        return;
    }
    const cAnimKey* a = &mKeys[mCursor < count ? mCursor : count - 1];
    const cAnimKey* b = a;
    float f = 0.0f;
    if (mTime <= mKeys[0].time)
        a = b = &mKeys[0];
    else if (mTime >= mKeys[count - 1].time)
        a = b = &mKeys[count - 1];
    else if (a + 1 < mKeys.end())
    {
        b = a + 1;
        // Keys at 1 and 3 with time 1.5 give f 0.25; equal times give 0 instead of dividing by
        // zero.
        f = b->time > a->time ? (mTime - a->time) / (b->time - a->time) : 0.0f;
    }
    mRotation = {a->rx + (b->rx - a->rx) * f, a->ry + (b->ry - a->ry) * f, a->rz + (b->rz - a->rz) * f};
    mPosition = {a->px + (b->px - a->px) * f, a->py + (b->py - a->py) * f, a->pz + (b->pz - a->pz) * f};
}

cVector3 cAnimTrack::GetPosition()
{
    Interpolate();
    return mPosition;
}

cVector3 cAnimTrack::GetRotation()
{
    Interpolate();
    return mRotation;
}

const cMatrix& cAnimTrack::GetMatrix()
{
    Interpolate();
    mMatrix.SetIdentity();
    cMatrix::SetRotationEuler(mMatrix, mRotation.x, mRotation.y, mRotation.z);
    mMatrix.SetTranslation(mPosition);
    return mMatrix;
}
