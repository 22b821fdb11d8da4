#include "CountingRender.h"

#include "render/OpenGL/GLHeaders.h"

#include <cstdio>
#include <vector>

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

void CountingRender::CountTriangles(render::EPrimitiveType type, unsigned primitiveCount)
{
    if (type == render::PRIMITIVE_TRIANGLE_LIST || type == render::PRIMITIVE_TRIANGLE_STRIP ||
        type == render::PRIMITIVE_TRIANGLE_FAN)
        mCounts.triangles += primitiveCount;
}

void CountingRender::BeginFragments()
{
    if (mQuery == 0)
        glGenQueries(1, &mQuery);
    glBeginQuery(GL_SAMPLES_PASSED, mQuery);
}

void CountingRender::EndFragments()
{
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint samples = 0;
    glGetQueryObjectuiv(mQuery, GL_QUERY_RESULT, &samples);
    mCounts.fragments += samples;
    if (mBlend == render::BLEND_ADDITIVE)
        mCounts.additiveFragments += samples;
}

ZUResultEnum CountingRender::DoSetBlend(render::EBlendType blend)
{
    if (blend == render::BLEND_NONE || blend == render::BLEND_ALPHA || blend == render::BLEND_ADDITIVE)
        mBlend = blend;
    return RenderOSX::DoSetBlend(blend);
}

ZUResultEnum CountingRender::DoDraw(render::EPrimitiveType type, unsigned startVertex, unsigned primitiveCount)
{
    ++mCounts.draws;
    if (!mInspect)
        return RenderOSX::DoDraw(type, startVertex, primitiveCount);
    Inspect();
    CountTriangles(type, primitiveCount);
    mCounts.vertices += GetElementsCount(type, primitiveCount);
    BeginFragments();
    const ZUResultEnum result = RenderOSX::DoDraw(type, startVertex, primitiveCount);
    EndFragments();
    return result;
}

ZUResultEnum CountingRender::DoDrawIndexed(render::EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                                           unsigned primitiveCount, unsigned minVertex, unsigned vertexCount)
{
    ++mCounts.draws;
    if (!mInspect)
        return RenderOSX::DoDrawIndexed(type, indexSize, startIndex, primitiveCount, minVertex, vertexCount);
    Inspect();
    CountTriangles(type, primitiveCount);
    mCounts.vertices += vertexCount;
    BeginFragments();
    const ZUResultEnum result =
        RenderOSX::DoDrawIndexed(type, indexSize, startIndex, primitiveCount, minVertex, vertexCount);
    EndFragments();
    return result;
}

ZUResultEnum CountingRender::DoPresent()
{
    if (!mShot.empty()) {
        const int width = int(GetViewWidth());
        const int height = int(GetViewHeight());
        std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
        if (std::FILE* file = std::fopen(mShot.c_str(), "wb")) {
            std::fprintf(file, "P6\n%d %d\n255\n", width, height);
            // GL's rows run bottom to top.
            for (int y = height - 1; y >= 0; --y)
                std::fwrite(rgb.data() + size_t(y) * size_t(width) * 3, 1, size_t(width) * 3, file);
            std::fclose(file);
        }
        mShot.clear();
    }
    return RenderOSX::DoPresent();
}
