// main.cpp -- writes the fuzz seeds that are made rather than taken from the data: a sealed profile,
// a settings file with high scores, link frames and an in-progress save of one of our levels
// Usage: tidewyn_fuzz_seeds <seed folder>; each target's seeds go to <seed folder>/<target>/.
#include <fstream>
#include <string>
#include <vector>

#include "../LevelFuzz.h"
#include "game/cGame.h"
#include "game/cProfile.h"
#include "platform/Link.h"

namespace
{
void Write(const fuzz::fs::path& path, const std::string& bytes)
{
    fuzz::fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string Read(const fuzz::fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Frame(uint32_t kind, uint32_t data, const std::string& block)
{
    platform::FrameHeader header;
    header.kind = kind;
    header.data = data;
    header.size = uint32_t(block.size());
    uint8_t bytes[platform::kFrameHeaderSize];
    platform::EncodeFrameHeader(header, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes) + block;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const fuzz::fs::path out = fuzz::fs::absolute(argv[1]);
    fuzz::LevelWorld world;

    // Profiles: a fresh one and one with progress, both sealed.
    {
        cProfile profile;
        profile.Load("profile0");
        Write(out / "profile" / "fresh.vsc", Read(fuzz::UserFolder() / "profile0.vsc"));
        profile.SetStringProperty("PlayerName", "Ann \"Bee\"");
        profile.SetProperty("StarCoins", 12);
        profile.SetLevelState("level_1_01", 3);
        profile.SetLevelState("level_2_07", 1);
        profile.SetAchievementState("achievement03", 2);
        profile.Save();
        Write(out / "profile" / "played.vsc", Read(fuzz::UserFolder() / "profile0.vsc"));
    }

    // Settings: every line the file holds, with two high-score tables.
    {
        cGame game;
        game.SetDisplaySize(1024, 768);
        game.SetWindowed(true);
        game.AddHighScore("Zen", "Ann", 300000.0f);
        game.AddHighScore("level 1", "O'Brien", 12.5f);
        game.SetEffectsVolume(0.5f);
        game.SetMusicVolume(0.25f);
        game.SaveConfig();
        const std::string settings = Read(fuzz::UserFolder() / "config.vsc");
        Write(out / "settings" / "config.vsc", settings);
        Write(out / "settings" / "keyed.vsc",
              "ProfileKey 00112233445566778899aabbccddeeff\r\nLastProfile profile0\r\n" + settings);
    }

    // Link frames: a line, an empty frame and two frames back to back.
    Write(out / "link_frames" / "line",
          std::string(1, '\x05') + Frame(1, 0x4c4e, std::string("LoadLevel level_1_01\0", 21)));
    Write(out / "link_frames" / "two", std::string(1, '\x31') + Frame(0, 0, "") + Frame(2, 7, "start\0"));

    // An in-progress save: one of our levels loaded and played a little, written as the game writes it.
    {
        const fuzz::fs::path levels = fuzz::fs::path(TIDEWYN_SOURCE_DIR) / "data" / "scripts" / "levels";
        for (const char* name : {"level_1_01", "level_3_04"})
        {
            Write(fuzz::Folder() / "data" / "scripts" / "levels" / (std::string(name) + ".vsc"),
                  Read(levels / (std::string(name) + ".vsc")));
            std::unique_ptr<cLevel> level = world.NewLevel();
            level->Load(name, false);
            level->StartScene();
            fuzz::LevelWorld::Play(*level, 30);
            Write(out / "level_save" / (std::string(name) + ".vsc"),
                  level->TreeToScript(cString(), true).CStr());
            world.Drop(level);
        }
    }
    return 0;
}
