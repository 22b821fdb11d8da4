/*
 * Keeps indices in a GL element array buffer. Create records the size and usage and allocates
 * storage without contents; Lock and UnLock map it through the shared helpers. The recorded values
 * let InitVolatileData rebuild a dynamic buffer later.
 */
#include "render/OpenGL/IndexBufferImplOSX.h"

#include "render/OpenGL/BufferMapping.h"
#include "render/OpenGL/GLHeaders.h"

#include "base/Log.h"
#include "render/OpenGL/RenderOSX.h"

namespace render {

IndexBufferImplOSX::IndexBufferImplOSX(RenderOSX* render) : IndexBufferImpl(render) {}

IndexBufferImplOSX::~IndexBufferImplOSX()
{
    if (mBuffer != 0)
        glDeleteBuffers(1, &mBuffer);
}

ZUResultEnum IndexBufferImplOSX::Create(unsigned indexSize, unsigned count, bool dynamic)
{
    mElementSize = indexSize;
    mElementCount = count;
    mDynamic = dynamic;
    return CreateBuffer();
}

ZUResultEnum IndexBufferImplOSX::CreateBuffer()
{
    long bytes = 0;
    // Checked before a GL name is made, so a refused size leaves mBuffer as it was.
    if (!gl_detail::BufferBytes(mElementSize, mElementCount, bytes)) {
        LOG_LINE(L"OpenGL: no index buffer of %d elements of %d bytes: too large") % int(mElementCount) %
            int(mElementSize);
        return 1;
    }
    glGenBuffers(1, &mBuffer);
    // The element array binding belongs to the bound vertex array, so this changes that array's
    // index buffer too.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, bytes, nullptr, mDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    return 0;
}

ZUResultEnum IndexBufferImplOSX::InitVolatileData()
{
    if (!mDynamic)
        return 0;
    // Zeroed after deletion so that a refusal in CreateBuffer leaves no stale name for the
    // destructor. The old indices are gone and must be written again.
    if (mBuffer != 0) {
        glDeleteBuffers(1, &mBuffer);
        mBuffer = 0;
    }
    return CreateBuffer();
}

ZUResultEnum IndexBufferImplOSX::Lock()
{
    return gl_detail::MapBuffer(*this, GL_ELEMENT_ARRAY_BUFFER, mBuffer);
}

ZUResultEnum IndexBufferImplOSX::UnLock()
{
    return gl_detail::UnmapBuffer(*this, GL_ELEMENT_ARRAY_BUFFER, mBuffer);
}

ZUResultEnum IndexBufferImplOSX::CheckPointerIsValid()
{
    return mLocked && mData != nullptr ? 0 : 1;
}

} // namespace render
