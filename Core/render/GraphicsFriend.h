#pragma once
// The way in to a drawing context for the things that draw through it (draw
// parameters, particle emitters, bitmap fonts): its renderer, its render
// state and its vertex transforms. Every store marks the context's state
// changed, so the next hand-over to the renderer is forced and the renderer
// then writes only the fields that really differ.
#include "base/ZUResultEnum.h"

namespace render {

class Graphics;
class Render;
class Shader;
class ShaderImpl;
class VertexBufferImpl;
class IndexBufferImpl;
struct RenderState;
struct tagVertexTypeInfo;

class GraphicsFriend
{
public:
    GraphicsFriend() = default;
    explicit GraphicsFriend(Graphics* g) { SetGraphics(g); }

    void SetGraphics(Graphics* g);

    void SetShader(ShaderImpl* impl);
    void SetVB(VertexBufferImpl* vb);
    void SetIB(IndexBufferImpl* ib);
    // Hands the context's state to the renderer, forced when it changed.
    ZUResultEnum SetExternalStateToRender();
    // Points the shader's projection variable at the context's projection.
    ZUResultEnum UpdateProjectionPtr(Shader* shader);

    ZUResultEnum TransformVerts(void* verts, const tagVertexTypeInfo& type, unsigned count);
    ZUResultEnum TransformVertsForDraw(void* verts, const tagVertexTypeInfo& type, unsigned count);

    Graphics* mGraphics = nullptr;
    Render* mRender = nullptr;
    RenderState* mState = nullptr; // the context's own state
};

} // namespace render
