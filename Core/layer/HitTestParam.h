#pragma once
// One delivery of a mouse event to one listener, as the hit test builds it.
#include "math/Point3.h"

namespace layer {

class Layer;
class HitTestListener;

// Event states: they travel with the event and decide how the search goes on.
enum EHitTestState
{
    HitStateHandled = 0,    // the search stops
    HitStateNotHandled = 1, // lower siblings, then the parents' own content
    HitStatePassOn = 2,     // unwind to the layer whose listener said so
};

struct HitTestParam
{
    // The layer whose content was hit, and the pointer in its local space.
    Layer* mHitLayer = nullptr;
    math::Point3 mHitPoint;
    // The layer whose listener receives this delivery, and the pointer in
    // its local space.
    Layer* mDispatchLayer = nullptr;
    math::Point3 mPoint;
    HitTestListener* mListener = nullptr;
    int mState = HitStateNotHandled;
    bool mChildEvent = false;
    // An earlier delivery of this event already ended handled.
    bool mHandledBelow = false;
};

} // namespace layer
