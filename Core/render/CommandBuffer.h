#pragma once
// The renderer's command store, reused for every frame. It grows by half its
// size (or by what a write needs plus a margin) and never shrinks, so a
// steady frame records without allocating.
#include "base/MemoryStream.h"

namespace render {

class CommandBuffer : public base::MemoryStream
{
public:
    static constexpr unsigned GROWTH_MARGIN = 1024; // bytes beyond a request

    CommandBuffer() = default;
    ~CommandBuffer() override = default;

    void SetSize(unsigned size, bool keep) override;
};

} // namespace render
