#pragma once
// Four floats, laid out as one four-component shader value.

namespace math {

struct Point4
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Point4() = default;
    constexpr Point4(float px, float py, float pz, float pw) : x(px), y(py), z(pz), w(pw) {}

    bool operator==(const Point4& p) const { return x == p.x && y == p.y && z == p.z && w == p.w; }
    bool operator!=(const Point4& p) const { return !(*this == p); }
};

} // namespace math
