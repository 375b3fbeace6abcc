// cCollisionGroup.cpp -- a named set of physics entities
#include "scene/cCollisionGroup.h"

// Membership compares pointers, and refusing repeats here means one removal is enough.
bool cCollisionGroup::AddMember(cPhysicsEntity* entity)
{
    if (!entity || HasMember(entity))
        return false;
    mMembers.PushBack(entity);
    return true;
}

bool cCollisionGroup::RemoveMember(const cPhysicsEntity* entity)
{
    // Null gives false, since AddMember lets none in.
    return mMembers.RemoveValue(const_cast<cPhysicsEntity*>(entity)) > 0;
}
