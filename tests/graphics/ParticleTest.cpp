// ParticleTest.cpp -- particle pools, emission, motion and death with seeded generators and injected dt
#include "graphics/cGizmos.h"
#include "graphics/cpeField.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "graphics/cpsFlow.h"
#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace
{
// Reads the alive flags straight from the pool, so the number is right immediately after EmitBurst
// or Update. GetLiveCount of the system is refreshed by Draw and would lag behind here.
int LiveCount(const cParticleSystem& system)
{
    int n = 0;
    for (int i = 0; i < system.GetPoolSize(); ++i)
        n += system.GetParticle(i).alive ? 1 : 0;
    return n;
}

// A dynamic system of the given capacity (records = capacity / 2) with an emitter aimed at it.
struct Rig
{
    // Declared before the emitter, so it is built first and destroyed last; the emitter never
    // outlives the system it targets.
    cpsDynamic system;
    cpeSimplePointEmitter emitter;
    // The lifetime of 10 keeps particles alive through the short updates of these tests, and the
    // fixed default seed makes each run draw the same random numbers.
    explicit Rig(int capacity, uint32_t seed = 12345)
    {
        system.SetCapacity(capacity);
        system.GetTemplateDynamics().lifetime = 10.0f;
        emitter.GetRandom() = cRandom(seed);
        emitter.AddTarget(&system);
    }
};
} // namespace

// The request is cut to its low 16 bits first and then halved with the remainder dropped: 70000
// becomes 4464 and then 2232 records, while 101 gives 50 and 1 gives an empty pool. Halving first
// would have kept 35000 for 70000.
TEST(ParticlePool, CapacityIsHalvedAndReadAsSixteenBits)
{
    struct Case
    {
        int32_t asked, records;
    } cases[] = {{101, 50}, {200, 100}, {1, 0}, {0, 0}, {65535, 32767}, {70000, 2232}};
    for (const Case& c : cases)
    {
        cpsDynamic system;
        system.SetCapacity(c.asked);
        EXPECT_EQ(system.GetPoolSize(), c.records) << c.asked;
        // The dynamics form a second array indexed like the pool, so both must have the same
        // length after a capacity change.
        EXPECT_EQ(system.GetDynamics().Count(), c.records) << c.asked;
    }
}

TEST(ParticlePool, ResetKeepsStartColourAndScale)
{
    cpsDynamic system;
    system.SetCapacity(8);
    // The reference is kept across the reset on purpose: records are cleared in place, and the
    // checks below read the result through it.
    cParticle& p = system.GetParticle(1);
    p = {true, {1, 2, 3}, 0xFF112233, 0xFFFFFFFF, 5, 6, 2.5f, 1, 3};
    system.GetDynamics()[1] = {1.0f, {1, 1, 1}, 0.5f, 3.0f, 0.25f};
    // Capacity 8 leaves 4 records, so a count of 100 also exercises a range that runs past the end
    // of the pool.
    system.ResetParticles(0, 100);
    EXPECT_FALSE(p.alive);
    EXPECT_EQ(p.position, cVector3(0, 0, 0));
    EXPECT_EQ(p.color, 0u);
    EXPECT_EQ(p.frame, -1);
    EXPECT_EQ(p.startColor, 0xFF112233u);
    EXPECT_EQ(p.scale, 2.5f);
    EXPECT_EQ(system.GetDynamics()[1].velocity, cVector3(0, 0, 0));
    EXPECT_EQ(system.GetDynamics()[1].age, 0.5f) << "age and lifetime stay";
    EXPECT_EQ(system.GetDynamics()[1].lifetime, 3.0f);
}

