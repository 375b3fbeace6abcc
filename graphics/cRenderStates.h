// cRenderStates.h -- the device-state records materials carry and the renderer caches
#pragma once
#include <cstdint>

#include "kernel/cColor.h"
#include "kernel/cMatrix.h"

// The fifteen render and sampler states of a material; the values are the device's (platform/Device.h).
// The filters go to samplers 0 and 1, the address modes to sampler 0 only.
struct cRenderStates
{
    int32_t lighting = 0;
    int32_t zEnable = 0;
    int32_t zWrite = 0;
    int32_t alphaBlend = 0;
    int32_t sourceBlend = 5;
    int32_t destBlend = 6;
    int32_t alphaFunction = 7;
    int32_t alphaReference = 8;
    int32_t alphaTest = 0;
    int32_t magFilter = 2;
    int32_t minFilter = 2;
    int32_t mipFilter = 2;
    cColor textureFactor = 0xFFFFFFFF;
    int32_t addressU = 3;
    int32_t addressV = 3;
};

static_assert(sizeof(cRenderStates) == 15 * 4, "the renderer compares records bytewise");

// One texture stage: its operations and arguments, coordinate index, transform flags and matrix.
struct cStageStates
{
    int32_t colorOp = 4;
    int32_t colorArg1 = 0;
    int32_t colorArg2 = 2;
    int32_t alphaOp = 4;
    int32_t alphaArg1 = 0;
    int32_t alphaArg2 = 2;
    int32_t texCoordIndex = 0;
    int32_t transformFlags = 0;
    cMatrix matrix;
};

static_assert(sizeof(cStageStates) == 8 * 4 + 16 * 4, "the renderer compares records bytewise");

// The lighting colours of a material.
struct cMaterialColors
{
    cColor diffuse = 0xFF808080;
    cColor ambient = 0xFF404040;
    cColor emissive = 0;
    cColor specular = 0;
    float power = 100.0f;
};
