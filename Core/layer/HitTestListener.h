#pragma once
// Receives the mouse events of the layers it is attached to. While a
// handler runs, the listener holds a copy of the delivery; the handler may
// change mState (left alone, the event counts as handled).
#include <cstdint>

#include "Input/InputTypes.h"
#include "base/ZUResultEnum.h"
#include "layer/HitTestParam.h"
#include "math/Point3.h"

namespace layer {

class Layer;

class HitTestListener
{
public:
    HitTestListener() = default;
    virtual ~HitTestListener() = default;

    // Points are in the dispatch layer's local space.
    virtual ZUResultEnum OnMouseDown(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnMouseUp(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnMouseDoubleClick(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnMouseMove(const math::Point3&) { return 0; }
    virtual ZUResultEnum OnMouseDrag(const math::Point3&) { return 0; }
    virtual ZUResultEnum OnMouseWheel(const math::Point3&, short) { return 0; }
    // Events hit below a layer whose listener asked for them (mChildEventFlags).
    virtual ZUResultEnum OnChildMouseDown(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnChildMouseUp(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnChildMouseDoubleClick(const math::Point3&, input::MouseButton) { return 0; }
    virtual ZUResultEnum OnChildMouseMove(const math::Point3&) { return 0; }
    virtual ZUResultEnum OnChildMouseDrag(const math::Point3&) { return 0; }
    virtual ZUResultEnum OnChildMouseWheel(const math::Point3&, short) { return 0; }

    // Copy the delivery in, and the state back out.
    void PreEvent(HitTestParam& param);
    void PostEvent(HitTestParam& param);
    // One whole forwarding step: copy in, call the plain or the child
    // handler, copy the state back when it returned 0.
    ZUResultEnum MouseDown(HitTestParam& param, input::MouseButton button);
    ZUResultEnum MouseUp(HitTestParam& param, input::MouseButton button);
    ZUResultEnum MouseDoubleClick(HitTestParam& param, input::MouseButton button);
    ZUResultEnum MouseMove(HitTestParam& param);
    ZUResultEnum MouseDrag(HitTestParam& param);
    ZUResultEnum MouseWheel(HitTestParam& param, short units);

    Layer* mHitLayer = nullptr;
    Layer* mDispatchLayer = nullptr;
    math::Point3 mPoint;
    int mState = HitStateNotHandled;
    bool mHandledBelow = false;
    // Bits of the event tags (OnMouseDown::kChildEventBit, ...).
    uint32_t mChildEventFlags = 0;
};

} // namespace layer
