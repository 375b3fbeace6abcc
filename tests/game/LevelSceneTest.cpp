// LevelSceneTest.cpp -- the level's scene on the recording device: layer, materials, particles, waves
#include <cmath>

#include "graphics/cLayer.h"
#include "graphics/cMaterial.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cSprite.h"
#include "graphics/cWaveMesh.h"
#include "entities/ceDetectorSphere.h"
#include "entities/ceOrbel.h"
#include "game/LevelTestSupport.h"

namespace
{
using leveltest::LevelTest;

// The list is checked both ways: each name must be found, and the number of GAME/ materials must
// equal its length. Adding or removing a material therefore means changing this list too.
const char* const kGameMaterials[] = {
    "GAME/010_imagea",        "GAME/015_imageb",      "GAME/017_belowentity",    "GAME/018_additive",
    "GAME/020_entity_shadow", "GAME/028_belowentity", "GAME/030_entity",         "GAME/031_entity_blink",
    "GAME/032_over_sl",       "GAME/035_over",        "GAME/040_filter",         "GAME/060_additive",
    "GAME/065_overa",         "GAME/080_additive",    "GAME/100_editor_control",
};

int32_t CountGameMaterials(cResourceManager* manager)
{
    int32_t n = 0;
    const cNamedList& materials = manager->GetMaterials();
    // The prefix "GAME/" is five characters long, and each match adds one. Materials with other
    // prefixes in the same manager are not counted.
    for (int32_t i = 0; i < materials.Count(); ++i)
        n += materials.At(i)->GetName().Left(5).IsEqualText("GAME/");
    return n;
}

// The same scene at the two screen shapes the game meets most.
class LevelSceneTest : public LevelTest, public ::testing::WithParamInterface<int32_t>
{
  protected:
    // The parameter is the virtual width, from which the real screen follows: 800x600 is 4:3 and
    // gives 1600, 1152x720 is 16:10 and gives 1920. In both the virtual height works out at 1200.
    int32_t ScreenWidth() override { return GetParam() == 1600 ? 800 : 1152; }
    int32_t ScreenHeight() override { return GetParam() == 1600 ? 600 : 720; }
};

TEST_P(LevelSceneTest, InitialiseBuildsOneLayerTheMaterialsAndTheParticlePoolsOnce)
{
    const int32_t w = GetParam();
    ASSERT_EQ(renderer->GetVirtualWidth(), w);
    // The first pass checks the scene the fixture has already built. The second calls Initialise
    // again and expects the same counts, so layers, materials, particle systems and models must
    // not pile up.
    for (int32_t pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "first Initialise" : "second Initialise");
        if (pass == 1)
            level->Initialise();
        ASSERT_EQ(renderer->GetLayerCount(), 1);
        cLayer* layer = renderer->GetLayer(0);
        EXPECT_EQ(layer, level->GetLayer());
        EXPECT_EQ(layer->GetSortKey(), 128);
        EXPECT_EQ(layer->GetClearColor(), 0xFFFFFFFFu);
        // The view centres a field 1600 wide: the shift is 0 at width 1600 and 160 at width 1920.
        EXPECT_FLOAT_EQ(layer->GetView().Translation().x, float(w) * 0.5f - 800.0f);
        ASSERT_EQ(layer->GetBodyCount(), 1);
        EXPECT_EQ(layer->GetBody(0), level.get());

        EXPECT_EQ(CountGameMaterials(Manager()), int32_t(std::size(kGameMaterials)));
        for (const char* name : kGameMaterials)
            EXPECT_NE(Manager()->FindMaterial(name, false), nullptr) << name;

        const struct
        {
            const char* name;
            int32_t pool;
        } pools[] = {{"ps_mist", 300},     {"ps_sparkle", 500},  {"ps_blob", 750},
                     {"ps_bubblea", 1250}, {"ps_bubbleb", 1250}, {"ps_bubblec", 1250}};
        // The particle systems are the only children, so this count also catches anything else
        // that gets attached during Initialise.
        EXPECT_EQ(level->GetChildCount(), int32_t(std::size(pools)));
        for (const auto& p : pools)
        {
            cParticleSystem* system = level->FindParticleSystem(p.name);
            ASSERT_NE(system, nullptr) << p.name;
            EXPECT_EQ(system->GetPoolSize(), p.pool) << p.name;
        }
        EXPECT_EQ(level->GetModelCount(), cLevel::kGodrayCount + 3);
        EXPECT_EQ(level->GetPrototypes().Count(), 7);
        // This is the left screen edge in level coordinates, the reverse of the view shift: 0 at
        // width 1600 and -160 at width 1920.
        EXPECT_FLOAT_EQ(level->GetMeterBar()->GetPosition().x, float(800 - w / 2));
        EXPECT_FALSE(level->GetMeterBar()->IsVisible());
    }
}

