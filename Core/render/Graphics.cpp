/*
 * Keeps the drawing state of one target, the screen or an image, and turns calls into pending
 * draws. Changes to mState raise mStateChanged, which SetExternalStateToRender passes to the
 * renderer and lowers on success. Geometry goes into the renderer's frame caches at the call
 * itself, in the current colour, whereas images, text and particles leave as parameters that are
 * still to be drawn. A context on an image may have to open the scene itself; it then also closes
 * it and replays the recorded commands when it is destroyed.
 */
#include "render/Graphics.h"

#include "Resource/ResPtr.h"
#include "math/Transform3D.h"
#include "render/BufferCache.h"
#include "render/Image.h"
#include "render/Render.h"
#include "render/Shader.h"
#include "render/Texture.h"
#include "render/VertexColor.h"
#include "render/VertexTypes.h"

namespace render {

namespace {

// The two overloads let GeometryDraw take flat and spatial points with one body; flat points lie
// at z 0.
float ZOf(const math::Point2<float>&)
{
    return 0.0f;
}

float ZOf(const math::Point3& p)
{
    return p.z;
}

// The scale that maps size onto target; 0 for an empty source.
float ScaleTo(float target, float size)
{
    return size != 0.0f ? target / size : 0.0f;
}

} // namespace

// --- GraphicsFriend

void GraphicsFriend::SetGraphics(Graphics* g)
{
    // mState points into the context, so a friend must not be used after its context is gone.
    // mRender is a copy taken now, and this has to be called again if the context gets its
    // renderer later.
    mGraphics = g;
    mState = g ? &g->mState : nullptr;
    mRender = g ? g->mRender : nullptr;
}

// For bound friends only: this, SetVB and SetIB go straight through mState and mGraphics. They
// raise the flag even when the value is the same as before.
void GraphicsFriend::SetShader(ShaderImpl* impl)
{
    mState->mShader = impl;
    mGraphics->mStateChanged = true;
}

void GraphicsFriend::SetVB(VertexBufferImpl* vb)
{
    mState->mVertexBuffer = vb;
    mGraphics->mStateChanged = true;
}

void GraphicsFriend::SetIB(IndexBufferImpl* ib)
{
    mState->mIndexBuffer = ib;
    mGraphics->mStateChanged = true;
}

ZUResultEnum GraphicsFriend::SetExternalStateToRender()
{
    if (!mRender || !mGraphics)
        return 1;
    const ZUResultEnum result = mRender->SetExternalState(mState, mGraphics->mStateChanged);
    // After a failure the flag stays up, so the next draw offers the state as changed again.
    if (result == 0)
        mGraphics->mStateChanged = false;
    return result;
}

ZUResultEnum GraphicsFriend::UpdateProjectionPtr(Shader* shader)
{
    if (!shader || !mGraphics)
        return 1;
    return shader->SetProjectionMatrixPtr(mGraphics->GetProjectionPtr());
}

ZUResultEnum GraphicsFriend::TransformVerts(void* verts, const tagVertexTypeInfo& type, unsigned count)
{
    // An unbound friend has no transform to apply, which counts as success; measuring text without
    // a context relies on such cases passing.
    return mGraphics ? mGraphics->TransformVerts(verts, type, count) : 0;
}

ZUResultEnum GraphicsFriend::TransformVertsForDraw(void* verts, const tagVertexTypeInfo& type, unsigned count)
{
    return mGraphics ? mGraphics->TransformVertsForDraw(verts, type, count) : 0;
}

// --- Graphics

Graphics::Graphics(Render* render) : mRender(render)
{
    // Fetches the default shaders from mRender, which the initialiser list has already set.
    InitDefaults();
    mState.mTargetInfo = mRender->GetScreenTargetInfo();
}

// The image and its texture must both exist, as the renderer is reached through them before the
// body runs.
Graphics::Graphics(RenderTargetImage* image) : mRender(image->GetTexture()->mRender), mTargetImage(image)
{
    // Inside a scene that is already open the context only records, and leaves closing to whoever
    // opened it. mOwnsScene remembers which case applies for Flush and the destructor.
    if (!mRender->IsInScene())
    {
        mRender->BeginScene();
        mOwnsScene = true;
    }
    InitDefaults();
    // Scale and offset are copied, so later changes to the image's values do not reach this
    // context. The projection is different: GetProjectionPtr points at the image's own matrix.
    RenderState::RenderTargetInfo& target = mState.mTargetInfo;
    target.mTarget = image->GetTexture();
    target.mScaleX = image->mTargetScaleX;
    target.mScaleY = image->mTargetScaleY;
    target.mOffsetX = image->mTargetOffsetX;
    target.mOffsetY = image->mTargetOffsetY;
}

// The copy starts with its state marked as changed, so its first draw does not rely on what the
// original has sent. It never owns the scene, or two destructors would each end it.
Graphics::Graphics(const Graphics& other)
    : mRender(other.mRender), mTargetImage(other.mTargetImage), mShaderGeom(other.mShaderGeom),
      mShaderTex(other.mShaderTex), mState(other.mState), mStateChanged(true), mFont(other.mFont),
      mColorizeType(other.mColorizeType), mColor(other.mColor), mTintWeight(other.mTintWeight),
      mTransform(other.mTransform), mOwnsScene(false)
{
}

Graphics::~Graphics()
{
    // The scene ends before the replay for the reason given in Flush, but is not opened again.
    if (mOwnsScene)
    {
        mRender->EndScene();
        mRender->ExecuteCommandsBuffer();
    }
}

void Graphics::InitDefaults()
{
    // SetColorizeType returns early for the type already set, so mColorizeType must start as
    // something other than COLORIZE_MULTIPLY for the textured shader to be fetched here.
    SetShaderGeom(nullptr);
    SetColorizeType(COLORIZE_MULTIPLY);
    SetBlend(BLEND_ALPHA);
}

ZUResultEnum Graphics::Flush()
{
    // Without a scene of its own the context draws nothing now: its commands wait for the owner of
    // the scene.
    if (!mOwnsScene)
        return 0;
    // The frame caches stay mapped while a scene is open, and nothing can be
    // drawn from mapped buffers: the scene is closed for the replay and
    // opened again for what follows.
    ZUResultEnum result = mRender->EndScene();
    const ZUResultEnum replayed = mRender->ExecuteCommandsBuffer();
    // The first failure is the one returned, but the later steps run regardless. BeginScene in
    // particular must be tried, since later draws and the destructor's EndScene count on an open
    // scene.
    if (result == 0)
        result = replayed;
    const ZUResultEnum begun = mRender->BeginScene();
    if (result == 0)
        result = begun;
    // The next draw must send its state afresh after the scene was reopened.
    mStateChanged = true;
    return result;
}

ZUResultEnum Graphics::SetShaderGeom(Shader* shader)
{
    // Null asks for the renderer's default. If that cannot be had, the previous shader stays in
    // place.
    if (shader)
    {
        mShaderGeom = shader;
        return 0;
    }
    resource::ResPtr<Shader> defaultShader;
    const ZUResultEnum result = mRender->GetDefaultShaderGeom(defaultShader);
    if (result != 0)
        return result;
    // The renderer keeps its default shaders alive.
    mShaderGeom = defaultShader.Get();
    return 0;
}

ZUResultEnum Graphics::SetColorizeType(EColorizeType type)
{
    if (type == mColorizeType)
        return 0;
    resource::ResPtr<ShaderTextured> shader;
    ZUResultEnum result = 0;
    if (type == COLORIZE_TINT)
    {
        mColorizeType = type;
        result = mRender->GetDefaultShaderTexTint(shader);
    }
    else if (type == COLORIZE_MULTIPLY)
    {
        mColorizeType = type;
        result = mRender->GetDefaultShaderTexMult(shader);
    }
    else
    {
        // COLORIZE_CUSTOM ends here without effect: a custom shader comes in through SetShaderTex,
        // which sets that type itself.
        return 0;
    }
    if (result != 0)
        return result;
    mShaderTex = shader.Get();
    return 0;
}

ZUResultEnum Graphics::SetShaderTex(ShaderTextured* shader)
{
    // Set even for null, where the multiply shader is used. With the type at custom, a later
    // SetColorizeType with multiply or tint passes its equality test and replaces this shader.
    mColorizeType = COLORIZE_CUSTOM;
    if (shader)
    {
        mShaderTex = shader;
        return 0;
    }
    resource::ResPtr<ShaderTextured> defaultShader;
    const ZUResultEnum result = mRender->GetDefaultShaderTexMult(defaultShader);
    if (result != 0)
        return result;
    mShaderTex = defaultShader.Get();
    return 0;
}

ZUResultEnum Graphics::SetBlend(EBlendType blend)
{
    mState.mBlend = blend;
    mStateChanged = true;
    return 0;
}

// The colour is not part of mState, so no flag is raised. GeometryDraw and FillRect pack it into
// their vertices as they write them, so a change affects only geometry made afterwards.
void Graphics::SetColor(const Color& color)
{
    mColor = color;
}

void Graphics::SetColor(float r, float g, float b, float a)
{
    mColor = Color(r, g, b, a);
}

void Graphics::SetScissorRect(const math::Rect<float>& rect)
{
    mState.mScissorEnable = true;
    mState.mScissorRect = rect;
    mStateChanged = true;
}

void Graphics::ClearScissorRect()
{
    // The rectangle itself stays in mState; only the switch is turned off.
    mState.mScissorEnable = false;
    mStateChanged = true;
}

ZUResultEnum Graphics::Clear(unsigned flags, const Color& color, float depth, unsigned stencil)
{
    // The target is set first, because the renderer may still be on the one another context used.
    mRender->SetRenderTargetFromExternalState(&mState);
    return mRender->Clear(flags, color, depth, stencil);
}

const math::Matrix4* Graphics::GetProjectionPtr() const
{
    // An image target has a projection of its own; the screen uses the renderer's. The caller gets
    // the address of the live matrix.
    if (mTargetImage)
        return &mTargetImage->mProjection;
    return &mRender->GetProjection();
}

ZUResultEnum Graphics::TransformVerts(void* verts, const tagVertexTypeInfo& type, unsigned count)
{
    // No transform set means the vertices stay as they are.
    if (mTransform)
        Transform3DVertices(verts, type, count, *mTransform);
    return 0;
}

ZUResultEnum Graphics::TransformVertsForDraw(void* verts, const tagVertexTypeInfo& type, unsigned count)
{
    // The recorded convention puts pixel centres at whole coordinates; the
    // OpenGL back end's projections shift the half pixel back.
    for (unsigned k = 0; k < count; ++k)
    {
        float* p = detail::VertexPosition(verts, type, k);
        p[0] += -0.5f;
        p[1] += -0.5f;
        p[2] = 0.0f;
    }
    return 0;
}

// --- images

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(Image* image)
{
    return DrawUntransformedParam<DrawImageParam>(DrawImageParam(this, image));
}

DrawUntransformedParam<DrawImageParam> Graphics::DrawImage(Image* image, const math::Rect<float>& src)
{
    DrawImageParam param(this, image);
    param.mSrcRect = src;
    return DrawUntransformedParam<DrawImageParam>(param);
}

DrawTransform2DParam<DrawImageParam> Graphics::DrawImageDst(Image* image, const math::Rect<float>& dst)
{
    DrawImageParam param(this, image);
    math::Transform2D t;
    // The size comes from the source rectangle the parameter was built with. Scaling precedes the
    // move so that the destination's corner is not scaled: a 64 by 32 source drawn to 128 by 32 at
    // (100, 50) is scaled by 2 and 1, and its far corner lands at (228, 82).
    t.Scale(ScaleTo(dst.width, param.mSrcRect.width), ScaleTo(dst.height, param.mSrcRect.height));
    t.Translate(dst.x, dst.y);
    return DrawUntransformedParam<DrawImageParam>(param).Transform(t);
}

DrawTransform2DParam<DrawImageParam> Graphics::DrawImageDst(Image* image, const math::Rect<float>& src,
                                                            const math::Rect<float>& dst)
{
    DrawImageParam param(this, image);
    // Replaces the parameter's source rectangle, so the drawn part and the size used for the scale
    // agree.
    param.mSrcRect = src;
    math::Transform2D t;
    t.Scale(ScaleTo(dst.width, src.width), ScaleTo(dst.height, src.height));
    t.Translate(dst.x, dst.y);
    return DrawUntransformedParam<DrawImageParam>(param).Transform(t);
}

// --- text

DrawUntransformedParam<DrawTextParam> Graphics::WriteString(const std::wstring& text)
{
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, text));
}

