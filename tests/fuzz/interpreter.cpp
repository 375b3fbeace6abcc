// interpreter.cpp -- fuzz target: random script lines through the tokenizer and the interpreter
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cInterpreter.h"
#include "kernel/cModule.h"

namespace
{
// A scripted module whose commands rename, reparent, regroup and delete modules, so that random lines
// reach every path that changes the tree while it is being addressed.
class cFuzzThing : public cModule
{
  public:
    enum
    {
        kCmdRename = 1,
        kCmdAdopt = 2,
        kCmdJoin = 3,
        kCmdLeave = 4,
        kCmdKill = 5,
        kCmdLine = 6,
        kCmdSpawn = 7,
    };
    cFuzzThing()
    {
        SetType("THING");
        if (NeedsCommands())
        {
            static const cCommandTemplate kCommands[] = {
                {kCmdRename, "rename x"}, {kCmdAdopt, "adopt x"}, {kCmdJoin, "join g"},
                {kCmdLeave, "leave g"},   {kCmdKill, "kill"},     {kCmdLine, "line echo"},
                {kCmdSpawn, "spawn n"},
            };
            AddCommands(kCommands);
            AddConstant(3, "three");
        }
        // Ids 1 and 2 are backed by this class's own fields; the properties with id -1 fall
        // through to cModule in UpdateProperty and CommitProperty.
        RegisterProperty(1, 0.0f, 0, "Speed");
        RegisterProperty(-1, 1.0f, 0, "Vector");
        RegisterStringProperty(2, 0, "Label", "none");
        RegisterStringProperty(-1, 0, "Color", "FFFFFFFF");
    }
    // Deletes the children while this is still a cFuzzThing; once the base destructor runs,
    // virtual calls no longer reach the overrides here.
    ~cFuzzThing() override { DeleteChildModules(); }

    void ExecuteCommand(cCommand* command) override
    {
        static const cString kNone;
        // Refers to the argument or to the static kNone, so a command without arguments still has
        // a valid text to use.
        const cString& text = command->GetArgumentCount() > 0 ? command->GetArgument(0)->GetText() : kNone;
        switch (command->GetId())
        {
        case kCmdRename:
            SetName(text);
            break;
        case kCmdAdopt:
            // Only a module outside our own line of ancestors, so the tree stays a tree.
            if (cModule* other = gInterpreter->GetRoot()->FindChild(text))
            {
                // The walk starts at this module, so adopting itself is refused too. If the Orbel
                // under Level adopted Level, the two would be each other's parent and later walks
                // up the tree would not end.
                bool ancestor = false;
                for (cModule* m = this; m; m = m->GetParent())
                    ancestor = ancestor || m == other;
                if (!ancestor && other->GetParent())
                {
                    // Detached before it is attached, so the module is never in two child lists at
                    // once.
                    other->GetParent()->RemoveChild(other);
                    other->AttachTo(this);
                }
            }
            break;
        case kCmdJoin:
            JoinGroup(text);
            break;
        case kCmdLeave:
            LeaveGroup(text);
            break;
        case kCmdKill:
            // The root has no parent and survives, as the target deletes it at the end. After the
            // delete only the break runs, and no member is touched.
            if (GetParent())
                delete this;
            break;
        case kCmdLine:
            // A line run from inside a command, as the level runs its pending lines.
            if (sDepth < 4)
            {
                ++sDepth;
                // The line may kill this very module. Only the static depth is used afterwards, so
                // the count is still restored.
                ExecuteLine(text);
                --sDepth;
            }
            break;
        case kCmdSpawn:
            // Limits the children of one module, so that repeated spawn lines cannot widen the
            // tree without end.
            if (GetChildCount() < 32)
                (new cFuzzThing)->AttachAs(this, text);
            break;
        }
    }
    void UpdateProperty(cProperty* p) override
    {
        if (p->GetId() == 1)
            p->SetValue(mSpeed, 0);
        else if (p->GetId() == 2)
            p->SetText(mLabel);
        else
            cModule::UpdateProperty(p);
    }
    void CommitProperty(cProperty* p) override
    {
        if (p->GetId() == 1)
            mSpeed = p->GetValue(0);
        else if (p->GetId() == 2)
            mLabel = p->GetText();
        else
            cModule::CommitProperty(p);
    }

    // Shared by all modules because a nested line can address another one; a counter per object
    // would not limit the total nesting.
    static int sDepth;

  private:
    float mSpeed = 0.0f;
    cString mLabel = "none";
};
int cFuzzThing::sDepth = 0;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string input(reinterpret_cast<const char*>(data), size);

    // The tokenizer alone, and the quoting it must read back.
    cCommand command;
    command.Parse(0, false, "FUZZ", input.c_str(), int32_t(input.size()));
    for (int32_t i = 0; i < command.GetArgumentCount(); ++i)
    {
        const cString& text = command.GetArgument(i)->GetText();
        cCommand back;
        // The "x" takes the place of the command word, so the quoted text has to come back as
        // argument 0 and the only one: "a b" must not split in two.
        back.Parse(0, false, "FUZZ", "x " + cCommand::QuoteText(text));
        if (back.GetArgumentCount() != 1 || !back.GetArgument(0)->GetText().IsEqual(text))
            __builtin_trap();
    }

    // The interpreter on a small tree, one line per input line.
    cFuzzThing* root = new cFuzzThing;
    root->SetName("Root");
    cInterpreter* interpreter = new cInterpreter;
    interpreter->SetRoot(root);
    const char* names[] = {"Level", "Orbel", "Orbel1", "Tile", "Music"};
    for (const char* name : names)
        (new cFuzzThing)->AttachAs(root, name);
    (new cFuzzThing)->AttachAs(root->FindChild("Level"), "Orbel");
    // Two modules named Orbel, at different depths and in one group, make lookups by name and by
    // group meet more than one candidate.
    root->FindChild("Orbel")->JoinGroup("Orbels");
    root->FindChild("Level")->FindChild("Orbel")->JoinGroup("Orbels");
    root->SetPersist();
    root->FindChild("Level")->SetPersist();

    size_t start = 0;
    // The <= lets the text after the last newline run even when it is empty: "a\n" gives "a" and
    // then an empty line. There start becomes size + 1 and the loop ends.
    while (start <= input.size())
    {
        size_t end = input.find('\n', start);
        if (end == std::string::npos)
            end = input.size();
        std::string line = input.substr(start, end - start);
        if (interpreter->ExecuteLine(nullptr, line.c_str()))
            break;
        start = end + 1;
    }
    // Writes out whatever tree the lines have left. The text is not checked; the walk over the
    // changed tree is what is being exercised.
    cString script = root->TreeToScript("", true);
    root->PropertiesToScript();

    // Goes before the root, so the interpreter never holds a root that has been deleted.
    delete interpreter;
    delete root;
    return 0;
}
