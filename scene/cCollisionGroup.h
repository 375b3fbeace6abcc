// cCollisionGroup.h -- a named set of physics entities
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cSearchable.h"

class cPhysicsEntity;

// A named list of member entities, in the order they joined, each once. The members are not owned,
// and an entity leaves before it is deleted. The engine defines the group but makes none: collision
// filtering goes by the interpreter's script groups.
class cCollisionGroup : public cSearchable
{
  public:
    cCollisionGroup() = default;
    explicit cCollisionGroup(const cString& name) : cSearchable(name) {}

    // False when the entity is already a member (or null).
    bool AddMember(cPhysicsEntity* entity);
    // Removes that very entity; false when it is no member.
    bool RemoveMember(const cPhysicsEntity* entity);
    bool HasMember(const cPhysicsEntity* entity) const
    {
        return mMembers.Contains(const_cast<cPhysicsEntity*>(entity));
    }
    int32_t GetMemberCount() const { return mMembers.Count(); }
    cPhysicsEntity* GetMember(int32_t i) const { return mMembers.At(i); }
    void Clear() { mMembers.Clear(); }

  private:
    cArray<cPhysicsEntity*> mMembers{16};
};
