// cContact.h -- one touching pair found by the contact tests
#pragma once
#include "kernel/cVector3.h"

class cPhysicsEntity;

// The rest is valid only when hit is set. The normal is a unit vector from a toward b.
// The flag comes last: first, it would pad the contact from 48 bytes to 56, and an overlapping heap
// keeps millions.
struct cContact
{
    cPhysicsEntity* a = nullptr; // the entity whose test produced the contact
    cPhysicsEntity* b = nullptr;
    cVector3 point;
    cVector3 normal;
    float depth = 0.0f; // >= 0 on a hit
    bool hit = false;

    void Clear() { *this = cContact(); }
    // b when entity is a, otherwise a.
    cPhysicsEntity* GetOther(const cPhysicsEntity* entity) const { return entity == a ? b : a; }
};
