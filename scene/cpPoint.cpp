// cpPoint.cpp -- the point shape: a sphere of no size
#include "scene/cpPoint.h"

cpPoint::cpPoint()
{
    SetTypeName("Point");
}

void cpPoint::ComputeBoundingSphere()
{
    mRadius = 0.0f;
}

void cpPoint::ComputeInertia()
{
    mInertia.SetIdentity();
}
