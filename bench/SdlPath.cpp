#include "SdlPath.h"

#include <cstring>

#include "Atlas.h"
#include "Scene.h"

namespace {

const char* const kDriver = "opengl";
constexpr int kBytesPerPixel = 4;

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
    for (SDL_Texture* t : mPages)
        SDL_DestroyTexture(t);
    if (mRenderer != nullptr)
        SDL_DestroyRenderer(mRenderer);
}

bool SdlPath::Init(SDL_Window* window, const AtlasSet& atlas)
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
    for (int page = 0; page < kMaxPages; ++page) {
        SDL_Texture* t =
            SDL_CreateTexture(mRenderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, kPageSize, kPageSize);
        if (t == nullptr)
            return false;
        mPages.push_back(t);
        SDL_UpdateTexture(t, nullptr, atlas.PagePixels(page).data(), kPageSize * kBytesPerPixel);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    return true;
}

void SdlPath::MakeCurrent()
{
    SDL_GL_MakeCurrent(mWindow, mContext);
}

bool SdlPath::DrawFrame(const Scene& scene)
{
    SDL_SetRenderDrawColor(mRenderer, 0, 0, 0, 255);
    if (SDL_RenderClear(mRenderer) != 0)
        return false;
    for (const Quad& q : scene.quads) {
        const CellRect c = AtlasSet::Cell(q.cell);
        const SDL_Rect src{c.x, c.y, c.w, c.h};
        const SDL_FRect dst{q.x, q.y, static_cast<float>(c.w), static_cast<float>(c.h)};
        if (SDL_RenderCopyF(mRenderer, mPages[q.page], &src, &dst) != 0)
            return false;
    }
    SDL_RenderPresent(mRenderer);
    return true;
}
