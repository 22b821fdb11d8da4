#pragma once
// Draws one image, placed by its alignment around the layer's origin, and
// takes hits only on its visible pixels. Whoever changes the image or the
// alignment clears mContentBBoxValid.
#include "layer/Layer.h"

namespace render {
class Image;
}

namespace layer {

class ImageLayer : public Layer
{
public:
    // Alignment: where the layer's origin sits on the image.
    enum : int
    {
        ALIGN_START = 0, // left or top edge
        ALIGN_END = 1,   // right or bottom edge
        ALIGN_CENTER = 2,
    };

    ImageLayer();
    ~ImageLayer() override;

    ZUResultEnum Draw(render::Graphics* graphics) override;
    void UpdateContentBBox() override;
    bool DoHitTest2D(const math::Point3& local) override;

    // Deletes the previous image when it was owned.
    void SetImage(render::Image* image, bool owns);

    render::Image* mImage = nullptr;
    bool mOwnsImage = false;
    int mHAlign = ALIGN_START;
    int mVAlign = ALIGN_START;
};

} // namespace layer
