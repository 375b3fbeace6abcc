// GlyphSheet.cpp -- renders a TrueType face into the game's glyph grid and measures each glyph
#include "GlyphSheet.h"

#include "CodePage.h"
#include "Icons.h"

#include <stb_image_write.h>
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace fontgen
{
namespace
{

constexpr int kGrid = 16;
constexpr uint8_t kStarCoin = '{';
constexpr uint8_t kStar = '}';

uint16_t ToMetric(float share)
{
    return uint16_t(std::clamp(std::lround(share * 64.0f), 1L, 64L));
}

} // namespace

bool GlyphSheet::Build(const FontStyle& style)
{
    std::ifstream in(style.face, std::ios::binary);
    std::vector<unsigned char> ttf((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    stbtt_fontinfo info;
    if (ttf.empty() || !stbtt_InitFont(&info, ttf.data(), stbtt_GetFontOffsetForIndex(ttf.data(), 0)))
    {
        fprintf(stderr, "fontgen: cannot read the face %s\n", style.face.c_str());
        return false;
    }

    m_cell = style.textureSize / kGrid;
    m_picture.width = m_picture.height = style.textureSize;
    m_picture.rgba.assign(size_t(style.textureSize) * style.textureSize * 4, 0);
    m_widths.assign(256, 64);

    const float scaleY = stbtt_ScaleForMappingEmToPixels(&info, style.em * m_cell);
    const float scaleX = scaleY * style.stretch;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    // The middle of the ascent-descent box sits on the middle of the cell: capitals and small
    // letters then look centred in the line the text lays out.
    const float baseline = m_cell * 0.5f + (ascent + descent) * 0.5f * scaleY;
    const float outline = style.outline * m_cell;
    // An outline widens each glyph's advance by one radius, not two: neighbouring outlines may then
    // meet, but one never reaches into the next glyph's fill, and the text keeps the face's spacing.

    int spaceAdvance = 0, spaceBearing = 0;
    stbtt_GetCodepointHMetrics(&info, ' ', &spaceAdvance, &spaceBearing);
    const uint16_t blankWidth = ToMetric((spaceAdvance * scaleX + outline) / m_cell);

    std::vector<float> fill(size_t(m_cell) * m_cell);
    std::vector<unsigned char> bitmap;
    for (int g = 0; g < 256; ++g)
    {
        if (g == kStarCoin || g == kStar)
        {
            std::vector<float> colour;
            const float share = g == kStarCoin ? DrawStarCoin(m_cell, colour) : DrawStar(m_cell, colour);
            PutColour(g, colour);
            m_widths[g] = ToMetric(share);
            continue;
        }
        const uint32_t cp = CodePoint(uint8_t(g));
        const int index = cp ? stbtt_FindGlyphIndex(&info, int(cp)) : 0;
        if (index == 0)
        {
            m_widths[g] = blankWidth;
            continue;
        }
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
        const float advancePx = advance * scaleX;
        // The game centres each glyph's width in its cell, so the pen starts where that puts it.
        const float penX = (m_cell - advancePx) * 0.5f;
        const int baseX = int(std::floor(penX));
        const int baseY = int(std::floor(baseline));
        const float shiftX = penX - baseX, shiftY = baseline - baseY;
        int x0, y0, x1, y1;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, index, scaleX, scaleY, shiftX, shiftY, &x0, &y0, &x1, &y1);
        const int w = x1 - x0, h = y1 - y0;
        std::fill(fill.begin(), fill.end(), 0.0f);
        if (w > 0 && h > 0)
        {
            bitmap.assign(size_t(w) * h, 0);
            stbtt_MakeGlyphBitmapSubpixel(&info, bitmap.data(), w, h, w, scaleX, scaleY, shiftX, shiftY,
                                          index);
            // One texel of every cell edge stays empty so filtering never bleeds into a neighbour.
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                {
                    const int cx = baseX + x0 + x, cy = baseY + y0 + y;
                    if (cx >= 1 && cy >= 1 && cx < m_cell - 1 && cy < m_cell - 1)
                        fill[size_t(cy) * m_cell + cx] = bitmap[size_t(y) * w + x] / 255.0f;
                }
        }
        PutCoverage(g, fill, outline);
        m_widths[g] = ToMetric((advancePx + outline) / m_cell);
    }
    return true;
}

// Writes a white glyph of coverage `fill` with a dark outline of the given radius in texels.
void GlyphSheet::PutCoverage(int glyph, const std::vector<float>& fill, float outlineRadius)
{
    const int reach = int(std::ceil(outlineRadius)) + 1;
    const int left = (glyph % kGrid) * m_cell, top = (glyph / kGrid) * m_cell;
    for (int y = 0; y < m_cell; ++y)
        for (int x = 0; x < m_cell; ++x)
        {
            const float f = fill[size_t(y) * m_cell + x];
            float ring = 0;
            if (outlineRadius > 0)
                for (int dy = -reach; dy <= reach; ++dy)
                    for (int dx = -reach; dx <= reach; ++dx)
                    {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= m_cell || ny >= m_cell)
                            continue;
                        const float reachShare =
                            std::clamp(outlineRadius + 0.5f - std::hypot(float(dx), float(dy)), 0.0f, 1.0f);
                        ring = std::max(ring, fill[size_t(ny) * m_cell + nx] * reachShare);
                    }
            if (x < 1 || y < 1 || x >= m_cell - 1 || y >= m_cell - 1)
                ring = 0;
            const float alpha = f + ring * (1 - f);
            uint8_t* texel = &m_picture.rgba[(size_t(top + y) * m_picture.width + left + x) * 4];
            // Empty texels of an outlined font are black, of a plain one white, so that filtering at
            // the glyph edge blends towards the colour the edge already has.
            const float grey = alpha > 0 ? f / alpha : (outlineRadius > 0 ? 0.0f : 1.0f);
            texel[0] = texel[1] = texel[2] = uint8_t(std::lround(grey * 255));
            texel[3] = uint8_t(std::lround(alpha * 255));
        }
}

// Writes a premultiplied colour picture into the glyph's cell.
void GlyphSheet::PutColour(int glyph, const std::vector<float>& premultiplied)
{
    const int left = (glyph % kGrid) * m_cell, top = (glyph / kGrid) * m_cell;
    for (int y = 0; y < m_cell; ++y)
        for (int x = 0; x < m_cell; ++x)
        {
            const float* src = &premultiplied[(size_t(y) * m_cell + x) * 4];
            uint8_t* texel = &m_picture.rgba[(size_t(top + y) * m_picture.width + left + x) * 4];
            const float a = src[3];
            for (int k = 0; k < 3; ++k)
                texel[k] = uint8_t(std::lround(std::clamp(a > 0 ? src[k] / a : 0.0f, 0.0f, 1.0f) * 255));
            texel[3] = uint8_t(std::lround(std::clamp(a, 0.0f, 1.0f) * 255));
        }
}

bool WritePng(const Picture& picture, const std::string& path)
{
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png(path.c_str(), picture.width, picture.height, 4, picture.rgba.data(),
                        picture.width * 4))
    {
        fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

bool WriteMetrics(const std::vector<uint16_t>& widths, const std::string& path)
{
    std::ofstream out(path, std::ios::binary);
    for (uint16_t w : widths)
    {
        const char bytes[2] = {char(w & 0xFF), char(w >> 8)};
        out.write(bytes, 2);
    }
    if (!out)
    {
        fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace fontgen
