// PeerBox2D.cpp -- the benchmark scene in Box2D, for comparison only
#include "BenchRun.h"

#include <box2d/box2d.h>

#include <vector>

namespace bench
{

namespace
{

// Box2D is tuned for metres; one metre is 100 playfield units, so its slop and speed limits fit.
constexpr float kScale = 0.01f;

// Box2D mixes friction as a geometric mean and restitution as a maximum; these values give the
// same pair values as the engine's products (orbel-orbel 0.0225, orbel-wall 0.105, restitution 0.0975).
constexpr float kOrbelFriction = 0.0225f;
// Orbel against wall comes to sqrt(0.0225 * 0.49) = 0.105, so changing either friction shifts that
// pair value as well.
constexpr float kWallFriction = 0.49f;
constexpr float kRestitution = 0.0975f;

// Adds one segment to a body as an edge that collides from both sides, in coordinates local to
// that body. The offset (ox, oy) is subtracted before scaling; both callers pass zero because wall
// bodies sit at the origin and gear outlines are already relative to their centre. CreateFixture
// clones the shape, so the local edge may go out of scope.
void AddEdge(b2Body* body, const Segment& s, float ox, float oy)
{
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2((s.x1 - ox) * kScale, (s.y1 - oy) * kScale),
                     b2Vec2((s.x2 - ox) * kScale, (s.y2 - oy) * kScale));
    b2FixtureDef fd;
    fd.shape = &edge;
    fd.friction = kWallFriction;
    fd.restitution = kRestitution;
    body->CreateFixture(&fd);
}

} // namespace

// Builds the scene in metres, steps it, and converts positions back to playfield units for the
// meter and the escape test. The world owns every body and frees them when it goes out of scope,
// so the raw pointers must not outlive this call.
RunResult RunBox2D(const Scene& scene, int steps, PeerMode mode)
{
    // Lengths, speeds and accelerations all take the scale: gravity 3000 becomes 30.
    b2World world(b2Vec2(0.0f, -Scene::kGravity * kScale));
    world.SetAllowSleeping(mode == PeerMode::Defaults);
    world.SetContinuousPhysics(mode != PeerMode::OnePass);
    const int velocityIterations = mode == PeerMode::Defaults ? 8 : 1;
    const int positionIterations = mode == PeerMode::Defaults ? 3 : 1;

    b2BodyDef wallDef;
    b2Body* walls = world.CreateBody(&wallDef);
    for (const Segment& s : scene.walls)
        AddEdge(walls, s, 0, 0);

    for (const Gear& g : scene.gears)
    {
        b2BodyDef def;
        def.type = b2_kinematicBody;
        def.position.Set(g.cx * kScale, g.cy * kScale);
        // Radians carry no length, so the turning speed is not scaled. A kinematic body keeps it
        // whatever hits it.
        def.angularVelocity = g.omega;
        b2Body* gear = world.CreateBody(&def);
        for (const Segment& s : g.outline)
            AddEdge(gear, s, 0, 0);
    }

    std::vector<b2Body*> orbels;
    const float r = Scene::kRadius * kScale;
    for (const Orbel& o : scene.orbels)
    {
        b2BodyDef def;
        def.type = b2_dynamicBody;
        def.position.Set(o.x * kScale, o.y * kScale);
        def.linearVelocity.Set(o.vx * kScale, o.vy * kScale);
        def.linearDamping = 0.2f;
        def.angularDamping = 0.2f;
        b2Body* body = world.CreateBody(&def);
        b2CircleShape circle;
        circle.m_radius = r;
        b2FixtureDef fd;
        fd.shape = &circle;
        // Box2D derives mass from density times area, so dividing by the scaled circle's area
        // gives each orbel exactly the scene's mass: about 1.77 for mass 1 and radius 0.424.
        fd.density = Scene::kMass / (b2_pi * r * r);
        fd.friction = kOrbelFriction;
        fd.restitution = kRestitution;
        body->CreateFixture(&fd);
        orbels.push_back(body);
    }

    RunResult result;
    OverlapMeter meter;
    std::vector<float> xy(orbels.size() * 2);
    double seconds = 0, contacts = 0;
    for (int i = 0; i < steps; ++i)
    {
        // Only the step is on the clock; sampling, contact counting and returning orbels happen
        // outside it.
        seconds += TimeCall([&] { world.Step(Scene::kStep, velocityIterations, positionIterations); });
        if ((i + 1) % kSampleEvery == 0)
        {
            for (size_t k = 0; k < orbels.size(); ++k)
            {
                xy[2 * k] = orbels[k]->GetPosition().x / kScale;
                xy[2 * k + 1] = orbels[k]->GetPosition().y / kScale;
            }
            meter.Sample(scene, xy);
        }
        // The contact list also holds pairs whose bounding boxes merely overlap, so only those
        // really touching are counted.
        int touching = 0;
        for (b2Contact* c = world.GetContactList(); c; c = c->GetNext())
            touching += c->IsTouching() ? 1 : 0;
        contacts += touching;
        for (size_t k = 0; k < orbels.size(); ++k)
        {
            b2Body* b = orbels[k];
            if (!scene.IsOutside(b->GetPosition().x / kScale, b->GetPosition().y / kScale))
                continue;
            float x, y;
            // The running escape count doubles as the serial, which spreads returning orbels along
            // the top: serials 0, 1 and 2 give x = 150, 547 and 944.
            scene.ReturnPoint(result.escapes++, x, y);
            b->SetTransform(b2Vec2(x * kScale, y * kScale), 0.0f);
            b->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
            b->SetAngularVelocity(0.0f);
            // Setting a zero velocity does not wake a body, so with sleeping on, a sleeping orbel
            // would otherwise hang at the return point.
            b->SetAwake(true);
        }
    }
    result.stepsPerSecond = steps / seconds;
    result.contactsPerStep = contacts / steps;
    TakeOverlaps(result, meter);
    return result;
}

} // namespace bench
