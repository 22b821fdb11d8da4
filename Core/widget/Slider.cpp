/*
 * Stores a slider's value and range and reports changes. SetValue and DragValue ask the listener
 * first and then share SetValueNoEvent, which stores the value and, on request, calls the update
 * hook. The state change follows the same pattern through its own hook.
 */
#include "widget/Slider.h"

namespace widget {

Slider::Slider() : mSliderListener(this)
{
    mDraggable = true;
    mDragHover = true;
}

Slider::~Slider()
{
    mSetValueDelegate.Reset();
    mDragValueDelegate.Reset();
}

WidgetTypeId& Slider::GetTypeIdStatic()
{
    static WidgetTypeId id(Widget::GetTypeIdStatic(), 0);
    return id;
}

const WidgetTypeId& Slider::GetTypeIdVirtual() const
{
    return GetTypeIdStatic();
}

// An unbound delegate counts as success, so a slider without one still stores its values.
ZUResultEnum Slider::OnSliderSetValue(Slider* slider, float value)
{
    return mSetValueDelegate ? mSetValueDelegate.Call(slider, value) : 0;
}

ZUResultEnum Slider::OnSliderDragValue(Slider* slider, float value)
{
    return mDragValueDelegate ? mDragValueDelegate.Call(slider, value) : 0;
}

ZUResultEnum Slider::OnChangeSliderState(ESliderState)
{
    return 0;
}

ZUResultEnum Slider::OnSliderUpdateState()
{
    return 0;
}

ZUResultEnum Slider::SetValue(float value, bool update)
{
    if (mSliderListener != nullptr) {
        const ZUResultEnum r = mSliderListener->OnSliderSetValue(this, value);
        if (r != 0)
            return r;
    }
    return SetValueNoEvent(value, update);
}

ZUResultEnum Slider::DragValue(float value, bool update)
{
    if (mSliderListener != nullptr) {
        const ZUResultEnum r = mSliderListener->OnSliderDragValue(this, value);
        if (r != 0)
            return r;
    }
    return SetValueNoEvent(value, update);
}

// Skips the listener, so code reacting to a change can store a value without being called again.
ZUResultEnum Slider::SetValueNoEvent(float value, bool update)
{
    mValue = value;
    return update ? OnSliderUpdateState() : 0;
}

// The value is left as it is: raising the minimum to 0.5 keeps a value of 0.2.
ZUResultEnum Slider::SetMinValue(float value, bool update)
{
    mMinValue = value;
    return update ? OnSliderUpdateState() : 0;
}

ZUResultEnum Slider::SetMaxValue(float value, bool update)
{
    mMaxValue = value;
    return update ? OnSliderUpdateState() : 0;
}

ZUResultEnum Slider::SetSliderState(ESliderState state)
{
    if (state == mSliderState)
        return 0;
    // During this call mSliderState still holds the old state, and a failure keeps it.
    const ZUResultEnum r = OnChangeSliderState(state);
    if (r != 0)
        return r;
    mSliderState = state;
    return 0;
}

} // namespace widget
