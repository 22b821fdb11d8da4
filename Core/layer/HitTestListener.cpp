/*
 * Carries one delivery through a listener. Each Mouse method goes through Forward, which copies
 * the HitTestParam into the listener's fields, picks the child or the plain handler by mChildEvent
 * and writes the resulting state back. A handler gets only the point and the event's argument, so
 * it reads the rest, and answers, through those fields.
 */
#include "layer/HitTestListener.h"

namespace layer {

void HitTestListener::PreEvent(HitTestParam& param)
{
    mHitLayer = param.mHitLayer;
    mDispatchLayer = param.mDispatchLayer;
    mPoint = param.mPoint;
    mState = param.mState;
    mHandledBelow = param.mHandledBelow;
}

// Only the state travels back; what a handler writes to the other copied fields stays in the
// listener until the next PreEvent.
void HitTestListener::PostEvent(HitTestParam& param)
{
    param.mState = mState;
}

namespace {

// One forwarding step: copy the delivery in, call the handler, copy the state
// back when it returned 0.
template <typename Handler>
ZUResultEnum Forward(HitTestListener& listener, HitTestParam& param, Handler handler)
{
    // Must come before the handler: one that leaves mState alone hands back the state that came
    // in.
    listener.PreEvent(param);
    const ZUResultEnum r = handler(param.mChildEvent, param.mPoint);
    // On a non-zero code param.mState keeps its old value; Layer::HandleHitEvent returns that code
    // before it reads the state.
    if (r == 0)
        listener.PostEvent(param);
    return r;
}

} // namespace

ZUResultEnum HitTestListener::MouseDown(HitTestParam& param, input::MouseButton button)
{
    return Forward(*this, param, [&](bool child, const math::Point3& at) {
        return child ? OnChildMouseDown(at, button) : OnMouseDown(at, button);
    });
}

ZUResultEnum HitTestListener::MouseUp(HitTestParam& param, input::MouseButton button)
{
    return Forward(*this, param, [&](bool child, const math::Point3& at) {
        return child ? OnChildMouseUp(at, button) : OnMouseUp(at, button);
    });
}

ZUResultEnum HitTestListener::MouseDoubleClick(HitTestParam& param, input::MouseButton button)
{
    return Forward(*this, param, [&](bool child, const math::Point3& at) {
        return child ? OnChildMouseDoubleClick(at, button) : OnMouseDoubleClick(at, button);
    });
}

ZUResultEnum HitTestListener::MouseMove(HitTestParam& param)
{
    return Forward(*this, param,
                   [&](bool child, const math::Point3& at) { return child ? OnChildMouseMove(at) : OnMouseMove(at); });
}

ZUResultEnum HitTestListener::MouseDrag(HitTestParam& param)
{
    return Forward(*this, param,
                   [&](bool child, const math::Point3& at) { return child ? OnChildMouseDrag(at) : OnMouseDrag(at); });
}

ZUResultEnum HitTestListener::MouseWheel(HitTestParam& param, short units)
{
    return Forward(*this, param, [&](bool child, const math::Point3& at) {
        return child ? OnChildMouseWheel(at, units) : OnMouseWheel(at, units);
    });
}

} // namespace layer
