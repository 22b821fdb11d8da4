/*
 * Opens a renderer on a test window, records single rectangles straight into its vertex and index
 * caches, and reads pixels back with plain GL calls. A draw starts from a state such as
 * TargetState or ScreenState returns, reserves cache space, fills it, puts the shader and buffers
 * into the state and hands that to the renderer before the draw call. The read helpers bind the
 * framebuffer they need and leave it bound. Callers check IsReady() first, because the helpers use
 * the renderer without testing it.
 */
#include "GLTestContext.h"
#include "render/OpenGL/GLHeaders.h"

#include "Resource/ResPtr.h"
#include "render/BufferCache.h"
#include "render/Image.h"
#include "render/OpenGL/TextureOSX.h"
#include "render/Shader.h"
#include "render/VertexTypes.h"


#include <cstdlib>
#include <ostream>

namespace {

// Vertices land half a pixel up and left, as every engine draw does.
constexpr float kHalfPixel = 0.5f;

} // namespace

// If the window does not open, mResult keeps its initial 1 and InitRender is not called, so
// IsReady() is false. A renderer passed in is owned from the initialiser list on, so it is deleted
// with this object on that path too.
GLTestContext::GLTestContext(unsigned width, unsigned height, render::RenderOSX* render)
    : mWindow(static_cast<int>(width), static_cast<int>(height)),
      mRender(render)
{
    if (!mWindow.IsOpen())
        return;
    if (!mRender)
        mRender.reset(new render::RenderOSX);
    render::RenderInitParam param;
    param.mWidth = width;
    param.mHeight = height;
    param.mBuildOrthoProjection = true;
    mResult = mRender->InitRender(mWindow.AsAppWindow(), param);
}

GLTestContext::~GLTestContext()
{
    // The renderer goes while the window's view keeps the context.
    mRender.reset();
}

// The local ResPtr gives up its reference on return, so the pointer is borrowed: the caller does
// not release it or keep it beyond the renderer.
render::Shader* GLTestContext::GeomShader()
{
    resource::ResPtr<render::Shader> s;
    mRender->GetDefaultShaderGeom(s);
    return s.Get();
}

render::ShaderTextured* GLTestContext::TexMultShader()
{
    resource::ResPtr<render::ShaderTextured> s;
    mRender->GetDefaultShaderTexMult(s);
    return s.Get();
}

render::ShaderTextured* GLTestContext::TexTintShader()
{
    resource::ResPtr<render::ShaderTextured> s;
    mRender->GetDefaultShaderTexTint(s);
    return s.Get();
}

// Both reservations come before the state is touched, so a cache error returns with the caller's
// state unchanged. After a draw the state still holds this draw's shader and buffers.
ZUResultEnum GLTestContext::DrawQuad(render::RenderState& state, render::ShaderTextured* shader,
                                     const math::Matrix4* proj, render::Texture* texture, float x0, float y0,
                                     float x1, float y1, unsigned colour, unsigned tint)
{
    render::SVertex2D* v = nullptr;
    render::BufferDrawInfo<render::VertexBuffer<render::SVertex2D>> vInfo;
    ZUResultEnum r = mRender->GetVertexCache<render::SVertex2D>()->GetNextPointerOnePiece(4, v, vInfo);
    if (r != 0)
        return r;
    unsigned short* idx = nullptr;
    render::BufferDrawInfo<render::IndexBuffer<unsigned short>> iInfo;
    r = mRender->GetIndexCache16()->GetNextPointerOnePiece(6, idx, iInfo);
    if (r != 0)
        return r;
    const float xs[4] = {x0, x1, x1, x0};
    const float ys[4] = {y0, y0, y1, y1};
    const float us[4] = {0, 1, 1, 0};
    const float vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) {
        v[i].pos = math::Point4(xs[i] - kHalfPixel, ys[i] - kHalfPixel, 0.0f, 1.0f);
        v[i].diff = colour;
        v[i].spec = tint;
        v[i].tutv = math::Point2<float>(us[i], vs[i]);
    }
    // Indices count from the start of the whole vertex buffer, so the reserved start is added: a
    // start of 8 gives 8, 9, 10 and 8, 10, 11. The start plus 3 has to fit in 16 bits.
    const unsigned short s = static_cast<unsigned short>(vInfo.start);
    const unsigned short quad[6] = {s, static_cast<unsigned short>(s + 1), static_cast<unsigned short>(s + 2),
                                    s, static_cast<unsigned short>(s + 2), static_cast<unsigned short>(s + 3)};
    for (int i = 0; i < 6; ++i)
        idx[i] = quad[i];

    state.mShader = shader->GetImpl();
    state.mVertexBuffer = vInfo.buffer->GetImpl();
    state.mIndexBuffer = iInfo.buffer->GetImpl();
    mRender->SetExternalState(&state, true);
    shader->SetProjectionMatrixPtr(proj);
    shader->SetTexture(texture);
    return mRender->DrawIndexed(render::PRIMITIVE_TRIANGLE_LIST, iInfo.start, 2, vInfo.start, 4);
}

