// cColorGradient.h -- a scripted map from a position to a colour, by straight lines between sorted points
#pragma once
#include "kernel/cArray.h"
#include "kernel/cColor.h"
#include "kernel/cModule.h"

struct cGradientPoint
{
    float position;
    cColor color;
};

// Points are kept sorted by position, at most one per position. Commands "clear" and "addcolor".
class cColorGradient : public cModule
{
  public:
    cColorGradient();

    void ExecuteCommand(cCommand* command) override;

    // -1 without points; the index of a point at exactly that position; otherwise the insertion index.
    int32_t FindIndex(float position) const;
    // Replaces the colour of a point at that position, or inserts a new point in order.
    void AddColor(cColor color, float position);
    // 0 without points; the end colours beyond the ends; else each channel trunc(c0 (1 - f) + c1 f).
    cColor GetColor(float t) const;
    void Clear() { mPoints.Clear(); }
    int32_t GetPointCount() const { return mPoints.Count(); }
    const cGradientPoint& GetPoint(int32_t i) const { return mPoints[i]; }
    // Registers the two commands for this module's type when it has none yet.
    void RegisterCommands();

  private:
    cArray<cGradientPoint> mPoints{16};
};
