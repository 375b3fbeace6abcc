// Canvas.h -- a picture being drawn: premultiplied float pixels, compositing and file output
#pragma once

#include "Color.h"

#include <string>
#include <vector>

namespace texgen
{

// Pixel rectangle [x0, x1) x [y0, y1), clipped to a canvas by the painters.
struct Box
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Box around a centre with the given half extents, rounded outward.
Box Around(float cx, float cy, float hx, float hy);

class Canvas
{
  public:
    Canvas() = default;
    // A transparent canvas.
    Canvas(int width, int height);
    // A canvas filled with one colour.
    Canvas(int width, int height, Color fill);

    int Width() const { return mWidth; }
    int Height() const { return mHeight; }
    Box Bounds() const { return {0, 0, mWidth, mHeight}; }
    Box Clip(const Box& b) const;

    // Straight-alpha colour of a pixel (transparent black outside).
    Color Get(int x, int y) const
    {
        if (!Inside(x, y))
            return {};
        const Premul& p = At(x, y);
        if (p.a <= 0.0f)
            return {};
        return {p.r / p.a, p.g / p.a, p.b / p.a, p.a};
    }
    // Replaces a pixel.
    void Set(int x, int y, Color c)
    {
        if (Inside(x, y))
            At(x, y) = {c.r * c.a, c.g * c.a, c.b * c.a, c.a};
    }

    // Draws c over the pixel with the given coverage (0..1).
    void Over(int x, int y, Color c, float coverage)
    {
        const float a = Clamp01(c.a * coverage);
        if (a <= 0.0f || !Inside(x, y))
            return;
        Premul& p = At(x, y);
        const float k = 1.0f - a;
        p.r = c.r * a + p.r * k;
        p.g = c.g * a + p.g * k;
        p.b = c.b * a + p.b * k;
        p.a = a + p.a * k;
    }
    // Adds the light of c (its colour times its alpha and the amount); alpha grows by the same share.
    void Plus(int x, int y, Color c, float amount)
    {
        const float a = std::max(0.0f, c.a * amount);
        if (a <= 0.0f || !Inside(x, y))
            return;
        Premul& p = At(x, y);
        p.a = std::min(p.a + a, 1.0f);
        // Premultiplied colour may not exceed its alpha.
        p.r = std::min({p.r + c.r * a, 1.0f, p.a});
        p.g = std::min({p.g + c.g * a, 1.0f, p.a});
        p.b = std::min({p.b + c.b * a, 1.0f, p.a});
    }
    // Scales the pixel's alpha.
    void Fade(int x, int y, float k);

    // The picture resampled to a new size by area averaging.
    Canvas Resized(int width, int height) const;
    Canvas MirroredX() const;

    bool IsOpaque() const;
    // 8-bit straight RGBA; fully transparent pixels take the colour of their nearest drawn neighbours so
    // that filtering at the edges never pulls in black.
    std::vector<unsigned char> ToRgba8() const;

    // Writes a PNG (RGB when every pixel is opaque, else RGBA). False on an I/O failure.
    bool WritePng(const std::string& path) const;
    // A baseline JPEG of the colour channels (stb_image_write), as the bytes of the file.
    std::vector<unsigned char> EncodeJpeg(int quality) const;

  private:
    struct Premul
    {
        float r = 0, g = 0, b = 0, a = 0;
    };
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < mWidth && y < mHeight; }
    Premul& At(int x, int y) { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)]; }
    const Premul& At(int x, int y) const { return mPixels[size_t(y) * size_t(mWidth) + size_t(x)]; }

    int mWidth = 0;
    int mHeight = 0;
    std::vector<Premul> mPixels;
};

} // namespace texgen
