// cFont.h -- a loaded font: its glyph texture and the width of each glyph as a share of its cell
#pragma once
#include <cstdint>

#include "kernel/cString.h"

class cTexture;

// Owned by the GUI layer's font list. The texture belongs to the resource manager, which keeps it
// even while no model uses it.
class cFont
{
  public:
    // Glyphs a font can describe: 256 in the standard grid of 16 x 16 cells, 1024 in the 32 x 32
    // grid of the language modes 4 and 7.
    static constexpr int32_t kMaxGlyphs = 1024;

    // Always succeeds: a missing texture or metrics file leaves the font without picture or with
    // every width 1.0. Reads "fontmetrics/" + name + ".vfm": little-endian 16-bit widths in 64ths
    // of a cell, 256 of them (1024 in the wide-grid language modes); bytes beyond are ignored.
    void Load(const cString& name);

    const cString& GetName() const { return mName; }
    cTexture* GetTexture() const { return mTexture; }
    // The glyph's width as a share of its cell; 1.0 for a glyph outside the table.
    float GetWidth(int32_t glyph) const { return glyph >= 0 && glyph < kMaxGlyphs ? mWidths[glyph] : 1.0f; }
    // For metrics made in memory.
    void SetWidth(int32_t glyph, float width)
    {
        if (glyph >= 0 && glyph < kMaxGlyphs)
            mWidths[glyph] = width;
    }

    // The language number selects the wide grid: 4 and 7.
    static bool IsWideGrid(int32_t language) { return language == 4 || language == 7; }

  private:
    cString mName;
    cTexture* mTexture = nullptr;
    float mWidths[kMaxGlyphs];
};
