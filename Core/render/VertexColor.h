#pragma once
// How colours travel in vertices. A vertex colour is 32 bits with red in the
// low byte and alpha in the high byte (the bytes in memory read red, green,
// blue, alpha); each component is scaled by 255 and truncated. Components
// are clamped to [0, 1] first (NaN counts as 0), so out-of-range colours
// saturate instead of wrapping into a neighbouring byte.
#include "render/Color.h"

namespace render {

namespace detail {

// One component as a byte: clamped, scaled and truncated toward zero.
inline unsigned ComponentByte(float v)
{
    if (!(v > 0.0f))
        return 0; // also NaN
    if (v >= 1.0f)
        return 255;
    return static_cast<unsigned>(v * 255.0f);
}

} // namespace detail

// Inline: every quad of a frame packs its colour.
inline unsigned PackVertexColor(float r, float g, float b, float a)
{
    return detail::ComponentByte(r) | (detail::ComponentByte(g) << 8) | (detail::ComponentByte(b) << 16) |
           (detail::ComponentByte(a) << 24);
}

inline unsigned PackVertexColor(const Color& color)
{
    return PackVertexColor(color.r, color.g, color.b, color.a);
}

// The secondary colour of image and text vertices, read by the tinting
// shader: with t = weight * 255 truncated, the bytes in memory read 255 - t,
// t, 0, 0 (the texture's weight, then the vertex colour's).
inline unsigned PackTintWeight(float weight)
{
    const unsigned t = detail::ComponentByte(weight);
    return ((t << 8) | t) ^ 0xFFu;
}

} // namespace render