// Without an index buffer the two corners on the diagonal are written twice, which makes six
// vertices where DrawQuad needs four.
ZUResultEnum GLTestContext::FillRect(render::RenderState& state, const math::Matrix4* proj, float x0, float y0,
                                     float x1, float y1, unsigned colour)
{
    render::SVertexGeom* v = nullptr;
    render::BufferDrawInfo<render::VertexBuffer<render::SVertexGeom>> vInfo;
    ZUResultEnum r = mRender->GetVertexCache<render::SVertexGeom>()->GetNextPointerOnePiece(6, v, vInfo);
    if (r != 0)
        return r;
    const float xs[6] = {x0, x1, x1, x0, x1, x0};
    const float ys[6] = {y0, y0, y1, y0, y1, y1};
    for (int i = 0; i < 6; ++i) {
        v[i].pos = math::Point3(xs[i] - kHalfPixel, ys[i] - kHalfPixel, 0.0f);
        v[i].diff = colour;
    }
    render::Shader* shader = GeomShader();
    state.mShader = shader->GetImpl();
    state.mVertexBuffer = vInfo.buffer->GetImpl();
    // A state reused after DrawQuad would otherwise still carry that quad's index buffer.
    state.mIndexBuffer = nullptr;
    mRender->SetExternalState(&state, true);
    shader->SetProjectionMatrixPtr(proj);
    return mRender->Draw(render::PRIMITIVE_TRIANGLE_LIST, vInfo.start, 2);
}

namespace {

// Reads from whichever framebuffer is bound, with row 0 at the bottom as GL counts. If GL rejects
// the read, the pixel stays (0, 0, 0, 0).
Rgba8 ReadBound(int x, int row)
{
    unsigned char px[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, row, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return Rgba8{px[0], px[1], px[2], px[3]};
}

} // namespace

Rgba8 GLTestContext::ReadTarget(render::RenderTargetImage& target, int x, int y)
{
    render::TextureOSX* t = render::RenderOSX::CastTexture(target.GetTexture());
    glBindFramebuffer(GL_FRAMEBUFFER, t->GetFramebuffer());
    return ReadBound(x, y);
}

// The row is flipped here and not in ReadTarget: with a view 768 high, y = 0 reads row 767.
Rgba8 GLTestContext::ReadScreen(int x, int y)
{
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(mRender->GetDefaultFramebuffer()));
    glReadBuffer(GL_BACK);
    return ReadBound(x, static_cast<int>(mRender->GetViewHeight()) - 1 - y);
}

// The state keeps a plain pointer to the target's texture, so the target has to outlive it.
render::RenderState GLTestContext::TargetState(render::RenderTargetImage& target)
{
    render::RenderState state;
    state.mTargetInfo.mTarget = target.GetTexture();
    state.mTargetInfo.mScaleX = target.mTargetScaleX;
    state.mTargetInfo.mScaleY = target.mTargetScaleY;
    state.mTargetInfo.mOffsetX = target.mTargetOffsetX;
    state.mTargetInfo.mOffsetY = target.mTargetOffsetY;
    state.mBlend = render::BLEND_ALPHA;
    return state;
}

render::RenderState GLTestContext::ScreenState()
{
    render::RenderState state;
    state.mTargetInfo = mRender->GetScreenTargetInfo();
    state.mBlend = render::BLEND_ALPHA;
    return state;
}

// The tolerance is inclusive: 250 and 252 match with tol 2 and differ with tol 1.
bool Near(const Rgba8& a, const Rgba8& b, int tol)
{
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

std::ostream& operator<<(std::ostream& os, const Rgba8& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}
