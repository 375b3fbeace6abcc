// main.cpp -- bench_level: CPU milliseconds and heap allocations of a level frame with many orbels
//
// Usage: bench_level [frames] [gl] [digest] [heap] [orbels...]   (default 300 frames a count on the
// recording device; "gl" draws on the OpenGL device, SDL_VIDEODRIVER=offscreen runs it headless; the counts
// default to 100, 400 and 1000 orbels; "digest" prints, in place of the times, a digest of what every timed
// frame leaves in the level's models and sends to the recording device, so that a speed-up can show it
// changed neither; "heap" runs, after the counts, 2000 orbels dropped in one overlapping heap, each on a
// lattice far denser than an orbel, and prints the process's memory after each count)
// The scene: our first quest level (an orbels level without figures ends at its first match, a quest
// level plays on until its field is empty) with the build's pak and texts, the HUD playing it on the GUI
// layer, a floor of slabs, and 100, 400 and 1000 orbels dropped in a heap over the playfield once the
// level's start has played out (2.5 s, the first words pressed away). After half a second of falling,
// the physics alone is timed on the whole heap (the three world steps a 60 Hz frame holds, no rules),
// then the frames, each as the game runs it: the level's update (its fixed physics steps, the bodies,
// the rules), then the level's bodies queued and the renderer's frame, in which the GUI layer updates
// the HUD and everything is drawn. Each part is timed on the thread's CPU clock (the update, the HUD's
// update, the rest of the renderer's frame as the draw) and its heap allocations counted. Matches thin
// the heap as it plays: "on field" gives the orbels at the first and the last timed frame. The
// recording device keeps no call log here (its log is for tests). "new cells" are hash-space cells made
// per frame: bodies entering space no body entered before, each cell made once and kept with its space.
#include "entities/ceOrbel.h"
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TIDEWYN_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#define TIDEWYN_DUMP_STATS(label) CALLGRIND_DUMP_STATS_AT(label)
#else
#define TIDEWYN_TOGGLE_COLLECT()
#define TIDEWYN_DUMP_STATS(label)
#endif
#include "game/cGame.h"
#include "game/cLevel.h"
#include "graphics/cModel.h"
#include "graphics/cRenderer.h"
#include "gui/cFader.h"
#include "gui/cGuiService.h"
#include "gui/cInterface.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "kernel/cModule.h"
#include "platform/Clock.h"
#include "platform/Device.h"
#include "platform/gl/GlAdapter.h"
#include "platform/recording/RecordingDevice.h"
#include "scene/cPhysicsWorld.h"
#include "screens/cGameInterface.h"
#include "screens/cMenuInterface.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "AllocationCounter.h"

// The game's parts put in place by hand, as the HUD's tests do.
struct cGameTestAccess
{
    static void Set(cGame& game, cGameInterface* hud, cMenuInterface* menu, cLevel* level)
    {
        game.mGameInterface = hud;
        game.mMenuInterface = menu;
        game.mLevel = level;
    }
};

