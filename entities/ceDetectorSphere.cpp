// ceDetectorSphere.cpp -- an invisible sensor ball that records what touches it without pushing it
#include "entities/ceDetectorSphere.h"

ceDetectorSphere::ceDetectorSphere()
{
    SetType("DETECTORSPHERE");
    RegisterCommands();
    SetRadius(15.0f);
    mCollides = true;
    mKeepsContacts = true;
    mCanBeHit = false;
    mDynamic = true;
}

cBody* ceDetectorSphere::Spawn(const cString& name)
{
    ceDetectorSphere* sphere = new ceDetectorSphere();
    sphere->SetName(name);
    return sphere;
}

void ceDetectorSphere::Update(float dt, float frameDt)
{
    mLinearMomentum = cVector3();
    mAngularMomentum = cVector3();
    cPhysicsEntity::Update(dt, frameDt);
}
