#pragma once
// The engine's 3D vector, also its 2D point (input positions and layer
// coordinates travel as a Point3 with z unused). Comparison is tolerant.
#include "math/MathLib.h"

namespace math {

struct Point3
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Point3() = default;
    constexpr Point3(float px, float py, float pz) : x(px), y(py), z(pz) {}
    explicit Point3(const float* v) : x(v[0]), y(v[1]), z(v[2]) {}

    Point3& operator=(float v) { x = y = z = v; return *this; }
    Point3& operator+=(const Point3& p) { x += p.x; y += p.y; z += p.z; return *this; }
    Point3& operator-=(const Point3& p) { x -= p.x; y -= p.y; z -= p.z; return *this; }
    Point3& operator*=(float f) { x *= f; y *= f; z *= f; return *this; }
    // Dividing by zero leaves the vector as it is.
    Point3& operator/=(float f)
    {
        if (f != 0.0f)
            *this *= 1.0f / f;
        return *this;
    }

    Point3 operator+(const Point3& p) const { return Point3(x + p.x, y + p.y, z + p.z); }
    Point3 operator-(const Point3& p) const { return Point3(x - p.x, y - p.y, z - p.z); }
    Point3 operator-() const { return Point3(-x, -y, -z); }
    Point3 operator*(const Point3& p) const { return Point3(x * p.x, y * p.y, z * p.z); }
    Point3 operator*(float f) const { return Point3(x * f, y * f, z * f); }
    Point3 operator/(float f) const { return Point3(x / f, y / f, z / f); }

    float DotProduct(const Point3& p) const { return x * p.x + y * p.y + z * p.z; }
    float operator|(const Point3& p) const { return DotProduct(p); }
    Point3 CrossProduct(const Point3& p) const
    {
        return Point3(y * p.z - z * p.y, z * p.x - x * p.z, x * p.y - y * p.x);
    }

    float& operator[](int i) { return (&x)[i]; }
    const float& operator[](int i) const { return (&x)[i]; }

    float LengthSqr() const { return x * x + y * y + z * z; }
    float Length() const { return Sqrt(LengthSqr()); }
    float RangeSqr(const Point3& p) const { return (*this - p).LengthSqr(); }
    float Range(const Point3& p) const { return (*this - p).Length(); }

    bool operator==(const Point3& p) const
    {
        return FAbs(x - p.x) <= EPSILON && FAbs(y - p.y) <= EPSILON && FAbs(z - p.z) <= EPSILON;
    }
    bool operator!=(const Point3& p) const { return !(*this == p); }

    // A zero vector stays zero.
    Point3& Normalize();
    // Angle between two vectors taken to be of unit length.
    float Angle(const Point3& p) const;
    Point3& RotateX(float a);
    Point3& RotateY(float a);
    Point3& RotateZ(float a);
    // Angle of (x, z) in (0, 2pi]: +x gives 2pi.
    float GetAzimuth() const;
    // Elevation from the xz-plane: +y gives -pi/2.
    float GetAtitude() const;
    // Adds 0.5 and truncates toward zero, per component (saturating at the
    // int range).
    Point3& Round();
};

inline Point3 operator*(float f, const Point3& p) { return p * f; }

} // namespace math
