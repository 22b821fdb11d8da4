#pragma once
// The drawing frame around a layer kind's own draw: the context is placed by
// the layer's global transform, coloured by its colour and global alpha,
// tinted or not, blended; afterwards it gets back what the layer changed,
// except the blend mode, which every kind sets anew.
#include "math/Transform3D.h"
#include "render/Color.h"
#include "render/RenderTypes.h"

namespace render {
class Graphics;
class ShaderTextured;
} // namespace render

namespace layer {

class Layer;

class ContentDraw
{
public:
    ContentDraw(render::Graphics* graphics, const Layer& layer, render::EBlendType blend);
    ~ContentDraw();
    ContentDraw(const ContentDraw&) = delete;
    ContentDraw& operator=(const ContentDraw&) = delete;

private:
    render::Graphics* mGraphics;
    bool mTinted;
    render::EColorizeType mColorizeType;
    render::ShaderTextured* mShaderTex;
    render::Color mColor;
    float mTintWeight;
    const math::Transform3D* mTransform;
};

} // namespace layer
