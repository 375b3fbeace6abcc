// ProjectileTest.cpp -- each projectile kind's flight and arrival on a frame clock, and its lifetime
#include "EntityTestSupport.h"

#include <cmath>

#include "entities/EntityPlay.h"
#include "entities/ceOrbel.h"
#include "entities/ceProjectile.h"
#include "game/cLevel.h"
#include "graphics/ColorFunctions.h"
#include "graphics/cParticleSystem.h"
#include "graphics/cSprite.h"
#include "gui/ciImagePanel.h"
#include "screens/cGameInterface.h"

// The level's fields a test sets directly.
struct cLevelTestAccess
{
    // The meter test uses this to turn one level from an ordinary into an endless one without
    // loading either.
    static void SetName(cLevel& level, const char* name) { level.mLevelName = name; }
};

namespace
{

// The two colours differ in their top byte and in their other channels, so a sprite tinted with
// the wrong one fails the colour checks.
constexpr cColor kColour = 0xC0FFC080;
constexpr cColor kColour2 = 0xFFFFFFFF;

class ProjectileTest : public entitytest::EntityTest
{
  protected:
    void SetUp() override
    {
        EntityTest::SetUp();
        hud = new cGameInterface();
        level = new cLevel();
        // This must come before Make, because a projectile's Init puts its sprites on the HUD
        // registered here.
        SetPlayScreens(level, hud);
    }
    // Projectiles held by a test's unique_ptr are gone by now, so the HUD outlives them; the test
    // of deletion order manages its own objects.
    void TearDown() override
    {
        delete level;
        delete hud;
        SetPlayScreens(nullptr, nullptr);
        EntityTest::TearDown();
    }
    // Spawned and initialised as the level does, then given its look.
    ceProjectile* Make(int32_t kind, float size = 32.0f)
    {
        ceProjectile* p = static_cast<ceProjectile*>(prototype.Spawn("projectile"));
        p->Init();
        // For a spark the size is the core's width, and the glow and halo are two and four times
        // as wide: 32 gives 32, 64 and 128.
        p->SetKind(kColour, kind, kColour2, size);
        return p;
    }
    // Counts the live particles of the whole pool, whoever emitted them, so tests compare with a
    // count taken before the launch. The name must exist on the HUD, as the result is not checked
    // for null.
    int32_t Live(const char* name)
    {
        cParticleSystem* system = hud->GetParticleSystem(name);
        int32_t alive = 0;
        for (int32_t i = 0; i < system->GetPoolSize(); ++i)
            alive += system->GetParticle(i).alive ? 1 : 0;
        return alive;
    }
    bool Shown(const cModel* model)
    {
        const cShownModels& shown = hud->GetParticleHost()->GetShownModels();
        for (int32_t i = 0; i < shown.Count(); ++i)
            if (shown.At(i) == model)
                return true;
        return false;
    }

    ceProjectile prototype;
    cGameInterface* hud = nullptr;
    cLevel* level = nullptr;
};

cVector3 At(const cModel* model)
{
    return model->GetPosition();
}

} // namespace

TEST_F(ProjectileTest, InitShowsTheSpritesOnTheHudAndBindsTheEmitters)
{
    std::unique_ptr<ceProjectile> p(Make(ceProjectile::kSpark));
    for (const cSprite* sprite : {p->GetCore(), p->GetGlow(), p->GetHalo()})
    {
        EXPECT_TRUE(Shown(sprite));
        // Zero alpha keeps the sprites invisible between Init and the first update that colours
        // them.
        EXPECT_EQ(sprite->GetColor(), 0x00FFFFFFu);
        EXPECT_TRUE(sprite->IsYDown());
    }
    // The sprites are listed with the HUD's particle host and not among the projectile's own
    // models, so the body itself has nothing to draw.
    EXPECT_EQ(p->GetModelCount(), 0);
    EXPECT_EQ(p->GetSparkleEmitter().GetTarget(0), hud->GetParticleSystem("sparkle"));
    EXPECT_EQ(p->GetLightEmitter().GetTarget(0), hud->GetParticleSystem("bloblight"));
    // Both light emitters feed the same system; they differ in scale, the small one working at a
    // tenth.
    EXPECT_EQ(p->GetSmallLightEmitter().GetTarget(0), hud->GetParticleSystem("bloblight"));
    EXPECT_FLOAT_EQ(p->GetSmallLightEmitter().GetScale(), 0.1f);
    EXPECT_FLOAT_EQ(p->GetCore()->GetWidth(), 32.0f);
    EXPECT_FLOAT_EQ(p->GetGlow()->GetWidth(), 64.0f);
    EXPECT_FLOAT_EQ(p->GetHalo()->GetWidth(), 128.0f);
    EXPECT_TRUE(gInterpreter->GetGroup("Projectiles")->HasMember(p.get()));
}

