/*
 * Pairs two components of one type and does its arithmetic component by component in that type.
 */
#pragma once
// A plain 2D value; used with float and int.

namespace math {

template <typename T> struct Point2
{
    T x{};
    T y{};

    constexpr Point2() = default;
    constexpr Point2(T px, T py) : x(px), y(py) {}

    Point2& operator+=(const Point2& p) { x += p.x; y += p.y; return *this; }
    Point2& operator-=(const Point2& p) { x -= p.x; y -= p.y; return *this; }
    // The factor has the component type too, so scaling a Point2<int> by 1.5f multiplies by 1.
    Point2& operator*=(T f) { x *= f; y *= f; return *this; }
    Point2 operator+(const Point2& p) const { return Point2(x + p.x, y + p.y); }
    Point2 operator-(const Point2& p) const { return Point2(x - p.x, y - p.y); }
    Point2 operator-() const { return Point2(-x, -y); }
    Point2 operator*(T f) const { return Point2(x * f, y * f); }
    // Exact, unlike the tolerant comparison of Point3.
    bool operator==(const Point2& p) const { return x == p.x && y == p.y; }
    bool operator!=(const Point2& p) const { return !(*this == p); }
};

} // namespace math
