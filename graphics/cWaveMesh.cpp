// cWaveMesh.cpp -- the animated water surface: a wobbling textured grid with rippling colours and eased
// heights
#include "graphics/cWaveMesh.h"
#include "graphics/ColorFunctions.h"
#include "graphics/ModelResources.h"
#include <algorithm>
#include <cmath>

namespace
{
// Builds a flat grid whose motion lies in its texture coordinates and vertex colours, not in its
// positions. Update eases the stored heights and marks the geometry dirty; RebuildGeometry then
// turns heights, colours and the model clock into vertices. GetColorAt repeats the colour mix for
// a single point without touching the vertices. SetGrid must come first for heights to exist;
// until then each point counts as height 1.
int32_t ClampAlpha(int32_t a)
{
    return a < 0 ? 0 : (a > 255 ? 255 : a);
}

cColor WithAlpha(cColor c, uint32_t alpha)
{
    return (c & 0x00FFFFFFu) | (alpha << 24);
}

// Height values are scaled to 0..255 and truncated.
int32_t HeightByte(float value)
{
    return int32_t(value * 255.0f);
}
} // namespace

cWaveMesh::cWaveMesh() = default;

void cWaveMesh::Draw(const cMatrix& parent, bool queue)
{
    cModel::Draw(parent, queue);
}

void cWaveMesh::SetGrid(float width, float height, int32_t rows)
{
    if (rows < 1)
        rows = 1;
    mColumns = 20;
    // Points outnumber cells by one in each direction: 2 rows give 3 x 21 = 63 heights.
    const int32_t count = (rows + 1) * (mColumns + 1);
    mHeights.Resize(count);
    for (int32_t i = 0; i < count; ++i)
        mHeights[i] = {1.0f, 1.0f};
    mWidth = width;
    mHeight = height;
    mRows = rows;
    MarkDirty();
}

void cWaveMesh::SetStyle(const cString& style, cColor b, cColor a, cColor c, cColor d)
{
    mStyle = style;
    mColorB = b;
    mColorA = a;
    mColorC = c;
    mColorD = d;
}

void cWaveMesh::SetWaveScales(float speed, float amplitude)
{
    mSpeedScale = speed;
    mAmplitudeScale = amplitude;
}

void cWaveMesh::SetScroll(float v)
{
    mUOffset = 0.0f;
    // trunc rounds toward zero, so the sign survives: 2.75 gives 0.75 and -1.25 gives -0.25.
    mVOffset = v - std::trunc(v);
}

cWaveMesh::cHeight* cWaveMesh::GetHeightCell(int32_t column, int32_t row)
{
    // The last column and row are valid, since these are points and not cells. The count check
    // below covers the time before SetGrid, when the array is empty.
    if (column < 0 || row < 0 || column > mColumns || row > mRows)
        return nullptr;
    const int32_t i = row * (mColumns + 1) + column;
    return i < mHeights.Count() ? &mHeights[i] : nullptr;
}

float cWaveMesh::HeightAt(int32_t column, int32_t row) const
{
    // Only the flat index is checked, so a column past the end would read the next row; callers
    // keep column within 0..mColumns.
    const int32_t i = row * (mColumns + 1) + column;
    return i >= 0 && i < mHeights.Count() ? mHeights[i].value : 1.0f;
}

float cWaveMesh::Ripple(int32_t column, int32_t row) const
{
    const float t = GetClock();
    // The product of the two sines lies in -1..1; halving it and adding 0.5 gives a blend weight
    // in 0..1.
    return 0.5f * FloatSin(0.25f * float(column) + 0.5f * t) * FloatSin(0.5f * float(row) + 0.5f * t) + 0.5f;
}

void cWaveMesh::Update(float dt)
{
    for (cHeight& h : mHeights)
    {
        if (h.target > h.value)
        {
            // Rising is slower than falling: 0 to 1 takes about 3.3 units of dt, 1 to 0 takes 2.
            // Stopping at the target keeps a large dt from overshooting and swinging back and
            // forth.
            h.value += 0.3f * dt;
            if (h.value > h.target)
                h.value = h.target;
        }
        else if (h.value > h.target)
        {
            h.value -= 0.5f * dt;
            if (h.value < h.target)
                h.value = h.target;
        }
    }
    cModel::Update(dt);
    // Needed even with all heights at rest, because ripple and wobble follow the clock.
    MarkDirty();
}

