// cSprite.cpp -- the textured quad that draws almost every picture: size, texture cell, corners, skew,
// rotation
#include "graphics/cSprite.h"
#include "graphics/ModelResources.h"
#include "kernel/cVector3.h"

#include <cstring>

// Builds a four-vertex, six-index quad from the sprite's size, texture rectangle or grid cell,
// edge offsets, skew, rotation and colours. The setters only store values; the work is done in
// RebuildGeometry, which takes a snapshot through CurrentInputs and returns early when it equals
// the one kept from the last build. Otherwise it derives the texture coordinates, then the corner
// positions, then applies skew and rotation, and keeps the snapshot.
cSprite::cSprite()
{
    SetBillboard(true);
    MarkDirty();
}

void cSprite::Draw(const cMatrix& parent, bool queue)
{
    cModel::Draw(parent, queue);
}

void cSprite::SetSize(float width, float height)
{
    mWidth = width;
    mHeight = height;
    MarkDirty();
}

// The height is worked out once, from the texture set at the time of the call: a 512 x 256 picture
// at width 100 gives height 50. A texture set later does not change it.
void cSprite::SetWidthKeepAspect(float width)
{
    mWidth = width;
    const cTexture* texture = GetFirstTexture();
    const int32_t imageWidth = texture ? TextureImageWidth(texture) : 0;
    mHeight = imageWidth != 0 ? width * float(TextureImageHeight(texture)) / float(imageWidth) : width;
    MarkDirty();
}

void cSprite::SetUVRect(float uLeft, float vTop, float uRight, float vBottom)
{
    mULeft = uLeft;
    mVTop = vTop;
    mURight = uRight;
    mVBottom = vBottom;
    MarkDirty();
}

void cSprite::SetColor(cColor color)
{
    if (color == mSpriteColor)
        return;
    mSpriteColor = color;
    cModel::SetColor(color);
    MarkDirty();
}

void cSprite::SetFrame(int32_t frame)
{
    mFrame = frame;
    MarkDirty();
}

void cSprite::ResetEdgeOffsets()
{
    mEdgeLeft = mEdgeTop = mEdgeRight = mEdgeBottom = 0.0f;
}

void cSprite::SetEdgeOffsets(float left, float top, float right, float bottom)
{
    mEdgeLeft = left;
    mEdgeTop = top;
    mEdgeRight = right;
    mEdgeBottom = bottom;
    MarkDirty();
}

void cSprite::SetSkew(float skew)
{
    mSkew = skew;
    MarkDirty();
}

void cSprite::SetRotation(float radians)
{
    mRotation = radians;
    MarkDirty();
}

void cSprite::SetRotationCentre(float x, float y)
{
    mRotationX = x;
    mRotationY = y;
    MarkDirty();
}

void cSprite::SetCornerColors(cColor topLeft, cColor topRight, cColor bottomRight, cColor bottomLeft)
{
    mCornerColors[0] = topLeft;
    mCornerColors[1] = topRight;
    mCornerColors[2] = bottomRight;
    mCornerColors[3] = bottomLeft;
    MarkDirty();
}

// A new field that shapes the quad must be added here too, or changing it alone would leave the
// old quad in place.
cSprite::Inputs cSprite::CurrentInputs() const
{
    Inputs in;
    // Zeroed whole: the padding takes part in the comparison.
    std::memset(&in, 0, sizeof in);
    in.width = mWidth;
    in.height = mHeight;
    // A model colour fade reaches the sprite this way.
    in.colour = cModel::GetColor() != 0 ? cModel::GetColor() : mSpriteColor;
    in.frame = mFrame;
    in.frameColumns = mFrameColumns;
    in.flags = (mCornerOrigin ? 1u : 0u) | (IsBillboard() ? 2u : 0u) | (IsYDown() ? 4u : 0u);
    in.uLeft = mULeft;
    in.vTop = mVTop;
    in.uRight = mURight;
    in.vBottom = mVBottom;
    const float edges[4] = {mEdgeLeft, mEdgeTop, mEdgeRight, mEdgeBottom};
    std::memcpy(in.edges, edges, sizeof edges);
    in.skew = mSkew;
    in.rotation = mRotation;
    in.rotationX = mRotationX;
    in.rotationY = mRotationY;
    std::memcpy(in.corners, mCornerColors, sizeof in.corners);
    in.texture = GetFirstTexture();
    // The scales are kept beside the pointer, so a changed scale on the same texture object also
    // forces a rewrite.
    in.uScale = in.texture ? TextureUScale(in.texture) : 1.0f;
    in.vScale = in.texture ? TextureVScale(in.texture) : 1.0f;
    return in;
}

