// main.cpp -- interpreter benchmark: a 200,000-line script on 1,000 modules, beside tclsh doing the same
//
// Builds ten banks of a hundred units under one root, writes a script of property settings and
// commands addressed by path (one per line), runs it through the interpreter from a file, and has
// tclsh source the equivalent Tcl script (one command per line on a thousand Tcl objects). The two
// take turns, round by round, so that load on the machine falls on both alike; both sides' state is
// checked afterwards. A second script of commands that do nothing gives the dispatch floor of each.
// Prints the median lines per second with the spread of the rounds, and the ratios. Run by hand:
// build/release/bench/interpreter/bench_interpreter
#include <algorithm>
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
#include <vector>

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
const int kRounds = 5;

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
        kCmdTag = 2,
        kCmdNop = 3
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
            static const cCommandTemplate kCommands[] = {
                {kCmdMove, "move 0 0 0"}, {kCmdTag, "tag null"}, {kCmdNop, "nop"}};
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
        case kCmdNop:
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

// The same work twice: as our script lines and as Tcl commands; and the same lines with a command
// that does nothing.
void WriteScripts(const fs::path& ours, const fs::path& tcl, const fs::path& oursNop, const fs::path& tclNop)
{
    std::ofstream a(ours, std::ios::binary), b(tcl, std::ios::binary);
    std::ofstream an(oursNop, std::ios::binary), bn(tclNop, std::ios::binary);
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
        an << "*/" << path << "/nop\r\n";
        bn << path << " nop\n";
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
set start [clock microseconds]
source SCRIPT
set t [expr {([clock microseconds] - $start) / 1e6}]
# Every object must have done its work, as the units are checked.
set reached 0
foreach name [array names ::speed] {
    if {[info exists ::tag($name)] && [info exists ::label($name)] && $::speed($name) != 1.0} { incr reached }
}
puts "$t $reached"
)TCL";

void Replace(std::string& text, const std::string& what, const std::string& with)
{
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Seconds of one tclsh run of the script, or a negative value when tclsh could not be run; reached
// is the number of objects whose state shows every kind of line.
double RunTcl(const fs::path& folder, const fs::path& script, int& reached)
{
    std::string driver = kTclObjects;
    Replace(driver, "BANKS", std::to_string(kBanks));
    Replace(driver, "UNITS", std::to_string(kUnitsPerBank));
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
    reached = 0;
    in >> seconds >> reached;
    return seconds;
}

// Median and half the range of the rounds, as a share of the median.
struct Rounds
{
    std::vector<double> seconds;
    double Median() const
    {
        std::vector<double> v = seconds;
        std::sort(v.begin(), v.end());
        if (v.empty())
            return -1.0;
        return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    }
    double Spread() const
    {
        if (seconds.empty())
            return 0.0;
        auto [lo, hi] = std::minmax_element(seconds.begin(), seconds.end());
        return 50.0 * (*hi - *lo) / Median();
    }
    void Print(const char* name) const
    {
        const double m = Median();
        std::printf("%-24s %8.4f s  %10.0f lines/s  +-%4.1f%%\n", name, m, kLines / m, Spread());
    }
};
} // namespace

int main()
{
    char pattern[] = "/tmp/tidewyn-bench-XXXXXX";
    fs::path folder = mkdtemp(pattern);
    fs::path old = fs::current_path();
    fs::current_path(folder);
    fs::create_directories("data");
    WriteScripts(folder / "data" / "bench.vsc", folder / "bench.tcl", folder / "data" / "nop.vsc",
                 folder / "nop.tcl");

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

    auto timeOurs = [&](const char* script)
    {
        auto start = std::chrono::steady_clock::now();
        interpreter->RunFile(script);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Rounds ours, oursNop, tcl, tclNop;
    bool tclRan = true;
    int tclReached = kBanks * kUnitsPerBank;
    for (int round = 0; round < kRounds && tclRan; ++round)
    {
        // Turns alternate, so neither side always runs first.
        for (int turn = 0; turn < 2; ++turn)
        {
            if ((turn + round) % 2 == 0)
            {
                ours.seconds.push_back(timeOurs("bench"));
                oursNop.seconds.push_back(timeOurs("nop"));
                continue;
            }
            int reached = 0, reachedNop = 0;
            const double t = RunTcl(folder, folder / "bench.tcl", reached);
            const double tn = RunTcl(folder, folder / "nop.tcl", reachedNop);
            tclRan = t > 0 && tn > 0;
            if (!tclRan)
                break;
            tcl.seconds.push_back(t);
            tclNop.seconds.push_back(tn);
            tclReached = std::min(tclReached, reached);
        }
    }
    // Every line must have done its work.
    int reached = 0;
    for (int i = 0; i < kBanks * kUnitsPerBank; ++i)
        reached += units[i].tag.Length() > 0 && units[i].label.Length() > 0 && units[i].speed != 1.0f;
    const cLogEntry* logged = gConsoleLog.GetLatest(1);
    if (logged && logged->text.Length() > 0)
        std::printf("a line failed: %s\n", logged->text.CStr());
    SetLogSink(nullptr);

    std::printf("script of %d lines on %d modules, %d interleaved rounds (median, +- half the range)\n",
                kLines, kBanks * kUnitsPerBank, kRounds);
    ours.Print("interpreter");
    oursNop.Print("interpreter, empty cmd");
    std::printf("interpreter state: %d of %d modules reached\n", reached, kBanks * kUnitsPerBank);
    if (tclRan)
    {
        tcl.Print("tclsh");
        tclNop.Print("tclsh, empty proc");
        std::printf("tclsh state: %d of %d objects reached%s\n", tclReached, kBanks * kUnitsPerBank,
                    tclReached == kBanks * kUnitsPerBank ? "" : " (its result is wrong: no comparison)");
        if (tclReached == kBanks * kUnitsPerBank && reached == kBanks * kUnitsPerBank)
        {
            std::printf("ratio (interpreter / tclsh lines per second): %.2f\n", tcl.Median() / ours.Median());
            std::printf("ratio, empty commands:                       %.2f\n",
                        tclNop.Median() / oursNop.Median());
        }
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
