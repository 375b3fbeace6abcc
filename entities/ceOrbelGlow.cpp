// ceOrbelGlow.cpp -- the orbel's pulsing glow, its lens over the background and the colour-blind picture
#include "entities/ceOrbel.h"

#include <cmath>
#include <cstring>

#include "graphics/ColorFunctions.h"
#include "graphics/cModel.h"
#include "graphics/cSprite.h"

namespace
{

constexpr float kPi = 3.14159265358979f;
constexpr int32_t kRings = 5;
constexpr int32_t kSegments = 12;
// One centre vertex and 5 rings of 12 make 61 vertices.
constexpr int32_t kLensVertices = 1 + kRings * kSegments;
// The centre fan has 12 triangles and each of the 4 bands between rings has 12 quads of two
// triangles: 12 + 96 = 108 triangles, or 324 indices.
constexpr int32_t kLensIndices = 3 * (kSegments + 2 * kSegments * (kRings - 1));
// Texture coordinates of a playfield point on the level's background picture, by texture detail.
constexpr float kLensScale = 0.00041643481f;
constexpr float kLensScaleLow = 0.00046860357f;
// The vertical coordinate is multiplied by the scale and by this factor, the horizontal one by the
// scale alone.
constexpr float kLensAspect = 2.0f;
constexpr float kLensAspectLow = 0.96f;

// What every lens shares: the directions of its segments and its triangles (a centre fan, then the
// rings' quads), made once; placing a moving orbel's lens then only writes its vertices.
struct cLensShape
{
    // Sine and cosine of j times 30 degrees. PlaceLens uses them as (sine, -cosine), so segment 0
    // points up, as y grows downwards.
    float sine[kSegments];
    float cosine[kSegments];
    uint16_t indices[kLensIndices];
};

// The table is built on the first call and is constant afterwards, so every orbel can read the
// same one.
const cLensShape& LensShape()
{
    static const cLensShape shape = []
    {
        cLensShape made{};
        for (int32_t j = 0; j < kSegments; ++j)
        {
            const float theta = float(j) * 2.0f * kPi / float(kSegments);
            made.sine[j] = std::sin(theta);
            made.cosine[j] = std::cos(theta);
        }
        int32_t at = 0;
        for (int32_t j = 1; j <= kSegments; ++j)
        {
            made.indices[at++] = 0;
            made.indices[at++] = uint16_t(j);
            // The last triangle closes the circle: for j = 12 the indices are 0, 12, 1.
            made.indices[at++] = uint16_t(j == kSegments ? 1 : j + 1);
        }
        for (int32_t b = 0; b < kRings - 1; ++b)
            for (int32_t j = 0; j < kSegments; ++j)
            {
                // Vertex 0 is the centre, so ring b starts at 12b + 1. The modulo joins the last
                // segment to the first: b = 0, j = 11 gives i0 = 12, i1 = 1, o0 = 24, o1 = 13,
                // hence the triangles 12, 24, 1 and 1, 24, 13.
                const uint16_t i0 = uint16_t(kSegments * b + 1 + j % kSegments);
                const uint16_t i1 = uint16_t(kSegments * b + 1 + (j + 1) % kSegments);
                const uint16_t o0 = i0 + kSegments, o1 = i1 + kSegments;
                for (uint16_t index : {i0, o0, i1, i1, o0, o1})
                    made.indices[at++] = index;
            }
        return made;
    }();
    return shape;
}

} // namespace

// Colour-blind picture -----------------------------------------------------------------------------------

void ceOrbel::SetColorBlindTexture(bool on)
{
    // The flag is stored even without an image. Otherwise SwitchColorBlindImage would see a
    // difference on every step and refresh the glow each time.
    mColorBlindImage = on;
    if (!mImage)
        return;
    // "orbels/" is replaced by the colour-blind folder.
    const cString& image = GetStringProperty("Image");
    if (on)
        mImage->SetTextureByName("orbels/colorblind/" + image.Tail(7), 0);
    else
        mImage->SetTextureByName(image, 0);
}

void ceOrbel::SwitchColorBlindImage()
{
    const bool wanted = GetGameLink().IsColorBlind();
    // This runs on every update, so textures and glow are touched only when the profile setting
    // differs from what is shown.
    if (wanted == mColorBlindImage)
        return;
    SetColorBlindTexture(wanted);
    RefreshGlow();
}

void ceOrbel::ApplyColorBlindImage(bool resize)
{
    if (resize)
        for (cSprite* sprite : {mImage, mMaterial, mShadow, mGlow})
            if (sprite)
                sprite->SetSize(44.0f, 44.0f);
    // The texture is set here even if the flag already agrees, unlike in SwitchColorBlindImage.
    SetColorBlindTexture(GetGameLink().IsColorBlind());
}

// Glow -------------------------------------------------------------------------------------------------

