// cButton.cpp -- button states, sounds, radio groups and the three looks' layouts
#include "gui/cButton.h"

#include "graphics/ColorFunctions.h"
#include "graphics/ModelResources.h"
#include "graphics/cSprite.h"
#include "gui/cInterface.h"
#include "gui/cPanel.h"
#include "gui/cText.h"

#include <algorithm>

namespace
{
// The colours every look derives from the base colour B and the text colour T.
struct cDerivedColours
{
    // Colours from b style the panels and the top of the image look's caption; those from t colour
    // the bottom of that caption, the other looks' text and the check mark.
    cColor b255, b224, bDark1, bDark2, bLight, bGrey, bGreyFaint;
    cColor t255, tLight, tDim, tGrey, tGreyFaint;

    cDerivedColours(cColor b, cColor t)
    {
        b255 = ScaleColorAlpha(b, 255);
        b224 = ScaleColorAlpha(b, 224);
        bDark1 = AddColorBrightness(b224, -16);
        bDark2 = AddColorBrightness(b224, -96);
        bLight = AddColorBrightness(b255, 64);
        bGrey = ScaleColorAlpha(AddColorBrightness(b255, -80), 255);
        bGreyFaint = ScaleColorAlpha(AddColorBrightness(b255, -80), 64);
        t255 = ScaleColorAlpha(t, 255);
        tLight = AddColorBrightness(t255, 64);
        tDim = AddColorBrightness(ScaleColorAlpha(t, 192), -16);
        tGrey = ScaleColorAlpha(AddColorBrightness(t255, -80), 255);
        tGreyFaint = ScaleColorAlpha(AddColorBrightness(t255, -80), 64);
    }
};
} // namespace

cButton::cButton()
    : mPanel(new cPanel()), mCheckPanel(new cPanel()), mText(new cText()), mSprite(new cSprite())
{
    SetType("BUTTON");
    // The radio scan in OnMouseDown compares this name, so a button under another class name is
    // not unchecked by its siblings.
    SetClassName("Button");
    SetIgnoreMouse(false);
    mPanel->AttachAs(this, "Panel");
    // Children draw in name order: beside the panel, "CheckPanel" would lie under it, the check mark
    // hidden by the box. On the panel it draws over the box, placed in the box's units.
    mCheckPanel->AttachAs(mPanel, "CheckPanel");
    mText->AttachAs(this, "Text");
    mSprite->SetMaterialByName("SYSTEM/blendedgui");
    AddModel(mSprite);
    MarkDirty();
}

void cButton::OnMouseEnter()
{
    mHover = true;
    cInterface::PlayInterfaceSound("sfx/menu_mouseover", 0.45f);
    MarkDirty();
    cInterfaceObject::OnMouseEnter();
}

void cButton::OnMouseLeave()
{
    mHover = false;
    MarkDirty();
    cInterfaceObject::OnMouseLeave();
}

void cButton::OnMouseDown(int button)
{
    mPressed = true;
    // A checked button that is not a Toggle gains nothing from another press and stays silent. The
    // test must precede the radio branch, which sets mChecked and would silence a first press as
    // well.
    if (!(mChecked && mBehaviour != Toggle))
        cInterface::PlayInterfaceSound("sfx/menu_click", 0.35f);
    if (mBehaviour == Radio)
    {
        if (cModule* parent = GetParent())
            for (int32_t i = 0; i < parent->GetChildCount(); ++i)
            {
                // The scan also meets this button itself. If it is already checked, its Uncheck
                // returns early because mPressed is set above.
                auto* sibling = dynamic_cast<cButton*>(parent->GetChild(i));
                if (sibling && sibling->GetClassName() == "Button" && sibling->mBehaviour == Radio &&
                    sibling->mChecked)
                    sibling->Uncheck();
            }
        Check();
    }
    MarkDirty();
    cInterfaceObject::OnMouseDown(button);
}

void cButton::OnMouseUp(int button)
{
    mPressed = false;
    MarkDirty();
    cInterfaceObject::OnMouseUp(button);
}

void cButton::OnClick(int button)
{
    // A Toggle flips on the click, whereas a Radio button is checked as soon as the mouse goes
    // down.
    if (mBehaviour == Toggle)
        mChecked = !mChecked;
    MarkDirty();
    cInterfaceObject::OnClick(button);
}

void cButton::ApplyStyle(const cButtonStyle& style)
{
    mCaption = style.caption;
    mFontName = style.fontName;
    mTextSize = style.textSize;
    mLook = style.look;
    mBehaviour = style.behaviour;
    mBaseColour = style.baseColour;
    mTextColour = style.textColour;
    mLetterSpacing = style.letterSpacing;
    MarkDirty();
}

