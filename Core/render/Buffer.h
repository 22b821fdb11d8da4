#pragma once
// Abstract bases of every back-end vertex and index buffer. A buffer
// registers itself with its renderer for as long as it lives; while locked
// (mapped) mData is the write pointer and mUsed the elements handed out
// since the lock.
#include "base/ZUResultEnum.h"

namespace render {

class Render;
struct tagVertexTypeInfo;

class Buffer
{
public:
    explicit Buffer(Render* render);
    virtual ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Fails when already locked; maps, sets locked, used = 0.
    virtual ZUResultEnum Lock() = 0;
    // Fails when not locked; unmaps, clears locked, used and the pointer.
    virtual ZUResultEnum UnLock() = 0;
    virtual ZUResultEnum InitVolatileData() = 0;
    virtual ZUResultEnum FreeVolatileData() = 0;
    // 0 when the buffer's memory is mapped and may be written.
    virtual ZUResultEnum CheckPointerIsValid() = 0;

    // Null once the renderer has been destroyed.
    Render* mRender;
    unsigned mElementSize = 0; // bytes: the vertex stride, or the index size 2 or 4
    unsigned mElementCount = 0;
    bool mLocked = false;
    void* mData = nullptr;
    unsigned mUsed = 0;
};

class VertexBufferImpl : public Buffer
{
public:
    explicit VertexBufferImpl(Render* render) : Buffer(render) {}

    virtual ZUResultEnum Create(const tagVertexTypeInfo& type, unsigned count, bool dynamic) = 0;

    // Compared by the state cache to announce a change of vertex format.
    unsigned mVertexTypeId = 0;
};

class IndexBufferImpl : public Buffer
{
public:
    explicit IndexBufferImpl(Render* render) : Buffer(render) {}

    virtual ZUResultEnum Create(unsigned indexSize, unsigned count, bool dynamic) = 0;
};

} // namespace render
