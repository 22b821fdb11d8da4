#pragma once
// The mouse event kinds a layer tree is hit-tested with. Each tag carries
// the event's argument, names its bit in a listener's child-event flags and
// hands out the one callback that forwards the event to a listener.
#include "Input/InputTypes.h"
#include "base/Callback.h"
#include "base/ZUResultEnum.h"
#include "layer/HitTestParam.h"

namespace layer {

template <class TEvent>
using HitTestCallback = base::Callback2<HitTestParam&, const TEvent&, ZUResultEnum>;

struct OnMouseDown
{
    static constexpr unsigned kChildEventBit = 1u << 0;
    // Created on first use, kept until process exit.
    static const HitTestCallback<OnMouseDown>& GetCallback();
    input::MouseButton mButton = input::MouseButtonLeft;
};

struct OnMouseUp
{
    static constexpr unsigned kChildEventBit = 1u << 1;
    static const HitTestCallback<OnMouseUp>& GetCallback();
    input::MouseButton mButton = input::MouseButtonLeft;
};

struct OnMouseDoubleClick
{
    static constexpr unsigned kChildEventBit = 1u << 2;
    static const HitTestCallback<OnMouseDoubleClick>& GetCallback();
    input::MouseButton mButton = input::MouseButtonLeft;
};

struct OnMouseMove
{
    static constexpr unsigned kChildEventBit = 1u << 3;
    static const HitTestCallback<OnMouseMove>& GetCallback();
};

struct OnMouseDrag
{
    static constexpr unsigned kChildEventBit = 1u << 4;
    static const HitTestCallback<OnMouseDrag>& GetCallback();
};

struct OnMouseWheel
{
    static constexpr unsigned kChildEventBit = 1u << 5;
    static const HitTestCallback<OnMouseWheel>& GetCallback();
    // Wheel units.
    short mUnits = 0;
};

} // namespace layer
