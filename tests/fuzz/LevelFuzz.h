// LevelFuzz.h -- a live level on the recording renderer, over a data folder of our own scripts
#pragma once
#include <memory>

#include "FuzzSupport.h"
#include "entities/EntityPlay.h"
#include "game/cLevel.h"

namespace fuzz
{
// Made once per process: the level's prototypes and materials come from our own scripts (every folder
// of data/scripts but the levels, which the target writes), pictures and sounds are left out.
class LevelWorld
{
  public:
    LevelWorld()
    {
        const fs::path scripts = Folder() / "data" / "scripts";
        fs::create_directories(scripts / "levels");
        for (const fs::directory_entry& entry :
             fs::directory_iterator(fs::path(TIDEWYN_SOURCE_DIR) / "data" / "scripts"))
            if (entry.path().filename() != "levels")
                fs::create_symlink(entry.path(), scripts / entry.path().filename());
        root = std::make_unique<cModule>();
        root->SetName("Root");
        root->SetType("ROOT");
        GetServices().interpreter->SetRoot(root.get());
    }

    // A fresh live level under the root.
    std::unique_ptr<cLevel> NewLevel()
    {
        auto level = std::make_unique<cLevel>();
        level->SetName("Level");
        level->AttachTo(root.get());
        level->Initialise();
        SetPlayScreens(level.get(), nullptr);
        return level;
    }
    // A few frames of play, so that queued lines and what they spawn run too.
    static void Play(cLevel& level, int frames)
    {
        for (int i = 0; i < frames; ++i)
            level.Update(1.0f / 60.0f, 1.0f / 60.0f);
    }
    void Drop(std::unique_ptr<cLevel>& level)
    {
        SetPlayScreens(nullptr, nullptr);
        level.reset();
    }

    RecordingRenderer renderer{4096};
    std::unique_ptr<cModule> root;
};
} // namespace fuzz