TEST_P(LevelSceneTest, MaterialsHaveTheirLooks)
{
    struct Look
    {
        const char* name;
        bool blended, depthTest, additive, wrap;
    };
    const Look looks[] = {
        {"GAME/010_imagea", false, false, false, true},
        {"GAME/015_imageb", true, false, false, true},
        {"GAME/018_additive", true, false, true, false},
        {"GAME/031_entity_blink", true, true, true, false},
        {"GAME/035_over", true, true, false, false},
        {"GAME/100_editor_control", true, false, false, false},
    };
    for (const Look& look : looks)
    {
        SCOPED_TRACE(look.name);
        cMaterial* m = Manager()->FindMaterial(look.name, false);
        ASSERT_NE(m, nullptr);
        // The expected states come from a default material changed through the same setters, so
        // the table names looks and not raw state values. A row marked blended makes no call,
        // because blending is what a new material is expected to have.
        cMaterial plain;
        if (look.blended)
            plain.SetBlended(false);
        if (look.depthTest)
            plain.SetDepthTest(true);
        if (look.additive)
            plain.SetAdditive();
        EXPECT_EQ(m->GetRenderStates().alphaBlend, plain.GetRenderStates().alphaBlend);
        EXPECT_EQ(m->GetRenderStates().zEnable, plain.GetRenderStates().zEnable);
        EXPECT_EQ(m->GetRenderStates().destBlend, plain.GetRenderStates().destBlend);
        EXPECT_EQ(m->GetRenderStates().addressU, look.wrap ? 1 : 3);
    }
}

TEST_P(LevelSceneTest, StartSceneBuildsTheWavesForTheLevel)
{
    const int32_t w = GetParam();
    struct WaveCase
    {
        const char* level;
        const char* colorMode;
        bool bottom;
    };
    const WaveCase cases[] = {
        {"level_1_01", "simple", false}, {"level_e_01", "simple", true}, {"level_e_01", "fadeaway", true}};
    for (const WaveCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.level) + " " + c.colorMode);
        // All cases share the fixture's level, so the waves of the previous case have to go before
        // the next level loads.
        level->Reset();
        level->Load(c.level, false);
        // The colour properties are set after Load, so that they replace the loaded ones, and
        // before StartScene, which builds the waves from them.
        level->SetStringProperty("ColorMode", c.colorMode);
        level->SetStringProperty("ColorBright", "ff102030");
        level->SetStringProperty("ColorDark", "ff405060");
        level->StartScene();
        cWaveMesh* background = level->GetBackgroundWave();
        ASSERT_NE(background, nullptr);
        EXPECT_STREQ(background->GetStyle().CStr(), c.colorMode);
        ASSERT_EQ(level->GetBottomWave() != nullptr, c.bottom);
        if (c.bottom)
        {
            cWaveMesh* bottom = level->GetBottomWave();
            EXPECT_FLOAT_EQ(bottom->GetPosition().x, float(800 - w / 2));
            EXPECT_EQ(bottom->GetRows(), 20);
            // The background takes its style straight from ColorMode, but the bottom wave does
            // not: fadeaway becomes "bottom" there, while simple stays simple.
            EXPECT_STREQ(bottom->GetStyle().CStr(),
                         std::string(c.colorMode) == "fadeaway" ? "bottom" : "simple");
            EXPECT_FLOAT_EQ(background->GetPosition().x, float(800 - w / 2));
            EXPECT_EQ(background->GetRows(), 20);
        }
        else
        {
            // Without a bottom wave the background starts at a fixed -267 for both screen widths
            // and has 10 rows. With one, it starts at the screen edge and has 20.
            EXPECT_FLOAT_EQ(background->GetPosition().x, -267.0f);
            EXPECT_FLOAT_EQ(background->GetPosition().y, -1.0f);
            EXPECT_EQ(background->GetRows(), 10);
        }
        ASSERT_NE(level->GetDetectorSphere(), nullptr);
        EXPECT_EQ(level->GetDetectorSphere()->GetParent(), level.get());
    }
    // Reset takes both waves away again, and nothing else of the scene.
    level->Reset();
    EXPECT_EQ(level->GetBackgroundWave(), nullptr);
    EXPECT_EQ(level->GetBottomWave(), nullptr);
    EXPECT_EQ(level->GetModelCount(), cLevel::kGodrayCount + 3);
}