// Covers integer halving of bursts, halving of the rate, and the fraction of a particle that
// Update carries from frame to frame. A burst of 7 gives 3 particles and a burst of 1 gives none.
TEST(ParticleEmission, BurstsAndRatesAreHalved)
{
    Rig rig(100);
    rig.emitter.EmitBurst(7);
    EXPECT_EQ(LiveCount(rig.system), 3);
    rig.emitter.EmitBurst(1);
    EXPECT_EQ(LiveCount(rig.system), 3);

    // Created after the rig and therefore destroyed before its emitter, which has to drop the
    // target at the end of the test.
    cpsDynamic second;
    second.SetCapacity(100);
    second.GetTemplateDynamics().lifetime = 10.0f;
    rig.emitter.AddTarget(&second);
    rig.emitter.AddTarget(nullptr);
    EXPECT_EQ(rig.emitter.GetTargetCount(), 2) << "null targets are ignored";
    rig.emitter.SetRate(10);
    EXPECT_EQ(rig.emitter.GetRate(), 5.0f);
    // Counts are taken on the second system, which joined after the bursts and starts empty. At 5
    // particles a second each frame of 0.1 adds 0.5 to the accumulator; one particle leaves when
    // it reaches 1, hence the pattern 0, 1, 0, 1.
    std::vector<int> emitted;
    for (int frame = 0; frame < 6; ++frame)
    {
        const int before = LiveCount(second);
        rig.emitter.Update(0.1f);
        emitted.push_back(LiveCount(second) - before);
    }
    EXPECT_EQ(emitted, (std::vector<int>{0, 1, 0, 1, 0, 1}))
        << "one every second frame, the fraction carried";
    // Six frames added 3.0 and released three particles, so the accumulator is back at 0; this
    // step adds 0.05 * 5 = 0.25.
    rig.emitter.Update(0.05f);
    EXPECT_NEAR(rig.emitter.GetAccumulator(), 0.25f, 1e-5);
    // Changing the rate to 0 also discards the carried fraction, so nothing left over can be
    // emitted later.
    rig.emitter.SetRate(0);
    EXPECT_EQ(rig.emitter.GetAccumulator(), 0.0f);
}

TEST(ParticleEmission, FullPoolIsReusedRoundRobin)
{
    // Capacity 8 means 4 records, and the burst of 8 is halved to exactly fill them.
    Rig rig(8);
    rig.emitter.EmitBurst(8);
    ASSERT_EQ(LiveCount(rig.system), 4);
    rig.system.Draw(cMatrix(), true); // the live count comes from the rebuild
    ASSERT_EQ(rig.system.GetLiveCount(), 4);
    const int cursor = rig.system.GetCursor();
    // The new position with radius 0 marks the replacement: a record at x = 50 can only come from
    // the second burst.
    rig.emitter.SetEmitPosition({50, 0, 0}, 0, 0);
    rig.emitter.EmitBurst(2);
    // With no dead record left, the particle after the cursor is overwritten and the cursor moves
    // onto it. The modulus is the record count 4, so a cursor of 3 continues at 0.
    const int next = (cursor + 1) % 4;
    EXPECT_EQ(rig.system.GetParticle(next).position.x, 50);
    EXPECT_EQ(rig.system.GetCursor(), next);
}

// The search begins at the cursor itself and leaves the cursor on the slot it finds, which is why
// later searches depend on earlier ones.
TEST(ParticleEmission, FreeSlotSearchStartsAtTheCursorAndWraps)
{
    cpsDynamic system;
    EXPECT_EQ(system.FindFreeSlot(), -1) << "an empty pool has no slot";
    system.SetCapacity(8);
    system.GetParticle(0).alive = true;
    system.GetParticle(1).alive = true;
    EXPECT_EQ(system.FindFreeSlot(), 2);
    system.GetParticle(2).alive = true;
    system.GetParticle(3).alive = true;
    EXPECT_EQ(system.FindFreeSlot(), 2) << "a round without a dead record returns the cursor";
    system.GetParticle(0).alive = false;
    // The cursor still stands at 2, so the search passes the live records 2 and 3 and wraps round
    // to 0.
    EXPECT_EQ(system.FindFreeSlot(), 0);
}

