// Icons.h -- the two picture glyphs of the game's texts: the star coin and the star
#pragma once

#include <vector>

namespace fontgen
{

// Each fills a cell x cell buffer of premultiplied RGBA floats (0..1) and returns the glyph's
// visible width as a share of the cell.
float DrawStarCoin(int cell, std::vector<float>& rgba);
float DrawStar(int cell, std::vector<float>& rgba);

} // namespace fontgen
