// cModule.cpp -- the module tree, properties, groups and the generic script writers
#include "kernel/cModule.h"
#include "kernel/cWatch.h"

#include <cstring>
#include <string>

#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cInterpreter.h"

namespace
{
// Three-way comparison of a name with bytes, in the order of the named lists (strcmp on unsigned
// bytes, a prefix first).
int CompareName(const cString& name, const char* bytes, size_t length)
{
    // The bytes need no terminating zero, so a segment can be compared in place inside a longer
    // path.
    size_t nameLength = size_t(name.Length());
    int c = std::memcmp(name.CStr(), bytes, nameLength < length ? nameLength : length);
    if (c != 0)
        return c;
    // Reached when the shared part is equal: "Body" against "Body1" agrees over four bytes, and 4
    // < 5 gives -1.
    return nameLength < length ? -1 : nameLength > length ? 1 : 0;
}

// TreeToScript leaves out children of these types together with everything below them, because it
// does not descend into them.
bool IsSkippedChildType(const cString& type)
{
    return type.IsEqualText("PROJECTILE") || type.IsEqualText("TEXTHOLDER") ||
           type.IsEqualText("PARTICLEHOLDER") || type.IsEqualText("CAMERA");
}

// One property as a setproperty line: sp "name" "text", or sp "name" and the values with ten
// decimals. withEmpty false skips string properties with an empty text.
void AppendPropertyLine(std::string& out, const cString& indent, const cProperty& property, bool withEmpty)
{
    if (property.IsString())
    {
        if (!withEmpty && property.GetText().Length() == 0)
            return;
        out.append(indent.CStr());
        out.append("sp ");
        out.append(cCommand::QuoteText(property.GetScriptName()).CStr());
        out.push_back(' ');
        out.append(cCommand::QuoteText(property.GetText()).CStr());
        out.append("\r\n");
        return;
    }
    // Without values there is nothing to set, so no line is written instead of one holding just
    // the name.
    if (property.GetValueCount() == 0)
        return;
    out.append(indent.CStr());
    out.append("sp ");
    out.append(cCommand::QuoteText(property.GetScriptName()).CStr());
    for (int32_t i = 0; i < property.GetValueCount(); ++i)
    {
        out.push_back(' ');
        out.append(cString::FromFloat(property.GetValue(i), 0, 10).CStr());
    }
    out.append("\r\n");
}
} // namespace

cModule::cModule()
{
    mName = "Unnamed";
    // Id 0 ties this property to mName through UpdateProperty and CommitProperty; its stored text
    // stays empty until the first refresh.
    RegisterStringProperty(0, 0, "Name", cString());
}

cModule::~cModule()
{
    // Watches turn null before anything is taken apart, so their holders cannot reach a
    // half-destroyed module.
    ClearWatches();
    if (gInterpreter)
        gInterpreter->ForgetModule(this);
    // The loop ends because LeaveGroup removes the entry from mGroups. That needs group names to
    // be unique in the list, which JoinGroup ensures by refusing a second group of a held name.
    while (mGroups.Count() > 0)
        LeaveGroup(static_cast<cGroup*>(mGroups.At(mGroups.Count() - 1)));
    if (mParent)
    {
        // The module may sit in the parent's child list or, after RemoveChild or SetParent, in its
        // released list; both must drop the pointer.
        mParent->TakeOutChild(this);
        mParent->ForgetReleased(this);
    }
    // The children are not ours to delete, but none may keep following a pointer to us.
    for (int32_t i = 0; i < mChildren.Count(); ++i)
        if (GetChild(i)->mParent == this)
            GetChild(i)->mParent = nullptr;
    for (cModule* child : mReleased)
        if (child->mParent == this)
            child->mParent = nullptr;
    mChildren.Free();
    mReleased.Free();
    // Properties are created by the Register methods and owned here, so they are deleted, while
    // children and groups are merely let go.
    mProperties.DeleteAll();
    mProperties.Free();
    mGroups.Free();
}

void cModule::ClearWatches()
{
    // The watches themselves belong to others; they are only told that their module is gone.
    for (cModuleWatch* watch : mWatches)
        watch->mModule = nullptr;
    mWatches.Free();
}

