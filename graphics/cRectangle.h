// cRectangle.h -- the simplest mesh: one quad from the origin to (width, height) with four corner colours
#pragma once
#include "graphics/cModel.h"

// Built in y-down space (the GUI's); ignores the model colour. Panels and faders use it.
class cRectangle : public cModel
{
  public:
    cRectangle();

    void RebuildGeometry() override;

    // Neither setter marks the rectangle dirty.
    void SetSize(float width, float height);
    // Corners (0, 0), (width, 0), (0, height), (width, height), in that order.
    void SetColors(cColor c00, cColor cW0, cColor c0H, cColor cWH);
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }

  private:
    cColor mColors[4] = {0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF};
    float mWidth = 0.0f;
    float mHeight = 0.0f;
};
