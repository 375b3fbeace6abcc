// cGrid.cpp -- a square line grid with every k-th line highlighted, carried by an editor body
#include "graphics/cGrid.h"

cGrid::cGrid()
{
    SetLineList(true);
    RebuildGeometry();
}

void cGrid::SetHalfCount(int32_t n)
{
    if (n >= 0)
        mHalfCount = n;
}

void cGrid::SetColors(cColor color, cColor highlight)
{
    mColor = color;
    mHighlight = highlight;
}

void cGrid::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatColor);
    // A half count from a script can be any number: counts past the index range give an empty grid.
    const int64_t count = 4 * (2 * int64_t(mHalfCount) + 1);
    if (count > INT32_MAX || !PrepareGeometry(int32_t(count), int32_t(count)))
    {
        ClearGeometry();
        return;
    }
    const int32_t n = mHalfCount, line = 2 * n + 1;
    const float s = mSpacing, edge = float(n) * s;
    cVertexColor* v = Vertices<cVertexColor>();
    for (int32_t i = 0; i < line; ++i)
    {
        const float p = float(i - n) * s;
        // The remainder takes the sign of the dividend, so -5 mod 5 is 0 as well.
        const cColor c = mInterval > 0 && (i - n) % mInterval == 0 ? mHighlight : mColor;
        v[i] = {p, -edge, 0.0f, c};
        v[line + i] = {p, edge, 0.0f, c};
        v[2 * line + i] = {-edge, p, 0.0f, c};
        v[3 * line + i] = {edge, p, 0.0f, c};
    }
    int32_t at = 0;
    for (int32_t i = 0; i < line; ++i)
    {
        SetIndex(0, at++, uint32_t(i));
        SetIndex(0, at++, uint32_t(line + i));
    }
    for (int32_t i = 0; i < line; ++i)
    {
        SetIndex(0, at++, uint32_t(2 * line + i));
        SetIndex(0, at++, uint32_t(3 * line + i));
    }
}
