// FatalError.h -- the "Fatal Error!" message of failures the program cannot get past
#pragma once
#include <functional>

#include "kernel/cString.h"

// Logs the text at level 4, writes it to stderr and, when the shell has set its hook, shows it in
// a message box titled "Fatal Error!". The caller goes on with what it has afterwards.
void ShowFatalError(const cString& text);

// The shell sets the hook that shows the box (platform/Window.h); null shows none.
using FatalErrorHook = std::function<void(const cString& text)>;
void SetFatalErrorHook(FatalErrorHook hook);
