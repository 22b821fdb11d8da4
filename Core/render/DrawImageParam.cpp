/*
 * Builds a textured quad for an image and records it as two indexed triangles. DoDraw reserves
 * cache space, derives corner positions and texture coordinates from the source rectangle, fills
 * the vertices and indices, and runs the transforms over them. It then binds buffers, shader and
 * image before drawing. Colour and tint come from the context at the time of the draw, not from
 * when the parameter was built.
 */
#include "render/DrawImageParam.h"

#include <utility>

#include "render/BufferCache.h"
#include "render/DrawParam.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/Render.h"
#include "render/Shader.h"
#include "render/VertexColor.h"
#include "render/VertexTypes.h"

namespace render {

namespace {

// Two triangles share a diagonal, so six indices refer to four vertices.
constexpr unsigned QUAD_VERTICES = 4;
constexpr unsigned QUAD_INDICES = 6;
constexpr unsigned QUAD_TRIANGLES = 2;

// Where the aligned edge starts for an extent of size.
float AlignedStart(int align, float size)
{
    switch (align) {
    case DrawImageParam::ALIGN_END: return -size;
    // A width of 64 starts at -32 and so ends at 32, with the origin in the middle.
    case DrawImageParam::ALIGN_CENTER: return -0.5f * size;
    default: return 0.0f;
    }
}

float Ratio(float part, float whole)
{
    // An image with a zero dimension yields coordinate 0 instead of a division by zero.
    return whole != 0.0f ? part / whole : 0.0f;
}

} // namespace

DrawImageParam::DrawImageParam(Graphics* g, Image* image) : GraphicsFriend(g), mImage(image)
{
    // The size is read once here, so assigning another mImage later leaves the old source
    // rectangle in place. With a null image the rectangle keeps its default and DoDraw returns 1.
    if (image)
        mSrcRect = math::Rect<float>(0.0f, 0.0f, static_cast<float>(image->mWidth), static_cast<float>(image->mHeight));
}

ZUResultEnum DrawImageParam::DoDraw(DrawParam* outer)
{
    Graphics* g = mGraphics;
    if (!mImage || !g || !mRender || !g->mShaderTex)
        return 1;
    BufferDoubleCache<VertexBuffer<SVertex2D>>* vertexCache = mRender->GetVertexCache<SVertex2D>();
    BufferDoubleCache<IndexBuffer<unsigned short>>* indexCache = mRender->GetIndexCache16();
    if (!vertexCache || !indexCache)
        return 1;
    SVertex2D* v = nullptr;
    unsigned short* indices = nullptr;
    BufferDrawInfo<VertexBuffer<SVertex2D>> vertexInfo;
    BufferDrawInfo<IndexBuffer<unsigned short>> indexInfo;
    // The four vertices must be contiguous, since the indices below simply count up from the first
    // one. Nothing is written until both reservations have succeeded.
    ZUResultEnum result = vertexCache->GetNextPointerOnePiece(QUAD_VERTICES, v, vertexInfo);
    if (result != 0)
        return result;
    result = indexCache->GetNextPointerOnePiece(QUAD_INDICES, indices, indexInfo);
    if (result != 0)
        return result;

    // The quad is as large as the source rectangle, one unit per image pixel; any other size comes
    // from the transforms.
    const float w = mSrcRect.width;
    const float h = mSrcRect.height;
    const float x0 = AlignedStart(mAlignX, w);
    const float y0 = AlignedStart(mAlignY, h);
    const float imageW = static_cast<float>(mImage->mWidth);
    const float imageH = static_cast<float>(mImage->mHeight);
    // For an image 256 wide, a source x of 64 and width of 64 give u from 0.25 to 0.5.
    float uL = Ratio(mSrcRect.x, imageW);
    float uR = Ratio(mSrcRect.x + w, imageW);
    float vT = Ratio(mSrcRect.y, imageH);
    float vB = Ratio(mSrcRect.y + h, imageH);
    // Flipping swaps texture coordinates and leaves positions alone, so the picture is mirrored
    // within the same aligned area.
    if (mFlipX)
        std::swap(uL, uR);
    if (mFlipY)
        std::swap(vT, vB);
    // Into the atlas rectangle once per corner pair instead of per vertex.
    mImage->MapTexCoord(uL, vT);
    mImage->MapTexCoord(uR, vB);

    // Corners run top-left, top-right, bottom-right, bottom-left; the four arrays and the index
    // pattern must keep this same order.
    const float xs[QUAD_VERTICES] = {x0, x0 + w, x0 + w, x0};
    const float ys[QUAD_VERTICES] = {y0, y0, y0 + h, y0 + h};
    const float us[QUAD_VERTICES] = {uL, uR, uR, uL};
    const float vs[QUAD_VERTICES] = {vT, vT, vB, vB};
    const unsigned diff = PackVertexColor(g->mColor);
    const unsigned spec = PackTintWeight(g->mTintWeight);
    for (unsigned k = 0; k < QUAD_VERTICES; ++k) {
        v[k].pos = math::Point4(xs[k], ys[k], 0.0f, 1.0f);
        v[k].diff = diff;
        v[k].spec = spec;
        v[k].tutv = math::Point2<float>(us[k], vs[k]);
    }
    // Indices count from the start of the vertex buffer, not of this quad: a start of 8 gives 8,
    // 9, 10 and 8, 10, 11.
    const unsigned short s = static_cast<unsigned short>(vertexInfo.start);
    const unsigned short quad[QUAD_INDICES] = {
        s, static_cast<unsigned short>(s + 1), static_cast<unsigned short>(s + 2),
        s, static_cast<unsigned short>(s + 2), static_cast<unsigned short>(s + 3)};
    for (unsigned k = 0; k < QUAD_INDICES; ++k)
        indices[k] = quad[k];

    const tagVertexTypeInfo& type = SVertex2D::mTypeInfo;

    if (outer)
        outer->TransformVerts(v, type, QUAD_VERTICES);
    g->TransformVerts(v, type, QUAD_VERTICES);
    g->TransformVertsForDraw(v, type, QUAD_VERTICES);

    SetVB(vertexInfo.buffer->GetImpl());
    SetIB(indexInfo.buffer->GetImpl());
    SetShader(g->mShaderTex->GetImpl());
    result = SetExternalStateToRender();
    if (result != 0)
        return result;
    result = g->mShaderTex->SetImage(mImage);
    if (result != 0)
        return result;
    result = UpdateProjectionPtr(g->mShaderTex);
    if (result != 0)
        return result;
    return mRender->DrawIndexed(PRIMITIVE_TRIANGLE_LIST, indexInfo.start, QUAD_TRIANGLES, vertexInfo.start,
                                QUAD_VERTICES);
}

} // namespace render