void cButton::SetCaption(const cString& caption)
{
    mCaption = caption;
    MarkDirty();
}

void cButton::SetCaptionMaxWidth(float width)
{
    // The limit is handed straight to the text and not kept here, so ApplyStyle does not change
    // it.
    mText->SetMaxWidth(width);
    MarkDirty();
}

void cButton::SetColours(cColor base, cColor text)
{
    mBaseColour = base;
    mTextColour = text;
    MarkDirty();
}

void cButton::SetTextOffset(const cVector3& offset)
{
    mTextOffset = offset;
    MarkDirty();
}

void cButton::SetColourScheme(int32_t scheme)
{
    mColourScheme = scheme;
    MarkDirty();
}

void cButton::SetOverrideColour(cColor colour)
{
    mOverrideColour = colour;
    MarkDirty();
}

void cButton::SetImage(const cString& textureName)
{
    mSprite->SetTextureByName(textureName, 0);
    // The button takes the size of its picture; without a texture it keeps the size it had.
    if (const cTexture* texture = mSprite->GetFirstTexture())
        SetSize(float(TextureImageWidth(texture)), float(TextureImageHeight(texture)));
    MarkDirty();
}

void cButton::FadeOverrideColour(cColor colour, float seconds, bool clearWhenDone)
{
    // The negated test also catches NaN. The running fade must be stopped, or the next Update
    // would overwrite the colour set here.
    if (!(seconds > 0.0f))
    {
        mFade.Stop();
        SetOverrideColour(clearWhenDone ? 0 : colour);
        return;
    }
    // Starts from the current override, which is 0 when none was set, so a fade begun during
    // another carries on from the colour reached.
    mFade.Start(mOverrideColour, colour, seconds);
    mClearWhenDone = clearWhenDone;
}

void cButton::Check()
{
    mChecked = true;
    MarkDirty();
}

void cButton::Uncheck()
{
    // A held button keeps its check, whoever calls this; the radio scan relies on that for the
    // button being pressed.
    if (mPressed)
        return;
    mChecked = false;
    MarkDirty();
}

void cButton::Update(float dt, float frameDt)
{
    if (mFade.IsRunning())
    {
        mOverrideColour = mFade.Step(dt);
        // Falling back to 0 ends the override, so GetImageColour returns to the scheme's colours.
        if (!mFade.IsRunning() && mClearWhenDone)
            mOverrideColour = 0;
        MarkDirty();
    }
    cInterfaceObject::Update(dt, frameDt);
}

cColor cButton::GetImageColour() const
{
    // The override beats every state, even disabled. As 0 means none, that value cannot itself be
    // shown as an override.
    if (mOverrideColour != 0)
        return mOverrideColour;
    struct
    {
        cColor disabled, idle, hovered, active;
    } const schemes[3] = {{0x80000000, 0xFFE0E0E0, 0xFFF0F0F0, 0xFFFFFFFF},  // scheme 4
                          {0x80000000, 0xFFA0A0A0, 0xFFD0D0D0, 0xFFFFFFFF},  // scheme 3
                          {0xB0000000, 0xE0808080, 0xFFD0D0D0, 0xFFFFFFFF}}; // every other
    const auto& s = schemes[mColourScheme == 4 ? 0 : mColourScheme == 3 ? 1 : 2];
    if (!IsEnabled())
        return s.disabled;
    // Pressed or checked outranks hover, so a checked button looks the same with the mouse over
    // it.
    if (mPressed || mChecked)
        return s.active;
    return mHover ? s.hovered : s.idle;
}

// The panel look's four states.
void cButton::StylePanel(cPanel* panel) const
{
    const cDerivedColours c(mBaseColour, mTextColour);
    const bool active = mPressed || mChecked;
    // Being active swaps the colour pair of the same hover state: hovered goes from b224, bDark1
    // to bDark1, b224, and not hovered from bDark1, bDark2 to bDark2, bDark1.
    if (mHover && !active)
        panel->SetStyle(c.b224, c.bDark1, 1, c.b255, 3.0f);
    else if (!active)
        panel->SetStyle(c.bDark1, c.bDark2, 1, c.b255, 3.0f);
    else if (mHover)
        panel->SetStyle(c.bDark1, c.b224, 3, c.b255, 3.0f);
    else
        panel->SetStyle(c.bDark2, c.bDark1, 3, c.b255, 3.0f);
}