// Both ends of the range can be picked. A last frame not above the first yields the first, and a
// first frame of -1 stays -1 whatever the last one is.
TEST(ParticleEmission, FramePickIsInclusiveOfTheLastFrame)
{
    struct Case
    {
        int first, last;
        std::set<int> want;
    } cases[] = {{0, 3, {0, 1, 2, 3}}, {2, 2, {2}}, {5, 4, {5}}, {-1, 3, {-1}}};
    for (const Case& c : cases)
    {
        Rig rig(400);
        rig.emitter.SetFrameRange(c.first, c.last);
        // The burst of 400 makes 200 particles, plenty for four frames to turn up each, and the
        // fixed seed keeps the outcome the same on every run.
        rig.emitter.EmitBurst(400);
        std::set<int> frames;
        for (int i = 0; i < rig.system.GetPoolSize(); ++i)
            frames.insert(rig.system.GetParticle(i).frame);
        EXPECT_EQ(frames, c.want) << c.first << ".." << c.last;
    }
    // A single frame leaves the seed alone, so the particles match a run without frames.
    Rig a(4, 99), b(4, 99);
    a.emitter.SetFrameRange(2, 2);
    a.emitter.SetEmitPosition({0, 0, 0}, 10, 1);
    b.emitter.SetEmitPosition({0, 0, 0}, 10, 1);
    a.emitter.EmitBurst(4);
    b.emitter.EmitBurst(4);
    // Compares the second particle, not the first: a random number spent on the frame of particle
    // 0 would shift the draws for particle 1 and show up here.
    EXPECT_EQ(a.system.GetParticle(1).position, b.system.GetParticle(1).position);
}

// Two rigs with one seed get the same settings and must agree, while the first is also checked
// against the configured ranges. The small margins such as 30.001 allow for float rounding at the
// rim.
TEST(ParticleEmission, SeededEmissionIsRepeatableAndWithinItsRanges)
{
    Rig a(200, 7), b(200, 7);
    for (Rig* rig : {&a, &b})
    {
        rig->emitter.SetEmitPosition({100, 200, 0}, 30, 1);
        rig->emitter.SetVelocity({0, -10, 0}, 40, 1);
        rig->emitter.SetSpinRange(-1, 1);
        rig->emitter.SetRotationRange(0.5f, 0.75f);
        rig->emitter.SetStartColor(0xFF00FF00);
        rig->emitter.SetScale(3);
        rig->emitter.EmitBurst(200);
    }
    // The burst of 200 becomes 100 particles, which also fills the 100 records, so each index
    // holds a live one.
    for (int i = 0; i < 100; ++i)
    {
        const cParticle& p = a.system.GetParticle(i);
        const cParticleDynamics& d = a.system.GetDynamics()[i];
        ASSERT_TRUE(p.alive);
        EXPECT_EQ(p.position, b.system.GetParticle(i).position) << "same seed, same particles";
        EXPECT_LE(std::hypot(p.position.x - 100, p.position.y - 200), 30.001f);
        EXPECT_EQ(p.position.z, 0) << "modes other than 0 stay in the plane";
        // The configured mean velocity is (0, -10), so adding 10 to y measures the distance from
        // the centre of the spread.
        EXPECT_LE(std::hypot(d.velocity.x, d.velocity.y + 10), 40.001f);
        EXPECT_GE(d.spin, -1);
        EXPECT_LE(d.spin, 1);
        EXPECT_GE(p.rotation, 0.5f);
        EXPECT_LE(p.rotation, 0.75f);
        // The template lifetime of 10 acts as an upper bound; emission may shorten it.
        EXPECT_LE(d.lifetime, 10.0f);
        EXPECT_EQ(p.startColor, 0xFF00FF00u);
        EXPECT_EQ(p.scale, 3);
        // The chosen colour is stored in startColor, while the drawing colour begins as white with
        // alpha 0.
        EXPECT_EQ(p.color, 0x00FFFFFFu);
    }
}

