/*
 * Makes image layers through the installed factory and hangs them below a target layer, keeping a
 * list of those it must delete. InitHelper sets the container, widget, listener and default target
 * that the later calls read, so it comes first. The named Add calls create a layer, shift it to
 * the target's coordinates and then share AttachLayer with the calls that take a finished layer.
 */
#include "gui/GameControlHelper.h"

#include "base/ImageInfo.h"
#include "base/Owned.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "widget/TrapHitTestListener.h"
#include "widget/Widget.h"

namespace gui {

ImageLayerFactory GameControlHelper::sImageLayerFactory = nullptr;

// The layers go before mTrapListener because those added in trap mode point to it. The widget,
// target layer and mHitListener are merely borrowed and stay.
GameControlHelper::~GameControlHelper()
{
    for (layer::Layer* added : mAddedLayers) {
        if (added->GetParent() != nullptr)
            added->GetParent()->RemoveLayer(added);
        delete added;
    }
    mAddedLayers.clear();
    delete mTrapListener;
    mTrapListener = nullptr;
    base::ResetOwned(mContainer, mOwnsContainer);
}

int GameControlHelper::InitHelper(const std::wstring& name, widget::Widget* widget, layer::HitTestListener* listener,
                                  layer::Layer* target, bool ownsContainer)
{
    file::ImageContainer* container = file::FileManager::Instance()->CreateImageContainer(name);
    if (container == nullptr)
        return 1;
    return InitHelper(container, widget, listener, target, ownsContainer);
}

int GameControlHelper::InitHelper(file::ImageContainer* container, widget::Widget* widget,
                                  layer::HitTestListener* listener, layer::Layer* target, bool ownsContainer)
{
    // Null is refused before any field changes, so an earlier binding stays usable.
    if (container == nullptr)
        return 1;
    base::ResetOwned(mContainer, mOwnsContainer, container, ownsContainer);
    mHitListener = listener;
    mWidget = widget;
    // An explicit target wins over the widget's layer. With neither, the default stays null and
    // each Add call needs a target of its own.
    mTargetLayer = target != nullptr ? target : (widget != nullptr ? widget->GetLayer() : nullptr);
    return 0;
}

int GameControlHelper::CreateImageLayer(const std::wstring& name, layer::ImageLayer*& layer)
{
    math::Rect<float> rect;
    return CreateImageLayer(name, rect, layer);
}

// The new layer is not entered in mAddedLayers, so it is the caller's until it is passed to an Add
// call. On failure rect and layer keep their old values.
int GameControlHelper::CreateImageLayer(const std::wstring& name, math::Rect<float>& rect, layer::ImageLayer*& layer)
{
    if (sImageLayerFactory == nullptr || mContainer == nullptr)
        return 1;
    base::ImageInfo info;
    layer::ImageLayer* made = nullptr;
    const int r = sImageLayerFactory(name, mContainer, made, true, &info);
    if (r != 0)
        return r;
    // A factory that reports success without a layer still counts as a failure, since the next
    // line writes through the pointer.
    if (made == nullptr)
        return 1;
    made->mHitTestListener = mHitListener;
    rect = info.mPixelRect;
    layer = made;
    return 0;
}

widget::TrapHitTestListener* GameControlHelper::GetTrapHitTestListener()
{
    // mWidget is read at the first call only, so InitHelper has to come before it. Trap layers
    // share this one listener.
    if (mTrapListener == nullptr)
        mTrapListener = new widget::TrapHitTestListener(mWidget);
    return mTrapListener;
}

int GameControlHelper::AttachLayer(layer::Layer* added, ELayerMode mode, layer::Layer* target, bool front)
{
    if (added == nullptr)
        return 1;
    // Trap mode replaces the listener that CreateImageLayer set; normal mode leaves it in place.
    if (mode == LayerModeNoHit)
        added->mHitEnabled = false;
    else if (mode == LayerModeTrap)
        added->mHitTestListener = GetTrapHitTestListener();
    // Recorded before the parent check, so the helper owns the layer even when 1 is returned for
    // want of a parent. The caller must then not delete it, and must not add the same layer twice,
    // because each entry is deleted.
    mAddedLayers.push_back(added);
    layer::Layer* parent = target != nullptr ? target : mTargetLayer;
    if (parent == nullptr)
        return 1;
    if (front)
        parent->AddLayer(added);
    else
        parent->AddLayerAtIndex(added, 0);
    return 0;
}

int GameControlHelper::AddBackLayer(layer::Layer* added, ELayerMode mode, layer::Layer* target)
{
    return AttachLayer(added, mode, target, false);
}

int GameControlHelper::AddFrontLayer(layer::Layer* added, ELayerMode mode, layer::Layer* target)
{
    return AttachLayer(added, mode, target, true);
}

int GameControlHelper::AddNamedLayer(const std::wstring& name, ELayerMode mode, layer::Layer* target,
                                     layer::ImageLayer** out, bool front)
{
    math::Rect<float> rect;
    layer::ImageLayer* made = nullptr;
    const int r = CreateImageLayer(name, rect, made);
    if (r != 0)
        return r;
    // Layout positions share one origin, while a child is placed relative to its parent: an image
    // at (120, 80) with the target at (100, 50) goes to (20, 30). The depth is kept.
    if (mTargetLayer != nullptr) {
        const math::Point3& origin = mTargetLayer->GetPosition();
        const math::Point3& at = made->GetPosition();
        made->SetPosition(math::Point3(at.x - origin.x, at.y - origin.y, at.z));
    }
    // Set before attaching, so the caller gets the pointer even if no parent is found; the layer
    // still belongs to the helper.
    if (out != nullptr)
        *out = made;
    return AttachLayer(made, mode, target, front);
}

int GameControlHelper::AddBackLayer(const std::wstring& name, ELayerMode mode, layer::Layer* target,
                                    layer::ImageLayer** out)
{
    return AddNamedLayer(name, mode, target, out, false);
}

int GameControlHelper::AddFrontLayer(const std::wstring& name, ELayerMode mode, layer::Layer* target,
                                     layer::ImageLayer** out)
{
    return AddNamedLayer(name, mode, target, out, true);
}

} // namespace gui
