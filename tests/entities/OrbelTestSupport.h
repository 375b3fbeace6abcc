// OrbelTestSupport.h -- a small seeded playfield with real orbels, a floor, and a recording game link
#pragma once
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "entities/ceOrbel.h"
#include "game/cLevel.h"
#include "graphics/cSprite.h"
#include "kernel/cConsoleLog.h"
#include "kernel/cFileSystem.h"
#include "kernel/cInterpreter.h"
#include "scene/cPhysicsWorld.h"
#include "scene/cpComposite.h"
#include "scene/cpLine.h"
#include "support/FolderCheck.h"

// The harness runs real orbels in a small physics level while a fake link answers their questions
// and records what they ask for. SetUp builds the script root, the level and the world and
// installs the link; Spawn then puts an orbel into both level and world, and Frame steps the
// physics, updates, draws and deletes what was removed. A test afterwards reads the link's
// counters and vectors. A body sits in the level's child list and in the world at once, so Remove
// takes it out of the world before deleting it.
struct cPlayedSound
{
    std::string name;
    float volume, pan, pitch;
};

// The level, HUD, profile and sound side as an orbel sees it, every request recorded.
class cFakeGameLink : public ceOrbel::cGameLink
{
  public:
    bool HasLevel() override { return true; }
    const cString& GetLevelName() override
    {
        // The method returns a reference, so the converted text needs a member to live in. It is
        // rebuilt on each call, which lets a test change levelName between frames.
        levelNameText = levelName.c_str();
        return levelNameText;
    }
    bool IsPachinko() override { return pachinko; }
    cString GetLevelImageB() override { return "backgrounds/test_b"; }
    int32_t GetMatchedCount() override { return matched; }
    bool IsMeterFull() override { return meterFull; }
    float GetComboCooldown() override { return cooldown; }
    void SetComboCooldown(float seconds) override { cooldown = seconds; }
    void CountMatchedOrbel(ceOrbel* orbel) override
    {
        ++matched;
        // The pointer is kept for comparison by address; a later Frame may delete the orbel it
        // names.
        counted.push_back(orbel);
    }
    void LoadPowerUpOrbel(int32_t powerUp) override { loadedPowerUps.push_back(powerUp); }
    float GetMeterY() override { return 500.0f; }
    float LevelRandom(float x) override
    {
        // Both random methods count here and draw from one generator with a fixed seed, so an
        // extra draw anywhere shifts the values of later ones.
        ++levelDraws;
        return levelRandom.Float(x);
    }
    float LevelRandomRange(float a, float b) override
    {
        ++levelDraws;
        return levelRandom.Range(a, b);
    }
    ceOrbel* GetNextOrbel() override { return next; }
    ceOrbel* GetLoadedOrbel() override { return loaded; }
    // The index is not checked; 0 to 2 are valid.
    TaskSlot* GetTaskSlot(int32_t i) override { return &tasks[i]; }
    cParticleSystem* FindLevelParticleSystem(const cString&) override { return nullptr; }
    cParticleSystem* FindHudParticleSystem(const cString&) override { return nullptr; }
    bool IsColorBlind() override { return colorBlind; }
    int32_t GetVirtualWidth() override { return virtualWidth; }
    bool IsLowDetail() override { return lowDetail; }
    void PlaySound(const cString& name, float volume, float pan, float pitch) override
    {
        sounds.push_back({name.CStr(), volume, pan, pitch});
    }
    void LaunchProjectile(const ceOrbel::cProjectileOrder& order) override { projectiles.push_back(order); }
    void ShowText(const ceOrbel::cTextOrder& order) override { texts.push_back(order); }

    int CountSounds(const std::string& name) const
    {
        int n = 0;
        for (const cPlayedSound& s : sounds)
            n += s.name == name;
        return n;
    }
    int CountProjectiles(int32_t kind) const
    {
        int n = 0;
        for (const ceOrbel::cProjectileOrder& p : projectiles)
            n += p.kind == kind;
        return n;
    }

    std::string levelName = "level_1_01";
    cString levelNameText;
    bool pachinko = false;
    int32_t matched = 0;
    bool meterFull = false;
    float cooldown = 0.0f;
    cRandom levelRandom{12345};
    int levelDraws = 0;
    ceOrbel* next = nullptr;
    ceOrbel* loaded = nullptr;
    TaskSlot tasks[3];
    bool colorBlind = false;
    int32_t virtualWidth = 1600;
    bool lowDetail = false;
    std::vector<ceOrbel*> counted;
    std::vector<int32_t> loadedPowerUps;
    std::vector<cPlayedSound> sounds;
    std::vector<ceOrbel::cProjectileOrder> projectiles;
    std::vector<ceOrbel::cTextOrder> texts;
};

