// Canvas.cpp -- a picture being drawn: premultiplied float pixels, compositing and file output
#include "Canvas.h"

#include "PngFile.h"

#include <stb_image_write.h>

#include <cmath>

namespace texgen
{

// Keeps pixels as premultiplied floats and converts them to bytes only on the way out. Fading,
// resizing and mirroring work directly on the premultiplied values. Both file outputs go through
// ToRgba8, which divides the alpha back out and fills the colour of empty pixels, and then drop
// the alpha byte where the format or the picture has no use for it.
Box Around(float cx, float cy, float hx, float hy)
{
    // The extra pixel on each side leaves room for soft edges: cx 10 with hx 2.5 spans 7.5 to
    // 12.5, giving x0 = 6 and x1 = 14, exclusive.
    return {int(std::floor(cx - hx)) - 1, int(std::floor(cy - hy)) - 1, int(std::ceil(cx + hx)) + 1,
            int(std::ceil(cy + hy)) + 1};
}

// The pixels start as all zeros, which is transparent black. Sizes must not be negative, as the
// cast to size_t would turn them into huge counts.
Canvas::Canvas(int width, int height)
    : mWidth(width), mHeight(height), mPixels(size_t(width) * size_t(height))
{
}

Canvas::Canvas(int width, int height, Color fill) : Canvas(width, height)
{
    const Premul p{fill.r * fill.a, fill.g * fill.a, fill.b * fill.a, fill.a};
    std::fill(mPixels.begin(), mPixels.end(), p);
}

// A box wholly outside comes back inverted, not zeroed: x 120 to 130 on a width of 100 gives 120
// to 100. Loops from x0 to x1 then do nothing, but x1 - x0 is no valid width.
Box Canvas::Clip(const Box& b) const
{
    return {std::max(b.x0, 0), std::max(b.y0, 0), std::min(b.x1, mWidth), std::min(b.y1, mHeight)};
}

void Canvas::Fade(int x, int y, float k)
{
    if (x < 0 || y < 0 || x >= mWidth || y >= mHeight)
        return;
    Premul& p = At(x, y);
    // Colour and alpha shrink by the same factor, so the straight colour that Get returns stays
    // the same. The clamp means a fade can't brighten a pixel, and a NaN factor clears it.
    k = Clamp01(k);
    p.r *= k;
    p.g *= k;
    p.b *= k;
    p.a *= k;
}

// Each target pixel averages the source area it covers, weighted by overlap. Going from 5 to 2
// columns, sx is 2.5: column 0 takes source columns 0, 1 and half of 2, column 1 the other half of
// 2 plus 3 and 4. Averaging premultiplied values keeps transparent pixels from tinting the result.
Canvas Canvas::Resized(int width, int height) const
{
    Canvas out(width, height);
    const float sx = float(mWidth) / float(width);
    const float sy = float(mHeight) / float(height);
    for (int y = 0; y < height; ++y)
    {
        const float fy0 = float(y) * sy;
        const float fy1 = fy0 + sy;
        for (int x = 0; x < width; ++x)
        {
            const float fx0 = float(x) * sx;
            const float fx1 = fx0 + sx;
            Premul sum;
            float weight = 0;
            for (int iy = int(fy0); iy < int(std::ceil(fy1)) && iy < mHeight; ++iy)
            {
                const float wy = std::min(fy1, float(iy + 1)) - std::max(fy0, float(iy));
                for (int ix = int(fx0); ix < int(std::ceil(fx1)) && ix < mWidth; ++ix)
                {
                    const float wx = std::min(fx1, float(ix + 1)) - std::max(fx0, float(ix));
                    const float w = wx * wy;
                    const Premul& p = At(ix, iy);
                    sum.r += p.r * w;
                    sum.g += p.g * w;
                    sum.b += p.b * w;
                    sum.a += p.a * w;
                    weight += w;
                }
            }
            // Dividing by the weight actually gathered keeps the average right when rounding or
            // the canvas border trims the area.
            if (weight > 0)
                out.At(x, y) = {sum.r / weight, sum.g / weight, sum.b / weight, sum.a / weight};
        }
    }
    return out;
}

Canvas Canvas::MirroredX() const
{
    Canvas out(mWidth, mHeight);
    for (int y = 0; y < mHeight; ++y)
        for (int x = 0; x < mWidth; ++x)
            out.At(x, y) = At(mWidth - 1 - x, y);
    return out;
}

bool Canvas::IsOpaque() const
{
    // The limit matches the rounding in ToRgba8: from 254.5 / 255 up, alpha becomes byte 255, so
    // WritePng loses nothing by leaving it out.
    for (const Premul& p : mPixels)
        if (p.a < 254.5f / 255.0f)
            return false;
    return true;
}

std::vector<unsigned char> Canvas::ToRgba8() const
{
    const size_t n = mPixels.size();
    std::vector<unsigned char> out(n * 4);
    std::vector<unsigned char> known(n, 0);
    bool holes = false;
    const Premul* src = mPixels.data();
    unsigned char* dst = out.data();
    for (size_t i = 0; i < n; ++i, dst += 4)
    {
        const Premul& p = src[i];
        const unsigned char a = (unsigned char)(Clamp01(p.a) * 255.0f + 0.5f);
        dst[3] = a;
        // Alpha below half a byte step counts as empty, which also keeps the division below away
        // from zero.
        if (a == 0)
        {
            holes = true;
            continue;
        }
        // Removes the premultiplication and scales to bytes in one step: colour 0.25 at alpha 0.5
        // gives k = 510 and byte 128.
        const float k = 255.0f / p.a;
        dst[0] = (unsigned char)std::min(p.r * k + 0.5f, 255.0f);
        dst[1] = (unsigned char)std::min(p.g * k + 0.5f, 255.0f);
        dst[2] = (unsigned char)std::min(p.b * k + 0.5f, 255.0f);
        known[i] = 1;
    }
    // Spread the edge colours a few pixels into the transparent area; what stays unknown after that is
    // too far from any edge for a filter to reach it.
    for (int pass = 0; holes && pass < 4; ++pass)
    {
        // Pixels filled in this pass are marked in next only, so they can't feed their neighbours
        // until the following pass. The colour thus grows by one ring per pass, whatever the scan
        // direction.
        std::vector<unsigned char> next = known;
        bool changed = false;
        for (int y = 0; y < mHeight; ++y)
            for (int x = 0; x < mWidth; ++x)
            {
                const size_t i = size_t(y) * size_t(mWidth) + size_t(x);
                if (known[i])
                    continue;
                int sum[3] = {0, 0, 0};
                int count = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= mWidth || ny >= mHeight)
                            continue;
                        const size_t j = size_t(ny) * size_t(mWidth) + size_t(nx);
                        if (!known[j])
                            continue;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += out[j * 4 + size_t(c)];
                        ++count;
                    }
                if (count == 0)
                    continue;
                // Only the three colour bytes are written; alpha stays 0, so the pixel remains
                // invisible.
                for (int c = 0; c < 3; ++c)
                    out[i * 4 + size_t(c)] = (unsigned char)(sum[c] / count);
                next[i] = 1;
                changed = true;
            }
        known.swap(next);
        // Stops early once nothing borders a known pixel, as on a wholly empty canvas.
        if (!changed)
            break;
    }
    return out;
}

