#pragma once
// What one benchmark scene draws, as the list of textured quads that both
// paths draw in the same order: atlas page, cell and top-left corner.
#include <cstdint>
#include <string>
#include <vector>

struct Quad
{
    float x, y;
    int page;
    int cell;
};

enum ESceneKind
{
    SCENE_QUADS,
    SCENE_TEXT,
    SCENE_PARTICLES,
};

struct Scene
{
    std::string id;   // short name for the command line
    std::string name; // as printed
    ESceneKind kind = SCENE_QUADS;
    int pages = 1;
    std::vector<Quad> quads;
};

// Quads at random positions inside the window from a fixed seed, each a
// random cell of a random page among the first `pages`.
Scene MakeQuadScene(unsigned count, int pages);
// Consecutive quads on different pages.
unsigned CountTextureChanges(const std::vector<Quad>& quads);

// A small generator of our own, so that the scenes are the same on every
// standard library.
class SplitMix
{
public:
    explicit SplitMix(uint64_t seed) : mState(seed) {}
    uint64_t Next();
    // In [0, n).
    unsigned Below(unsigned n) { return static_cast<unsigned>(Next() % n); }

private:
    uint64_t mState;
};
