#pragma once
// An axis-aligned rectangle by its near corner and size; the far edges are
// x + width and y + height. Used with int and float.

namespace math {

template <typename T> struct Rect
{
    T x{};
    T y{};
    T width{};
    T height{};

    constexpr Rect() = default;
    constexpr Rect(T px, T py, T w, T h) : x(px), y(py), width(w), height(h) {}

    bool operator==(const Rect& r) const
    {
        return x == r.x && y == r.y && width == r.width && height == r.height;
    }
    bool operator!=(const Rect& r) const { return !(*this == r); }
};

} // namespace math