// Mode 2 puts particles on the rim of the circle, mode 5 inside a square of half side 10, and mode
// 0 lets them leave the z = 0 plane.
TEST(ParticleEmission, PositionModes)
{
    struct Case
    {
        int mode;
        bool onCircle, square, leavesPlane;
    } cases[] = {{2, true, false, false}, {5, false, true, false}, {0, false, false, true}};
    for (const Case& c : cases)
    {
        Rig rig(200, 3);
        rig.emitter.SetEmitPosition({0, 0, 0}, 10, c.mode);
        rig.emitter.EmitBurst(200);
        bool anyZ = false;
        for (int i = 0; i < 100; ++i)
        {
            const cVector3& p = rig.system.GetParticle(i).position;
            // Gathered over the whole burst because a single particle of a spatial mode may happen
            // to lie close to the plane.
            anyZ |= std::fabs(p.z) > 1e-3f;
            if (c.onCircle)
            {
                EXPECT_NEAR(std::hypot(p.x, p.y), 10, 1e-3) << c.mode;
            }
            if (c.square)
            {
                EXPECT_TRUE(std::fabs(p.x) <= 10 && std::fabs(p.y) <= 10 && p.z == 0) << c.mode;
            }
            // The bound has to admit the corners of the square, which are 10 * 1.414 = 14.14 from
            // the centre; 14.2 leaves a little room.
            EXPECT_LE(p.Length(), 10 * 1.42f) << c.mode;
        }
        EXPECT_EQ(anyZ, c.leavesPlane) << c.mode;
    }
}

// Pre-ageing gives new particles a starting age without cutting their lifetime by that age. With a
// template lifetime of 10 the result therefore stays at 5 or more.
TEST(ParticleEmission, PreAgeKeepsTheLifetimeDraw)
{
    Rig rig(100, 5);
    rig.emitter.SetPreAge(true);
    rig.emitter.EmitBurst(100);
    bool anyAged = false;
    for (int i = 0; i < 50; ++i)
    {
        const cParticleDynamics& d = rig.system.GetDynamics()[i];
        anyAged |= d.age > 0;
        EXPECT_GE(d.lifetime, 5.0f) << "only step 7 shortens it, to at least half";
    }
    EXPECT_TRUE(anyAged);
}

// Follows two particles through one step, one dying and one endless. Age is tested before motion,
// so the dying one keeps its old position.
TEST(ParticleMotion, AgeingDeathAndMovement)
{
    cpsDynamic system;
    system.SetCapacity(4);
    // The fields are spin, velocity, age, lifetime and time, in that order. One step of 0.1 takes
    // the age to 2.05, just past the lifetime of 2.
    cParticleDynamics d = {2.0f, {10, 0, -5}, 1.95f, 2.0f, 0};
    cParticle p = system.GetTemplateParticle();
    system.AddParticle(p, d);
    d.age = 0;
    d.lifetime = 0;
    system.AddParticle(p, d);
    system.Update(0.1f);
    EXPECT_FALSE(system.GetParticle(0).alive) << "age 2.05 passes lifetime 2";
    EXPECT_EQ(system.GetParticle(0).position, cVector3(0, 0, 0)) << "a dying particle does not move";
    ASSERT_TRUE(system.GetParticle(1).alive);
    // One step of 0.1 moves it by velocity * dt, 10 * 0.1 in x and -5 * 0.1 in z, and turns it by
    // spin 2 * 0.1 = 0.2.
    EXPECT_NEAR(system.GetParticle(1).position.x, 1.0f, 1e-6);
    EXPECT_NEAR(system.GetParticle(1).position.z, -0.5f, 1e-6);
    EXPECT_NEAR(system.GetParticle(1).rotation, 0.2f, 1e-6);
    for (int i = 0; i < 1000; ++i)
        system.Update(0.1f);
    EXPECT_TRUE(system.GetParticle(1).alive) << "lifetime 0 never dies";
    // The first step and the 1000 of the loop add up to 100.1; the wide tolerance absorbs the
    // rounding of that many float additions.
    EXPECT_NEAR(system.GetDynamics()[1].time, 100.1f, 1e-2);
    EXPECT_TRUE(system.IsDirty());
}

