/*
 * Checks buffer sizes and keeps a Buffer's lock fields in step with its GL mapping: the pointer is
 * set only once GL has given one, and cleared again on unmapping.
 */
#include "render/OpenGL/BufferMapping.h"

#include "render/OpenGL/GLHeaders.h"

#include <limits>

namespace render {
namespace gl_detail {

bool BufferBytes(unsigned elementSize, unsigned count, long& bytes)
{
    // Widened before multiplying: 4 * 0x40000000 gives 0x100000000 here, where 32 bits would wrap
    // to 0.
    const unsigned long long product = static_cast<unsigned long long>(elementSize) * count;
    if (product > static_cast<unsigned long long>(std::numeric_limits<GLsizeiptr>::max()))
        return false;
    bytes = static_cast<long>(product);
    return true;
}

ZUResultEnum MapBuffer(Buffer& b, unsigned target, unsigned name)
{
    if (b.mLocked)
        return 1;
    glBindBuffer(target, name);
    void* data = glMapBuffer(target, GL_WRITE_ONLY);
    if (data == nullptr)
        return 1;
    b.mData = data;
    b.mLocked = true;
    b.mUsed = 0;
    return 0;
}

ZUResultEnum UnmapBuffer(Buffer& b, unsigned target, unsigned name)
{
    if (!b.mLocked)
        return 1;
    glBindBuffer(target, name);
    glUnmapBuffer(target);
    b.mLocked = false;
    b.mUsed = 0;
    b.mData = nullptr;
    return 0;
}

} // namespace gl_detail
} // namespace render
