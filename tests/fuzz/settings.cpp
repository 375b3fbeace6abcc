// settings.cpp -- fuzzes the settings file: its lines and "HighScore" read as data, then written again
#include <fstream>
#include <string>

#include "FuzzSupport.h"
#include "game/cGame.h"
#include "game/cProfile.h"
#include "kernel/DataScript.h"
#include "kernel/cCommand.h"

namespace
{
const char kSettings[] = "@MorvaneGames\\Tidewyn\\config.vsc";

// Reads the settings file into a game that was never started and writes it again; gives what was written.
std::string ReadAndWrite()
{
    cGame game;
    RunDataScript(kSettings, &game, [&game](const cCommand& line) { return game.IsSettingsLine(line); });
    game.SaveConfig();
    std::ifstream in(fuzz::UserFolder() / "config.vsc", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::GetServices();
    if (size > 1 << 16)
        return 0;
    cProfile::SetIntegrityKey(cProfile::kDefaultIntegrityKey0, cProfile::kDefaultIntegrityKey1);
    fuzz::WriteInput(fuzz::UserFolder() / "config.vsc", data, size);
    // The written file reads back to itself.
    const std::string written = ReadAndWrite();
    if (written.empty() || ReadAndWrite() != written)
        __builtin_trap();
    return 0;
}
