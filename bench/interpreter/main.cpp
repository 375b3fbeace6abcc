// main.cpp -- interpreter benchmark: a 200,000-line script on 1,000 modules, beside tclsh doing the same
//
// Builds ten banks of a hundred units under one root, writes a script of property settings and
// commands addressed by path (one per line), runs it through the interpreter from a file, and then
// has tclsh source the equivalent Tcl script (one command per line on a thousand Tcl objects).
// Prints lines per second for both and their ratio. Run by hand:
// build/release/bench/interpreter/bench_interpreter
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "kernel/cCommand.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "kernel/cModule.h"

extern char** environ;

namespace
{
namespace fs = std::filesystem;

const int kBanks = 10;
const int kUnitsPerBank = 100;
const int kLines = 200000;
const int kRounds = 3;

// A unit with live state behind its properties and two commands of its own.
class cUnit : public cModule
{
  public:
    enum
    {
        kPropSpeed = 1,
        kPropPosition = 2,
        kPropLabel = 3
    };
    enum
    {
        kCmdMove = 1,
        kCmdTag = 2
    };
    float speed = 1.0f;
    float position[3] = {0, 0, 0};
    cString label;
    cString tag;

    cUnit()
    {
        SetType("UNIT");
        if (NeedsCommands())
        {
            static const cCommandTemplate kCommands[] = {{kCmdMove, "move 0 0 0"}, {kCmdTag, "tag null"}};
            AddCommands(kCommands);
        }
        RegisterProperty(kPropSpeed, 1.0f, 0, "Speed");
        RegisterProperty(kPropPosition, 0.0f, 0, "Position")->SetVector(0, 0, 0);
        RegisterStringProperty(kPropLabel, 0, "Label", "");
    }
    void ExecuteCommand(cCommand* command) override
    {
        switch (command->GetId())
        {
        case kCmdMove:
            for (int i = 0; i < 3; ++i)
                position[i] = command->GetArgument(i)->GetValue();
            break;
        case kCmdTag:
            tag = command->GetArgument(0)->GetText();
            break;
        default:
            cModule::ExecuteCommand(command);
        }
    }
    void UpdateProperty(cProperty* p) override
    {
        switch (p->GetId())
        {
        case kPropSpeed:
            p->SetValue(speed, 0);
            break;
        case kPropPosition:
            p->SetVector(position[0], position[1], position[2]);
            break;
        case kPropLabel:
            p->SetText(label);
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
            break;
        case kPropPosition:
            for (int i = 0; i < 3; ++i)
                position[i] = p->GetValue(i);
            break;
        case kPropLabel:
            label = p->GetText();
            break;
        default:
            cModule::CommitProperty(p);
        }
    }
};

std::string UnitPath(int n)
{
    char path[32];
    std::snprintf(path, sizeof path, "Bank%02d/Unit%03d", n / kUnitsPerBank, n % kUnitsPerBank);
    return path;
}

// The same work twice: as our script lines and as Tcl commands.
void WriteScripts(const fs::path& ours, const fs::path& tcl)
{
    std::ofstream a(ours, std::ios::binary), b(tcl, std::ios::binary);
    char line[160];
    for (int i = 0; i < kLines; ++i)
    {
        // Every unit gets every kind of line, in a scattered order.
        std::string path = UnitPath(int(((i / 5) * 7919L + (i % 5) * 331L) % (kBanks * kUnitsPerBank)));
        float x = float(i % 1000) * 0.25f, y = float(i % 77) - 20.5f, z = float(i % 13);
        switch (i % 5)
        {
        case 0:
            std::snprintf(line, sizeof line, "sp Speed %.4f", double(x));
            break;
        case 1:
            std::snprintf(line, sizeof line, "sp Position %.4f %.4f %.4f", double(x), double(y), double(z));
            break;
        case 2:
            std::snprintf(line, sizeof line, "move %.4f %.4f %.4f", double(x), double(y), double(z));
            break;
        case 3:
            std::snprintf(line, sizeof line, "sp Label \"unit label %d\"", i);
            break;
        case 4:
            std::snprintf(line, sizeof line, "tag \"tag number %d\"", i);
            break;
        }
        a << "*/" << path << "/" << line << "\r\n";
        b << path << " " << line << "\n";
    }
}

const char* kTclObjects = R"TCL(
# A thousand objects, each a command whose subcommands set its state, as the units above.
proc unit_do {self cmd args} {
    switch -- $cmd {
        sp {
            set prop [lindex $args 0]
            switch -- $prop {
                Speed { set ::speed($self) [expr {double([lindex $args 1])}] }
                Position { lassign $args - x y z; set ::pos($self) [list [expr {double($x)}] [expr {double($y)}] [expr {double($z)}]] }
                Label { set ::label($self) [lindex $args 1] }
            }
        }
        move { lassign $args x y z; set ::pos($self) [list [expr {double($x)}] [expr {double($y)}] [expr {double($z)}]] }
        tag { set ::tag($self) [lindex $args 0] }
    }
}
for {set b 0} {$b < BANKS} {incr b} {
    for {set u 0} {$u < UNITS} {incr u} {
        set name [format "Bank%02d/Unit%03d" $b $u]
        set ::speed($name) 1.0
        set ::pos($name) {0 0 0}
        interp alias {} $name {} unit_do $name
    }
}
set best 1e9
for {set r 0} {$r < ROUNDS} {incr r} {
    set start [clock microseconds]
    source SCRIPT
    set t [expr {([clock microseconds] - $start) / 1e6}]
    if {$t < $best} { set best $t }
}
puts $best
)TCL";

