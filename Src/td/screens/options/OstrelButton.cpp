/*
 * Draws two kinds of image button by blending stacked images instead of swapping them. Set-up
 * binds the button's parts, makes the state images and lays a shadow behind them, stopping at the
 * first step that returns non-zero. From then on the work is split in two: OnChangeButtonState
 * moves hit testing from one image to another at once, while Update steps the blend values toward
 * 0 or 1 and derives alphas and scale from them. Both treat a pressed button as hovered too.
 */
#include "td/screens/options/OstrelButton.h"

#include "gui/GameGUISettings.h"
#include "layer/ImageLayer.h"
#include "math/MathLib.h"
#include "widget/TrapHitTestListener.h"

namespace {

// Above this hover blend the image below fades out over the last tenth.
constexpr float kFadeStart = 0.9f;
// How far a pressed button shrinks and a hovered switch grows.
constexpr float kPressShrink = 0.05f;
constexpr float kHoverGrowth = 0.1f;

float Ease(float t)
{
    return 0.5f - 0.5f * math::Cos(math::PI * t);
}

// 1 until the blend passes kFadeStart, then down to 0 at 1.
float FadeOutAtEnd(float blend)
{
    // The factor 10 is 1 / (1 - kFadeStart), so the two must change together. A blend of 0.95
    // gives 0.5.
    return blend > kFadeStart ? 1.0f - 10.0f * (blend - kFadeStart) : 1.0f;
}

void SetAlpha(layer::ImageLayer* layer, float alpha)
{
    // State image slots start out null, so an image that was not made is passed over.
    if (layer != nullptr)
        layer->mAlpha = alpha;
}

void SetHit(layer::ImageLayer* layer, bool hit)
{
    if (layer != nullptr)
        layer->mHitEnabled = hit;
}

void SetUniformScale(layer::Layer& layer, float s)
{
    const math::Point3& scale = layer.GetScale();
    // Update calls this with every step, so a button at rest skips SetScale; z keeps its value.
    if (scale.x != s || scale.y != s)
        layer.SetScale(math::Point3(s, s, scale.z));
}

// The steps every image button starts with: the mediator drives the
// button, the button's layer is the control, and the layers the helper
// makes lead to the mediator.
template <class TButton>
int BindButton(TButton& button, file::ImageContainer* container)
{
    if (const int r = button.InitMediator(&button, false))
        return r;
    if (const int r = button.widget::Widget::SetLayer(&button, false, false))
        return r;
    return button.InitHelper(container, &button, static_cast<widget::WidgetHitTestListener*>(&button), nullptr,
                             false);
}

} // namespace

OstrelButton::OstrelButton()
{
    // Points the inherited table at this class's own array, so that layers made by index during
    // set-up are the ones Update and OnChangeButtonState read.
    mStateLayers = mStateImages;
    mStateCount = kStateCount;
}

OstrelButton::~OstrelButton() = default;

int OstrelButton::InitOstrelButton(file::ImageContainer* container, const std::wstring& normalName,
                                   const std::wstring& activeName, const std::wstring& shadowName)
{
    if (const int r = BindButton(*this, container))
        return r;
    layer::ImageLayer* made = nullptr;
    if (const int r = CreateControlLayer(kNormal, normalName, made))
        return r;
    if (const int r = CreateControlLayer(kActive, activeName, made))
        return r;
    UpdateLayersPos();
    if (const int r = AddBackLayer(shadowName, gui::LayerModeNoHit, nullptr, nullptr))
        return r;
    // No state change has happened yet, so the resting hit flags are set by a direct call.
    return OnChangeButtonState(widget::ButtonStateNormal);
}

const widget::WidgetTypeId& OstrelButton::GetTypeIdVirtual() const
{
    // One id object for the class, built on the first call and returned by reference afterwards.
    static widget::WidgetTypeId id(widget::Button::GetTypeIdStatic(), 0);
    return id;
}

ZUResultEnum OstrelButton::Update(float dt)
{
    const widget::EButtonState state = GetButtonState();
    const bool over = state == widget::ButtonStateOver || state == widget::ButtonStatePressed;
    math::MoveToVal(mOverValue, gui::GameGUISettings::ButtonOverSpeed * dt, over ? 1.0f : 0.0f);
    math::MoveToVal(mDownValue, gui::GameGUISettings::ButtonDownSpeed * dt,
                    state == widget::ButtonStatePressed ? 1.0f : 0.0f);
    SetAlpha(mStateImages[kActive], mOverValue);
    // The normal image stays opaque until the active one is nearly solid, so the background does
    // not show through halfway. At 0.95 the active image has alpha 0.95 and the normal one 0.5.
    SetAlpha(mStateImages[kNormal], FadeOutAtEnd(mOverValue));
    SetUniformScale(*this, 1.0f - kPressShrink * Ease(mDownValue));
    return 0;
}

