// main.cpp -- tidewyn_texgen: draws the game's textures and splash images and writes them as files
#include "Recipes.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace
{

// The directory error is dropped on purpose: if the folder could not be made, WritePng fails next
// and that failure is what gets reported and returned.
bool WriteCanvas(const texgen::Canvas& canvas, const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    const bool ok = canvas.WritePng(path.string());
    if (!ok)
        std::fprintf(stderr, "texgen: cannot write %s\n", path.string().c_str());
    return ok;
}

// An empty buffer counts as a failure even when the stream is fine, so an encoder result with no
// bytes fails the run.
bool WriteBytes(const std::vector<unsigned char>& bytes, const fs::path& path)
{
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // Closing before the test flushes buffered data, so a late error such as a full disk still
    // shows in the stream state.
    out.close();
    if (bytes.empty() || !out)
    {
        std::fprintf(stderr, "texgen: cannot write %s\n", path.string().c_str());
        return false;
    }
    return true;
}

// A manifest that does not exist yet gives an empty list, so a first run removes nothing.
std::vector<std::string> ReadLines(const fs::path& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

} // namespace

// Usage: tidewyn_texgen <pak staging folder> <disk folder> [--manifest <file>] [--timings] [--jobs <n>]
// [name...] Writes every texture (or the named ones) under <pak staging folder>/textures/ (low-detail twins
// under textures_low/), and the splash images under <disk folder>/branding/, beside the pak. With a manifest,
// files that an earlier run wrote and this run no longer makes are removed, so a renamed texture leaves no
// stale copy.
int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: %s <pak staging folder> <disk folder> [--manifest <file>] [name...]\n",
                     argv[0]);
        return 2;
    }
    const fs::path staging = argv[1];
    const fs::path disk = argv[2];
    fs::path manifest;
    bool timings = false;
    // hardware_concurrency may return 0 when the count is unknown, which the clamp turns into 1;
    // 32 threads become 8. An explicit --jobs may go up to 64, and text that is not a number
    // parses as 0 and becomes 1.
    unsigned jobs = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::set<std::string> wanted;
    for (int i = 3; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--manifest" && i + 1 < argc)
            manifest = argv[++i];
        else if (arg == "--timings")
            timings = true;
        else if (arg == "--jobs" && i + 1 < argc)
            jobs = unsigned(std::clamp(std::atoi(argv[++i]), 1, 64));
        else
            wanted.insert(arg);
    }

    std::vector<texgen::Recipe> recipes = texgen::AllRecipes();
    std::set<std::string> seen;
    // Names become file names, so this runs before the filter: a duplicate stops even a run that
    // asks for other pictures.
    for (const texgen::Recipe& r : recipes)
        if (!seen.insert(r.name).second)
        {
            std::fprintf(stderr, "texgen: %s is drawn twice\n", r.name.c_str());
            return 1;
        }
    if (!wanted.empty())
        std::erase_if(recipes, [&](const texgen::Recipe& r) { return !wanted.count(r.name); });

    // The mutex guards the written list and keeps timing lines whole; the two atomics are used
    // without it.
    std::mutex lock;
    std::vector<std::string> written;
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&]
    {
        // Each index goes to exactly one worker. With 3 recipes and 2 workers, 0, 1 and 2 are
        // handed out, then 3 and 4 end the loops. A failed write does not stop the others, so one
        // run reports them all.
        for (size_t i = next++; i < recipes.size(); i = next++)
        {
            const texgen::Recipe& r = recipes[i];
            const auto start = std::chrono::steady_clock::now();
            // This runs outside the lock on several threads, so recipes must not change shared
            // state without their own locking.
            const texgen::Canvas canvas = r.make();
            const auto drawn = std::chrono::steady_clock::now();
            std::vector<fs::path> paths;
            if (r.splash)
            {
                // The engine reads these from disk only; a copy in the pak would be a name both loose
                // and packed.
                paths.push_back(disk / (r.name + ".jpg"));
                if (!WriteBytes(canvas.EncodeJpeg(92), paths.back()))
                    failed = true;
            }
            else
            {
                paths.push_back(staging / "textures" / (r.name + ".png"));
                if (!WriteCanvas(canvas, paths.back()))
                    failed = true;
                if (r.lowWidth > 0)
                {
                    paths.push_back(staging / "textures_low" / (r.name + ".png"));
                    if (!WriteCanvas(canvas.Resized(r.lowWidth, r.lowHeight), paths.back()))
                        failed = true;
                }
            }
            std::lock_guard<std::mutex> guard(lock);
            if (timings)
            {
                using ms = std::chrono::duration<double, std::milli>;
                std::printf("%8.1f ms draw %8.1f ms write  %s\n", ms(drawn - start).count(),
                            ms(std::chrono::steady_clock::now() - drawn).count(), r.name.c_str());
            }
            // The manifest is compared as text, so paths are made absolute and normalised to keep
            // one spelling per file across runs.
            for (const fs::path& p : paths)
                written.push_back(fs::absolute(p).lexically_normal().string());
        }
    };
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < jobs; ++i)
        pool.emplace_back(work);
    for (std::thread& t : pool)
        t.join();
    // Leaving here keeps the old manifest, so stale files stay listed for the next successful run.
    if (failed)
        return 1;

    // A run limited to named pictures skips this, since every picture it did not draw would look
    // stale and be deleted.
    if (!manifest.empty() && wanted.empty())
    {
        const std::set<std::string> now(written.begin(), written.end());
        for (const std::string& old : ReadLines(manifest))
            if (!now.count(old))
            {
                // With an error code, a file that is already gone or locked does not throw.
                std::error_code ec;
                fs::remove(old, ec);
            }
        // Workers finish in varying order; sorting keeps the manifest identical between equal
        // runs.
        std::sort(written.begin(), written.end());
        std::ofstream out(manifest, std::ios::trunc);
        for (const std::string& p : written)
            out << p << '\n';
    }
    std::printf("texgen: %zu pictures drawn into %s\n", recipes.size(), staging.string().c_str());
    return 0;
}
