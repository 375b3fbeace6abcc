// main.cpp -- bench_level: CPU milliseconds and heap allocations of a level frame with many orbels
//
// Usage: bench_level [frames] [gl]   (default 300 frames a count on the recording device; "gl" draws on
// the OpenGL device, SDL_VIDEODRIVER=offscreen runs it headless)
// The scene: our first story level with 100, 400 and 1000 orbels dropped in a grid over its playfield.
// Each frame is timed on the thread's CPU clock in two parts: the level's update (its fixed physics
// steps, the bodies, the rules) and the draw (the level's bodies queued, then the renderer's frame).
// The physics alone is measured afterwards on the same scene, as the three world steps a 60 Hz frame
// holds. Allocations are counted over the timed frames, after a settling second; the recording device
// keeps no call log here (its log is for tests). "new cells" are hash-space cells made per frame:
// bodies entering space no body entered before, each cell made once and kept with its space.
#include "entities/ceOrbel.h"
#include "game/cLevel.h"
#include "graphics/cRenderer.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "kernel/cModule.h"
#include "platform/Device.h"
#include "platform/gl/GlAdapter.h"
#include "platform/recording/RecordingDevice.h"
#include "scene/cPhysicsWorld.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "AllocationCounter.h"

namespace
{
namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;

double CpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

struct Result
{
    double update = 0, draw = 0, physics = 0;
    long updateAllocations = -1, drawAllocations = -1;
    // Hash-space cells made during the timed frames: a cell is made the first time a body enters it
    // and kept, so each costs its allocations once (its name, and now and then a block of cells).
    int32_t cellsMade = 0;
};

// Counts the allocations of one call into total (when counting is built in).
template <typename F> void Counted(long& total, F&& f)
{
#if TIDEWYN_COUNTS_ALLOCATIONS
    AllocationCounter::Start();
    f();
    total += AllocationCounter::Stop();
#else
    f();
    total = -1;
#endif
}

Result Run(cModule& root, int32_t orbels, int32_t frames)
{
    auto level = std::make_unique<cLevel>();
    level->SetName("Level");
    level->AttachTo(&root);
    level->Initialise();
    level->Load("level_1_01", false);
    level->StartScene();
    static const char* const kKinds[] = {"orbel_01", "orbel_02", "orbel_03", "orbel_04", "orbel_05"};
    for (int32_t i = 0; i < orbels; ++i)
        if (ceOrbel* orbel = static_cast<ceOrbel*>(level->SpawnEntity("orbel", "ORBEL")))
        {
            orbel->LoadDefinition(kKinds[i % 5]);
            orbel->SetPositionXYZ(120.0f + float(i % 28) * 50.0f, 1150.0f - float(i / 28) * 50.0f, 0.0f);
        }
    cRenderer* renderer = cRenderer::GetInstance();
    const cMatrix identity;
    long ignored = 0;
    auto frame = [&](Result* into)
    {
        const double t0 = CpuMs();
        Counted(into ? into->updateAllocations : ignored, [&] { level->Update(kFrame, kFrame); });
        const double t1 = CpuMs();
        Counted(into ? into->drawAllocations : ignored,
                [&]
                {
                    level->Draw(identity, 1);
                    renderer->RenderFrame(kFrame);
                });
        const double t2 = CpuMs();
        if (into)
        {
            into->update += t1 - t0;
            into->draw += t2 - t1;
        }
    };
    for (int32_t i = 0; i < 60; ++i)
        frame(nullptr);
    Result result;
    result.updateAllocations = result.drawAllocations = 0;
    const int32_t cellsBefore = level->GetPhysicsWorld()->GetHashSpace().GetCells().GetObjectCount();
    for (int32_t i = 0; i < frames; ++i)
        frame(&result);
    result.cellsMade = level->GetPhysicsWorld()->GetHashSpace().GetCells().GetObjectCount() - cellsBefore;
    const double p0 = CpuMs();
    for (int32_t i = 0; i < frames * 3; ++i)
        level->GetPhysicsWorld()->Step();
    result.physics = CpuMs() - p0;
    result.update /= frames;
    result.draw /= frames;
    result.physics /= frames;
    level.reset();
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    const int32_t frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    const bool gl = argc > 2 && std::string(argv[2]) == "gl";
    const fs::path old = fs::current_path();
    char pattern[] = "/tmp/tidewyn-bench-level-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    fs::current_path(folder);
    fs::create_directory_symlink(fs::path(TIDEWYN_SOURCE_DIR) / "data", "data");

    cInterpreter interpreter;
    cFileSystem files;
    cModule root;
    root.SetName("Root");
    root.SetType("ROOT");
    interpreter.SetRoot(&root);
    platform::recording::RecordingAdapter* recording = nullptr;
    if (gl)
        platform::SetAdapterFactory([] { return platform::gl::CreateAdapter(); });
    else
    {
        recording = new platform::recording::RecordingAdapter(
            platform::recording::RecordingAdapter::DefaultDescription());
        platform::SetAdapterFactory(
            [recording]
            {
                recording->AddRef();
                return recording;
            });
    }
    int status = 0;
    {
        cRenderer renderer;
        if (!renderer.CreateDirect3D() || !renderer.InitDevice("bench_level", 1600, 1200, true))
        {
            std::fprintf(stderr, "no %s device\n", gl ? "OpenGL" : "recording");
            status = 1;
        }
        else
        {
            // The recording device's call log is for tests: kept here, it would grow by every call.
            if (recording && recording->LastDevice())
                recording->LastDevice()->SetCallLog(false);
            std::printf("level frame on the %s device, %d frames a count (CPU ms per frame)\n",
                        gl ? "OpenGL" : "recording", frames);
            std::printf("%8s %10s %10s %10s %10s %16s %12s\n", "orbels", "update", "draw", "frame", "physics",
                        "allocs upd/draw", "new cells");
            for (int32_t count : {100, 400, 1000})
            {
                const Result r = Run(root, count, frames);
                std::printf("%8d %10.3f %10.3f %10.3f %10.3f %8.1f/%-7.1f %12.2f\n", count, r.update, r.draw,
                            r.update + r.draw, r.physics, double(r.updateAllocations) / frames,
                            double(r.drawAllocations) / frames, double(r.cellsMade) / frames);
                std::fflush(stdout);
            }
        }
    }
    platform::SetAdapterFactory({});
    if (recording)
        recording->Release();
    fs::current_path(old);
    fs::remove_all(folder);
    return status;
}
