// FuzzSupport.h -- what the file-reading fuzz targets share: a private working folder and input files
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "graphics/cRenderer.h"
#include "kernel/FatalError.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "platform/Clock.h"
#include "platform/recording/RecordingDevice.h"

namespace fuzz
{
namespace fs = std::filesystem;

// The process's own folder, made once: it becomes the working folder (data files under "data/") and
// holds the user folder root ($XDG_DATA_HOME) at "home". It is removed when the process ends.
inline const fs::path& Folder()
{
    static const fs::path folder = []
    {
        char pattern[] = "/tmp/tidewyn-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        const fs::path path = made;
        fs::create_directories(path / "home" / "MorvaneGames" / "Tidewyn");
        fs::create_directories(path / "data");
        setenv("XDG_DATA_HOME", (path / "home").c_str(), 1);
        fs::current_path(path);
        // No log sink: the readers' warnings would only slow the run. No box either.
        SetLogSink(nullptr);
        SetFatalErrorHook(nullptr);
        std::atexit(
            []
            {
                std::error_code error;
                fs::current_path("/", error);
                fs::remove_all(Folder(), error);
            });
        return path;
    }();
    return folder;
}

// The game's folder in the user folder, where profiles, settings and saves live.
inline fs::path UserFolder()
{
    return Folder() / "home" / "MorvaneGames" / "Tidewyn";
}

// Writes the input as a file (its folders are made), replacing what was there.
inline void WriteInput(const fs::path& path, const uint8_t* data, size_t size)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

// The interpreter and the file system every reader stands on, made once per process (in its folder).
struct Services
{
    Services() { Folder(); }
    std::unique_ptr<cInterpreter> interpreter = std::make_unique<cInterpreter>();
    std::unique_ptr<cFileSystem> files = std::make_unique<cFileSystem>();
};
inline Services& GetServices()
{
    static Services* services = new Services;
    return *services;
}

// A renderer on a recording device whose largest texture is largestTexture, with sleeps that return at
// once and a clock that stands still.
class RecordingRenderer
{
  public:
    explicit RecordingRenderer(uint32_t largestTexture)
    {
        GetServices();
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        hooks.tickCount = [] { return 12345u; };
        platform::SetClockHooks(hooks);
        platform::AdapterDescription description =
            platform::recording::RecordingAdapter::DefaultDescription();
        description.caps.maxTextureWidth = description.caps.maxTextureHeight = largestTexture;
        mAdapter = new platform::recording::RecordingAdapter(description);
        platform::SetAdapterFactory(
            [this]
            {
                mAdapter->AddRef();
                return mAdapter;
            });
        mRenderer = std::make_unique<cRenderer>();
        if (!mRenderer->CreateDirect3D() || !mRenderer->InitDevice("Fuzz", 800, 600, true))
            std::abort();
    }
    ~RecordingRenderer()
    {
        mRenderer.reset();
        platform::SetAdapterFactory({});
        mAdapter->Release();
        platform::SetClockHooks({});
    }
    RecordingRenderer(const RecordingRenderer&) = delete;
    RecordingRenderer& operator=(const RecordingRenderer&) = delete;

  private:
    platform::recording::RecordingAdapter* mAdapter = nullptr;
    std::unique_ptr<cRenderer> mRenderer;
};
} // namespace fuzz
