#include "CountingRender.h"

#include "render/OpenGL/GLHeaders.h"

void CountingRender::StartCounting(bool inspect)
{
    mInspect = inspect;
    mCounts = DrawCounts();
}

void CountingRender::Inspect()
{
    Bindings now;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &now.texture);
    glGetIntegerv(GL_CURRENT_PROGRAM, &now.program);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &now.arrayBuffer);
    glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &now.elementBuffer);
    now.blend = glIsEnabled(GL_BLEND) ? 1 : 0;
    if (mCounts.draws > 1) {
        const bool texture = now.texture != mLast.texture;
        const bool state = now.program != mLast.program || now.arrayBuffer != mLast.arrayBuffer ||
                           now.elementBuffer != mLast.elementBuffer || now.blend != mLast.blend;
        mCounts.textureChanges += texture ? 1 : 0;
        mCounts.stateChanges += state ? 1 : 0;
        mCounts.changedDraws += texture || state ? 1 : 0;
    }
    mLast = now;
}

ZUResultEnum CountingRender::DoDraw(render::EPrimitiveType type, unsigned startVertex, unsigned primitiveCount)
{
    ++mCounts.draws;
    if (mInspect)
        Inspect();
    return RenderOSX::DoDraw(type, startVertex, primitiveCount);
}

ZUResultEnum CountingRender::DoDrawIndexed(render::EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                                           unsigned primitiveCount, unsigned minVertex, unsigned vertexCount)
{
    ++mCounts.draws;
    if (mInspect)
        Inspect();
    return RenderOSX::DoDrawIndexed(type, indexSize, startIndex, primitiveCount, minVertex, vertexCount);
}