// Lays out the children afresh from the current fields. The look may have changed since the last
// call, so each branch sets the visible or frozen state of the sprite, both panels and the text,
// undoing what another look left. Geometry is rebuilt after that, once sizes and colours are
// settled.
void cButton::Rebuild()
{
    const cDerivedColours c(mBaseColour, mTextColour);
    const float w = GetWidth(), h = GetHeight();
    for (cPanel* panel : {mPanel, mCheckPanel})
    {
        // Empties both panels first, since some paths below give them no new rectangle: the image
        // look sizes neither, and an unchecked box leaves the check panel at zero.
        panel->SetRect(0.0f, 0.0f, 0.0f, 0.0f);
        panel->ClearPoints();
    }
    mText->SetFont(mFontName);
    mText->SetText(mCaption);

    if (mLook == ImageLook)
    {
        mSprite->SetVisible(true);
        mSprite->SetColor(GetImageColour());
        cColor top, bottom;
        if (!IsEnabled())
        {
            // Scheme 2 keeps the caption in full colours when disabled; the picture still takes
            // its disabled colour.
            const bool plain = mColourScheme == 2;
            top = plain ? c.b255 : c.bGreyFaint;
            bottom = plain ? c.t255 : c.tGreyFaint;
        }
        else if (mPressed || mChecked)
        {
            top = c.bLight;
            bottom = c.tLight;
        }
        else if (mHover)
        {
            top = c.b255;
            bottom = c.t255;
        }
        else
        {
            top = mColourScheme == 1 ? c.bGrey : c.bDark1;
            bottom = mColourScheme == 1 ? c.tGrey : c.tDim;
        }
        // With height 40 and text size 16 the caption starts at 20 - 8 = 12, plus the offset. Only
        // this look applies mTextOffset.
        mText->SetRect(mTextOffset.x, h / 2.0f - mTextSize / 2.0f + mTextOffset.y, w, h);
        mText->SetFontMetrics(true, mTextSize, mTextSize, mLetterSpacing, cText::Centred, top, bottom, 0.0f);
        mText->SetIgnoreMouse(true);
        mText->SetFrozen(false);
        mSprite->SetSize(w, h);
        mSprite->SetPosition(w / 2.0f - 1.0f, h / 2.0f - 1.0f, 0.0f);
        mSprite->RebuildGeometry();
        mPanel->SetFrozen(true);
        mCheckPanel->SetFrozen(true);
    }
    else
    {
        // The picture belongs to the image look; the other looks would show it as a blank square.
        mSprite->SetVisible(false);
        // Hover alone lightens the text; pressed and checked show through the panel's style.
        const cColor textColour = mHover ? c.tLight : c.t255;
        // The caption's line is text size high; like the image look's, it sits in the middle of the
        // button's height, and a panel's centred caption in the middle of its width.
        const float captionY = (h - mTextSize) / 2.0f;
        mPanel->SetFrozen(false);
        StylePanel(mPanel);
        if (mLook == CheckBoxLook)
        {
            // The box is a square as high as the button. At 200 x 24 it is 24 x 24, the mark is 18
            // x 18 at (3, 3), and the label starts at 30 with width 170.
            mPanel->SetRect(0.0f, 0.0f, h, h);
            if (mChecked)
            {
                mCheckPanel->SetFrozen(false);
                mCheckPanel->SetRect(3.0f, 3.0f, h - 6.0f, h - 6.0f);
                mCheckPanel->SetStyle(c.t255, c.tLight, 1, c.t255, 1.5f);
            }
            else
                mCheckPanel->SetFrozen(true);
            mText->SetRect(h + 6.0f, captionY, w - h - 6.0f, h);
            mText->SetFontMetrics(true, mTextSize, mTextSize, mLetterSpacing, cText::Left, textColour,
                                  textColour, 0.0f);
            // Unlike the captions of the other two looks, this label does not ignore the mouse.
            mText->SetIgnoreMouse(false);
            // Runs for an unchecked box as well, whose rectangle is still the zero one set at the
            // top.
            mCheckPanel->Rebuild();
        }
        else
        {
            mPanel->SetRect(0.0f, 0.0f, w, h);
            mText->SetRect(0.0f, captionY, w, h);
            mText->SetFontMetrics(true, mTextSize, mTextSize, mLetterSpacing, cText::Centred, textColour,
                                  textColour, 0.0f);
            mText->SetIgnoreMouse(true);
            mCheckPanel->SetFrozen(true);
        }
        mText->SetFrozen(false);
        mPanel->Rebuild();
    }
    // Must follow the branches, which set the text's rectangle, metrics and colours.
    mText->Rebuild();
    cInterfaceObject::Rebuild();
}
