#pragma once
// Path B: SDL's own 2D renderer with its OpenGL driver and batching on, on
// the same window, drawing the same quads from the same page pixels.
#include <vector>

#include <SDL.h>

struct BenchAssets;
struct Scene;

class SdlPath
{
public:
    SdlPath() = default;
    ~SdlPath();
    SdlPath(const SdlPath&) = delete;
    SdlPath& operator=(const SdlPath&) = delete;

    // False when SDL offers no OpenGL renderer for the window.
    bool Init(SDL_Window* window, const BenchAssets& assets);
    void MakeCurrent();
    bool DrawFrame(const Scene& scene, const BenchAssets& assets);
    // The main thread's processor time (s) when the last frame's queue was
    // handed to the driver (SDL_RenderPresent runs it, then swaps).
    double HandOverCpu() const { return mHandOverCpu; }

private:
    bool AddTexture(int size, const void* pixels);
    // Every rendered list of the emitter as one geometry draw.
    bool DrawParticles(const BenchAssets& assets);

    SDL_Window* mWindow = nullptr;
    SDL_Renderer* mRenderer = nullptr;
    SDL_GLContext mContext = nullptr;
    std::vector<SDL_Texture*> mTextures; // by texture number
    std::vector<SDL_Vertex> mVertices;
    std::vector<int> mIndices;
    double mHandOverCpu = 0.0;
};
