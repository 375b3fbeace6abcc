// cGroup.cpp -- named module groups that allow members of equal name
#include "kernel/cGroup.h"

#include <cstring>

#include "kernel/cModule.h"

cGroup::cGroup(const cString& name) : cSearchable(name) {}

cGroup::~cGroup()
{
    mMembers.Free();
}

int32_t cGroup::LowerBound(const char* name) const
{
    int32_t lo = 0, hi = mMembers.Count();
    while (lo < hi)
    {
        int32_t mid = (lo + hi) / 2;
        if (std::strcmp(mMembers.At(mid)->GetName().CStr(), name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int32_t cGroup::UpperBound(const char* name) const
{
    int32_t lo = 0, hi = mMembers.Count();
    while (lo < hi)
    {
        int32_t mid = (lo + hi) / 2;
        if (std::strcmp(mMembers.At(mid)->GetName().CStr(), name) <= 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

int32_t cGroup::IndexOf(const cModule* module) const
{
    // The run of the module's current name is searched first; a member whose name was changed behind
    // the group's back is still found by the full scan.
    const char* name = module->GetName().CStr();
    int32_t end = UpperBound(name);
    for (int32_t i = LowerBound(name); i < end; ++i)
        if (mMembers.At(i) == module)
            return i;
    for (int32_t i = 0; i < mMembers.Count(); ++i)
        if (mMembers.At(i) == module)
            return i;
    return -1;
}

void cGroup::InsertMember(cModule* module)
{
    mMembers.InsertAt(UpperBound(module->GetName().CStr()), module);
}

void cGroup::EraseMember(cModule* module)
{
    int32_t index = IndexOf(module);
    if (index >= 0)
        mMembers.RemoveAt(index);
}

void cGroup::AddMember(cModule* module)
{
    module->JoinGroup(this);
}

void cGroup::RemoveMember(cModule* module)
{
    module->LeaveGroup(this);
}

cModule* cGroup::FindMember(const char* name) const
{
    int32_t index = LowerBound(name);
    if (index < mMembers.Count() && std::strcmp(mMembers.At(index)->GetName().CStr(), name) == 0)
        return mMembers.At(index);
    return nullptr;
}
