// ceTextHolder.h -- a floating text over the HUD: combos, notices, rewards
#pragma once
#include <cstdint>

#include "kernel/cColor.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"
#include "scene/cBody.h"

class cText;
class ciImagePanel;

// Class name "TEXTHOLDER", group "TextHolders". The holder lives in the level and owns one cText that
// it shows as a child of the HUD: the text appears by its mode, holds and, when asked, vanishes, and
// then the holder removes it and kills itself. Whichever of the holder and the HUD is deleted first,
// the text is deleted once: a HUD that deletes it leaves the holder without a text.
class ceTextHolder : public cBody
{
  public:
    // Phases of the animation.
    enum : int32_t
    {
        kIdle = 0,
        kAppear = 1,
        kHold = 2,
        kVanish = 3,
    };

    ceTextHolder();
    ~ceTextHolder() override;

    // Makes the text in font "menufont_01", empty and not shown yet; joins "TextHolders".
    void Init() override;
    void Update(float dt, float frameDt) override;
    cBody* Spawn(const cString& name) override;

    // Starts (or restarts) the animation from the appear phase, mode 0 to 6, shown on the HUD with
    // the top-left corner of its 1600 x 64 box at position; clears the velocity.
    void Show(int32_t mode, float appearTime, float holdTime, float vanishTime, bool vanishAfterHold,
              const cVector3& position, const cString& text, float size, cColor colour, cColor colour2);
    // Before Show: the text's font ("menufont_01", "menufont_02").
    void SetFont(const cString& font);
    // After Show: a band of this colour behind the text, faded with it, so that a notice reads over
    // light and dark backdrops alike; 0 has none.
    void SetBacking(cColor colour);
    // The band of the game's notices and of the level's floating texts: no text colour alone reads
    // over the light teal and the navy backdrops both.
    static constexpr cColor kDarkBand = 0xC0000000;

    // Units per second; the shown position moves by it every update.
    const cVector3& GetVelocity() const { return mVelocity; }
    void SetVelocity(const cVector3& velocity) { mVelocity = velocity; }
    cText* GetText() const;
    int32_t GetPhase() const { return mPhase; }
    float GetPhaseTime() const { return mPhaseTime; }
    const cVector3& GetShownPosition() const { return mPosition; }

  private:
    class cHeldText;
    friend class cHeldText;
    class cHeldBand;
    friend class cHeldBand;

    // One appear or vanish step of the mode, and the hold step.
    void ModeStep(bool vanishing, float s);
    void HoldStep();
    // Metrics and placement of a step.
    void Place(float glyphScale, int32_t fade, int32_t alignment, float slide, float offsetY);
    void RemoveText();
    void PlaceBacking(int32_t fade, int32_t alignment);

    cHeldText* mText = nullptr;
    cHeldBand* mBand = nullptr;
    cColor mBacking = 0;
    int32_t mPhase = kIdle;
    int32_t mMode = 0;
    float mAppearTime = 0.0f;
    float mHoldTime = 0.0f;
    float mVanishTime = 0.0f;
    bool mVanishAfterHold = false;
    cColor mColour = 0;
    cColor mColour2 = 0;
    float mSize = 0.0f;
    cVector3 mPosition;
    cVector3 mVelocity;
    float mPhaseTime = 0.0f;
};