// A level-like parent body with a physics world and a floor segment at y 1200, the kind scripts of the
// source tree, and the fake link. Frames step the world, update the bodies and delete removed ones,
// as the level does.
class OrbelTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mHistory.Init();
        mPreviousSink = gLogSink;
        // The sink is set before anything else is built, so messages from script loading also land
        // in mHistory.
        SetLogSink(&mHistory);
        mOldPath = std::filesystem::current_path();
        // The kinds are read from the source tree's scripts.
        ASSERT_TRUE(testfolders::IsFolder(testfolders::SourceDir() / "data" / "scripts"));
        // The working folder changes before the file system is made and goes back in TearDown,
        // since it is shared by the whole process.
        std::filesystem::current_path(testfolders::SourceDir());
        files = std::make_unique<cFileSystem>();
        root = new cModule;
        root->SetName("Root");
        root->SetType("ROOT");
        interpreter = new cInterpreter;
        interpreter->SetRoot(root);
        level = new cBody();
        level->AttachAs(root, "Level");
        world = new cPhysicsWorld();
        ceOrbel::SetGameLink(&link);
    }

    void TearDown() override
    {
        ceOrbel::SetGameLink(nullptr);
        // level is still null when the assertion in SetUp failed, because TearDown runs even then.
        // The loop ends because deleting a body also shortens the child list.
        while (level && level->GetChildCount() > 0)
            Remove(level->GetChildBody(level->GetChildCount() - 1));
        delete world;
        delete level;
        delete interpreter;
        delete root;
        files.reset();
        std::filesystem::current_path(mOldPath);
        // The deletions above can still log to mHistory; the old sink returns before that history
        // is released.
        SetLogSink(mPreviousSink);
        mHistory.Release();
    }

    // As the level spawns an orbel: spawned, initialised, a child, in the world; then the kind and the
    // place.
    ceOrbel* Spawn(const char* kind, float x, float y, bool settle = true)
    {
        ceOrbel* orbel = static_cast<ceOrbel*>(mPrototype.Spawn("orbel"));
        orbel->Init();
        orbel->SetSpawned();
        orbel->AttachTo(level);
        world->AddEntity(orbel);
        orbel->LoadDefinition(kind);
        orbel->SetPositionXYZ(x, y, 0.0f);
        if (settle)
            orbel->Update(0.0f, 0.0f); // settles bounds and inertia, moves nothing
        return orbel;
    }

    cpComposite* Floor(float y = 1200.0f)
    {
        cpComposite* floor = new cpComposite();
        floor->AttachAs(level, "Floor");
        world->AddEntity(floor);
        floor->AddSegment(MakeSegment(-2000.0f, y, 4000.0f, y));
        // A floor that is not dynamic stays put when orbels land on it.
        floor->SetDynamic(false);
        floor->Update(0.0f, 0.0f);
        return floor;
    }

    static cpLine* MakeSegment(float x1, float y1, float x2, float y2)
    {
        cpLine* line = new cpLine();
        line->SetPositionXYZ(x1, y1, 0.0f);
        // The end point is in the same space as the start, not an offset from it: Floor passes y
        // 1200 for both ends and gets a level line.
        line->SetEndPoint(cVector3(x2, y2, 0.0f));
        return line;
    }

    // One frame as the level runs it: the physics step, then the bodies (dt = frameDt), then the
    // removed bodies are deleted.
    void Frame(float dt = 0.005f, float frameDt = -1.0f)
    {
        // Step takes no time argument, so dt changes the body updates but not the length of the
        // physics step.
        world->Step();
        // A negative frameDt means the same as dt. Passing 0 gives a frame whose second time is
        // zero while dt still runs.
        level->Update(dt, frameDt < 0.0f ? dt : frameDt);
        level->Draw(cMatrix::Identity(), 1);
        Reap();
    }
    void Frames(int n, float dt = 0.005f)
    {
        for (int i = 0; i < n; ++i)
            Frame(dt);
    }

    void Reap()
    {
        // Going backwards keeps the remaining indices valid: after child 1 of three is deleted,
        // the old child 2 moves to index 1, but it has been looked at already.
        for (int32_t i = level->GetChildCount() - 1; i >= 0; --i)
            if (level->GetChildBody(i)->IsRemoved())
                Remove(level->GetChildBody(i));
    }

    void Remove(cBody* body)
    {
        // The world must forget an entity before it is deleted, or the next Step would touch freed
        // memory. Children that are not physics entities are just deleted.
        if (auto* entity = dynamic_cast<cPhysicsEntity*>(body))
            world->RemoveEntity(entity);
        delete body;
    }

    // The address is compared and never read through, so a pointer to a deleted orbel may be
    // passed. A new orbel can reuse a freed address, so ask before spawning more.
    bool Alive(const ceOrbel* orbel) const
    {
        for (int32_t i = 0; i < level->GetChildCount(); ++i)
            if (level->GetChildBody(i) == orbel)
                return true;
        return false;
    }

    std::vector<std::string> LogLines() const
    {
        std::vector<std::string> lines;
        for (int32_t i = mHistory.Head(); i >= 1; --i)
            lines.push_back(mHistory.GetLatest(i)->text.CStr());
        return lines;
    }

    cFakeGameLink link;
    std::unique_ptr<cFileSystem> files;
    cModule* root = nullptr;
    cInterpreter* interpreter = nullptr;
    cBody* level = nullptr;
    cPhysicsWorld* world = nullptr;

  private:
    // As a fixture member it is constructed before SetUp and destroyed after TearDown, so it
    // exists without the link or the interpreter tree.
    ceOrbel mPrototype;
    cConsoleLog mHistory;
    cConsoleLog* mPreviousSink = nullptr;
    std::filesystem::path mOldPath;
};
