// DeviceState.cpp -- the starting state of a device
#include "platform/DeviceState.h"

#include <cstring>

namespace platform
{
namespace
{
// One constant both fills the starting transforms and serves as the reference for IsIdentity, so a
// transform still at its default matches exactly.
const float kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

// Compares bytes, not values: m16 must point at 16 floats, and a matrix holding -0.0 or a rounding
// error such as 0.9999999 counts as not identity.
bool IsIdentity(const float* m16)
{
    return std::memcmp(m16, kIdentity, sizeof kIdentity) == 0;
}

// Writes every field, since the struct has no initialisers of its own. The texture, stream and
// index slots are overwritten without a Release, so references counted for them must be dropped
// before this call.
void DeviceState::SetDefaults(bool hasDepthBuffer, uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    auto rs = [this](RenderState s, uint32_t v) { renderStates[uint32_t(s)] = v; };
    rs(RenderState::ZEnable, hasDepthBuffer ? 1 : 0);
    rs(RenderState::ZWriteEnable, 1);
    rs(RenderState::ZFunc, Cmp::LessEqual);
    rs(RenderState::AlphaTestEnable, 0);
    rs(RenderState::AlphaRef, 0);
    rs(RenderState::AlphaFunc, Cmp::Always);
    rs(RenderState::AlphaBlendEnable, 0);
    rs(RenderState::SrcBlend, Blend::One);
    rs(RenderState::DestBlend, Blend::Zero);
    rs(RenderState::CullMode, Cull::Ccw);
    rs(RenderState::FogEnable, 0);
    rs(RenderState::FogColor, 0);
    rs(RenderState::FogTableMode, FogMode::None);
    // Float states go in as bits: 1.0f becomes 0x3F800000, while a plain conversion would store
    // the integer 1.
    rs(RenderState::FogStart, FloatBits(0.0f));
    rs(RenderState::FogEnd, FloatBits(1.0f));
    rs(RenderState::FogDensity, FloatBits(1.0f));
    rs(RenderState::SpecularEnable, 0);
    rs(RenderState::TextureFactor, 0xFFFFFFFFu);
    rs(RenderState::Lighting, 1);
    rs(RenderState::Ambient, 0);
    rs(RenderState::ColorVertex, 1);
    rs(RenderState::LocalViewer, 1);
    rs(RenderState::DiffuseMaterialSource, MaterialSource::Color1);
    rs(RenderState::SpecularMaterialSource, MaterialSource::Color2);
    rs(RenderState::AmbientMaterialSource, MaterialSource::Material);
    rs(RenderState::EmissiveMaterialSource, MaterialSource::Material);
    rs(RenderState::MultisampleAntialias, 1);
    rs(RenderState::ScissorTestEnable, 0);

    for (uint32_t s = 0; s < kDeviceStages; ++s)
    {
        uint32_t* st = stageStates[s];
        bool first = s == 0;
        st[uint32_t(StageState::ColorOp)] = first ? TextureOp::Modulate : TextureOp::Disable;
        st[uint32_t(StageState::ColorArg1)] = TextureArg::Texture;
        st[uint32_t(StageState::ColorArg2)] = TextureArg::Current;
        st[uint32_t(StageState::AlphaOp)] = first ? TextureOp::SelectArg1 : TextureOp::Disable;
        st[uint32_t(StageState::AlphaArg1)] = TextureArg::Texture;
        st[uint32_t(StageState::AlphaArg2)] = TextureArg::Current;
        // Each stage starts on the coordinate set of its own number, stage 1 on set 1; the high
        // bits stay clear, so no coordinates are generated.
        st[uint32_t(StageState::TexCoordIndex)] = s;
        st[uint32_t(StageState::TextureTransformFlags)] = TextureTransformFlag::Disable;
        textures[s] = nullptr;
    }
    for (auto& sampler : samplerStates)
    {
        sampler[uint32_t(SamplerState::AddressU)] = TextureAddress::Wrap;
        sampler[uint32_t(SamplerState::AddressV)] = TextureAddress::Wrap;
        sampler[uint32_t(SamplerState::AddressW)] = TextureAddress::Wrap;
        sampler[uint32_t(SamplerState::MagFilter)] = TextureFilter::Point;
        sampler[uint32_t(SamplerState::MinFilter)] = TextureFilter::Point;
        sampler[uint32_t(SamplerState::MipFilter)] = TextureFilter::None;
    }
    for (auto& m : transforms)
        std::memcpy(m, kIdentity, sizeof kIdentity);
    material = Material{};
    for (uint32_t i = 0; i < kDeviceLights; ++i)
    {
        // The reset comes first because Light{} has a zero direction and black diffuse; the next
        // lines then point the light along +z and make it white.
        lights[i] = Light{};
        lights[i].direction[2] = 1.0f;
        lights[i].diffuse = {1, 1, 1, 0};
        lightEnabled[i] = false;
    }
    fvf = 0;
    // The right and bottom edges equal the size, so 800 x 600 gives {0, 0, 800, 600}; passing 0 x
    // 0 would leave an empty rectangle.
    scissor = {0, 0, int32_t(backBufferWidth), int32_t(backBufferHeight)};
    stream = nullptr;
    streamOffset = streamStride = 0;
    indices = nullptr;
}
} // namespace platform
