// ModuleTestSupport.h -- log capture, scripted test modules and a fresh interpreter for the script tests
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cInterpreter.h"
#include "kernel/cModule.h"

// One captured log line.
struct LoggedLine
{
    int level;
    std::string name;
    std::string type;
    std::string text;
};

// Makes a history of its own the log sink for its lifetime.
class LogCapture
{
  public:
    LogCapture()
    {
        // The history is set up before it becomes the sink, since messages may arrive from then
        // on.
        mHistory.Init();
        // Remembers the sink in force, which the destructor puts back; captures that overlap must
        // therefore end in reverse order.
        mPrevious = gLogSink;
        SetLogSink(&mHistory);
    }
    ~LogCapture() { SetLogSink(mPrevious); }

    std::vector<LoggedLine> Lines() const
    {
        std::vector<LoggedLine> lines;
        // GetLatest counts back from the newest entry at 1, so going from Head down to 1 gives the
        // lines in the order they were logged. The texts are copied and stay valid after Clear.
        for (int32_t i = mHistory.Head(); i >= 1; --i)
        {
            const cLogEntry* entry = mHistory.GetLatest(i);
            lines.push_back(
                {entry->level, entry->moduleName.CStr(), entry->moduleType.CStr(), entry->text.CStr()});
        }
        return lines;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const LoggedLine& line : Lines())
            texts.push_back(line.text);
        return texts;
    }
    void Clear() { mHistory.Clear(); }

  private:
    cConsoleLog mHistory;
    cConsoleLog* mPrevious = nullptr;
};

// A scripted module with live state behind properties of every kind, which records the values that
// reach CommitProperty and counts its commands.
class cTestThing : public cModule
{
  public:
    enum
    {
        kPropSpeed = 1,
        kPropPosition = 2,
        kPropLabel = 3,
        kPropColor = 4,
        kPropNote = 5,
        kPropTitle = 6,
    };
    enum
    {
        kCmdPoke = 1,
        kCmdKill = 2,
    };

    float speed = 1.0f;
    float position[3] = {0.0f, 0.0f, 0.0f};
    std::string label = "none";
    std::vector<std::string> commits; // "Position=1,0,0"
    std::vector<std::vector<std::string>> pokes;
    int updates = 0;

    explicit cTestThing(const char* name = "Thing")
    {
        SetType("THING");
        // False when there is no interpreter to take the commands, as after the interpreter has
        // been deleted.
        if (NeedsCommands())
        {
            static const cCommandTemplate kCommands[] = {
                {kCmdPoke, "poke 1 two"},
                {kCmdKill, "kill"},
            };
            AddCommands(kCommands);
            AddConstant(7, "seven");
        }
        SetName(name);
        RegisterProperty(kPropSpeed, 1.0f, 0, "Speed");
        // Registered with a single value; SetVector then gives it three components, which is why
        // it is written to a script as three numbers.
        cProperty* p = RegisterProperty(kPropPosition, 0.0f, 0, "Position");
        p->SetVector(0.0f, 0.0f, 0.0f);
        RegisterStringProperty(kPropLabel, 0, "Label", "none");
        // An id of -1 keeps the text in the property itself, with no field behind it to update or
        // commit.
        RegisterStringProperty(-1, 0, "Color", "FF00FF00");
        RegisterStringProperty(-1, 0, "Note", "");
        RegisterStringProperty(-1, 0, "Title", "Untitled");
    }

    void ExecuteCommand(cCommand* command) override
    {
        switch (command->GetId())
        {
        case kCmdPoke:
        {
            std::vector<std::string> args;
            for (int32_t i = 0; i < command->GetArgumentCount(); ++i)
                args.push_back(command->GetArgument(i)->GetText().CStr());
            pokes.push_back(args);
            break;
        }
        case kCmdKill:
            // The object is gone after this, so nothing that follows may touch a member. A module
            // made by the fixture must also be passed to Forget, or the fixture deletes it again.
            delete this;
            break;
        default:
            cModule::ExecuteCommand(command);
        }
    }

    // Copies the live fields into the property before it is read; CommitProperty copies the other
    // way after it is set. An id without a case here goes to the base class, which logs it.
    void UpdateProperty(cProperty* p) override
    {
        ++updates;
        switch (p->GetId())
        {
        case kPropSpeed:
            p->SetValue(speed, 0);
            break;
        case kPropPosition:
            p->SetVector(position[0], position[1], position[2]);
            break;
        case kPropLabel:
            p->SetText(label.c_str());
            break;
        default:
            cModule::UpdateProperty(p);
        }
    }

    void CommitProperty(cProperty* p) override
    {
        switch (p->GetId())
        {
        case kPropSpeed:
            speed = p->GetValue(0);
            commits.push_back("Speed=" + Number(speed));
            break;
        case kPropPosition:
            // Takes over the three components even if just one was set, so the record shows the
            // complete vector.
            for (int i = 0; i < 3; ++i)
                position[i] = p->GetValue(i);
            commits.push_back("Position=" + Number(position[0]) + "," + Number(position[1]) + "," +
                              Number(position[2]));
            break;
        case kPropLabel:
            label = p->GetText().CStr();
            commits.push_back("Label=" + label);
            break;
        default:
            cModule::CommitProperty(p);
        }
    }

    static std::string Number(float v)
    {
        char text[64];
        // %g drops trailing zeros, so 4.0f is recorded as "4" and 2.5f as "2.5".
        snprintf(text, sizeof text, "%g", double(v));
        return text;
    }
};

// A fresh interpreter under a root module named "Root" of type "ROOT", and the log captured.
class ScriptTest : public ::testing::Test
{
  protected:
    ScriptTest()
    {
        root = new cModule;
        root->SetName("Root");
        root->SetType("ROOT");
        interpreter = new cInterpreter;
        interpreter->SetRoot(root);
        // Drops whatever was logged during the setup, so a test starts with an empty log.
        log.Clear();
    }
    ~ScriptTest() override
    {
        // Deletes in reverse order of creation, so a child made after its parent goes first. The
        // interpreter and the root follow, because the modules still refer to both.
        for (auto it = owned.rbegin(); it != owned.rend(); ++it)
            delete *it;
        delete interpreter;
        delete root;
    }

    // A module owned by the fixture, attached under parent (the root when null).
    template <typename T = cModule> T* Make(const char* name, cModule* parent = nullptr)
    {
        T* module = new T;
        // The name may be raised if a sibling has it already, so the module's name can differ from
        // the one passed in.
        module->AttachAs(parent ? parent : root, name);
        owned.push_back(module);
        return module;
    }
    // For a module that was deleted during the test: without this the destructor would delete it a
    // second time.
    void Forget(cModule* module) { std::erase(owned, module); }

    // With null for the module the line runs in the interpreter's current module, which "enter"
    // and > change for the lines after it.
    bool Run(const char* line) { return interpreter->ExecuteLine(nullptr, line); }
    std::vector<std::string> Texts() const { return log.Texts(); }
    std::vector<LoggedLine> Lines() const { return log.Lines(); }

    // Declared first and so destroyed last: messages logged while the destructor body deletes the
    // modules still have a valid sink.
    LogCapture log;
    cModule* root = nullptr;
    cInterpreter* interpreter = nullptr;
    std::vector<cModule*> owned;
};
