// main.cpp -- tidewyn_fontgen: draws the game's fonts and their metrics from free TrueType faces
#include "GlyphSheet.h"

#include <cstdio>
#include <filesystem>

// Usage: tidewyn_fontgen <face folder> <staging folder>
// Writes <staging>/textures/fonts/<name>.png (the texture the game asks for as "fonts/<name>") and
// <staging>/fontmetrics/<name>.vfm for every font the game names.
int main(int argc, char** argv)
{
    if (argc != 3)
    {
        fprintf(stderr, "usage: %s <face folder> <staging folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path faces = argv[1];
    const std::filesystem::path root = argv[2];
    const fontgen::FontStyle styles[] = {
        // The console's font: monospaced and pre-stretched, since the console draws 16 x 24 cells.
        {"system", (faces / "DejaVuSansMono.ttf").string(), 512, 0.78f, 1.35f, 0.035f},
        // A little narrower than the face, so that an episode's name of two short words fits its panel.
        {"menufont_01", (faces / "DejaVuSans-Bold.ttf").string(), 1024, 0.62f, 0.96f, 0.05f},
        {"menufont_02", (faces / "DejaVuSerif-Bold.ttf").string(), 1024, 0.62f, 1.0f, 0.025f},
        {"taskfont_01", (faces / "DejaVuSansCondensed-Bold.ttf").string(), 1024, 0.64f, 1.0f, 0.04f},
    };
    std::error_code ec;
    std::filesystem::create_directories(root / "textures" / "fonts", ec);
    std::filesystem::create_directories(root / "fontmetrics", ec);
    for (const fontgen::FontStyle& style : styles)
    {
        fontgen::GlyphSheet sheet;
        if (!sheet.Build(style) ||
            !fontgen::WritePng(sheet.GetPicture(),
                               (root / "textures" / "fonts" / (style.name + ".png")).string()) ||
            !fontgen::WriteMetrics(sheet.GetWidths(),
                                   (root / "fontmetrics" / (style.name + ".vfm")).string()))
            return 1;
    }
    printf("fontgen: %zu fonts written to %s\n", std::size(styles), root.string().c_str());
    return 0;
}
