// MeshBuilders.cpp -- standalone builders that fill a model with a sphere, thick segment, tube or height
// field
#include "graphics/MeshBuilders.h"
#include <cmath>

namespace
{
// Turns shape parameters into vertices and triangle indices written straight into a model. Each
// builder checks its parameters, has Prepare set the format and make room, fills the vertex array,
// then writes six indices per quad. Vertices lie in a regular grid or in pairs, and the index
// arithmetic relies on that layout, so the two loops of a builder must change together. On refusal
// a builder calls Prepare again with zero counts, which empties the mesh.
constexpr float kPi = 3.1415927f;

// Room for the counts in the format; an empty mesh when it fails.
bool Prepare(cModel& model, int32_t format, int64_t vertices, int64_t indices)
{
    // Set before the counts are checked, so a refused mesh still ends up with the builder's
    // format.
    model.SetVertexFormat(format);
    // The counts arrive in 64 bits so that a large product is caught here, before it is narrowed
    // to the 32-bit counts the model takes.
    if (vertices <= 0 || indices <= 0 || vertices > INT32_MAX || indices > INT32_MAX)
    {
        model.ClearGeometry();
        return false;
    }
    return model.PrepareGeometry(int32_t(vertices), int32_t(indices));
}

// a-b on one edge, c-d on the next, in the same direction.
void Quad(cModel& model, int32_t at, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    // The middle two corners change places: callers name two parallel edges, a-b and c-d, and the
    // model receives a, c, b, d.
    model.SetQuadIndices(at, a, c, b, d);
}
} // namespace

bool BuildSphere(cModel& model, float radius, int32_t segments, int32_t rings, cColor color)
{
    if (segments < 1 || rings < 1 ||
        !Prepare(model, kVertexFormatNormalColorTex, int64_t(rings + 1) * (segments + 1),
                 6 * int64_t(rings) * segments))
    {
        // Needed because the short circuit may have skipped the first Prepare, which would leave
        // the old geometry in place.
        Prepare(model, kVertexFormatNormalColorTex, 0, 0);
        return false;
    }
    cVertexNormalColorTex* v = model.Vertices<cVertexNormalColorTex>();
    // Both loops include their upper bound. The last column repeats the first one's position with
    // U = 1, so the texture does not run backwards across the seam.
    for (int32_t i = 0; i <= rings; ++i)
    {
        const float theta = float(i) * kPi / float(rings);
        for (int32_t j = 0; j <= segments; ++j)
        {
            const float phi = float(j) * 2.0f * kPi / float(segments);
            // Already of unit length, so it serves as the normal and, times the radius, as the
            // position.
            const cVector3 n(FloatSin(theta) * FloatCos(phi), FloatCos(theta),
                             FloatSin(theta) * FloatSin(phi));
            v[i * (segments + 1) + j] = {n.x * radius,
                                         n.y * radius,
                                         n.z * radius,
                                         n.x,
                                         n.y,
                                         n.z,
                                         color,
                                         float(j) / float(segments),
                                         float(i) / float(rings)};
        }
    }
    for (int32_t i = 0; i < rings; ++i)
        for (int32_t j = 0; j < segments; ++j)
        {
            // With 4 segments a row has 5 vertices: ring 1, segment 2 gives a = 7 and c = 12 below
            // it, and its indices start at 36.
            const uint32_t a = uint32_t(i * (segments + 1) + j), c = a + uint32_t(segments) + 1;
            Quad(model, 6 * (i * segments + j), a, a + 1, c, c + 1);
        }
    return true;
}

bool BuildThickSegment(cModel& model, float ax, float ay, float bx, float by, float width, cColor colorA,
                       cColor colorB)
{
    const float dx = bx - ax, dy = by - ay, length = FloatSqrt(dx * dx + dy * dy);
    // Coinciding ends have no direction and would divide by zero below.
    if (length == 0.0f || !Prepare(model, kVertexFormatColorTex, 4, 6))
    {
        Prepare(model, kVertexFormatColorTex, 0, 0);
        return false;
    }
    // The direction turned a quarter and scaled to half the width: from (0, 0) to (10, 0) with
    // width 4 it is (0, 2), so the sides lie at y = 2 and y = -2.
    const float w = width * 0.5f, nx = -dy / length * w, ny = dx / length * w;
    cVertexColorTex* v = model.Vertices<cVertexColorTex>();
    v[0] = {ax + nx, ay + ny, 0.0f, colorA, 0.0f, 0.0f};
    v[1] = {ax - nx, ay - ny, 0.0f, colorA, 0.0f, 1.0f};
    v[2] = {bx + nx, by + ny, 0.0f, colorB, 1.0f, 0.0f};
    v[3] = {bx - nx, by - ny, 0.0f, colorB, 1.0f, 1.0f};
    model.SetQuadIndices(0, 0, 1, 2, 3);
    return true;
}

