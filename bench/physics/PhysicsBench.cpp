// PhysicsBench.cpp -- the orbel playfield stepped by the engine's physics and by Box2D and Chipmunk2D
//
// Every run forks, so each engine's peak memory is its own. Usage: bench_physics [steps] [N ...];
// BENCH_REPEATS sets how often each run is repeated (the fastest counts; 3 by default);
// bench_physics --engine N steps runs the engine alone in this process (for a profiler) and prints a
// hash of the final positions, to check that a change leaves what the physics computes alone.
#include "BenchRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

using namespace bench;

struct Measured
{
    RunResult run;
    double peakMiB = 0;
    bool ok = false;
};

// Resident high-water mark of this process, in MiB.
double PeakMiB()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    double kib = 0;
    while (std::fgets(line, sizeof line, f))
    {
        if (std::strncmp(line, "VmHWM:", 6) == 0)
            kib = std::atof(line + 6);
    }
    std::fclose(f);
    return kib / 1024.0;
}

// Runs one engine in a child process and reads its figures back through a pipe.
template <class F> Measured InChildOnce(F&& run)
{
    Measured m;
    int fds[2];
    if (pipe(fds) != 0)
        return m;
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid == 0)
    {
        close(fds[0]);
        Measured child;
        child.run = run();
        child.peakMiB = PeakMiB();
        child.ok = true;
        ssize_t written = write(fds[1], &child, sizeof child);
        _exit(written == ssize_t(sizeof child) ? 0 : 1);
    }
    close(fds[1]);
    ssize_t got = read(fds[0], &m, sizeof m);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (got != ssize_t(sizeof m) || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        m.ok = false;
    return m;
}

// The machine is shared: each run is repeated and the fastest kept (the scenes are deterministic, so
// every other figure is the same in each repetition).
int gRepeats = 3;

template <class F> Measured InChild(F&& run)
{
    Measured best;
    for (int i = 0; i < gRepeats; ++i)
    {
        Measured m = InChildOnce(run);
        if (m.ok && (!best.ok || m.run.stepsPerSecond > best.run.stepsPerSecond))
            best = m;
    }
    return best;
}

void PrintRow(int n, const char* engine, const Measured& m, double ours)
{
    if (!m.ok)
    {
        std::printf("%6d  %-22s  failed\n", n, engine);
        return;
    }
    char readds[32] = "-";
    if (m.run.reAddsPerStep >= 0)
        std::snprintf(readds, sizeof readds, "%.1f", m.run.reAddsPerStep);
    char ratio[32] = "-";
    if (ours > 0 && m.run.stepsPerSecond > 0)
        std::snprintf(ratio, sizeof ratio, "%.2f", ours / m.run.stepsPerSecond);
    std::printf("%6d  %-22s  %10.0f  %10.1f  %8s  %9.1f  %8d  %8s\n", n, engine, m.run.stepsPerSecond,
                m.run.contactsPerStep, readds, m.peakMiB, m.run.escapes, ratio);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--engine") == 0)
    {
        const RunResult r = RunTidewyn(MakeScene(std::atoi(argv[2])), std::atoi(argv[3]));
        std::printf("%.0f steps/s, %.1f contacts and %.1f re-adds per step, %d escapes, positions %016llx\n",
                    r.stepsPerSecond, r.contactsPerStep, r.reAddsPerStep, r.escapes,
                    (unsigned long long)r.positionHash);
        return 0;
    }
    if (const char* repeats = std::getenv("BENCH_REPEATS"))
        gRepeats = std::max(1, std::atoi(repeats));
    int steps = 2000;
    std::vector<int> counts = {50, 150, 400, 1000, 2000};
    if (argc > 1)
        steps = std::atoi(argv[1]);
    if (argc > 2)
    {
        counts.clear();
        for (int i = 2; i < argc; ++i)
            counts.push_back(std::atoi(argv[i]));
    }

    Measured idle = InChildOnce([] { return RunResult{}; });
    std::printf(
        "Orbel playfield: %d steps of %.3f s, radius %.1f, gravity %.0f; idle process %.1f MiB; best of %d\n",
        steps, Scene::kStep, Scene::kRadius, Scene::kGravity, idle.peakMiB, gRepeats);
    std::printf(
        "Peers: one-pass = 1 velocity and 1 position iteration, no sleeping; defaults = Box2D 8/3 with "
        "sleeping, Chipmunk 10 iterations.\n");
    std::printf("contacts and re-adds per step; escapes: orbels pressed out of the box and fed back in at "
                "the top.\n");
    std::printf("ratio = engine steps/s divided by the row's steps/s (above 1: the engine is faster).\n\n");
    std::printf("%6s  %-22s  %10s  %10s  %8s  %9s  %8s  %8s\n", "N", "engine", "steps/s", "contacts",
                "re-adds", "peak MiB", "escapes", "ratio");

    for (int n : counts)
    {
        Scene scene = MakeScene(n);
        Measured ours = InChild([&] { return RunTidewyn(scene, steps); });
        double oursRate = ours.ok ? ours.run.stepsPerSecond : 0;
        PrintRow(n, "tidewyn", ours, 0);
        PrintRow(n, "box2d one-pass", InChild([&] { return RunBox2D(scene, steps, PeerMode::OnePass); }),
                 oursRate);
        PrintRow(n, "box2d defaults", InChild([&] { return RunBox2D(scene, steps, PeerMode::Defaults); }),
                 oursRate);
        PrintRow(n, "chipmunk one-pass",
                 InChild([&] { return RunChipmunk(scene, steps, PeerMode::OnePass); }), oursRate);
        PrintRow(n, "chipmunk defaults",
                 InChild([&] { return RunChipmunk(scene, steps, PeerMode::Defaults); }), oursRate);
        std::printf("\n");
    }
    return 0;
}
