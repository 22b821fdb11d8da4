#pragma once
// A GL vertex buffer with a vertex array object that captures its format as
// fixed-function client arrays (position, colour, secondary colour, texture
// coordinates), so that binding the buffer for a draw is one call.
// Here over OpenGL through Mesa; the OSX suffix is a name only. Main thread
// only, with the window's context current.
#include "render/Buffer.h"

namespace render {

class RenderOSX;

class VertexBufferImplOSX : public VertexBufferImpl
{
public:
    explicit VertexBufferImplOSX(RenderOSX* render);
    // Deletes the vertex array object, then the buffer.
    ~VertexBufferImplOSX() override;

    // 1 when already mapped, or when the driver gives no memory (the buffer
    // then stays unmapped, so no write pointer is ever handed out).
    ZUResultEnum Lock() override;
    // 1 when not mapped.
    ZUResultEnum UnLock() override;
    ZUResultEnum InitVolatileData() override { return 0; }
    ZUResultEnum FreeVolatileData() override { return 0; }
    ZUResultEnum CheckPointerIsValid() override;
    // 1 for a size that does not fit the GL size type.
    ZUResultEnum Create(const tagVertexTypeInfo& type, unsigned count, bool dynamic) override;

    unsigned GetGLBuffer() const { return mBuffer; }
    unsigned GetVertexArray() const { return mVertexArray; }
    bool IsDynamic() const { return mDynamic; }

private:
    ZUResultEnum CreateBuffer(const tagVertexTypeInfo& type);

    unsigned mBuffer = 0;
    unsigned mVertexArray = 0;
    bool mDynamic = false;
};

} // namespace render
