// cLine.h -- a polyline drawn as a flat ribbon of coloured bands with mitred joints
#pragma once
#include "graphics/cModel.h"
#include "kernel/cVector3.h"

// Across every point lies a row of stations: the centre in the line colour, side-A bands toward -O and
// side-B bands toward +O, O being the mitred offset direction. Panels draw their bevelled borders with
// it. None of the setters marks the line dirty: the owner calls MarkDirty.
class cLine : public cModel
{
  public:
    struct cBand
    {
        float width;
        cColor color;
    };

    cLine();

    void RebuildGeometry() override;

    void SetColor(cColor color) { mColor = color; }
    cColor GetColor() const { return mColor; }
    // Grows the points with zeros (and their colours with 0xFFFFFFFF) up to i, sets point i and resets
    // its colour to 0xFFFFFFFF (no change).
    void SetPoint(int32_t i, float x, float y, float z);
    void SetPointColor(int32_t i, cColor color);
    // Empties the points; their colours stay.
    void ClearPoints() { mPoints.Clear(); }
    int32_t GetPointCount() const { return mPoints.Count(); }
    cColor GetPointColor(int32_t i) const
    {
        return i >= 0 && i < mPointColors.Count() ? mPointColors[i] : 0xFFFFFFFF;
    }
    // Side-A entry 0 := {width, colour}.
    void SetWidth(float width, cColor color);
    void AddBandA(float width, cColor color) { mSideA.PushBack({width, color}); }
    void AddBandB(float width, cColor color) { mSideB.PushBack({width, color}); }
    void ClearProfiles();
    void SetClosed() { mClosed = true; }
    // Each segment in the colour of its first point, with hard steps at the points.
    void SetSegmentColors() { mSegmentColors = true; }
    // Point colours from the facing of each edge toward the light: opaque grey, white facing it.
    void ShadePoints(float tilt, float lightX, float lightY, float lightZ, bool reverse);

  private:
    cColor mColor = 0x80000000;
    cArray<cBand> mSideA{16};
    cArray<cBand> mSideB{16};
    cArray<cVector3> mPoints{16};
    cArray<cColor> mPointColors{16};
    bool mClosed = false;
    bool mSegmentColors = false;
};
