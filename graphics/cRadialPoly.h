// cRadialPoly.h -- a regular polygon of N sides built of concentric rings, each with its own step and colour
#pragma once
#include "graphics/cModel.h"
#include "kernel/cVector3.h"

// The mouse pointer's rings and the entities' radial highlights. With all angle steps 0, side 0 sits
// straight above the centre on screen and the sides follow clockwise. None of the setters marks the
// polygon dirty: owners call MarkDirty.
class cRadialPoly : public cModel
{
  public:
    struct cRing
    {
        float radiusStep;
        float angleStep; // radians
        cColor color;
    };

    cRadialPoly();

    void RebuildGeometry() override;

    // Negative counts are refused.
    void SetSides(int32_t sides);
    int32_t GetSides() const { return mSides; }
    // The offset list becomes side-count long, all zero.
    void ResetVertexOffsets();
    // Switches explicit offsets on (zeroing every side) when they were off; a side outside 0 .. sides - 1
    // is refused.
    bool SetVertexOffset(int32_t side, float x, float y, float z);
    bool HasExplicitOffsets() const { return mExplicitOffsets; }
    void ClearRings() { mRings.Clear(); }
    // Grows the ring list with zero rings up to i and sets ring i.
    void SetRing(int32_t i, float radiusStep, float angleStep, cColor color);
    cArray<cRing>& GetRings() { return mRings; }
    void SetCentreColor(cColor color) { mCentreColor = color; }
    cColor GetCentreColor() const { return mCentreColor; }

  private:
    int32_t mSides = 3;
    bool mExplicitOffsets = false;
    cColor mCentreColor = 0x80000000;
    cArray<cRing> mRings{16};
    cArray<cVector3> mOffsets{16};
};
