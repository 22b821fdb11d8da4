/*
 * Carries out the renderer's steps as direct OpenGL calls on the context of a MacGLView.
 * InitRender makes the view, checks the context and reads its limits before handing over to the
 * base class; the Create calls build shaders and buffers, and the Do calls bind state, draw and
 * present. Draws also feed Pace, which on one software rasteriser uses fences to bound the queued
 * work until DoPresent clears the count. The GL calls need the view's context current, which
 * DoBeginScene sees to for each scene.
 */
#include "render/OpenGL/RenderOSX.h"

#include "render/OpenGL/GLHeaders.h"
#include "render/OpenGL/GLSupport.h"
#include "render/OpenGL/IndexBufferImplOSX.h"
#include "render/OpenGL/MacGLView.h"
#include "render/OpenGL/ShaderImplOSX.h"
#include "render/OpenGL/TextureOSX.h"
#include "render/OpenGL/VertexBufferImplOSX.h"

#include "App/AppLog.h"
#include "base/StringConvert.h"
#include "math/Truncate.h"

#include <cstdint>
#include <cstring>
#include <memory>

namespace render {

namespace {

// The view searches this list up to kPFAEnd, so the end mark must stay last.
const int kViewAttributes[] = {MacGLView::kPFADoubleBuffer, MacGLView::kPFAEnd};

constexpr unsigned kIndexSizeByte = 1;
constexpr unsigned kIndexSizeInt = 4;

// A renderer that cannot start ends the program: the user must see why.
// From the recorded convention (pixel centres at whole coordinates) to
// OpenGL's (at .5).
constexpr float kPixelCentreShift = 0.5f;

void LogFailure(const std::string& text)
{
    app::ReportStartUpError(base::StringToWString(text, base::SE_UTF8));
}

} // namespace

RenderOSX::RenderOSX()
{
    mResetStateOnBeginScene = true;
    mReapplyStateOnTargetChange = true;
    // DoSetRenderTarget replaces the scissor box with the whole target, so a scissor set earlier
    // has to be applied again after it.
    mReapplyScissorOnTargetChange = true;
    // Crowded frames alternate few states; drawing them together is most of
    // what a software rasteriser can be spared.
    mReorderDraws = true;
}

RenderOSX::~RenderOSX()
{
    // GL deletes names in whichever context is current, so the view's own context must be current
    // before fences and resources go.
    if (mView != nullptr)
        mView->MakeCurrent();
    EndPacing();
    UnloadResources();
    // What the base class still deletes lets go of nothing through here.
    mView = nullptr;
}

ZUResultEnum RenderOSX::InitRender(app::Window* window, const RenderInitParam& param)
{
    mWindow = window;
    mViewWidth = param.mWidth;
    mViewHeight = param.mHeight;
    if (window == nullptr)
        return 1;
    // A second call keeps the view and its context and only repeats the checks and limits below.
    if (mView == nullptr) {
        mView = new MacGLView(
            math::Rect<float>(0.0f, 0.0f, static_cast<float>(param.mWidth), static_cast<float>(param.mHeight)),
            kViewAttributes);
        // Placing the view in the window is what creates the context, so MakeCurrent can only
        // succeed after this.
        app::SetContentView(window, mView);
    }
    if (!mView->MakeCurrent()) {
        LogFailure("OpenGL: no context could be made for the window");
        return 1;
    }
    const GLSupport support = GLSupport::Query();
    if (!support.IsEnough()) {
        LogFailure(support.Describe());
        return 1;
    }
    // Only a rasteriser that bins ahead of its threads queues a frame; on
    // softpipe a fence in mid-frame even changes what later draws blend with.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    mSync = support.mSync && renderer != nullptr && std::strstr(renderer, "llvmpipe") != nullptr;

    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    mMaxTextureWidth = static_cast<unsigned>(maxSize);
    mMaxTextureHeight = static_cast<unsigned>(maxSize);
    // Kept as the framebuffer to go back to when a scene starts, a render target is left or the
    // state is reset.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &mDefaultFramebuffer);
    // Left for last, so that the base class starts with a current context, the texture limits and
    // the default framebuffer in place.
    return Render::InitRender(window, param);
}

// Only records values and makes no GL call. mViewHeight also serves the vertical flip in
// DoConvertScissorRect, so it must match the projection's height.
ZUResultEnum RenderOSX::SwitchScreenMode(const RenderInitParam& param)
{
    mViewWidth = param.mWidth;
    mViewHeight = param.mHeight;
    mScreenScaleX = param.mScaleX;
    mScreenScaleY = param.mScaleY;
    mScreenOffsetX = param.mOffsetX;
    mScreenOffsetY = param.mOffsetY;
    if (param.mBuildOrthoProjection)
        BuildOrthoProjectionMatrix(static_cast<float>(param.mWidth), static_cast<float>(param.mHeight), false,
                                   mProjection);
    else
        mProjection = param.mProjection;
    return 0;
}

ZUResultEnum RenderOSX::BuildOrthoProjectionMatrix(float width, float height, bool forTarget, math::Matrix4& out)
{
    Projection(width, height, forTarget, out);
    return 0;
}

void RenderOSX::Projection(float width, float height, bool forTarget, math::Matrix4& out)
{
    // The half-pixel shift puts a recorded centre at 10 onto OpenGL's centre at 10.5; without it,
    // edges and texels would fall between pixels.
    out.BuildProjectionMatrixOrtho2D(width, height, forTarget, kPixelCentreShift);
}

ZUResultEnum RenderOSX::CreateTexture(Texture*& out)
{
    out = new TextureOSX(this);
    return 0;
}

// On failure the half-made program is deleted and out is left untouched, so callers must go by the
// result and not by out.
ZUResultEnum RenderOSX::MakeProgram(const char* vertexSource, const char* pixelSource, ShaderImpl*& out)
{
    std::unique_ptr<ShaderImplOSX> program(new ShaderImplOSX(this));
    const ZUResultEnum result = program->Init(vertexSource, pixelSource);
    if (result != 0)
        return result;
    out = program.release();
    return 0;
}

ZUResultEnum RenderOSX::CreateShaderImpl(const std::string& vertexSource, const std::string& pixelSource,
                                         ShaderImpl*& out)
{
    return MakeProgram(vertexSource.c_str(), pixelSource.c_str(), out);
}

ZUResultEnum RenderOSX::CreateShaderDefaultGeomImpl(ShaderImpl*& out)
{
    return MakeProgram(ShaderImplOSX::kGeomVertexSource, ShaderImplOSX::kGeomPixelSource, out);
}

ZUResultEnum RenderOSX::CreateShaderDefaultTexMultImpl(ShaderImpl*& out)
{
    return MakeProgram(ShaderImplOSX::kTexMultVertexSource, ShaderImplOSX::kTexMultPixelSource, out);
}

ZUResultEnum RenderOSX::CreateShaderDefaultTexTintImpl(ShaderImpl*& out)
{
    return MakeProgram(ShaderImplOSX::kTexTintVertexSource, ShaderImplOSX::kTexTintPixelSource, out);
}

ZUResultEnum RenderOSX::CreateVertexBufferImpl(const tagVertexTypeInfo& type, unsigned count, bool dynamic,
                                               VertexBufferImpl*& out)
{
    std::unique_ptr<VertexBufferImplOSX> buffer(new VertexBufferImplOSX(this));
    const ZUResultEnum result = buffer->Create(type, count, dynamic);
    if (result != 0)
        return result;
    out = buffer.release();
    return 0;
}

ZUResultEnum RenderOSX::CreateIndexBufferImpl(unsigned indexSize, unsigned count, bool dynamic, IndexBufferImpl*& out)
{
    // Owned here until Create succeeds, as in CreateVertexBufferImpl: a failed buffer is deleted,
    // a good one passes to the caller through out.
    std::unique_ptr<IndexBufferImplOSX> buffer(new IndexBufferImplOSX(this));
    const ZUResultEnum result = buffer->Create(indexSize, count, dynamic);
    if (result != 0)
        return result;
    out = buffer.release();
    return 0;
}

// This cast and the three below are unchecked: they hold only for objects of this back end's own
// classes.
TextureOSX* RenderOSX::CastTexture(Texture* t)
{
    return static_cast<TextureOSX*>(t);
}

ShaderImplOSX* RenderOSX::CastShaderImpl(ShaderImpl* s)
{
    return static_cast<ShaderImplOSX*>(s);
}

VertexBufferImplOSX* RenderOSX::CastVertexBufferImpl(VertexBufferImpl* b)
{
    return static_cast<VertexBufferImplOSX*>(b);
}

IndexBufferImplOSX* RenderOSX::CastIndexBufferImpl(IndexBufferImpl* b)
{
    return static_cast<IndexBufferImplOSX*>(b);
}

unsigned RenderOSX::ConvertPrimitiveType(EPrimitiveType type)
{
    switch (type) {
    case PRIMITIVE_POINT_LIST: return GL_POINTS;
    case PRIMITIVE_LINE_LIST: return GL_LINES;
    case PRIMITIVE_LINE_STRIP: return GL_LINE_STRIP;
    case PRIMITIVE_TRIANGLE_LIST: return GL_TRIANGLES;
    case PRIMITIVE_TRIANGLE_STRIP: return GL_TRIANGLE_STRIP;
    case PRIMITIVE_TRIANGLE_FAN: return GL_TRIANGLE_FAN;
    default: return GL_TRIANGLES;
    }
}

// Turns a primitive count into the vertex or index count GL wants. Four triangles take 12 as a
// list but 6 as a strip or fan, where each one after the first adds a single vertex. The default
// matches the triangles that ConvertPrimitiveType falls back to.
unsigned RenderOSX::GetElementsCount(EPrimitiveType type, unsigned n)
{
    switch (type) {
    case PRIMITIVE_POINT_LIST: return n;
    case PRIMITIVE_LINE_LIST: return 2 * n;
    case PRIMITIVE_LINE_STRIP: return n + 1;
    case PRIMITIVE_TRIANGLE_LIST: return 3 * n;
    case PRIMITIVE_TRIANGLE_STRIP:
    case PRIMITIVE_TRIANGLE_FAN: return n + 2;
    default: return 3 * n;
    }
}

// Sizes are in bytes; whatever is neither 1 nor 4 is read as 16-bit indices.
unsigned RenderOSX::GetIndexSize(unsigned indexSize)
{
    if (indexSize == kIndexSizeByte)
        return GL_UNSIGNED_BYTE;
    if (indexSize == kIndexSizeInt)
        return GL_UNSIGNED_INT;
    return GL_UNSIGNED_SHORT;
}

// The frame follows the window's drawable, so this can differ from mViewWidth and mViewHeight.
// Without a view the rectangle is empty.
math::Rect<int> RenderOSX::ViewRect() const
{
    if (mView == nullptr)
        return math::Rect<int>();
    const math::Rect<float>& f = mView->GetFrame();
    return math::Rect<int>(static_cast<int>(f.x), static_cast<int>(f.y), static_cast<int>(f.width),
                           static_cast<int>(f.height));
}

// The depth and stencil values passed in are not used; those buffers clear to whatever clear
// values GL holds. With the scissor test on, glClear reaches only the scissor box.
ZUResultEnum RenderOSX::DoClear(unsigned flags, const Color& color, float, unsigned)
{
    GLbitfield mask = 0;
    if (flags & CLEAR_COLOR) {
        glClearColor(color.r, color.g, color.b, color.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & CLEAR_DEPTH)
        mask |= GL_DEPTH_BUFFER_BIT;
    if (flags & CLEAR_STENCIL)
        mask |= GL_STENCIL_BUFFER_BIT;
    glClear(mask);
    return 0;
}

ZUResultEnum RenderOSX::DoBeginScene()
{
    if (mView != nullptr) {
        mView->MakeCurrent();
        mView->LockContext();
    }
    // The state the core's cache takes for granted after its reset at scene
    // start, whatever the last scene or a render target made outside the
    // replay left bound.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mDefaultFramebuffer));
    const math::Rect<int> view = ViewRect();
    glViewport(view.x, view.y, view.width, view.height);
    glScissor(0, 0, static_cast<GLsizei>(mViewWidth), static_cast<GLsizei>(mViewHeight));
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    // Later texture binds act on the active unit, so each scene starts from unit 0.
    glActiveTexture(GL_TEXTURE0);
    return 0;
}

// Counts primitives and sets a fence after each full chunk. With chunks of 1000, two draws of 600
// reach 1200 and set one; the count then restarts at 0, not at 200. A chunk size of 0 turns pacing
// off.
void RenderOSX::Pace(unsigned primitives)
{
    if (!mSync || mPacingPrimitives == 0)
        return;
    mQueuedPrimitives += primitives;
    if (mQueuedPrimitives < mPacingPrimitives)
        return;
    mQueuedPrimitives = 0;
    // The fence hands what is queued to the rasteriser's threads; the wait,
    // only once `depth` chunks are still out, for the oldest of them.
    GLsync fence = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    ++mPacingFences;
    // With depth 2 and fences A and B out, a third waits for A, drops it and takes its place, so
    // no more than two remain. The test for 0 stops the loop from reading an empty ring.
    while (mFenceCount != 0 && mFenceCount >= mPacingDepth) {
        GLsync oldest = static_cast<GLsync>(mFences[mFenceFirst]);
        // The flush bit makes sure the fence has been submitted; without it, a wait with no time
        // limit might not end.
        glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        glDeleteSync(oldest);
        mFenceFirst = (mFenceFirst + 1) % kMaxPacingDepth;
        --mFenceCount;
    }
    // The next free slot wraps round the ring: with 4 slots, first 3 and count 2, it is (3 + 2) %
    // 4 = 1. The loop above has made room, because the depth is at most kMaxPacingDepth.
    mFences[(mFenceFirst + mFenceCount) % kMaxPacingDepth] = fence;
    ++mFenceCount;
}

void RenderOSX::SetPacing(unsigned primitives, unsigned depth)
{
    // Old fences are dropped before the depth changes, so the ring starts empty under the new
    // limits. Depth is held between 1 and kMaxPacingDepth: 0 becomes 1.
    EndPacing();
    mPacingPrimitives = primitives;
    mPacingDepth = depth < 1 ? 1 : (depth > kMaxPacingDepth ? kMaxPacingDepth : depth);
}

// Deletes the fences without waiting for them. The chunk size and depth stay, so the next frame is
// paced in the same way.
void RenderOSX::EndPacing()
{
    for (; mFenceCount != 0; --mFenceCount) {
        glDeleteSync(static_cast<GLsync>(mFences[mFenceFirst]));
        mFenceFirst = (mFenceFirst + 1) % kMaxPacingDepth;
    }
    mFenceFirst = 0;
    mQueuedPrimitives = 0;
}

ZUResultEnum RenderOSX::DoEndScene()
{
    if (mView != nullptr)
        mView->UnlockContext();
    return 0;
}

ZUResultEnum RenderOSX::DoPresent()
{
    if (mView != nullptr)
        mView->FlushDrawable();
    // The swap ends the frame, so its leftover fences and partial count must not carry over into
    // the next one.
    EndPacing();
    return 0;
}

ZUResultEnum RenderOSX::DoSetRenderTarget(Texture* target)
{
    if (target != nullptr) {
        TextureOSX* t = CastTexture(target);
        glBindFramebuffer(GL_FRAMEBUFFER, t->GetFramebuffer());
        // The viewport is not part of a framebuffer's state, so it has to follow each switch of
        // target; otherwise the last target's size would still scale the drawing.
        glViewport(0, 0, static_cast<GLsizei>(t->mWidth), static_cast<GLsizei>(t->mHeight));
        glScissor(0, 0, static_cast<GLsizei>(t->mWidth), static_cast<GLsizei>(t->mHeight));
        return 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mDefaultFramebuffer));
    const math::Rect<int> view = ViewRect();
    glViewport(view.x, view.y, view.width, view.height);
    glScissor(view.x, view.y, view.width, view.height);
    return 0;
}

ZUResultEnum RenderOSX::DoSetShader(ShaderImpl* program)
{
    glUseProgram(program != nullptr ? CastShaderImpl(program)->GetProgram() : 0);
    return 0;
}

// The vertex array carries the attribute layout, but the GL_ARRAY_BUFFER binding lies outside it,
// so both are bound here and both are cleared for null.
ZUResultEnum RenderOSX::DoSetVertexBuffer(VertexBufferImpl* buffer)
{
    if (buffer == nullptr) {
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        return 0;
    }
    VertexBufferImplOSX* b = CastVertexBufferImpl(buffer);
    glBindBuffer(GL_ARRAY_BUFFER, b->GetGLBuffer());
    glBindVertexArray(b->GetVertexArray());
    return 0;
}

ZUResultEnum RenderOSX::DoSetIndexBuffer(IndexBufferImpl* buffer)
{
    // This binding is stored in the bound vertex array, so the vertex buffer must be set first; in
    // the other order the index buffer would be attached to the previous array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffer != nullptr ? CastIndexBufferImpl(buffer)->GetGLBuffer() : 0);
    return 0;
}

// Colour and alpha blend apart. At source alpha 0.25, a colour of 1.0 over 0.4 gives 0.25 + 0.4 *
// 0.75 = 0.55 with BLEND_ALPHA and 0.25 + 0.4 = 0.65 with BLEND_ADDITIVE. In both, the two alphas
// are simply added. An unknown type leaves blending as it was.
ZUResultEnum RenderOSX::DoSetBlend(EBlendType blend)
{
    switch (blend) {
    case BLEND_NONE: glDisable(GL_BLEND); break;
    case BLEND_ALPHA:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE);
        break;
    case BLEND_ADDITIVE:
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE);
        break;
    default: break;
    }
    return 0;
}

