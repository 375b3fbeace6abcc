// cConsoleLog.cpp -- log lines into the console history ring and out to the editor link
#include "kernel/cConsoleLog.h"

#include <utility>

// The hooks come before gConsoleLog so that they outlive it at exit.
namespace
{
LogForwardHook gForwardHook;
ConsoleExecuteHook gExecuteHook;
ConsoleModuleNameHook gModuleNameHook;
} // namespace

cConsoleLog* gLogSink = nullptr;
cConsoleLog gConsoleLog;

void Log(int32_t level, const cString& text, const cString& moduleName, const cString& moduleType)
{
    // The forward hook is called from Add, so without a sink a line reaches neither the history
    // nor the editor link.
    if (gLogSink)
        gLogSink->Add(level, text, moduleName, moduleType);
}

void SetLogSink(cConsoleLog* history)
{
    gLogSink = history;
}

void SetLogForwardHook(LogForwardHook hook)
{
    gForwardHook = std::move(hook);
}

void SetConsoleHooks(ConsoleExecuteHook execute, ConsoleModuleNameHook moduleName)
{
    gExecuteHook = std::move(execute);
    gModuleNameHook = std::move(moduleName);
}

// Level 2, text "low", name "Net" and type "TCP" give "Net[TCP]: Warning: low". With name and type
// both empty the ": " is left out too, so the line starts at the level prefix or the text.
cString FormatLogLine(int32_t level, const cString& text, const cString& moduleName,
                      const cString& moduleType)
{
    cString line;
    if (moduleName.Length())
        line.Append(moduleName);
    if (moduleType.Length())
    {
        line.AppendChar('[');
        line.Append(moduleType);
        line.AppendChar(']');
    }
    if (moduleName.Length() || moduleType.Length())
        line.Append(": ");
    if (level == 2 || level == 3)
        line.Append("Warning: ");
    else if (level == 4)
        line.Append("Error: ");
    line.Append(text);
    return line;
}

cConsoleLog::~cConsoleLog()
{
    Release();
}

void cConsoleLog::Init()
{
    // A second call keeps the history; after Release the flag is false again and Init builds a new
    // ring.
    if (mInitialised)
        return;
    mLock = std::make_unique<platform::Mutex>();
    Resize(1024);
    Clear();
    mInitialised = true;
}

void cConsoleLog::Release()
{
    // Nothing may write into the ring once it is gone.
    if (gLogSink == this)
        SetLogSink(nullptr);
    // With n = 0 no old line is taken over, so Resize deletes every entry. This must come before
    // mRing.Free, since the ring holds plain pointers.
    Resize(0);
    mInitialised = false;
    mLock.reset();
    mRing.Free();
    mScratch.Free();
    mCommandLine.Clear();
    mConsoleOpen = false;
}

void cConsoleLog::Add(int32_t level, const cString& text, const cString& moduleName,
                      const cString& moduleType)
{
    cString line;
    {
        if (mLock)
            mLock->Lock();
        int32_t size = mRing.Count();
        // Before Init and after Release the ring is empty: the line is not stored but is still
        // formatted and forwarded.
        if (size > 0)
        {
            cLogEntry* entry = mRing.At(mHead);
            entry->text = text;
            entry->moduleName = moduleName;
            entry->moduleType = moduleType;
            entry->level = level;
            mHead = (mHead + 1) % size;
        }
        line = FormatLogLine(level, text, moduleName, moduleType);
        if (mLock)
            mLock->Unlock();
    }
    // Called with the lock released, so a hook that itself logs does not find it held.
    if (gForwardHook)
        gForwardHook(line);
}

cLogEntry* cConsoleLog::GetLatest(int32_t i) const
{
    int32_t size = mRing.Count();
    if (size == 0)
        return nullptr;
    // mHead is the next slot to write, so the newest line lies just before it. With 1024 slots and
    // mHead 3, i = 5 gives -2, which wraps to slot 1022.
    int32_t index = mHead - i;
    if (index < 0)
        index += size;
    if (index < 0 || index >= size)
        return nullptr;
    return mRing.At(index);
}

void cConsoleLog::Resize(int32_t n)
{
    if (n < 0)
        n = 0;
    int32_t oldSize = mRing.Count();
    mScratch.Clear();
    mScratch.Resize(n);
    // Position n - k takes the k-th newest line. Only the old ring's own lines are taken, each once,
    // so a ring grown while its head is not at 0 never shares an entry between two slots.
    cArray<bool> taken;
    taken.Resize(oldSize);
    // Shrinking 4 slots to 2 with mHead 1: k = 1 takes slot 0, k = 2 gives -1 and wraps to slot 3.
    // Slots 1 and 2 stay unmarked and are deleted below.
    for (int32_t i = n - 1; i >= 0; --i)
    {
        int32_t k = n - i;
        int32_t index = mHead - k;
        if (index < 0)
            index += oldSize;
        if (oldSize > 0 && k <= oldSize && index >= 0)
        {
            mScratch.At(i) = mRing.At(index);
            taken.At(index) = true;
        }
        else
            mScratch.At(i) = new cLogEntry();
    }
    for (int32_t j = 0; j < oldSize; ++j)
        if (!taken.At(j))
            delete mRing.At(j);
    // After the swap mScratch lists old entries that were moved or deleted, so only its pointers
    // are dropped.
    std::swap(mRing, mScratch);
    mScratch.Clear();
    // The newest line is in the last slot, which GetLatest(1) reaches by wrapping from 0; slot 0
    // is overwritten next.
    mHead = 0;
}

void cConsoleLog::Clear()
{
    mHead = 0;
    for (cLogEntry* entry : mRing)
    {
        entry->text.Clear();
        entry->moduleName.Clear();
        entry->moduleType.Clear();
        entry->level = 0;
    }
}

void cConsoleLog::KeyInput(int character)
{
    if (!mConsoleOpen)
        return;
    switch (character)
    {
    case 8:
        if (mCommandLine.Length() > 0)
            mCommandLine.SetLength(mCommandLine.Length() - 1);
        break;
    case 27:
        mCommandLine.Clear();
        break;
    case 13:
    {
        // The command may touch the console line; run a copy.
        cString line = mCommandLine;
        cString module = gModuleNameHook ? gModuleNameHook() : cString();
        // Logged before the line runs, so the echo precedes the command's own output.
        Log(0, "*" + module + ">" + line);
        if (gExecuteHook)
            gExecuteHook(line);
        Log(0, " ");
        // Comes after the run, so text the command put into the console line is dropped as well.
        mCommandLine.Clear();
        break;
    }
    default:
        mCommandLine.AppendChar(char(character));
        break;
    }
}

void cConsoleLog::CloseConsole()
{
    // A half-typed line is lost here, whereas SetConsoleOpen(false) keeps it.
    mCommandLine.Clear();
    mConsoleOpen = false;
}
