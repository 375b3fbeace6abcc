// level_save.cpp -- fuzzes the in-progress save reader: a save held to the level, then its first frames
#include "LevelFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzz::LevelWorld* world = new fuzz::LevelWorld;
    if (size > 1 << 16)
        return 0;
    fuzz::WriteInput(fuzz::UserFolder() / "fuzzsave.vsc", data, size);
    std::unique_ptr<cLevel> level = world->NewLevel();
    level->Load("fuzzsave", true);
    level->StartScene();
    fuzz::LevelWorld::Play(*level, 8);
    // Nothing the save ran reached past the level.
    if (world->root->GetChildCount() != 1 || world->root->GetChild(0) != level.get())
        __builtin_trap();
    world->Drop(level);
    return 0;
}
