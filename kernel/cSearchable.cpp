// cSearchable.cpp -- named-object bases
#include "kernel/cSearchable.h"

// Gives the named-object bases their destructors and the plain rename that subclasses may extend.
cSearchable::~cSearchable() = default;

void cSearchable::SetName(const cString& name)
{
    mName = name;
}

cTreeObject::~cTreeObject()
{
    mChildren.Free();
    mName.Clear();
}