void cModule::SetName(const cString& name)
{
    // Every list keyed by the name lets go of the module first and takes it back under the new name.
    for (int32_t i = 0; i < mGroups.Count(); ++i)
        static_cast<cGroup*>(mGroups.At(i))->EraseMember(this);
    if (mParent)
    {
        mParent->TakeOutChild(this);
        mName = name;
        // Insertion may raise the trailing number, so it comes before the groups take the module
        // back: they have to sort it by its final name.
        mParent->mChildren.Insert(this);
        // A child that RemoveChild had taken out returns to the child list by being renamed, so it
        // no longer counts as released.
        mParent->ForgetReleased(this);
    }
    else
        mName = name;
    for (int32_t i = 0; i < mGroups.Count(); ++i)
        static_cast<cGroup*>(mGroups.At(i))->InsertMember(this);
}

void cModule::ExecuteCommand(cCommand*) {}

void cModule::UpdateProperty(cProperty* property)
{
    if (property->GetId() == 0)
        property->SetText(mName);
    else
        Log(3, "Cannot update property '" + property->GetScriptName() + "'. Update not implemented.");
}

void cModule::CommitProperty(cProperty* property)
{
    if (property->GetId() == 0)
        SetName(property->GetText());
    else
        Log(3, "Cannot commit property '" + property->GetScriptName() + "'. Commit not implemented.");
}

cString cModule::PropertiesToScript()
{
    std::string out;
    cString noIndent;
    for (int32_t i = 0; i < mProperties.Count(); ++i)
    {
        cProperty* property = static_cast<cProperty*>(mProperties.GetByKeyOrder(i));
        // The property holds only a copy, so live state is fetched before the line is written.
        Refresh(property);
        AppendPropertyLine(out, noIndent, *property, true);
    }
    return cString(std::string_view(out));
}

cString cModule::TreeToScript(const cString& indent, bool recurse)
{
    if (!mPersist)
        return cString();
    std::string out;
    for (int32_t i = 0; i < mProperties.Count(); ++i)
    {
        cProperty* property = static_cast<cProperty*>(mProperties.GetByKeyOrder(i));
        // The name is left out because the parent's loop below writes it on the child's opening
        // line.
        if (property->GetScriptName().IsEqualText("Name"))
            continue;
        Refresh(property);
        AppendPropertyLine(out, indent, *property, false);
    }
    if (!recurse)
        return cString(std::string_view(out));
    cString childIndent = indent + "\t";
    for (int32_t i = 0; i < mChildren.Count(); ++i)
    {
        cModule* child = GetChild(i);
        // Persistence is tested here as well as at the top of the call; otherwise a child that
        // does not persist would still leave an empty opening and closing pair.
        if (IsSkippedChildType(child->mType) || child->IsInGroup("Helpers") || !child->mPersist)
            continue;
        out.append("\r\n");
        out.append(indent.CStr());
        out.append("> ");
        out.append(cCommand::QuoteText(child->mName).CStr());
        out.append("\r\n");
        // A virtual call, so a class that overrides TreeToScript writes its own part. With an
        // empty indent, the child's opening line stands at the margin, and its properties and the
        // closing < after one tab.
        out.append(child->TreeToScript(childIndent, true).CStr());
        out.append(indent.CStr());
        out.append("\t<\r\n\r\n");
    }
    return cString(std::string_view(out));
}

// Tree.

int32_t cModule::IndexOfChild(const cModule* child) const
{
    // The search by name is a shortcut. Its result counts only if it lies inside the list and is
    // this very object, so another module of the same name is not mistaken for the child.
    int32_t index = mChildren.FindIndex(child->mName);
    if (index >= 0 && index < mChildren.Count() && mChildren.At(index) == child)
        return index;
    // A name changed behind the list's back (by another list's unique-name rule) is still found.
    for (int32_t i = 0; i < mChildren.Count(); ++i)
        if (mChildren.At(i) == child)
            return i;
    return -1;
}

// Changes the list alone; the child's parent pointer and the released list are left to the caller.
bool cModule::TakeOutChild(cModule* child)
{
    int32_t index = IndexOfChild(child);
    if (index < 0)
        return false;
    mChildren.RemoveAt(index);
    return true;
}

void cModule::AttachTo(cModule* parent)
{
    // A null parent does not detach: the module stays where it was.
    if (!parent)
        return;
    // A module sits in one child list only; the name may be raised on insertion, so the groups
    // re-sort it.
    if (mParent && mParent != parent)
    {
        mParent->TakeOutChild(this);
        mParent->ForgetReleased(this);
    }
    for (int32_t i = 0; i < mGroups.Count(); ++i)
        static_cast<cGroup*>(mGroups.At(i))->EraseMember(this);
    parent->mChildren.Insert(this);
    // A child taken out earlier by RemoveChild and now attached again must leave the released
    // list, or it would be recorded in both.
    parent->ForgetReleased(this);
    mParent = parent;
    for (int32_t i = 0; i < mGroups.Count(); ++i)
        static_cast<cGroup*>(mGroups.At(i))->InsertMember(this);
}