// The parts of the field are isolated one after another: the defaults first, then the pull alone,
// then jitter alone.
TEST(ParticleMotion, FieldAcceleratesPullsAndJitters)
{
    cpsDynamic system;
    system.SetCapacity(4);
    cParticleDynamics d = {0, {0, 0, 0}, 0, 0, 0};
    system.AddParticle(system.GetTemplateParticle(), d);
    system.AddParticle(system.GetTemplateParticle(), d);
    system.GetParticle(1).alive = false;

    cpeField field;
    field.AddTarget(&system);
    field.Update(0.5f);
    // The default acceleration lifts z to 15 * 0.5 = 7.5. The pull then works on that new value
    // and takes off 7.5 * 0.5 * 0.5 = 1.875, leaving 5.625; the reverse order would give 7.5.
    EXPECT_FLOAT_EQ(system.GetDynamics()[0].velocity.z, 15 * 0.5f - 7.5f * 0.5f * 0.5f)
        << "accelerate, then pull to 0";
    EXPECT_EQ(system.GetDynamics()[1].velocity.z, 0) << "dead particles are left alone";

    field.SetAcceleration({0, 0, 0});
    field.SetTargetVelocity({0, -20, 0}, 0.2f);
    system.GetDynamics()[0].velocity = {0, 0, 0};
    field.Update(1.0f);
    // The pull covers strength * dt of the gap to the target velocity: -20 * 0.2 * 1 = -4.
    EXPECT_FLOAT_EQ(system.GetDynamics()[0].velocity.y, -4.0f);

    field.SetTargetVelocity({0, 0, 0}, 0);
    field.SetJitter(30);
    field.GetRandom() = cRandom(1);
    // The record starts with 2.0 of stored time and the next update passes dt 0, so any velocity
    // seen afterwards comes from jitter spending that time.
    system.GetDynamics()[0] = {0, {0, 0, 0}, 0, 0, 2.0f};
    field.Update(0.0f);
    const cParticleDynamics& j = system.GetDynamics()[0];
    EXPECT_LT(j.time, 0.75f) << "time consumed below the period";
    EXPECT_NE(j.velocity.x, 0);
    EXPECT_NE(j.velocity.y, 0);
    EXPECT_EQ(j.velocity.z, 0) << "z is not jittered";
    EXPECT_LE(std::fabs(j.velocity.x), 30 * 8.0f);

    field.SetJitterPeriod(-1);
    field.Update(0.1f); // a negative period must not loop forever
}

// Three particles share one system and are updated with dt 0, which recomputes colour and size
// without ageing them. The colour curve is reduced to a single point of alpha 200 so that the
// fades alone change alpha.
TEST(ParticleFlow, LifeColourSizeAndFades)
{
    cpsFlow flow;
    EXPECT_TRUE(flow.IsWorldSpace());
    EXPECT_EQ(flow.GetTemplateDynamics().lifetime, 2.0f);
    flow.SetCapacity(8);
    flow.GetColorOverLife().Clear();
    flow.GetColorOverLife().AddColor(0xC8FFFFFF, 0.0f);
    cParticleDynamics d = {0, {0, 0, 0}, 0.25f, 2.0f, 0};
    cParticle p = flow.GetTemplateParticle();
    flow.AddParticle(p, d); // fading in: 0.25 / 0.5
    d.age = 1.5f;
    flow.AddParticle(p, d); // fading out: (2 - 1.5) / 1
    d.age = 0.5f;
    d.lifetime = 0;
    flow.AddParticle(p, d); // endless
    flow.Update(0.0f);
    // Age 0.25 is half of the 0.5 fade-in, so alpha 200 becomes 100.
    EXPECT_EQ(ColorAlpha(flow.GetParticle(0).color), 100u);
    // The position on the curve is age / lifetime = 0.25 / 2 = 0.125, a quarter of the way from
    // width 1 to width 2.
    EXPECT_FLOAT_EQ(flow.GetParticle(0).width, 1.25f) << "f = 0.125 on (0, 1)-(0.5, 2)";
    EXPECT_EQ(ColorAlpha(flow.GetParticle(1).color), 100u);
    EXPECT_EQ(ColorAlpha(flow.GetParticle(2).color), 200u) << "an endless particle never fades out";
    // Without a lifetime there is no fraction to compute, so the size stays at the start of the
    // curve.
    EXPECT_FLOAT_EQ(flow.GetParticle(2).width, 1.0f);

    flow.GetDynamics()[0].age = 0.5f;
    flow.Update(0.0f);
    EXPECT_FLOAT_EQ(flow.GetParticle(0).width, 1.5f) << "f = 0.25 of the default curve";
    flow.SetSizeFactor(3.0f);
    flow.Update(0.0f);
    // The factor is applied relative to 2: the curve gives 1.5, and 1.5 * 3 / 2 = 2.25.
    EXPECT_FLOAT_EQ(flow.GetParticle(0).width, 2.25f) << "the size factor scales the curve, 2 being neutral";
    flow.GetSizeOverLife().Clear();
    flow.Update(0.0f);
    EXPECT_EQ(flow.GetParticle(0).width, 0.0f) << "no size points, no size";
}

