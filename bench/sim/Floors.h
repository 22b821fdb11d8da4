#pragma once
// What this machine's OpenGL takes for a frame's work at its cheapest,
// measured in the same run as the frame it is compared with:
//  - the fill floor: the frame's fragments as full-screen layers of one
//    alpha-blended texture, drawn texel for pixel (one draw of a few quads);
//  - the one-draw reference: the frame's quads, each of the frame's mean
//    area, scattered over the screen and drawn in one draw of one texture.
// Both go through the engine's renderer and back end from buffers of their
// own (vertices and 32-bit indices written each frame, as a frame's caches
// are), so what they leave out is the game: its update, its recording, and
// the draws and state changes its picture needs.
#include <memory>

namespace render {
class DynamicImage;
class Render;
template <typename T>
class VertexBuffer;
template <typename I>
class IndexBuffer;
struct SVertex2D;
} // namespace render

// Medians over the frames, in milliseconds.
struct QuadFrameTimes
{
    unsigned quads = 0;
    float width = 0.0f, height = 0.0f; // of each quad, pixels
    double wall = 0.0;                 // recording until the swap returns
    double cpu = 0.0;                  // of the main thread, the same span
    double recordCpu = 0.0;            // of it, until the replay starts
};

class FloorFrames
{
public:
    FloorFrames(render::Render& renderer, int width, int height);
    ~FloorFrames();
    FloorFrames(const FloorFrames&) = delete;
    FloorFrames& operator=(const FloorFrames&) = delete;

    // Frames of `quads` quads of width x height: stacked at the corner, or
    // scattered over the screen from a fixed seed. False when the texture
    // or the buffers cannot be made or a frame fails.
    bool Measure(unsigned quads, float width, float height, bool scatter, int frames, QuadFrameTimes& out);

private:
    struct Buffers
    {
        render::VertexBuffer<render::SVertex2D>* vertices;
        render::IndexBuffer<unsigned>* indices;
    };
    bool DrawFrame(const Buffers& buffers, unsigned quads, float width, float height, bool scatter,
                   QuadFrameTimes& one);

    render::Render& mRender;
    int mWidth;
    int mHeight;
    std::unique_ptr<render::DynamicImage> mImage;
};
