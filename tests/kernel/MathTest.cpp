// MathTest.cpp -- vectors, matrix products and inverses, boxes
#include "kernel/cBox.h"
#include "kernel/cMatrix.h"

#include <cmath>
#include <gtest/gtest.h>

namespace
{
const float kPi = 3.14159265f;

void ExpectNear(const cVector3& got, const cVector3& want, float eps = 1e-5f)
{
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// Elements 0, 5, 10 and 15 form the diagonal of the 4x4 matrix, which are the indices divisible by
// 5.
void ExpectIdentity(const cMatrix& m, float eps = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m.m[i], (i % 5 == 0) ? 1.0f : 0.0f, eps) << "element " << i;
}

// A rigid transform with every rotation element non-trivial.
cMatrix SampleRigid()
{
    cMatrix m;
    cMatrix::SetRotationEuler(m, 0.3f, -1.1f, 2.0f);
    m.SetTranslation({4.0f, -2.0f, 7.5f});
    return m;
}
} // namespace

// The zero vector must stay zero instead of being divided by its length. The second row is the
// 3-4-5 triangle: 3/5 and 4/5.
TEST(Vector3, Normalize)
{
    struct Case
    {
        cVector3 in, want;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{3, 0, 4}, {0.6f, 0, 0.8f}},
        {{0, -2, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases)
    {
        cVector3 v = c.in;
        v.Normalize();
        ExpectNear(v, c.want);
    }
    ExpectNear(cVector3::Add({1, 2, 3}, {1, 1, 1}), {2, 3, 4});
    ExpectNear(cVector3::Subtract({1, 2, 3}, {1, 1, 1}), {0, 1, 2});
    EXPECT_FLOAT_EQ(FloatSqrt(16.0f), 4.0f);
    EXPECT_NEAR(FloatSin(kPi / 2), 1.0f, 1e-6f);
    EXPECT_NEAR(FloatCos(kPi), -1.0f, 1e-6f);
}

TEST(Matrix, RotateZActsBeforeTheMatrix)
{
    cMatrix m;
    cMatrix::RotateZ(m, kPi / 2);
    ExpectNear(m.TransformPoint({1, 0, 0}), {0, 1, 0});
    // With a translation in m, the rotation happens first and the translation after it.
    cMatrix t;
    t.SetTranslation({10, 0, 0});
    // The point (1,0,0) turns to (0,1,0) and then moves to (10,1,0). In the other order it would
    // move to (11,0,0) first and end at (0,11,0).
    cMatrix::RotateZ(t, kPi / 2);
    ExpectNear(t.TransformPoint({1, 0, 0}), {10, 1, 0});
}

// Multiply(a, b) applies a first and then b, so a chain of transforms reads from left to right.
TEST(Matrix, ProductsComposeLeftFirst)
{
    cMatrix a = SampleRigid();
    cMatrix b;
    cMatrix::SetRotationEuler(b, 1.0f, 0.5f, -0.7f);
    b.SetTranslation({-1, 3, 2});
    cVector3 p(0.5f, -1.5f, 2.0f);
    ExpectNear(cMatrix::Multiply(a, b).TransformPoint(p), b.TransformPoint(a.TransformPoint(p)), 1e-4f);
    cMatrix full = cMatrix::Multiply(a, b), affine = cMatrix::MultiplyAffine(a, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(full.m[i], affine.m[i], 1e-4f) << i;
    // The affine product ignores whatever the last columns hold.
    cMatrix dirty = a;
    // Elements 3, 7, 11 and 15 are the last column. MultiplyAffine takes them as 0, 0, 0, 1
    // without reading them, so the changed values must not alter the product. It therefore does
    // not suit projective matrices.
    dirty.m[3] = 5.0f;
    dirty.m[15] = 3.0f;
    cMatrix cleaned = cMatrix::MultiplyAffine(dirty, b);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(cleaned.m[i], affine.m[i], 1e-4f) << i;
}

// The Euler rotation turns about x first, then y, then z. The three axis matrices are filled by
// hand, so the check does not rest on the code under test for their signs.
TEST(Matrix, EulerRotationMatchesAxisProduct)
{
    float ax = 0.4f, ay = -0.9f, az = 1.3f;
    cMatrix euler;
    euler.m[15] = 1.0f;
    euler.SetTranslation({1, 2, 3});
    // Called after SetTranslation on purpose: the rotation is written in place and the translation
    // must survive.
    cMatrix::SetRotationEuler(euler, ax, ay, az);
    cMatrix rx, ry, rz;
    // Points are row vectors, so row 1 is where the y axis goes: (0, cos, sin) leans towards z for
    // a positive angle.
    rx.m[5] = std::cos(ax), rx.m[6] = std::sin(ax), rx.m[9] = -std::sin(ax), rx.m[10] = std::cos(ax);
    ry.m[0] = std::cos(ay), ry.m[2] = -std::sin(ay), ry.m[8] = std::sin(ay), ry.m[10] = std::cos(ay);
    rz.m[0] = std::cos(az), rz.m[1] = std::sin(az), rz.m[4] = -std::sin(az), rz.m[5] = std::cos(az);
    cMatrix want = cMatrix::Multiply(cMatrix::Multiply(rx, ry), rz);
    // Compares the rotation part alone, since want has no translation and euler has one.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(euler.At(r, c), want.At(r, c), 1e-5f);
    ExpectNear(euler.Translation(), {1, 2, 3});
}

// The inverse has to work from both sides. With no rotation it simply negates the translation.
TEST(Matrix, RigidInverse)
{
    cMatrix m = SampleRigid();
    ExpectIdentity(cMatrix::Multiply(cMatrix::InvertRigid(m), m));
    ExpectIdentity(cMatrix::Multiply(m, cMatrix::InvertRigid(m)));
    cMatrix t;
    t.SetTranslation({1, 2, 3});
    ExpectNear(cMatrix::InvertRigid(t).Translation(), {-1, -2, -3});
}

TEST(Matrix, GeneralInverse)
{
    cMatrix scaled = SampleRigid();
    // Stretches row 0, so the matrix is no longer rigid and InvertRigid would not be the right
    // inverse.
    for (int i = 0; i < 3; ++i)
        scaled.m[i] *= 2.5f;
    cMatrix rotZ;
    cMatrix::RotateZ(rotZ, kPi / 2); // [0][0] is 0: needs the row swap
    rotZ.SetTranslation({3, -4, 1});
    cMatrix projective;
    // Entries in the last column, so the inverse cannot assume the affine form. The diagonal is
    // still all ones, so the determinant is 1 and an inverse exists.
    projective.m[3] = 0.5f;
    projective.m[11] = -1.0f;
    // Uses the full product, because MultiplyAffine would ignore the last column that the
    // projective case is about.
    for (const cMatrix& m : {scaled, rotZ, projective, SampleRigid()})
        ExpectIdentity(cMatrix::Multiply(m, cMatrix::Invert(m)), 1e-4f);
}

TEST(Matrix, FromRotationAndPosition)
{
    // The scalar part comes first, and both parts take half the angle: 0.5 here gives a turn of 1
    // radian.
    cMatrix3 r = cMatrix3::FromQuaternion(std::cos(0.5f), 0, 0, std::sin(0.5f)); // 1 rad about z
    cMatrix m = cMatrix::FromRotationAndPosition(r, {5, 6, 7});
    cMatrix want;
    cMatrix::RotateZ(want, 1.0f);
    // The first 12 elements are the three rotation rows. The translation sits in 12 to 14 and is
    // checked apart, as want has none.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(m.m[i], want.m[i], 1e-5f) << i;
    ExpectNear(m.Translation(), {5, 6, 7});
    EXPECT_EQ(m.m[15], 1.0f);
}

// The first quaternion has length 1 (0.64 + 0.36) and the second is twice as long, yet both must
// give the same rotation, so callers need not normalize.
TEST(Matrix, QuaternionNeedNotBeUnit)
{
    cMatrix3 unit = cMatrix3::FromQuaternion(0.8f, 0.0f, 0.6f, 0.0f);
    cMatrix3 scaled = cMatrix3::FromQuaternion(1.6f, 0.0f, 1.2f, 0.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(unit.m[i], scaled.m[i], 1e-6f);
    cMatrix3 identity = cMatrix3::FromQuaternion(1, 0, 0, 0);
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(identity.m[i], cMatrix3().m[i]);
}

// The rows start with slightly wrong lengths and angles, and row 2 is three times too long.
// Afterwards each row has length 1 and is perpendicular to the next, with the modulo closing the
// circle from row 2 back to row 0.
TEST(Matrix, OrthonormalizeRepairsDrift)
{
    cMatrix3 r;
    r.SetRow(0, {1.02f, 0.03f, 0.0f});
    r.SetRow(1, {-0.01f, 0.97f, 0.05f});
    r.SetRow(2, {0.0f, 0.0f, 3.0f});
    r.Orthonormalize();
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(r.Row(i).Length(), 1.0f, 1e-5f);
        EXPECT_NEAR(cVector3::Dot(r.Row(i), r.Row((i + 1) % 3)), 0.0f, 1e-5f);
    }
    // x keeps its direction; z is x cross the old y.
    ExpectNear(r.Row(0), cVector3(1.02f, 0.03f, 0.0f).Normalized());
    // The cross product is about (0.0015, -0.051, 0.9897), which normalizes to a z of about
    // 0.9987. The handedness is thus kept: a flipped row would be near -1.
    EXPECT_GT(r.Row(2).z, 0.99f);
}

// The matrix moves the target to the origin and turns the view direction onto row 1. For the eye
// at (3,4,0) and the target at the origin that row is (3/5, 4/5, 0).
TEST(Matrix, LookAt)
{
    cVector3 up(0, 0, -1);
    cMatrix atOrigin = cMatrix::LookAt({3, 4, 0}, {0, 0, 0}, up);
    // Row 1 points from the target to the eye; the rows form a rotation.
    ExpectNear(atOrigin.Row(1), {0.6f, 0.8f, 0});
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(atOrigin.Row(i).Length(), 1.0f, 1e-5f);
    ExpectNear(atOrigin.Translation(), {0, 0, 0});

    // Any target: same rotation for the same direction, and the target lands on the origin.
    cVector3 targets[] = {{1, 2, 3}, {-5, 0.5f, 8}, {0, 0, 10}};
    for (const cVector3& to : targets)
    {
        // The offset from target to eye is the same for each target, so the rotation must be too,
        // and the translation alone differs.
        cMatrix m = cMatrix::LookAt(to + cVector3(3, 4, 0), to, up);
        for (int i = 0; i < 12; ++i)
            EXPECT_NEAR(m.m[i], atOrigin.m[i], 1e-5f);
        ExpectNear(m.TransformPoint(to), {0, 0, 0}, 1e-4f);
    }
}

// Boxes include their borders, so touching at a face or a single corner counts as overlap. Being
// apart on one axis is enough to be disjoint.
TEST(Box, OverlapAndSize)
{
    cBox unit = cBox::FromPoints({0, 0, 0}, {1, 1, 1});
    struct Case
    {
        cBox other;
        bool overlaps;
    } cases[] = {
        {cBox::FromPoints({1, 0, 0}, {2, 1, 1}), true},       // shares a face
        {cBox::FromPoints({1, 1, 1}, {2, 2, 2}), true},       // shares a corner
        {cBox::FromPoints({1.01f, 0, 0}, {2, 1, 1}), false},  // apart on x
        {cBox::FromPoints({0, 0, -3}, {1, 1, -0.5f}), false}, // apart on z
        {cBox::FromPoints({0.2f, 0.2f, 0.2f}, {0.3f, 0.3f, 0.3f}), true},
    };
    for (const Case& c : cases)
    {
        // Asked both ways round, as the answer must not depend on the order of the boxes;
        // IsDisjoint must be the exact opposite.
        EXPECT_EQ(cBox::Overlaps(unit, c.other), c.overlaps);
        EXPECT_EQ(cBox::Overlaps(c.other, unit), c.overlaps);
        EXPECT_EQ(cBox::IsDisjoint(unit, c.other), !c.overlaps);
    }
    cBox b = cBox::FromPoints({-1, 2, 3}, {4, 4, 9});
    // Sizes are maximum minus minimum on each axis: 4 - (-1) = 5, 4 - 2 = 2 and 9 - 3 = 6.
    EXPECT_FLOAT_EQ(b.SizeX(), 5);
    EXPECT_FLOAT_EQ(b.SizeY(), 2);
    EXPECT_FLOAT_EQ(b.SizeZ(), 6);
    ExpectNear(b.Max(), {4, 4, 9});
    // Clear leaves a box of size 0 at the origin, not an inverted one that waits for its first
    // point.
    b.Clear();
    EXPECT_FLOAT_EQ(b.SizeX(), 0);
    ExpectNear(b.Max(), {0, 0, 0});
}
