// ceWayPoint.cpp -- a marker body for paths (an editing aid; the game builds none)
#include "entities/ceWayPoint.h"

#include "kernel/cProperty.h"

// Makes a body that adds four stored numbers and two group memberships to cBody. The two property
// hooks pass other ids on, so a write to one of the four sets off nothing here.
ceWayPoint::ceWayPoint()
{
    SetType("WAYPOINT");
    RegisterCommands();
    RegisterProperty(kPropIsSeedPlace, 0.0f, 0, "IsSeedPlace");
    RegisterProperty(kPropIsBugStart, 0.0f, 0, "IsBugStart");
    RegisterProperty(kPropIsHidden, 0.0f, 0, "IsHidden");
    RegisterProperty(kPropJarWaypointId, 0.0f, 0, "JarWaypointID");
}

void ceWayPoint::UpdateProperty(cProperty* property)
{
    // Ids 23 to 26 stop here, while 22 and 27 go on to cBody; the range test needs the four ids to
    // stay contiguous.
    if (property->GetId() < kPropIsSeedPlace || property->GetId() > kPropJarWaypointId)
        cBody::UpdateProperty(property);
}

void ceWayPoint::CommitProperty(cProperty* property)
{
    if (property->GetId() < kPropIsSeedPlace || property->GetId() > kPropJarWaypointId)
        cBody::CommitProperty(property);
}

void ceWayPoint::Init()
{
    JoinGroup("Nulls");
    JoinGroup("WayPoints");
}

cBody* ceWayPoint::Spawn(const cString& name)
{
    ceWayPoint* point = new ceWayPoint();
    point->SetName(name);
    return point;
}
