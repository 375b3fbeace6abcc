// cAnimTrack.h -- a keyframe track of rotations and positions, played forward, backward, looped or ping-pong
#pragma once
#include "kernel/cArray.h"
#include "kernel/cMatrix.h"

struct cAnimKey
{
    float time;
    float rx, ry, rz; // radians
    float px, py, pz;
};
static_assert(sizeof(cAnimKey) == 28);

class cAnimTrack
{
  public:
    // Keeps the keys sorted by time.
    void AddKey(const cAnimKey& key);
    int32_t GetKeyCount() const { return mKeys.Count(); }

    // Moves the key cursor to the key at or before t.
    void SetTime(float t);
    float GetTime() const { return mTime; }
    // While playing: forward or backward by speed x dt, looping, reflecting or stopping at the ends.
    void Advance(float dt);
    void Play(float speed, bool loop, bool pingPong);
    void Stop() { mPlaying = false; }
    bool IsPlaying() const { return mPlaying; }
    bool IsReverse() const { return mReverse; }
    int32_t GetLoopCount() const { return mLoopCount; }

    // Linear between the cursor key and the next; the first key's value before it, the last's after.
    cVector3 GetPosition();
    cVector3 GetRotation();
    // Rotation rows from the Euler angles, the position as translation.
    const cMatrix& GetMatrix();

  private:
    void Interpolate();

    cArray<cAnimKey> mKeys{16};
    float mTime = 0.0f;
    float mSpeed = 1.0f;
    bool mLoop = false;
    bool mPingPong = false;
    bool mReverse = false;
    bool mPlaying = false;
    int32_t mLoopCount = 0;
    cVector3 mRotation;
    cVector3 mPosition;
    cMatrix mMatrix;
    int32_t mCursor = 0;
    bool mStale = true;
};
