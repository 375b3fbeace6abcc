// cLevelTemp.cpp -- TEMP stand-ins for the level object's operations until they land
#include "entities/ceOrbel.h"
#include "game/cLevel.h"
#include "kernel/cGroup.h"
#include "kernel/cInterpreter.h"
#include "scene/cPhysicsWorld.h"

// Tells which orbel colours are still on the field, draws the next colour by weight from those
// alone, and takes bodies out of the world and the level before freeing them.
bool cLevel::IsColourInPlay(int32_t k)
{
    if (k == -1)
        return true;
    cGroup* group = gInterpreter ? gInterpreter->FindGroup("Orbels") : nullptr;
    for (int32_t i = 0; group && i < group->GetMemberCount(); ++i)
    {
        ceOrbel* o = dynamic_cast<ceOrbel*>(group->GetMember(i));
        if (!o || o == mLoadedOrbel || o == mNextOrbel || o->IsCollecting() || o->IsDead() || o->IsDissolving())
            continue;
        if (mLevelName.IsEqualText("level_e_01") && !(o->GetLocalPosition().y < 1240.0f))
            continue;
        if (o->GetColorIndex(true) == k)
            return true;
    }
    return false;
}

int32_t cLevel::PickOrbelColour()
{
    bool inPlay[18];
    float sum = 0.0f;
    for (int32_t k = 0; k < 18; ++k)
    {
        inPlay[k] = IsColourInPlay(k);
        if (inPlay[k])
            sum += mColourWeights[k];
    }
    const float t = Draw() * sum;
    float acc = 0.0f;
    int32_t chosen = 0;
    for (int32_t k = 0; k < 18; ++k)
        if (inPlay[k])
        {
            acc += mColourWeights[k];
            // Weights 10 and 30 with a draw of 0.5 give t = 20: the first sum, 10, is too small
            // and the second, 40, wins.
            if (acc > t)
            {
                chosen = k;
                break;
            }
        }
    // With no colour in play chosen stays 0, which is not in play either, giving -1.
    return inPlay[chosen] ? chosen : -1;
}

void cLevel::RemoveBody(cBody* body)
{
    if (!body)
        return;
    // The cast relies on this group holding physics entities alone.
    if (body->IsInGroup("PhysicsEntities") && mWorld)
        mWorld->RemoveEntity(static_cast<cPhysicsEntity*>(body));
    RemoveChild(body);
    delete body;
}