bool Canvas::WritePng(const std::string& path) const
{
    const std::vector<unsigned char> rgba = ToRgba8();
    if (IsOpaque())
    {
        std::vector<unsigned char> rgb(size_t(mWidth) * size_t(mHeight) * 3);
        for (size_t i = 0; i < rgb.size() / 3; ++i)
            for (size_t c = 0; c < 3; ++c)
                rgb[i * 3 + c] = rgba[i * 4 + c];
        return WritePngFile(path, mWidth, mHeight, 3, rgb.data());
    }
    return WritePngFile(path, mWidth, mHeight, 4, rgba.data());
}

std::vector<unsigned char> Canvas::EncodeJpeg(int quality) const
{
    // Alpha is discarded, not blended onto a background: a half-transparent red pixel is encoded
    // as full red.
    const std::vector<unsigned char> rgba = ToRgba8();
    std::vector<unsigned char> rgb(size_t(mWidth) * size_t(mHeight) * 3);
    for (size_t i = 0; i < rgb.size() / 3; ++i)
        for (size_t c = 0; c < 3; ++c)
            rgb[i * 3 + c] = rgba[i * 4 + c];
    std::vector<unsigned char> bytes;
    auto sink = [](void* context, void* data, int size)
    {
        // The encoder hands over its output in pieces, so each call must append. The lambda
        // captures nothing because it has to convert to a plain function pointer; the vector
        // arrives through context.
        auto* out = static_cast<std::vector<unsigned char>*>(context);
        out->insert(out->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
    };
    // On failure any partial output is dropped, so an empty result is the sign of an error.
    if (!stbi_write_jpg_to_func(sink, &bytes, mWidth, mHeight, 3, rgb.data(), quality))
        bytes.clear();
    return bytes;
}

} // namespace texgen