cColor cWaveMesh::GetColorAt(float x, float y)
{
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes,
    // before the divisions.
    if (!(mWidth > 0.0f) || !(mHeight > 0.0f))
        return 0;
    const float fc = x / mWidth * float(mColumns);
    const float fr = y / mHeight * float(mRows);
    // Out of the integer range is outside the grid too.
    if (!(fc > -1.0f) || !(fr > -1.0f) || fc >= float(mColumns + 1) || fr >= float(mRows + 1))
        return 0;
    // Truncation picks the point at the cell's low corner, not the nearest: x = 180 at width 1920
    // and 20 columns gives 1.875, so column 1.
    const int32_t column = int32_t(fc), row = int32_t(fr);
    if (column < 0 || row < 0 || column > mColumns || row > mRows)
        return 0;
    return ScaleColorAlpha(LerpColor(mColorA, mColorB, Ripple(column, row)),
                           HeightByte(HeightAt(column, row)));
}

void cWaveMesh::RebuildGeometry()
{
    SetVertexFormat(kVertexFormatColorTex);
    const int32_t C = mColumns, R = mRows;
    if (!PrepareGeometry((C + 1) * (R + 1), 6 * C * R))
        return;
    const float T = GetClock();

    float rU = 1.0f, rV = 1.0f;
    if (const cTexture* texture = GetFirstTexture())
    {
        // Limits the coordinates to the part of the texture the image fills, so its padding is not
        // drawn.
        rU = TextureUScale(texture);
        rV = TextureVScale(texture);
    }

    const bool simple = mStyle == "simple";
    const bool bottom = mStyle == "bottom";
    const bool fadeaway = mStyle == "fadeaway";
    cColor a1 = WithAlpha(mColorA, 0), a2 = a1;
    if (fadeaway && T >= 8.0f)
    {
        // Both alphas stay 0 until clock 8, then a2 grows four times as fast as a1. At clock 12 m1
        // is 32 and m2 is 128, so an alpha of 255 becomes 31 and 127.
        const int32_t m1 = std::min(255, int32_t((T - 8.0f) * 8.0f));
        const int32_t m2 = std::min(255, int32_t((T - 8.0f) * 32.0f));
        a1 = WithAlpha(mColorA, (ColorAlpha(mColorA) * uint32_t(m1)) >> 8);
        a2 = WithAlpha(mColorA, (ColorAlpha(mColorA) * uint32_t(m2)) >> 8);
    }

    cVertexColorTex* v = Vertices<cVertexColorTex>();
    for (int32_t r = 0; r <= R; ++r)
        for (int32_t c = 0; c <= C; ++c)
        {
            cVertexColorTex& out = v[(C + 1) * r + c];
            out.x = mWidth * float(c) / float(C);
            out.y = mHeight * float(r) / float(R);
            out.z = 0.0f;
            if (!simple && !bottom && !fadeaway)
                continue;
            out.u = float(c) * rU / float(C) + mUOffset;
            out.v = float(r) * rV / float(R) + mVOffset;
            // The first and last rows do not wobble, which holds the image's edges still.
            if (r != 0 && r != R)
                out.v +=
                    FloatSin(T * 0.4f * mSpeedScale + float(c) + 2.0f * float(r)) * 0.0075f * mAmplitudeScale;

            // Squared below as a blend weight, so the change gathers toward the last row: halfway
            // down it is 0.25.
            const float depth = float(r) / float(R);
            if (fadeaway)
            {
                const float g = 0.5f * FloatSin(0.7f * T + float(c)) * FloatSin(0.7f * T + float(r)) + 0.5f;
                out.diffuse = LerpColor(mColorC, LerpColor(a1, a2, g), depth * depth);
                continue;
            }
            cColor k = LerpColor(mColorA, mColorB, Ripple(c, r));
            if (bottom)
                k = LerpColor(mColorC, k, depth * depth);
            // Heights are set from outside and may leave 0..1, hence the clamp: height 2 gives 510
            // * 255 >> 8 = 508, cut to 255. Full height with alpha 255 gives 254.
            const int32_t alpha = ClampAlpha((HeightByte(HeightAt(c, r)) * int32_t(ColorAlpha(k))) >> 8);
            out.diffuse = WithAlpha(k, uint32_t(alpha));
        }

    for (int32_t r = 0; r < R; ++r)
        for (int32_t c = 0; c < C; ++c)
        {
            // a is the cell's first corner and b the point one row on. With 20 columns, the first
            // cell of row 1 has a = 21, b = 42 and its indices start at 120.
            const uint32_t a = uint32_t((C + 1) * r + c), b = a + uint32_t(C) + 1;
            SetQuadIndices(6 * (C * r + c), a, a + 1, b, b + 1);
        }
}
