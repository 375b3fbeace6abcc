// ceWayPoint.h -- a marker body for paths (an editing aid; the game builds none)
#pragma once
#include <cstdint>

#include "scene/cBody.h"

// Class name "WAYPOINT": joins "Nulls" and "WayPoints" at Init and keeps the number properties
// "IsSeedPlace", "IsBugStart", "IsHidden" and "JarWaypointID" as they are written.
class ceWayPoint : public cBody
{
  public:
    enum : int32_t
    {
        kPropIsSeedPlace = 23,
        kPropIsBugStart = 24,
        kPropIsHidden = 25,
        kPropJarWaypointId = 26,
    };

    ceWayPoint();

    void UpdateProperty(cProperty* property) override;
    void CommitProperty(cProperty* property) override;
    void Init() override;
    cBody* Spawn(const cString& name) override;
};
