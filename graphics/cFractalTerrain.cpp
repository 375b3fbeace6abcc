// cFractalTerrain.cpp -- the texture generator that builds tileable terrain pictures in named textures
#include "graphics/cFractalTerrain.h"
#include "graphics/TerrainMaps.h"
#include "graphics/cCharacteristic.h"
#include "graphics/cColorGradient.h"
#include "graphics/cResourceManager.h"
#include "graphics/cTexture.h"
#include "kernel/cCommand.h"
#include <vector>

namespace
{
// Runs a chain of texture-building steps, each started by a script command or a direct call. A
// step fetches its inputs by name through Source, copies their planes, obtains the target texture,
// lets TerrainMaps compute into the target's planes and ends with Finish. Steps share data only
// through the named textures, so heights must exist before normals, normals before light, and
// colours and light before the final map. The three attached children supply the curves and
// colours for the height colour and final steps.
enum
{
    kCmdGenerateHeightMap = 0,
    kCmdComputeMeshHeightMap = 1,
    kCmdNormalizeHeightMap = 2,
    kCmdComputeNormalMap = 3,
    kCmdComputeLightMap = 4,
    kCmdComputeHeightColorMap = 5,
    kCmdComputeFinalMap = 6
};
// The id in each row ties it to its case in ExecuteCommand; the rows are not in numeric order, so
// position in the table must not be used as an id.
const cCommandTemplate kTerrainCommands[] = {
    {kCmdGenerateHeightMap, "GenerateHeightMap heightmap 256 0 0.5 0.5 0.5 2.0"},
    {kCmdNormalizeHeightMap, "NormalizeHeightMap heightmap 0.5 0.5 1.0"},
    {kCmdComputeMeshHeightMap, "ComputeMeshHeightMap meshheightmap heightmap 64"},
    {kCmdComputeHeightColorMap, "ComputeHeightColorMap colormap heightmap"},
    {kCmdComputeNormalMap, "ComputeNormalMap normalmap heightmap meshheightmap"},
    {kCmdComputeLightMap, "ComputeLightMap lightmap normalmap 1.0 1.0 1.0 FFFFFFFF 1.0 0"},
    {kCmdComputeFinalMap, "ComputeFinalMap finalmap colormap lightmap"},
};
// Four float planes of 4096 x 4096 would take a quarter of a gigabyte.
constexpr int32_t kMaxSize = 4096;

// A copy of a texture's planes, so that a result may replace its own source.
struct PlaneCopy
{
    // Width alone serves as the size, which relies on Source having accepted only square textures.
    // The pointers refer to this object's own vectors, so a copied PlaneCopy would still point at
    // the planes of the one it was copied from.
    explicit PlaneCopy(cTexture* texture) : size(int32_t(texture->GetWidth()))
    {
        const int32_t count = size * int32_t(texture->GetHeight());
        const int32_t planeCount = texture->GetFormat() == kTextureFormatA8 ? 1 : 4;
        for (int32_t p = 0; p < planeCount; ++p)
            planes[p].assign(texture->GetChannels()[p], texture->GetChannels()[p] + count);
        // An A8 texture has a single plane; repeating it lets callers read four planes whatever
        // the source format.
        for (int32_t p = planeCount; p < 4; ++p)
            planes[p] = planes[0];
        for (int32_t p = 0; p < 4; ++p)
            pointers[p] = planes[p].data();
    }
    int32_t size;
    std::vector<float> planes[4];
    const float* pointers[4];
};

// Marks the planes changed and writes them into the device texture when it can draw.
void Finish(cTexture* texture)
{
    texture->SetChannelsDirty();
    if (texture->IsPrepared())
        texture->WriteChannels();
}

bool SquareAndSized(const cTexture* texture)
{
    // The map steps pass one size for both axes. Equal sides and a positive width also rule out a
    // zero height.
    return texture->GetWidth() == texture->GetHeight() && texture->GetWidth() > 0;
}
} // namespace

cFractalTerrain::cFractalTerrain()
{
    SetType("FRACTALTERRAIN");
    SetName("FractalTerrain");
    SetClassName("FractalTerrain");
    // The templates are added only while the type has none, so further instances do not register
    // them again.
    if (NeedsCommands())
        AddCommands(kTerrainCommands);
    mGradient = new cColorGradient;
    mGradient->AttachAs(this, "Gradient");
    mModulation = new cCharacteristic;
    // Modulation starts with output equal to input at its two points, 0 and 5, whereas Burn and
    // the gradient start without points.
    mModulation->AddValue(0.0f, 0.0f);
    mModulation->AddValue(5.0f, 5.0f);
    mModulation->AttachAs(this, "Modulation");
    mBurn = new cCharacteristic;
    mBurn->AttachAs(this, "Burn");
}

