// DeviceState.h -- the full state a device holds, with the values a new or reset device starts from
#pragma once
#include "platform/Device.h"

namespace platform
{
constexpr uint32_t kDeviceStages = 8;
constexpr uint32_t kDeviceSamplers = 16;
constexpr uint32_t kDeviceLights = 8;

// Both backends keep one of these: the recording device to answer tests, the OpenGL device to know
// what each draw needs. Textures are held without references; the device owning the state counts them.
struct DeviceState
{
    uint32_t renderStates[uint32_t(RenderState::Count)];
    uint32_t stageStates[kDeviceStages][uint32_t(StageState::Count)];
    uint32_t samplerStates[kDeviceSamplers][uint32_t(SamplerState::Count)];
    float transforms[uint32_t(Transform::Count)][16];
    Material material;
    Light lights[kDeviceLights];
    bool lightEnabled[kDeviceLights];
    Texture* textures[kDeviceStages];
    uint32_t fvf;
    Rect scissor;
    VertexBuffer* stream;
    uint32_t streamOffset, streamStride;
    IndexBuffer* indices;

    // The starting values: depth test on when the device has a depth buffer, no blending, culling of
    // counter-clockwise triangles, lighting on, stage 0 selecting its texture, point sampling with
    // wrapped addressing, identity transforms, black material.
    void SetDefaults(bool hasDepthBuffer, uint32_t backBufferWidth, uint32_t backBufferHeight);
};

bool IsIdentity(const float* m16);

// Points a binding slot at a reference-counted object: the new one gains a reference before the old
// one loses its own, so rebinding the same object never frees it.
template <typename T> void Rebind(T*& slot, T* object)
{
    if (object)
        object->AddRef();
    if (slot)
        slot->Release();
    slot = object;
}
} // namespace platform