// Launched from (100, 300) to (500, 300) for 1 s, seen at half time and after the last frame.
TEST_F(ProjectileTest, EachKindFliesAndArrives)
{
    struct Case
    {
        int32_t kind;
        cVector3 middle;
        // Where the core hangs from the body, and the halo's width.
        cVector3 reach;
        float halo;
    };
    // At half time the spark is midway, (100 + 500) / 2 = 300. The meter kind is also 0.33 * 400 =
    // 132 higher, at y 168, since y grows downwards. The other five kinds stay at the start point
    // although their target is 400 away. Lightning's core hangs 768 up, half of its height of
    // 1536.
    const Case cases[] = {
        {ceProjectile::kSpark, {300, 300, 0}, {0, 0, 0}, 128},
        // An arc a third of the distance high at mid-flight.
        {ceProjectile::kMeter, {300, 300 - 0.33f * 400, 0}, {0, 0, 0}, 128},
        {ceProjectile::kLightning, {100, 300, 0}, {0, -768, 0}, 320},
        {ceProjectile::kBeamLeft, {100, 300, 0}, {-1200, 0, 0}, 192},
        {ceProjectile::kBeamRight, {100, 300, 0}, {1200, 0, 0}, 192},
        {ceProjectile::kBeamDown, {100, 300, 0}, {0, 800, 0}, 192},
        {ceProjectile::kHalo, {100, 300, 0}, {0, 0, 0}, 128},
    };
    for (const Case& c : cases)
    {
        const std::string kind = "kind " + std::to_string(c.kind);
        std::unique_ptr<ceProjectile> p(Make(c.kind));
        p->Launch(cVector3(100, 300, 0), cVector3(500, 300, 0), 1.0f);
        // Read before any update, so it is Launch that widens the halo for lightning and the
        // beams.
        EXPECT_FLOAT_EQ(p->GetHalo()->GetWidth(), c.halo) << kind;
        p->Update(0.5f, 0.5f);
        EXPECT_TRUE(p->IsFlying()) << kind;
        EXPECT_NEAR(p->GetLocalPosition().x, c.middle.x, 1e-3f) << kind;
        EXPECT_NEAR(p->GetLocalPosition().y, c.middle.y, 1e-3f) << kind;
        const cVector3 halo = At(p->GetHalo());
        const cVector3 core = At(p->GetCore());
        // Taking the difference removes the body's own position, so one reach value serves for
        // moving and standing kinds alike.
        EXPECT_NEAR(core.x - halo.x, c.reach.x, 1e-3f) << kind;
        EXPECT_NEAR(core.y - halo.y, c.reach.y, 1e-3f) << kind;
        // The second half second brings the elapsed time to exactly 1, the full duration. Landing,
        // dying and being marked as removed all happen within this one update.
        p->Update(0.5f, 0.5f);
        EXPECT_FALSE(p->IsFlying()) << kind;
        EXPECT_TRUE(p->IsDead()) << kind;
        EXPECT_TRUE(p->IsRemoved()) << kind;
    }
}

