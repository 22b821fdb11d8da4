#include "render/VertexColor.h"

namespace render {

namespace {

// One component as a byte: clamped, scaled and truncated toward zero.
unsigned ComponentByte(float v)
{
    if (!(v > 0.0f))
        return 0; // also NaN
    if (v >= 1.0f)
        return 255;
    return static_cast<unsigned>(v * 255.0f);
}

} // namespace

unsigned PackVertexColor(float r, float g, float b, float a)
{
    return ComponentByte(r) | (ComponentByte(g) << 8) | (ComponentByte(b) << 16) | (ComponentByte(a) << 24);
}

unsigned PackVertexColor(const Color& color)
{
    return PackVertexColor(color.r, color.g, color.b, color.a);
}

unsigned PackTintWeight(float weight)
{
    const unsigned t = ComponentByte(weight);
    return ((t << 8) | t) ^ 0xFFu;
}

} // namespace render