cFractalTerrain::~cFractalTerrain()
{
    // The children were allocated in the constructor and are deleted here, so references from
    // GetGradient, GetModulation and GetBurn end with this object.
    delete mGradient;
    delete mModulation;
    delete mBurn;
}

cTextureGenerator* cFractalTerrain::Spawn(const cString& name)
{
    cFractalTerrain* terrain = new cFractalTerrain;
    terrain->SetName(name);
    return terrain;
}

void cFractalTerrain::RegisterGeneratorClass(cResourceManager& manager)
{
    manager.AddGeneratorClass("FractalTerrain",
                              [](const cString& name) -> cModule* { return cFractalTerrain().Spawn(name); });
}

void cFractalTerrain::ExecuteCommand(cCommand* command)
{
    auto text = [command](int32_t i) -> const cString& { return command->GetArgument(i)->GetText(); };
    auto value = [command](int32_t i) { return command->GetArgument(i)->GetValue(); };
    switch (command->GetId())
    {
    case kCmdGenerateHeightMap:
        // The seed goes through int64_t because converting a negative floating-point value
        // straight to unsigned is undefined; this way -1 becomes 4294967295.
        GenerateHeightMap(text(0), int32_t(value(1)), uint32_t(int64_t(value(2))), value(3), value(4),
                          value(5), value(6));
        break;
    case kCmdNormalizeHeightMap:
        NormalizeHeightMap(text(0), value(1), value(2), value(3));
        break;
    case kCmdComputeMeshHeightMap:
        ComputeMeshHeightMap(text(0), text(1), int32_t(value(2)));
        break;
    case kCmdComputeHeightColorMap:
        ComputeHeightColorMap(text(0), text(1));
        break;
    case kCmdComputeNormalMap:
        ComputeNormalMap(text(0), text(1), text(2));
        break;
    case kCmdComputeLightMap:
        ComputeLightMap(text(0), text(1), value(2), value(3), value(4), command->GetArgument(5)->GetHex(),
                        value(6), value(7) != 0.0f);
        break;
    case kCmdComputeFinalMap:
        ComputeFinalMap(text(0), text(1), text(2));
        break;
    default:
        // Ids outside this class's seven commands go on to the base generator.
        cTextureGenerator::ExecuteCommand(command);
        break;
    }
}

cTexture* cFractalTerrain::Source(const char* kind, const cString& name)
{
    cTexture* texture = LookupTexture(name);
    if (!texture || !SquareAndSized(texture))
    {
        Log(2, cString(kind) + " '" + name + "' not found! ");
        return nullptr;
    }
    // Planes that already exist are used as they are, so a step sees the float results of the one
    // before it. Only a texture without planes has them created and read in.
    if (!texture->HasChannels())
    {
        texture->CreateChannels();
        texture->ReadChannels();
    }
    // If the planes still cannot be had, the caller gets null without a log line.
    return texture->HasChannels() ? texture : nullptr;
}

void cFractalTerrain::GenerateHeightMap(const cString& name, int32_t size, uint32_t seed, float low,
                                        float high, float roughness, float exponent)
{
    // The range is checked before any texture is created, so a bad size leaves an existing texture
    // of that name untouched.
    if (size < 1 || size > kMaxSize)
    {
        Log(2, "Height map size " + cString::FromInt(size) + " out of range.");
        return;
    }
    cTexture* texture = GetOrCreateTexture(size, name, kTextureFormatA8, kTextureMipmapped);
    if (!texture)
        return;
    TerrainMaps::GenerateHeights(texture->GetChannels()[0], size, seed, low, high, roughness);
    // Normalising looks the same texture up again by name and works on the planes just written. It
    // also calls Finish, which is why this method does not.
    NormalizeHeightMap(name, low, high, exponent);
}

void cFractalTerrain::NormalizeHeightMap(const cString& name, float low, float high, float exponent)
{
    cTexture* texture = Source("HeightMap", name);
    if (!texture)
        return;
    // Works in place on plane 0, so no copy is needed; running it again applies the mapping to the
    // already normalised heights.
    TerrainMaps::NormalizeHeights(texture->GetChannels()[0],
                                  int32_t(texture->GetWidth() * texture->GetHeight()), low, high, exponent);
    Finish(texture);
}