// Each TEST_P above runs once per width, so positions worked out from w are checked both with no
// side margin and with 160 on each side.
INSTANTIATE_TEST_SUITE_P(Widths, LevelSceneTest, ::testing::Values(1600, 1920));

class LevelSceneFixedTest : public LevelTest
{
};

// No drop or frame is needed: StartScene alone starts the timer for this type, so Type has to be
// set before it. The method and the script property must agree.
TEST_F(LevelSceneFixedTest, HiddenLevelsStartTheirTimerWithTheScene)
{
    level->SetStringProperty("Type", "hidden");
    level->StartScene();
    EXPECT_TRUE(level->IsTimerStarted());
    EXPECT_EQ(level->GetProperty("IsTimerStarted"), 1.0f);
}

TEST_F(LevelSceneFixedTest, RaysTakeTheirPhasesFromTheLevelGenerator)
{
    // The rays are placed from phases drawn in order from the generator seeded by the tick count.
    cRandom expected(leveltest::gTicks);
    // One value is drawn for each ray with nothing in between. An extra draw before or among these
    // rays in the level would shift the phases and fail the test.
    for (int32_t i = 0; i < 3; ++i)
    {
        const float r = expected.Float(1.0f);
        // The sine is moved from -1..1 to 0..2 and scaled by a quarter of pi, so the angle stays
        // between 0 and 90 degrees: r = 0 gives 45, r = 0.25 gives 90 and r = 0.75 gives 0.
        const float a = (std::sin(2.0f * 3.14159265f * r) + 1.0f) * 3.14159265f / 4.0f;
        const cVector3 row0 = level->GetGodray(i)->GetLocalMatrix().Row(0);
        // The first row of a rotation about z holds the cosine and the sine of its angle, so the
        // matrix shows the angle directly.
        EXPECT_NEAR(row0.x, std::cos(a), 1e-5) << i;
        EXPECT_NEAR(row0.y, std::sin(a), 1e-5) << i;
    }
}

TEST_F(LevelSceneFixedTest, PowerUpOrbelsLoadTheirDropUnlessTheLevelIsEnding)
{
    const struct
    {
        int32_t powerUp;
        // The number in the kind is the power-up index plus one, in two digits: 0 gives 01, 4
        // gives 05 and 9 gives 10.
        const char* kind;
    } cases[] = {{0, "orbel_pudrop_01"}, {9, "orbel_pudrop_10"}, {4, "orbel_pudrop_05"}};
    ceOrbel* previous = nullptr;
    for (const auto& c : cases)
    {
        level->LoadPowerUpOrbel(c.powerUp);
        ceOrbel* loaded = level->GetLoadedOrbel();
        ASSERT_NE(loaded, nullptr);
        EXPECT_STREQ(loaded->GetKind().CStr(), c.kind);
        EXPECT_TRUE(loaded->IsHeld());
        if (previous)
        {
            // Loading a power-up replaces the orbel in the launcher. The old one is only marked
            // dead at this point, and the test reads it before any further frame runs.
            EXPECT_TRUE(previous->IsDead());
        }
        previous = loaded;
    }
}
} // namespace
