// cHashSection.cpp -- one cell of the hash space, the named-and-hashed base of cells, and the name hash
#include "scene/cHashSection.h"

#include "kernel/cString.h"
#include "scene/cPhysicsEntity.h"

int32_t HashString(const char* text)
{
    uint32_t h = 0;
    for (const char* p = text; *p; ++p)
        h = h * 31u + uint32_t(int32_t(static_cast<signed char>(*p)));
    return int32_t(h);
}

namespace
{

// Appends the decimal text of v at p; returns the new end.
char* AppendDecimal(char* p, int32_t v)
{
    int64_t a = v;
    if (a < 0)
    {
        *p++ = '-';
        a = -a;
    }
    char digits[12];
    int n = 0;
    do
    {
        digits[n++] = char('0' + a % 10);
        a /= 10;
    } while (a != 0);
    while (n > 0)
        *p++ = digits[--n];
    return p;
}

// "level:x,y,z", written by hand: cells are made in bursts while bodies fall into new space.
cString CellName(int32_t level, int32_t x, int32_t y, int32_t z)
{
    char text[64];
    char* p = AppendDecimal(text, level);
    *p++ = ':';
    p = AppendDecimal(p, x);
    *p++ = ',';
    p = AppendDecimal(p, y);
    *p++ = ',';
    p = AppendDecimal(p, z);
    return cString(text, int32_t(p - text));
}

} // namespace

cHashSection::cHashSection(int32_t level, int32_t x, int32_t y, int32_t z)
    : cHashObject(CellName(level, x, y, z)), mLevel(level), mX(x), mY(y), mZ(z)
{
}

void cHashSection::Link(cPhysicsEntity* entity, cPhysicsEntity* other, uint32_t stamp)
{
    if (other == entity || other->mLinkStamp == stamp)
        return;
    other->mLinkStamp = stamp;
    entity->AddNeighbour(other);
    other->AddNeighbour(entity);
}

void cHashSection::LinkWithAncestors(cPhysicsEntity* entity, uint32_t stamp) const
{
    for (const cHashSection* cell = mParent; cell; cell = cell->mParent)
        for (int32_t i = 0; i < cell->mObjects.Count(); ++i)
            Link(entity, cell->mObjects.At(i), stamp);
}

void cHashSection::LinkWithSubtree(cPhysicsEntity* entity, uint32_t stamp) const
{
    for (int32_t i = 0; i < mObjects.Count(); ++i)
        Link(entity, mObjects.At(i), stamp);
    for (const cHashSection* child = mFirstChild; child; child = child->mNextSibling)
        child->LinkWithSubtree(entity, stamp);
}

void cHashSection::AddChild(cHashSection* child)
{
    if (mLastChild)
        mLastChild->mNextSibling = child;
    else
        mFirstChild = child;
    mLastChild = child;
}