ZUResultEnum RenderOSX::DoEnableScissor(bool enable)
{
    if (enable)
        glEnable(GL_SCISSOR_TEST);
    else
        glDisable(GL_SCISSOR_TEST);
    return 0;
}

// The rectangle goes to GL unchanged, so scaling and the flip must be done beforehand, as
// DoConvertScissorRect does.
ZUResultEnum RenderOSX::DoSetScissorRect(const math::Rect<int>& rect)
{
    glScissor(rect.x, rect.y, rect.width, rect.height);
    return 0;
}

ZUResultEnum RenderOSX::DoDraw(EPrimitiveType type, unsigned startVertex, unsigned primitiveCount)
{
    glDrawArrays(ConvertPrimitiveType(type), static_cast<GLint>(startVertex),
                 static_cast<GLsizei>(GetElementsCount(type, primitiveCount)));
    // Counted after the draw, so that a fence set here covers it.
    Pace(primitiveCount);
    return 0;
}

ZUResultEnum RenderOSX::DoDrawIndexed(EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                                      unsigned primitiveCount, unsigned minVertex, unsigned vertexCount)
{
    // With an element buffer bound, GL reads the pointer as a byte offset: start index 6 with
    // 2-byte indices gives 12. It is widened before multiplying so that large offsets do not wrap.
    const std::uintptr_t offset = static_cast<std::uintptr_t>(startIndex) * indexSize;
    const GLsizei count = static_cast<GLsizei>(GetElementsCount(type, primitiveCount));
    // The range end below is inclusive: first vertex 4 with 4 vertices means 4 to 7. A count of 0
    // would put the end before the start, so that case draws without a range.
    const void* indices = reinterpret_cast<const void*>(offset);
    // The recorded vertex range spares the driver a scan of the indices for
    // the vertices they use.
    if (vertexCount != 0)
        glDrawRangeElements(ConvertPrimitiveType(type), minVertex, minVertex + vertexCount - 1, count,
                            GetIndexSize(indexSize), indices);
    else
        glDrawElements(ConvertPrimitiveType(type), count, GetIndexSize(indexSize), indices);
    Pace(primitiveCount);
    return 0;
}

