// ceGrid.h -- a fixed plane body with a grid model (an editing aid; the game builds none)
#pragma once
#include "scene/cpPlane.h"

// Class name "GRID": global, not dynamic.
class ceGrid : public cpPlane
{
  public:
    ceGrid();

    cBody* Spawn(const cString& name) override;
};
