// Signals.cpp -- the quit signals: an interrupt, a terminate request or a closed terminal
#include "platform/Signals.h"

#include <atomic>
#include <csignal>

namespace platform
{
namespace
{
// Lock-free, so the handler may touch them.
std::atomic<int> gSignals{0};
std::atomic<bool> gTaken{false};
bool gInstalled = false;

void OnQuitSignal(int number)
{
    if (gSignals.fetch_add(1) == 0)
        return;
    // The second request: what the signal would have done without us.
    std::signal(number, SIG_DFL);
    std::raise(number);
}
} // namespace

void InstallQuitSignals()
{
    if (gInstalled)
        return;
    gInstalled = true;
    struct sigaction action = {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : {SIGINT, SIGTERM, SIGHUP})
        sigaction(number, &action, nullptr);
}

bool QuitSignalled()
{
    return gSignals.load() > 0;
}

bool TakeQuitSignal()
{
    return QuitSignalled() && !gTaken.exchange(true);
}
} // namespace platform
