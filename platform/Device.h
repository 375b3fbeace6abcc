// Device.h -- the drawing device: adapter, device, textures, surfaces and buffers, fixed-function shaped
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Window;

// The engine draws through this interface only. It keeps the shape of a fixed-function device with
// render states, texture stages and samplers, so the renderer's state caches and device-loss handling
// work unchanged; the values of the state enumerations are the numbers the engine's records and
// material scripts store. Backends: platform/gl (OpenGL 3.3 core) and platform/recording (tests).
namespace platform
{
// Every call answers with a result; 0 is success, failures are negative.
enum class Result : int32_t
{
    Ok = 0,
    DeviceLost = -1,
    DeviceNotReset = -2,
    OutOfVideoMemory = -3,
    DriverInternalError = -4,
    InvalidCall = -5,
    NotAvailable = -6,
};

enum class Format : uint32_t
{
    Unknown = 0,
    A8R8G8B8 = 21,
    X8R8G8B8 = 22,
    R5G6B5 = 23,
    A8 = 28,
    D24S8 = 75,
    D24X8 = 77,
    D16 = 80,
    Index16 = 101,
    Index32 = 102,
};

enum class Pool : uint32_t
{
    Default = 0,
    Managed = 1,
    SystemMem = 2,
};

namespace Usage
{
constexpr uint32_t RenderTarget = 0x1;
constexpr uint32_t WriteOnly = 0x8;
constexpr uint32_t Dynamic = 0x200;
constexpr uint32_t AutoGenMipmap = 0x400;
} // namespace Usage

namespace LockFlag
{
constexpr uint32_t ReadOnly = 0x10;
constexpr uint32_t NoOverwrite = 0x1000;
constexpr uint32_t Discard = 0x2000;
} // namespace LockFlag

namespace ClearFlag
{
constexpr uint32_t Target = 0x1;
constexpr uint32_t ZBuffer = 0x2;
constexpr uint32_t Stencil = 0x4;
} // namespace ClearFlag

namespace CreateFlag
{
constexpr uint32_t Multithreaded = 0x4;
constexpr uint32_t SoftwareVertexProcessing = 0x20;
} // namespace CreateFlag

// Flexible vertex format bits. Components follow each other in this order: position, normal,
// diffuse colour (0xAARRGGBB, stored little-endian), specular colour, texture coordinate sets.
namespace Fvf
{
constexpr uint32_t Xyz = 0x002;
constexpr uint32_t Normal = 0x010;
constexpr uint32_t Diffuse = 0x040;
constexpr uint32_t Specular = 0x080;
constexpr uint32_t TexCountMask = 0xF00;
constexpr uint32_t TexCountShift = 8;
constexpr uint32_t Tex1 = 0x100;
constexpr uint32_t Tex2 = 0x200;
} // namespace Fvf
// Bytes per vertex of a format built from the bits above; 0 for a format without a position.
uint32_t FvfStride(uint32_t fvf);

enum class PrimitiveType : uint32_t
{
    PointList = 1,
    LineList = 2,
    LineStrip = 3,
    TriangleList = 4,
    TriangleStrip = 5,
    TriangleFan = 6,
};

// Render states: dense ids of our own; each holds one 32-bit value (floats as their bits, FloatBits).
enum class RenderState : uint32_t
{
    ZEnable,
    ZWriteEnable,
    ZFunc,
    AlphaTestEnable,
    AlphaRef,
    AlphaFunc,
    AlphaBlendEnable,
    SrcBlend,
    DestBlend,
    CullMode,
    FogEnable,
    FogColor,
    FogTableMode,
    FogStart,
    FogEnd,
    FogDensity,
    SpecularEnable,
    TextureFactor,
    Lighting,
    Ambient,
    ColorVertex,
    LocalViewer,
    DiffuseMaterialSource,
    SpecularMaterialSource,
    AmbientMaterialSource,
    EmissiveMaterialSource,
    MultisampleAntialias,
    ScissorTestEnable,
    Count
};

enum class StageState : uint32_t
{
    ColorOp,
    ColorArg1,
    ColorArg2,
    AlphaOp,
    AlphaArg1,
    AlphaArg2,
    TexCoordIndex,
    TextureTransformFlags,
    Count
};

enum class SamplerState : uint32_t
{
    AddressU,
    AddressV,
    AddressW,
    MagFilter,
    MinFilter,
    MipFilter,
    Count
};

enum class Transform : uint32_t
{
    World = 0,
    View = 1,
    Projection = 2,
    Texture0 = 3, // Texture0 + stage, stages 0 to 7
    Count = 11
};

// Values of the states above.
namespace Cmp
{
constexpr uint32_t Never = 1, Less = 2, Equal = 3, LessEqual = 4, Greater = 5, NotEqual = 6, GreaterEqual = 7,
                   Always = 8;
}
namespace Blend
{
constexpr uint32_t Zero = 1, One = 2, SrcColor = 3, InvSrcColor = 4, SrcAlpha = 5, InvSrcAlpha = 6,
                   DestAlpha = 7, InvDestAlpha = 8, DestColor = 9, InvDestColor = 10, SrcAlphaSat = 11;
}
namespace Cull
{
// Culls the triangles whose corners run clockwise (Cw) or counter-clockwise (Ccw) on the screen.
constexpr uint32_t None = 1, Cw = 2, Ccw = 3;
} // namespace Cull
namespace FogMode
{
constexpr uint32_t None = 0, Exp = 1, Exp2 = 2, Linear = 3;
}
namespace MaterialSource
{
constexpr uint32_t Material = 0, Color1 = 1, Color2 = 2;
}
namespace TextureOp
{
constexpr uint32_t Disable = 1, SelectArg1 = 2, SelectArg2 = 3, Modulate = 4, Modulate2x = 5, Modulate4x = 6,
                   Add = 7, AddSigned = 8, AddSigned2x = 9, Subtract = 10, AddSmooth = 11,
                   BlendDiffuseAlpha = 12, BlendTextureAlpha = 13, BlendFactorAlpha = 14,
                   BlendCurrentAlpha = 16;
}
namespace TextureArg
{
constexpr uint32_t Diffuse = 0, Current = 1, Texture = 2, TFactor = 3, Specular = 4, SelectMask = 0xF,
                   Complement = 0x10, AlphaReplicate = 0x20;
}
namespace TexCoordIndex
{
// The low bits pick the coordinate set; the high bits generate coordinates instead.
constexpr uint32_t PassThru = 0, CameraSpaceNormal = 0x10000, CameraSpacePosition = 0x20000,
                   CameraSpaceReflection = 0x30000, SphereMap = 0x40000;
} // namespace TexCoordIndex
namespace TextureTransformFlag
{
constexpr uint32_t Disable = 0, Count1 = 1, Count2 = 2, Count3 = 3, Count4 = 4, Projected = 256;
}
namespace TextureFilter
{
constexpr uint32_t None = 0, Point = 1, Linear = 2, Anisotropic = 3;
}
namespace TextureAddress
{
constexpr uint32_t Wrap = 1, Mirror = 2, Clamp = 3, Border = 4, MirrorOnce = 5;
}

// A float render state travels as its bits.
uint32_t FloatBits(float value);
float BitsFloat(uint32_t bits);

// Names for logs and test messages ("AlphaBlendEnable", "MipFilter", ...).
const char* RenderStateName(RenderState state);
const char* StageStateName(StageState state);
const char* SamplerStateName(SamplerState state);
const char* TransformName(Transform transform);

struct ColorValue
{
    float r = 0, g = 0, b = 0, a = 0;
};

struct Material
{
    ColorValue diffuse, ambient, specular, emissive;
    float power = 0;
};

enum class LightType : uint32_t
{
    Point = 1,
    Spot = 2,
    Directional = 3,
};

struct Light
{
    LightType type = LightType::Directional;
    ColorValue diffuse, specular, ambient;
    float position[3] = {0, 0, 0};
    float direction[3] = {0, 0, 0};
    float range = 0, falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};

struct Rect
{
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

struct LockedRect
{
    int32_t pitch = 0;
    void* bits = nullptr;
};

struct SurfaceDesc
{
    Format format = Format::Unknown;
    uint32_t usage = 0;
    Pool pool = Pool::Default;
    uint32_t width = 0, height = 0;
};

struct AdapterMode
{
    uint32_t width = 0, height = 0, refreshRate = 0;
    Format format = Format::Unknown;
};

struct Caps
{
    uint32_t maxTextureWidth = 0, maxTextureHeight = 0;
    uint32_t maxSimultaneousTextures = 0, maxTextureBlendStages = 0;
    bool sphereMapTexGen = false;
};

enum class SwapEffect : uint32_t
{
    Discard = 1,
    Flip = 2,
    Copy = 3,
};

enum class PresentInterval : uint32_t
{
    Default = 0,
    One = 1,
    Immediate = 0x80000000u,
};

struct PresentParameters
{
    // 0 x 0 in windowed mode means the window's client area; the device writes the real size back.
    uint32_t backBufferWidth = 0, backBufferHeight = 0;
    Format backBufferFormat = Format::Unknown;
    uint32_t backBufferCount = 0;
    SwapEffect swapEffect = SwapEffect::Discard;
    SDL_Window* deviceWindow = nullptr;
    bool windowed = true;
    bool enableAutoDepthStencil = false;
    Format autoDepthStencilFormat = Format::Unknown;
    uint32_t refreshRate = 0;
    PresentInterval presentationInterval = PresentInterval::Default;
};

// Objects the device makes are counted references: AddRef for each holder, Release when done.
// Release answers the references that remain; the object is freed at 0. An object stays valid after
// its device is gone; it then holds nothing and its calls fail.
class DeviceObject
{
  public:
    DeviceObject(const DeviceObject&) = delete;
    DeviceObject& operator=(const DeviceObject&) = delete;
    uint32_t AddRef() { return ++mReferences; }
    uint32_t Release();
    uint32_t ReferenceCount() const { return mReferences; }

