// cWindow.h -- a framed window: a caption bar with its caption above a body panel
#pragma once
#include <cstdint>

#include "gui/cInterfaceObject.h"
#include "kernel/cColor.h"
#include "kernel/cString.h"

class cPanel;
class cText;

// A double click collapses the window to its caption bar or restores it (kept inside its parent).
// Draggable and hit by the pointer.
class cWindow : public cInterfaceObject
{
  public:
    static constexpr float kCaptionHeight = 32.0f;

    // Type "WINDOW", class "Window"; the children "CaptionBar", "Caption" and "Body".
    cWindow();

    void Rebuild() override;
    void OnDoubleClick() override;

    // Each marks dirty.
    void SetCaption(const cString& caption);
    void SetColours(cColor bar, cColor body, cColor text);
    bool IsCollapsed() const { return mCollapsed; }
    cPanel* GetBody() const { return mBody; }

  private:
    cPanel* mBar;
    cText* mCaption;
    cPanel* mBody;
    cString mCaptionText;
    cColor mBarColour = 0xFF203060;
    cColor mBodyColour = 0xE0101828;
    cColor mTextColour = 0xFFFFFFFF;
    bool mCollapsed = false;
    float mRestoredHeight = 0.0f;
};
