// cWaveMesh.h -- the animated water surface: a wobbling textured grid with rippling colours and eased heights
#pragma once
#include "graphics/cModel.h"
#include "kernel/cString.h"

// The model clock drives the animation. Heights (one per grid point) give the transparency and ease
// toward their targets: the game raises and lowers the water by setting targets. Rebuilt at every draw.
class cWaveMesh : public cModel
{
  public:
    struct cHeight
    {
        float value;
        float target;
    };

    cWaveMesh();

    void RebuildGeometry() override;
    void Update(float dt) override;
    void Draw(const cMatrix& parent, bool queue) override;

    // (rows + 1) x 21 heights, every value and target 1; 20 columns. Rows below 1 count as 1.
    void SetGrid(float width, float height, int32_t rows);
    // "simple", "bottom" or "fadeaway", with colour B first.
    void SetStyle(const cString& style, cColor b, cColor a, cColor c, cColor d);
    void SetWaveScales(float speed, float amplitude);
    // V offset := the fractional part of v; U offset := 0.
    void SetScroll(float v);
    // The height of a grid point, or null outside the grid (or before SetGrid).
    cHeight* GetHeightCell(int32_t column, int32_t row);
    // The "simple" colour of the grid point under (x, y) now; 0 outside the grid.
    cColor GetColorAt(float x, float y);

    int32_t GetColumns() const { return mColumns; }
    int32_t GetRows() const { return mRows; }
    const cString& GetStyle() const { return mStyle; }

  private:
    float Ripple(int32_t column, int32_t row) const;
    // The height value of a grid point; 1 where no heights exist.
    float HeightAt(int32_t column, int32_t row) const;

    float mWidth = 1920.0f;
    float mHeight = 1200.0f;
    int32_t mColumns = 1;
    int32_t mRows = 1;
    cString mStyle = "bottom";
    cColor mColorA = 0xFFA0A080;
    cColor mColorB = 0xFF202060;
    cColor mColorC = 0xFF101840;
    cColor mColorD = 0;
    cArray<cHeight> mHeights{16};
    float mSpeedScale = 1.0f;
    float mAmplitudeScale = 1.0f;
    float mUOffset = 0.0f;
    float mVOffset = 0.0f;
};
