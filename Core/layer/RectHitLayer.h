#pragma once
// Draws nothing and takes every hit inside its rectangle: the root layer of
// every frame. Whoever changes mRect clears mContentBBoxValid.
#include "layer/Layer.h"
#include "math/Rect.h"

namespace layer {

class RectHitLayer : public Layer
{
public:
    RectHitLayer();

    void UpdateContentBBox() override;
    bool DoHitTest2D(const math::Point3& local) override;

    // x, y, width, height in local space.
    math::Rect<float> mRect;
};

} // namespace layer