TEST_F(ProjectileTest, ColoursFollowTheFlight)
{
    struct Case
    {
        int32_t kind;
        // The flight lasts one second, so t is both the time step and the fraction flown.
        float t;
        cColor core, glow, halo;
    };
    // At 0.125 the spark is half way through its fade-in, so full values of 192, 112 and 192 are
    // halved to 96, 56 and 96. The beam's core fades over the whole flight: 0.75 * 255 = 191.25 is
    // cut to 191, and 0.25 * 255 to 63, while its halo has gone by 0.75. For the halo kind the
    // sine is -1 at half time, so the alpha is (1.4 - 0.6) * 32 = 25.6, cut to 25; its core and
    // glow are zero in every channel.
    const Case cases[] = {
        // Fading in over the first quarter, the halo out over the last.
        {ceProjectile::kSpark, 0.125f, ScaleColorAlpha(kColour2, 96), ScaleColorAlpha(kColour, 56),
         ScaleColorAlpha(kColour, 96)},
        {ceProjectile::kSpark, 0.875f, ScaleColorAlpha(kColour2, 192), ScaleColorAlpha(kColour, 112),
         ScaleColorAlpha(kColour, 96)},
        {ceProjectile::kBeamDown, 0.25f, ScaleColorAlpha(kColour2, 191), ScaleColorAlpha(kColour, 191),
         ScaleColorAlpha(kColour2, 96)},
        {ceProjectile::kBeamDown, 0.75f, ScaleColorAlpha(kColour2, 63), ScaleColorAlpha(kColour, 63),
         ScaleColorAlpha(kColour2, 0)},
        {ceProjectile::kHalo, 0.5f, 0, 0,
         ScaleColorAlpha(kColour2, int32_t((0.6f * std::sin(1.5f * 3.14159265f) + 1.4f) * 32.0f))},
    };
    for (const Case& c : cases)
    {
        std::unique_ptr<ceProjectile> p(Make(c.kind));
        p->Launch(cVector3(100, 300, 0), cVector3(500, 300, 0), 1.0f);
        p->Update(c.t, c.t);
        EXPECT_EQ(p->GetCore()->GetColor(), c.core) << c.kind << " at " << c.t;
        EXPECT_EQ(p->GetGlow()->GetColor(), c.glow) << c.kind << " at " << c.t;
        EXPECT_EQ(p->GetHalo()->GetColor(), c.halo) << c.kind << " at " << c.t;
    }
}

TEST_F(ProjectileTest, ASparkCollectsItsTargetOrbelOnArrival)
{
    ceOrbel* orbel = new ceOrbel();
    std::unique_ptr<ceProjectile> p(Make(ceProjectile::kSpark));
    const int32_t before = Live("sparkle");
    p->Launch(cVector3(100, 300, 0), cVector3(500, 300, 0), 0.5f);
    // The launch itself emits 15 sparkles at once, before any update.
    EXPECT_EQ(Live("sparkle"), before + 15);
    p->SetTargetOrbel(orbel);
    p->Update(0.25f, 0.25f);
    // Half of the 0.5 s flight has passed; the orbel must not be collected before the arrival.
    EXPECT_FALSE(orbel->IsCollecting());
    p->Update(0.25f, 0.25f);
    EXPECT_TRUE(orbel->IsCollecting());
    delete orbel;
    // The projectile does not own its target. Deleting the orbel clears the pointer even after the
    // flight has ended.
    EXPECT_EQ(p->GetTargetOrbel(), nullptr);
}

TEST_F(ProjectileTest, ATargetOrbelDeletedInFlightIsForgotten)
{
    ceOrbel* orbel = new ceOrbel();
    std::unique_ptr<ceProjectile> p(Make(ceProjectile::kSpark));
    p->Launch(cVector3(100, 300, 0), cVector3(500, 300, 0), 0.5f);
    p->SetTargetOrbel(orbel);
    p->Update(0.25f, 0.25f);
    delete orbel;
    EXPECT_EQ(p->GetTargetOrbel(), nullptr);
    // The arrival has no orbel to collect now, and the flight must still end normally.
    p->Update(0.25f, 0.25f);
    EXPECT_TRUE(p->IsDead());
}

TEST_F(ProjectileTest, AMeterColourChargesTheMeterOrFillsTheEndlessOne)
{
    for (const char* name : {"level_1_01", "level_e_01"})
    {
        cLevelTestAccess::SetName(*level, name);
        // The marker is reset on each pass, or the 4 left by the ordinary level would still be
        // there for the endless one.
        hud->SetMarkerOrbel(0);
        std::unique_ptr<ceProjectile> p(Make(ceProjectile::kMeter));
        p->Launch(cVector3(100, 300, 0), cVector3(1532, 700, 0), 0.2f);
        p->SetColorIndex(4);
        // One frame of 0.25 s covers the whole 0.2 s flight. The ordinary level then has colour
        // index 4 as its marker, while the endless one keeps 0.
        p->Update(0.25f, 0.25f);
        EXPECT_TRUE(p->IsDead()) << name;
        EXPECT_EQ(hud->GetMarkerOrbel(), std::string(name) == "level_e_01" ? 0 : 4) << name;
    }
}

