#include "layer/HitTestListener.h"

namespace layer {

ZUResultEnum HitTestListener::OnMouseDown(const math::Point3&, input::MouseButton) { return 0; }
ZUResultEnum HitTestListener::OnMouseUp(const math::Point3&, input::MouseButton) { return 0; }
ZUResultEnum HitTestListener::OnMouseDoubleClick(const math::Point3&, input::MouseButton) { return 0; }
ZUResultEnum HitTestListener::OnMouseMove(const math::Point3&) { return 0; }
ZUResultEnum HitTestListener::OnMouseDrag(const math::Point3&) { return 0; }
ZUResultEnum HitTestListener::OnMouseWheel(const math::Point3&, short) { return 0; }
ZUResultEnum HitTestListener::OnChildMouseDown(const math::Point3&, input::MouseButton) { return 0; }
ZUResultEnum HitTestListener::OnChildMouseUp(const math::Point3&, input::MouseButton) { return 0; }
ZUResultEnum HitTestListener::OnChildMouseDoubleClick(const math::Point3&, input::MouseButton) { return 0; }
ZUResultEnum HitTestListener::OnChildMouseMove(const math::Point3&) { return 0; }
ZUResultEnum HitTestListener::OnChildMouseDrag(const math::Point3&) { return 0; }
ZUResultEnum HitTestListener::OnChildMouseWheel(const math::Point3&, short) { return 0; }

void HitTestListener::PreEvent(HitTestParam& param)
{
    mHitLayer = param.mHitLayer;
    mDispatchLayer = param.mDispatchLayer;
    mPoint = param.mPoint;
    mState = param.mState;
    mHandledBelow = param.mHandledBelow;
}

void HitTestListener::PostEvent(HitTestParam& param)
{
    param.mState = mState;
}

ZUResultEnum HitTestListener::MouseDown(HitTestParam& param, input::MouseButton button)
{
    PreEvent(param);
    const ZUResultEnum r = param.mChildEvent ? OnChildMouseDown(param.mPoint, button) : OnMouseDown(param.mPoint, button);
    if (r == 0)
        PostEvent(param);
    return r;
}

ZUResultEnum HitTestListener::MouseUp(HitTestParam& param, input::MouseButton button)
{
    PreEvent(param);
    const ZUResultEnum r = param.mChildEvent ? OnChildMouseUp(param.mPoint, button) : OnMouseUp(param.mPoint, button);
    if (r == 0)
        PostEvent(param);
    return r;
}

ZUResultEnum HitTestListener::MouseDoubleClick(HitTestParam& param, input::MouseButton button)
{
    PreEvent(param);
    const ZUResultEnum r = param.mChildEvent ? OnChildMouseDoubleClick(param.mPoint, button)
                                             : OnMouseDoubleClick(param.mPoint, button);
    if (r == 0)
        PostEvent(param);
    return r;
}

ZUResultEnum HitTestListener::MouseMove(HitTestParam& param)
{
    PreEvent(param);
    const ZUResultEnum r = param.mChildEvent ? OnChildMouseMove(param.mPoint) : OnMouseMove(param.mPoint);
    if (r == 0)
        PostEvent(param);
    return r;
}

ZUResultEnum HitTestListener::MouseDrag(HitTestParam& param)
{
    PreEvent(param);
    const ZUResultEnum r = param.mChildEvent ? OnChildMouseDrag(param.mPoint) : OnMouseDrag(param.mPoint);
    if (r == 0)
        PostEvent(param);
    return r;
}

ZUResultEnum HitTestListener::MouseWheel(HitTestParam& param, short units)
{
    PreEvent(param);
    const ZUResultEnum r = param.mChildEvent ? OnChildMouseWheel(param.mPoint, units) : OnMouseWheel(param.mPoint, units);
    if (r == 0)
        PostEvent(param);
    return r;
}

} // namespace layer
