// main.cpp -- tidewyn_synth: makes the game's sounds and music and writes them as Ogg Vorbis files
#include "OggWriter.h"
#include "Recipes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

// Usage: tidewyn_synth <output folder> [name...]
// Writes <output folder>/<name>.ogg for every sound (or the named ones), e.g. "sfx/menu_click".
int main(int argc, char** argv)
{
    if (argc < 2)
    {
        fprintf(stderr, "usage: %s <output folder> [name...]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    std::vector<synth::Recipe> recipes = synth::EffectRecipes();
    for (auto& m : synth::MusicRecipes())
        recipes.push_back(std::move(m));
    if (argc > 2)
    {
        std::vector<std::string> wanted(argv + 2, argv + argc);
        std::erase_if(recipes, [&](const synth::Recipe& r)
                      { return std::find(wanted.begin(), wanted.end(), r.name) == wanted.end(); });
    }

    // The longest pieces first, so the threads finish together.
    std::stable_sort(recipes.begin(), recipes.end(),
                     [](const synth::Recipe& a, const synth::Recipe& b)
                     { return (a.name.rfind("music/", 0) == 0) > (b.name.rfind("music/", 0) == 0); });
    std::atomic<size_t> next{0};
    std::atomic<bool> failed{false};
    auto work = [&]
    {
        for (size_t i = next++; i < recipes.size(); i = next++)
        {
            const synth::Recipe& r = recipes[i];
            const std::filesystem::path path = root / (r.name + ".ogg");
            std::error_code ec;
            std::filesystem::create_directories(path.parent_path(), ec);
            if (!synth::WriteOgg(r.make(), path.string(), r.quality))
                failed = true;
        }
    };
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> pool;
    for (unsigned i = 0; i < threads; ++i)
        pool.emplace_back(work);
    for (auto& t : pool)
        t.join();
    if (failed)
        return 1;
    printf("synth: %zu sounds written to %s\n", recipes.size(), root.string().c_str());
    return 0;
}
