#pragma once
// An image drawn as one textured quad.
#include "base/ZUResultEnum.h"
#include "math/Rect.h"
#include "render/GraphicsFriend.h"

namespace render {

class DrawParam;
class Image;

class DrawImageParam : public GraphicsFriend
{
public:
    // Alignment values; any other acts as the first.
    enum : int
    {
        ALIGN_START = 0, // left or top edge at 0
        ALIGN_END = 1,   // right or bottom edge at 0
        ALIGN_CENTER = 2
    };

    // The whole image, top-left at the origin.
    DrawImageParam(Graphics* g, Image* image);

    // Builds and records the quad; outer's transform applies.
    ZUResultEnum DoDraw(DrawParam* outer);

    Image* mImage;
    int mAlignX = ALIGN_START;
    int mAlignY = ALIGN_START;
    bool mFlipX = false;
    bool mFlipY = false;
    math::Rect<float> mSrcRect; // in the image's pixels
};

} // namespace render
