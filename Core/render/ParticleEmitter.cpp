/*
 * Drives one runtime emitter through its stopped, playing and interrupted states and draws its
 * particles as textured quads. SetState and Restart command the runtime, and Update advances it,
 * falling back to stopped when the runtime reports the end. DrawParticles walks the runtime's
 * particle lists, writes vertices and indices into the renderer's caches and issues one indexed
 * draw per chunk. ForEachEmitterPiece spreads work on many emitters over a team made on first
 * need, which SetEmitterHelpers discards when the helper count changes.
 */
#include "render/ParticleEmitter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "base/WorkTeam.h"
#include "math/BBox.h"
#include "particles/Runtime.h"
#include "render/BufferCache.h"
#include "render/DrawParam.h"
#include "render/Graphics.h"
#include "render/ParticleSystem.h"
#include "render/Render.h"
#include "render/Shader.h"
#include "render/VertexColor.h"
#include "render/VertexTypes.h"

namespace render {

namespace {

constexpr float INTERVAL_SPEED = 1.0f;
constexpr unsigned QUAD_VERTICES = 4;
constexpr unsigned QUAD_INDICES = 6;
constexpr unsigned QUAD_TRIANGLES = 2;
// Secondary colour of particle vertices.
constexpr unsigned PARTICLE_SPEC = 0xFFFFFFFFu;
constexpr float COLOR_BYTE_MAX = 255.0f;
constexpr unsigned PARTICLE_BATCH = 64;

particles::Runtime& Runtime()
{
    return particles::GetRuntime();
}

// The packed vertex colour of a runtime colour (0xAARRGGBB) under the
// context's colour, as the float path gives it. Under white each byte maps
// through a table made by that same path, so most particles skip it.
class ParticleColor
{
public:
    // The test is exact: a tint with 0.999 in one channel takes the float path, as the table holds
    // for pure white alone.
    explicit ParticleColor(const Color& tint)
        : mTint(tint),
          mWhite(tint.r == 1.0f && tint.g == 1.0f && tint.b == 1.0f && tint.a == 1.0f)
    {
    }

    // The packed order has red in the lowest byte, so red and blue change places: under white,
    // 0x80FF0000 gives table entry 255 in the low byte, entry 0 in the next two and entry 0x80 in
    // the top one.
    unsigned Pack(std::uint32_t argb) const
    {
        if (mWhite) {
            const unsigned char* byte = WhiteBytes();
            return byte[(argb >> 16) & 0xFF] | (byte[(argb >> 8) & 0xFF] << 8) | (byte[argb & 0xFF] << 16) |
                   (byte[(argb >> 24) & 0xFF] << 24);
        }
        return Slow(argb, mTint);
    }

private:
    static float Unit(std::uint32_t byte) { return static_cast<float>(byte & 0xFF) / COLOR_BYTE_MAX; }

    static unsigned Slow(std::uint32_t argb, const Color& tint)
    {
        Color color(Unit(argb >> 16), Unit(argb >> 8), Unit(argb), Unit(argb >> 24));
        color.Mult(color, tint);
        return PackVertexColor(color);
    }

    // Byte k of the table is the red byte of (k, 0, 0, 0) under white.
    static const unsigned char* WhiteBytes()
    {
        static const std::array<unsigned char, 256> table = [] {
            std::array<unsigned char, 256> bytes{};
            for (std::uint32_t k = 0; k < 256; ++k)
                bytes[k] = static_cast<unsigned char>(Slow(k << 16, Color::White) & 0xFF);
            return bytes;
        }();
        return table.data();
    }

