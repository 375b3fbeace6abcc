// cCharacteristic.h -- a scripted value curve: straight lines between points sorted by x
#pragma once
#include "kernel/cArray.h"
#include "kernel/cModule.h"

struct cCharacteristicPoint
{
    float x;
    float y;
};

// Held constant beyond the first and last points. Commands "clear" and "addvalue".
class cCharacteristic : public cModule
{
  public:
    cCharacteristic();

    void ExecuteCommand(cCommand* command) override;

    // -1 without points; the index of a point at exactly x; otherwise the insertion index.
    int32_t FindIndex(float x) const;
    // Replaces the y of a point at x, or inserts a new point in order.
    void AddValue(float x, float y);
    // 0 without points; the first y at or before the first x, the last y beyond the last x.
    float GetValue(float x) const;
    void Clear() { mPoints.Clear(); }
    int32_t GetPointCount() const { return mPoints.Count(); }
    const cCharacteristicPoint& GetPoint(int32_t i) const { return mPoints[i]; }
    void RegisterCommands();

  private:
    cArray<cCharacteristicPoint> mPoints{16};
};
