// cMatrix.h -- 4x4 row-vector transforms and 3x3 rotations
#pragma once
#include "kernel/cVector3.h"

// A 3x3 rotation stored row by row; row 0 is the x axis, row 1 the y axis, row 2 the z axis.
struct cMatrix3
{
    float m[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

    float& At(int row, int column) { return m[row * 3 + column]; }
    float At(int row, int column) const { return m[row * 3 + column]; }
    cVector3 Row(int r) const { return {m[r * 3], m[r * 3 + 1], m[r * 3 + 2]}; }
    void SetRow(int r, const cVector3& v)
    {
        m[r * 3] = v.x;
        m[r * 3 + 1] = v.y;
        m[r * 3 + 2] = v.z;
    }
    void SetIdentity() { *this = cMatrix3(); }

    // Re-orthonormalises a rotation that integration has drifted: x kept, z and then y rebuilt.
    void Orthonormalize();
    // Rotation of the quaternion (w, x, y, z); need not be unit length.
    static cMatrix3 FromQuaternion(float w, float x, float y, float z);
    static cMatrix3 FromQuaternion(const float q[4]) { return FromQuaternion(q[0], q[1], q[2], q[3]); }
    // left x right.
    static cMatrix3 Multiply(const cMatrix3& left, const cMatrix3& right);
};

// 16 floats row by row. Vectors are rows multiplied on the left (v' = v x M): rows 0-2 hold the axes
// with their scale, row 3 (elements 12, 13, 14) the translation. A child's world matrix is its local
// matrix x its parent's world matrix.
struct cMatrix
{
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& At(int row, int column) { return m[row * 4 + column]; }
    float At(int row, int column) const { return m[row * 4 + column]; }
    cVector3 Row(int r) const { return {m[r * 4], m[r * 4 + 1], m[r * 4 + 2]}; }
    void SetRow(int r, const cVector3& v)
    {
        m[r * 4] = v.x;
        m[r * 4 + 1] = v.y;
        m[r * 4 + 2] = v.z;
    }
    cVector3 Translation() const { return Row(3); }
    void SetTranslation(const cVector3& p) { SetRow(3, p); }
    // Zero all 16, then 1 on the diagonal.
    void SetIdentity();
    static cMatrix Identity() { return cMatrix(); }

    // The point p x M (w = 1) and the direction d x M (w = 0), for affine matrices.
    cVector3 TransformPoint(const cVector3& p) const;
    cVector3 TransformDirection(const cVector3& d) const;

    // Full 4x4 product left x right.
    static cMatrix Multiply(const cMatrix& left, const cMatrix& right);
    // left x right taking the last column of both as (0, 0, 0, 1).
    static cMatrix MultiplyAffine(const cMatrix& left, const cMatrix& right);
    // m becomes Rz(angle) x m: the rotation about z acts before m.
    static void RotateZ(cMatrix& m, float angle);
    // Writes rows 0-2, columns 0-2 of m as Rx(ax) x Ry(ay) x Rz(az); the rest of m is kept.
    static void SetRotationEuler(cMatrix& m, float ax, float ay, float az);
    // Inverse of a rotation-plus-translation matrix.
    static cMatrix InvertRigid(const cMatrix& m);
    // General inverse by Gauss-Jordan elimination with partial pivoting; a singular matrix gives
    // non-finite values.
    static cMatrix Invert(const cMatrix& m);
    static cMatrix FromRotationAndPosition(const cMatrix3& r, const cVector3& p);
    // Rows r, d, r x d with d = normalize(from - to), r = normalize(normalize(up) x d); row 3 moves the
    // target to the origin: (-(to . column 0), -(to . column 1), -(to . column 2)).
    static cMatrix LookAt(const cVector3& from, const cVector3& to, const cVector3& up);

    cMatrix operator*(const cMatrix& right) const { return Multiply(*this, right); }
};
