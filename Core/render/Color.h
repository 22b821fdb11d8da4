#pragma once
// Four float components, red, green, blue, alpha, each nominally 0 to 1.

namespace render {

struct Color
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    static const Color White; // (1, 1, 1, 1)
    static const Color Black; // (0, 0, 0, 1)

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha) : r(red), g(green), b(blue), a(alpha) {}

    // t is clamped to [0, 1]; alpha is blended too.
    void Lerp(const Color& from, const Color& to, float t);
    void Mult(const Color& x, const Color& y);
    void Mult(const Color& x, float s);

    bool operator==(const Color& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const Color& c) const { return !(*this == c); }
};

} // namespace render
