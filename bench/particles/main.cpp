// main.cpp -- particle benchmark: the six ambient flows of a level, each fed by an emitter and a field
//
// Sizes the flows as a level does (capacities 600 to 2500: pools of 5,300 records in all, since a
// capacity of n keeps n / 2), feeds them at a level's rates (about 2,150 particles live once warm,
// printed below), and times frames of 1/60 s: effectors, flow updates and
// the geometry rebuild of every flow. Also reports whether any pool's storage moved once the pools
// had filled (the per-frame path must not allocate). Run by hand:
// build/release/bench/particles/bench_particles
#include <chrono>
#include <cstdio>
#include <vector>

#include "graphics/cpeField.h"
#include "graphics/cpeSimplePointEmitter.h"
#include "graphics/cpsFlow.h"

namespace
{
struct Flow
{
    int capacity;
    float lifetime;
    float rate; // particles per second as a level would ask
};
const Flow kFlows[] = {{600, 3.0f, 200},   {1000, 1.8f, 1100}, {1500, 3.0f, 500},
                       {2500, 10.0f, 250}, {2500, 10.0f, 250}, {2500, 10.0f, 250}};
const int kWarmFrames = 1200;
const int kFrames = 6000;
const float kDt = 1.0f / 60.0f;
} // namespace

int main()
{
    std::vector<cpsFlow*> flows;
    std::vector<cpeSimplePointEmitter*> emitters;
    std::vector<cpeField*> fields;
    for (const Flow& f : kFlows)
    {
        cpsFlow* flow = new cpsFlow;
        flow->SetCapacity(f.capacity);
        flow->SetLifetime(f.lifetime);
        flow->GetSizeOverLife().Clear();
        flow->GetSizeOverLife().AddValue(0, 32);
        flow->GetSizeOverLife().AddValue(1, 48);
        cpeSimplePointEmitter* emitter = new cpeSimplePointEmitter;
        emitter->SetEmitPosition({800, 1100, 0}, 700, 5);
        emitter->SetVelocity({0, -40, 0}, 20, 1);
        emitter->SetRate(f.rate);
        emitter->AddTarget(flow);
        cpeField* field = new cpeField;
        field->SetAcceleration({0, 0, 0});
        field->SetTargetVelocity({0, -128, 0}, 0.03f);
        field->SetJitter(15);
        field->AddTarget(flow);
        flows.push_back(flow);
        emitters.push_back(emitter);
        fields.push_back(field);
    }

    auto frame = [&]
    {
        for (size_t i = 0; i < flows.size(); ++i)
        {
            emitters[i]->Update(kDt);
            fields[i]->Update(kDt);
        }
        for (cpsFlow* flow : flows)
        {
            flow->Update(kDt);
            flow->Draw(cMatrix(), true);
        }
    };

    for (int i = 0; i < kWarmFrames; ++i)
        frame();
    std::vector<const uint8_t*> storage;
    int live = 0;
    for (cpsFlow* flow : flows)
    {
        storage.push_back(flow->GetVertexData());
        live += flow->GetLiveCount();
    }

    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i)
        frame();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    bool moved = false;
    for (size_t i = 0; i < flows.size(); ++i)
        moved |= flows[i]->GetVertexData() != storage[i];
    std::printf("flows: %zu, live particles after warm-up: %d\n", flows.size(), live);
    std::printf("frame: %.1f us (%.0f frames per second of particle work)\n", seconds / kFrames * 1e6,
                kFrames / seconds);
    std::printf("storage moved after warm-up: %s\n", moved ? "yes" : "no");

    for (size_t i = 0; i < flows.size(); ++i)
    {
        delete emitters[i];
        delete fields[i];
        delete flows[i];
    }
    return moved ? 1 : 0;
}
