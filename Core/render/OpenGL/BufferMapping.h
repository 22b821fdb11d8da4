#pragma once
// The mapping steps that vertex and index buffers share.
#include "render/Buffer.h"

namespace render {
namespace gl_detail {

// Buffer sizes in bytes as GL takes them; false when the product does not fit.
bool BufferBytes(unsigned elementSize, unsigned count, long& bytes);
// Binds the buffer to the target and maps it write-only into b.
ZUResultEnum MapBuffer(Buffer& b, unsigned target, unsigned name);
ZUResultEnum UnmapBuffer(Buffer& b, unsigned target, unsigned name);

} // namespace gl_detail
} // namespace render