namespace
{
namespace fs = std::filesystem;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int32_t kSettleFrames = 150;
constexpr int32_t kHeapFrames = 30;
constexpr int kButtonDown = 3;
// The overlapping heap: its orbels and the lattice they start on (an orbel is far wider).
constexpr int32_t kHeapOrbels = 2000;
constexpr float kHeapSpacing = 4.0f;

// The resident and the peak resident memory of the process, in MB (from /proc/self/status).
void ReadMemory(double& resident, double& peak)
{
    resident = peak = 0.0;
    if (FILE* status = std::fopen("/proc/self/status", "r"))
    {
        char line[256];
        while (std::fgets(line, sizeof line, status))
        {
            long kb = 0;
            if (std::sscanf(line, "VmRSS: %ld", &kb) == 1)
                resident = double(kb) / 1024.0;
            else if (std::sscanf(line, "VmHWM: %ld", &kb) == 1)
                peak = double(kb) / 1024.0;
        }
        std::fclose(status);
    }
}

double CpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

long CountSoFar()
{
#if TIDEWYN_COUNTS_ALLOCATIONS
    return AllocationCounter::Count();
#else
    return 0;
#endif
}

// The HUD, timed and counted where the GUI layer updates it inside the renderer's frame.
class TimedHud : public cGameInterface
{
  public:
    void Update(float dt, float frameDt) override
    {
        const double t0 = CpuMs();
        const long a0 = CountSoFar();
        cGameInterface::Update(dt, frameDt);
        allocations += CountSoFar() - a0;
        ms += CpuMs() - t0;
    }
    double ms = 0;
    long allocations = 0;
};

struct Result
{
    double update = 0, hud = 0, draw = 0, physics = 0;
    long updateAllocations = -1, hudAllocations = -1, drawAllocations = -1;
    // Hash-space cells made during the timed frames: a cell is made the first time a body enters it
    // and kept, so each costs its allocations once (its name, and now and then a block of cells).
    int32_t cellsMade = 0;
    // Orbels on the playfield when the timed frames start and when they end.
    int32_t orbelsFirst = 0, orbelsLast = 0;
    // With a digest asked for: the level's models and the device's calls after every timed frame.
    uint64_t digest = 0;
    // The process's resident memory after the timed frames (the level still alive) and its peak so far.
    double residentMb = 0, peakMb = 0;
};

// The orbels alive on the level's playfield.
int32_t LiveOrbels(cLevel& level)
{
    int32_t live = 0;
    for (int32_t i = 0; i < level.GetChildCount(); ++i)
        if (const ceOrbel* orbel = dynamic_cast<const ceOrbel*>(level.GetChild(i)))
            live += !orbel->IsDead() && !orbel->IsDissolving() && !orbel->IsHeld();
    return live;
}

// FNV-1a over bytes, continued from h.
uint64_t Mix(uint64_t h, const void* data, size_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i)
        h = (h ^ bytes[i]) * 0x100000001b3ull;
    return h;
}

// What a body and its children hold for the draw: each model's vertices, indices, matrix and colour.
uint64_t MixBody(uint64_t h, const cBody& body)
{
    for (int32_t m = 0; m < body.GetModelCount(); ++m)
    {
        const cModel* model = body.GetModel(m);
        h = Mix(h, model->GetVertexData(), size_t(model->GetVertexBytesUsed()));
        for (int32_t i = 0; i < model->GetIndexCount(0); ++i)
        {
            const uint32_t index = model->GetIndex(0, i);
            h = Mix(h, &index, sizeof index);
        }
        h = Mix(h, model->GetWorldMatrix().m, sizeof model->GetWorldMatrix().m);
        const cColor colour = model->GetColor();
        h = Mix(h, &colour, sizeof colour);
    }
    for (int32_t i = 0; i < body.GetChildCount(); ++i)
        if (const cBody* child = dynamic_cast<const cBody*>(body.GetChild(i)))
            h = MixBody(h, *child);
    return h;
}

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

