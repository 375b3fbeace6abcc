// Lettering.h -- the game's own rounded stroke capitals for titles and logos
#pragma once

#include "Shapes.h"

#include <string>

namespace texgen
{

// A line of capitals drawn as round-ended strokes. Letters that have no drawing are left as spaces.
struct Lettering
{
    Field shape;      // distance to the strokes, their thickness included
    float width = 0;  // of the whole line, in pixels
    float left = 0;   // x of the line's left end
    float top = 0;    // y of the capitals' top
    float height = 0; // cap height
};

// Sets text centred on cx with its capitals from top to top + capHeight. weight is the stroke
// thickness as a share of the cap height; tracking the extra room between letters, likewise.
Lettering Letter(const std::string& text, float cx, float top, float capHeight, float weight = 0.16f,
                 float tracking = 0.18f);

} // namespace texgen
