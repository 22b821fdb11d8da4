#pragma once
// What one benchmark scene draws. Quad and text scenes carry the list of
// textured quads that path B draws in order (texture, source rectangle on
// it, top-left corner); path A draws the same through the engine: quad
// scenes as atlas images, text scenes as the lines through the bench font.
// The particle scene draws whatever the emitter holds.
#include <cstdint>
#include <string>
#include <vector>

#include "Atlas.h"

// Texture numbers of the quads: atlas pages first.
constexpr int kFontTexture = kMaxPages;
constexpr int kParticleTexture = kMaxPages + 1;
constexpr int kTextureCount = kMaxPages + 2;

struct Quad
{
    float x, y;
    int texture;
    int cell; // atlas cell of an atlas page, else -1
    CellRect src;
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
    std::vector<Quad> quads;
    // Text: one string per line, lines kFontLineHeight apart from the origin.
    std::vector<std::wstring> lines;
    float textX = 0.0f;
    float textY = 0.0f;
    unsigned particles = 0;

    // Quads, glyphs or particles.
    unsigned Primitives() const;
};

// Quads at random positions inside the window from a fixed seed, each a
// random cell of a random page among the first `pages`.
Scene MakeQuadScene(unsigned count, int pages);
// Lines of random letters and digits, glyphs in all.
Scene MakeTextScene(unsigned glyphs);
Scene MakeParticleScene(unsigned particles);
// Consecutive quads on different textures.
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
