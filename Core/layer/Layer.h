#pragma once
// A node of the draw tree. Children are drawn in list order (the last on
// top) and hit-tested the other way round, topmost first, in local space
// after the inverse of each layer's transform.
//
// A layer owns neither its children, its listener nor its parent: whoever
// built a tree deletes its nodes. A layer that is destroyed still leaves
// its parent's list and clears its children's parent links, so neither
// side is left with a dangling pointer.
#include <vector>

#include "base/Callback.h"
#include "layer/Drawable.h"
#include "layer/HitTestListener.h"
#include "layer/MouseEvents.h"

namespace layer {

class Layer;
class LayerAccess;

typedef base::Callback2<render::Graphics*, Layer*, ZUResultEnum> DrawCallback;

class Layer : public Drawable
{
public:
    typedef std::vector<Layer*> LayerList;
    typedef LayerList::reverse_iterator HitTestIterator;

    // One level of the search, built on the way down.
    struct HitTestState
    {
        // The pointer in the local space of mLayer.
        const math::Point3* mPoint;
        Layer* mLayer;
        HitTestListener* mListener;
        // The nearest level above with a listener.
        const HitTestState* mAncestor;
    };

    // One per hit test.
    template <class TEvent>
    struct HitTestImplParam
    {
        HitTestImplParam(const TEvent& event, const HitTestCallback<TEvent>& callback)
            : mEvent(event), mCallback(callback)
        {
        }
        const TEvent& mEvent;
        const HitTestCallback<TEvent>& mCallback;
        int mState = HitStateNotHandled;
        // Held by value: the level that found it may be gone when it is read.
        math::Point3 mHitPoint;
        Layer* mHitLayer = nullptr;
        // The layer whose listener asked to pass the event on.
        Layer* mStopLayer = nullptr;
    };

    Layer() = default;
    ~Layer() override;

    ZUResultEnum Draw(render::Graphics* graphics) override;
    virtual ZUResultEnum DrawAll(render::Graphics* graphics);
    // True: a plain layer has no pixels of its own.
    virtual bool IsPixelTransparent(const math::Point2<float>& point);
    // Whether the local point hits the layer's own content (already known
    // to lie in the content box).
    virtual bool DoHitTest2D(const math::Point3& local);
    virtual bool DoHitTest3D(const math::Point3& origin, const math::Point3& direction);
    // The children in hit-test order: topmost first.
    virtual HitTestIterator HitTestLayersBegin();
    virtual HitTestIterator HitTestLayersEnd();

    // Appends child on top (moving it when it is already here) after taking
    // it from its previous parent. Null, this layer itself and any of its
    // ancestors are refused, which would make a cycle: null is returned.
    Layer* AddLayer(Layer* child);
    // The same, inserted before position index; an index past the end appends.
    Layer* AddLayerAtIndex(Layer* child, unsigned index);
    // Takes child out of the list (not deleted); a stranger changes nothing.
    void RemoveLayer(Layer* child);
    // recursive: every child first empties its own list; del: every child is
    // deleted. Survivors lose their parent link.
    void RemoveAllLayers(bool recursive, bool del);
    // The topmost ancestor; null for a layer without parent.
    Layer* GetRoot() const;
    Layer* GetParent() const { return mParent; }
    const LayerList& GetLayers() const { return mLayers; }
    // Whether layer is this one or lies above it.
    bool IsSelfOrAncestor(const Layer* layer) const;

    // Refreshes global transform and alpha, then draws this layer alone.
    ZUResultEnum DrawLayer(render::Graphics* graphics);

    // Recalculates when this layer's or its parent's transform changed.
    void CalculateLayerGlobalTransform();
    // From the root down to this layer, then (with the flag) every descendant.
    void UpdateGlobalTransform(bool recursive);
    void CalculateGlobalAlpha();
    void UpdateGlobalAlpha(bool recursive);

    // Local to parent space and back.
    void TransformPoint2D(const math::Point3& in, math::Point3& out) const;
    void UntransformPoint2D(const math::Point3& in, math::Point3& out) const;
    // Game coordinates (the space of the root's parent) to local space. A
    // layer on the way that is turned about x or y is passed over.
    void GetLocalByGlobal(const math::Point3& in, math::Point3& out) const;

    // Runs one hit test of this tree for a point in this layer's parent
    // space: boxes first brought up to date, the search started with state
    // 1; handled tells whether it ended with state 0. Non-zero codes of
    // handlers come back unchanged.
    template <class TEvent>
    ZUResultEnum HitTest(const math::Point3& point, const TEvent& event, bool& handled);

    template <class TEvent>
    ZUResultEnum HitTestImpl2D(const HitTestState& parent, HitTestImplParam<TEvent>& param);
    template <class TEvent>
    ZUResultEnum HandleHitEvent(const HitTestState& state, bool childEvent, bool handledBelow,
                                HitTestImplParam<TEvent>& param);

    Layer* mParent = nullptr;
    // Bottom first.
    LayerList mLayers;
    HitTestListener* mHitTestListener = nullptr;
    DrawCallback mPreDrawDelegate;
    DrawCallback mPostDrawDelegate;
    bool mParentTransformChanged = false;
    // mAlpha times the parent's, refreshed when the layer draws.
    float mGlobalAlpha = 1.0f;
    // With mHitEnabled clear, the children are still searched.
    bool mHitTestChildren = false;

protected:
    // Brings the subtree's boxes up to date; true when this layer's parent
    // box changed. Reached from outside through LayerAccess.
    bool UpdateBBox();

private:
    friend class LayerAccess;

