// cGrid.h -- a square line grid with every k-th line highlighted, carried by an editor body
#pragma once
#include "graphics/cModel.h"

// Drawn as a line list: 2n + 1 lines parallel to each axis, spacing s apart, spanning -n s .. n s.
class cGrid : public cModel
{
  public:
    cGrid();

    void RebuildGeometry() override;

    void SetSpacing(float spacing) { mSpacing = spacing; }
    float GetSpacing() const { return mSpacing; }
    // Half the line count per axis; negative counts are refused.
    void SetHalfCount(int32_t n);
    int32_t GetHalfCount() const { return mHalfCount; }
    void SetColors(cColor color, cColor highlight);
    cColor GetColor() const { return mColor; }
    cColor GetHighlightColor() const { return mHighlight; }
    // Every k-th line from the centre is highlighted; k below 1 highlights none.
    void SetHighlightInterval(int32_t k) { mInterval = k; }
    int32_t GetHighlightInterval() const { return mInterval; }

  private:
    float mSpacing = 10.0f;
    int32_t mHalfCount = 25;
    cColor mColor = 0xFF303030;
    cColor mHighlight = 0xFF505050;
    int32_t mInterval = 5;
};
