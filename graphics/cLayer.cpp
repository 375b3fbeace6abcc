// cLayer.cpp -- draw layers: projections, the body list and their per-frame processing
#include "graphics/cLayer.h"

#include "graphics/cRenderer.h"
#include "scene/cBody.h"

#include <cmath>

namespace
{
// Perspective rows for a vertical half-angle, x scaled by xScale of the y scale, near 1 and far 1000.
void SetPerspective(cMatrix& m, float halfAngle, float xScale)
{
    float s = float(std::sin(double(halfAngle)));
    // Near a zero sine the cotangent below would blow up, so the matrix keeps its previous
    // contents.
    if (std::fabs(s) < 0.01f)
        return;
    float c = float(std::cos(double(halfAngle))) / s;
    // Vectors multiply from the left: w becomes z, and depth is 1.001 - 1.001 / z, which is 0 at z
    // = 1 and about 1 at z = 1000.
    const float rows[16] = {c * xScale, 0, 0, 0, 0, c, 0, 0, 0, 0, 1.001f, 1, 0, 0, -1.001f, 0};
    std::copy(rows, rows + 16, m.m);
}
} // namespace

void cLayerLight::SetDirectional(const cVector3& d, cColor c, float i)
{
    type = 1;
    direction = d;
    direction.Normalize();
    color = c;
    intensity = i;
}

float cLayerLight::GetIntensity(const cVector3&, const cVector3& normal) const
{
    if (type != 1)
        return 1.0f;
    // The direction is not negated, so surfaces whose normals point along it are the lit ones.
    float v = cVector3::Dot(direction, normal) * intensity;
    return v > 0.0f ? v : 0.0f;
}

cLayer::cLayer()
{
    SetType("LAYER");
    SetIntKey(1000);
    SetPerspective(mProjection, 3.14159265f / 6.0f, 0.625f);
}

cLayer::~cLayer()
{
    mBodies.Free();
}

void cLayer::AddBody(cBody* body)
{
    mBodies.PushBack(body);
}

void cLayer::RemoveBody(cBody* body)
{
    // Going backwards keeps the indices still to be visited valid after a removal.
    for (int32_t i = mBodies.Count() - 1; i >= 0; --i)
        if (mBodies.At(i) == body)
            mBodies.RemoveAt(i);
}

void cLayer::SetOrtho(float w, float h)
{
    // A 600 x 600 request is widened to 800 x 600.
    if (h != 0.0f && w / h < 1.3333334f)
        w = h * (1.0f / 3.0f) * 4.0f;
    const float rows[16] = {2.0f / w, 0, 0, 0, 0, -2.0f / h, 0, 0, 0, 0, 0.0003125f, 0, -1, 1, 0.5f, 1};
    std::copy(rows, rows + 16, mProjection.m);
    mView.SetIdentity();
    // Leaving automatic mode stops Process from overwriting this projection.
    mProjectionMode = kProjectionOrtho;
}

void cLayer::SetFog(int32_t mode, cColor color, float start, float end, float density)
{
    mFogMode = mode;
    mFogColor = color;
    mFogStart = start;
    mFogEnd = end;
    mFogDensity = density;
}

void cLayer::Process(float dt)
{
    cRenderer* renderer = cRenderer::GetInstance();
    // Runs even for a disabled layer. Zero screen sizes are skipped because the aspect is a
    // quotient; 1600 x 1000 gives 0.625.
    if (mProjectionMode == kProjectionAuto && renderer && renderer->GetScreenHeight() != 0 &&
        renderer->GetScreenWidth() != 0)
        SetPerspective(mProjection, 3.14159265f / 8.0f,
                       float(renderer->GetScreenHeight()) / float(renderer->GetScreenWidth()));
    if (mPaused)
        dt = 0.0f;
    if (!mProcessBodies || !mEnabled)
        return;
    // Every body is updated before the first is drawn, so drawing sees one consistent moment.
    for (int32_t i = 0; i < mBodies.Count(); ++i)
        mBodies.At(i)->Update(dt, dt);
    cMatrix identity;
    for (int32_t i = 0; i < mBodies.Count(); ++i)
        mBodies.At(i)->Draw(identity, 1);
}
