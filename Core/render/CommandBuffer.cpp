/*
 * Chooses how far the stream grows once a request exceeds its current size.
 */
#include "render/CommandBuffer.h"

namespace render {

void CommandBuffer::SetSize(unsigned size, bool keep)
{
    const unsigned current = GetSize();
    if (size <= current)
        return;
    // From 4096, a request for 5000 gives 6144, while one for 7000 gives 8024.
    const unsigned grown = static_cast<unsigned>(current * 1.5);
    base::MemoryStream::SetSize(grown > size ? grown : size + GROWTH_MARGIN, keep);
}

} // namespace render
