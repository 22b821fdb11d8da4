#include "SdlPath.h"

#include <cstring>

#include "particles/Runtime.h"
#include "render/ParticleEmitter.h"

#include "BenchAssets.h"
#include "Scene.h"
#include "sim/Clock.h"

namespace {

const char* const kDriver = "opengl";
constexpr int kBytesPerPixel = 4;
constexpr int kQuadVertices = 4;
constexpr int kQuadIndices = 6;

int FindDriver()
{
    const int count = SDL_GetNumRenderDrivers();
    for (int i = 0; i < count; ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, kDriver) == 0)
            return i;
    }
    return -1;
}

} // namespace

SdlPath::~SdlPath()
{
    for (SDL_Texture* t : mTextures)
        SDL_DestroyTexture(t);
    if (mRenderer != nullptr)
        SDL_DestroyRenderer(mRenderer);
}

bool SdlPath::AddTexture(int size, const void* pixels)
{
    SDL_Texture* t = SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, size, size);
    if (t == nullptr)
        return false;
    mTextures.push_back(t);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return SDL_UpdateTexture(t, nullptr, pixels, size * kBytesPerPixel) == 0;
}

bool SdlPath::Init(SDL_Window* window, const BenchAssets& assets)
{
    mWindow = window;
    // Naming the driver turns batching off unless it is asked for as well.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, kDriver);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    // Our textures filter linearly; so must these, or the software
    // rasteriser does less work for B.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    const int driver = FindDriver();
    if (driver < 0)
        return false;
    mRenderer = SDL_CreateRenderer(window, driver, SDL_RENDERER_ACCELERATED);
    if (mRenderer == nullptr)
        return false;
    // The driver leaves its own context current after creating it.
    mContext = SDL_GL_GetCurrentContext();
    for (int page = 0; page < kMaxPages; ++page)
        if (!AddTexture(kPageSize, assets.atlas.PagePixels(page).data()))
            return false;
    return AddTexture(kFontPageSize, assets.font.PagePixels().data()) &&
           AddTexture(kParticleImageSize, assets.particles.ImagePixels().data());
}

void SdlPath::MakeCurrent()
{
    SDL_GL_MakeCurrent(mWindow, mContext);
}

bool SdlPath::DrawParticles(const BenchAssets& assets)
{
    particles::Runtime& runtime = particles::GetRuntime();
    particles::RenderedList list;
    runtime.CreateFirstRenderedParticlesList(assets.particles.Emitter()->mHandle, &list);
    bool ok = true;
    while (list.count != 0) {
        mVertices.resize(static_cast<size_t>(list.count) * kQuadVertices);
        mIndices.resize(static_cast<size_t>(list.count) * kQuadIndices);
        for (unsigned p = 0; p < list.count; ++p) {
            particles::ParticleVertexes particle;
            runtime.GetNextParticleVertexes(&particle);
            const uint32_t argb = particle.color;
            const SDL_Color colour{static_cast<Uint8>(argb >> 16), static_cast<Uint8>(argb >> 8),
                                   static_cast<Uint8>(argb), static_cast<Uint8>(argb >> 24)};
            SDL_Vertex* v = &mVertices[static_cast<size_t>(p) * kQuadVertices];
            for (int c = 0; c < kQuadVertices; ++c) {
                const auto& corner = particle.corners[c];
                v[c].position = SDL_FPoint{corner.x, corner.y};
                v[c].color = colour;
                v[c].tex_coord = SDL_FPoint{corner.u, corner.v};
            }
            int* idx = &mIndices[static_cast<size_t>(p) * kQuadIndices];
            const int b = static_cast<int>(p) * kQuadVertices;
            const int quad[kQuadIndices] = {b, b + 1, b + 2, b, b + 2, b + 3};
            for (int k = 0; k < kQuadIndices; ++k)
                idx[k] = quad[k];
        }
        SDL_Texture* t = mTextures[kParticleTexture];
        SDL_SetTextureBlendMode(t, list.intense ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        ok = SDL_RenderGeometry(mRenderer, t, mVertices.data(), static_cast<int>(mVertices.size()), mIndices.data(),
                                static_cast<int>(mIndices.size())) == 0 &&
             ok;
        runtime.CreateNextRenderedParticlesList(&list);
    }
    return ok;
}

bool SdlPath::DrawFrame(const Scene& scene, const BenchAssets& assets)
{
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    if (SDL_RenderClear(mRenderer) != 0)
        return false;
    bool ok = true;
    for (const Quad& q : scene.quads) {
        const SDL_Rect src{q.src.x, q.src.y, q.src.w, q.src.h};
        const SDL_FRect dst{q.x, q.y, static_cast<float>(q.src.w), static_cast<float>(q.src.h)};
        ok = SDL_RenderCopyF(mRenderer, mTextures[q.texture], &src, &dst) == 0 && ok;
    }
    if (scene.kind == SCENE_PARTICLES)
        ok = DrawParticles(assets) && ok;
    mHandOverCpu = Cpu();
    SDL_RenderPresent(mRenderer);
    return ok;
}
