// cpsFlow.h -- the particle flow the game builds: colour, size and fades over each particle's life
#pragma once
#include "graphics/cCharacteristic.h"
#include "graphics/cColorGradient.h"
#include "graphics/cpsDynamic.h"

// World space by default; template lifetime 2 s.
class cpsFlow : public cpsDynamic
{
  public:
    cpsFlow();

    // Colours, sizes and fades every live particle by its life fraction, then moves and ages them.
    void Update(float dt) override;

    cColorGradient& GetColorOverLife() { return mColorOverLife; }
    cCharacteristic& GetSizeOverLife() { return mSizeOverLife; }
    void SetLifetime(float seconds) { GetTemplateDynamics().lifetime = seconds; }
    void SetFadeTimes(float fadeIn, float fadeOut);
    float GetFadeInTime() const { return mFadeIn; }
    float GetFadeOutTime() const { return mFadeOut; }
    // Scales the size curve; at the default 2 the curve gives the square's side as it stands.
    void SetSizeFactor(float factor) { mSizeFactor = factor; }
    float GetSizeFactor() const { return mSizeFactor; }
    // Mode 0 off; 1 and 2 fade particles out from inner x range to range away from the centre.
    void SetDistanceFade(const cVector3& centre, float range, float inner, int32_t mode);

  private:
    cColorGradient mColorOverLife;
    cCharacteristic mSizeOverLife;
    cVector3 mFadeCentre;
    float mFadeRange = 0.0f;
    float mInnerFraction = 0.0f;
    int32_t mFadeMode = 0;
    float mFadeOut = 1.0f;
    float mFadeIn = 0.5f;
    float mSizeFactor = 2.0f;
};