void cFractalTerrain::ComputeMeshHeightMap(const cString& target, const cString& heightMap, int32_t size)
{
    cTexture* source = Source("HeightMap", heightMap);
    if (!source)
        return;
    if (size < 1 || size > kMaxSize)
    {
        Log(2, "Mesh height map size " + cString::FromInt(size) + " out of range.");
        return;
    }
    // The copy must come before GetOrCreateTexture: the target may bear the source's name, and
    // remaking it would replace the heights still to be read.
    const PlaneCopy heights(source);
    cTexture* texture = GetOrCreateTexture(size, target, kTextureFormatArgb32, kTextureMipmapped);
    if (!texture)
        return;
    // The two sizes are independent, for example 256 source heights per side reduced to 64. Only
    // plane 0 of the target is handed over, the plane ComputeNormalMap reads back.
    TerrainMaps::MeshHeights(heights.pointers[0], heights.size, texture->GetChannels()[0], size);
    Finish(texture);
}

void cFractalTerrain::ComputeHeightColorMap(const cString& target, const cString& heightMap)
{
    cTexture* source = Source("HeightMap", heightMap);
    if (!source)
        return;
    const PlaneCopy heights(source);
    cTexture* texture = GetOrCreateTexture(heights.size, target, kTextureFormatArgb32, kTextureMipmapped);
    if (!texture)
        return;
    // The gradient answers 0 for every position until points are added, so its colours have to be
    // set before this step runs.
    TerrainMaps::HeightColors(heights.pointers[0], heights.size, *mGradient, texture->GetChannels());
    Finish(texture);
}

void cFractalTerrain::ComputeNormalMap(const cString& target, const cString& heightMap,
                                       const cString& meshHeightMap)
{
    cTexture* source = Source("HeightMap", heightMap);
    if (!source)
        return;
    const PlaneCopy heights(source);
    cTexture* meshSource = Source("MeshHeightMap", meshHeightMap);
    if (!meshSource)
        return;
    // Both inputs are copied before the target is obtained, so the result may take the name of
    // either. Their sizes may differ; the normal map takes that of the full height map.
    const PlaneCopy mesh(meshSource);
    cTexture* texture = GetOrCreateTexture(heights.size, target, kTextureFormatArgb32, kTextureNormal);
    if (!texture)
        return;
    TerrainMaps::Normals(heights.pointers[0], heights.size, mesh.pointers[0], mesh.size,
                         texture->GetChannels());
    Finish(texture);
}

void cFractalTerrain::ComputeLightMap(const cString& target, const cString& normalMap, float x, float y,
                                      float z, cColor color, float intensity, bool add)
{
    cTexture* source = Source("NormalMap", normalMap);
    if (!source)
        return;
    const PlaneCopy normals(source);
    cTexture* texture = GetOrCreateTexture(normals.size, target, kTextureFormatArgb32, kTextureMipmapped);
    if (!texture)
        return;
    // All four normal planes are passed on, unlike the height steps, which read only plane 0.
    TerrainMaps::Light(normals.pointers, normals.size, {x, y, z}, color, intensity, add,
                       texture->GetChannels());
    Finish(texture);
}

void cFractalTerrain::ComputeFinalMap(const cString& target, const cString& colorMap, const cString& lightMap)
{
    cTexture* colorSource = Source("ColorMap", colorMap);
    if (!colorSource)
        return;
    const PlaneCopy colors(colorSource);
    cTexture* lightSource = Source("LightMap", lightMap);
    if (!lightSource)
        return;
    const PlaneCopy light(lightSource);
    // One size is passed for both inputs, so they must match; a 256 colour map with a 128 light
    // map is refused before the target is touched.
    if (colors.size != light.size)
    {
        Log(2, "ColorMap '" + colorMap + "' and LightMap '" + lightMap + "' differ in size.");
        return;
    }
    cTexture* texture = GetOrCreateTexture(light.size, target, kTextureFormatArgb32, kTextureMipmapped);
    if (!texture)
        return;
    TerrainMaps::Final(colors.pointers, light.pointers, light.size, *mModulation, *mBurn,
                       texture->GetChannels());
    Finish(texture);
}
