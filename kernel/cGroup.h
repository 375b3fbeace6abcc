// cGroup.h -- a named set of modules, kept by the interpreter
#pragma once
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cSearchable.h"

class cModule;

// Members are held in name order (for lookups and a stable walk by index) but, unlike a named list,
// two members may share a name: joining a group never renames a module, since that would break the
// order of its parent's child list. Members of equal name keep their order of joining. The members
// are not owned. Modules join and leave through cModule::JoinGroup and cModule::LeaveGroup, which keep
// the module's own group list in step; a member renamed later is re-sorted by cModule::SetName.
class cGroup : public cSearchable
{
  public:
    explicit cGroup(const cString& name);
    ~cGroup() override;

    // Adds the module after the members of the same name and the group to the module's group list; a
    // module already in the group is not added again. Same as module->JoinGroup(GetName()).
    void AddMember(cModule* module);
    // Removes that very module (found by identity, so also after a rename) and the group from the
    // module's group list.
    void RemoveMember(cModule* module);
    bool HasMember(const cModule* module) const { return IndexOf(module) >= 0; }
    // The first member of exactly that name, or null.
    cModule* FindMember(const char* name) const;

    const cArray<cModule*>& GetMembers() const { return mMembers; }
    int32_t GetMemberCount() const { return mMembers.Count(); }
    cModule* GetMember(int32_t i) const { return mMembers.At(i); }

  private:
    friend class cModule;
    // The member list alone; cModule keeps its own group list in step.
    void InsertMember(cModule* module);
    void EraseMember(cModule* module);
    // First index whose member's name is not below name (the name's run starts there).
    int32_t LowerBound(const char* name) const;
    int32_t UpperBound(const char* name) const;
    int32_t IndexOf(const cModule* module) const;

    cArray<cModule*> mMembers{16};
};
