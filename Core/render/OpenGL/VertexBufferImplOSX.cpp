/*
 * Allocates a GL vertex buffer without contents and records in a vertex array object how its bytes
 * are read, with one client array per attribute of the format. Create keeps the count and stride,
 * then CreateBuffer makes both GL objects from them. Vertices arrive later through Lock and
 * UnLock, which map and unmap that buffer, and CheckPointerIsValid tells whether a write pointer
 * exists at the moment.
 */
#include "render/OpenGL/VertexBufferImplOSX.h"

#include "render/OpenGL/BufferMapping.h"
#include "render/OpenGL/GLHeaders.h"

#include "base/Log.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/VertexTypes.h"

#include <cstdint>

namespace render {

namespace {

// Component counts per attribute kind, whatever the attribute record says.
constexpr GLint kPositionXYZ = 3;
constexpr GLint kPositionXYZW = 4;
constexpr GLint kColourBytes = 4;
constexpr GLint kSecondaryColourBytes = 3;
constexpr GLint kTexCoords = 2;

// With a buffer bound, GL takes the pointer argument as a byte offset into it, so an offset of 12
// is passed as the address value 12.
const void* Offset(unsigned bytes)
{
    return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(bytes));
}

// Needs the vertex array object and the buffer bound already: the pointer call stores the bound
// buffer along with the offset, and the enable goes into the same object.
void BindAttribute(const tagVertexVarInfo& var, GLsizei stride)
{
    const GLenum type = var.mGLType;
    switch (var.mKind) {
    case VERTEX_VAR_POSITION3:
        glVertexPointer(kPositionXYZ, type, stride, Offset(var.mOffset));
        glEnableClientState(GL_VERTEX_ARRAY);
        break;
    case VERTEX_VAR_POSITION4:
        glVertexPointer(kPositionXYZW, type, stride, Offset(var.mOffset));
        glEnableClientState(GL_VERTEX_ARRAY);
        break;
    case VERTEX_VAR_NORMAL:
        // No format has one; a normal would be three components.
        glNormalPointer(type, stride, Offset(var.mOffset));
        glEnableClientState(GL_NORMAL_ARRAY);
        break;
    case VERTEX_VAR_DIFFUSE:
        glColorPointer(kColourBytes, type, stride, Offset(var.mOffset));
        glEnableClientState(GL_COLOR_ARRAY);
        break;
    case VERTEX_VAR_SPECULAR:
        glSecondaryColorPointer(kSecondaryColourBytes, type, stride, Offset(var.mOffset));
        glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
        break;
    case VERTEX_VAR_TEXCOORD:
        glTexCoordPointer(kTexCoords, type, stride, Offset(var.mOffset));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        break;
    }
}

} // namespace

VertexBufferImplOSX::VertexBufferImplOSX(RenderOSX* render) : VertexBufferImpl(render) {}

VertexBufferImplOSX::~VertexBufferImplOSX()
{
    if (mVertexArray != 0)
        glDeleteVertexArrays(1, &mVertexArray);
    if (mBuffer != 0)
        glDeleteBuffers(1, &mBuffer);
}

// The fields are set first because CreateBuffer computes the byte size from mElementSize and
// mElementCount and takes the usage hint from mDynamic.
ZUResultEnum VertexBufferImplOSX::Create(const tagVertexTypeInfo& type, unsigned count, bool dynamic)
{
    mDynamic = dynamic;
    mElementCount = count;
    mElementSize = type.mStride;
    mVertexTypeId = type.mTypeId;
    return CreateBuffer(type);
}

ZUResultEnum VertexBufferImplOSX::CreateBuffer(const tagVertexTypeInfo& type)
{
    long bytes = 0;
    // Tested before any GL object is generated, so a refused size leaves both names at 0 and the
    // destructor has nothing to delete.
    if (!gl_detail::BufferBytes(mElementSize, mElementCount, bytes)) {
        LOG_LINE(L"OpenGL: no vertex buffer of %d elements of %d bytes: too large") % int(mElementCount) %
            int(mElementSize);
        return 1;
    }
    glGenBuffers(1, &mBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    // Null data only reserves the storage; its contents are undefined until written through a
    // mapping.
    glBufferData(GL_ARRAY_BUFFER, bytes, nullptr, mDynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);

    // The vertex array object stays bound, as after the platform's own.
    glGenVertexArrays(1, &mVertexArray);
    glBindVertexArray(mVertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    for (const tagVertexVarInfo& var : type.mVars)
        BindAttribute(var, static_cast<GLsizei>(type.mStride));
    return 0;
}

ZUResultEnum VertexBufferImplOSX::Lock()
{
    return gl_detail::MapBuffer(*this, GL_ARRAY_BUFFER, mBuffer);
}

ZUResultEnum VertexBufferImplOSX::UnLock()
{
    return gl_detail::UnmapBuffer(*this, GL_ARRAY_BUFFER, mBuffer);
}

ZUResultEnum VertexBufferImplOSX::CheckPointerIsValid()
{
    return mLocked && mData != nullptr ? 0 : 1;
}

} // namespace render
