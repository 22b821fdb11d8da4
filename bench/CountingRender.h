#pragma once
// The OpenGL back end with a counter on its draw operations. With
// inspection on, every draw also reads back the texture, program and buffer
// bindings it draws with and compares them with the previous draw's, so a
// frame tells how many draws it made and how many of them follow a change
// of texture or of other state, and counts the vertices and the fragments
// each draw fills (an occlusion query read back at once). Inspection costs
// GL queries and waits: it runs on a frame of its own, never on a timed one.
#include "render/OpenGL/RenderOSX.h"

#include <string>

struct DrawCounts
{
    unsigned draws = 0;
    // Draws after the first whose bindings differ from the draw before.
    unsigned changedDraws = 0;
    unsigned textureChanges = 0;
    // Program, vertex buffer or index buffer, blend.
    unsigned stateChanges = 0;
    // With inspection: vertices drawn (indexed draws: the vertex range),
    // triangles, and fragments filled, all and those of additive draws.
    unsigned long long vertices = 0;
    unsigned long long triangles = 0;
    unsigned long long fragments = 0;
    unsigned long long additiveFragments = 0;
};

class CountingRender : public render::RenderOSX
{
public:
    void StartCounting(bool inspect);
    const DrawCounts& GetCounts() const { return mCounts; }

    ZUResultEnum DoDraw(render::EPrimitiveType type, unsigned startVertex, unsigned primitiveCount) override;
    ZUResultEnum DoDrawIndexed(render::EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                               unsigned primitiveCount, unsigned minVertex, unsigned vertexCount) override;
    ZUResultEnum DoSetBlend(render::EBlendType blend) override;
    // The next frame's picture, read just before it is shown, goes to this
    // file as a binary PPM; once.
    void ShootNextFrame(const std::string& path) { mShot = path; }
    ZUResultEnum DoPresent() override;

private:
    struct Bindings
    {
        int texture = 0;
        int program = 0;
        int arrayBuffer = 0;
        int elementBuffer = 0;
        int blend = 0;
    };
    void Inspect();
    void CountTriangles(render::EPrimitiveType type, unsigned primitiveCount);
    // The fragments of one draw: a query begun before it and read after.
    void BeginFragments();
    void EndFragments();

    bool mInspect = false;
    DrawCounts mCounts;
    Bindings mLast;
    render::EBlendType mBlend = render::BLEND_NONE;
    unsigned mQuery = 0;
    std::string mShot;
};
