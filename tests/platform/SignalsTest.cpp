// SignalsTest.cpp -- the quit signals: the first asks for the ordered shutdown, a second ends at once
#include "platform/Signals.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Runs body in a child process with the quit signals installed; its wait status.
template <typename Body> int InChild(Body body)
{
    const pid_t pid = fork();
    if (pid == 0)
    {
        platform::InstallQuitSignals();
        _exit(body());
    }
    int status = -1;
    waitpid(pid, &status, 0);
    return status;
}

TEST(QuitSignals, TheFirstIsAskedForAndTakenOnceASecondEndsAtOnce)
{
    for (const int number : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(number);
        // One signal: the program goes on, told once through the pump and for good through the check.
        int status = InChild(
            [number]
            {
                if (platform::QuitSignalled())
                    return 1;
                raise(number);
                if (!platform::QuitSignalled())
                    return 2;
                if (!platform::TakeQuitSignal() || platform::TakeQuitSignal())
                    return 3;
                return platform::QuitSignalled() ? 0 : 4;
            });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);

        // A second one does what the signal does by default.
        status = InChild(
            [number]
            {
                raise(number);
                raise(number);
                return 5;
            });
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        EXPECT_EQ(WTERMSIG(status), number);
    }
}
} // namespace
