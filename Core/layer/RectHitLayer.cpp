/*
 * Rebuilds a flat content box at z = 0 from mRect and answers yes to whatever point the hit test
 * passes.
 */
#include "layer/RectHitLayer.h"

namespace layer {

RectHitLayer::RectHitLayer()
{
    mContentBBoxEnabled = true;
    mContentBBoxValid = false;
}

void RectHitLayer::UpdateContentBBox()
{
    mContentBBox.min = math::Point3(mRect.x, mRect.y, 0.0f);
    mContentBBox.max = math::Point3(mRect.x + mRect.width, mRect.y + mRect.height, 0.0f);
}

bool RectHitLayer::DoHitTest2D(const math::Point3&)
{
    return true;
}

} // namespace layer