TEST(ParticleFlow, StartColourAndDistanceFade)
{
    cpsFlow flow;
    flow.SetCapacity(8);
    // Switches off fading by age, so that alpha below depends on distance alone.
    flow.SetFadeTimes(0, 0);
    cParticle p = flow.GetTemplateParticle();
    p.startColor = 0xFF0000FF;
    p.position = {5, 0, 0};
    flow.AddParticle(p, {0, {0, 0, 0}, 0.0f, 2.0f, 0});
    // A startColor of 0 leaves the curve alone: point 0, which the particles of the system share,
    // still holds the first particle's colour after both were updated.
    p.startColor = 0;
    p.position = {20, 0, 0};
    flow.AddParticle(p, {0, {0, 0, 0}, 0.0f, 2.0f, 0});
    // The fade starts at a quarter of the range of 10. The particle at distance 5 lies halfway and
    // loses a third of its alpha; the one at 20 lies outside.
    flow.SetDistanceFade({0, 0, 0}, 10, 0.25f, 1);
    flow.Update(0.0f);
    EXPECT_EQ(flow.GetColorOverLife().GetPoint(0).color, 0xFF0000FFu) << "the start colour replaces point 0";
    // w = 0.5: 1 - (0.5 - 0.25) / 0.75 = 2/3.
    EXPECT_EQ(ColorAlpha(flow.GetParticle(0).color), uint32_t(255 * (1 - 0.25f / 0.75f)));
    EXPECT_EQ(ColorAlpha(flow.GetParticle(1).color), 0u) << "beyond the range";
    flow.SetDistanceFade({0, 0, 0}, 0, 0.25f, 2);
    flow.Update(0.0f);
    EXPECT_EQ(ColorAlpha(flow.GetParticle(0).color), 0u) << "a range of 0 fades everything";
}

