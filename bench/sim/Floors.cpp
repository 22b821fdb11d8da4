/*
 * Times frames of alpha-blended textured quads drawn through the engine's renderer in a single
 * indexed draw. Measure makes the screen-sized texture on its first call and keeps it for later
 * ones, but allocates vertex and index buffers for each call. It then has DrawFrame rewrite those
 * buffers, record the draw and replay it, once per frame, and reduces the samples to medians.
 * DrawFrame takes the clock readings itself, so texture and buffer creation stay out of the times.
 */
#include "sim/Floors.h"

#include "sim/Clock.h"

#include "Resource/ResPtr.h"
#include "render/BufferCache.h"
#include "render/Image.h"
#include "render/Render.h"
#include "render/RenderState.h"
#include "render/Shader.h"
#include "render/VertexColor.h"
#include "render/VertexTypes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr unsigned kQuadVertices = 4;
constexpr unsigned kQuadIndices = 6;
constexpr unsigned kQuadTriangles = 2;
// Pixel centres sit at whole coordinates in what the renderer is given.
constexpr float kHalfPixel = 0.5f;

// Sorts its own copy, so the caller's order stays. An even count takes the upper middle value: 1,
// 2, 3 and 4 ms give index 2, so 3 ms.
double MedianMs(std::vector<double> seconds)
{
    if (seconds.empty())
        return 0.0;
    std::sort(seconds.begin(), seconds.end());
    return 1000.0 * seconds[seconds.size() / 2];
}

// The same positions on every run.
uint32_t NextRandom(uint32_t& state)
{
    // The product wraps modulo 2^32, as unsigned arithmetic does. The low byte is dropped because
    // the low bits of such a generator repeat after very few steps.
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

} // namespace

// The renderer is held by reference and must outlive every call to Measure.
FloorFrames::FloorFrames(render::Render& renderer, int width, int height)
    : mRender(renderer),
      mWidth(width),
      mHeight(height)
{
}

// Defined here because the header only forward-declares DynamicImage, and unique_ptr needs the
// complete type to delete it.
FloorFrames::~FloorFrames() = default;

bool FloorFrames::Measure(unsigned quads, float width, float height, bool scatter, int frames, QuadFrameTimes& out)
{
    if (!mImage) {
        render::DynamicImage* image = nullptr;
        if (mRender.CreateDynamicImage(unsigned(mWidth), unsigned(mHeight), image) != 0)
            return false;
        mImage.reset(image);
        // Half to nearly opaque, in bands of colour: every fragment blends.
        std::vector<unsigned> pixels(size_t(mWidth) * size_t(mHeight));
        for (size_t i = 0; i < pixels.size(); ++i) {
            const unsigned x = unsigned(i % size_t(mWidth));
            const unsigned y = unsigned(i / size_t(mWidth));
            // Alpha runs from 0x80 to 0xEF. At x = 3, y = 5 the xor is 6, so the pixel is
            // 0x86030540.
            pixels[i] = ((0x80u + (x ^ y) % 0x70u) << 24) | ((x & 0xFFu) << 16) | ((y & 0xFFu) << 8) | 0x40u;
        }
        if (mImage->SetData(pixels.data()) != 0)
            return false;
    }
    using render::SVertex2D;
    render::VertexBuffer<SVertex2D>* vertices = nullptr;
    render::IndexBuffer<unsigned>* indices = nullptr;
    if (render::VertexBuffer<SVertex2D>::Create(&mRender, quads * kQuadVertices, vertices) != 0)
        return false;
    // Owned before the index buffer is made, so a failure there still frees this one.
    std::unique_ptr<render::VertexBuffer<SVertex2D>> ownVertices(vertices);
    if (render::IndexBuffer<unsigned>::Create(&mRender, quads * kQuadIndices, indices) != 0)
        return false;
    std::unique_ptr<render::IndexBuffer<unsigned>> ownIndices(indices);
    const Buffers buffers{vertices, indices};

    out = QuadFrameTimes();
    out.quads = quads;
    out.width = width;
    out.height = height;
    std::vector<double> wall, cpu, record;
    // The first frame faults the buffers' memory in and is not counted.
    for (int f = -1; f < frames; ++f) {
        QuadFrameTimes one;
        if (!DrawFrame(buffers, quads, width, height, scatter, one))
            return false;
        if (f < 0)
            continue;
        wall.push_back(one.wall);
        cpu.push_back(one.cpu);
        record.push_back(one.recordCpu);
    }
    // Each median is taken on its own, so the three values may come from different frames. With
    // frames at 0 or less they are all 0.
    out.wall = MedianMs(wall);
    out.cpu = MedianMs(cpu);
    out.recordCpu = MedianMs(record);
    return true;
}

