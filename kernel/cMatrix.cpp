// cMatrix.cpp -- matrix products, constructions and inverses
#include "kernel/cMatrix.h"

#include <cmath>
#include <utility>

// Builds, combines and inverts 3x3 and 4x4 matrices for row vectors: a point is multiplied from
// the left, rows 0 to 2 hold the images of the axes, and elements 12 to 14 hold the translation.
// In a product the left matrix therefore acts first. The products and inverses fill a separate
// result, so an argument may also be the destination. The rotation builders share one sense of
// turning, in which a positive quarter turn about z takes x to y.
void cMatrix3::Orthonormalize()
{
    cVector3 x = Row(0).Normalized();
    // Row 0 keeps its direction, row 1 is only turned within the plane of both, and the old row 2
    // is ignored, so a mirrored input comes out right-handed. Rows 0 and 1 must not be parallel,
    // or their cross product is zero.
    cVector3 z = cVector3::Cross(x, Row(1)).Normalized();
    cVector3 y = cVector3::Cross(z, x).Normalized();
    SetRow(0, x);
    SetRow(1, y);
    SetRow(2, z);
}

cMatrix3 cMatrix3::FromQuaternion(float w, float x, float y, float z)
{
    // Dividing by the squared length lets the quaternion have any length but zero. With w = z = 1
    // and x = y = 0, s is 1 and row 0 becomes (0, 1, 0), a quarter turn about z.
    float s = 2.0f / (w * w + x * x + y * y + z * z);
    cMatrix3 r;
    r.m[0] = 1.0f - s * (y * y + z * z);
    r.m[1] = s * (x * y + w * z);
    r.m[2] = s * (x * z - w * y);
    r.m[3] = s * (x * y - w * z);
    r.m[4] = 1.0f - s * (x * x + z * z);
    r.m[5] = s * (y * z + w * x);
    r.m[6] = s * (x * z + w * y);
    r.m[7] = s * (y * z - w * x);
    r.m[8] = 1.0f - s * (x * x + y * y);
    return r;
}

cMatrix3 cMatrix3::Multiply(const cMatrix3& left, const cMatrix3& right)
{
    cMatrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i * 3 + j] = left.m[i * 3] * right.m[j] + left.m[i * 3 + 1] * right.m[3 + j] +
                             left.m[i * 3 + 2] * right.m[6 + j];
    return r;
}

void cMatrix::SetIdentity()
{
    for (float& v : m)
        v = 0.0f;
    m[0] = m[5] = m[10] = m[15] = 1.0f;
}

// The fourth column is ignored and there is no division by w, so this suits affine matrices, not
// projections.
cVector3 cMatrix::TransformPoint(const cVector3& p) const
{
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

cVector3 cMatrix::TransformDirection(const cVector3& d) const
{
    return {d.x * m[0] + d.y * m[4] + d.z * m[8], d.x * m[1] + d.y * m[5] + d.z * m[9],
            d.x * m[2] + d.y * m[6] + d.z * m[10]};
}

cMatrix cMatrix::Multiply(const cMatrix& left, const cMatrix& right)
{
    cMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += left.m[i * 4 + k] * right.m[k * 4 + j];
            r.m[i * 4 + j] = sum;
        }
    return r;
}

// Both inputs must have (0, 0, 0, 1) as their fourth column; it is assumed here, not read.
cMatrix cMatrix::MultiplyAffine(const cMatrix& left, const cMatrix& right)
{
    cMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i * 4 + j] = left.m[i * 4] * right.m[j] + left.m[i * 4 + 1] * right.m[4 + j] +
                             left.m[i * 4 + 2] * right.m[8 + j];
    // The loop has only passed the left translation through the right matrix's axes. Left
    // translation (1, 0, 0) with a right scale of 2 and translation (0, 5, 0) gives (2, 0, 0),
    // then (2, 5, 0).
    r.m[12] += right.m[12];
    r.m[13] += right.m[13];
    r.m[14] += right.m[14];
    r.m[3] = r.m[7] = r.m[11] = 0.0f;
    r.m[15] = 1.0f;
    return r;
}

void cMatrix::RotateZ(cMatrix& m, float angle)
{
    cMatrix rz;
    float c = FloatCos(angle), s = FloatSin(angle);
    rz.m[0] = c;
    rz.m[1] = s;
    rz.m[4] = -s;
    rz.m[5] = c;
    // With rz on the left, the turn happens in the matrix's own space, before its existing
    // transform.
    m = Multiply(rz, m);
}

