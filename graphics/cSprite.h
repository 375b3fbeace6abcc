// cSprite.h -- the textured quad that draws almost every picture: size, texture cell, corners, skew, rotation
#pragma once
#include "graphics/cModel.h"

// The picture is the stage-0 texture of the first part. A sprite is dirty from construction and nothing
// clears it, so every Draw looks at the quad and any field change shows at the next draw; the quad is
// written again only when something it is made from differs from the last time.
class cSprite : public cModel
{
  public:
    cSprite();

    void RebuildGeometry() override;
    void Draw(const cMatrix& parent, bool queue) override;

    void SetSize(float width, float height);
    float GetWidth() const { return mWidth; }
    float GetHeight() const { return mHeight; }
    // Height from the stage-0 picture's aspect; the width itself without a texture or image size.
    void SetWidthKeepAspect(float width);
    void SetUVRect(float uLeft, float vTop, float uRight, float vBottom);
    // Sets the sprite and model colour and stops a fade; an unchanged colour does nothing.
    void SetColor(cColor color);
    cColor GetColor() const { return mSpriteColor; }
    // -1 = the texture rectangle; otherwise a cell of the columns x columns grid.
    void SetFrame(int32_t frame);
    int32_t GetFrame() const { return mFrame; }
    void SetFrameColumns(int32_t columns) { mFrameColumns = columns; }
    int32_t GetFrameColumns() const { return mFrameColumns; }
    // Off: centred on the origin; on: spans from the origin to (width, height).
    void SetCornerOrigin(bool cornerOrigin) { mCornerOrigin = cornerOrigin; }
    bool IsCornerOrigin() const { return mCornerOrigin; }
    void ResetEdgeOffsets();
    // Each offset moves its edge by offset x size toward the picture's right (left, right) or bottom.
    void SetEdgeOffsets(float left, float top, float right, float bottom);
    // The top edge slides by skew and tilts by skew / 8.
    void SetSkew(float skew);
    void SetRotation(float radians);
    void SetRotationCentre(float x, float y);
    // Top-left, top-right, bottom-right, bottom-left; 0 = the sprite colour.
    void SetCornerColors(cColor topLeft, cColor topRight, cColor bottomRight, cColor bottomLeft);
    cColor GetCornerColor(int32_t corner) const { return mCornerColors[corner & 3]; }

  private:
    // Everything the quad is made from, compared whole against the last build.
    struct Inputs
    {
        float width, height;
        cColor colour;
        int32_t frame, frameColumns;
        uint32_t flags; // corner origin, billboard, y-down
        float uLeft, vTop, uRight, vBottom;
        float edges[4];
        float skew, rotation, rotationX, rotationY;
        cColor corners[4];
        const cTexture* texture;
        float uScale, vScale;
    };
    Inputs CurrentInputs() const;

    float mWidth = 256.0f;
    float mHeight = 256.0f;
    cColor mSpriteColor = 0xFFFFFFFF;
    int32_t mFrame = -1;
    int32_t mFrameColumns = 1;
    bool mCornerOrigin = false;
    float mULeft = 0.0f, mVTop = 0.0f, mURight = 1.0f, mVBottom = 1.0f;
    float mEdgeLeft = 0.0f, mEdgeTop = 0.0f, mEdgeRight = 0.0f, mEdgeBottom = 0.0f;
    float mSkew = 0.0f;
    float mRotation = 0.0f;
    float mRotationX = 0.0f, mRotationY = 0.0f;
    cColor mCornerColors[4] = {0, 0, 0, 0};
    Inputs mBuilt{};
    bool mBuiltValid = false;
};
