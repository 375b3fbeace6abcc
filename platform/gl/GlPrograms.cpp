// GlPrograms.cpp -- shader sources and uniform upload for the stage programs
#include "platform/gl/GlPrograms.h"

#include "platform/gl/GlFunctions.h"

#include <SDL2/SDL.h>
#include <cstring>
#include <string>

namespace platform::gl
{
namespace
{
// The vertex half of every variant. It has no #version line because Build puts one in front, with
// the four defines the #if blocks test. Attributes are fixed at locations 0 position, 1 colour and
// 2 texture coordinate, and vertex arrays must match. uClipAdjust.xy is multiplied by p.w so that
// it stays a constant offset after the divide by w. Depth 0 becomes -p.w and depth p.w stays p.w,
// which are -1 and 1 after that divide. A zero transform flag passes the coordinate through
// unchanged.
const char* const kVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aTexCoord;
uniform mat4 uViewProjection;
uniform vec4 uClipAdjust;
uniform int uLighting;
uniform ivec3 uFromVertex;
uniform vec4 uAmbient;
uniform vec4 uMaterialAmbient;
uniform vec4 uMaterialDiffuse;
uniform vec4 uMaterialEmissive;
uniform int uTextureTransform0;
uniform int uTextureTransform1;
uniform mat4 uTextureMatrix0;
uniform mat4 uTextureMatrix1;
out vec4 vColor;
out vec2 vTexCoord0;
#if STAGE_MODE == 3
out vec2 vTexCoord1;
#endif

vec2 StageCoord(int flags, mat4 m)
{
    if (flags == 0)
        return aTexCoord;
    vec4 t = m * vec4(aTexCoord, 1.0, 0.0);
    return (flags & 256) != 0 ? t.xy / t.w : t.xy;
}

void main()
{
    // Positions arrive in world space; depth goes from 0..1 to -1..1, and pixel centres move from
    // integer coordinates to half-integer ones.
    vec4 p = uViewProjection * vec4(aPosition, 1.0);
    p.xy += uClipAdjust.xy * p.w;
    p.y *= uClipAdjust.z;
    p.z = 2.0 * p.z - p.w;
    gl_Position = p;
    vec4 color = aColor;
#if LIGHTING
    // No light reaches these vertices: emissive plus the ambient light on the ambient colour.
    vec4 ambient = uFromVertex.x != 0 ? aColor : uMaterialAmbient;
    vec4 diffuse = uFromVertex.y != 0 ? aColor : uMaterialDiffuse;
    vec4 emissive = uFromVertex.z != 0 ? aColor : uMaterialEmissive;
    color = vec4(clamp(emissive.rgb + uAmbient.rgb * ambient.rgb, 0.0, 1.0), clamp(diffuse.a, 0.0, 1.0));
#endif
    vColor = color;
#if TEXTURE_TRANSFORM
    vTexCoord0 = StageCoord(uTextureTransform0, uTextureMatrix0);
#else
    vTexCoord0 = aTexCoord;
#endif
#if STAGE_MODE == 3
    vTexCoord1 = StageCoord(uTextureTransform1, uTextureMatrix1);
#endif
}
)";

// Modes 0 to 2 hard-code common cases; mode 3 reads the operations from uniforms. There a
// selector's low four bits pick the source, 16 inverts it and 32 spreads its alpha, so 18 (16 + 2)
// is one minus the texel. Colour operation 1 ends the chain, leaving the colour so far, and alpha
// operation 1 keeps the current alpha. The alpha test rounds to whole steps of 255 first, so the
// reference must be on that scale: alpha 0.5 becomes 128, which passes function 7 against 128 but
// not function 5.
const char* const kFragmentSource = R"(
in vec4 vColor;
in vec2 vTexCoord0;
#if STAGE_MODE == 3
in vec2 vTexCoord1;
#endif
uniform sampler2D uTexture0;
uniform sampler2D uTexture1;
uniform vec4 uTextureFactor;
uniform int uAlphaFunction;
uniform float uAlphaReference;
uniform ivec4 uColorOps0;
uniform ivec4 uColorOps1;
uniform ivec4 uAlphaOps0;
uniform ivec4 uAlphaOps1;
out vec4 oColor;

#if STAGE_MODE == 3
vec4 Argument(int selector, vec4 current, vec4 texel)
{
    int which = selector & 15;
    vec4 v = which == 0 ? vColor : which == 1 ? current : which == 2 ? texel : which == 3 ? uTextureFactor
                                                                                           : vec4(0.0);
    if ((selector & 16) != 0)
        v = vec4(1.0) - v;
    if ((selector & 32) != 0)
        v = vec4(v.a);
    return v;
}

vec4 Operation(int op, vec4 a, vec4 b, vec4 current, vec4 texel)
{
    vec4 r;
    if (op == 2) r = a;
    else if (op == 3) r = b;
    else if (op == 4) r = a * b;
    else if (op == 5) r = 2.0 * a * b;
    else if (op == 6) r = 4.0 * a * b;
    else if (op == 7) r = a + b;
    else if (op == 8) r = a + b - 0.5;
    else if (op == 9) r = 2.0 * (a + b - 0.5);
    else if (op == 10) r = a - b;
    else if (op == 11) r = a + b - a * b;
    else if (op == 12) r = mix(b, a, vColor.a);
    else if (op == 13) r = mix(b, a, texel.a);
    else if (op == 14) r = mix(b, a, uTextureFactor.a);
    else if (op == 16) r = mix(b, a, current.a);
    else r = a * b;
    return clamp(r, 0.0, 1.0);
}

vec4 Stage(ivec4 colorOps, ivec4 alphaOps, vec4 current, vec4 texel)
{
    vec3 rgb = Operation(colorOps.x, Argument(colorOps.y, current, texel), Argument(colorOps.z, current, texel),
                         current, texel).rgb;
    float a = current.a;
    if (alphaOps.x != 1)
        a = Operation(alphaOps.x, Argument(alphaOps.y, current, texel), Argument(alphaOps.z, current, texel),
                      current, texel).a;
    return vec4(rgb, a);
}
#endif

bool AlphaPasses(float alpha)
{
    float a = floor(alpha * 255.0 + 0.5);
    if (uAlphaFunction == 1) return false;
    if (uAlphaFunction == 2) return a < uAlphaReference;
    if (uAlphaFunction == 3) return a == uAlphaReference;
    if (uAlphaFunction == 4) return a <= uAlphaReference;
    if (uAlphaFunction == 5) return a > uAlphaReference;
    if (uAlphaFunction == 6) return a != uAlphaReference;
    if (uAlphaFunction == 7) return a >= uAlphaReference;
    return true;
}

void main()
{
#if STAGE_MODE == 0
    vec4 color = vColor;
#elif STAGE_MODE == 1
    vec4 color = texture(uTexture0, vTexCoord0) * vColor;
#elif STAGE_MODE == 2
    vec4 texel = texture(uTexture0, vTexCoord0);
    vec4 color = vec4(clamp(2.0 * texel.rgb * vColor.rgb, 0.0, 1.0), texel.a * vColor.a);
#else
    vec4 color = vColor;
    if (uColorOps0.x != 1)
    {
        color = Stage(uColorOps0, uAlphaOps0, color, texture(uTexture0, vTexCoord0));
        if (uColorOps1.x != 1)
            color = Stage(uColorOps1, uAlphaOps1, color, texture(uTexture1, vTexCoord1));
    }
#endif
#if ALPHA_TEST
    if (!AlphaPasses(color.a))
        discard;
#endif
    oColor = color;
}
)";

