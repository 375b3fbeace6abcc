// FatalError.cpp -- the "Fatal Error!" message: log line, stderr and the shell's message box
#include "kernel/FatalError.h"

#include <cstdio>
#include <utility>

#include "kernel/cConsoleLog.h"

namespace
{
FatalErrorHook gFatalErrorHook;
} // namespace

void ShowFatalError(const cString& text)
{
    Log(4, text);
    std::fprintf(stderr, "Fatal Error! %s\n", text.CStr());
    if (gFatalErrorHook)
        gFatalErrorHook(text);
}

void SetFatalErrorHook(FatalErrorHook hook)
{
    gFatalErrorHook = std::move(hook);
}