TEST_F(ProjectileTest, LightningBurstsAtLaunch)
{
    std::unique_ptr<ceProjectile> p(Make(ceProjectile::kLightning));
    const int32_t before = Live("bloblight");
    // Start, end and duration are all degenerate here, so the 105 particles can come from Launch
    // alone.
    p->Launch(cVector3(400, 300, 0), cVector3(400, 300, 0), 0.0f);
    EXPECT_EQ(Live("bloblight"), before + 105);
    EXPECT_FLOAT_EQ(p->GetCore()->GetHeight(), 1536.0f);
    EXPECT_FLOAT_EQ(p->GetGlow()->GetHeight(), 1024.0f);
}

TEST_F(ProjectileTest, WithoutDurationItNeverArrives)
{
    std::unique_ptr<ceProjectile> p(Make(ceProjectile::kSpark));
    const int32_t before = Live("sparkle");
    p->Launch(cVector3(100, 300, 0), cVector3(500, 300, 0), 0.0f);
    EXPECT_GT(Live("sparkle"), before);
    // A hundred updates make about ten seconds. A duration of zero means no flight at all, not an
    // instant arrival, so such a projectile stays until something else removes it.
    for (int i = 0; i < 100; ++i)
        p->Update(0.1f, 0.1f);
    EXPECT_FALSE(p->IsDead());
    // The launch burst came out, but the sprites keep their invisible starting colour and the
    // sparkle emitter has no steady rate.
    EXPECT_EQ(p->GetHalo()->GetColor(), 0x00FFFFFFu);
    EXPECT_FLOAT_EQ(p->GetSparkleEmitter().GetRate(), 0.0f);
}

TEST_F(ProjectileTest, AFlightShorterThanAFrameArrivesAtOnce)
{
    std::unique_ptr<ceProjectile> p(Make(ceProjectile::kSpark));
    // The flight takes 1 ms against a frame of almost 17 ms, and its distance is zero. The
    // position check would also fail on a NaN, which dividing by that distance could give.
    p->Launch(cVector3(100, 300, 0), cVector3(100, 300, 0), 0.001f);
    p->Update(1.0f / 60.0f, 1.0f / 60.0f);
    EXPECT_TRUE(p->IsDead());
    EXPECT_FLOAT_EQ(p->GetLocalPosition().x, 100.0f);
}

TEST_F(ProjectileTest, APausedFrameChangesNothing)
{
    std::unique_ptr<ceProjectile> p(Make(ceProjectile::kSpark));
    p->Launch(cVector3(100, 300, 0), cVector3(500, 300, 0), 1.0f);
    p->Update(0.25f, 0.25f);
    const cVector3 halo = At(p->GetHalo());
    const float accumulator = p->GetSparkleEmitter().GetAccumulator();
    // The first time still runs but the second is zero. Elapsed time, sprite position and emitter
    // accumulator all stay, so the flight follows the second one.
    p->Update(0.25f, 0.0f);
    EXPECT_FLOAT_EQ(p->GetElapsed(), 0.25f);
    EXPECT_FLOAT_EQ(At(p->GetHalo()).x, halo.x);
    EXPECT_FLOAT_EQ(p->GetSparkleEmitter().GetAccumulator(), accumulator);
}

TEST_F(ProjectileTest, ProjectileAndHudGoInEitherOrder)
{
    for (bool hudFirst : {false, true})
    {
        // A separate HUD is used because one pass deletes it before the projectile; the fixture's
        // own HUD stays whole for TearDown.
        cGameInterface* screen = new cGameInterface();
        SetPlayScreens(level, screen);
        ceProjectile* p = Make(ceProjectile::kMeter);
        p->Launch(cVector3(100, 300, 0), cVector3(500, 300, 0), 1.0f);
        p->Update(0.25f, 0.25f);
        const int32_t shown = screen->GetParticleHost()->GetShownModels().Count();
        if (hudFirst)
        {
            delete screen;
            // The emitters have lost their systems; the flight goes on drawing nowhere.
            EXPECT_EQ(p->GetSparkleEmitter().GetTargetCount(), 0);
            // The deleted screen is still registered until here, and the next update must not
            // reach it.
            SetPlayScreens(level, nullptr);
            p->Update(0.25f, 0.25f);
            delete p;
        }
        else
        {
            delete p;
            // The three sprites, core, glow and halo, leave the host's list with their projectile.
            // The update that follows would stumble over any pointer left behind.
            EXPECT_EQ(screen->GetParticleHost()->GetShownModels().Count(), shown - 3);
            screen->Update(0.1f, 0.1f);
            delete screen;
        }
    }
    // The screen registered in the loop is deleted by now, so the fixture's HUD takes its place
    // again.
    SetPlayScreens(level, hud);
}
