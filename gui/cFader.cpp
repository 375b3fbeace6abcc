// cFader.cpp -- fader states, the opacity step and the cover's rebuild
#include "gui/cFader.h"

#include "graphics/cRectangle.h"
#include "gui/cInterface.h"

// Runs a cover rectangle through its opacity states. FadeIn and FadeOut set a speed and a state;
// Update then moves mOpacity, settles in Shown or Hidden at the limit and calls Rebuild, which
// writes the opacity into the rectangle's alpha. A fade goes on from the current opacity, so it
// can reverse another halfway.
cFader::cFader()
{
    SetType("FADER");
    SetName("Fader");
    SetVisible(false);
}

void cFader::Create()
{
    if (IsCreated())
        return;
    mRectangle = new cRectangle();
    mRectangle->SetColors(0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF);
    mRectangle->SetSize(0.0f, 0.0f);
    mRectangle->SetMaterialByName("SYSTEM/blendedgui");
    mRectangle->SetTextureByName("gui/main/maingui_white", 0);
    AddModel(mRectangle);
    SetVisible(false);
    cInterfaceObject::Create();
}

void cFader::Release()
{
    if (IsCreated() && mRectangle)
    {
        RemoveModel(mRectangle);
        delete mRectangle;
        mRectangle = nullptr;
    }
}

void cFader::Show()
{
    mOpacity = 1.0f;
    // With no speed the next Update finds the opacity at its limit, settles in Shown and rebuilds.
    mSpeed = 0.0f;
    mState = FadingIn;
    SetVisible(true);
}

void cFader::Hide()
{
    mOpacity = 0.0f;
    mState = Hidden;
    SetVisible(false);
}

void cFader::FadeIn(float seconds)
{
    // Written as a negation so that NaN also lands here.
    if (!(seconds > 0.0f))
    {
        mOpacity = 1.0f;
        mState = Shown;
        SetVisible(true);
        MarkDirty();
        return;
    }
    mSpeed = 1.0f / seconds;
    mState = FadingIn;
    SetVisible(true);
}

void cFader::FadeOut(float seconds)
{
    if (!(seconds > 0.0f))
    {
        Hide();
        MarkDirty();
        return;
    }
    // Opacity per second over the full range: 2 seconds give 0.5, so a fade starting at half
    // opacity takes 1 second.
    mSpeed = 1.0f / seconds;
    mState = FadingOut;
    SetVisible(true);
}

void cFader::Update(float dt, float frameDt)
{
    cInterfaceObject::Update(dt, frameDt);
    if (mState == FadingIn)
    {
        mOpacity += mSpeed * dt;
        if (mOpacity >= 1.0f)
        {
            mState = Shown;
            mOpacity = 1.0f;
        }
    }
    else if (mState == FadingOut)
    {
        mOpacity -= mSpeed * dt;
        if (mOpacity <= 0.0f)
        {
            mState = Hidden;
            mOpacity = 0.0f;
            SetVisible(false);
        }
    }
    else
        return;
    Rebuild();
}

void cFader::Rebuild()
{
    if (mRectangle)
    {
        // Scales the colour's own alpha: 0x80 at opacity 0.5 becomes 0x40.
        const cColor c = (mColour & 0x00FFFFFFu) | (uint32_t(float(ColorAlpha(mColour)) * mOpacity) << 24);
        mRectangle->SetColors(c, c, c, c);
        mRectangle->SetSize(cInterface::GetGuiWidth(), 1200.0f);
        mRectangle->MarkDirty();
        mRectangle->RebuildGeometry();
    }
    cInterfaceObject::Rebuild();
}
