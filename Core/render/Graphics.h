#pragma once
// The drawing context every draw of the system goes through. It binds a
// renderer, an optional render-target image, the geometry and textured
// shaders in use, its own copy of the render state, the current colour,
// font and tint weight, and an optional 3D transform. It owns no GPU object:
// it describes how the next draws are made and hands its state to the
// renderer inside each draw.
//
// The draw calls return pending draws (render/DrawParam.h): the context,
// and the image, font, emitter or string drawn, must outlive the returned
// object.
//
// A context made on a render-target image while no scene is open opens one
// and, when destroyed, ends it and replays the recorded frame at once; this
// is how images are composed off-screen outside the application's frame.
#include <string>

#include "base/ZUResultEnum.h"
#include "math/Point2.h"
#include "math/Point3.h"
#include "math/Rect.h"
#include "render/Color.h"
#include "render/DrawCustomParam.h"
#include "render/DrawImageParam.h"
#include "render/DrawParam.h"
#include "render/DrawParticlesParam.h"
#include "render/DrawTextParam.h"
#include "render/FontDrawInfo.h"
#include "render/GraphicsFriend.h"
#include "render/RenderState.h"
#include "render/RenderTypes.h"

namespace math {
class Transform3D;
class Matrix4;
}

namespace render {

class Font;
class Image;
class ParticleEmitter;
class Render;
class RenderTargetImage;
class Shader;
class ShaderTextured;

class Graphics
{
public:
    // On the back buffer.
    explicit Graphics(Render* render);
    // On a render-target image.
    explicit Graphics(RenderTargetImage* image);
    // A copy never ends a scene.
    Graphics(const Graphics& other);
    Graphics& operator=(const Graphics&) = delete;
    ~Graphics();

    // Replays what was recorded so far when this context owns the scene;
    // the scene then goes on.
    ZUResultEnum Flush();

    // Null: the renderer's default geometry shader. On failure the shader
    // in use stays.
    ZUResultEnum SetShaderGeom(Shader* shader);
    // Multiply or tint with the renderer's default textured shaders; any
    // other value changes nothing.
    ZUResultEnum SetColorizeType(EColorizeType type);
    // A custom textured shader (null: the default multiplying one); the
    // colorize type becomes custom either way.
    ZUResultEnum SetShaderTex(ShaderTextured* shader);
    ZUResultEnum SetBlend(EBlendType blend);
    // The colour travels in the vertices; the state is not touched.
    void SetColor(const Color& color);
    void SetColor(float r, float g, float b, float a);
    // In context coordinates; the renderer converts them for the target.
    void SetScissorRect(const math::Rect<float>& rect);
    void ClearScissorRect();
    // Flags: CLEAR_COLOR, CLEAR_DEPTH, CLEAR_STENCIL.
    ZUResultEnum Clear(unsigned flags, const Color& color, float depth, unsigned stencil);

    const math::Matrix4* GetProjectionPtr() const;
    // Through the optional 3D transform, in place.
    ZUResultEnum TransformVerts(void* verts, const tagVertexTypeInfo& type, unsigned count);
    // The last step before the GPU: x - 0.5, y - 0.5 and z = 0, which puts
    // pixel centres on texel centres under the orthographic projection.
    ZUResultEnum TransformVertsForDraw(void* verts, const tagVertexTypeInfo& type, unsigned count);

    // --- images
    DrawUntransformedParam<DrawImageParam> DrawImage(Image* image);
    DrawUntransformedParam<DrawImageParam> DrawImage(Image* image, const math::Rect<float>& src);
    // Scaled to dst, then moved to its corner.
    DrawTransform2DParam<DrawImageParam> DrawImageDst(Image* image, const math::Rect<float>& dst);
    DrawTransform2DParam<DrawImageParam> DrawImageDst(Image* image, const math::Rect<float>& src,
                                                      const math::Rect<float>& dst);

    // --- text, with mFont
    DrawUntransformedParam<DrawTextParam> WriteString(const std::wstring& text);
    DrawUntransformedParam<DrawTextParam> WriteWordWrapped(const std::wstring& text, float width);
    DrawUntransformedParam<DrawTextParam> WriteParagraphs(const std::wstring& text, float width, float indent,
                                                          EJustification justification, bool perLetter);

    // --- particles
    DrawUntransformedParam<DrawParticlesParam> DrawParticles(ParticleEmitter* emitter);

    // --- untextured geometry in the colour, with mShaderGeom. When the
    // geometry cache cannot supply the vertices the draw draws nothing.
    DrawUntransformedParam<DrawCustomParam> DrawLine(const math::Point2<float>& a, const math::Point2<float>& b);
    DrawUntransformedParam<DrawCustomParam> DrawLine(const math::Point3& a, const math::Point3& b);
    DrawUntransformedParam<DrawCustomParam> DrawRect(const math::Rect<float>& r);
    DrawUntransformedParam<DrawCustomParam> FillRect(const math::Rect<float>& r);
    // Outline: the first point repeated at the end.
    DrawUntransformedParam<DrawCustomParam> DrawConvexPolygon(const math::Point2<float>* points, unsigned n);
    DrawUntransformedParam<DrawCustomParam> DrawConvexPolygon(const math::Point3* points, unsigned n);
    DrawUntransformedParam<DrawCustomParam> FillConvexPolygon(const math::Point2<float>* points, unsigned n);
    DrawUntransformedParam<DrawCustomParam> FillConvexPolygon(const math::Point3* points, unsigned n);

    Render* mRender;
    RenderTargetImage* mTargetImage = nullptr;
    Shader* mShaderGeom = nullptr;
    ShaderTextured* mShaderTex = nullptr;
    RenderState mState;
    bool mStateChanged = true;
    Font* mFont = nullptr; // set by the users of the context
    EColorizeType mColorizeType = COLORIZE_CUSTOM;
    Color mColor = Color::White;
    // The tint shader's weight of the vertex colour; set before drawing
    // with COLORIZE_TINT.
    float mTintWeight = 0.0f;
    // Users set it around a draw and restore it afterwards.
    const math::Transform3D* mTransform = nullptr;
    bool mOwnsScene = false;

private:
    void InitDefaults();
    // n geometry vertices at points (z from the points when given), drawn
    // as prim; nothing when the cache has no room.
    template <typename Pt>
    DrawUntransformedParam<DrawCustomParam> GeometryDraw(EPrimitiveType prim, const Pt* points, unsigned n,
                                                         bool closeLoop);
};

} // namespace render