Result Run(cModule& root, cGame& game, TimedHud& hud, cMenuInterface& menu, int32_t orbels, int32_t frames,
           platform::recording::RecordingDevice* digestDevice, bool heap)
{
    auto level = std::make_unique<cLevel>();
    level->SetName("Level");
    level->AttachTo(&root);
    level->Initialise();
    level->Load("level_1_02", false);
    level->StartScene();
    // A floor of slabs keeps the orbels on the playfield, where the level's bottom would let them out.
    for (int32_t i = 0; i < 7; ++i)
        gInterpreter->ExecuteLine(level.get(), cString::Format("addtile slab_a %d 1130 0", int(i * 224)));
    cGameTestAccess::Set(game, &hud, &menu, level.get());
    hud.SetMode(cGameInterface::kModeLevelStart);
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
                    static_cast<cBody*>(level.get())->Draw(identity, 1);
                    renderer->RenderFrame(kFrame);
                });
        const double t2 = CpuMs();
        if (into)
        {
            into->update += t1 - t0;
            into->draw += t2 - t1;
        }
    };
    // The player reads the level's first words and presses on: its script starts the launcher.
    for (int32_t i = 0; i < kSettleFrames; ++i)
    {
        if (level->IsInDialogue() && level->GetSayGuard() == 0.0f)
            level->OnEvent(nullptr, kButtonDown, 0, 800.0f, 600.0f, nullptr);
        frame(nullptr);
    }
    // Orbels a little apart, so that none starts inside another; past 200 the heap stands above the
    // screen's top.
    constexpr int32_t kRow = 16;
    constexpr float kSpacing = 90.0f;
    static const char* const kKinds[] = {"orbel_01", "orbel_02", "orbel_03", "orbel_04",
                                         "orbel_05", "orbel_06", "orbel_07"};
    auto spawn = [&]
    {
        for (int32_t i = 0; i < orbels; ++i)
            if (ceOrbel* orbel = static_cast<ceOrbel*>(level->SpawnEntity("orbel", "ORBEL")))
            {
                // Neighbours in a row, a column or a diagonal differ in colour, so the heap settles mostly
                // unmatched.
                orbel->LoadDefinition(kKinds[(i % kRow + 3 * (i / kRow)) % 7]);
                if (heap)
                {
                    // One square block, each orbel deep inside dozens of others.
                    const int32_t side = int32_t(std::sqrt(float(orbels))) + 1;
                    orbel->SetPositionXYZ(800.0f + float(i % side - side / 2) * kHeapSpacing,
                                          700.0f - float(i / side - side / 2) * kHeapSpacing, 0.0f);
                }
                else
                    orbel->SetPositionXYZ(130.0f + float(i % kRow) * kSpacing,
                                          1040.0f - float(i / kRow) * kSpacing, 0.0f);
            }
    };
    // The heap drops onto the floor; the timed frames see it settle and play on.
    spawn();
    // The overlapping heap is timed from its first frame, where its orbels lie deepest in each other.
    for (int32_t i = 0; i < (heap ? 0 : kHeapFrames); ++i)
        frame(nullptr);
    if (!level->IsStarted() || level->IsEnding())
        std::fprintf(stderr, "the level is not running after its start (%s)\n",
                     level->IsEnding() ? "it ends" : "its script waits");
    // The physics alone on the whole heap, as the three world steps a frame holds (for the overlapping
    // heap after its frames).
    Result result;
    auto physicsAlone = [&]
    {
        const double p0 = CpuMs();
        for (int32_t i = 0; i < frames * 3; ++i)
            level->GetPhysicsWorld()->Step();
        result.physics = CpuMs() - p0;
    };
    if (!heap)
        physicsAlone();
    result.updateAllocations = result.drawAllocations = 0;
    hud.ms = 0;
    hud.allocations = 0;
    result.orbelsFirst = LiveOrbels(*level);
    const int32_t cellsBefore = level->GetPhysicsWorld()->GetHashSpace().GetCells().GetObjectCount();
    if (digestDevice)
        digestDevice->ClearCalls();
    // Under callgrind started with --collect-atstart=no, the timed frames alone are counted, a dump for
    // each count.
    TIDEWYN_TOGGLE_COLLECT();
    for (int32_t i = 0; i < frames; ++i)
    {
        frame(&result);
        if (!digestDevice)
            continue;
        uint64_t h = MixBody(result.digest ^ 0xcbf29ce484222325ull, *level);
        for (const std::string& call : digestDevice->Calls())
            h = Mix(h, call.data(), call.size() + 1);
        digestDevice->ClearCalls();
        result.digest = h;
    }
    TIDEWYN_TOGGLE_COLLECT();
    TIDEWYN_DUMP_STATS(heap ? "heap" : std::to_string(orbels).c_str());
    result.orbelsLast = LiveOrbels(*level);
    ReadMemory(result.residentMb, result.peakMb);
    if (heap)
        physicsAlone();
    result.cellsMade = level->GetPhysicsWorld()->GetHashSpace().GetCells().GetObjectCount() - cellsBefore;
    // The HUD's share of the renderer's frame is its own part.
    result.hud = hud.ms;
    result.draw -= hud.ms;
    if (result.drawAllocations >= 0)
    {
        result.hudAllocations = hud.allocations;
        result.drawAllocations -= hud.allocations;
    }
    result.update /= frames;
    result.hud /= frames;
    result.draw /= frames;
    result.physics /= frames;
    cGameTestAccess::Set(game, &hud, &menu, nullptr);
    level.reset();
    return result;
}

// Allocations per frame, or "-" where the build counts none (the sanitizers' builds).
std::string PerFrame(long count, int32_t frames)
{
    if (count < 0)
        return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", double(count) / frames);
    return text;
}
} // namespace