DrawUntransformedParam<DrawTextParam> Graphics::WriteWordWrapped(const std::wstring& text, float width)
{
    return DrawUntransformedParam<DrawTextParam>(DrawTextParam(this, text).Wrapped(width));
}

DrawUntransformedParam<DrawTextParam> Graphics::WriteParagraphs(const std::wstring& text, float width, float indent,
                                                                EJustification justification, bool perLetter)
{
    return DrawUntransformedParam<DrawTextParam>(
        DrawTextParam(this, text).Paragraphs(width, indent, justification, perLetter));
}

// --- particles

DrawUntransformedParam<DrawParticlesParam> Graphics::DrawParticles(ParticleEmitter* emitter)
{
    // A null emitter is accepted here; DoDraw reports it with a result of 1.
    return DrawUntransformedParam<DrawParticlesParam>(DrawParticlesParam(this, emitter));
}

// --- geometry

template <typename Pt>
DrawUntransformedParam<DrawCustomParam> Graphics::GeometryDraw(EPrimitiveType prim, const Pt* points, unsigned n,
                                                               bool closeLoop)
{
    const tagVertexTypeInfo& type = SVertexGeom::mTypeInfo;
    // A closed outline repeats its first point at the end: four corners give five vertices and so
    // four lines, the fifth vertex being points[0] again. With no points nothing is added.
    const unsigned total = n + (closeLoop && n > 0 ? 1 : 0);
    BufferDoubleCache<VertexBuffer<SVertexGeom>>* cache = mRender->GetVertexCache<SVertexGeom>();
    SVertexGeom* verts = nullptr;
    BufferDrawInfo<VertexBuffer<SVertexGeom>> info;
    // The count is tested before the cache is asked, so a shape too small for one primitive takes
    // no space. Failures return a draw with no vertices, which callers can still chain calls on.
    if (!points || DrawCustomParam::PrimitiveCount(prim, total) == 0 || !cache ||
        cache->GetNextPointerOnePiece(total, verts, info) != 0)
    {
        return DrawUntransformedParam<DrawCustomParam>(
            DrawCustomParam(this, prim, nullptr, type, 0, 0, nullptr, mShaderGeom));
    }
    // Packed once, as the whole shape has one colour.
    const unsigned color = PackVertexColor(mColor);
    for (unsigned k = 0; k < total; ++k)
    {
        const Pt& p = points[k < n ? k : 0];
        verts[k].pos = math::Point3(p.x, p.y, ZOf(p));
        verts[k].diff = color;
    }
    return DrawUntransformedParam<DrawCustomParam>(
        DrawCustomParam(this, prim, verts, type, info.start, total, info.buffer->GetImpl(), mShaderGeom));
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawLine(const math::Point2<float>& a, const math::Point2<float>& b)
{
    const math::Point2<float> points[2] = {a, b};
    // Not closed: a line list takes vertices in pairs, and a repeated first point would be left
    // over.
    return GeometryDraw(PRIMITIVE_LINE_LIST, points, 2, false);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawLine(const math::Point3& a, const math::Point3& b)
{
    const math::Point3 points[2] = {a, b};
    return GeometryDraw(PRIMITIVE_LINE_LIST, points, 2, false);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawRect(const math::Rect<float>& r)
{
    // Goes round the edge, so consecutive points are joined by sides and not diagonals. For x 10,
    // y 20, width 30 and height 40 the corners are (10, 20), (40, 20), (40, 60) and (10, 60).
    const math::Point2<float> corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    return GeometryDraw(PRIMITIVE_LINE_STRIP, corners, 4, true);
}

DrawUntransformedParam<DrawCustomParam> Graphics::FillRect(const math::Rect<float>& r)
{
    // Written as an indexed triangle list, the form DrawWindow holds, and not through
    // GeometryDraw, which makes draws without indices.
    const tagVertexTypeInfo& type = SVertexGeom::mTypeInfo;
    BufferDoubleCache<VertexBuffer<SVertexGeom>>* vertexCache = mRender->GetVertexCache<SVertexGeom>();
    BufferDoubleCache<IndexBuffer<unsigned short>>* indexCache = mRender->GetIndexCache16();
    SVertexGeom* verts = nullptr;
    unsigned short* indices = nullptr;
    BufferDrawInfo<VertexBuffer<SVertexGeom>> vertexInfo;
    BufferDrawInfo<IndexBuffer<unsigned short>> indexInfo;
    // The tests run left to right: neither cache is used when one is null, and index space is
    // taken only once the vertices have theirs.
    if (!vertexCache || !indexCache || vertexCache->GetNextPointerOnePiece(4, verts, vertexInfo) != 0 ||
        indexCache->GetNextPointerOnePiece(6, indices, indexInfo) != 0)
    {
        return DrawUntransformedParam<DrawCustomParam>(
            DrawCustomParam(this, PRIMITIVE_TRIANGLE_LIST, nullptr, type, 0, 0, nullptr, mShaderGeom));
    }
    const unsigned color = PackVertexColor(mColor);
    const math::Point2<float> corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (unsigned k = 0; k < 4; ++k)
    {
        verts[k].pos = math::Point3(corners[k].x, corners[k].y, 0.0f);
        verts[k].diff = color;
    }
    // Indices count from the start of the vertex buffer, not of this rectangle: with start 8 the
    // triangles are 8, 9, 10 and 8, 10, 11. They have 16 bits, so start may be at most 65532 for
    // start + 3 to fit.
    const unsigned short s = static_cast<unsigned short>(vertexInfo.start);
    const unsigned short quad[6] = {s, static_cast<unsigned short>(s + 1), static_cast<unsigned short>(s + 2),
                                    s, static_cast<unsigned short>(s + 2), static_cast<unsigned short>(s + 3)};
    for (unsigned k = 0; k < 6; ++k)
        indices[k] = quad[k];
    return DrawUntransformedParam<DrawCustomParam>(
        DrawCustomParam(this, PRIMITIVE_TRIANGLE_LIST, verts, type, vertexInfo.start, 4,
                        vertexInfo.buffer->GetImpl(), indexInfo.start, 6, indexInfo.buffer->GetImpl(), mShaderGeom));
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawConvexPolygon(const math::Point2<float>* points, unsigned n)
{
    // Only the outline is drawn, so this works for concave shapes too.
    return GeometryDraw(PRIMITIVE_LINE_STRIP, points, n, true);
}

DrawUntransformedParam<DrawCustomParam> Graphics::DrawConvexPolygon(const math::Point3* points, unsigned n)
{
    return GeometryDraw(PRIMITIVE_LINE_STRIP, points, n, true);
}

DrawUntransformedParam<DrawCustomParam> Graphics::FillConvexPolygon(const math::Point2<float>* points, unsigned n)
{
    // Every triangle of the fan shares the first point: five points give 0-1-2, 0-2-3 and 0-3-4.
    // That is why the polygon must be convex, as a concave one could be filled outside its
    // outline. The fan closes itself, so no point is repeated.
    return GeometryDraw(PRIMITIVE_TRIANGLE_FAN, points, n, false);
}

DrawUntransformedParam<DrawCustomParam> Graphics::FillConvexPolygon(const math::Point3* points, unsigned n)
{
    return GeometryDraw(PRIMITIVE_TRIANGLE_FAN, points, n, false);
}

} // namespace render
