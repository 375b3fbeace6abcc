// PhysicsBench.cpp -- the orbel playfield stepped by the engine's physics and by Box2D and Chipmunk2D
//
// Every run forks, so each engine's peak memory is its own. Usage: bench_physics [steps] [N ...];
// BENCH_ROUNDS sets the number of interleaved rounds (5 by default);
// bench_physics --engine N steps runs the engine alone in this process (for a profiler) and prints a
// hash of the final positions, to check that a change leaves what the physics computes alone.
#include "BenchRun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// One engine's runs of one N, gathered over the rounds.
struct Series
{
    const char* name;
    std::function<RunResult(const Scene&, int)> run;
    std::vector<Measured> runs;

    double Median() const
    {
        std::vector<double> v;
        for (const Measured& m : runs)
            if (m.ok)
                v.push_back(m.run.stepsPerSecond);
        if (v.empty())
            return 0;
        std::sort(v.begin(), v.end());
        return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
    }
    // Half the distance between the slowest and the fastest round, as a share of the median.
    double Spread() const
    {
        double lo = 0, hi = 0;
        bool any = false;
        for (const Measured& m : runs)
            if (m.ok)
            {
                lo = any ? std::min(lo, m.run.stepsPerSecond) : m.run.stepsPerSecond;
                hi = any ? std::max(hi, m.run.stepsPerSecond) : m.run.stepsPerSecond;
                any = true;
            }
        const double median = Median();
        return median > 0 ? 50.0 * (hi - lo) / median : 0;
    }
    // The figures other than speed are the same in every round (the scenes are deterministic); the
    // peak memory is the largest seen.
    const Measured* Figures() const
    {
        const Measured* first = nullptr;
        for (const Measured& m : runs)
            if (m.ok && (!first || m.peakMiB > first->peakMiB))
                first = &m;
        return first;
    }
};

int gRounds = 5;

void PrintSeries(int n, const Series& s, const Series& ours)
{
    const Measured* m = s.Figures();
    if (!m)
    {
        std::printf("%6d  %-26s  failed\n", n, s.name);
        return;
    }
    const Measured* o = ours.Figures();
    const bool lost = m->run.escapes > 0 || (o && o->run.escapes > 0);
    char ratio[32] = "-";
    if (&s != &ours && s.Median() > 0)
        std::snprintf(ratio, sizeof ratio, lost ? "(%.2f)" : "%.2f", ours.Median() / s.Median());
    std::printf("%6d  %-26s  %9.0f  %5.1f%%  %8s  %9.1f  %7.2f  %7.2f  %7d  %8.1f\n", n, s.name, s.Median(),
                s.Spread(), ratio, m->run.contactsAlike, m->run.meanOverlap, m->run.worstOverlap,
                m->run.escapes, m->peakMiB);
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
    if (const char* rounds = std::getenv("BENCH_ROUNDS"))
        gRounds = std::max(1, std::atoi(rounds));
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
    std::printf("Orbel playfield: %d steps of %.3f s, radius %.1f, gravity %.0f; idle process %.1f MiB.\n",
                steps, Scene::kStep, Scene::kRadius, Scene::kGravity, idle.peakMiB);
    std::printf("Each engine runs in a fork of its own, %d rounds interleaved (the order turns each round); "
                "steps/s is the median, +- half the range of the rounds.\n",
                gRounds);
    std::printf(
        "one-pass = 1 velocity and 1 position iteration, no sleeping (Box2D without continuous "
        "collision unless the row says so, as the engine has none); defaults = Box2D 8/3 with sleeping "
        "and continuous collision, Chipmunk 10 iterations.\n");
    std::printf(
        "contacts, overlap: measured alike for every engine from the orbel centres every %d steps "
        "(pairs within %.0f unit of touching, orbel-orbel and orbel-wall; gears left out); overlap in "
        "playfield units (orbel radius %.1f).\n",
        kSampleEvery, OverlapMeter::kTouchGap, Scene::kRadius);
    std::printf("escapes: orbels pressed out of the box and fed back in at the top. ratio = engine median "
                "over the row's median (above 1: the engine is faster); in brackets when either side lost "
                "orbels, which is no win.\n\n");
    std::printf("%6s  %-26s  %9s  %6s  %8s  %9s  %7s  %7s  %7s  %8s\n", "N", "engine", "steps/s", "+-",
                "ratio", "contacts", "mean ov", "worst", "escapes", "peak MiB");

    for (int n : counts)
    {
        Scene scene = MakeScene(n);
        std::vector<Series> series = {
            {"tidewyn", [](const Scene& sc, int st) { return RunTidewyn(sc, st); }, {}},
            {"box2d one-pass",
             [](const Scene& sc, int st) { return RunBox2D(sc, st, PeerMode::OnePass); },
             {}},
            {"chipmunk one-pass",
             [](const Scene& sc, int st) { return RunChipmunk(sc, st, PeerMode::OnePass); },
             {}},
            {"box2d one-pass continuous",
             [](const Scene& sc, int st) { return RunBox2D(sc, st, PeerMode::OnePassContinuous); },
             {}},
            {"box2d defaults",
             [](const Scene& sc, int st) { return RunBox2D(sc, st, PeerMode::Defaults); },
             {}},
            {"chipmunk defaults",
             [](const Scene& sc, int st) { return RunChipmunk(sc, st, PeerMode::Defaults); },
             {}},
        };
        for (int round = 0; round < gRounds; ++round)
            for (size_t k = 0; k < series.size(); ++k)
            {
                Series& s = series[(k + size_t(round)) % series.size()];
                s.runs.push_back(InChildOnce([&] { return s.run(scene, steps); }));
            }
        for (const Series& s : series)
            PrintSeries(n, s, series[0]);
        std::printf("\n");
    }
    return 0;
}
