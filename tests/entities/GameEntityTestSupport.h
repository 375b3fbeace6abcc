// GameEntityTestSupport.h -- a live level with its classes and a HUD, definition scripts and pictures
#pragma once
#include <string>
#include <vector>

#include "entities/EntityPlay.h"
#include "entities/ceGameEntity.h"
#include "game/LevelTestSupport.h"
#include "screens/cGameInterface.h"

namespace entitytest
{

// The level of the level tests (initialised: classes, physics world, generator on a fixed tick count)
// with a HUD, as the entities reach them.
class GameEntityTest : public leveltest::LevelTest
{
  protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        hud = std::make_unique<cGameInterface>();
        SetPlayScreens(level.get(), hud.get());
        for (const char* picture : {"hidden/snail", "hidden/chest_a", "hidden/chest_b", "hidden/oyster_a",
                                    "hidden/oyster_b", "controls/ho_star", "controls/ho_hint"})
            rendertest::WritePng(Data() / "textures" / (std::string(picture) + ".png"), 128, 64,
                                 std::vector<uint32_t>(128 * 64, 0xFFFFFFFF));
        rendertest::WritePng(Data() / "textures" / "particles/blob_01.png", 64, 64,
                             std::vector<uint32_t>(64 * 64, 0xFFFFFFFF));
        rendertest::WritePng(Data() / "textures" / "particles/particles_bubbles_01.png", 128, 128,
                             std::vector<uint32_t>(128 * 128, 0xFFFFFFFF));
    }
    void TearDown() override
    {
        level.reset();
        hud.reset();
        SetPlayScreens(nullptr, nullptr);
        LevelTest::TearDown();
    }
    // "data/scripts/<name>.vsc".
    void Definition(const std::string& name, std::initializer_list<const char*> lines)
    {
        WriteData("scripts/" + name + ".vsc", leveltest::Script(lines));
    }
    // As the level's "SpawnSpecial" makes it.
    ceGameEntity* Spawn(const std::string& name, const std::string& definition, float x, float y,
                        int stage = 0)
    {
        Run("SpawnSpecial " + name + " GAMEENTITY " + definition + " " + std::to_string(x) + " " +
            std::to_string(y) + " " + std::to_string(stage));
        return Child<ceGameEntity>(name.c_str());
    }
    // Frames of the level's bodies alone, without the level's own rules: (step, frame) as the level
    // passes them in the first step of a frame.
    void Frames(int n, float frameDt = 1.0f / 60.0f)
    {
        for (int i = 0; i < n; ++i)
            level->cBody::Update(0.005f, frameDt);
    }

    std::unique_ptr<cGameInterface> hud;
};

} // namespace entitytest