// States other than over, pressed and normal leave the hit flags as they were.
ZUResultEnum OstrelButton::OnChangeButtonState(widget::EButtonState state)
{
    if (state == widget::ButtonStateOver || state == widget::ButtonStatePressed) {
        SetHit(mStateImages[kNormal], false);
        SetHit(mStateImages[kActive], true);
    } else if (state == widget::ButtonStateNormal) {
        SetHit(mStateImages[kNormal], true);
        SetHit(mStateImages[kActive], false);
    }
    return 0;
}

OstrelSwitchButton::OstrelSwitchButton()
{
    mStateLayers = mStateImages;
    mStateCount = kStateCount;
}

OstrelSwitchButton::~OstrelSwitchButton() = default;

int OstrelSwitchButton::InitOstrelSwitchButton(file::ImageContainer* container, const std::wstring& unselectedName,
                                               const std::wstring& hoverName, const std::wstring& selectedName,
                                               const std::wstring& shadowName)
{
    if (const int r = BindButton(*this, container))
        return r;
    layer::ImageLayer* made = nullptr;
    if (const int r = CreateControlLayer(kSelected, selectedName, made))
        return r;
    // Presses on the selected image end there.
    if (made != nullptr)
        made->mHitTestListener = GetTrapHitTestListener();
    if (const int r = CreateControlLayer(kUnselected, unselectedName, made))
        return r;
    if (const int r = CreateControlLayer(kHover, hoverName, made))
        return r;
    UpdateLayersPos();
    if (const int r = AddBackLayer(shadowName, gui::LayerModeNoHit, nullptr, nullptr))
        return r;
    if (const int r = OnChangeButtonState(widget::ButtonStateNormal))
        return r;
    // A zero time step leaves the blends at 0, which gives the unselected image alpha 1, the other
    // two 0, and scale 1.
    return Update(0.0f);
}

// Call this after set-up: while the image slots are null only mSelected is recorded. Listeners
// change at once, but the picture follows over the next updates through mSelectValue. The selected
// image keeps its trap listener either way.
void OstrelSwitchButton::SetSelected(bool selected)
{
    mSelected = selected;
    layer::HitTestListener* listener = selected ? nullptr : static_cast<widget::WidgetHitTestListener*>(this);
    for (const int index : {kUnselected, kHover})
        if (mStateImages[index] != nullptr)
            mStateImages[index]->mHitTestListener = listener;
}

const widget::WidgetTypeId& OstrelSwitchButton::GetTypeIdVirtual() const
{
    static widget::WidgetTypeId id(widget::Button::GetTypeIdStatic(), 0);
    return id;
}

ZUResultEnum OstrelSwitchButton::Update(float dt)
{
    const widget::EButtonState state = GetButtonState();
    const bool over = state == widget::ButtonStateOver || state == widget::ButtonStatePressed;
    math::MoveToVal(mOverValue, gui::GameGUISettings::ButtonOverSpeed * dt, over ? 1.0f : 0.0f);
    math::MoveToVal(mSelectValue, gui::GameGUISettings::ButtonDownSpeed * dt, mSelected ? 1.0f : 0.0f);
    // Selection dims both other images by the same factor. With mOverValue 1 and mSelectValue 0.25
    // the hover image has alpha 0.75, while the selected image is already at 1.
    const float unselected = 1.0f - mSelectValue;
    SetAlpha(mStateImages[kHover], mOverValue * unselected);
    SetAlpha(mStateImages[kUnselected], FadeOutAtEnd(mOverValue) * unselected);
    // The selected image is opaque within the first tenth of the blend.
    SetAlpha(mStateImages[kSelected], mSelectValue < 0.1f ? 10.0f * mSelectValue : 1.0f);
    SetUniformScale(*this, 1.0f + kHoverGrowth * Ease(mOverValue));
    return 0;
}

// The selected image's hit flag is not touched here; only the other two trade places.
ZUResultEnum OstrelSwitchButton::OnChangeButtonState(widget::EButtonState state)
{
    if (state == widget::ButtonStateOver || state == widget::ButtonStatePressed) {
        SetHit(mStateImages[kUnselected], false);
        SetHit(mStateImages[kHover], true);
    } else if (state == widget::ButtonStateNormal) {
        SetHit(mStateImages[kUnselected], true);
        SetHit(mStateImages[kHover], false);
    }
    return 0;
}
