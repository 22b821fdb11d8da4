#pragma once
// A GL element buffer of 16-bit or 32-bit indices.
// Here over OpenGL through Mesa; the OSX suffix is a name only. Main thread
// only, with the window's context current.
#include "render/Buffer.h"

namespace render {

class RenderOSX;

class IndexBufferImplOSX : public IndexBufferImpl
{
public:
    explicit IndexBufferImplOSX(RenderOSX* render);
    ~IndexBufferImplOSX() override;

    // As for vertex buffers: 1 when mapped already or when mapping fails.
    ZUResultEnum Lock() override;
    ZUResultEnum UnLock() override;
    // A dynamic buffer gets a new GL buffer of its size.
    ZUResultEnum InitVolatileData() override;
    ZUResultEnum FreeVolatileData() override { return 0; }
    ZUResultEnum CheckPointerIsValid() override;
    ZUResultEnum Create(unsigned indexSize, unsigned count, bool dynamic) override;

    unsigned GetGLBuffer() const { return mBuffer; }
    bool IsDynamic() const { return mDynamic; }

private:
    ZUResultEnum CreateBuffer();

    unsigned mBuffer = 0;
    bool mDynamic = false;
};

} // namespace render