void cSprite::RebuildGeometry()
{
    // Most sprites stay as they are frame after frame: the quad already holds what would be written.
    const Inputs in = CurrentInputs();
    // Format and counts are tested as well, because equal inputs prove nothing if the geometry
    // storage was changed in between.
    if (mBuiltValid && std::memcmp(&in, &mBuilt, sizeof in) == 0 &&
        GetVertexFormat() == kVertexFormatColorTex && GetVertexCount() == 4 && GetIndexCount(0) == 6)
    {
        mSpriteColor = in.colour;
        return;
    }
    // Stays false until the quad is complete, so a failed PrepareGeometry leaves no snapshot that
    // a later call would take for a finished build.
    mBuiltValid = false;
    // Vertex 0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right.
    SetVertexFormat(kVertexFormatColorTex);
    if (!PrepareGeometry(4, 6))
        return;

    mSpriteColor = in.colour;

    float u0, v0, du, dv;
    if (mFrame != -1)
    {
        // Cells run row by row. Frame 5 with 4 columns is column 1, row 1, so the full rectangle
        // gives u0 = v0 = 0.25 and spans of 0.25.
        const int32_t columns = mFrameColumns > 0 ? mFrameColumns : 1;
        const int32_t row = mFrame / columns;
        const int32_t column = mFrame % columns;
        const float c = 1.0f / float(columns);
        u0 = (float(column) + mULeft) * c;
        v0 = (float(row) + mVTop) * c;
        du = (mURight - mULeft) * c;
        dv = (mVBottom - mVTop) * c;
    }
    else
    {
        // du and dv are signed spans, so a mirrored picture starts at the far edge and runs
        // backwards: v is swapped for y-down, u for the remaining case.
        if (IsBillboard())
        {
            u0 = mULeft;
            du = mURight - mULeft;
            v0 = mVTop;
            dv = mVBottom - mVTop;
        }
        else if (IsYDown())
        {
            u0 = mULeft;
            du = mURight - mULeft;
            v0 = mVBottom;
            dv = mVTop - mVBottom;
        }
        else
        {
            u0 = mURight;
            du = mULeft - mURight;
            v0 = mVTop;
            dv = mVBottom - mVTop;
        }
        // Shrinks the rectangle to the part of the texture the picture covers and turns v over.
        // For a billboard with v from 0 to 1 and a scale of 0.75, the top edge gets 0.75 and the
        // bottom edge 0.
        if (in.texture)
        {
            const float rU = in.uScale;
            const float rV = in.vScale;
            u0 *= rU;
            du *= rU;
            v0 = (v0 + dv) * rV;
            dv = -(dv * rV);
        }
    }

    const float w = mWidth, h = mHeight;
    float xLeft, xRight, yTop, yBottom;
    // At width 200 a left offset of 0.1 puts the left edge at 20 with a corner origin and at -80
    // when centred.
    if (mCornerOrigin)
    {
        xLeft = mEdgeLeft * w;
        xRight = (mEdgeRight + 1.0f) * w;
    }
    else
    {
        xLeft = (mEdgeLeft - 0.5f) * w;
        xRight = (mEdgeRight + 0.5f) * w;
    }
    // The offsets are added when y grows downwards and subtracted when it grows upwards, so a
    // positive one means the same direction on the picture in both.
    if (IsYDown())
    {
        yTop = mCornerOrigin ? mEdgeTop * h : (mEdgeTop - 0.5f) * h;
        yBottom = mCornerOrigin ? (mEdgeBottom + 1.0f) * h : (mEdgeBottom + 0.5f) * h;
    }
    else
    {
        yTop = mCornerOrigin ? h - mEdgeTop * h : 0.5f * h - mEdgeTop * h;
        yBottom = mCornerOrigin ? -(mEdgeBottom * h) : -0.5f * h - mEdgeBottom * h;
    }

    auto corner = [this](int32_t i) { return mCornerColors[i] != 0 ? mCornerColors[i] : mSpriteColor; };
    cVertexColorTex* v = Vertices<cVertexColorTex>();
    v[0] = {xLeft, yTop, 0.0f, corner(0), u0, v0};
    v[1] = {xRight, yTop, 0.0f, corner(1), u0 + du, v0};
    // Corner colours go clockwise but vertices go row by row, hence colour 3 for vertex 2 and
    // colour 2 for vertex 3.
    v[2] = {xLeft, yBottom, 0.0f, corner(3), u0, v0 + dv};
    v[3] = {xRight, yBottom, 0.0f, corner(2), u0 + du, v0 + dv};
    SetQuadIndices(0, 0, 1, 2, 3);

    // Skew comes before rotation, so the slanted shape is turned as a whole. A skew of 8 moves
    // both top corners by 8 in x, the left one by -1 and the right one by +1 in y.
    if (mSkew != 0.0f)
    {
        v[0].x += mSkew;
        v[1].x += mSkew;
        v[0].y -= mSkew * 0.125f;
        v[1].y += mSkew * 0.125f;
    }
    // The centre is in the sprite's own coordinates. A quarter turn takes an offset of (1, 0) from
    // it to (0, 1).
    if (mRotation != 0.0f)
    {
        const float c = FloatCos(mRotation), s = FloatSin(mRotation);
        for (int32_t i = 0; i < 4; ++i)
        {
            const float x = v[i].x - mRotationX, y = v[i].y - mRotationY;
            v[i].x = x * c - y * s + mRotationX;
            v[i].y = x * s + y * c + mRotationY;
        }
    }
    mBuilt = in;
    mBuiltValid = true;
}
