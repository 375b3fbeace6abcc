// GlyphSheet.h -- one font's glyph texture (16 x 16 square cells) and its per-glyph widths
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen
{

// How one of the game's fonts is drawn from a TrueType face.
struct FontStyle
{
    std::string name; // the game's font name ("system", "menufont_01", ...)
    std::string face; // TrueType file
    int textureSize;  // power of two; cells are textureSize / 16 texels square
    float em;         // em height as a share of the cell height
    float stretch;    // horizontal scale over the vertical one
    float outline;    // dark outline radius as a share of the cell, 0 for none
};

// Straight (not premultiplied) RGBA texels, row 0 at the top.
struct Picture
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

class GlyphSheet
{
  public:
    // Draws all 256 glyphs of the code page; false (with a message on stderr) when the face is unusable.
    bool Build(const FontStyle& style);

    const Picture& GetPicture() const { return m_picture; }

    // Width of each glyph in 64ths of its cell, as the metrics file stores them.
    const std::vector<uint16_t>& GetWidths() const { return m_widths; }

  private:
    void PutCoverage(int glyph, const std::vector<float>& fill, float outlineRadius);
    void PutColour(int glyph, const std::vector<float>& premultiplied);

    int m_cell = 0;
    Picture m_picture;
    std::vector<uint16_t> m_widths;
};

// Writes a PNG file; false on failure.
bool WritePng(const Picture& picture, const std::string& path);

// Writes the metrics file: the widths as unsigned 16-bit little-endian values, nothing else.
bool WriteMetrics(const std::vector<uint16_t>& widths, const std::string& path);

} // namespace fontgen
