#pragma once
// A draggable widget holding a value between a minimum and a maximum. The
// value is not clamped to the range. Changes go to the slider listener
// first (by default the slider itself, which calls its delegates) and are
// stored only when it succeeded, so the listener still sees the old value.
// How a slider looks and turns pointer drags into DragValue calls is a
// subclass's part.
#include "base/Callback.h"
#include "widget/Widget.h"

namespace widget {

class Slider;

// Kept for subclasses; the slider itself uses only 0.
enum ESliderState : int
{
    SliderStateNormal = 0,
};

class SliderListener
{
public:
    virtual ~SliderListener() = default;
    virtual ZUResultEnum OnSliderSetValue(Slider* slider, float value) = 0;
    virtual ZUResultEnum OnSliderDragValue(Slider* slider, float value) = 0;
};

typedef base::Callback2<Slider*, float, ZUResultEnum> SliderValueCallback;

class Slider : public Widget, public SliderListener
{
public:
    Slider();
    ~Slider() override;

    const WidgetTypeId& GetTypeIdVirtual() const override;
    static WidgetTypeId& GetTypeIdStatic();

    // Each calls its delegate when bound.
    ZUResultEnum OnSliderSetValue(Slider* slider, float value) override;
    ZUResultEnum OnSliderDragValue(Slider* slider, float value) override;
    virtual ZUResultEnum OnChangeSliderState(ESliderState state);
    virtual ZUResultEnum OnSliderUpdateState();

    // update: OnSliderUpdateState after the store.
    ZUResultEnum SetValue(float value, bool update);
    ZUResultEnum DragValue(float value, bool update);
    ZUResultEnum SetValueNoEvent(float value, bool update);
    ZUResultEnum SetMinValue(float value, bool update);
    ZUResultEnum SetMaxValue(float value, bool update);
    ZUResultEnum SetSliderState(ESliderState state);

    float GetValue() const { return mValue; }
    float GetMinValue() const { return mMinValue; }
    float GetMaxValue() const { return mMaxValue; }

    SliderListener* mSliderListener;
    SliderValueCallback mSetValueDelegate;
    SliderValueCallback mDragValueDelegate;
    ESliderState mSliderState = SliderStateNormal;
    float mMinValue = 0.0f;
    float mMaxValue = 1.0f;
    float mValue = 0.0f;
};

} // namespace widget