// Checks the quads that Draw builds: four vertices and six indices for each live particle, with
// corners at size * scale / 2 = 4 * 2 / 2 = 4 from the centre.
TEST(ParticleGeometry, SquaresCellsAndDoubledAlpha)
{
    cpsDynamic system;
    system.SetCapacity(8);
    system.SetWorldSpace(false);
    system.SetFrame(1);
    system.SetFrameColumns(2);
    // Frame -1 falls back to the frame of the system, here 1, which in a sheet of 2 columns is the
    // right cell of the top row. The second particle overrides it with frame 2, the left cell of
    // the next row.
    cParticle p = {true, {10, 20, 0}, 0, 0x64FF0000, 4, 4, 2, 0, -1};
    system.AddParticle(p, {});
    p.color = 0xC800FF00;
    p.frame = 2;
    system.AddParticle(p, {});
    system.Draw(cMatrix(), true);
    ASSERT_EQ(system.GetLiveCount(), 2);
    ASSERT_EQ(system.GetVertexCount(), 8);
    ASSERT_EQ(system.GetIndexCount(0), 12);
    EXPECT_FALSE(system.IsDirty());
    const cVertexColorTex* v = system.Vertices<cVertexColorTex>();
    // c0 = (-4, -4) around (10, 20); c1 turned 90 degrees = (4, -4); c3 = (-4, 4); c2 = (4, 4).
    const float pos[4][2] = {{6, 16}, {14, 16}, {6, 24}, {14, 24}};
    const float uv[4][2] = {{0.5f, 0}, {1, 0}, {0.5f, 0.5f}, {1, 0.5f}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(v[i].x, pos[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].y, pos[i][1]) << i;
        EXPECT_FLOAT_EQ(v[i].u, uv[i][0]) << i;
        EXPECT_FLOAT_EQ(v[i].v, uv[i][1]) << i;
        EXPECT_EQ(v[i].diffuse, 0xC8FF0000u) << "alpha 100 draws as 200";
    }
    // Doubling stops at the top of the byte: 200 * 2 = 400 is held at 255 instead of wrapping.
    EXPECT_EQ(v[4].diffuse, 0xFF00FF00u) << "alpha 200 draws as 255";
    EXPECT_FLOAT_EQ(v[4].u, 0) << "the particle's own frame 2";
    EXPECT_FLOAT_EQ(v[4].v, 0.5f);
    // The second quad begins at vertex 4. Its two triangles share the edge 5-6, and the second
    // lists it in reverse to keep the winding.
    const uint32_t idx[6] = {4, 5, 6, 7, 6, 5};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(system.GetIndex(0, 6 + i), idx[i]);
}

TEST(ParticleGeometry, WorldSpaceIgnoresTheParentAndLargePoolsUseWideIndices)
{
    cpsFlow flow;
    cMatrix parent;
    parent.SetTranslation({100, 0, 0});
    flow.Draw(parent, true);
    EXPECT_EQ(flow.GetVertexCount(), 0) << "an empty pool draws nothing";
    EXPECT_EQ(flow.GetIndexCount(0), 0);
    EXPECT_EQ(flow.GetWorldMatrix().Translation(), cVector3(0, 0, 0));

    cpsDynamic big;
    // The largest 16-bit request gives 32767 quads with 131068 vertices, more than 16-bit indices
    // can address.
    big.SetCapacity(65535);
    for (int i = 0; i < big.GetPoolSize(); ++i)
        big.AddParticle(big.GetTemplateParticle(), {});
    big.Draw(cMatrix(), true);
    ASSERT_EQ(big.GetLiveCount(), 32767);
    EXPECT_EQ(big.GetIndexFormat(), kIndexFormat32);
    // The final index of a quad refers to its second vertex, so the last particle, number 32766,
    // ends on 4 * 32766 + 1 = 131065.
    const int last = big.GetIndexCount(0) - 1;
    EXPECT_EQ(big.GetIndex(0, last), uint32_t(4 * 32766 + 1)) << "no wrap past 65535";
}

