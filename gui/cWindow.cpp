// cWindow.cpp -- the framed window's layout and its collapse on double click
#include "gui/cWindow.h"

#include "graphics/ColorFunctions.h"
#include "gui/cPanel.h"
#include "gui/cText.h"

// Builds a window from three child widgets. The setters only store text and colours and mark the
// window dirty; Rebuild later hands them to the bar, caption and body together with rectangles
// worked out from the current size. A double click switches between full and caption height, then
// rebuilds at once.
cWindow::cWindow() : mBar(new cPanel()), mCaption(new cText()), mBody(new cPanel())
{
    SetType("WINDOW");
    SetClassName("Window");
    SetIgnoreMouse(false);
    SetDraggable(true);
    mBody->AttachAs(this, "Body");
    mBar->AttachAs(this, "CaptionBar");
    mCaption->AttachAs(this, "Caption");
    mCaption->SetFont("system");
    MarkDirty();
}

void cWindow::SetCaption(const cString& caption)
{
    mCaptionText = caption;
    MarkDirty();
}

void cWindow::SetColours(cColor bar, cColor body, cColor text)
{
    mBarColour = bar;
    mBodyColour = body;
    mTextColour = text;
    MarkDirty();
}

void cWindow::OnDoubleClick()
{
    if (!mCollapsed)
    {
        // Saved before SetSize overwrites it: a window 200 high shrinks to 32 and gets its 200
        // back on the next double click.
        mRestoredHeight = GetHeight();
        mCollapsed = true;
        SetSize(GetWidth(), kCaptionHeight);
        mBody->SetFrozen(true);
    }
    else
    {
        mCollapsed = false;
        SetSize(GetWidth(), mRestoredHeight);
        mBody->SetFrozen(false);
        // A drag by zero puts the position through the drag rules again, as the regrown window may
        // reach past its parent.
        OnDrag(0.0f, 0.0f);
    }
    Rebuild();
    cInterfaceObject::OnDoubleClick();
}

void cWindow::Rebuild()
{
    const float w = GetWidth(), h = GetHeight();
    mBar->SetRect(0.0f, 0.0f, w, kCaptionHeight);
    mBar->SetStyle(AddColorBrightness(mBarColour, 32), mBarColour, 1, mBarColour, 2.0f);
    mBar->Rebuild();
    mCaption->SetRect(8.0f, 4.0f, w - 16.0f, kCaptionHeight - 8.0f);
    mCaption->SetFontMetrics(true, 16.0f, 24.0f, 0.0f, cText::Left, mTextColour, mTextColour, 0.0f);
    mCaption->SetMaxWidth(w - 16.0f);
    mCaption->SetText(mCaptionText);
    mCaption->Rebuild();
    // A collapsed window leaves the body height 0, one 200 high leaves it 168; the test rules out
    // a negative height.
    mBody->SetRect(0.0f, kCaptionHeight, w, h > kCaptionHeight ? h - kCaptionHeight : 0.0f);
    mBody->SetStyle(mBodyColour, AddColorBrightness(mBodyColour, -24), 3, mBarColour, 2.0f);
    mBody->Rebuild();
    cInterfaceObject::Rebuild();
}