void Replace(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Seconds of tclsh's best round, or a negative value when tclsh could not be run.
double RunTcl(const fs::path& folder, const fs::path& script)
{
    std::string driver = kTclObjects;
    Replace(driver, "BANKS", std::to_string(kBanks));
    Replace(driver, "UNITS", std::to_string(kUnitsPerBank));
    Replace(driver, "ROUNDS", std::to_string(kRounds));
    Replace(driver, "SCRIPT", script.string());
    fs::path driverPath = folder / "driver.tcl";
    std::ofstream(driverPath) << driver;
    fs::path output = folder / "tcl.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string program = "tclsh", path = driverPath.string();
    char* argv[] = {program.data(), path.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, "tclsh", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return -1.0;
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    std::ifstream in(output);
    double seconds = -1.0;
    in >> seconds;
    return seconds;
}
} // namespace

int main()
{
    char pattern[] = "/tmp/tidewyn-bench-XXXXXX";
    fs::path folder = mkdtemp(pattern);
    fs::path old = fs::current_path();
    fs::current_path(folder);
    fs::create_directories("data");
    WriteScripts(folder / "data" / "bench.vsc", folder / "bench.tcl");

    cModule root;
    root.SetName("Bench");
    cInterpreter* interpreter = new cInterpreter;
    interpreter->SetRoot(&root);
    cFileSystem* fileSystem = new cFileSystem;
    cModule banks[kBanks];
    cUnit* units = new cUnit[kBanks * kUnitsPerBank];
    for (int b = 0; b < kBanks; ++b)
    {
        char name[16];
        std::snprintf(name, sizeof name, "Bank%02d", b);
        banks[b].AttachAs(&root, name);
        for (int u = 0; u < kUnitsPerBank; ++u)
        {
            std::snprintf(name, sizeof name, "Unit%03d", u);
            units[b * kUnitsPerBank + u].AttachAs(&banks[b], name);
        }
    }

    // Any log line would be a failed line.
    gConsoleLog.Init();
    SetLogSink(&gConsoleLog);
    gConsoleLog.Clear();

    double best = 1e9;
    for (int round = 0; round < kRounds; ++round)
    {
        auto start = std::chrono::steady_clock::now();
        interpreter->RunFile("bench");
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = seconds < best ? seconds : best;
    }
    // Every line must have done its work.
    int reached = 0;
    for (int i = 0; i < kBanks * kUnitsPerBank; ++i)
        reached += units[i].tag.Length() > 0 && units[i].label.Length() > 0 && units[i].speed != 1.0f;
    const cLogEntry* logged = gConsoleLog.GetLatest(1);
    if (logged && logged->text.Length() > 0)
        std::printf("a line failed: %s\n", logged->text.CStr());
    SetLogSink(nullptr);
    double tcl = RunTcl(folder, folder / "bench.tcl");

    std::printf("script of %d lines on %d modules (best of %d runs)\n", kLines, kBanks * kUnitsPerBank,
                kRounds);
    std::printf("interpreter: %8.4f s  %10.0f lines/s  (%d modules reached)\n", best, kLines / best, reached);
    if (tcl > 0)
    {
        std::printf("tclsh:       %8.4f s  %10.0f lines/s\n", tcl, kLines / tcl);
        std::printf("ratio (interpreter / tclsh lines per second): %.2f\n", tcl / best);
    }
    else
        std::printf("tclsh: could not be run\n");

    delete[] units;
    delete fileSystem;
    delete interpreter;
    fs::current_path(old);
    fs::remove_all(folder);
    return 0;
}
