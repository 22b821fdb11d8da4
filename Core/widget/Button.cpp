/*
 * Holds a button's click path and its ties to a mediator: OnClick asks the delegate and then the
 * listener, and the destructor unhooks the mediator from widget and layer before disposing of it
 * if owned.
 */
#include "widget/Button.h"

#include "base/Owned.h"
#include "layer/Layer.h"
#include "widget/ButtonMediator.h"

namespace widget {

Button::Button()
{
    mDraggable = true;
    mDragHover = true;
}

Button::~Button()
{
    mClickDelegate.Reset();
    // The widget part outlives the mediator: it must not call it any more.
    if (mMediator != nullptr) {
        // Compared first, so a listener installed in the mediator's place is left alone.
        if (mListener == static_cast<WidgetListener*>(mMediator))
            SetWidgetListener(nullptr, false);
        if (mLayer != nullptr && mLayer->mHitTestListener == static_cast<layer::HitTestListener*>(mMediator))
            mLayer->mHitTestListener = nullptr;
    }
    base::ResetOwned(mMediator, mOwnsMediator);
}

WidgetTypeId& Button::GetTypeIdStatic()
{
    static WidgetTypeId id(Widget::GetTypeIdStatic(), 0);
    return id;
}

const WidgetTypeId& Button::GetTypeIdVirtual() const
{
    return GetTypeIdStatic();
}

ZUResultEnum Button::OnClick()
{
    if (mClickDelegate) {
        const ZUResultEnum r = mClickDelegate.Call(this);
        // A non-zero result from the delegate keeps the click from the button listener.
        if (r != 0)
            return r;
    }
    if (mButtonListener != nullptr)
        return mButtonListener->OnButtonClick(this);
    return 0;
}

} // namespace widget
