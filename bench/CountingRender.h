#pragma once
// The OpenGL back end with a counter on its draw operations. With
// inspection on, every draw also reads back the texture, program and buffer
// bindings it draws with and compares them with the previous draw's, so a
// frame tells how many draws it made and how many of them follow a change
// of texture or of other state. Inspection costs GL queries: it runs on a
// frame of its own, never on a timed one.
#include "render/OpenGL/RenderOSX.h"

struct DrawCounts
{
    unsigned draws = 0;
    // Draws after the first whose bindings differ from the draw before.
    unsigned changedDraws = 0;
    unsigned textureChanges = 0;
    // Program, vertex buffer or index buffer, blend.
    unsigned stateChanges = 0;
};

class CountingRender : public render::RenderOSX
{
public:
    void StartCounting(bool inspect);
    const DrawCounts& GetCounts() const { return mCounts; }

    ZUResultEnum DoDraw(render::EPrimitiveType type, unsigned startVertex, unsigned primitiveCount) override;
    ZUResultEnum DoDrawIndexed(render::EPrimitiveType type, unsigned indexSize, unsigned startIndex,
                               unsigned primitiveCount, unsigned minVertex, unsigned vertexCount) override;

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

    bool mInspect = false;
    DrawCounts mCounts;
    Bindings mLast;
};
