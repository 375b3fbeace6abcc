// DataScript.h -- a file of script lines read as data: only the lines its kind holds run
#pragma once
#include <cstdint>
#include <functional>

#include "kernel/cString.h"

class cCommand;
class cModule;

// Says whether one parsed line (command name and arguments, no defaults filled in) is a line the
// file kind holds.
using DataLineTest = std::function<bool(const cCommand& line)>;

// Reads the file (a name with its folder prefix and extension, see cFileSystem) line by line and runs
// each line on module, as the interpreter runs a line, when it names no module path and the test
// accepts it; every other line is refused and nothing of it runs: the first five with a warning that
// names the file and the line, the rest counted in one warning at the end. Blank lines are skipped.
// Between lines it asks the interpreter's stop check: a quit request ends the reading with a log
// line. Returns the number of lines run, -1 when the file does not exist (nothing is logged then), or
// kDataScriptStopped when a quit request ended it (the module then holds only part of the file).
constexpr int32_t kDataScriptStopped = -2;
int32_t RunDataScript(const cString& fileName, cModule* module, const DataLineTest& accept);
