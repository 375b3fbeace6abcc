// cButton.h -- the clickable widget: a shaded panel, a check box or a tinted picture, with a caption
#pragma once
#include <cstdint>

#include "gui/cColourFade.h"
#include "gui/cInterfaceObject.h"
#include "kernel/cColor.h"
#include "kernel/cString.h"
#include "kernel/cVector3.h"

class cPanel;
class cSprite;
class cText;

// What ApplyStyle sets, at once.
struct cButtonStyle
{
    cString caption;
    cString fontName = "system";
    float textSize = 16.0f;
    int32_t look = 0;
    int32_t behaviour = 0;
    cColor baseColour = 0xFF0000FF;
    cColor textColour = 0xFFFFFFFF;
    float letterSpacing = 0.0f;
};

// Looks: 0 panel, 1 check box, 2 image. Behaviours: 0 push, 1 toggle, 2 radio (one checked among its
// siblings, chosen on the press). The button itself takes the pointer; its child widgets do not (the
// check box's caption excepted). Hovering plays "sfx/menu_mouseover", a press "sfx/menu_click" unless
// the button is already checked and does not toggle. Disabled buttons show it in the image look only.
class cButton : public cInterfaceObject
{
  public:
    enum Look : int32_t
    {
        PanelLook = 0,
        CheckBoxLook = 1,
        ImageLook = 2,
    };
    enum Behaviour : int32_t
    {
        Push = 0,
        Toggle = 1,
        Radio = 2,
    };

    // Type "BUTTON", class "Button"; the children "Panel" (with "CheckPanel" on it) and "Text", and
    // the sprite.
    cButton();

    // The override colour's fade, then the widget base's update.
    void Update(float dt, float frameDt) override;
    // Lays out the look for the current state.
    void Rebuild() override;

    void OnMouseEnter() override;
    void OnMouseLeave() override;
    void OnMouseDown(int button) override;
    void OnMouseUp(int button) override;
    void OnClick(int button) override;

    // Each marks dirty.
    void ApplyStyle(const cButtonStyle& style);
    void SetCaption(const cString& caption);
    const cString& GetCaption() const { return mCaption; }
    // The caption shrinks to fit this width.
    void SetCaptionMaxWidth(float width);
    void SetColours(cColor base, cColor text);
    void SetTextOffset(const cVector3& offset);
    void SetColourScheme(int32_t scheme);
    // 0: none; otherwise the picture's colour in the image look, over the scheme's.
    void SetOverrideColour(cColor colour);
    // The sprite's texture; the widget takes the picture's size.
    void SetImage(const cString& textureName);
    // From the current override colour; clearWhenDone ends at 0 (none) instead of the colour.
    void FadeOverrideColour(cColor colour, float seconds, bool clearWhenDone);

    void Check();
    // Leaves a held button checked.
    void Uncheck();
    bool IsChecked() const { return mChecked; }
    bool IsPressed() const { return mPressed; }
    bool IsHovered() const { return mHover; }
    int32_t GetLook() const { return mLook; }
    int32_t GetBehaviour() const { return mBehaviour; }
    cColor GetOverrideColour() const { return mOverrideColour; }
    cPanel* GetPanel() const { return mPanel; }
    cPanel* GetCheckPanel() const { return mCheckPanel; }
    cText* GetText() const { return mText; }
    cSprite* GetSprite() const { return mSprite; }
    // The picture's colour for the current state and scheme (the override colour when it is set).
    cColor GetImageColour() const;

  private:
    void StylePanel(cPanel* panel) const;

    int32_t mLook = PanelLook;
    int32_t mBehaviour = Push;
    cString mCaption;
    cString mFontName = "system";
    cColor mBaseColour = 0xFF0000FF;
    cColor mTextColour = 0xFFFFFFFF;
    cPanel* mPanel;
    cPanel* mCheckPanel;
    cText* mText;
    cSprite* mSprite;
    float mTextSize = 16.0f;
    float mLetterSpacing = 0.0f;
    bool mPressed = false;
    bool mHover = false;
    bool mChecked = false;
    cVector3 mTextOffset;
    int32_t mColourScheme = 0;
    cColor mOverrideColour = 0;
    cColourFade mFade;
    bool mClearWhenDone = false;
};
