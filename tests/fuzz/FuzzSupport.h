// FuzzSupport.h -- what the file-reading fuzz targets share: a private working folder and input files
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "kernel/FatalError.h"
#include "kernel/cConsoleLog.h"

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
} // namespace fuzz
