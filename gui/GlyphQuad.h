// GlyphQuad.h -- one glyph of a text mesh: a quad showing one cell of a font's square glyph grid
#pragma once
#include <cstdint>

#include "kernel/cColor.h"

class cModel;

// Where a glyph lies and how it is coloured: a vertical gradient from the top colour to the bottom
// colour over the cell of glyph in a grid of grid x grid cells (column glyph mod grid, row glyph div
// grid, row 0 at the top of the texture).
struct cGlyphQuad
{
    float left, top, right, bottom, z;
    cColor topColour, bottomColour;
    int32_t glyph;
    int32_t grid;
};

// Writes the quad as number slot of a mesh of position, colour and texture coordinate vertices:
// vertices 4 x slot on (top left, top right, bottom left, bottom right) and indices 6 x slot on, the
// triangles (0, 1, 2) and (3, 2, 1). The mesh must have room for it.
void WriteGlyphQuad(cModel& mesh, int32_t slot, const cGlyphQuad& quad);
