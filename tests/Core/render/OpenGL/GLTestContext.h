#pragma once
// An initialised OpenGL renderer on a hidden test window, with helpers that
// record draws by hand (through the per-frame caches and the state cache, as
// a drawing context would) and read pixels back.
//
// Pixel rows: render targets are drawn with a y-up projection, so engine
// pixel (x, y) of a target is row y of its framebuffer; on the back buffer
// it is row height - 1 - y.
#include "render/OpenGL/RenderOSX.h"
#include "render/RenderState.h"

#include "GLTestWindow.h"

#include <memory>

namespace math {
class Matrix4;
}

namespace render {
class Shader;
class ShaderTextured;
class RenderTargetImage;
class Texture;
} // namespace render

struct Rgba8
{
    int r, g, b, a;
};

class GLTestContext
{
public:
    // With render, that renderer (owned) instead of a plain one.
    explicit GLTestContext(unsigned width = GLTestWindow::kWidth, unsigned height = GLTestWindow::kHeight,
                           render::RenderOSX* render = nullptr);
    ~GLTestContext();

    bool IsReady() const { return mResult == 0; }
    ZUResultEnum GetInitResult() const { return mResult; }
    render::RenderOSX& Render() { return *mRender; }
    GLTestWindow& Window() { return mWindow; }

    render::Shader* GeomShader();
    render::ShaderTextured* TexMultShader();
    render::ShaderTextured* TexTintShader();

    // Records a quad of SVertex2D over the rectangle with texture
    // coordinates 0..1, the half-pixel step applied, through the state.
    // colour is packed red low, alpha high; tint goes in the secondary colour.
    ZUResultEnum DrawQuad(render::RenderState& state, render::ShaderTextured* shader, const math::Matrix4* proj,
                          render::Texture* texture, float x0, float y0, float x1, float y1,
                          unsigned colour = 0xFFFFFFFFu, unsigned tint = 0x0000FF00u);
    // An untextured rectangle of SVertexGeom through the geometry shader.
    ZUResultEnum FillRect(render::RenderState& state, const math::Matrix4* proj, float x0, float y0, float x1,
                          float y1, unsigned colour);

    // The target's pixel at engine coordinates.
    Rgba8 ReadTarget(render::RenderTargetImage& target, int x, int y);
    // The back buffer's pixel at engine coordinates (before any present).
    Rgba8 ReadScreen(int x, int y);

    // The state of a drawing context on the target (its projection's scale
    // and offset, no scissor, alpha blending).
    static render::RenderState TargetState(render::RenderTargetImage& target);
    render::RenderState ScreenState();

private:
    GLTestWindow mWindow;
    std::unique_ptr<render::RenderOSX> mRender;
    ZUResultEnum mResult = 1;
};

// Channels within tol of each other.
bool Near(const Rgba8& a, const Rgba8& b, int tol);
std::ostream& operator<<(std::ostream& os, const Rgba8& c);
