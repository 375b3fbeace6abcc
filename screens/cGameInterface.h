// cGameInterface.h -- the in-game HUD: tasks, timer, meters, story panels, centre texts, the fader
#pragma once
#include <cstdint>
#include "gui/cEventHandler.h"
#include "gui/cInterfaceObject.h"
#include "kernel/cColor.h"
#include "kernel/cString.h"

class cText;
class ciImagePanel;

// One HUD on the root GUI layer, made by the game at start-up (deleted by the game at shutdown).
// Playfield events (the HUD widget itself as sender) go on to the live level.
class cGameInterface : public cInterfaceObject, public cEventHandler
{
  public:
    cGameInterface();
    ~cGameInterface() override;

    void OnEvent(cInterfaceObject* sender, int code, int eventId, float x, float y,
                 cInterfaceObject* other) override;

    // Story panel (story) or talk panel with the portrait, placed by the playfield point.
    void Say(float x, float y, const cString& textId, bool story, int32_t portrait);
    // The speech panel fades out over 1 s.
    void HideSpeech();
    // Fades the centre text in over 0.5 s; "off" fades it out.
    void ShowCentreText(const cString& textId);
    // Hidden-object goal slot 0..2 shows the image at width 80.
    void SetGoalImage(int32_t slot, const cString& image);
    // The treasure meter's glow at the colour, back to 0xFF000000 over the seconds.
    void FlashMeterGlow(cColor colour, float seconds);
    // The meter's top over 1 s, its markers over 0.5 s, to transparent.
    void FadeOutMeter();
    // Modes 0 to 2.
    void SetMode(int32_t mode);
    int32_t GetMode() const { return mMode; }
    // Re-places every item for the current screen width.
    void Relayout();

    // The full-screen fader, and the endless level's depth text.
    ciImagePanel* GetScreenFader() const { return mScreenFader; }
    cText* GetDepthText() const { return mDepthText; }

  private:
    int32_t mMode = 0;
    ciImagePanel* mScreenFader = nullptr;
    cText* mDepthText = nullptr;
};
