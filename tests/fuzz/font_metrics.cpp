// font_metrics.cpp -- fuzzes the ".vfm" font metrics reader in both grids, and text measured with them
#include "FuzzSupport.h"
#include "gui/cFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::GetServices();
    if (size > 1 << 16)
        return 0;
    fuzz::WriteInput(fuzz::Folder() / "data" / "fontmetrics" / "fuzz.vfm", data, size);
    const int32_t oldLanguage = gLanguage;
    for (int32_t language : {0, 4})
    {
        gLanguage = language;
        cFont font;
        font.Load("fuzz");
        const int32_t glyphs = cFont::IsWideGrid(language) ? cFont::kMaxGlyphs : 256;
        for (int32_t glyph = -1; glyph <= cFont::kMaxGlyphs; ++glyph)
        {
            // Each width is a whole 16-bit value in 64ths, and glyphs past the file (or the grid) keep 1.
            const float width = font.GetWidth(glyph);
            const bool covered = glyph >= 0 && glyph < glyphs && size_t(glyph) * 2 + 1 < size;
            if (!(width >= 0.0f && width <= 65535.0f / 64.0f) || (!covered && width != 1.0f))
                __builtin_trap();
        }
    }
    gLanguage = oldLanguage;
    return 0;
}
