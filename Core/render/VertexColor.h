#pragma once
// How colours travel in vertices. A vertex colour is 32 bits with red in the
// low byte and alpha in the high byte (the bytes in memory read red, green,
// blue, alpha); each component is scaled by 255 and truncated. Components
// are clamped to [0, 1] first (NaN counts as 0), so out-of-range colours
// saturate instead of wrapping into a neighbouring byte.
#include "render/Color.h"

namespace render {

unsigned PackVertexColor(const Color& color);
unsigned PackVertexColor(float r, float g, float b, float a);

// The secondary colour of image and text vertices, read by the tinting
// shader: with t = weight * 255 truncated, the bytes in memory read 255 - t,
// t, 0, 0 (the texture's weight, then the vertex colour's).
unsigned PackTintWeight(float weight);

} // namespace render
