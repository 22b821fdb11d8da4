#include "EnginePath.h"

#include "Resource/ResPtr.h"
#include "render/BufferCache.h"
#include "render/Image.h"
#include "render/OpenGL/MacGLView.h"
#include "render/Shader.h"
#include "render/VertexTypes.h"

#include "Atlas.h"
#include "BenchWindow.h"
#include "Scene.h"

namespace {

constexpr unsigned kQuadVertices = 4;
constexpr unsigned kQuadIndices = 6;
constexpr unsigned kQuadTriangles = 2;
constexpr unsigned kWhite = 0xFFFFFFFFu;
constexpr unsigned kNoTint = 0x0000FF00u;

} // namespace

EnginePath::EnginePath() = default;

EnginePath::~EnginePath() = default;

ZUResultEnum EnginePath::Init(BenchWindow& window)
{
    mRender.reset(new CountingRender);
    render::RenderInitParam param;
    param.mWidth = BenchWindow::kWidth;
    param.mHeight = BenchWindow::kHeight;
    param.mBuildOrthoProjection = true;
    return mRender->InitRender(window.AsAppWindow(), param);
}

void EnginePath::MakeCurrent()
{
    mRender->GetView()->MakeCurrent();
}

ZUResultEnum EnginePath::DrawFrame(const Scene& scene, const AtlasSet& atlas)
{
    const ZUResultEnum result = RecordFrame(scene, atlas);
    const ZUResultEnum replayed = mRender->ExecuteCommandsBuffer();
    return result != 0 ? result : replayed;
}

ZUResultEnum EnginePath::RecordFrame(const Scene& scene, const AtlasSet& atlas)
{
    render::Render& r = *mRender;
    ZUResultEnum result = r.BeginScene();
    if (result == 0)
        result = r.Clear(render::CLEAR_COLOR, render::Color(0.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    if (result == 0)
        result = DrawQuads(scene, atlas);
    const ZUResultEnum ended = r.EndScene();
    if (result == 0)
        result = ended;
    if (result == 0)
        result = r.Present();
    return result;
}

// Each image as one quad of four vertices and six indices from the frame
// caches, in the back buffer's state with alpha blending.
ZUResultEnum EnginePath::DrawQuads(const Scene& scene, const AtlasSet& atlas)
{
    render::Render& r = *mRender;
    resource::ResPtr<render::ShaderTextured> shaderHandle;
    if (r.GetDefaultShaderTexMult(shaderHandle) != 0)
        return 1;
    render::ShaderTextured* shader = shaderHandle.Get();
    render::RenderState state;
    state.mTargetInfo = r.GetScreenTargetInfo();
    state.mBlend = render::BLEND_ALPHA;
    state.mShader = shader->GetImpl();
    auto* vertexCache = r.GetVertexCache<render::SVertex2D>();
    auto* indexCache = r.GetIndexCache16();
    const render::tagVertexTypeInfo& type = render::SVertex2D::mTypeInfo;
    for (const Quad& q : scene.quads) {
        render::Image* image = atlas.GetImage(q.page, q.cell);
        render::SVertex2D* v = nullptr;
        unsigned short* idx = nullptr;
        render::BufferDrawInfo<render::VertexBuffer<render::SVertex2D>> vInfo;
        render::BufferDrawInfo<render::IndexBuffer<unsigned short>> iInfo;
        if (vertexCache->GetNextPointerOnePiece(kQuadVertices, v, vInfo) != 0 ||
            indexCache->GetNextPointerOnePiece(kQuadIndices, idx, iInfo) != 0)
            return 1;
        const float w = static_cast<float>(image->mWidth);
        const float h = static_cast<float>(image->mHeight);
        const float xs[kQuadVertices] = {q.x, q.x + w, q.x + w, q.x};
        const float ys[kQuadVertices] = {q.y, q.y, q.y + h, q.y + h};
        const float us[kQuadVertices] = {0.0f, 1.0f, 1.0f, 0.0f};
        const float vs[kQuadVertices] = {0.0f, 0.0f, 1.0f, 1.0f};
        for (unsigned k = 0; k < kQuadVertices; ++k) {
            v[k].pos = math::Point4(xs[k] - 0.5f, ys[k] - 0.5f, 0.0f, 1.0f);
            v[k].diff = kWhite;
            v[k].spec = kNoTint;
            v[k].tutv = math::Point2<float>(us[k], vs[k]);
        }
        if (image->FixTexCoords(v, kQuadVertices, 0, type) != 0)
            return 1;
        const unsigned short s = static_cast<unsigned short>(vInfo.start);
        const unsigned short quad[kQuadIndices] = {s,
                                                   static_cast<unsigned short>(s + 1),
                                                   static_cast<unsigned short>(s + 2),
                                                   s,
                                                   static_cast<unsigned short>(s + 2),
                                                   static_cast<unsigned short>(s + 3)};
        for (unsigned k = 0; k < kQuadIndices; ++k)
            idx[k] = quad[k];
        state.mVertexBuffer = vInfo.buffer->GetImpl();
        state.mIndexBuffer = iInfo.buffer->GetImpl();
        if (r.SetExternalState(&state, true) != 0 || shader->SetImage(image) != 0 ||
            shader->SetProjectionMatrixPtr(&r.GetProjection()) != 0)
            return 1;
        if (r.DrawIndexed(render::PRIMITIVE_TRIANGLE_LIST, iInfo.start, kQuadTriangles, vInfo.start, kQuadVertices) !=
            0)
            return 1;
    }
    return 0;
}
