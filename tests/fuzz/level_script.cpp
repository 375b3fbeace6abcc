// level_script.cpp -- fuzzes a level script: its commands through a live level's load and first frames
#include "LevelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::LevelWorld* world = new fuzz::LevelWorld;
    if (size > 1 << 16)
        return 0;
    fuzz::WriteInput(fuzz::Folder() / "data" / "scripts" / "levels" / "fuzz.vsc", data, size);
    std::unique_ptr<cLevel> level = world->NewLevel();
    level->Load("fuzz", false);
    level->StartScene();
    fuzz::LevelWorld::Play(*level, 8);
    // What the level holds now writes out as a save, as the game writes one at quit.
    level->TreeToScript(cString(), true);
    world->Drop(level);
    return 0;
}
