// cFractalTerrain.h -- the texture generator that builds tileable terrain pictures in named textures
#pragma once
#include "graphics/cTextureGenerator.h"
#include "kernel/cColor.h"

class cCharacteristic;
class cColorGradient;
class cResourceManager;

// Seven script commands, each reading textures by name and making or remaking its result (always with
// float planes): a fractal height map, its normalisation, a coarse mesh height map, a colour map from
// the "Gradient" child, a normal map, a light map and the final lit colours ("Modulation" and "Burn").
class cFractalTerrain : public cTextureGenerator
{
  public:
    cFractalTerrain();
    ~cFractalTerrain() override;

    void ExecuteCommand(cCommand* command) override;
    cTextureGenerator* Spawn(const cString& name) override;
    // Lists the class "FractalTerrain" with the resource manager, so that scripts can spawn it.
    static void RegisterGeneratorClass(cResourceManager& manager);

    void GenerateHeightMap(const cString& name, int32_t size, uint32_t seed, float low, float high,
                           float roughness, float exponent);
    void NormalizeHeightMap(const cString& name, float low, float high, float exponent);
    void ComputeMeshHeightMap(const cString& target, const cString& heightMap, int32_t size);
    void ComputeHeightColorMap(const cString& target, const cString& heightMap);
    void ComputeNormalMap(const cString& target, const cString& heightMap, const cString& meshHeightMap);
    void ComputeLightMap(const cString& target, const cString& normalMap, float x, float y, float z,
                         cColor color, float intensity, bool add);
    void ComputeFinalMap(const cString& target, const cString& colorMap, const cString& lightMap);

    cColorGradient& GetGradient() { return *mGradient; }
    cCharacteristic& GetModulation() { return *mModulation; }
    cCharacteristic& GetBurn() { return *mBurn; }

  private:
    // A source texture with its planes, or null after logging kind + " '" + name + "' not found! ".
    cTexture* Source(const char* kind, const cString& name);

    cColorGradient* mGradient;
    cCharacteristic* mModulation;
    cCharacteristic* mBurn;
};