// Returns the shader's name, which the caller must delete, or 0 after logging the driver's message
// and deleting the failed shader.
GLuint Compile(GLenum kind, const std::string& source)
{
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    // A null length array means the text ends at its terminator. OpenGL copies the text, so source
    // need not outlive the call.
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "device shader: %s", log);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Taking the arrays by reference keeps their size, so sizeof covers all N elements and not a
// pointer. The comparison is by bytes: 0.0 and -0.0 count as different, which costs one extra
// upload and nothing more.
template <class T, size_t N> bool Same(const T (&a)[N], const T (&b)[N])
{
    return std::memcmp(a, b, sizeof a) == 0;
}
} // namespace

// Compiles and links one variant, looks up its uniforms and sets the samplers. It needs a current
// context with the entry points loaded. On failure it logs, frees what it made and returns false.
bool Program::Build(StageMode mode, bool alphaTest, bool lighting, bool textureTransform)
{
    // The #version line has to come before the rest of the shader, so this head goes in front of
    // both sources. Both get the same defines, because the second texture coordinate exists only
    // when each is built with mode 3.
    std::string head = "#version 330 core\n#define STAGE_MODE " + std::to_string(uint32_t(mode)) +
                       "\n#define ALPHA_TEST " + (alphaTest ? "1" : "0") + "\n#define LIGHTING " +
                       (lighting ? "1" : "0") + "\n#define TEXTURE_TRANSFORM " +
                       (textureTransform ? "1" : "0") + "\n";
    GLuint vs = Compile(GL_VERTEX_SHADER, head + kVertexSource);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, head + kFragmentSource);
    // Both kinds are compiled before either is checked, so one run logs the errors of both;
    // whichever succeeded still has to be freed.
    if (!vs || !fs)
    {
        if (vs)
            glDeleteShader(vs);
        if (fs)
            glDeleteShader(fs);
        return false;
    }
    mProgram = glCreateProgram();
    glAttachShader(mProgram, vs);
    glAttachShader(mProgram, fs);
    glLinkProgram(mProgram);
    // A deleted shader lives on while it is attached, so the program keeps them and deleting the
    // program releases them.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(mProgram, GL_LINK_STATUS, &ok);
    if (!ok)
    {
        char log[1024] = {};
        glGetProgramInfoLog(mProgram, sizeof log, nullptr, log);
        SDL_LogError(SDL_LOG_CATEGORY_RENDER, "device program: %s", log);
        glDeleteProgram(mProgram);
        mProgram = 0;
        return false;
    }
    // A uniform the variant does not use gives -1, and OpenGL ignores uploads to -1. Upload can
    // therefore treat all variants alike, for example by sending lighting values to one built
    // without LIGHTING.
    auto at = [this](const char* name) { return glGetUniformLocation(mProgram, name); };
    mViewProjection = at("uViewProjection");
    mClipAdjust = at("uClipAdjust");
    mLighting = at("uLighting");
    mFromVertex = at("uFromVertex");
    mAmbient = at("uAmbient");
    mMaterialAmbient = at("uMaterialAmbient");
    mMaterialDiffuse = at("uMaterialDiffuse");
    mMaterialEmissive = at("uMaterialEmissive");
    mTextureTransform[0] = at("uTextureTransform0");
    mTextureTransform[1] = at("uTextureTransform1");
    mTextureMatrix[0] = at("uTextureMatrix0");
    mTextureMatrix[1] = at("uTextureMatrix1");
    mTextureFactor = at("uTextureFactor");
    mAlphaFunction = at("uAlphaFunction");
    mAlphaReference = at("uAlphaReference");
    mColorOps[0] = at("uColorOps0");
    mColorOps[1] = at("uColorOps1");
    mAlphaOps[0] = at("uAlphaOps0");
    mAlphaOps[1] = at("uAlphaOps1");
    // glUniform calls act on the program in use, so it must be made current first; it is still
    // current when Build returns.
    glUseProgram(mProgram);
    // Stage 0 reads texture unit 0 and stage 1 unit 1. This never changes, so Upload leaves the
    // samplers out.
    glUniform1i(at("uTexture0"), 0);
    glUniform1i(at("uTexture1"), 1);
    // A freshly linked program holds none of the values in mLast, so the next Upload must send
    // them afresh.
    mUploaded = false;
    return true;
}

