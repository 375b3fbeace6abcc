// cpsFlow.cpp -- the particle flow the game builds: colour, size and fades over each particle's life
#include "graphics/cpsFlow.h"
#include <algorithm>

// Works out each live particle's colour, size and alpha from its age and lifetime, then hands over
// to cpsDynamic::Update to move and age it. The looks therefore belong to the age before the step.
// Both curves are shared by the whole system, and the default size curve grows from 1 through 2 at
// half life to 4.
cpsFlow::cpsFlow()
{
    mColorOverLife.AddColor(0x7FFFFFFF, 0.0f);
    mSizeOverLife.AddValue(0.0f, 1.0f);
    mSizeOverLife.AddValue(0.5f, 2.0f);
    mSizeOverLife.AddValue(1.0f, 4.0f);
    SetLifetime(2.0f);
    SetWorldSpace(true);
}

void cpsFlow::SetFadeTimes(float fadeIn, float fadeOut)
{
    mFadeIn = fadeIn;
    mFadeOut = fadeOut;
}

void cpsFlow::SetDistanceFade(const cVector3& centre, float range, float inner, int32_t mode)
{
    mFadeCentre = centre;
    mFadeRange = range;
    mInnerFraction = inner;
    mFadeMode = mode;
}

void cpsFlow::Update(float dt)
{
    const int32_t count = GetRecordCount();
    for (int32_t i = 0; i < count; ++i)
    {
        cParticle& p = mParticles[i];
        if (!p.alive)
            continue;
        const cParticleDynamics& d = mDynamics[i];
        // An endless particle (lifetime 0) stays at the start of its life and never fades out.
        const bool endless = !(d.lifetime > 0.0f);
        const float f = endless ? 0.0f : d.age / d.lifetime;

        // The gradient is shared, so a particle's own start colour must go in right before its
        // lookup; 0 leaves the gradient as it stands.
        if (p.startColor != 0)
            mColorOverLife.AddColor(p.startColor, 0.0f);
        const cColor c = mColorOverLife.GetColor(f);
        p.width = p.height =
            mSizeOverLife.GetPointCount() ? mSizeOverLife.GetValue(f) * mSizeFactor * 0.5f : 0.0f;

        float fadeIn = d.age < mFadeIn ? d.age / mFadeIn : 1.0f;
        // With lifetime 2 and fade-out 1, age 1.5 gives 0.5.
        float fadeOut = !endless && d.age > d.lifetime - mFadeOut ? (d.lifetime - d.age) / mFadeOut : 1.0f;
        float distance = 1.0f;
        if (mFadeMode == 1 || mFadeMode == 2)
        {
            // With range 10 and inner 0.5, a particle 7.5 away has w = 0.75 and gets 1 - 0.25 /
            // 0.5 = 0.5.
            const float w = (p.position - mFadeCentre).Length() / mFadeRange;
            if (!(w < 1.0f))
                distance = 0.0f; // also a range of 0
            else if (mInnerFraction < 1.0f)
                distance = 1.0f - std::max(w - mInnerFraction, 0.0f) / (1.0f - mInnerFraction);
        }
        // The strongest fade wins; they are not multiplied.
        float factor = std::min({fadeIn, fadeOut, distance});
        if (!(factor > 0.0f))
            factor = 0.0f;
        if (factor > 1.0f)
            factor = 1.0f;
        p.color = (c & 0x00FFFFFFu) | (uint32_t(float(ColorAlpha(c)) * factor) << 24);
    }
    cpsDynamic::Update(dt);
}
