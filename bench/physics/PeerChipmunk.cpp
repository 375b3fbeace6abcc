// PeerChipmunk.cpp -- the benchmark scene in Chipmunk2D, for comparison only
#include "BenchRun.h"

#include <chipmunk/chipmunk.h>
#include <chipmunk/chipmunk_structs.h>

#include <cmath>
#include <vector>

namespace bench
{

namespace
{

// Chipmunk multiplies both friction and elasticity of a pair, like the engine; elasticities are the
// square roots that give the engine's pair restitution of 0.0975.
constexpr double kOrbelFriction = 0.15;
constexpr double kWallFriction = 0.7;
// The pair values are products: 0.15 * 0.7 = 0.105 for orbel against wall, and 0.31225 squared =
// 0.0975 for restitution.
constexpr double kElasticity = 0.31225;

// Adds one zero-thickness segment in the body's local coordinates. The space does not take
// ownership of the shape, so the caller must keep the returned pointer and free it.
cpShape* AddSegment(cpSpace* space, cpBody* body, const Segment& s)
{
    cpShape* shape = cpSegmentShapeNew(body, cpv(s.x1, s.y1), cpv(s.x2, s.y2), 0.0);
    cpShapeSetFriction(shape, kWallFriction);
    cpShapeSetElasticity(shape, kElasticity);
    return cpSpaceAddShape(space, shape);
}

} // namespace

// Works in playfield units throughout, without scaling. Only Defaults is told apart here, so both
// one-pass modes would run identically.
RunResult RunChipmunk(const Scene& scene, int steps, PeerMode mode)
{
    cpSpace* space = cpSpaceNew();
    cpSpaceSetGravity(space, cpv(0, -Scene::kGravity));
    cpSpaceSetIterations(space, mode == PeerMode::Defaults ? 10 : 1);
    // Velocity kept after one second under the engine's damping of 0.2 per second.
    cpSpaceSetDamping(space, std::exp(-0.2));

    std::vector<cpShape*> shapes;
    std::vector<cpBody*> bodies;
    // The static body belongs to the space, so it stays out of the list of bodies freed at the
    // end.
    cpBody* walls = cpSpaceGetStaticBody(space);
    for (const Segment& s : scene.walls)
        shapes.push_back(AddSegment(space, walls, s));

    for (const Gear& g : scene.gears)
    {
        cpBody* gear = cpSpaceAddBody(space, cpBodyNewKinematic());
        cpBodySetPosition(gear, cpv(g.cx, g.cy));
        cpBodySetAngularVelocity(gear, g.omega);
        bodies.push_back(gear);
        for (const Segment& s : g.outline)
            shapes.push_back(AddSegment(space, gear, s));
    }

    std::vector<cpBody*> orbels;
    const double r = Scene::kRadius;
    for (const Orbel& o : scene.orbels)
    {
        // The inner radius of 0 makes the orbel a solid disc with moment m * r * r / 2, about 899
        // for mass 1 and radius 42.4.
        cpBody* body =
            cpSpaceAddBody(space, cpBodyNew(Scene::kMass, cpMomentForCircle(Scene::kMass, 0, r, cpvzero)));
        cpBodySetPosition(body, cpv(o.x, o.y));
        cpBodySetVelocity(body, cpv(o.vx, o.vy));
        cpShape* shape = cpSpaceAddShape(space, cpCircleShapeNew(body, r, cpvzero));
        cpShapeSetFriction(shape, kOrbelFriction);
        cpShapeSetElasticity(shape, kElasticity);
        orbels.push_back(body);
        bodies.push_back(body);
        shapes.push_back(shape);
    }

    RunResult result;
    OverlapMeter meter;
    std::vector<float> xy(orbels.size() * 2);
    double seconds = 0, contacts = 0;
    for (int i = 0; i < steps; ++i)
    {
        seconds += TimeCall([&] { cpSpaceStep(space, Scene::kStep); });
        // The first sample follows step 20, so 2000 steps give 100 samples and a run shorter than
        // 20 steps gives none.
        if ((i + 1) % kSampleEvery == 0)
        {
            for (size_t k = 0; k < orbels.size(); ++k)
            {
                const cpVect p = cpBodyGetPosition(orbels[k]);
                xy[2 * k] = float(p.x);
                xy[2 * k + 1] = float(p.y);
            }
            meter.Sample(scene, xy);
        }
        // The arbiter array is refilled by each step with one entry per colliding shape pair, not
        // per contact point. It is an internal field, hence the structs header.
        contacts += space->arbiters->num;
        for (cpBody* b : orbels)
        {
            const cpVect p = cpBodyGetPosition(b);
            if (!scene.IsOutside(float(p.x), float(p.y)))
                continue;
            float x, y;
            scene.ReturnPoint(result.escapes++, x, y);
            // Moving a body leaves its velocities alone, so both are cleared to let the orbel
            // restart at rest. No wake call is needed, as Chipmunk's sleeping is off unless a
            // threshold is set.
            cpBodySetPosition(b, cpv(x, y));
            cpBodySetVelocity(b, cpvzero);
            cpBodySetAngularVelocity(b, 0.0);
        }
    }
    result.stepsPerSecond = steps / seconds;
    result.contactsPerStep = contacts / steps;
    TakeOverlaps(result, meter);

    // Freeing the space leaves added shapes and bodies allocated, but still visits the bodies, so
    // it must come before they are freed. Shapes go next, as they point to their bodies.
    cpSpaceFree(space);
    for (cpShape* shape : shapes)
        cpShapeFree(shape);
    for (cpBody* body : bodies)
        cpBodyFree(body);
    return result;
}

} // namespace bench
