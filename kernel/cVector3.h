// cVector3.h -- three-float vector and the float wrappers of the library's maths
#pragma once
#include <cmath>

// sin, cos and sqrt of a float, computed in double and narrowed back.
inline float FloatSin(float a)
{
    return float(std::sin(double(a)));
}
inline float FloatCos(float a)
{
    return float(std::cos(double(a)));
}
inline float FloatSqrt(float a)
{
    return float(std::sqrt(double(a)));
}

struct cVector3
{
    float x = 0.0f, y = 0.0f, z = 0.0f;

    cVector3() = default;
    cVector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    // The static forms leave both operands unchanged; the binary + and - operators go through
    // them.
    static cVector3 Add(const cVector3& a, const cVector3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    static cVector3 Subtract(const cVector3& a, const cVector3& b)
    {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    static float Dot(const cVector3& a, const cVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // The order of the operands matters: (1,0,0) with (0,1,0) gives (0,0,1), and swapping them
    // gives (0,0,-1).
    static cVector3 Cross(const cVector3& a, const cVector3& b)
    {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }

    float Length() const { return FloatSqrt(x * x + y * y + z * z); }
    // Saves the square root when only comparing distances, but the limit must be squared too:
    // (3,4,0) gives 25 here and 5 from Length.
    float LengthSquared() const { return x * x + y * y + z * z; }
    // Scales to length 1; a zero vector is left unchanged.
    void Normalize()
    {
        // Taken once, before the divisions, since each of them changes a component that Length
        // reads. (3,0,4) has length 5 and becomes (0.6,0,0.8).
        float length = Length();
        // A NaN length fails this test too, as does a vector so small that its squares underflow
        // to 0; both stay as they were.
        if (length > 0.0f)
        {
            x /= length;
            y /= length;
            z /= length;
        }
    }
    // Works on a copy. A zero vector comes back as zero, so the result can't be assumed to have
    // length 1.
    cVector3 Normalized() const
    {
        cVector3 v = *this;
        v.Normalize();
        return v;
    }

    cVector3 operator+(const cVector3& b) const { return Add(*this, b); }
    cVector3 operator-(const cVector3& b) const { return Subtract(*this, b); }
    cVector3 operator-() const { return {-x, -y, -z}; }
    cVector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // The divisor is not checked; the caller must rule out 0.
    cVector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    cVector3& operator+=(const cVector3& b)
    {
        x += b.x;
        y += b.y;
        z += b.z;
        return *this;
    }
    cVector3& operator-=(const cVector3& b)
    {
        x -= b.x;
        y -= b.y;
        z -= b.z;
        return *this;
    }
    cVector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    // Exact comparison without a tolerance: results that differ by rounding are unequal, and a
    // vector holding a NaN is not equal even to itself.
    bool operator==(const cVector3& b) const { return x == b.x && y == b.y && z == b.z; }
};

inline cVector3 operator*(float s, const cVector3& v)
{
    return v * s;
}