  protected:
    DeviceObject() = default;
    virtual ~DeviceObject() = default;

  private:
    uint32_t mReferences = 1;
};

// One image level of a texture, or the back buffer. A texture level holds a reference to its texture.
class Surface : public DeviceObject
{
  public:
    virtual Result GetDesc(SurfaceDesc& desc) = 0;
};

class Texture : public DeviceObject
{
  public:
    virtual uint32_t GetLevelCount() = 0;
    virtual Result GetLevelDesc(uint32_t level, SurfaceDesc& desc) = 0;
    // Rows run top to bottom, texels as the format lays them out (A8R8G8B8: bytes blue, green, red, alpha).
    // A null rect locks the whole level. Render targets cannot be locked.
    virtual Result LockRect(uint32_t level, LockedRect& locked, const Rect* rect, uint32_t flags) = 0;
    virtual Result UnlockRect(uint32_t level) = 0;
    // The surface of one level, with a new reference the caller releases.
    virtual Result GetSurfaceLevel(uint32_t level, Surface** surface) = 0;
};

class VertexBuffer : public DeviceObject
{
  public:
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
    virtual uint32_t GetLength() = 0;
};

class IndexBuffer : public DeviceObject
{
  public:
    virtual Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual Result Unlock() = 0;
    virtual uint32_t GetLength() = 0;
    virtual Format GetFormat() = 0;
};

// The drawing device. Matrices are 16 floats row by row with the translation in the last row; points
// are row vectors multiplied on the left. Clip space depth runs 0 to 1, y up, and pixel centres lie on
// integer coordinates.
class Device : public DeviceObject
{
  public:
    // Whether the device can draw now (Ok), is lost (DeviceLost) or awaits a Reset (DeviceNotReset).
    virtual Result TestCooperativeLevel() = 0;
    // New presentation parameters. Every Default-pool resource and every reference to the back buffer
    // must be released first. Writes the real back-buffer size into params.
    virtual Result Reset(PresentParameters& params) = 0;
    virtual Result Present() = 0;

