// GlPrograms.h -- the shader programs that stand in for the fixed-function vertex and stage pipeline
#pragma once
#include <GL/glcorearb.h>
#include <cstdint>

namespace platform::gl
{
// How the texture stages combine. The common cases get programs of their own, everything else the
// general two-stage evaluator.
enum class StageMode : uint32_t
{
    Diffuse = 0,    // stage 0 disabled: the vertex colour
    Modulate = 1,   // colour and alpha: texture x diffuse
    Modulate2x = 2, // colour: 2 x texture x diffuse, alpha: texture x diffuse
    General = 3,    // stages 0 and 1 evaluated from their ops and arguments
};

// Uniform values of one draw batch; a program keeps the last values it was given and uploads only
// the ones that differ.
struct ProgramUniforms
{
    float viewProjection[16];
    float clipAdjust[4]; // x, y: half-pixel offset in clip units; z: y scale (-1 renders upside down)
    int32_t lighting;
    int32_t fromVertex[3]; // ambient, diffuse, emissive taken from the vertex colour
    float ambient[4];      // the ambient render state
    float materialAmbient[4], materialDiffuse[4], materialEmissive[4];
    int32_t textureTransform[2];
    float textureMatrix[2][16];
    float textureFactor[4];
    int32_t alphaFunction;
    float alphaReference;
    int32_t colorOps[2][4]; // op, arg1, arg2
    int32_t alphaOps[2][4];
};

class Program
{
  public:
    // Compiles the program for one stage mode, with or without the alpha test, lighting and the texture
    // matrix of stage 0; false on failure. Each leaves out what it does not need.
    bool Build(StageMode mode, bool alphaTest, bool lighting, bool textureTransform);
    void Destroy();
    void Use();
    // Uploads what differs from the last upload; Use first.
    void Upload(const ProgramUniforms& u);
    bool Valid() const { return mProgram != 0; }

  private:
    GLuint mProgram = 0;
    bool mUploaded = false;
    ProgramUniforms mLast{};
    GLint mViewProjection = -1, mClipAdjust = -1, mLighting = -1, mFromVertex = -1, mAmbient = -1,
          mMaterialAmbient = -1, mMaterialDiffuse = -1, mMaterialEmissive = -1,
          mTextureTransform[2] = {-1, -1}, mTextureMatrix[2] = {-1, -1}, mTextureFactor = -1,
          mAlphaFunction = -1, mAlphaReference = -1, mColorOps[2] = {-1, -1}, mAlphaOps[2] = {-1, -1};
};

// Attribute slots of the device's one vertex layout.
constexpr GLuint kAttributePosition = 0, kAttributeColor = 1, kAttributeTexCoord = 2;
} // namespace platform::gl
