// cConsoleLog.h -- the log call and the console history ring with its command line
#pragma once
#include <functional>
#include <memory>

#include "kernel/cArray.h"
#include "kernel/cString.h"
#include "platform/Mutex.h"

// Log levels: 0 information, 1 plain, 2 and 3 warning ("Warning: "), 4 error ("Error: "); other values
// are plain.
struct cLogEntry
{
    cString text;       // as passed to Log, without prefix
    cString moduleName; // may be empty
    cString moduleType; // in capitals, may be empty
    int32_t level = 0;
};

class cConsoleLog;

// The history that Log writes to; null drops every line.
extern cConsoleLog* gLogSink;
// The one console history. The shell calls gConsoleLog.Init() and SetLogSink(&gConsoleLog) first
// thing at start-up, and gConsoleLog.Release() at shutdown.
extern cConsoleLog gConsoleLog;

// Adds the line to gLogSink when there is one; otherwise drops it.
void Log(int32_t level, const cString& text, const cString& moduleName = cString(),
         const cString& moduleType = cString());
void SetLogSink(cConsoleLog* history);

// The editor-link hook: receives every formatted line ("Name[TYPE]: Warning: text"), called after the
// history's lock is released. The shell sets one that sends the line's bytes, without a terminating
// zero, with cTarq::SendToEditor on the channel "consoleoutput"; null (the default) forwards nothing.
using LogForwardHook = std::function<void(const cString& line)>;
void SetLogForwardHook(LogForwardHook hook);

// The console line's Enter hooks, set by the interpreter: execute runs a line with
// cInterpreter::ExecuteLine and no module given; moduleName gives the current module's name for the
// echoed prompt. Either may be null (a null execute runs nothing; a null moduleName prompts "*>").
using ConsoleExecuteHook = std::function<void(const cString& line)>;
using ConsoleModuleNameHook = std::function<cString()>;
void SetConsoleHooks(ConsoleExecuteHook execute, ConsoleModuleNameHook moduleName);

// Builds the forwarded form of a line: name, "[" type "]", ": ", level prefix, text.
cString FormatLogLine(int32_t level, const cString& text, const cString& moduleName,
                      const cString& moduleType);

// A ring of the newest lines (1024 after Init) and the console's command line. Add takes a lock;
// nothing else does (one thread writes).
class cConsoleLog
{
  public:
    cConsoleLog() = default;
    ~cConsoleLog();
    cConsoleLog(const cConsoleLog&) = delete;
    cConsoleLog& operator=(const cConsoleLog&) = delete;

    static cConsoleLog& GetInstance() { return gConsoleLog; }

    // Once: ring of 1024 empty lines.
    void Init();
    // Stops being the log sink first, then frees every line and the command line.
    void Release();
    bool IsInitialised() const { return mInitialised; }

    // Stores a copy of the line over the oldest slot and forwards the formatted line.
    void Add(int32_t level, const cString& text, const cString& moduleName, const cString& moduleType);
    // i = 1 the newest line, i = RingSize() the oldest; null when the ring is empty or i is too large.
    cLogEntry* GetLatest(int32_t i) const;
    // Keeps the n newest lines; older slots of a larger ring are empty lines.
    void Resize(int32_t n);
    // Empties every line; the ring keeps its size.
    void Clear();
    int32_t RingSize() const { return mRing.Count(); }
    int32_t Head() const { return mHead; }

    // Console line editing while the console is open: 8 backspace, 27 empties, 13 runs the line.
    void KeyInput(int character);
    const cString& GetCommandLine() const { return mCommandLine; }
    void SetCommandLine(const cString& line) { mCommandLine = line; }
    bool IsConsoleOpen() const { return mConsoleOpen; }
    void SetConsoleOpen(bool open) { mConsoleOpen = open; }
    // Empties the command line and closes the console.
    void CloseConsole();

  private:
    bool mInitialised = false;
    bool mConsoleOpen = false;
    int32_t mHead = 0;
    cArray<cLogEntry*> mRing;
    cArray<cLogEntry*> mScratch;
    cString mCommandLine;
    std::unique_ptr<platform::Mutex> mLock;
};