void ceOrbel::AnimateGlow(float dt, float frameDt)
{
    if (!mGlow)
        return;
    // 1
    if (mDissolveTimer == 0.0f)
    {
        // The phase advances only while the orbel is not dissolving, so the glow keeps its last
        // colour during the fade.
        mGlowPhase += dt;
        const float t = mGlowPhase;
        const int32_t index = GetColorIndex(false);
        if (IsFigure())
        {
            // The sine is mapped to 0..1 and completes one pulse a second for figures. At t = 0 it
            // gives 0.5 and at t = 0.25 it gives 1. The material uses the same w, so both layers
            // pulse together.
            const float w = (std::sin(2.0f * kPi * t) + 1.0f) / 2.0f;
            mGlow->SetColor(LerpColor(0xffffffff, 0x00ffffff, w));
            if (mMaterial)
                mMaterial->SetColor(LerpColor(0xb0ffffff, 0x70ffffff, w));
        }
        else if (index == kSkull || index < 7)
            mGlow->SetColor(LerpColor(0xffffffff, 0x00ffffff, (std::sin(kPi * t) + 1.0f) / 2.0f));
        else
            mGlow->SetColor(LerpColor(0x80ffffff, 0x00ffffff, (std::sin(kPi * t / 2.0f) + 1.0f) / 2.0f));
    }
    // 2: growth follows the frame, so later fixed steps of one frame (frameDt 0) add nothing.
    const bool fading = mDissolveTimer != 0.0f || (mCollectDelay != 0.0f && !mLocked);
    // A figure's glow widens by 768 units a second and others by 256, so a frame of 1/60 s adds
    // 12.8 or about 4.3. A locked orbel with a collect delay is left out, because it only loses
    // its lock when the delay ends.
    if (fading && frameDt != 0.0f)
        mGlow->SetWidthKeepAspect(mGlow->GetWidth() + frameDt * (IsFigure() ? 768.0f : 256.0f));
}

// Lens -------------------------------------------------------------------------------------------------

void ceOrbel::UpdateLens()
{
    if (!mLens)
        return;
    const bool shadowFading = mShadow && mShadow->IsFading();
    // The limit of 4 is a squared speed, so the lens is placed again above 2 units a second, while
    // held, or while the shadow fades. An orbel at rest keeps the vertices it has.
    if (shadowFading || mVelocity.LengthSquared() > 4.0f || mHeld)
    {
        mLensPlacement.at = GetLocalPosition();
        mLensPlacement.shade = mShadow ? mShadow->cModel::GetColor() : 0xffffffff;
        mLensPlacement.width = mImage ? mImage->GetWidth() : 101.0f;
        mLensPlacement.lowDetail = GetGameLink().IsLowDetail();
        // Only the request is noted here. Several fixed steps may overwrite it before Draw writes
        // the vertices once, from the latest values.
        mLensPending = true;
    }
    // The lens keeps its orientation while the orbel rolls: the rotation undone, no translation.
    cMatrix undo;
    // Row and column are swapped because the transpose of a rotation is its inverse.
    for (int32_t r = 0; r < 3; ++r)
        for (int32_t c = 0; c < 3; ++c)
            undo.m[r * 4 + c] = mOrientation.At(c, r);
    mLens->SetLocalMatrix(undo);
}

void ceOrbel::Draw(const cMatrix& parent, int queue)
{
    // The pending placement must be written before the base class draws, or this frame would show
    // the old vertices.
    PlaceLens();
    cpSphere::Draw(parent, queue);
}

void ceOrbel::PlaceLens()
{
    if (!mLensPending || !mLens)
        return;
    // Cleared before the geometry is prepared, so after a failure nothing is tried again until
    // UpdateLens makes a new request.
    mLensPending = false;
    // 1-2
    mLens->SetVertexFormat(kVertexFormatColorTex);
    if (!mLens->PrepareGeometry(kLensVertices, kLensIndices))
        return;
    const cLensShape& shape = LensShape();
    const bool low = mLensPlacement.lowDetail;
    const float k = low ? kLensScaleLow : kLensScale;
    const float s = low ? kLensAspectLow : kLensAspect;
    const cVector3 here = mLensPlacement.at;
    const cColor shade = mLensPlacement.shade;
    const float width = mLensPlacement.width;
    cVertexColorTex* v = mLens->Vertices<cVertexColorTex>();
    // px and py place the vertex relative to the orbel; sx and sy are the playfield point whose
    // background it shows. The shift makes u = 0 at x = -267.
    auto place = [&](cVertexColorTex& vertex, float px, float py, float sx, float sy, cColor colour)
    {
        vertex.x = px;
        vertex.y = py;
        vertex.z = 0.0f;
        vertex.diffuse = colour;
        vertex.u = (sx + 267.0f) * k;
        vertex.v = sy * k * s;
    };
    // 3-4
    place(v[0], 0.0f, 0.0f, here.x, here.y, shade);
    for (int32_t i = 0; i < kRings; ++i)
    {
        const float rho = 0.2f * float(i + 1);
        // The products in the order of 0.42 w rho sin and 700 rho rho sin, so every vertex keeps its bits.
        const float size = 0.42f * width * rho;
        // The vertex radius grows evenly with rho but the sampled distance grows with its square,
        // which bends the background. For a width of 100, ring 1 lies at 8.4 and samples 28 units
        // away, while ring 5 lies at 42 and samples 700 away.
        const float reach = 700.0f * rho * rho;
        // The outermost ring has zero alpha, so the lens fades out towards its rim.
        const cColor colour = i == kRings - 1 ? 0x00ffffff : shade;
        for (int32_t j = 0; j < kSegments; ++j)
        {
            const float sn = shape.sine[j], cs = shape.cosine[j];
            place(v[1 + kSegments * i + j], size * sn, -size * cs, here.x + reach * sn, here.y - reach * cs,
                  colour);
        }
    }
    // 5
    if (mLens->GetIndexFormat() == kIndexFormat16)
        std::memcpy(mLens->GetPartIndexData(0), shape.indices, sizeof shape.indices);
    else
        for (int32_t i = 0; i < kLensIndices; ++i)
            mLens->SetIndex(0, i, shape.indices[i]);
}
