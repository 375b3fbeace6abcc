// cModule.h -- base of every scripted object: the module tree, properties, groups and script export
//
// How a scripted class is written (the whole scripted surface of a class sits at the top of its file):
//
//     // cThing.cpp
//     enum { kCmdSpin = 1, kCmdStop = 2 };            // ids that ExecuteCommand switches on
//     enum { kPropSpeed = 1, kPropLabel = 2 };        // ids that Update/CommitProperty switch on
//     const cCommandTemplate kThingCommands[] = {
//         {kCmdSpin, "spin 1.0"},                     // name, then the default arguments
//         {kCmdStop, "stop"},
//     };
//
//     cThing::cThing()
//     {
//         SetType("THING");                           // capitals; commands are kept per type name
//         if (NeedsCommands())                        // only the first object of a type registers
//         {
//             cBase::AddBaseCommands(*this);          // a base's commands again, under our type
//             AddCommands(kThingCommands);
//         }
//         RegisterProperty(kPropSpeed, 1.0f, 0, "Speed");
//         RegisterStringProperty(kPropLabel, 0, "Label", "");
//     }
//
//     void cThing::ExecuteCommand(cCommand* command)
//     {
//         switch (command->GetId())
//         {
//         case kCmdSpin: mSpin = command->GetArgument(0)->GetValue(); break; // defaults are filled in
//         case kCmdStop: mSpin = 0.0f; break;
//         default: cBase::ExecuteCommand(command);     // what we do not handle goes to the base
//         }
//     }
//
//     void cThing::UpdateProperty(cProperty* p)        // live state into the property, before a read
//     {
//         if (p->GetId() == kPropSpeed) p->SetValue(mSpeed, 0); else cBase::UpdateProperty(p);
//     }
//
//     void cThing::CommitProperty(cProperty* p)        // the property's new value into live state
//     {
//         if (p->GetId() == kPropSpeed) mSpeed = p->GetValue(0); else cBase::CommitProperty(p);
//     }
//
// Commands are looked up by the exact type of the target, so a derived class registers its bases'
// commands again under its own type (each base offers a static routine for that) and passes the ids it
// does not know to its base's ExecuteCommand. A float property set from a line with several values is
// committed once per value, in index order, so CommitProperty must accept partial updates. Ids below
// 0 are plain stored values: neither Update nor Commit is called for them. Ids 0 go to cModule (the
// name) in every override.
//
// Ownership: a module does not own its children; whoever creates a module deletes it. A module that is
// deleted takes itself out of its parent's child list and out of every group, so delete children with
// DeleteChildModules (or one by one: `while (GetChildCount()) delete GetChild(0);`), never by walking
// the list by index while deleting. Module names are unique among siblings: attaching or renaming into
// a taken name raises the name's trailing number (Body, Body1, Body2).
#pragma once
#include <cstddef>
#include <cstdint>

#include "kernel/cArray.h"
#include "kernel/cGroup.h"
#include "kernel/cNamedList.h"
#include "kernel/cProperty.h"
#include "kernel/cString.h"

class cCommand;
class cModuleWatch;

// One command a class offers: the id its ExecuteCommand switches on and the template line (the name,
// then the default arguments).
struct cCommandTemplate
{
    int32_t id;
    const char* text;
};

class cModule : public cSearchable
{
  public:
    cModule();
    cModule(const cModule&) = delete;
    cModule& operator=(const cModule&) = delete;

    // Virtual operations, in this order.
    ~cModule() override;
    // With a parent the module is taken out of the parent's child list, renamed and put back, so a
    // name taken among the siblings gets its trailing number raised. Groups re-sort the module too.
    void SetName(const cString& name) override;
    // Runs one parsed command addressed to this module (defaults already filled in). Does nothing.
    virtual void ExecuteCommand(cCommand* command);
    // Copies live state into the property before it is read. Id 0 is the name.
    virtual void UpdateProperty(cProperty* property);
    // Applies the property's new value. Id 0 renames the module.
    virtual void CommitProperty(cProperty* property);
    // One setproperty line per property, in key order, "Name" included.
    virtual cString PropertiesToScript();
    // Script that rebuilds this module's state and, with recurse, its persisting subtree; empty when
    // the module does not persist. Lines are prefixed by indent.
    virtual cString TreeToScript(const cString& indent, bool recurse);

    // Tree.
    // Inserts into the parent's child list (the name may be raised) and sets the parent.
    void AttachTo(cModule* parent);
    void AttachAs(cModule* parent, const cString& name);
    // Takes the child out of the child list; the child keeps its parent pointer (which is cleared
    // should this module be deleted first).
    void RemoveChild(cModule* child);
    cModule* FindChild(const char* name) const;
    cModule* FindChild(const cString& name) const { return FindChild(name.CStr()); }
    // restart true: the first child; otherwise the next one; null past the end.
    cModule* GetNextChild(bool restart);
    int32_t GetChildCount() const { return mChildren.Count(); }
    cModule* GetChild(int32_t i) const { return static_cast<cModule*>(mChildren.At(i)); }
    const cNamedList& GetChildren() const { return mChildren; }
    cModule* GetParent() const { return mParent; }
    void SetParent(cModule* parent);
    const cString& GetType() const { return mType; }
    void SetType(const cString& type) { mType = type; }
    void SetPersist(bool persist = true) { mPersist = persist; }
    bool IsPersist() const { return mPersist; }