    virtual Result BeginScene() = 0;
    virtual Result EndScene() = 0;
    // Clears the whole current render target and/or depth buffer (flags of ClearFlag; color 0xAARRGGBB).
    virtual Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;

    virtual Result SetRenderState(RenderState state, uint32_t value) = 0;
    virtual Result SetSamplerState(uint32_t sampler, SamplerState state, uint32_t value) = 0;
    virtual Result SetTextureStageState(uint32_t stage, StageState state, uint32_t value) = 0;
    virtual Result SetTransform(Transform transform, const float* matrix16) = 0;
    virtual Result SetMaterial(const Material& material) = 0;
    virtual Result SetLight(uint32_t index, const Light& light) = 0;
    virtual Result LightEnable(uint32_t index, bool enable) = 0;
    // Binds a texture to a stage (null unbinds); the device holds a reference while it is bound.
    virtual Result SetTexture(uint32_t stage, Texture* texture) = 0;
    virtual Result SetFVF(uint32_t fvf) = 0;
    virtual Result SetScissorRect(const Rect& rect) = 0;

    virtual Result SetStreamSource(uint32_t stream, VertexBuffer* buffer, uint32_t offset,
                                   uint32_t stride) = 0;
    virtual Result SetIndices(IndexBuffer* buffer) = 0;
    // Draws from the bound buffers: vertices [minIndex, minIndex + numVertices) after baseVertex.
    virtual Result DrawIndexedPrimitive(PrimitiveType type, int32_t baseVertex, uint32_t minIndex,
                                        uint32_t numVertices, uint32_t startIndex,
                                        uint32_t primitiveCount) = 0;
    // Draws from caller memory, read before the call returns.
    virtual Result DrawIndexedPrimitiveUP(PrimitiveType type, uint32_t minIndex, uint32_t numVertices,
                                          uint32_t primitiveCount, const void* indices, Format indexFormat,
                                          const void* vertices, uint32_t stride) = 0;

