#pragma once
// Path B: SDL's own 2D renderer with its OpenGL driver and batching on, on
// the same window, drawing the same quads from the same page pixels.
#include <vector>

#include <SDL.h>

class AtlasSet;
struct Scene;

class SdlPath
{
public:
    SdlPath() = default;
    ~SdlPath();
    SdlPath(const SdlPath&) = delete;
    SdlPath& operator=(const SdlPath&) = delete;

    // False when SDL offers no OpenGL renderer for the window.
    bool Init(SDL_Window* window, const AtlasSet& atlas);
    void MakeCurrent();
    bool DrawFrame(const Scene& scene);

private:
    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_GLContext mContext = nullptr;
    std::vector<SDL_Texture*> mPages;
};
