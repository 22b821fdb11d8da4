/*
 * Links each event tag to the listener method of its kind. Layer::HitTest asks the tag for its
 * callback, and HandleHitEvent calls that with a HitTestParam and the tag. The forwarding function
 * unpacks the tag's argument for param.mListener, whose method leaves the new state in the same
 * param for HandleHitEvent to read. The callbacks hold nothing about a single event, so one per
 * tag serves all trees.
 */
#include "layer/MouseEvents.h"

#include "layer/HitTestListener.h"

namespace layer {

namespace {

// The free forwarding functions behind the tags' callbacks. A delivery
// without a listener has nobody to tell and leaves the state alone.
ZUResultEnum ForwardMouseDown(HitTestParam& param, const OnMouseDown& event)
{
    return param.mListener ? param.mListener->MouseDown(param, event.mButton) : 0;
}

ZUResultEnum ForwardMouseUp(HitTestParam& param, const OnMouseUp& event)
{
    return param.mListener ? param.mListener->MouseUp(param, event.mButton) : 0;
}

ZUResultEnum ForwardMouseDoubleClick(HitTestParam& param, const OnMouseDoubleClick& event)
{
    return param.mListener ? param.mListener->MouseDoubleClick(param, event.mButton) : 0;
}

// The tag has no argument to pass on, but the parameter is needed to fit the signature
// MakeCallback takes.
ZUResultEnum ForwardMouseMove(HitTestParam& param, const OnMouseMove&)
{
    return param.mListener ? param.mListener->MouseMove(param) : 0;
}

ZUResultEnum ForwardMouseDrag(HitTestParam& param, const OnMouseDrag&)
{
    return param.mListener ? param.mListener->MouseDrag(param) : 0;
}

ZUResultEnum ForwardMouseWheel(HitTestParam& param, const OnMouseWheel& event)
{
    return param.mListener ? param.mListener->MouseWheel(param, event.mUnits) : 0;
}

// TEvent is deduced from the function's signature, so pairing a tag with another tag's forwarder
// does not compile.
template <class TEvent>
HitTestCallback<TEvent> MakeCallback(ZUResultEnum (*forward)(HitTestParam&, const TEvent&))
{
    return HitTestCallback<TEvent>(new base::StaticDelegate2<HitTestParam&, const TEvent&, ZUResultEnum>(forward));
}

} // namespace

const HitTestCallback<OnMouseDown>& OnMouseDown::GetCallback()
{
    static const HitTestCallback<OnMouseDown> callback = MakeCallback(&ForwardMouseDown);
    // A reference to the static stays valid after the call, which HitTestImplParam relies on: it
    // stores the reference, not a copy.
    return callback;
}

const HitTestCallback<OnMouseUp>& OnMouseUp::GetCallback()
{
    static const HitTestCallback<OnMouseUp> callback = MakeCallback(&ForwardMouseUp);
    return callback;
}

const HitTestCallback<OnMouseDoubleClick>& OnMouseDoubleClick::GetCallback()
{
    static const HitTestCallback<OnMouseDoubleClick> callback = MakeCallback(&ForwardMouseDoubleClick);
    return callback;
}

const HitTestCallback<OnMouseMove>& OnMouseMove::GetCallback()
{
    static const HitTestCallback<OnMouseMove> callback = MakeCallback(&ForwardMouseMove);
    return callback;
}

const HitTestCallback<OnMouseDrag>& OnMouseDrag::GetCallback()
{
    static const HitTestCallback<OnMouseDrag> callback = MakeCallback(&ForwardMouseDrag);
    return callback;
}

const HitTestCallback<OnMouseWheel>& OnMouseWheel::GetCallback()
{
    static const HitTestCallback<OnMouseWheel> callback = MakeCallback(&ForwardMouseWheel);
    return callback;
}

} // namespace layer
