// cShape.h -- a filled polygon from its outline points, in one colour
#pragma once
#include "graphics/cModel.h"
#include "kernel/cVector3.h"

// Triangulated by clipping corners in outline order; the corner test looks only at the turn, so convex
// outlines of either winding and simple concave ones whose first qualifying corner is an ear come out
// right. None of the setters marks the shape dirty: the owner calls MarkDirty after changing it.
class cShape : public cModel
{
  public:
    cShape();

    void RebuildGeometry() override;

    // Grows the outline with zero points up to i and sets point i (only x and y are used).
    void SetPoint(int32_t i, float x, float y, float z);
    void ClearPoints() { mPoints.Clear(); }
    int32_t GetPointCount() const { return mPoints.Count(); }
    const cVector3& GetPoint(int32_t i) const { return mPoints[i]; }
    void SetColor(cColor color) { mColor = color; }
    cColor GetColor() const { return mColor; }

    // Fills the first part's indices with the triangulation of points (count n) as vertices
    // 0 .. n - 1: 3n - 6 indices, or none below 3 points. Shared with the skinned outline.
    static void Triangulate(cModel& model, const cVector3* points, int32_t count, cArray<int32_t>& work);

  private:
    cColor mColor = 0xFFFFFFFF;
    cArray<cVector3> mPoints{16};
    cArray<int32_t> mWork{16};
};