void Program::Destroy()
{
    if (mProgram)
        glDeleteProgram(mProgram);
    // Back to 0, so a second Destroy does nothing.
    mProgram = 0;
}

void Program::Use()
{
    glUseProgram(mProgram);
}

// Sends only what differs from this program's previous upload. Call Use first, since the values go
// to whichever program is current. Uniform values belong to the program and survive switching to
// another one, which is why the comparison with mLast holds between uses.
void Program::Upload(const ProgramUniforms& u)
{
    bool all = !mUploaded;
    if (all || !Same(u.viewProjection, mLast.viewProjection))
        glUniformMatrix4fv(mViewProjection, 1, GL_FALSE, u.viewProjection);
    if (all || !Same(u.clipAdjust, mLast.clipAdjust))
        glUniform4fv(mClipAdjust, 1, u.clipAdjust);
    if (all || u.lighting != mLast.lighting)
        glUniform1i(mLighting, u.lighting);
    if (u.lighting)
    {
        // Lighting uniforms matter only while lighting is on; they are compared against what went up last.
        if (all || !mLast.lighting || !Same(u.fromVertex, mLast.fromVertex))
            glUniform3iv(mFromVertex, 1, u.fromVertex);
        // mLast also takes in lighting values that were not sent while lighting was off. Say
        // ambient A was sent, then B came with lighting off, then B again with it on: the
        // comparison finds no change, yet the program still holds A. Testing mLast.lighting forces
        // the upload in that case.
        if (all || !mLast.lighting || !Same(u.ambient, mLast.ambient))
            glUniform4fv(mAmbient, 1, u.ambient);
        if (all || !mLast.lighting || !Same(u.materialAmbient, mLast.materialAmbient))
            glUniform4fv(mMaterialAmbient, 1, u.materialAmbient);
        if (all || !mLast.lighting || !Same(u.materialDiffuse, mLast.materialDiffuse))
            glUniform4fv(mMaterialDiffuse, 1, u.materialDiffuse);
        if (all || !mLast.lighting || !Same(u.materialEmissive, mLast.materialEmissive))
            glUniform4fv(mMaterialEmissive, 1, u.materialEmissive);
    }
    for (int s = 0; s < 2; ++s)
    {
        if (all || u.textureTransform[s] != mLast.textureTransform[s])
            glUniform1i(mTextureTransform[s], u.textureTransform[s]);
        // The matrix follows the same rule as the lighting values: it is skipped while the stage's
        // transform is off, and sent again when the transform comes back on, even if it equals the
        // one in mLast.
        if (u.textureTransform[s] &&
            (all || !mLast.textureTransform[s] || !Same(u.textureMatrix[s], mLast.textureMatrix[s])))
            glUniformMatrix4fv(mTextureMatrix[s], 1, GL_FALSE, u.textureMatrix[s]);
        if (all || !Same(u.colorOps[s], mLast.colorOps[s]))
            glUniform4iv(mColorOps[s], 1, u.colorOps[s]);
        if (all || !Same(u.alphaOps[s], mLast.alphaOps[s]))
            glUniform4iv(mAlphaOps[s], 1, u.alphaOps[s]);
    }
    if (all || !Same(u.textureFactor, mLast.textureFactor))
        glUniform4fv(mTextureFactor, 1, u.textureFactor);
    if (all || u.alphaFunction != mLast.alphaFunction)
        glUniform1i(mAlphaFunction, u.alphaFunction);
    if (all || u.alphaReference != mLast.alphaReference)
        glUniform1f(mAlphaReference, u.alphaReference);
    // Copied whole, including the values skipped above; the tests on the previous lighting and
    // transform flags depend on that.
    mLast = u;
    mUploaded = true;
}
} // namespace platform::gl
