// Characters.h -- the story's characters, drawn where the talk portraits and the story pictures want them
#pragma once

#include "Canvas.h"

namespace texgen
{

// Draws character who (0 Maren the turtle, 1 Professor Octavo, 2 Captain Pinch, 3 Puff, 4 Lumi the
// jellyfish, 5 Sela the seal, 6 Oriel the whale) over a 320 x 200 canvas, without the water behind.
void DrawCharacter(Canvas& c, int who);

// Story pictures fade out at their edges so they sit softly over the panels and the water behind.
void SoftEdges(Canvas& c, float margin);

} // namespace texgen