void cModule::AttachAs(cModule* parent, const cString& name)
{
    // The rename happens while the module is still under its old parent, so a name taken there is
    // raised first, and attaching may raise it again among the new siblings.
    SetName(name);
    AttachTo(parent);
}

void cModule::RemoveChild(cModule* child)
{
    if (!child || !TakeOutChild(child))
        return;
    // The child still points here, so it is remembered for the destructor to clear that pointer. A
    // child that names another parent is not recorded.
    if (child->mParent == this && !mReleased.Contains(child))
        mReleased.PushBack(child);
}

cModule* cModule::FindChild(const char* name) const
{
    return static_cast<cModule*>(mChildren.Find(name));
}

cModule* cModule::FindChild(const char* name, size_t length) const
{
    // Binary search, which relies on the child list being sorted in the order CompareName uses. An
    // empty list starts with hi at -1 and falls straight through to null.
    int32_t lo = 0, hi = mChildren.Count() - 1;
    while (lo <= hi)
    {
        int32_t mid = (lo + hi) / 2;
        int c = CompareName(mChildren.At(mid)->GetName(), name, length);
        if (c < 0)
            lo = mid + 1;
        else if (c > 0)
            hi = mid - 1;
        else
            return GetChild(mid);
    }
    return nullptr;
}

cModule* cModule::GetNextChild(bool restart)
{
    // The module has one cursor, so two walks over the same children disturb each other. Removing
    // the current child makes the walk skip one: with the cursor at 1, the old child 2 slides to
    // index 1 and the next call returns index 2.
    mChildCursor = restart ? 0 : mChildCursor + 1;
    if (mChildCursor < 0 || mChildCursor >= mChildren.Count())
        return nullptr;
    return GetChild(mChildCursor);
}

// Sets the pointer alone, without entering the child list or leaving the old parent's; AttachTo is
// the call that moves a module.
void cModule::SetParent(cModule* parent)
{
    if (parent == mParent)
        return;
    if (mParent)
        mParent->ForgetReleased(this);
    mParent = parent;
    // A module that names a parent without being in its child list goes into the released list, so
    // that the parent's destructor can still clear the pointer.
    if (mParent && mParent->IndexOfChild(this) < 0)
        mParent->mReleased.PushBack(this);
}

void cModule::DeleteChildModules()
{
    // The count and the first child are read afresh each time round, so a child whose destructor
    // removes siblings does not upset the loop.
    while (mChildren.Count() > 0)
    {
        cModule* child = GetChild(0);
        mChildren.RemoveAt(0);
        // With the child out of the list and its parent cleared, its destructor skips the parent's
        // lists and does not change this one in the middle of the loop.
        child->mParent = nullptr;
        delete child;
    }
    mChildren.Clear();
}

void cModule::Log(int32_t level, const cString& text) const
{
    ::Log(level, text, mName, mType);
}

bool cModule::ExecuteLine(const char* line)
{
    return gInterpreter ? gInterpreter->ExecuteLine(this, line) : false;
}

bool cModule::RunFile(const cString& name)
{
    return gInterpreter ? gInterpreter->RunFile(name, this) : false;
}

// Command registration.

bool cModule::NeedsCommands() const
{
    // A type that registers constants only must not register them again with every object.
    return gInterpreter && !gInterpreter->HasCommandsForType(mType) &&
           !gInterpreter->HasConstantsForType(mType);
}

void cModule::AddCommand(int32_t id, const char* text) const
{
    if (gInterpreter)
        gInterpreter->AddCommand(this, id, text);
}

void cModule::AddCommands(const cCommandTemplate* table, size_t count) const
{
    for (size_t i = 0; i < count; ++i)
        AddCommand(table[i].id, table[i].text);
}

void cModule::AddConstant(int32_t value, const char* text) const
{
    if (gInterpreter)
        gInterpreter->AddConstant(this, value, text);
}

// Groups.

cGroup* cModule::JoinGroup(const cString& name)
{
    // A group already joined is found in the module's own list, without asking the interpreter.
    if (cGroup* group = static_cast<cGroup*>(mGroups.Find(name)))
        return group;
    if (!gInterpreter)
        return nullptr;
    return JoinGroup(gInterpreter->GetGroup(name));
}