    Color mTint;
    bool mWhite;
};

void ExtendBox(math::BBox* box, const SVertex2D* v, unsigned count)
{
    if (!box)
        return;
    for (unsigned k = 0; k < count; ++k)
        box->Update(math::Point3(v[k].pos.x, v[k].pos.y, v[k].pos.z));
}

} // namespace

ParticleEmitter::ParticleEmitter(std::uint32_t handle) : mHandle(handle) {}

// The copy starts stopped whatever the prototype's state, since mState keeps its default. The
// handle can be 0 when the runtime makes no duplicate; ParticleSystem tests for that after
// construction.
ParticleEmitter::ParticleEmitter(ParticleEmitter* prototype)
    : GraphicsFriend(*prototype),
      mHandle(Runtime().DuplicateEmitter(prototype->mHandle)),
      mTextureFileName(prototype->mTextureFileName),
      mUsesStaticAtlas(prototype->mUsesStaticAtlas)
{
}

ParticleEmitter::~ParticleEmitter()
{
    if (mHandle != 0)
        Runtime().UnloadEmitter(mHandle);
}

void ParticleEmitter::Update(double seconds)
{
    if (mState != STATE_PLAYING && mState != STATE_INTERRUPTED)
        return;
    particles::Runtime& runtime = Runtime();
    // With interpolation the runtime follows the caller's clock; without it
    // the emitter moves by its own fixed step whatever time passed.
    if (!runtime.UpdateByFrame(mHandle, seconds)) {
        // A false result means the emitter has finished. Only a playing one is stopped in the
        // runtime; an interrupted one just changes state, as in SetState.
        if (mState == STATE_PLAYING)
            runtime.Stop(mHandle);
        mState = STATE_STOPPED;
    }
}

namespace {

constexpr std::size_t kEmitterPiece = 32;

struct EmitterTeam
{
    std::optional<unsigned> helpers;
    // Never destroyed: emitters may be updated late in the exit sequence.
    base::WorkTeam* team = nullptr;
};

EmitterTeam& Team()
{
    static EmitterTeam team;
    return team;
}

} // namespace

// Fewer than 256 emitters, a runtime that does not allow it or a helper count of 0 each lead to
// one call over the whole range; a count of 0 still calls body once, with (0, 0).
void ForEachEmitterPiece(std::size_t count, const std::function<void(std::size_t, std::size_t)>& body)
{
    if (count < kEmittersSideBySideFrom || !Runtime().EmittersSideBySide() || EmitterHelpers() == 0) {
        body(0, count);
        return;
    }
    EmitterTeam& t = Team();
    if (t.team == nullptr)
        t.team = new base::WorkTeam(EmitterHelpers());
    t.team->ForEach(count, kEmitterPiece, body);
}

// Deleting the team drops the old helper count, and the next large enough ForEachEmitterPiece
// makes a new one. This must not run while ForEachEmitterPiece does, because the team is in use
// there and no lock guards it.
void SetEmitterHelpers(unsigned helpers)
{
    EmitterTeam& t = Team();
    if (t.helpers == helpers)
        return;
    t.helpers = helpers;
    delete t.team;
    t.team = nullptr;
}

unsigned EmitterHelpers()
{
    return Team().helpers.value_or(base::WorkTeam::DefaultHelpers());
}

void ParticleEmitter::Prefetch(bool contents) const
{
    Runtime().Prefetch(mHandle, contents);
}

// mState changes only at the end, so the cases still see the old state, and an unknown value
// leaves everything as it was. Asking for the current state does nothing, so it does not rewind a
// playing emitter.
void ParticleEmitter::SetState(TEmitterState state)
{
    if (state == mState)
        return;
    particles::Runtime& runtime = Runtime();
    switch (state) {
    case STATE_STOPPED:
        // An interrupted emitter's live particles are simply no longer
        // updated or drawn.
        if (mState == STATE_PLAYING)
            runtime.Stop(mHandle);
        break;
    case STATE_PLAYING:
        // Going from interrupted back to playing only clears the flag while the runtime is still
        // within the interval; a stopped or run-out emitter is sent to interval 1.
        if (runtime.IsInterrupt(mHandle))
            runtime.SetInterrupt(mHandle, false);
        if (mState == STATE_STOPPED || !runtime.InInterval(mHandle))
            runtime.EmitterToInterval1(mHandle, INTERVAL_SPEED, nullptr);
        break;
    case STATE_INTERRUPTED:
        if (mState == STATE_STOPPED || !runtime.InInterval(mHandle))
            runtime.EmitterToInterval1(mHandle, INTERVAL_SPEED, nullptr);
        runtime.SetInterrupt(mHandle, true);
        break;
    default: return;
    }
    mState = state;
}

// From stopped, SetState repeats the move to interval 1; from interrupted it clears the interrupt;
// when already playing it returns at once, so the runtime call here is what rewinds the effect.
void ParticleEmitter::Restart()
{
    particles::Runtime& runtime = Runtime();
    if (runtime.IsInterval1(mHandle))
        runtime.EmitterToInterval1(mHandle, INTERVAL_SPEED, nullptr);
    else
        runtime.Restart(mHandle);
    SetState(STATE_PLAYING);
}

math::Point2<float> ParticleEmitter::GetPosition()
{
    float xy[2] = {0.0f, 0.0f};
    Runtime().GetEmitterPosition(mHandle, xy);
    return math::Point2<float>(xy[0], xy[1]);
}

void ParticleEmitter::SetPosition(const math::Point2<float>& p, bool mode)
{
    particles::Runtime& runtime = Runtime();
    runtime.SetEmitterPositionMode(mHandle, mode);
    const float xy[2] = {p.x, p.y};
    runtime.SetEmitterPosition(mHandle, xy);
}

void ParticleEmitter::SetRotate(float angle)
{
    Runtime().SetEmitterDirection(mHandle, &angle);
}

void ParticleEmitter::SetLoop(TLoopMode mode)
{
    const int value = mode >= 0 && mode <= LOOP_FOREVER ? mode : LOOP_ONCE;
    Runtime().SetLoopMode(mHandle, value);
}

void ParticleEmitter::SetRandomMode(bool on)
{
    Runtime().SetRandomMode(mHandle, on);
}

// Returns 1 without a context, shader or renderer, otherwise the result of the first step that
// fails. The boxes are reset before the state is tested, so a stopped emitter leaves them reset
// and reports a count of 0.
ZUResultEnum ParticleEmitter::DrawParticles(Graphics* g, DrawParam* outer, ParticlesOutputInfo* info)
{
    if (!g || !g->mShaderTex || !g->mRender)
        return 1;
    SetGraphics(g);
    ShaderTextured* shader = g->mShaderTex;
    SetShader(shader->GetImpl());
    ZUResultEnum result = UpdateProjectionPtr(shader);
    if (result != 0)
        return result;
    const EBlendType savedBlend = g->mState.mBlend;
    if (info) {
        if (info->mBox)
            *info->mBox = math::BBox();
        if (info->mTransformedBox)
            *info->mTransformedBox = math::BBox();
    }

    // The runtime's count is 16 bits wide.
    unsigned short drawn = 0;
    particles::Runtime& runtime = Runtime();
    if (mState != STATE_STOPPED && runtime.InInterval(mHandle)) {
        // A chunk is the smaller of what one piece of either cache holds: pieces of 4000 vertices
        // and 4800 indices allow 1000 and 800 quads, so 800 are taken.
        BufferDoubleCache<VertexBuffer<SVertex2D>>* vertexCache = mRender->GetVertexCache<SVertex2D>();
        BufferDoubleCache<IndexBuffer<unsigned short>>* indexCache = mRender->GetIndexCache16();
        // Lists are reserved in chunks that one overflow piece of both
        // caches holds, so a big list still finds room on a full frame.
        const unsigned chunkQuads = vertexCache && indexCache ? std::min(vertexCache->GetPieceSize() / QUAD_VERTICES,
                                                                         indexCache->GetPieceSize() / QUAD_INDICES)
                                                              : 0;
        const tagVertexTypeInfo& type = SVertex2D::mTypeInfo;
        const ParticleColor tint(g->mColor);
        particles::RenderedList list;
        runtime.CreateFirstRenderedParticlesList(mHandle, &list);
        while (result == 0 && list.count != 0) {
            const unsigned n = list.count;
            // A list whose atlas image is missing is skipped.
            Image* atlas = ParticleSystem::Instance()->GetAtlas(list.atlas);
            if (atlas) {
                g->SetBlend(list.intense ? BLEND_ADDITIVE : BLEND_ALPHA);
                result = shader->SetImage(atlas);
                // Zero here means that a cache is missing or that its piece holds less than one
                // quad. It has to fail, as the loop below would have no room to write to and would
                // advance by 0 quads.
                if (result == 0 && chunkQuads == 0)
                    result = 1;
                // With chunks of 800, a list of 2000 particles takes three draws of 800, 800 and
                // 400 quads.
                for (unsigned done = 0; result == 0 && done < n;) {
                    const unsigned quads = std::min(n - done, chunkQuads);
                    SVertex2D* v = nullptr;
                    unsigned short* indices = nullptr;
                    BufferDrawInfo<VertexBuffer<SVertex2D>> vertexInfo;
                    BufferDrawInfo<IndexBuffer<unsigned short>> indexInfo;
                    result = vertexCache->GetNextPointerOnePiece(quads * QUAD_VERTICES, v, vertexInfo);
                    if (result == 0)
                        result = indexCache->GetNextPointerOnePiece(quads * QUAD_INDICES, indices, indexInfo);
                    if (result != 0)
                        break;
                    // The runtime hands the particles out a batch at a time.
                    particles::ParticleVertexes batch[PARTICLE_BATCH];
                    for (unsigned p = 0; p < quads; ++p) {
                        const unsigned inBatch = p % PARTICLE_BATCH;
                        // Refilled whenever the batch is used up: 150 quads are fetched as 64, 64
                        // and 22. No more is asked for than this chunk still needs, so the next
                        // chunk's particles stay with the runtime.
                        if (inBatch == 0)
                            runtime.FillNextParticleVertexes(batch, std::min(quads - p, PARTICLE_BATCH));
                        const particles::ParticleVertexes& particle = batch[inBatch];
                        const unsigned diff = tint.Pack(particle.color);
                        SVertex2D* quad = v + QUAD_VERTICES * p;
                        for (unsigned c = 0; c < QUAD_VERTICES; ++c) {
                            const particles::ParticleVertexes::Corner& corner = particle.corners[c];
                            quad[c].pos = math::Point4(corner.x, corner.y, 0.0f, 1.0f);
                            quad[c].diff = diff;
                            quad[c].spec = PARTICLE_SPEC;
                            quad[c].tutv = math::Point2<float>(corner.u, corner.v);
                        }
                        // Indices count from the start of the whole vertex buffer, not of this
                        // chunk: with a start of 100, quad 2 begins at 108 and its triangles are
                        // 108, 109, 110 and 108, 110, 111.
                        const unsigned short b = static_cast<unsigned short>(vertexInfo.start + QUAD_VERTICES * p);
                        unsigned short* idx = indices + QUAD_INDICES * p;
                        idx[0] = b;
                        idx[1] = static_cast<unsigned short>(b + 1);
                        idx[2] = static_cast<unsigned short>(b + 2);
                        idx[3] = b;
                        idx[4] = static_cast<unsigned short>(b + 2);
                        idx[5] = static_cast<unsigned short>(b + 3);
                    }
                    const unsigned vertexCount = quads * QUAD_VERTICES;
                    // The order matters: the first box takes the runtime's own coordinates, the
                    // second those after the outer transform, and the context's two transforms
                    // come last and enter neither box.
                    ExtendBox(info ? info->mBox : nullptr, v, vertexCount);
                    if (outer)
                        outer->TransformVerts(v, type, vertexCount);
                    ExtendBox(info ? info->mTransformedBox : nullptr, v, vertexCount);
                    g->TransformVerts(v, type, vertexCount);
                    g->TransformVertsForDraw(v, type, vertexCount);
                    SetVB(vertexInfo.buffer->GetImpl());
                    SetIB(indexInfo.buffer->GetImpl());
                    result = SetExternalStateToRender();
                    if (result == 0)
                        result = mRender->DrawIndexed(PRIMITIVE_TRIANGLE_LIST, indexInfo.start, quads * QUAD_TRIANGLES,
                                                      vertexInfo.start, vertexCount);
                    done += quads;
                }
                // Counted a whole list at a time: one that fails part way adds nothing, even if
                // earlier chunks of it were drawn.
                if (result == 0)
                    drawn = static_cast<unsigned short>(drawn + n);
            }
            if (result == 0)
                runtime.CreateNextRenderedParticlesList(&list);
        }
    }

    // Restored on every path, errors included.
    if (g->mState.mBlend != savedBlend)
        g->SetBlend(savedBlend);
    if (info)
        info->mCount = drawn;
    return result;
}

} // namespace render
