// cPanel.h -- a filled box or polygon with a border, optionally shaded, and an optional drop shadow
#pragma once
#include <cstdint>

#include "gui/cInterfaceObject.h"
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cVector3.h"

class cLine;
class cRectangle;
class cShape;

// The body of buttons. With 3 or more outline points the fill is that polygon in the fill colour;
// otherwise a rectangle of the widget's size, the fill colour at its top and the second fill colour
// at its bottom. Border shading 1 to 4 lights the border as a raised (1, 2) or sunken (3, 4) frame.
class cPanel : public cInterfaceObject
{
  public:
    // Type "PANEL", name "Panel"; the models, all drawn with "SYSTEM/blendedgui", in drawing order:
    // shadow rectangle, shadow line, fill rectangle, fill shape, border.
    cPanel();

    void Rebuild() override;

    // Marks dirty.
    void SetStyle(cColor fill, cColor secondFill, int32_t borderShading, cColor border, float borderWidth);
    // Colour 0: no shadow; width is that of its soft edge.
    void SetShadow(cColor colour, float width, const cVector3& offset);
    // Sets outline point index in the panel's own units, growing the outline with zero points.
    void SetPoint(int32_t index, const cVector3& point);
    void ClearPoints();
    int32_t GetPointCount() const { return mPoints.Count(); }

    cRectangle* GetFillRectangle() const { return mFillRectangle; }
    cShape* GetFillShape() const { return mFillShape; }
    cLine* GetBorder() const { return mBorder; }
    cRectangle* GetShadowRectangle() const { return mShadowRectangle; }
    cLine* GetShadowLine() const { return mShadowLine; }
    cColor GetFillColour() const { return mFill; }
    cColor GetSecondFillColour() const { return mSecondFill; }
    int32_t GetBorderShading() const { return mBorderShading; }
    cColor GetBorderColour() const { return mBorderColour; }
    float GetBorderWidth() const { return mBorderWidth; }

  private:
    cColor mFill = 0xFFFFFFFF;
    cColor mSecondFill = 0xFFFFFFFF;
    int32_t mBorderShading = 0;
    cColor mBorderColour = 0xFF000000;
    float mBorderWidth = 2.0f;
    cColor mShadowColour = 0;
    float mShadowWidth = 5.0f;
    cVector3 mShadowOffset;
    cShape* mFillShape;
    cRectangle* mFillRectangle;
    cLine* mBorder;
    cRectangle* mShadowRectangle;
    cLine* mShadowLine;
    cArray<cVector3> mPoints{16};
};
