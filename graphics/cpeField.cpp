// cpeField.cpp -- an effector that accelerates, pulls and jitters the live particles of its targets
#include "graphics/cpeField.h"
#include "graphics/cpsDynamic.h"

// Changes the velocities of live particles in cpsDynamic targets and leaves their positions to the
// system's own Update, which also advances the time that the jitter here uses up. Acceleration
// comes first, then pull, then kicks, so the pull works on the already accelerated velocity. Kicks
// stay off until a jitter period is set.
cpeField::cpeField()
{
    mRandom.SeedFromTickCount();
}

void cpeField::SetTargetVelocity(const cVector3& velocity, float pull)
{
    mTargetVelocity = velocity;
    mPull = pull;
}

void cpeField::SetJitter(float amplitude)
{
    mJitterAmplitude = amplitude;
    // Resets the period too, so a custom SetJitterPeriod must come after this call.
    mJitterPeriod = 0.75f;
}

void cpeField::Update(float dt)
{
    const float A = mJitterAmplitude;
    for (int32_t t = 0; t < mTargets.Count(); ++t)
    {
        cpsDynamic* system = dynamic_cast<cpsDynamic*>(mTargets[t]);
        if (!system)
            continue;
        cArray<cParticleDynamics>& dynamics = system->GetDynamics();
        const int32_t count = system->GetRecordCount();
        for (int32_t i = 0; i < count; ++i)
        {
            if (!system->GetParticle(i).alive)
                continue;
            cParticleDynamics& d = dynamics[i];
            cVector3& v = d.velocity;
            v += mAcceleration * dt;
            if (mPull != 0.0f)
            {
                v.x += (mTargetVelocity.x - v.x) * mPull * dt;
                v.y += (mTargetVelocity.y - v.y) * mPull * dt;
                v.z += (mTargetVelocity.z - v.z) * mPull * dt;
            }
            // A period of 0 or below would never let the loop end.
            if (mJitterPeriod > 0.0f)
                while (d.time >= mJitterPeriod)
                {
                    // Removes a random part of the period, so one pass may kick several times:
                    // from 1.0, a draw of 0.2 leaves 0.85 and the loop runs again.
                    d.time -= mJitterPeriod * mRandom.Float(1.0f);
                    v.y += -A + 2.0f * A * mRandom.Float(1.0f);
                    v.x += -A + 2.0f * A * mRandom.Float(1.0f);
                }
        }
    }
}