// Turns about x first, then y, then z. Just the 3x3 part is written, so the translation and fourth
// column of m survive.
void cMatrix::SetRotationEuler(cMatrix& m, float ax, float ay, float az)
{
    float sx = FloatSin(ax), cx = FloatCos(ax);
    float sy = FloatSin(ay), cy = FloatCos(ay);
    float sz = FloatSin(az), cz = FloatCos(az);
    m.m[0] = cz * cy;
    m.m[1] = sz * cy;
    m.m[2] = -sy;
    m.m[4] = sy * sx * cz - sz * cx;
    m.m[5] = sy * sx * sz + cz * cx;
    m.m[6] = cy * sx;
    m.m[8] = sy * cx * cz + sz * sx;
    m.m[9] = sy * cx * sz - cz * sx;
    m.m[10] = cy * cx;
}

// Transposing inverts the 3x3 part only while its rows are orthonormal; a matrix with scale needs
// Invert.
cMatrix cMatrix::InvertRigid(const cMatrix& m)
{
    cMatrix r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r.m[i * 4 + j] = m.m[j * 4 + i];
    cVector3 t = m.Row(3);
    // Uses the transposed part filled above. For a quarter turn about z with translation (3, 0,
    // 0), the inverse translation is (0, 3, 0).
    for (int j = 0; j < 3; ++j)
        r.m[12 + j] = -(t.x * r.m[j] + t.y * r.m[4 + j] + t.z * r.m[8 + j]);
    r.m[3] = r.m[7] = r.m[11] = 0.0f;
    r.m[15] = 1.0f;
    return r;
}

// Gauss-Jordan elimination: the row steps that turn a into the identity turn b, which starts as
// the identity, into the inverse. The source must be invertible, since every pivot is divided by.
cMatrix cMatrix::Invert(const cMatrix& source)
{
    float a[4][4], b[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
        {
            a[i][j] = source.m[i * 4 + j];
            b[i][j] = i == j ? 1.0f : 0.0f;
        }
    for (int i = 0; i < 4; ++i)
    {
        // Partial pivoting: the row with the largest entry in this column becomes the pivot row. A
        // pivot that is only nearly zero (cos(pi/2) in float) would otherwise wreck the result.
        int pivot = i;
        for (int j = i + 1; j < 4; ++j)
            if (std::fabs(a[j][i]) > std::fabs(a[pivot][i]))
                pivot = j;
        if (pivot != i)
        {
            std::swap(a[pivot], a[i]);
            std::swap(b[pivot], b[i]);
        }
        float scale = 1.0f / a[i][i];
        for (int c = 0; c < 4; ++c)
        {
            a[i][c] *= scale;
            b[i][c] *= scale;
        }
        for (int j = 0; j < 4; ++j)
        {
            if (j == i || a[j][i] == 0.0f)
                continue;
            // Saved first, because the loop changes a[j][i] itself when c reaches i.
            float f = a[j][i];
            for (int c = 0; c < 4; ++c)
            {
                a[j][c] -= f * a[i][c];
                b[j][c] -= f * b[i][c];
            }
        }
    }
    cMatrix r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i * 4 + j] = b[i][j];
    return r;
}

cMatrix cMatrix::FromRotationAndPosition(const cMatrix3& r, const cVector3& p)
{
    cMatrix out;
    out.SetRow(0, r.Row(0));
    out.SetRow(1, r.Row(1));
    out.SetRow(2, r.Row(2));
    out.SetRow(3, p);
    return out;
}

// Row 1 points from the target back towards the viewer, and row 2 comes out against up. The
// distance between the points has no effect, but they must differ, and up must not be parallel to
// the line between them.
cMatrix cMatrix::LookAt(const cVector3& from, const cVector3& to, const cVector3& up)
{
    cVector3 d = (from - to).Normalized();
    cVector3 u = up.Normalized();
    cVector3 r = cVector3::Cross(u, d).Normalized();
    cMatrix out;
    out.SetRow(0, r);
    out.SetRow(1, d);
    out.SetRow(2, cVector3::Cross(r, d));
    // The same rule on every axis, so the target lands on the origin wherever it is.
    cVector3 t = out.TransformDirection(to);
    out.SetRow(3, -t);
    return out;
}
