// TidewynScene.cpp -- the benchmark scene stepped by the engine's own physics, as a level steps it
#include "BenchRun.h"

#include <cstring>
#include <vector>

#include "kernel/cMatrix.h"
#include "scene/cBody.h"
#include "scene/cPhysicsWorld.h"
#include "scene/cpComposite.h"
#include "scene/cpLine.h"
#include "scene/cpSphere.h"

namespace bench
{

namespace
{

// An orbel as the game moves it: gravity added before each update.
class cBenchOrbel : public cpSphere
{
  public:
    void Update(float dt, float frameDt) override
    {
        AddAcceleration(cVector3(0.0f, -Scene::kGravity, 0.0f));
        cpSphere::Update(dt, frameDt);
    }
};

// A gear driven at a fixed turning speed: its angular momentum is set again before every step, so
// orbel impacts only nudge it within one step, like the kinematic gears of the peers.
class cBenchGear : public cpComposite
{
  public:
    void Drive(float omega)
    {
        const float inertia = GetInertia().m[10];
        SetAngularMomentum(cVector3(0.0f, 0.0f, inertia * omega));
    }
};

constexpr float kGearMass = 1000.0f;

void AddOutline(cpComposite* composite, const std::vector<Segment>& outline)
{
    for (const Segment& s : outline)
    {
        cpLine* line = new cpLine();
        line->SetPositionXYZ(s.x1, s.y1, 0.0f);
        line->SetEndPoint(cVector3(s.x2, s.y2, 0.0f));
        composite->AddSegment(line);
    }
}

// FNV-1a over the bits of every orbel's position: any change to what the physics computes shows.
uint64_t HashPositions(const std::vector<cBenchOrbel*>& orbels)
{
    uint64_t h = 14695981039346656037ull;
    for (const cBenchOrbel* o : orbels)
    {
        const cVector3& p = o->GetPosition();
        for (float v : {p.x, p.y, p.z})
        {
            uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            for (int b = 0; b < 4; ++b)
            {
                h ^= (bits >> (8 * b)) & 0xFFu;
                h *= 1099511628211ull;
            }
        }
    }
    return h;
}

} // namespace

RunResult RunTidewyn(const Scene& scene, int steps)
{
    cPhysicsWorld* world = new cPhysicsWorld();
    cBody* level = new cBody();
    level->SetName("Level");

    cpComposite* walls = new cpComposite();
    walls->AttachAs(level, "Walls");
    world->AddEntity(walls);
    AddOutline(walls, scene.walls);

    std::vector<cBenchGear*> gears;
    for (const Gear& g : scene.gears)
    {
        cBenchGear* gear = new cBenchGear();
        gear->AttachAs(level, "Gear");
        gear->SetPositionXYZ(g.cx, g.cy, 0.0f);
        gear->SetMass(kGearMass);
        gear->SetDynamic(true);
        gear->SetRotating(true);
        gear->SetFixed(true);
        gear->SetAngularDamping(0.0f);
        world->AddEntity(gear);
        AddOutline(gear, g.outline);
        gears.push_back(gear);
    }

    std::vector<cBenchOrbel*> orbels;
    for (const Orbel& o : scene.orbels)
    {
        cBenchOrbel* orbel = new cBenchOrbel();
        orbel->AttachAs(level, "Orbel");
        orbel->SetRadius(Scene::kRadius);
        orbel->SetMass(Scene::kMass);
        orbel->SetPositionXYZ(o.x, o.y, 0.0f);
        orbel->SetLinearMomentum(cVector3(o.vx, o.vy, 0.0f) * Scene::kMass);
        world->AddEntity(orbel);
        orbels.push_back(orbel);
    }

    // Settle inertias and bounds, and place the gears' segments, before the clock runs.
    level->Update(0.0f, 0.0f);
    level->Draw(cMatrix::Identity(), 1);

    // Stepped as a level steps its playfield: frames of 1/60 s, each holding as many steps as fit;
    // the first step of a frame updates every body, later ones only the orbels and the turning gears,
    // and the frame ends with one draw.
    RunResult result;
    OverlapMeter meter;
    std::vector<float> xy(orbels.size() * 2);
    double seconds = 0, contacts = 0, reAdds = 0;
    const float frame = 1.0f / 60.0f;
    float pending = 0.0f;
    bool firstOfFrame = true;
    for (int i = 0; i < steps; ++i)
    {
        seconds += TimeCall(
            [&]
            {
                for (size_t g = 0; g < gears.size(); ++g)
                    gears[g]->Drive(scene.gears[g].omega);
                world->Step();
                if (firstOfFrame)
                    level->Update(Scene::kStep, frame);
                else
                {
                    for (cBenchOrbel* o : orbels)
                        o->Update(Scene::kStep, 0.0f);
                    for (cBenchGear* g : gears)
                        g->Update(Scene::kStep, 0.0f);
                }
                firstOfFrame = false;
                pending += Scene::kStep;
                if (pending >= frame)
                {
                    pending -= frame;
                    firstOfFrame = true;
                    level->Draw(cMatrix::Identity(), 1);
                }
            });
        if ((i + 1) % kSampleEvery == 0)
        {
            for (size_t k = 0; k < orbels.size(); ++k)
            {
                xy[2 * k] = orbels[k]->GetPosition().x;
                xy[2 * k + 1] = orbels[k]->GetPosition().y;
            }
            meter.Sample(scene, xy);
        }
        contacts += world->GetStatistics().contacts;
        reAdds += world->GetStatistics().reAdds;
        for (cBenchOrbel* o : orbels)
        {
            if (!scene.IsOutside(o->GetPosition().x, o->GetPosition().y))
                continue;
            float x, y;
            scene.ReturnPoint(result.escapes++, x, y);
            o->SetPositionXYZ(x, y, 0.0f);
            // Zero momenta, and the velocities derived from them at once.
            o->SetAngularMomentum(cVector3());
            o->ApplyImpulse(o->GetLinearMomentum() * -1.0f, cVector3());
        }
    }
    result.stepsPerSecond = steps / seconds;
    result.contactsPerStep = contacts / steps;
    result.reAddsPerStep = reAdds / steps;
    result.positionHash = HashPositions(orbels);
    TakeOverlaps(result, meter);

    for (int32_t i = world->GetEntityCount() - 1; i >= 0; --i)
        if (!world->GetEntity(i)->GetOwner())
            world->RemoveEntity(world->GetEntity(i));
    delete level;
    delete world;
    return result;
}

} // namespace bench
