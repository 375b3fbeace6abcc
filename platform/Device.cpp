// Device.cpp -- device helpers shared by the backends, the display description and the backend choice
#include "platform/Device.h"

#include "platform/gl/GlAdapter.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>

namespace platform
{
namespace
{
// Empty until SetAdapterFactory is called; CreateAdapter then falls back to the OpenGL backend.
AdapterFactory gFactory;

// Keeps the bit depth and whether there is alpha, and drops the channel order, so RGB888 and
// BGR888 give the same format. A layout not listed becomes Unknown, which keeps the mode out of
// the list built by ReadDisplayDescription.
Format FormatOfSdl(uint32_t sdlFormat)
{
    switch (sdlFormat)
    {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_BGR888:
        return Format::X8R8G8B8;
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_ABGR8888:
    case SDL_PIXELFORMAT_RGBA8888:
    case SDL_PIXELFORMAT_BGRA8888:
        return Format::A8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
        return Format::R5G6B5;
    default:
        return Format::Unknown;
    }
}

// SDL's fields are signed. Negative values are raised to 0 before the cast, since -1 would
// otherwise turn into 4294967295.
AdapterMode ModeOfSdl(const SDL_DisplayMode& m)
{
    AdapterMode mode;
    mode.width = uint32_t(std::max(m.w, 0));
    mode.height = uint32_t(std::max(m.h, 0));
    mode.refreshRate = uint32_t(std::max(m.refresh_rate, 0));
    mode.format = FormatOfSdl(m.format);
    return mode;
}
} // namespace

uint32_t DeviceObject::Release()
{
    // The new count is kept in a local because mReferences is gone once the object deletes itself.
    // After a return of 0 the caller must not touch the object again.
    uint32_t left = --mReferences;
    if (left == 0)
        delete this;
    return left;
}

// Bytes per vertex for a format mask; a mask without a position gives 0. Position, normal, diffuse
// and two texture coordinate sets come to 12 + 12 + 4 + 16 = 44.
uint32_t FvfStride(uint32_t fvf)
{
    if (!(fvf & Fvf::Xyz))
        return 0;
    uint32_t stride = 12;
    if (fvf & Fvf::Normal)
        stride += 12;
    if (fvf & Fvf::Diffuse)
        stride += 4;
    if (fvf & Fvf::Specular)
        stride += 4;
    // The number of sets is a bit field inside the mask, not a flag. Each set is counted as two
    // floats, 8 bytes.
    stride += 8 * ((fvf & Fvf::TexCountMask) >> Fvf::TexCountShift);
    return stride;
}

// Copies the bit pattern without converting the number: 1.0f gives 0x3F800000. memcpy is used
// because reading a float through an integer pointer breaks the aliasing rules.
uint32_t FloatBits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The inverse of FloatBits; a value passed through both keeps its bits.
float BitsFloat(uint32_t bits)
{
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

const char* RenderStateName(RenderState state)
{
    // Indexed by the enum's value, so the names must stand in the enum's order. The assertion
    // below catches a missing or extra name, but not two that are swapped.
    static const char* const kNames[] = {"ZEnable",
                                         "ZWriteEnable",
                                         "ZFunc",
                                         "AlphaTestEnable",
                                         "AlphaRef",
                                         "AlphaFunc",
                                         "AlphaBlendEnable",
                                         "SrcBlend",
                                         "DestBlend",
                                         "CullMode",
                                         "FogEnable",
                                         "FogColor",
                                         "FogTableMode",
                                         "FogStart",
                                         "FogEnd",
                                         "FogDensity",
                                         "SpecularEnable",
                                         "TextureFactor",
                                         "Lighting",
                                         "Ambient",
                                         "ColorVertex",
                                         "LocalViewer",
                                         "DiffuseMaterialSource",
                                         "SpecularMaterialSource",
                                         "AmbientMaterialSource",
                                         "EmissiveMaterialSource",
                                         "MultisampleAntialias",
                                         "ScissorTestEnable"};
    static_assert(sizeof kNames / sizeof kNames[0] == uint32_t(RenderState::Count));
    // The unsigned cast makes a negative value large, so one comparison covers both ends of the
    // range, and the result is never null.
    return uint32_t(state) < uint32_t(RenderState::Count) ? kNames[uint32_t(state)] : "?";
}

const char* StageStateName(StageState state)
{
    static const char* const kNames[] = {"ColorOp",   "ColorArg1", "ColorArg2",     "AlphaOp",
                                         "AlphaArg1", "AlphaArg2", "TexCoordIndex", "TextureTransformFlags"};
    // Checks only the number of names; a state added in the middle of the enum needs its name at
    // the same place here.
    static_assert(sizeof kNames / sizeof kNames[0] == uint32_t(StageState::Count));
    return uint32_t(state) < uint32_t(StageState::Count) ? kNames[uint32_t(state)] : "?";
}

const char* SamplerStateName(SamplerState state)
{
    static const char* const kNames[] = {"AddressU",  "AddressV",  "AddressW",
                                         "MagFilter", "MinFilter", "MipFilter"};
    static_assert(sizeof kNames / sizeof kNames[0] == uint32_t(SamplerState::Count));
    return uint32_t(state) < uint32_t(SamplerState::Count) ? kNames[uint32_t(state)] : "?";
}

const char* TransformName(Transform transform)
{
    static const char* const kNames[] = {"World",    "View",     "Projection", "Texture0",
                                         "Texture1", "Texture2", "Texture3",   "Texture4",
                                         "Texture5", "Texture6", "Texture7"};
    static_assert(sizeof kNames / sizeof kNames[0] == uint32_t(Transform::Count));
    return uint32_t(transform) < uint32_t(Transform::Count) ? kNames[uint32_t(transform)] : "?";
}

// Describes display 0 only. It returns false when video is not initialised, there is no display or
// the desktop mode can't be read, and the description is untouched in those cases.
bool ReadDisplayDescription(AdapterDescription& description)
{
    if (!SDL_WasInit(SDL_INIT_VIDEO) || SDL_GetNumVideoDisplays() < 1)
        return false;
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return false;
    description.desktop = ModeOfSdl(desktop);
    // A description that is filled again must not keep the modes of the earlier call.
    description.modes.clear();
    // SDL returns a negative number on failure; the loop then does not run and the desktop mode
    // becomes the single entry.
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i)
    {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) != 0)
            continue;
        AdapterMode mode = ModeOfSdl(m);
        // Headless drivers list a mode without size or layout; it is no mode at all.
        if (mode.width && mode.height && mode.format != Format::Unknown)
            description.modes.push_back(mode);
    }
    // Some drivers list nothing usable; the desktop mode is always available.
    if (description.modes.empty())
        description.modes.push_back(description.desktop);
    // The usable area leaves out what the desktop reserves, such as panels. When it can't be read
    // or is empty, the full desktop size stands in.
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
    {
        description.workWidth = uint32_t(usable.w);
        description.workHeight = uint32_t(usable.h);
    }
    else
    {
        description.workWidth = description.desktop.width;
        description.workHeight = description.desktop.height;
    }
    return true;
}

// SDL applies these attributes to windows and contexts made afterwards, so this has to run before
// the game window is created. It requests an OpenGL 3.3 core context with 8 bits per channel, a
// 24-bit depth buffer and double buffering.
void PrepareDeviceWindowAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

Adapter* CreateAdapter()
{
    // An installed factory replaces the OpenGL backend entirely; its result is returned unchecked,
    // even if null.
    return gFactory ? gFactory() : gl::CreateAdapter();
}

void SetAdapterFactory(AdapterFactory factory)
{
    // Affects later CreateAdapter calls only. Passing an empty factory brings the OpenGL backend
    // back.
    gFactory = std::move(factory);
}
} // namespace platform