void RenderOSX::LetGoOfDeletedTextures()
{
    // Without a view there may be no context to draw in; this also makes the call do nothing once
    // the destructor has cleared mView.
    if (mView == nullptr)
        return;
    // Made on first use and kept for later calls.
    if (mEmptyVertexArray == 0)
        glGenVertexArrays(1, &mEmptyVertexArray);
    GLint vertexArray = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
    // With no arrays every vertex is the same: a triangle without area.
    glBindVertexArray(mEmptyVertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    // Puts back the array that was bound, so the vertex buffer set through DoSetVertexBuffer still
    // holds for the next draw.
    glBindVertexArray(static_cast<GLuint>(vertexArray));
}

ZUResultEnum RenderOSX::DoResetRenderState()
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mDefaultFramebuffer));
    return 0;
}

// Offsets are added before scaling, and to the position only. With scale 2, no offset and a view
// height of 600, the rectangle (10, 20, 30, 40) becomes x 20, width 60, height 80 and y0 40. A
// render target keeps y at 40; the window takes 600 - 40 - 80 = 480, the lower edge counted from
// the bottom.
ZUResultEnum RenderOSX::DoConvertScissorRect(const math::Rect<float>& in, math::Rect<int>& out)
{
    const RenderState::RenderTargetInfo& t = mNewState.mTargetInfo;
    out.x = math::TruncToIntOrZero((in.x + t.mOffsetX) * t.mScaleX);
    out.width = math::TruncToIntOrZero(in.width * t.mScaleX);
    out.height = math::TruncToIntOrZero(in.height * t.mScaleY);
    const float y0 = (in.y + t.mOffsetY) * t.mScaleY;
    if (t.mTarget != nullptr) {
        out.y = y0 < 0.0f ? 0 : math::TruncToIntOrZero(y0);
    } else {
        // Flipped to OpenGL's bottom-left origin.
        const float y1 = static_cast<float>(mViewHeight) - y0 - in.height * t.mScaleY;
        out.y = y1 < 0.0f ? 0 : math::TruncToIntOrZero(y1);
    }
    return 0;
}

} // namespace render