// Forward (0, 0, 2) is scaled to unit length and its share is removed from up, so both leaning
// vectors end as (0, 1, 0) with right at (1, 0, 0).
TEST(ParticleGeometry, BasisIsOrthonormalised)
{
    cParticleSystem system;
    // Up leaning toward forward and away from it alike loses its forward part.
    for (const cVector3 up : {cVector3(0, 1, 1), cVector3(0, 1, -1)})
    {
        system.SetBasis({0, 0, 2}, up);
        EXPECT_NEAR(system.GetUp().y, 1, 1e-6);
        EXPECT_NEAR(system.GetUp().z, 0, 1e-6);
        EXPECT_NEAR(system.GetRight().x, 1, 1e-6);
        EXPECT_NEAR(system.GetRight().Length(), 1, 1e-6);
    }
    // Zero vectors cannot be normalised; the basis must still come out with a usable up instead of
    // NaN.
    system.SetBasis({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(system.GetUp(), cVector3(0, 1, 0));
}

// Rotation is set from the clock for a turning marker and put back to 0 for a holding one, even if
// it was changed by hand. A clock of 0.25 is a quarter turn.
TEST(ParticleGizmos, MarkersHoldOrTurn)
{
    cGizmos gizmos;
    gizmos.SetCapacity(4);
    EXPECT_EQ(gizmos.GetPoolSize(), 2);
    gizmos.SetKind(1, cGizmos::kTurning);
    gizmos.GetParticle(0).rotation = 1;
    gizmos.Update(0.25f);
    EXPECT_EQ(gizmos.GetParticle(0).rotation, 0);
    EXPECT_NEAR(gizmos.GetParticle(1).rotation, 3.1415927f / 2, 1e-5);
    EXPECT_EQ(gizmos.GetClock(), 0.25f);
}

TEST(ParticleBox, FillAndWrap)
{
    cpsDynamic system;
    system.SetCapacity(20);
    system.SetBox({0, 0, 0}, {100, 100, 100});
    // Must precede FillBox, which draws positions and sizes from this generator.
    system.GetRandom() = cRandom(4);
    system.FillBox(0, 10);
    for (int i = 0; i < 10; ++i)
    {
        const cParticle& p = system.GetParticle(i);
        ASSERT_TRUE(p.alive);
        EXPECT_TRUE(p.position.x >= 0 && p.position.x < 100);
        EXPECT_TRUE(p.width >= 64 && p.width < 128 && p.width == p.height);
        EXPECT_TRUE(p.frame == 2 || p.frame == 3);
        EXPECT_EQ(ColorAlpha(p.color), 0xCFu);
        EXPECT_EQ(system.GetDynamics()[i].velocity.z, 4);
    }
    // One step of 0.1 at velocity 10 takes x from 99.9 to 100.9, beyond the box edge at 100.
    system.GetParticle(0).position.x = 99.9f;
    system.GetDynamics()[0].velocity = {10, 0, 0};
    system.UpdateBox(0.1f);
    EXPECT_LT(system.GetParticle(0).position.x, 10) << "left the box at the right, back at the left";
    // FillBox gave alpha 0xCF, so 128 shows that UpdateBox rewrites the alpha of the particles it
    // moves.
    EXPECT_EQ(ColorAlpha(system.GetParticle(0).color), 128u);
}

// Emitters of one body aim at systems of another; whichever goes first, nothing is left dangling.
TEST(ParticleEmitter, TargetsForgetSystemsAndSystemsForgetEmittersWhicheverGoesFirst)
{
    cpsDynamic kept;
    kept.SetCapacity(100);
    kept.GetTemplateDynamics().lifetime = 10.0f;
    cpeSimplePointEmitter emitter;
    // Allocated on the heap so the test can choose when it dies. It is added twice, and its
    // destruction has to remove both entries, taking the count from 3 to 1.
    auto* gone = new cpsDynamic();
    gone->SetCapacity(100);
    emitter.AddTarget(gone);
    emitter.AddTarget(&kept);
    emitter.AddTarget(gone);
    EXPECT_EQ(emitter.GetTargetCount(), 3);
    delete gone;
    ASSERT_EQ(emitter.GetTargetCount(), 1);
    EXPECT_EQ(emitter.GetTarget(0), &kept);
    // A burst after the deletion shows that emission no longer reaches the dead system; 10 is
    // halved to 5.
    emitter.EmitBurst(10);
    EXPECT_EQ(LiveCount(kept), 5);

    auto* field = new cpeField();
    field->AddTarget(&kept);
    delete field; // the system must not keep it
    emitter.ClearTargets();
    auto* system = new cpsDynamic();
    auto* late = new cpeSimplePointEmitter();
    // The reverse order: the emitter dies first, and the system deleted after it must not try to
    // notify it.
    late->AddTarget(system);
    delete late;
    delete system;
}