    // Render targets and surfaces; each Get returns a new reference.
    virtual Result GetRenderTarget(uint32_t index, Surface** surface) = 0;
    virtual Result SetRenderTarget(uint32_t index, Surface* surface) = 0;
    virtual Result GetBackBuffer(uint32_t swapChain, uint32_t index, Surface** surface) = 0;
    virtual Result StretchRect(Surface* source, const Rect* sourceRect, Surface* dest, const Rect* destRect,
                               uint32_t filter) = 0;
    // Copies a render target into a system-memory texture level of the same size and format.
    virtual Result GetRenderTargetData(Surface* renderTarget, Surface* dest) = 0;

    // levels 0 means a full mip chain; with Usage::AutoGenMipmap the device keeps one visible level and
    // builds the rest itself.
    virtual Result CreateTexture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                 Format format, Pool pool, Texture** texture) = 0;
    virtual Result CreateVertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, Pool pool,
                                      VertexBuffer** buffer) = 0;
    virtual Result CreateIndexBuffer(uint32_t length, uint32_t usage, Format format, Pool pool,
                                     IndexBuffer** buffer) = 0;

    // Test and support access: the back buffer's current pixels, 0xAARRGGBB, rows top to bottom.
    virtual bool ReadBackBuffer(std::vector<uint32_t>& pixels, uint32_t& width, uint32_t& height) = 0;
};

// The display adapter: its modes, its capabilities and the devices it makes.
class Adapter : public DeviceObject
{
  public:
    // Display modes of one back-buffer format; formats the display does not offer have none.
    virtual uint32_t GetAdapterModeCount(Format format) = 0;
    virtual Result EnumAdapterModes(Format format, uint32_t index, AdapterMode& mode) = 0;
    virtual Result GetAdapterDisplayMode(AdapterMode& mode) = 0;
    virtual Result GetDeviceCaps(Caps& caps) = 0;
    // The client size a maximised window may take on the desktop (the screen less panels and title bar).
    virtual void GetWorkArea(uint32_t& width, uint32_t& height) = 0;
    // Makes a device that presents into window (made with SDL_WINDOW_OPENGL for the OpenGL backend);
    // fills in the real back-buffer size.
    virtual Result CreateDevice(SDL_Window* window, uint32_t createFlags, PresentParameters& params,
                                Device** device) = 0;
};

// What the fake adapter reports: the desktop mode, every display mode, the work area and the caps.
struct AdapterDescription
{
    AdapterMode desktop;
    std::vector<AdapterMode> modes;
    uint32_t workWidth = 0, workHeight = 0;
    Caps caps;
};

// The modes of SDL's first display, as an adapter reports them (formats by pixel layout, the work area
// from the usable bounds). False when SDL video is not running.
bool ReadDisplayDescription(AdapterDescription& description);

// Sets the pixel format the device needs on windows created after this call (colour, depth and
// context attributes); whoever makes the game window calls it before SDL_CreateWindow.
void PrepareDeviceWindowAttributes();

// The engine's one way to an adapter: the OpenGL adapter unless a test chose another backend.
// Null when no drawing is possible (SDL video or OpenGL missing).
Adapter* CreateAdapter();
using AdapterFactory = std::function<Adapter*()>;
// Tests install the backend the engine gets; an empty factory restores the OpenGL one.
void SetAdapterFactory(AdapterFactory factory);
} // namespace platform
