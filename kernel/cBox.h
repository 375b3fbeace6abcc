// cBox.h -- axis-aligned box of two corners
#pragma once
#include "kernel/cVector3.h"

struct cBox
{
    float minX = 0.0f, minY = 0.0f, minZ = 0.0f;
    float maxX = 0.0f, maxY = 0.0f, maxZ = 0.0f;

    static cBox FromPoints(const cVector3& min, const cVector3& max)
    {
        return {min.x, min.y, min.z, max.x, max.y, max.z};
    }
    void Clear() { *this = cBox(); }
    cVector3 Min() const { return {minX, minY, minZ}; }
    cVector3 Max() const { return {maxX, maxY, maxZ}; }
    float SizeX() const { return maxX - minX; }
    float SizeY() const { return maxY - minY; }
    float SizeZ() const { return maxZ - minZ; }
    // True when the boxes are apart on some axis; boxes that only touch are not disjoint.
    static bool IsDisjoint(const cBox& a, const cBox& b)
    {
        return a.minX > b.maxX || b.minX > a.maxX || a.minY > b.maxY || b.minY > a.maxY || a.minZ > b.maxZ ||
               b.minZ > a.maxZ;
    }
    static bool Overlaps(const cBox& a, const cBox& b) { return !IsDisjoint(a, b); }
};
