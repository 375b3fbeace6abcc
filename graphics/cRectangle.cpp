// cRectangle.cpp -- the simplest mesh: one quad from the origin to (width, height) with four corner colours
#include "graphics/cRectangle.h"

// Keeps a size and four corner colours until RebuildGeometry turns them into one quad, so a setter
// alone leaves the existing vertices as they were.
cRectangle::cRectangle() = default;

void cRectangle::SetSize(float width, float height)
{
    mWidth = width;
    mHeight = height;
}

void cRectangle::SetColors(cColor c00, cColor cW0, cColor c0H, cColor cWH)
{
    mColors[0] = c00;
    mColors[1] = cW0;
    mColors[2] = c0H;
    mColors[3] = cWH;
}

void cRectangle::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatColorTex);
    // A zero side has no area: the geometry is cleared, so that a quad of the previous size is not
    // left behind.
    if (mWidth == 0.0f || mHeight == 0.0f)
    {
        ClearGeometry();
        return;
    }
    if (!PrepareGeometry(4, 6))
        return;
    cVertexColorTex* v = Vertices<cVertexColorTex>();
    v[0] = {0.0f, 0.0f, 0.0f, mColors[0], 0.0f, 0.0f};
    v[1] = {mWidth, 0.0f, 0.0f, mColors[1], 1.0f, 0.0f};
    v[2] = {0.0f, mHeight, 0.0f, mColors[2], 0.0f, 1.0f};
    v[3] = {mWidth, mHeight, 0.0f, mColors[3], 1.0f, 1.0f};
    SetQuadIndices(0, 0, 1, 2, 3);
}
