// cFader.h -- a full-screen coloured cover whose opacity fades in and out
#pragma once
#include <cstdint>

#include "gui/cInterfaceObject.h"
#include "kernel/cColor.h"

class cRectangle;

// States: fading in, fading out, hidden (invisible), shown. The GUI layer owns three (bottom, middle
// and top); the screens keep their own.
class cFader : public cInterfaceObject
{
  public:
    enum State : int32_t
    {
        FadingIn = 0,
        FadingOut = 1,
        Hidden = 2,
        Shown = 3,
    };

    // Type "FADER", name "Fader"; hidden.
    cFader();

    // Once: the rectangle ("SYSTEM/blendedgui", texture "gui/main/maingui_white"), invisible.
    void Create() override;
    // Detaches and deletes the rectangle when created.
    void Release() override;
    // The widget base's update, then the opacity step of a fading state.
    void Update(float dt, float frameDt) override;
    // The colour at the opacity, over the whole GUI screen.
    void Rebuild() override;

    // Opaque; reaches Shown at its next update.
    void Show();
    // Transparent and invisible at once.
    void Hide();
    // Over seconds; 0 seconds (or less) shows or hides at once.
    void FadeIn(float seconds);
    void FadeOut(float seconds);
    // Takes effect at the next rebuild.
    void SetColour(cColor colour) { mColour = colour; }
    cColor GetColour() const { return mColour; }
    int32_t GetState() const { return mState; }
    float GetOpacity() const { return mOpacity; }
    cRectangle* GetRectangle() const { return mRectangle; }

  private:
    cColor mColour = 0xFF000000;
    float mOpacity = 0.0f;
    float mSpeed = 1.0f;
    int32_t mState = Hidden;
    cRectangle* mRectangle = nullptr;
};