    // Log through the log call with this module's name and type.
    void Log(int32_t level, const cString& text) const;
    // A line run by the interpreter with this module as its target. True only for "terminate".
    bool ExecuteLine(const char* line);
    bool ExecuteLine(const cString& line) { return ExecuteLine(line.CStr()); }
    // A script file run with this module as the current module meanwhile. False when not run.
    bool RunFile(const cString& name);

    // Command registration (see the header comment). All do nothing without an interpreter.
    // True when this module's type has no commands (nor constants) yet: the first object of a type.
    bool NeedsCommands() const;
    void AddCommand(int32_t id, const char* text) const;
    void AddCommands(const cCommandTemplate* table, size_t count) const;
    template <size_t N> void AddCommands(const cCommandTemplate (&table)[N]) const { AddCommands(table, N); }
    // A named constant of this type: an argument written as its name reads as the value.
    void AddConstant(int32_t value, const char* text) const;

    // Groups. JoinGroup returns the group (created on demand); null without an interpreter.
    cGroup* JoinGroup(const cString& name);
    cGroup* JoinGroup(cGroup* group);
    void LeaveGroup(const cString& name);
    void LeaveGroup(cGroup* group);
    bool IsInGroup(const char* name) const;
    bool IsInGroup(const cString& name) const { return IsInGroup(name.CStr()); }
    const cNamedList& GetGroups() const { return mGroups; }

    // Properties. Names are exact and case-sensitive; failures log and give a neutral result. These
    // members are the one form of the accessors, for every caller: module->GetProperty(name, index),
    // SetProperty(name, value, index) with the value before its index, GetStringProperty(name),
    // SetStringProperty(name, text) and GetHexProperty(name) (colours), each also taking a cString name.
    cProperty* RegisterStringProperty(int32_t id, int32_t sortKey, const cString& name, const cString& text);
    cProperty* RegisterProperty(int32_t id, float value, int32_t sortKey, const cString& name);
    cProperty* FindProperty(const char* name) const;
    const cString& GetStringProperty(const char* name);
    void SetStringProperty(const char* name, const cString& text);
    float GetProperty(const char* name, int32_t index = 0);
    void SetProperty(const char* name, float value, int32_t index = 0);
    void SetProperty(const char* name, int32_t index, float value) = delete;
    uint32_t GetHexProperty(const char* name);
    bool IsStringProperty(const char* name) const;
    const cNamedList& GetProperties() const { return mProperties; }
    const cString& GetStringProperty(const cString& name) { return GetStringProperty(name.CStr()); }
    void SetStringProperty(const cString& name, const cString& text) { SetStringProperty(name.CStr(), text); }
    float GetProperty(const cString& name, int32_t index = 0) { return GetProperty(name.CStr(), index); }
    void SetProperty(const cString& name, float value, int32_t index = 0)
    {
        SetProperty(name.CStr(), value, index);
    }
    uint32_t GetHexProperty(const cString& name) { return GetHexProperty(name.CStr()); }
    bool IsStringProperty(const cString& name) const { return IsStringProperty(name.CStr()); }

    // The child of that name given as bytes (a path segment), or null.
    cModule* FindChild(const char* name, size_t length) const;

    // Watches on this module (cWatch.h), cleared when it is deleted.
    void AddWatch(cModuleWatch* watch) { mWatches.PushBack(watch); }
    void RemoveWatch(cModuleWatch* watch) { mWatches.RemoveValue(watch); }

  protected:
    // Deletes every child, in list order, each through its virtual destructor (so each deletes its
    // own subtree as its class does), and leaves the child list empty.
    void DeleteChildModules();
    // Every watch on this module turns null: at deletion, or earlier for a module that leaves play
    // while it still exists (a killed orbel must not be collected by a projectile later).
    void ClearWatches();

  private:
    // Index of that very child in the child list, or -1.
    int32_t IndexOfChild(const cModule* child) const;
    // Takes the child out of the list by identity; false when it was not there.
    bool TakeOutChild(cModule* child);
    void ForgetReleased(cModule* child) { mReleased.RemoveValue(child); }
    // Refreshes a property before a read.
    void Refresh(cProperty* property);

    cString mType = "UNKNOWN";
    cNamedList mChildren;
    cNamedList mProperties;
    cString mEmptyText;
    cModule* mParent = nullptr;
    int32_t mChildCursor = 0;
    cNamedList mGroups;
    bool mPersist = false;
    // Modules taken out by RemoveChild that still name this one as parent, so that deleting this one
    // can clear their pointers.
    cArray<cModule*> mReleased{16};
    cArray<cModuleWatch*> mWatches{16};
};