int main(int argc, char** argv)
{
    const int32_t frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 300;
    bool gl = false, digest = false, heap = false;
    std::vector<int32_t> counts;
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]) == "gl")
            gl = true;
        else if (std::string(argv[i]) == "digest")
            digest = true;
        else if (std::string(argv[i]) == "heap")
            heap = true;
        else if (std::atoi(argv[i]) > 0)
            counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {100, 400, 1000};
    const fs::path old = fs::current_path();
    char pattern[] = "/tmp/tidewyn-bench-level-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    fs::current_path(folder);
    // The source data for the levels' scripts, the build's pak for textures, fonts and texts.
    fs::create_directory_symlink(fs::path(TIDEWYN_SOURCE_DIR) / "data", "data");
    const fs::path pak = fs::path(TIDEWYN_BUILD_DIR) / cFileSystem::kPakName;
    if (fs::exists(pak))
        fs::create_symlink(pak, cFileSystem::kPakName);
    else
        std::fprintf(stderr, "no %s: build the pak first (textures and texts are missing)\n", pak.c_str());

    // Every generator seeds from the tick count: a digest needs the same seeds in every run.
    if (digest)
        platform::SetClockHooks({nullptr, [] { return uint32_t(1000); }, nullptr});
    gConsoleLog.Init();
    SetLogSink(&gConsoleLog);
    int status = 0;
    {
        cInterpreter interpreter;
        cFileSystem files;
        files.InitPak();
        interpreter.LoadLanguage();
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
                platform::recording::RecordingDevice* digestDevice =
                    recording && digest ? recording->LastDevice() : nullptr;
                if (recording && recording->LastDevice())
                    recording->LastDevice()->SetCallLog(digestDevice != nullptr);
                cGuiService guiService;
                guiService.Create(&gConsoleLog);
                cInterface* gui = cInterface::GetInstance();
                gui->SetGuiWidth(float(renderer.GetVirtualWidth()));
                gui->SetMouseRange(renderer.GetVirtualWidth(), 1200);
                gui->GetTopFader()->Hide();
                cGame game;
                cMenuInterface menu;
                TimedHud* hud = new TimedHud();
                gui->AddWidget(hud);
                gui->SortWidgets();
                std::printf(
                    "level frame on the %s device with the HUD, %d frames a count (CPU ms per frame)\n",
                    gl ? "OpenGL" : "recording", frames);
                std::printf("%8s %8s %8s %8s %8s %8s   %-22s %9s %10s%s\n", "orbels", "update", "hud", "draw",
                            "frame", "physics", "allocs upd/hud/draw", "new cells", "on field",
                            heap ? "   MB now/peak" : "");
                std::vector<std::pair<int32_t, bool>> runs;
                for (int32_t count : counts)
                    runs.push_back({count, false});
                if (heap)
                    runs.push_back({kHeapOrbels, true});
                for (const auto& [count, inHeap] : runs)
                {
                    const Result r = Run(root, game, *hud, menu, count, frames, digestDevice, inHeap);
                    if (digestDevice)
                    {
                        std::printf("%8d digest %016llx\n", count, static_cast<unsigned long long>(r.digest));
                        continue;
                    }
                    const std::string allocations = PerFrame(r.updateAllocations, frames) + "/" +
                                                    PerFrame(r.hudAllocations, frames) + "/" +
                                                    PerFrame(r.drawAllocations, frames);
                    std::printf("%8d %8.3f %8.3f %8.3f %8.3f %8.3f   %-22s %9.2f %5d>%-4d", count, r.update,
                                r.hud, r.draw, r.update + r.hud + r.draw, r.physics, allocations.c_str(),
                                double(r.cellsMade) / frames, r.orbelsFirst, r.orbelsLast);
                    if (heap)
                        std::printf("   %6.0f/%-6.0f%s", r.residentMb, r.peakMb, inHeap ? " heap" : "");
                    std::printf("\n");
                    std::fflush(stdout);
                }
                cGameTestAccess::Set(game, nullptr, nullptr, nullptr);
                game.OnShutdown();
                gui->RemoveWidget(hud);
                delete hud;
                guiService.Destroy();
            }
        }
        platform::SetAdapterFactory({});
        if (recording)
            recording->Release();
    }
    SetLogSink(nullptr);
    gConsoleLog.Release();
    platform::SetClockHooks({});
    fs::current_path(old);
    fs::remove_all(folder);
    return status;
}
