// MeshBuilders.h -- standalone builders that fill a model with a sphere, thick segment, tube or height field
#pragma once
#include "graphics/cModel.h"
#include "kernel/cVector3.h"

// Each replaces the model's vertex format, vertices and first-part indices; false (and an empty mesh)
// for parameters that give no geometry.

// Format 4: (rings + 1) x (segments + 1) vertices, ring i at angle i pi / rings from the +y pole,
// segment j at angle j 2 pi / segments; normal = unit position, texture (j / S, i / R).
bool BuildSphere(cModel& model, float radius, int32_t segments, int32_t rings, cColor color);

// Format 1: a quad of the given full width along A -> B in the x-y plane, coloured at each end.
bool BuildThickSegment(cModel& model, float ax, float ay, float bx, float by, float width, cColor colorA,
                       cColor colorB);

// Format 4: a half tube around the axis from start to end, 2 (segments + 1) vertices; U = j / S
// (negated when mirrored), V 0 at the start and 1 at the end.
bool BuildTube(cModel& model, const cVector3& start, const cVector3& end, float radius, int32_t segments,
               cColor color, bool mirror);

// Format 1: a columns x rows window of a fieldWidth x fieldDepth height field centred on the offsets,
// wrapping around the field; z = -(height x spacing x fieldWidth), white with alpha x 255.
bool BuildHeightFieldWindow(cModel& model, int32_t fieldWidth, int32_t fieldDepth, int32_t columns,
                            int32_t rows, const float* heights, float spacing, float alpha, float offsetX,
                            float offsetY);
