// cFoliage.h -- leaves drawn as swaying textured quads, in groups, from an atlas
#pragma once
#include "graphics/cModel.h"
#include "kernel/cVector3.h"

class cFoliage : public cModel
{
  public:
    struct cGroup
    {
        int32_t first;
        int32_t count;
    };
    struct cLeaf
    {
        float x, y; // phase of the sway
        float amplitude;
        cColor color;
        cVector3 corners[4]; // 0, 1 at the stem; 2, 3 sway
        float swayX, swayY;
        int32_t frame; // atlas cell, -1 = the whole texture
    };

    // Sways the leaves of every group by the shared foliage clock and asks for a rebuild.
    void Update(float dt) override;
    // Four vertices and six indices per leaf slot, filled through the draw order.
    void RebuildGeometry() override;
    void Draw(const cMatrix& parent, bool queue) override;

    void SetAtlasColumns(int32_t columns) { mAtlasColumns = columns; }
    cArray<cGroup>& GetGroups() { return mGroups; }
    cArray<cLeaf>& GetLeaves() { return mLeaves; }
    cArray<int32_t>& GetDrawOrder() { return mDrawOrder; }
    // Shared by every foliage model: each one's update advances it.
    static float GetClock() { return sClock; }
    static void SetClock(float seconds) { sClock = seconds; }

  private:
    static float sClock;
    int32_t mAtlasColumns = 1;
    cArray<cGroup> mGroups{16};
    cArray<cLeaf> mLeaves{16};
    cArray<int32_t> mDrawOrder{16};
};