bool FloorFrames::DrawFrame(const Buffers& buffers, unsigned quads, float width, float height, bool scatter,
                            QuadFrameTimes& one)
{
    using render::SVertex2D;
    render::Render& r = mRender;
    resource::ResPtr<render::ShaderTextured> shader;
    // Fetched before the clocks start, so the lookup is in no measurement.
    if (r.GetDefaultShaderTexMult(shader) != 0)
        return false;
    render::VertexBuffer<SVertex2D>* vertices = buffers.vertices;
    render::IndexBuffer<unsigned>* indices = buffers.indices;

    const double wall0 = Wall();
    const double cpu0 = Cpu();
    if (r.BeginScene() != 0 || r.Clear(render::CLEAR_COLOR, render::Color::Black, 1.0f, 0) != 0)
        return false;
    render::Buffer* vb = vertices->GetBuffer();
    render::Buffer* ib = indices->GetBuffer();
    if (vb->Lock() != 0 || ib->Lock() != 0)
        return false;
    SVertex2D* v = static_cast<SVertex2D*>(vb->mData);
    unsigned* idx = static_cast<unsigned*>(ib->mData);
    // The range of left edges that keeps a quad on the screen: width 256 on 1024 gives 768, so x
    // is 0 to 767. The minimum of 1 keeps the modulo below from dividing by zero when a quad fills
    // the screen.
    const float spanX = std::max(1.0f, float(mWidth) - width);
    const float spanY = std::max(1.0f, float(mHeight) - height);
    const unsigned colour = render::PackVertexColor(render::Color::White);
    const unsigned tint = render::PackTintWeight(0.0f);
    // Seeded afresh in each frame, so all frames of a measurement draw the same picture.
    uint32_t seed = 12345u;
    for (unsigned q = 0; q < quads; ++q) {
        float x = 0.0f, y = 0.0f;
        if (scatter) {
            x = float(NextRandom(seed) % unsigned(spanX));
            y = float(NextRandom(seed) % unsigned(spanY));
        }
        // Texel for pixel: the quad shows the texture where it lies.
        const float xs[kQuadVertices] = {x, x + width, x + width, x};
        const float ys[kQuadVertices] = {y, y, y + height, y + height};
        for (unsigned k = 0; k < kQuadVertices; ++k) {
            SVertex2D& out = v[q * kQuadVertices + k];
            // Only the position is shifted, not the texture coordinate. A quad at x = 0 starts at
            // -0.5, so the pixel centre at 0 lies half a pixel inside and samples the middle of
            // texel 0.
            out.pos = math::Point4(xs[k] - kHalfPixel, ys[k] - kHalfPixel, 0.0f, 1.0f);
            out.diff = colour;
            out.spec = tint;
            out.tutv = math::Point2<float>(xs[k] / float(mWidth), ys[k] / float(mHeight));
        }
        const unsigned s = q * kQuadVertices;
        // Two triangles sharing the diagonal from the first corner to the third. Quad 2 starts at
        // vertex 8 and gives 8, 9, 10 and 8, 10, 11.
        const unsigned quad[kQuadIndices] = {s, s + 1, s + 2, s, s + 2, s + 3};
        std::copy(quad, quad + kQuadIndices, idx + size_t(q) * kQuadIndices);
    }
    if (vb->UnLock() != 0 || ib->UnLock() != 0)
        return false;
    render::RenderState state;
    state.mTargetInfo = r.GetScreenTargetInfo();
    state.mShader = shader->GetImpl();
    state.mVertexBuffer = vertices->GetImpl();
    state.mIndexBuffer = indices->GetImpl();
    state.mBlend = render::BLEND_ALPHA;
    r.SetExternalState(&state, true);
    shader->SetProjectionMatrixPtr(&r.GetProjection());
    shader->SetTexture(mImage->GetTexture());
    // The chain stops at the first failure. Present is only recorded here; the swap comes with the
    // replay.
    const bool recorded =
        r.DrawIndexed(render::PRIMITIVE_TRIANGLE_LIST, 0, quads * kQuadTriangles, 0, quads * kQuadVertices) == 0 &&
        r.EndScene() == 0 && r.Present() == 0;
    const double cpu1 = Cpu();
    // Replays even after a failed recording, so the state is still reset below; the return value
    // combines both outcomes.
    const bool replayed = r.ExecuteCommandsBuffer() == 0;
    one.cpu = Cpu() - cpu0;
    one.wall = Wall() - wall0;
    // Part of one.cpu, not added to it: cpu less recordCpu is the replay's share. It includes
    // filling the buffers.
    one.recordCpu = cpu1 - cpu0;
    // Nothing keeps the frame's state once it is drawn.
    r.ResetRenderState();
    return recorded && replayed;
}
