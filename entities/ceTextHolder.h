// ceTextHolder.h -- a floating text in the playfield or over the HUD: combos, notices, rewards
#pragma once
#include <cstdint>
#include "kernel/cColor.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"
#include "scene/cBody.h"

class cText;

// Class name "TEXTHOLDER". Owns one cText shown in the playfield (its yDown flag cleared).
class ceTextHolder : public cBody
{
  public:
    ceTextHolder();
    ~ceTextHolder() override;

    cBody* Spawn(const cString& name) override;
    void Update(float dt, float frameDt) override;

    // Appears with the mode (0 to 6), holds, and vanishes when vanishAfterHold; not world-attached
    // means an overlay child of the HUD. Resets the drift velocity to 0.
    void Show(bool worldAttached, int32_t mode, float appearTime, float holdTime, float vanishTime,
              bool vanishAfterHold, const cVector3& position, const cString& text, float size, cColor colour,
              cColor colour2);
    void SetFont(const cString& font);

    // Units per second; the text moves by it every update.
    const cVector3& GetVelocity() const { return mVelocity; }
    void SetVelocity(const cVector3& velocity) { mVelocity = velocity; }
    cText* GetText() const { return mText; }

  private:
    cText* mText = nullptr;
    cVector3 mVelocity;
};
