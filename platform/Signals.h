// Signals.h -- the quit signals: an interrupt, a terminate request or a closed terminal
#pragma once

namespace platform
{
// SIGINT, SIGTERM and SIGHUP ask for the ordered shutdown: the message pump turns the first one into
// a quit message, and long script work asks QuitSignalled between its lines. A second one ends the
// program at once, as the default action does. Installed once, by InitVideo, before the video system
// could install handlers of its own.
void InstallQuitSignals();
// A quit signal has come.
bool QuitSignalled();
// True once after a quit signal came (the pump's quit message).
bool TakeQuitSignal();
} // namespace platform
