// cInterpreter.cpp -- runs script lines and files against the module tree
#include "kernel/cInterpreter.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cDataFile.h"
#include "kernel/cFileSystem.h"
#include "kernel/cLanguage.h"

// Runs text lines against a tree of modules. A line's path picks a target module, the rest is
// parsed into a command, looked up under the module's type and then among the system commands,
// completed from its template and run. Script files feed their lines through the same route, and
// commands may start further lines and files, so the current module, the chain of saved modules
// and the depth and file counters are shared by the nested levels. Modules that go away have to be
// reported to ForgetModule, or these pointers would dangle.
cInterpreter* gInterpreter = nullptr;
namespace
{
cInterpreter::cStopCheck gStopCheck = nullptr; // see SetStopCheck
}
// Read only when LoadLanguage runs, so a change here has no effect on the loaded tables until
// then.
int32_t gLanguage = 0;

cInterpreter* GetInterpreter()
{
    return gInterpreter;
}

namespace
{
// These ids tie the templates below to the cases of RunSystemCommand, so a new command needs an
// entry in both places.
enum SystemCommand
{
    kEnter = 0,
    kExit = 1,
    kTerminate = 2,
    kEcho = 3,
    kRun = 4,
    kListCommands = 5,
    kListModules = 6,
    kRoot = 7,
    kRunIfExists = 8,
    kListProperties = 9,
    kSetProperty = 10,
    kPrintProperty = 11,
};

// The first word of a text is the command's name and the words after it are default arguments.
// Aliases share an id: "lc" and "listcommands" both reach kListCommands, and without an argument
// both get "0".
const cCommandTemplate kSystemCommands[] = {
    {kEnter, "enter null"},
    {kEnter, "> null"},
    {kExit, "exit"},
    {kExit, "<"},
    {kTerminate, "terminate"},
    {kEcho, "echo null"},
    {kRun, "run null"},
    {kListCommands, "listcommands 0"},
    {kListCommands, "lc 0"},
    {kListModules, "listmodules 0"},
    {kListModules, "lm 0"},
    {kRoot, "root"},
    {kRunIfExists, "runifexists null"},
    {kListProperties, "listproperties"},
    {kListProperties, "lp"},
    {kSetProperty, "setproperty null 0"},
    {kSetProperty, "sp null 0"},
    {kPrintProperty, "printproperty null"},
    {kPrintProperty, "pp null"},
};

// System commands sit in the same list as module commands under this type, so "echo" has the key
// "SYSTEM/echo".
const cString kSystemType("SYSTEM");

// Compares a lookup key with type + "/" + name, in the order of the named lists, without building it.
int CompareKey(const char* key, const cString& type, const char* name)
{
    const unsigned char* k = reinterpret_cast<const unsigned char*>(key);
    const unsigned char* t = reinterpret_cast<const unsigned char*>(type.CStr());
    // A key that ends early differs here by its zero byte, so the loop never reads past its end.
    for (; *t; ++k, ++t)
        if (*k != *t)
            return int(*k) - int(*t);
    // Key "AB/x" against type "A" compares 'B' (66) with '/' (47) and gives 19, so it sorts after
    // the keys of type "A".
    if (*k != '/')
        return int(*k) - int('/');
    ++k;
    const unsigned char* n = reinterpret_cast<const unsigned char*>(name);
    for (; *n; ++k, ++n)
        if (*k != *n)
            return int(*k) - int(*n);
    // Zero when the key ends together with the name, positive when the key goes on, as "A/runx"
    // does for "A/run".
    return int(*k);
}

// Lowest index whose key is not below type + "/" + name.
int32_t LowerBoundKey(const cNamedList& list, const cString& type, const char* name)
{
    // Binary search that relies on the list being in CompareKey's order. It gives Count() when
    // every key lies below, so callers check the index before using it.
    int32_t lo = 0, hi = list.Count();
    while (lo < hi)
    {
        int32_t mid = (lo + hi) / 2;
        if (CompareKey(list.At(mid)->GetName().CStr(), type, name) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

void LogPlain(const cString& text)
{
    Log(0, text, cString(), cString());
}

// Puts a blank before each value, so the result can be appended directly to a property name:
// values 1 and 2 follow it as two separate words.
cString ValueText(cProperty* property)
{
    cString text;
    if (property->IsString())
    {
        text.AppendChar(' ');
        text.Append(property->GetText());
        return text;
    }
    for (int32_t i = 0; i < property->GetValueCount(); ++i)
    {
        text.AppendChar(' ');
        text.Append(cString::FromFloat(property->GetValue(i), 0, 10));
    }
    return text;
}

// Script files come through the file system; without one every file is missing.
cDataFile* OpenScriptFile(const cString& name)
{
    return gFileSystem ? gFileSystem->Open(name) : nullptr;
}

// The file system gives a record for a missing file too, so a pointer that is not null does not
// prove that the file exists.
bool ScriptFileExists(const cDataFile* file)
{
    return file && file->Exists();
}

void CloseScriptFile(cDataFile* file)
{
    if (file && gFileSystem)
        gFileSystem->Close(file);
}
} // namespace

// A current module put aside while a line or a file runs; ForgetModule rewrites the chain.
struct cInterpreter::cSavedModule
{
    cModule* module;
    // The scope around this one; the chain runs from the innermost scope outwards.
    cSavedModule* next;
};

// Puts the current module aside on entry and back on exit, when a target replaced it.
class cInterpreter::cLineScope
{
  public:
    cLineScope(cInterpreter& interpreter, cModule* target) : mInterpreter(interpreter)
    {
        // Without a target nothing is saved, so a change of the current module made inside the
        // scope stays in force after it.
        if (!target)
            return;
        mSaved.module = interpreter.mCurrent;
        mSaved.next = interpreter.mSaved;
        // The chain links to a member of this stack object, so scopes have to end in the reverse
        // order of their start.
        interpreter.mSaved = &mSaved;
        interpreter.mCurrent = target;
        mActive = true;
    }
    ~cLineScope()
    {
        if (!mActive)
            return;
        // Takes the module from the chain entry, which ForgetModule may have replaced in the
        // meantime, possibly with null.
        mInterpreter.mCurrent = mSaved.module;
        mInterpreter.mSaved = mSaved.next;
    }
    // A copy would restore the module twice and leave the chain pointing at the wrong object.
    cLineScope(const cLineScope&) = delete;
    cLineScope& operator=(const cLineScope&) = delete;

  private:
    cInterpreter& mInterpreter;
    cSavedModule mSaved{nullptr, nullptr};
    bool mActive = false;
};

cInterpreter::cInterpreter()
{
    // The type has to be set before AddCommand below, which builds the command's key from it.
    SetType("INTERPRETER");
    SetName("Interpreter");
    gInterpreter = this;
    for (const cCommandTemplate& entry : kSystemCommands)
        AddSystemCommand(entry.id, entry.text);
    AddCommand(this, 0, "char 0020 32");
    // The hooks capture nothing and go through gInterpreter, so they follow whichever instance is
    // current. Console lines run with no module of their own, which lets "enter" and "exit" move
    // the current module for later lines.
    SetConsoleHooks(
        [](const cString& line)
        {
            if (gInterpreter)
                gInterpreter->ExecuteLine(nullptr, line);
        },
        []() { return gInterpreter ? gInterpreter->GetCurrentModuleName() : cString(); });
    Log(0, "Initialized.");
}

cInterpreter::~cInterpreter()
{
    // An instance that is no longer the global one leaves the pointer and the console hooks to its
    // successor.
    if (gInterpreter == this)
    {
        gInterpreter = nullptr;
        SetConsoleHooks(nullptr, nullptr);
    }
    // Members outlive their groups: take every group out of its members' lists first.
    for (int32_t i = 0; i < mGroupList.Count(); ++i)
    {
        cGroup* group = static_cast<cGroup*>(mGroupList.At(i));
        // Leaving takes the member out of the group, so the count falls with each pass and the
        // loop ends.
        while (group->GetMemberCount() > 0)
            group->GetMember(group->GetMemberCount() - 1)->LeaveGroup(group);
    }
    mGroupList.DeleteAll();
    mCommands.DeleteAll();
    mConstants.DeleteAll();
    mTexts.DeleteAll();
    mChars.DeleteAll();
    // The pooled commands are owned here, one for each level of line nesting reached so far.
    for (cCommand* command : mLineCommands)
        delete command;
    mLineCommands.Free();
}

// Registration.

void cInterpreter::Register(cNamedList& list, cCommand* command, const char* what, int32_t level,
                            const char* text)
{
    cString key = command->GetType() + "/" + command->GetCommandName();
    if (list.Find(key))
    {
        Log(level, cString("Cannot add ") + what + " '" + text + "'. Name already exists.");
        delete command;
        return;
    }
    // The full key becomes the list name before Insert, because the list is ordered by it. The
    // plain name stays available through GetCommandName.
    command->cSearchable::SetName(key);
    list.Insert(command);
}

void cInterpreter::AddCommand(const cModule* module, int32_t id, const char* text)
{
    // The module's type, not the module, goes into the key, so modules of one type share their
    // commands. SetType therefore has to come before registration.
    cCommand* command = new cCommand;
    command->Parse(id, false, module->GetType(), cString(text));
    Register(mCommands, command, "Command", 3, text);
}

void cInterpreter::AddSystemCommand(int32_t id, const char* text)
{
    cCommand* command = new cCommand;
    command->Parse(id, true, kSystemType, cString(text));
    Register(mCommands, command, "System Command", 3, text);
}

void cInterpreter::AddConstant(const cModule* module, int32_t value, const char* text)
{
    cCommand* command = new cCommand;
    // The constant's value is stored in the id field, where FindConstant reads it back.
    command->Parse(value, false, module->GetType(), cString(text));
    Register(mConstants, command, "Constant", 2, text);
}

const cCommand* cInterpreter::FindKeyed(const cNamedList& list, const cString& type, const char* name) const
{
    int32_t index = LowerBoundKey(list, type, name);
    // The lower bound may be the next larger key, so equality is checked before the entry is used.
    if (index < list.Count() && CompareKey(list.At(index)->GetName().CStr(), type, name) == 0)
        return static_cast<const cCommand*>(list.At(index));
    return nullptr;
}

bool cInterpreter::HasKeysForType(const cNamedList& list, const cString& type) const
{
    // Keys of one type are contiguous, so the first key at or after type + "/" tells.
    int32_t index = LowerBoundKey(list, type, "");
    if (index >= list.Count())
        return false;
    const char* key = list.At(index)->GetName().CStr();
    size_t length = size_t(type.Length());
    // The slash is tested as well because the key found may belong to a longer type: looking for
    // "CAR" can land on "CARGO/load", which matches the first three characters only.
    return std::strncmp(key, type.CStr(), length) == 0 && key[length] == '/';
}

const cCommand* cInterpreter::FindCommand(const cCommand& command) const
{
    return FindKeyed(mCommands, command.GetType(), command.GetCommandName().CStr());
}

const cCommand* cInterpreter::FindCommand(const cString& type, const char* name) const
{
    return FindKeyed(mCommands, type, name);
}

bool cInterpreter::HasCommandsForType(const cString& type) const
{
    return HasKeysForType(mCommands, type);
}

bool cInterpreter::HasConstantsForType(const cString& type) const
{
    return HasKeysForType(mConstants, type);
}

int32_t cInterpreter::FindConstant(const char* name, const cModule* module) const
{
    // Only constants of the module's own type are searched; -1 stands for no match.
    const cCommand* constant = FindKeyed(mConstants, module->GetType(), name);
    return constant ? constant->GetId() : -1;
}

// Groups.

cGroup* cInterpreter::GetGroup(const cString& name)
{
    // Creates the group on first use, unlike FindGroup, which gives null for an unknown name. The
    // interpreter owns the groups and deletes them at its end.
    if (cGroup* group = FindGroup(name.CStr()))
        return group;
    cGroup* group = new cGroup(name);
    mGroupList.Insert(group);
    return group;
}

cGroup* cInterpreter::FindGroup(const char* name) const
{
    return static_cast<cGroup*>(mGroupList.Find(name));
}

// Current module.

cModule* cInterpreter::GetRoot() const
{
    // A root set explicitly wins; otherwise the climb starts at the interpreter itself and ends at
    // the module without a parent.
    if (mRoot)
        return mRoot;
    const cModule* top = this;
    while (top->GetParent())
        top = top->GetParent();
    return const_cast<cModule*>(top);
}

cString cInterpreter::GetCurrentModuleType() const
{
    return mCurrent ? mCurrent->GetType() : cString();
}

cString cInterpreter::GetCurrentModuleName() const
{
    return mCurrent ? mCurrent->GetName() : cString();
}

void cInterpreter::ForgetModule(const cModule* module)
{
    // Cleared before GetRoot is called, which would otherwise hand back the module that is being
    // forgotten.
    if (module == mRoot)
        mRoot = nullptr;
    cModule* replacement = GetRoot();
    // When the module is itself the top of the tree there is nothing to fall back on, and the
    // pointers become null until ExecuteLine picks a root again.
    if (replacement == module)
        replacement = nullptr;
    if (mCurrent == module)
        mCurrent = replacement;
    // Open line scopes restore their saved module when they end, so the whole chain is rewritten,
    // not just the current module.
    for (cSavedModule* saved = mSaved; saved; saved = saved->next)
        if (saved->module == module)
            saved->module = replacement;
}

// Lines.

bool cInterpreter::Step(cModule*& selected, const char* segment, size_t length, bool report) const
{
    if (length == 0)
        return true; // empty segments ("//") select nothing
    if (length == 1 && segment[0] == '*')
    {
        // "*" jumps to the root from wherever the path stands, so a starting module has no
        // influence on what follows.
        selected = GetRoot();
        return true;
    }
    if (!selected)
        selected = mCurrent ? mCurrent : GetRoot();
    cModule* next;
    if (length == 2 && segment[0] == '.' && segment[1] == '.')
    {
        next = selected->GetParent();
        if (!next && report)
            Log(2, "Parent module not found.");
    }
    else
    {
        // The segment is not zero-terminated, as it points into the middle of a path, so its
        // length has to go along.
        next = selected->FindChild(segment, length);
        if (!next && report)
            Log(2, "Submodule '" + cString(std::string_view(segment, length)) + "' not found.");
    }
    if (!next)
        return false;
    selected = next;
    return true;
}

cModule* cInterpreter::FindModule(const char* path, cModule* from) const
{
    cModule* selected = from;
    const char* segment = path;
    // The terminating zero counts as a separator here, so the last segment is stepped into too:
    // "a/b" gives module b, whereas ExecuteLine would take b as the command.
    for (const char* p = path;; ++p)
    {
        if (*p != '/' && *p != '\\' && *p != '\0')
            continue;
        if (!Step(selected, segment, size_t(p - segment), false))
            return nullptr;
        if (*p == '\0')
            break;
        segment = p + 1;
    }
    // Still null only when the path had no segment that selects and no starting module was given.
    return selected ? selected : (mCurrent ? mCurrent : GetRoot());
}

cCommand& cInterpreter::LineCommand()
{
    // Depth grows by one at a time, so at most one command is missing. The list holds pointers, so
    // its growth does not move a command that an outer line is still using.
    if (mLineDepth >= mLineCommands.Count())
        mLineCommands.PushBack(new cCommand);
    return *mLineCommands.At(mLineDepth);
}

// The result is true only when the line was "terminate"; errors, empty lines and successful
// commands all give false.
bool cInterpreter::ExecuteLine(cModule* module, const char* line)
{
    if (!line)
        return false;

    // 1. The path: segments ended by a separator, up to the first blank.
    const char* p = line;
    while (*p == ' ' || *p == '\t')
        ++p;
    const char* segment = p;
    cModule* selected = module;
    for (; *p && *p != ' ' && *p != '\t'; ++p)
    {
        if (*p != '/' && *p != '\\')
            continue;
        if (!Step(selected, segment, size_t(p - segment), true))
            return false;
        segment = p + 1;
    }

    // A line of its own (console, editor link, the frame's reset) starts a fresh budget of files.
    if (mFilesRunning == 0 && mLineDepth == 0)
        StartTopLevelWork();

    // 2. The target becomes current for this line.
    cLineScope scope(*this, selected);
    // The steps below use the current module without a null check. It can be null here only when
    // no target was given.
    if (!mCurrent)
        mCurrent = GetRoot();

    // 3. Parse; a line without tokens does nothing.
    cCommand& command = LineCommand();
    ++mLineDepth;
    // Lowers the depth on every way out of the function, including the early returns below.
    struct cDepthGuard
    {
        int32_t& depth;
        ~cDepthGuard() { --depth; }
    } depthGuard{mLineDepth};
    // Parsed as id 0 and not a system command; the system test further down works only because
    // ApplyTemplate brings these over from the registered command.
    command.Parse(0, false, mCurrent->GetType(), segment, int32_t(std::strlen(segment)));
    if (!command.HasName())
        return false;

    // 4. The current module's type first, then the SYSTEM commands.
    const cCommand* registered = FindCommand(mCurrent->GetType(), command.GetCommandName().CStr());
    // Searched second, so a module command hides a system command of the same name.
    if (!registered)
        registered = FindCommand(kSystemType, command.GetCommandName().CStr());
    if (!registered)
    {
        Log(2, "Command '" + command.GetCommandName() + "' is not available in module '" +
                   mCurrent->GetName() + "' [" + mCurrent->GetType() + "].");
        return false;
    }

    // 5. Defaults; 6. constants of the current module's type.
    command.ApplyTemplate(*registered);
    // The type is checked first so that arguments are not looked up one by one for a type without
    // constants.
    if (command.GetArgumentCount() > 0 && HasKeysForType(mConstants, mCurrent->GetType()))
        command.ResolveConstants(mCurrent);

    // 7. Run.
    if (command.IsSystem())
        return RunSystemCommand(command);
    // The command comes from the pool and is reused by the next line at this depth, so a module
    // must not keep the pointer after the call.
    mCurrent->ExecuteCommand(&command);
    return false;
}

// Changes of the current module made here last beyond the line only if the line had no path or
// module of its own; otherwise ExecuteLine's scope undoes them.
bool cInterpreter::RunSystemCommand(const cCommand& command)
{
    static const cString kNone;
    // A reference into the command, which stays valid while "run" works because nested lines use
    // pool entries of a deeper level.
    const cString& first = command.GetArgumentCount() > 0 ? command.GetArgument(0)->GetText() : kNone;
    switch (command.GetId())
    {
    case kEnter:
        if (cModule* child = mCurrent->FindChild(first))
            mCurrent = child;
        else
            Log(2, "Submodule '" + first + "' not found.");
        break;
    case kExit:
        if (mCurrent->GetParent())
            mCurrent = mCurrent->GetParent();
        else
            Log(2, "Cannot exit from root.");
        break;
    // Ends only the file that holds the line. An outer file goes on, because "run" itself gives
    // false.
    case kTerminate:
        return true;
    case kEcho:
        LogPlain(first);
        break;
    case kRun:
        // Without a module the script works on the current one, and where its "enter" and "exit"
        // lines lead is kept after the file ends.
        RunNested(first, nullptr);
        break;
    case kListCommands:
        ListCommands(first);
        break;
    case kListModules:
        ListModules();
        break;
    case kRoot:
        mCurrent = GetRoot();
        break;
    case kRunIfExists:
        // At the nesting limit the refusal is reported whether or not the file exists.
        if (mFileDepth >= kMaxFileDepth || ScriptExists(first))
            RunNested(first, nullptr);
        break;
    case kListProperties:
        ListProperties();
        break;
    case kSetProperty:
        SetPropertyFromCommand(command);
        break;
    case kPrintProperty:
        PrintProperty(first);
        break;
    default:
        break;
    }
    return false;
}

void cInterpreter::ListCommands(const cString& which)
{
    if (which.IsEqualText("all"))
    {
        LogPlain("All commands:");
        for (int32_t i = 0; i < mCommands.Count(); ++i)
        {
            const cCommand* command = mCommands.AtAs<cCommand>(i);
            LogPlain(" " + command->GetType() + "/" + command->GetCommandName());
        }
        return;
    }
    cString type = which;
    // "0" is the default from the template, so a bare "listcommands" lists the current module's
    // type. "listcommands SYSTEM" lists the system commands, as they share the list.
    if (which.IsEqualText("0"))
    {
        LogPlain("Commands of current module:");
        type = mCurrent->GetType();
    }
    else
        LogPlain("Commands of '" + which + "':");
    for (int32_t i = 0; i < mCommands.Count(); ++i)
    {
        const cCommand* command = mCommands.AtAs<cCommand>(i);
        if (command->GetType().IsEqual(type))
            LogPlain(" " + command->GetCommandName());
    }
}

void cInterpreter::ListModules()
{
    LogPlain("Submodules of current module:");
    for (int32_t i = 0; i < mCurrent->GetChildCount(); ++i)
    {
        cModule* child = mCurrent->GetChild(i);
        LogPlain(" " + child->GetName() + "[" + child->GetType() + "]");
    }
}

void cInterpreter::ListProperties()
{
    LogPlain("Properties of current module:");
    // A property's update may change the module; the list itself stays as it is.
    cModule* module = mCurrent;
    const cNamedList& properties = module->GetProperties();
    for (int32_t i = 0; i < properties.Count(); ++i)
    {
        cProperty* property = properties.AtAs<cProperty>(i);
        // Properties with an id of 0 or more are refreshed by the module before printing; the
        // others show their stored value.
        if (property->GetId() >= 0)
            module->UpdateProperty(property);
        LogPlain(property->GetScriptName() + ValueText(property));
    }
}

void cInterpreter::PrintProperty(const cString& name)
{
    cProperty* property = mCurrent->FindProperty(name.CStr());
    // An unknown name prints no value line.
    if (!property)
        return;
    if (property->GetId() >= 0)
        mCurrent->UpdateProperty(property);
    LogPlain(name + ValueText(property));
}

void cInterpreter::SetPropertyFromCommand(const cCommand& command)
{
    // Arguments 0 and 1 are read without a count check, relying on the template "setproperty null
    // 0" to fill in whatever the line left out.
    const cString& name = command.GetArgument(0)->GetText();
    // The module stays the target of every value even should a commit move the current module.
    cModule* module = mCurrent;
    if (module->IsStringProperty(name))
    {
        // A string property takes only the first value; further arguments are ignored.
        module->SetStringProperty(name, command.GetArgument(1)->GetText());
        return;
    }
    // Argument i goes to value index i - 1: "setproperty pos 1 2 3" sets indexes 0, 1 and 2.
    for (int32_t i = 1; i < command.GetArgumentCount(); ++i)
        module->SetProperty(name, command.GetArgument(i)->GetValue(), i - 1);
}

// Files.

cString cInterpreter::ScriptFileName(const cString& name)
{
    int32_t length = name.Length();
    // A dot four characters from the end counts as an extension: "a.txt" is kept, "intro" becomes
    // "intro.vsc", and "map.v2" becomes "map.v2.vsc".
    if (length >= 4 && name.At(length - 4) == '.')
        return name;
    return name + ".vsc";
}

bool cInterpreter::ScriptExists(const cString& name)
{
    // Opens and closes a record just for the test, so a script that is then run gets opened a
    // second time.
    cDataFile* file = OpenScriptFile(ScriptFileName(name));
    bool exists = ScriptFileExists(file);
    CloseScriptFile(file);
    return exists;
}

void cInterpreter::SetStopCheck(cStopCheck check)
{
    // One check serves the whole program; null turns it off.
    gStopCheck = check;
}

bool cInterpreter::IsStopRequested()
{
    return gStopCheck && gStopCheck();
}

void cInterpreter::StartTopLevelWork()
{
    // To be called only while no file is running, since a reset inside a file would give nested
    // files a new budget and lift the limit.
    mFilesThisLine = 0;
    mAbandoned = false;
}

bool cInterpreter::RunFile(const cString& name, cModule* module)
{
    // A file run directly does not count towards the depth; every file started inside a file does,
    // whoever started it, so that no chain of files (through "run" or through a loader) recurses
    // without bound.
    if (mFilesRunning > 0)
        return RunNested(name, module);
    StartTopLevelWork();
    // The file started directly uses up one unit of the budget but no depth. False means a missing
    // file or a spent budget.
    return SpendOnFile(name) && RunCounted(name, module);
}

bool cInterpreter::SpendOnFile(const cString& name)
{
    // The depth bounds nesting, not work: four "run" lines of a file of itself are 4^8 files (and
    // three times as many refusals at the deepest level). Once a top-level line has tried that many,
    // the rest of its work is abandoned.
    if (mAbandoned)
        return false;
    if (++mFilesThisLine <= kMaxFilesPerLine)
        return true;
    Log(3, "Cannot run '" + name + "'. Maximum number of files for one line exceeded (" +
               cString::FromInt(kMaxFilesPerLine) + "); the line is abandoned.");
    // Later attempts return at the top without logging, so the message appears once for a line.
    mAbandoned = true;
    return false;
}

bool cInterpreter::RunNested(const cString& name, cModule* module)
{
    // The budget is charged before the depth test, so refusals at the deepest level use it up as
    // well.
    if (!SpendOnFile(name))
        return false;
    if (mFileDepth >= kMaxFileDepth)
    {
        Log(3, "Cannot run '" + name + "'. Maximum file depth exceeded.");
        return false;
    }
    // Counts only files started inside files, while mFilesRunning also includes the outermost one.
    ++mFileDepth;
    const bool found = RunCounted(name, module);
    --mFileDepth;
    return found;
}

bool cInterpreter::RunCounted(const cString& name, cModule* module)
{
    // While this is above zero, lines do not reset the budget and RunFile takes the nested route,
    // so it has to be lowered again after the file.
    ++mFilesRunning;
    cDataFile* file = OpenScriptFile(ScriptFileName(name));
    bool found = ScriptFileExists(file);
    {
        // The inner block puts the former module back before the record is closed. With a null
        // module the script's moves stay in force.
        cLineScope scope(*this, module);
        if (found)
        {
            file->SetPosition(0);
            while (!file->IsAtEnd() && !Abandoned())
            {
                cString line = file->ReadLine();
                // No module is passed, so each line starts from the current module and an "enter"
                // affects the lines after it.
                if (ExecuteLine(nullptr, line))
                    break; // "terminate"
            }
        }
        else
            Log(2, "File '" + name + ".vsc' not found.");
    }
    CloseScriptFile(file);
    --mFilesRunning;
    // Tells whether the file existed, not whether it ran to its end; a script cut short by
    // "terminate" or abandoned still gives true.
    return found;
}

bool cInterpreter::Abandoned()
{
    // A quit request (a terminate signal) ends the files in progress between two lines.
    if (!mAbandoned && IsStopRequested())
    {
        Log(2, "Script files abandoned: the program is asked to quit.");
        // Setting the flag stops the enclosing files too, as their loops test it before the next
        // line, and keeps the message from being logged again.
        mAbandoned = true;
    }
    return mAbandoned;
}

// The interpreter's own command and the language tables.

void cInterpreter::ExecuteCommand(cCommand* command)
{
    // Handles "char", the one command registered by the constructor: the first argument is passed
    // on as text, the second as a number.
    if (command->GetId() != 0 || command->GetArgumentCount() < 2)
        return;
    cLanguage::AddChar(mChars, command->GetArgument(0)->GetText(), command->GetArgument(1)->GetInt());
}

int32_t cInterpreter::MapChar(int32_t code) const
{
    return cLanguage::MapChar(mChars, code);
}

cString cInterpreter::FindText(const cString& id) const
{
    return cLanguage::FindText(mTexts, id);
}

const cString* cInterpreter::FindTextInPlace(const char* id) const
{
    // Gives the address of the stored text without copying, so the pointer is good only as long as
    // the entry stays in the table.
    const cTextData* text = static_cast<const cTextData*>(mTexts.Find(id));
    return text ? &text->GetText() : nullptr;
}

void cInterpreter::LoadLanguage()
{
    // The tables stay owned by the interpreter; the loader gets them by reference along with the
    // interpreter itself.
    cLanguage::Load(*this, gLanguage, mTexts, mChars);
}

cString GetText(const cString& id)
{
    // Callable before the interpreter exists and after it is gone; the answer is then an empty
    // string.
    if (!gInterpreter || id.Length() == 0)
        return cString();
    return gInterpreter->FindText(id);
}

const cString& GetTextInPlace(const char* id)
{
    // Static because the function returns a reference, which has to outlive the call when no text
    // is found.
    static const cString kNone;
    if (!gInterpreter || !id || !*id)
        return kNone;
    if (const cString* text = gInterpreter->FindTextInPlace(id))
        return *text;
    // A missing id is logged as GetText logs it.
    GetText(id);
    return kNone;
}
