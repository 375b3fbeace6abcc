// GlyphQuad.cpp -- writing one glyph quad into a text mesh
#include "gui/GlyphQuad.h"

#include "graphics/cModel.h"

// Fills one slot's vertices and indices at offsets taken from the slot number alone, so a slot can
// be rewritten without touching its neighbours. The grid must not be 0; with grid 16, glyph 65
// gives u = 0.0625, v = 0.25.
void WriteGlyphQuad(cModel& mesh, int32_t slot, const cGlyphQuad& q)
{
    const float cell = 1.0f / float(q.grid);
    const float u = float(q.glyph % q.grid) * cell, v = float(q.glyph / q.grid) * cell;
    cVertexColorTex* vertex = mesh.Vertices<cVertexColorTex>() + slot * 4;
    vertex[0] = {q.left, q.top, q.z, q.topColour, u, v};
    vertex[1] = {q.right, q.top, q.z, q.topColour, u + cell, v};
    vertex[2] = {q.left, q.bottom, q.z, q.bottomColour, u, v + cell};
    vertex[3] = {q.right, q.bottom, q.z, q.bottomColour, u + cell, v + cell};
    const uint32_t base = uint32_t(slot) * 4;
    const uint32_t corners[6] = {0, 1, 2, 3, 2, 1};
    for (int32_t k = 0; k < 6; ++k)
        mesh.SetIndex(0, slot * 6 + k, base + corners[k]);
}
