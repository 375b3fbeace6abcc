// LevelTestSupport.h -- a live level on the recording renderer, under a root with a neighbour module
#pragma once
#include "entities/EntityPlay.h"
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "entities/ceGameEntity.h"
#include "entities/ceOrbel.h"
#include "game/cLevel.h"
#include "graphics/RendererTestSupport.h"
#include "kernel/cInterpreter.h"
#include "kernel/cProperty.h"
#include "platform/Clock.h"

namespace leveltest
{
namespace fs = std::filesystem;

// The tick count every generator seeded from it starts with.
inline uint32_t gTicks = 12345;

// Script text with the CR LF line ends the engine reads.
inline std::string Script(std::initializer_list<const char*> lines)
{
    std::string text;
    for (const char* line : lines)
        text += std::string(line) + "\r\n";
    return text;
}

// A root module "Root" holding the level and a neighbour "Outside" (with a number property "Value"
// and a string property "Text") that level scripts must never reach. The renderer's screen is
// width x height; the level is initialised unless a test asks otherwise.
class LevelTest : public rendertest::RendererTest
{
  protected:
    virtual int32_t ScreenWidth() { return 800; }
    virtual int32_t ScreenHeight() { return 600; }
    virtual bool Initialised() { return true; }
    bool MakeDevice() override { return false; }

    void SetUp() override
    {
        rendertest::RendererTest::SetUp();
        platform::ClockHooks hooks;
        hooks.sleep = [](uint32_t) {};
        hooks.tickCount = [] { return gTicks; };
        platform::SetClockHooks(hooks);
        ASSERT_TRUE(renderer->InitDevice("Corvellan", ScreenWidth(), ScreenHeight(), true));
        root = std::make_unique<cModule>();
        root->SetName("Root");
        root->SetType("ROOT");
        interpreter->SetRoot(root.get());
        outside = std::make_unique<cModule>();
        outside->SetName("Outside");
        outside->RegisterProperty(1, 7.0f, 0, "Value");
        outside->RegisterStringProperty(2, 0, "Text", "untouched");
        outside->AttachTo(root.get());
        level = std::make_unique<cLevel>();
        level->SetName("Level");
        level->AttachTo(root.get());
        if (Initialised())
            level->Initialise();
        // The bodies of the level (orbels) reach it as the game's live level.
        SetPlayScreens(level.get(), nullptr);
        log.Clear();
    }

    void TearDown() override
    {
        SetPlayScreens(nullptr, nullptr);
        level.reset();
        outside.reset();
        root.reset();
        rendertest::RendererTest::TearDown();
    }

    // Writes a data file (a script gets CR LF lines from Script()).
    void WriteData(const std::string& name, const std::string& text)
    {
        rendertest::WriteText(Data() / name, text);
    }
    // The in-progress save of that name in the user folder.
    fs::path SavePath(const std::string& name) const
    {
        return folder.UserRoot() / "MorvaneGames" / "Tidewyn" / (name + ".vsc");
    }

    void Run(const std::string& line) { interpreter->ExecuteLine(level.get(), line.c_str()); }

    template <typename T = cBody> T* Child(const char* name)
    {
        return dynamic_cast<T*>(level->FindChild(name));
    }

    // A hidden object of the group, as a level entity with "HiddenGroup" and membership of "HOs".
    ceGameEntity* Hidden(const std::string& name, int32_t group)
    {
        Run("SpawnSpecial " + name + " GAMEENTITY hidden/object 0 0 0");
        auto* entity = Child<ceGameEntity>(name.c_str());
        if (!entity)
            return nullptr;
        if (!entity->FindProperty("HiddenGroup"))
            entity->RegisterProperty(-1, 0.0f, 0, "HiddenGroup");
        entity->SetProperty("HiddenGroup", float(group));
        if (!entity->IsInGroup("HOs"))
            entity->JoinGroup("HOs");
        return entity;
    }

    std::unique_ptr<cModule> root;
    std::unique_ptr<cModule> outside;
    std::unique_ptr<cLevel> level;
};
} // namespace leveltest