    void UpdateGlobalTransformDown();
    void UpdateGlobalAlphaDown();

    static bool InContentBox(const math::BBox& box, const math::Point3& p)
    {
        return p.x >= box.min.x && p.x < box.max.x && p.y >= box.min.y && p.y < box.max.y && p.z <= box.min.z;
    }
    static bool InParentBox(const math::BBox& box, const math::Point3& p)
    {
        return p.x >= box.min.x && p.x < box.max.x && p.y >= box.min.y && p.y < box.max.y && p.z >= box.min.z;
    }
};

// Sorts by the depth of each layer's origin after its global transform.
bool LayersLess(const Layer* a, const Layer* b);

template <class TEvent>
ZUResultEnum Layer::HitTest(const math::Point3& point, const TEvent& event, bool& handled)
{
    handled = false;
    const HitTestCallback<TEvent>& callback = TEvent::GetCallback();
    if (!callback)
        return 0;
    UpdateBBox();
    HitTestImplParam<TEvent> param(event, callback);
    const math::Point3 start(point.x, point.y, 0.0f);
    const HitTestState root{&start, this, nullptr, nullptr};
    const ZUResultEnum r = HitTestImpl2D(root, param);
    if (r != 0)
        return r;
    handled = param.mState == HitStateHandled;
    return 0;
}

template <class TEvent>
ZUResultEnum Layer::HitTestImpl2D(const HitTestState& parent, HitTestImplParam<TEvent>& param)
{
    if (!mVisible)
        return 0;
    if (!mHitEnabled && !mHitTestChildren)
        return 0;
    if (!InParentBox(mParentBBox, *parent.mPoint))
        return 0;
    // Turned about x or y (only while an animation drives the layer) there
    // is no sound local point: such a layer and its subtree take no hit.
    if (IsRotatedXY())
        return 0;

    math::Point3 local(0.0f, 0.0f, 0.0f);
    const HitTestState state{&local, this, mHitTestListener, parent.mListener ? &parent : parent.mAncestor};
    UntransformPoint2D(*parent.mPoint, local);

    for (HitTestIterator it = HitTestLayersBegin(); it != HitTestLayersEnd(); ++it) {
        const ZUResultEnum r = (*it)->HitTestImpl2D(state, param);
        if (r != 0)
            return r;
        if (param.mState == HitStateHandled)
            return 0;
        if (param.mState == HitStatePassOn) {
            if (param.mStopLayer != this)
                return 0;
            param.mState = HitStateNotHandled;
            param.mStopLayer = nullptr;
            break;
        }
    }
    if (param.mState == HitStatePassOn)
        param.mState = HitStateNotHandled;

    if (mHitTestListener == nullptr && state.mAncestor == nullptr)
        return 0;
    if (!mContentBBoxEnabled || !InContentBox(mContentBBox, local) || !mHitEnabled || !DoHitTest2D(local))
        return 0;

    param.mState = HitStateHandled;
    param.mHitPoint = local;
    param.mHitLayer = this;
    param.mStopLayer = nullptr;
    if (mHitTestListener != nullptr)
        return HandleHitEvent(state, false, false, param);
    // The nearest listening ancestor takes the hit as its own event.
    return state.mAncestor->mLayer->HandleHitEvent(*state.mAncestor, false, false, param);
}

template <class TEvent>
ZUResultEnum Layer::HandleHitEvent(const HitTestState& state, bool childEvent, bool handledBelow,
                                   HitTestImplParam<TEvent>& param)
{
    HitTestParam record;
    record.mHitLayer = param.mHitLayer;
    record.mHitPoint = param.mHitPoint;
    record.mDispatchLayer = this;
    record.mPoint = *state.mPoint;
    record.mListener = mHitTestListener;
    record.mState = param.mState;
    record.mChildEvent = childEvent;
    record.mHandledBelow = handledBelow;
    if (param.mCallback) {
        const ZUResultEnum r = param.mCallback.Call(record, param.mEvent);
        if (r != 0)
            return r;
    }
    param.mState = record.mState;
    if (param.mState == HitStatePassOn)
        param.mStopLayer = this;

    // Listening ancestors that asked for this kind hear it as a child event,
    // each once, nearest first.
    bool below = handledBelow;
    for (const HitTestState* up = state.mAncestor; up != nullptr; up = up->mAncestor) {
        HitTestListener* listener = up->mListener;
        if (listener == nullptr || (listener->mChildEventFlags & TEvent::kChildEventBit) == 0)
            continue;
        below = below || param.mState == HitStateHandled;
        HitTestParam child = record;
        child.mDispatchLayer = up->mLayer;
        child.mPoint = *up->mPoint;
        child.mListener = listener;
        child.mState = param.mState;
        child.mChildEvent = true;
        child.mHandledBelow = below;
        const ZUResultEnum r = param.mCallback.Call(child, param.mEvent);
        if (r != 0)
            return r;
        param.mState = child.mState;
        if (param.mState == HitStatePassOn)
            param.mStopLayer = up->mLayer;
    }
    return 0;
}

} // namespace layer
