/*
 * Turns vertices already in a buffer into one recorded draw. DoDraw works out the primitive count,
 * moves the vertices in place, binds shader and buffers through the inherited setters, then issues
 * an indexed or plain draw. Because the vertices themselves are changed, a second DoDraw on the
 * same memory would transform them again.
 */
#include "render/DrawCustomParam.h"

#include "render/DrawParam.h"
#include "render/Graphics.h"
#include "render/Render.h"
#include "render/Shader.h"

namespace render {

DrawCustomParam::DrawCustomParam(Graphics* g, EPrimitiveType prim, void* verts, const tagVertexTypeInfo& type,
                                 unsigned start, unsigned count, VertexBufferImpl* vb, Shader* shader)
    : GraphicsFriend(g), mPrimitive(prim), mVerts(verts), mVertexType(&type), mStartVertex(start),
      mVertexCount(count), mVB(vb), mShader(shader)
{
}

DrawCustomParam::DrawCustomParam(Graphics* g, EPrimitiveType prim, void* verts, const tagVertexTypeInfo& type,
                                 unsigned start, unsigned count, VertexBufferImpl* vb, unsigned startIndex,
                                 unsigned indexCount, IndexBufferImpl* ib, Shader* shader)
    : GraphicsFriend(g), mPrimitive(prim), mVerts(verts), mVertexType(&type), mStartVertex(start),
      mVertexCount(count), mVB(vb), mStartIndex(startIndex), mIndexCount(indexCount), mIB(ib), mShader(shader)
{
}

unsigned DrawCustomParam::PrimitiveCount(EPrimitiveType prim, unsigned n)
{
    switch (prim)
    {
    case PRIMITIVE_POINT_LIST:
        return n;
    case PRIMITIVE_LINE_LIST:
        return n / 2;
    case PRIMITIVE_LINE_STRIP:
        // The test comes before the subtraction because n is unsigned: 0 - 1 would wrap to a huge
        // count. Five points make four lines.
        return n >= 2 ? n - 1 : 0;
    case PRIMITIVE_TRIANGLE_LIST:
        return n / 3;
    case PRIMITIVE_TRIANGLE_STRIP:
    case PRIMITIVE_TRIANGLE_FAN:
        return n >= 3 ? n - 2 : 0;
    default:
        return 0;
    }
}

ZUResultEnum DrawCustomParam::DoDraw(DrawParam* outer)
{
    // Indices decide the count when there is an index buffer: 6 indices over 4 vertices make 2
    // triangles in a list. A nonzero count is kept, so later changes to the vertex or index count
    // do not alter it.
    if (mPrimitiveCount == 0)
        mPrimitiveCount = PrimitiveCount(mPrimitive, mIB ? mIndexCount : mVertexCount);
    // An empty draw succeeds before the pointer checks, even with null buffers.
    if (mPrimitiveCount == 0)
        return 0;
    Graphics* g = mGraphics;
    if (!g || !mRender || !mShader || !mVB || !mVerts)
        return 1;

    const tagVertexTypeInfo& type = *mVertexType;
    // The outer transform works in local space, so it must precede the context's own steps.
    if (outer)
        outer->TransformVerts(mVerts, type, mVertexCount);
    g->TransformVerts(mVerts, type, mVertexCount);
    g->TransformVertsForDraw(mVerts, type, mVertexCount);

    SetShader(mShader->GetImpl());
    ZUResultEnum result = UpdateProjectionPtr(mShader);
    if (result != 0)
        return result;
    SetVB(mVB);
    if (mIB)
        SetIB(mIB);
    result = SetExternalStateToRender();
    if (result != 0)
        return result;
    if (mIB)
        return mRender->DrawIndexed(mPrimitive, mStartIndex, mPrimitiveCount, mStartVertex, mVertexCount);
    return mRender->Draw(mPrimitive, mStartVertex, mPrimitiveCount);
}

} // namespace render
