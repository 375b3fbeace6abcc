// ceParticleHolder.cpp -- a body that carries one particle system of the level
#include "entities/ceParticleHolder.h"

#include "graphics/cParticleSystem.h"

ceParticleHolder::ceParticleHolder()
{
    SetType("PARTICLEHOLDER");
    RegisterCommands();
}

// The system goes with the body's models.
ceParticleHolder::~ceParticleHolder()
{
    LeaveGroup("ParticleHolders");
}

cBody* ceParticleHolder::Spawn(const cString& name)
{
    ceParticleHolder* holder = new ceParticleHolder();
    holder->SetName(name);
    holder->JoinGroup("ParticleHolders");
    return holder;
}

void ceParticleHolder::SetModel(cModel* model)
{
    mModel = model;
    if (model)
        AddModel(model);
}

cParticleSystem* ceParticleHolder::GetParticleSystem() const
{
    return dynamic_cast<cParticleSystem*>(mModel);
}

void ceParticleHolder::SetParticleSystem(cParticleSystem* system)
{
    SetModel(system);
}