cGroup* cModule::JoinGroup(cGroup* group)
{
    if (!group)
        return nullptr;
    cSearchable* held = mGroups.Find(group->GetName());
    if (held == group)
        return group;
    if (held)
        return static_cast<cGroup*>(held); // a group of that name already holds the module
    // Membership is recorded on both sides, in the group and in mGroups. LeaveGroup, SetName and
    // the destructor work from mGroups, so a group missing there would keep a pointer to a deleted
    // module.
    group->InsertMember(this);
    mGroups.Insert(group);
    return group;
}

void cModule::LeaveGroup(const cString& name)
{
    // An unknown name gives null here, which the other overload ignores.
    LeaveGroup(static_cast<cGroup*>(mGroups.Find(name)));
}

void cModule::LeaveGroup(cGroup* group)
{
    // Compared by identity: a different group that shares the name is not left by mistake.
    if (!group || mGroups.Find(group->GetName()) != group)
        return;
    group->EraseMember(this);
    mGroups.RemoveElement(group);
}

bool cModule::IsInGroup(const char* name) const
{
    return mGroups.Find(name) != nullptr;
}

// Properties.

cProperty* cModule::RegisterStringProperty(int32_t id, int32_t sortKey, const cString& name,
                                           const cString& text)
{
    // The first registration wins and the caller gets null, so a result that is used further must
    // be tested. "Name" is already taken by the constructor.
    if (mProperties.Find(name))
    {
        Log(3, "Cannot register property '" + name + "'. Name already exists.");
        return nullptr;
    }
    cProperty* property = new cProperty(id, name, sortKey, true);
    // Written straight into the property, so CommitProperty does not run while a constructor is
    // still registering.
    property->SetText(text);
    mProperties.Insert(property);
    return property;
}

cProperty* cModule::RegisterProperty(int32_t id, float value, int32_t sortKey, const cString& name)
{
    if (mProperties.Find(name))
    {
        Log(3, "Cannot register property '" + name + "'. Name already exists.");
        return nullptr;
    }
    cProperty* property = new cProperty(id, name, sortKey, false);
    property->SetValue(value, 0);
    mProperties.Insert(property);
    return property;
}

cProperty* cModule::FindProperty(const char* name) const
{
    return static_cast<cProperty*>(mProperties.Find(name));
}

void cModule::Refresh(cProperty* property)
{
    // UpdateProperty is virtual, so the most derived class gets the first chance to supply the
    // value.
    if (property->GetId() >= 0)
        UpdateProperty(property);
}

const cString& cModule::GetStringProperty(const char* name)
{
    cProperty* property = FindProperty(name);
    // A float property of that name is refused as well, with the same message.
    if (!property || !property->IsString())
    {
        Log(2, cString("Cannot get string property '") + name + "'. Property not found.");
        // A member, not a local, so the returned reference stays valid after the call.
        return mEmptyText;
    }
    Refresh(property);
    return property->GetText();
}

void cModule::SetStringProperty(const char* name, const cString& text)
{
    cProperty* property = FindProperty(name);
    if (!property || !property->IsString())
    {
        Log(2, cString("Cannot set string property '") + name + "'. Property not found.");
        return;
    }
    // Stored first, because CommitProperty takes the new text out of the property.
    property->SetText(text);
    if (property->GetId() >= 0)
        CommitProperty(property);
}

float cModule::GetProperty(const char* name, int32_t index)
{
    cProperty* property = FindProperty(name);
    if (!property)
    {
        Log(2, cString("Cannot get property '") + name + "'. Property not found.");
        return 0.0f;
    }
    Refresh(property);
    return property->GetValue(index);
}

void cModule::SetProperty(const char* name, float value, int32_t index)
{
    cProperty* property = FindProperty(name);
    if (!property)
    {
        Log(2, cString("Cannot set property '") + name + "'. Property not found.");
        return;
    }
    // Only the value at this index changes. The others keep what was last stored, since nothing
    // refreshes them first, and a CommitProperty that reads several values will apply those too.
    property->SetValue(value, index);
    if (property->GetId() >= 0)
        CommitProperty(property);
}

uint32_t cModule::GetHexProperty(const char* name)
{
    cProperty* property = FindProperty(name);
    if (!property)
    {
        Log(2, cString("Cannot get property '") + name + "'. Property not found.");
        return 0;
    }
    Refresh(property);
    return property->GetHex();
}

bool cModule::IsStringProperty(const char* name) const
{
    cProperty* property = FindProperty(name);
    // False for a missing name too, and nothing is logged, so it can be used to probe for a
    // property.
    return property && property->IsString();
}
