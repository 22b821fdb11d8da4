#pragma once
// The volume slider of the options dialog: a bar drawn filled up to a
// thumb, the thumb the player drags, and a glare effect ("blik_1") that
// follows the thumb while the slider is hovered or in use. A press on the
// bar away from the thumb glides the thumb there (200 pixels a second,
// eased at both ends) instead of jumping.
//
// During a drag or a glide only drag values are reported; the final
// position is reported once, as a set value, on the release (or at the end
// of a glide that outlasted the release). Programmatic changes with the
// update flag move the thumb.
//
// A bar not wider than the thumb plus 2 pixels has no travel: the thumb
// stays at the bar's start and the pointer always gives the minimum.
#include <string>

#include "gui/GameControl.h"
#include "layer/ImageLayer.h"
#include "math/Rect.h"
#include "widget/Slider.h"
#include "widget/WidgetHitTestListener.h"
#include "widget/WidgetListener.h"

namespace file {
class ImageContainer;
}

namespace layer {
class ParticlesLayer;
}

namespace render {
class ParticleEmitter;
}

// An image layer that draws only a source rectangle of its image, at its
// origin (the alignment is not applied).
class SliderLayer : public layer::ImageLayer
{
public:
    ZUResultEnum Draw(render::Graphics* graphics) override;
    // The source rectangle takes the image's size, keeping its corner.
    void SetSliderImage(render::Image* image, bool owned);

    math::Rect<float> mSrcRect{0.0f, 0.0f, 0.0f, 0.0f};
};

class OstrelSlider : public gui::GameControl,
                     public widget::Slider,
                     public widget::WidgetListener,
                     public widget::WidgetHitTestListener
{
public:
    enum
    {
        kBar = 0,
        // A layer without an image: the thumb's image hangs below it.
        kThumbHolder = 1,
        kStateCount = 2,
    };

    // The name of the glare effect.
    static const char* const kGlareEffect;

    OstrelSlider();
    ~OstrelSlider() override;

    // Builds bar, thumb and glare and ends at the maximum; the first failing
    // step's code is returned, what was made stays with the slider.
    int InitOstrelSlider(file::ImageContainer* container, const std::wstring& barName,
                         const std::wstring& begunokName);

    // The thumb holder's x clamped to the travel.
    float GetValidBegunokX(float x) const;
    float GetValueByBegunokX(float x) const;
    // Moves the thumb holder, fills the bar up to it and brings the glare.
    void SetBegunokX(float x);
    float GetBegunokX() const;
    // Whether the bar leaves the thumb room to travel.
    bool HasTravel() const { return mMaxBegunokX > mMinBegunokX; }

    const widget::WidgetTypeId& GetTypeIdVirtual() const override;
    ZUResultEnum Update(float dt) override;
    ZUResultEnum OnChangeSliderState(widget::ESliderState state) override;
    ZUResultEnum OnSliderUpdateState() override;
    ZUResultEnum OnDragMouseUp(const widget::DragInfo& info, const math::Point3& point,
                               input::MouseButton button) override;
    ZUResultEnum OnDragMouseDrag(const widget::DragInfo& info, const math::Point3& point) override;
    ZUResultEnum OnWidgetMouseDown(const math::Point3& point, input::MouseButton button) override;
    // A press on the bar starts a glide; one on the thumb grabs it where it
    // was pressed.
    ZUResultEnum InitDragInfo(const math::Point3& point, widget::DragInfo& info) override;

    SliderLayer* bar() const { return static_cast<SliderLayer*>(mStateImages[kBar]); }

    layer::ImageLayer* mStateImages[kStateCount] = {nullptr, nullptr};
    // Owned; the thumb holder's only child.
    layer::ImageLayer* mBegunokImage = nullptr;
    // A front layer of the slider; it owns the emitter.
    layer::ParticlesLayer* mGlareLayer = nullptr;
    // Null when the effects hold no glare.
    render::ParticleEmitter* mGlareEmitter = nullptr;
    // The thumb holder's travel in the slider's coordinates.
    float mMinBegunokX = 0.0f;
    float mMaxBegunokX = 0.0f;
    float mHalfBegunokWidth = 0.0f;
    // Press blend of the thumb.
    float mPressValue = 0.0f;
    bool mGlareOn = false;
    // A press on the bar or the thumb is in progress (the widget's own
    // mDragging is the frame manager's drag capture).
    bool mHeld = false;
    float mGlideFrom = 0.0f;
    float mGlideTo = 0.0f;
    // Seconds; 0 while no glide runs.
    float mGlideTime = 0.0f;
    float mGlideElapsed = 0.0f;
};
