// ceGrid.h -- a fixed plane body with a grid model (an editing aid; the game builds none)
#pragma once
#include <cstdint>

#include "scene/cpPlane.h"

class cGrid;

// Class name "GRID": a global, not dynamic plane that collides, in "Helpers" and "PhysicsEntities"
// from Init. Its properties "Size" (half the line count), "Spacing", "HighlightEvery" and the colours
// "Color" and "ColorHighlight" (hexadecimal texts) shape its grid model.
class ceGrid : public cpPlane
{
  public:
    enum : int32_t
    {
        kPropSize = 26,
        kPropSpacing = 27,
        kPropHighlightEvery = 28,
        kPropColor = 29,
        kPropColorHighlight = 30,
    };

    ceGrid();

    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    void Init() override;
    cBody* Spawn(const cString& name) override;

    cGrid* GetGrid() const { return mGrid; }

  private:
    cGrid* mGrid = nullptr;
};