bool BuildTube(cModel& model, const cVector3& start, const cVector3& end, float radius, int32_t segments,
               cColor color, bool mirror)
{
    cVector3 axis = end - start;
    if (segments < 1 || axis.LengthSquared() == 0.0f ||
        !Prepare(model, kVertexFormatNormalColorTex, 2 * int64_t(segments + 1), 6 * int64_t(segments)))
    {
        Prepare(model, kVertexFormatNormalColorTex, 0, 0);
        return false;
    }
    axis.Normalize();
    // Any perpendicular will do; pick the world axis least aligned with the tube.
    const cVector3 helper = std::fabs(axis.z) < 0.9f ? cVector3(0, 0, 1) : cVector3(1, 0, 0);
    const cVector3 side = cVector3::Cross(helper, axis).Normalized();
    // Needs no normalizing: axis and side are perpendicular unit vectors.
    const cVector3 lift = cVector3::Cross(axis, side);
    cVertexNormalColorTex* v = model.Vertices<cVertexNormalColorTex>();
    for (int32_t j = 0; j <= segments; ++j)
    {
        // Runs over pi, not 2 pi: with 2 segments the normals are side, lift and the reverse of
        // side.
        const float a = float(j) * kPi / float(segments);
        const cVector3 n = side * FloatCos(a) + lift * FloatSin(a);
        const float u = float(j) / float(segments) * (mirror ? -1.0f : 1.0f);
        const cVector3 p0 = start + n * radius, p1 = end + n * radius;
        // Even vertices lie at the start and odd ones at the end, as the index loop below expects.
        v[2 * j] = {p0.x, p0.y, p0.z, n.x, n.y, n.z, color, u, 0.0f};
        v[2 * j + 1] = {p1.x, p1.y, p1.z, n.x, n.y, n.z, color, u, 1.0f};
    }
    for (int32_t j = 0; j < segments; ++j)
        Quad(model, 6 * j, uint32_t(2 * j), uint32_t(2 * j + 1), uint32_t(2 * j + 2), uint32_t(2 * j + 3));
    return true;
}

bool BuildHeightFieldWindow(cModel& model, int32_t fieldWidth, int32_t fieldDepth, int32_t columns,
                            int32_t rows, const float* heights, float spacing, float alpha, float offsetX,
                            float offsetY)
{
    if (!heights || fieldWidth < 1 || fieldDepth < 1 || columns < 2 || rows < 2 ||
        !Prepare(model, kVertexFormatColorTex, int64_t(columns) * rows,
                 6 * int64_t(columns - 1) * (rows - 1)))
    {
        Prepare(model, kVertexFormatColorTex, 0, 0);
        return false;
    }
    const float a = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
    const cColor color = (uint32_t(a * 255.0f) << 24) | 0x00FFFFFFu;
    // Floor, not truncation, keeps the window moving evenly through negative offsets: -0.5 goes to
    // -1. Offset 10.7 with 8 columns starts at 6.
    const int32_t baseX = int32_t(std::floor(offsetX)) - columns / 2;
    const int32_t baseY = int32_t(std::floor(offsetY)) - rows / 2;
    cVertexColorTex* v = model.Vertices<cVertexColorTex>();
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t c = 0; c < columns; ++c)
        {
            const int32_t fx = baseX + c, fy = baseY + r;
            // The remainder of a negative number is negative in C++, hence the second step: -1 in
            // a field 64 wide becomes 63.
            const int32_t wx = ((fx % fieldWidth) + fieldWidth) % fieldWidth;
            const int32_t wy = ((fy % fieldDepth) + fieldDepth) % fieldDepth;
            const float h = heights[wy * fieldWidth + wx];
            // Only the height lookup wraps. Position and texture coordinates use the unwrapped
            // cell, so the surface stays continuous where the window crosses the field's edge.
            v[r * columns + c] = {float(fx) * spacing,
                                  float(fy) * spacing,
                                  -(h * spacing * float(fieldWidth)),
                                  color,
                                  float(fx) / float(fieldWidth),
                                  float(fy) / float(fieldDepth)};
        }
    for (int32_t r = 0; r + 1 < rows; ++r)
        for (int32_t c = 0; c + 1 < columns; ++c)
        {
            const uint32_t p = uint32_t(r * columns + c), q = p + uint32_t(columns);
            Quad(model, 6 * (r * (columns - 1) + c), p, p + 1, q, q + 1);
        }
    return true;
}
