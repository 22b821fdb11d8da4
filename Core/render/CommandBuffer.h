#pragma once
// The renderer's command store, reused for every frame. It grows by half its
// size (or by what a write needs plus a margin) and never shrinks, so a
// steady frame records without allocating.
#include "base/MemoryStream.h"
#include "base/ZUResultEnum.h"

namespace render {

namespace detail {

// The fields of the command stream, written and read only through these two:
// a value's own bytes, host order, unaligned (the format is at the head of
// RenderCommands.cpp). 1 on a short write or read.
template <typename T>
ZUResultEnum WriteValue(base::Stream* stream, const T& value)
{
    return stream->Write(&value, sizeof(T)) == sizeof(T) ? 0 : 1;
}

template <typename T>
ZUResultEnum ReadValue(base::Stream* stream, T& value)
{
    return stream->Read(&value, sizeof(T)) == sizeof(T) ? 0 : 1;
}

} // namespace detail

class CommandBuffer : public base::MemoryStream
{
public:
    static constexpr unsigned GROWTH_MARGIN = 1024; // bytes beyond a request

    CommandBuffer() = default;
    ~CommandBuffer() override = default;

    void SetSize(unsigned size, bool keep) override;
};

} // namespace render
