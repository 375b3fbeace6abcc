// cPanel.cpp -- rebuilding a panel's fill, border and shadow from its style
#include "gui/cPanel.h"

#include "graphics/cLine.h"
#include "graphics/cRectangle.h"
#include "graphics/cShape.h"

#include <cmath>

namespace
{
const char* const kGuiMaterial = "SYSTEM/blendedgui";
}

// All five models are made here and never replaced, so Rebuild can use them without null tests.
cPanel::cPanel()
    : mFillShape(new cShape()), mFillRectangle(new cRectangle()), mBorder(new cLine()),
      mShadowRectangle(new cRectangle()), mShadowLine(new cLine())
{
    SetType("PANEL");
    SetName("Panel");
    // The order of this array sets the drawing order: the shadow must come first to lie behind the
    // fill, and the border last to stay on top of it.
    cModel* models[] = {mShadowRectangle, mShadowLine, mFillRectangle, mFillShape, mBorder};
    for (cModel* model : models)
    {
        model->SetMaterialByName(kGuiMaterial);
        AddModel(model);
    }
    MarkDirty();
}

void cPanel::SetStyle(cColor fill, cColor secondFill, int32_t borderShading, cColor border, float borderWidth)
{
    mFill = fill;
    mSecondFill = secondFill;
    mBorderShading = borderShading;
    mBorderColour = border;
    mBorderWidth = borderWidth;
    MarkDirty();
}

void cPanel::SetShadow(cColor colour, float width, const cVector3& offset)
{
    mShadowColour = colour;
    mShadowWidth = width;
    mShadowOffset = offset;
    MarkDirty();
}

// Negative indices are ignored. On an empty outline, setting index 3 makes four points at once,
// which is already enough for Rebuild to switch from the rectangle to the polygon.
void cPanel::SetPoint(int32_t index, const cVector3& point)
{
    if (index < 0)
        return;
    if (mPoints.Count() <= index)
        mPoints.Resize(index + 1);
    mPoints[index] = point;
    MarkDirty();
}

void cPanel::ClearPoints()
{
    mPoints.Clear();
    MarkDirty();
}

// Every model is refilled from the stored style, whatever changed. The fill that is not in use is
// emptied rather than hidden, so switching between box and polygon leaves nothing behind.
void cPanel::Rebuild()
{
    mFillShape->ClearPoints();
    mBorder->ClearPoints();
    const float w = GetWidth(), h = GetHeight();
    if (mPoints.Count() >= 3)
    {
        // Zero size removes the rectangle while the polygon is the fill. In the other branch the
        // shape stays without the points cleared above.
        mFillRectangle->SetSize(0.0f, 0.0f);
        for (int32_t i = 0; i < mPoints.Count(); ++i)
        {
            const cVector3& p = mPoints[i];
            mFillShape->SetPoint(i, p.x, p.y, p.z);
            mBorder->SetPoint(i, p.x, p.y, p.z);
        }
        mFillShape->SetColor(mFill);
    }
    else
    {
        mFillRectangle->SetSize(w, h);
        // The corners run round the box from the origin; SetClosed below joins the last to the
        // first.
        const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (int32_t i = 0; i < 4; ++i)
            mBorder->SetPoint(i, corners[i][0], corners[i][1], 0.0f);
    }
    mFillShape->MarkDirty();
    mFillShape->RebuildGeometry();

    mFillRectangle->SetColors(mFill, mFill, mSecondFill, mSecondFill);
    mFillRectangle->MarkDirty();
    mFillRectangle->RebuildGeometry();

    // Values outside 1 to 4 leave the border unshaded. 1 and 2 share one light direction, 3 and 4
    // use its opposite in the second and third arguments, and the even values set reverse. Shading
    // 3 thus passes about 0.707, -1, -2, -2 and false.
    if (mBorderShading >= 1 && mBorderShading <= 4)
    {
        const float tilt = std::sin(3.14159265f / 4.0f);
        const bool litFromAbove = mBorderShading <= 2;
        const bool reverse = mBorderShading == 2 || mBorderShading == 4;
        mBorder->ShadePoints(tilt, litFromAbove ? 1.0f : -1.0f, litFromAbove ? 2.0f : -2.0f, -2.0f, reverse);
    }
    mBorder->SetColor(mBorderColour);
    mBorder->ClearProfiles();
    mBorder->SetWidth(mBorderWidth, mBorderColour);
    mBorder->SetClosed();
    mBorder->MarkDirty();
    mBorder->RebuildGeometry();

    mShadowRectangle->SetColors(mShadowColour, mShadowColour, mShadowColour, mShadowColour);
    // The test is on the whole colour value, so colour 0 collapses the shadow to nothing.
    mShadowRectangle->SetSize(mShadowColour != 0 ? w : 0.0f, mShadowColour != 0 ? h : 0.0f);
    mShadowRectangle->SetPosition(mShadowOffset.x, mShadowOffset.y, mShadowOffset.z);
    mShadowRectangle->MarkDirty();
    mShadowRectangle->RebuildGeometry();
    mShadowLine->ClearPoints();
    mShadowLine->ClearProfiles();
    // A width of 0 keeps the shadow rectangle but drops its soft edge. The shadow takes the
    // widget's box, not the outline points.
    if (mShadowWidth != 0.0f && mShadowColour != 0)
    {
        const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
        for (int32_t i = 0; i < 4; ++i)
            mShadowLine->SetPoint(i, corners[i][0] + mShadowOffset.x, corners[i][1] + mShadowOffset.y,
                                  mShadowOffset.z);
        mShadowLine->SetColor(mShadowColour);
        // The edge keeps the shadow's red, green and blue with alpha 0, so 0x80102030 fades
        // towards 0x00102030 without a change of hue.
        mShadowLine->SetWidth(mShadowWidth, mShadowColour & 0x00FFFFFFu);
        mShadowLine->SetClosed();
    }
    mShadowLine->MarkDirty();
    mShadowLine->RebuildGeometry();
    cInterfaceObject::Rebuild();
}
