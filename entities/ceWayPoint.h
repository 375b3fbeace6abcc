// ceWayPoint.h -- a marker body for paths (an editing aid; the game builds none)
#pragma once
#include "scene/cBody.h"

// Class name "WAYPOINT".
class ceWayPoint : public cBody
{
  public:
    ceWayPoint();

    cBody* Spawn(const cString& name) override;
};
