/*
 * Enters a buffer with its renderer and removes it again, unless mRender is null.
 */
#include "render/Buffer.h"

#include "render/Render.h"

namespace render {

Buffer::Buffer(Render* render) : mRender(render)
{
    if (mRender)
        mRender->AddBuffer(this);
}

Buffer::~Buffer()
{
    if (mRender)
        mRender->RemoveBuffer(this);
}

} // namespace render
