/*
 * Moves a thumb along a bar and turns its place into the slider's value and back. InitOstrelSlider
 * comes first: it builds the layers and measures the travel the conversions need. A press reaches
 * InitDragInfo, which grabs the thumb or sets up a glide; OnDragMouseDrag and OnDragMouseUp then
 * follow the pointer, while Update runs the glide, the press shrink and the glare. mHeld and
 * mGlideTime are the state they share: they decide who moves the thumb and whether a drag value or
 * a set value is reported.
 */
#include "td/screens/options/OstrelSlider.h"

#include "GameApplication.h"
#include "base/ImageInfo.h"
#include "base/Log.h"
#include "layer/ContentDraw.h"
#include "layer/ParticlesLayer.h"
#include "math/MathLib.h"
#include "render/Graphics.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"
#include "render/Render.h"
#include "widget/DragInfo.h"

const char* const OstrelSlider::kGlareEffect = "blik_1";

namespace {

// The thumb glides at this speed, pixels per second.
constexpr float kGlideSpeed = 200.0f;
// The thumb's travel ends this far inside the bar's ends, pixels.
constexpr float kThumbInset = 2.0f;
// Press blend per second, and how far a grabbed thumb shrinks.
constexpr float kPressSpeed = 10.0f;
constexpr float kPressShrink = 0.05f;

// The first rectangle replaces the bounds, later ones widen them to the union. Bounds with x 10
// and width 202, joined by x 5 and width 20, become x 5 and width 207.
void GrowBounds(gui::GameControl& control, const math::Rect<int>& added)
{
    if (!control.mBoundsValid) {
        control.mBounds = added;
        control.mBoundsValid = true;
        return;
    }
    const int left = std::min(control.mBounds.x, added.x);
    const int top = std::min(control.mBounds.y, added.y);
    const int right = std::max(control.mBounds.x + control.mBounds.width, added.x + added.width);
    const int bottom = std::max(control.mBounds.y + control.mBounds.height, added.y + added.height);
    control.mBounds = math::Rect<int>(left, top, right - left, bottom - top);
}

// Each number is cut towards zero on its own: x 10.6 and width 5.6 end at 16.2, but become 10 and
// 5, which end at 15.
math::Rect<int> IntRect(const math::Rect<float>& r)
{
    return math::Rect<int>(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                           static_cast<int>(r.height));
}

// The named image of the container through the application's renderer.
int MakeImage(const std::wstring& name, file::ImageContainer* container, render::Image*& image, base::ImageInfo& info)
{
    // On success the caller owns the image. On failure it gets null and a code other than 0; an
    // image that came back along with an error is deleted here.
    image = nullptr;
    framework::GameApplication* application = framework::GameApplication::mInstance;
    if (application == nullptr || application->mRender == nullptr)
        return 1;
    const int r = application->mRender->CreateImage(name, container, image, &info);
    if (r != 0) {
        delete image;
        image = nullptr;
        return r;
    }
    return image != nullptr ? 0 : 1;
}

} // namespace

ZUResultEnum SliderLayer::Draw(render::Graphics* graphics)
{
    if (mImage == nullptr || graphics == nullptr)
        return 0;
    layer::ContentDraw frame(graphics, *this, mAdditiveBlend ? render::BLEND_ADDITIVE : render::BLEND_ALPHA);
    graphics->DrawImage(mImage, mSrcRect);
    return 0;
}

void SliderLayer::SetSliderImage(render::Image* image, bool owned)
{
    if (image != nullptr) {
        mSrcRect.width = static_cast<float>(image->GetWidth());
        mSrcRect.height = static_cast<float>(image->GetHeight());
    }
    SetImage(image, owned);
    // The rectangle may have changed, so a content box worked out earlier no longer counts.
    mContentBBoxValid = false;
}

OstrelSlider::OstrelSlider()
{
    widget::Widget::SetWidgetListener(static_cast<widget::WidgetListener*>(this), true);
    widget::WidgetHitTestListener::mWidget = this;
    // The slider base gets the bar and the thumb holder as its state layers. Both entries are null
    // until InitOstrelSlider fills them, hence the null checks in the methods below.
    mStateLayers = mStateImages;
    mStateCount = kStateCount;
}

OstrelSlider::~OstrelSlider()
{
    if (mBegunokImage != nullptr) {
        // Detached before the delete, so that the holder keeps no pointer to a dead child.
        if (mBegunokImage->GetParent() != nullptr)
            mBegunokImage->GetParent()->RemoveLayer(mBegunokImage);
        delete mBegunokImage;
        mBegunokImage = nullptr;
    }
    // The widget part outlives this one: nothing may call back into it.
    widget::Widget::SetWidgetListener(nullptr, false);
    mHitTestListener = nullptr;
}

int OstrelSlider::InitOstrelSlider(file::ImageContainer* container, const std::wstring& barName,
                                   const std::wstring& begunokName)
{
    if (const int r = widget::Widget::SetLayer(this, false, false))
        return r;
    if (const int r =
            InitHelper(container, this, static_cast<widget::WidgetHitTestListener*>(this), nullptr, false))
        return r;
    // The bar and thumb images have no listener: their presses reach the
    // slider with the layer that was hit.
    mHitTestListener = static_cast<widget::WidgetHitTestListener*>(this);

    // An empty name skips its image, but the check after both blocks then returns 1: the slider
    // needs bar and thumb.
    if (!barName.empty()) {
        render::Image* image = nullptr;
        base::ImageInfo info;
        if (const int r = MakeImage(barName, container, image, info))
            return r;
        SliderLayer* barLayer = new SliderLayer;
        barLayer->SetSliderImage(image, true);
        barLayer->SetPosition(info.mPixelRect.x, info.mPixelRect.y);
        mStateImages[kBar] = barLayer;
        GrowBounds(*this, IntRect(info.mPixelRect));
    }
    if (!begunokName.empty()) {
        render::Image* image = nullptr;
        base::ImageInfo info;
        if (const int r = MakeImage(begunokName, container, image, info))
            return r;
        const math::Rect<float>& rect = info.mPixelRect;
        mBegunokImage = new layer::ImageLayer;
        mBegunokImage->SetImage(image, true);
        // This offset and the holder's cancel out, so the thumb starts where its image info puts
        // it: with rect.x 30 and width 20 the image sits at -8 in a holder at 38, which is 30
        // again.
        mBegunokImage->SetPosition(kThumbInset - rect.width / 2.0f, -rect.height / 2.0f);
        layer::ImageLayer* holder = new layer::ImageLayer;
        holder->AddLayer(mBegunokImage);
        // The holder's origin lies 2 pixels left of the thumb's centre.
        holder->SetPosition(rect.x + rect.width / 2.0f - kThumbInset, rect.y + rect.height / 2.0f);
        mStateImages[kThumbHolder] = holder;
        GrowBounds(*this, IntRect(rect));
    }
    UpdateLayersPos();

    SliderLayer* barLayer = bar();
    if (barLayer == nullptr || barLayer->mImage == nullptr || mBegunokImage == nullptr ||
        mBegunokImage->mImage == nullptr)
        return 1;
    // A bar at x 10, 202 wide, with a thumb 20 wide gives a half width of 10, a start of 20 and an
    // end of 20 + 202 - 2 - 20 = 200. The half is a whole number, so a thumb of 21 also gives 10.
    const int thumbWidth = mBegunokImage->mImage->GetWidth();
    mHalfBegunokWidth = static_cast<float>(thumbWidth / 2);
    mMinBegunokX = mHalfBegunokWidth + barLayer->GetPosition().x;
    mMaxBegunokX = mMinBegunokX + static_cast<float>(barLayer->mImage->GetWidth() - 2 - thumbWidth);
    if (!HasTravel())
        LOG_LINE(L"Slider \"%s\": the bar is not wider than its thumb and 2 pixels; the slider stays at 0") %
            barName;

    mGlareLayer = new layer::ParticlesLayer;
    mGlareEmitter = render::ParticleSystem::Instance()->CreateEmitter(kGlareEffect);
    if (mGlareEmitter != nullptr) {
        mGlareEmitter->SetLoop(render::ParticleEmitter::LOOP_REPEAT);
        mGlareLayer->SetParticles(mGlareEmitter, true);
    }
    if (const int r = AddFrontLayer(mGlareLayer, gui::LayerModeNoHit))
        return r;

    // Comes after the travel and the glare are set up, because showing the maximum goes through
    // OnSliderUpdateState and SetBegunokX, which use both.
    if (const int r = SetValue(GetMaxValue(), true))
        return r;
    return OnChangeSliderState(widget::SliderStateNormal);
}

float OstrelSlider::GetValidBegunokX(float x) const
{
    if (x < mMinBegunokX)
        return mMinBegunokX;
    if (x > mMaxBegunokX)
        return mMaxBegunokX;
    return x;
}

// The inverse of OnSliderUpdateState: with values 0 to 1 and a travel of 20 to 200, x 65 gives 45
// / 180 = 0.25. The formula does not clamp, so callers pass x through GetValidBegunokX first.
float OstrelSlider::GetValueByBegunokX(float x) const
{
    if (!HasTravel())
        return GetMinValue();
    return GetMinValue() + (GetMaxValue() - GetMinValue()) * (x - mMinBegunokX) / (mMaxBegunokX - mMinBegunokX);
}

float OstrelSlider::GetBegunokX() const
{
    const layer::ImageLayer* holder = mStateImages[kThumbHolder];
    return holder != nullptr ? holder->GetPosition().x : 0.0f;
}

void OstrelSlider::SetBegunokX(float x)
{
    if (layer::ImageLayer* holder = mStateImages[kThumbHolder]) {
        const math::Point3& at = holder->GetPosition();
        if (at.x != x)
            holder->SetPosition(x, at.y);
    }
    // The image is cut at the holder's x, counted from the bar's left edge: with the bar at 10 and
    // x at 65, 55 pixels are drawn.
    if (SliderLayer* barLayer = bar()) {
        barLayer->mSrcRect.width = x - barLayer->GetPosition().x;
        barLayer->mContentBBoxValid = false;
    }
    if (mGlareEmitter != nullptr)
        mGlareEmitter->SetPosition(math::Point2<float>(x, 0.0f), false);
}

const widget::WidgetTypeId& OstrelSlider::GetTypeIdVirtual() const
{
    static widget::WidgetTypeId id(widget::Slider::GetTypeIdStatic(), 0);
    return id;
}

// The state layers are the bar and the thumb holder, not one picture per state, so a state change
// has nothing to swap.
ZUResultEnum OstrelSlider::OnChangeSliderState(widget::ESliderState)
{
    return 0;
}

ZUResultEnum OstrelSlider::OnWidgetMouseDown(const math::Point3&, input::MouseButton)
{
    return 0;
}

ZUResultEnum OstrelSlider::OnSliderUpdateState()
{
    // Without travel the thumb cannot show a value: it stays at the start.
    if (!HasTravel())
        mValue = GetMinValue();
    // An empty range would divide by zero, so it puts the thumb at the start.
    const float range = GetMaxValue() - GetMinValue();
    const float t = range != 0.0f && HasTravel() ? (GetValue() - GetMinValue()) / range : 0.0f;
    SetBegunokX(mMinBegunokX + (mMaxBegunokX - mMinBegunokX) * t);
    return 0;
}

ZUResultEnum OstrelSlider::InitDragInfo(const math::Point3&, widget::DragInfo& info)
{
    // The press as the hit test delivered it, in the slider's coordinates.
    const math::Point3 p = mPoint;
    // Later drags subtract startX from the pointer's x, so its value decides what the thumb
    // follows. A press on another layer leaves mHeld alone, and drags are ignored while that is
    // false.
    float startX = p.x;
    if (mHitLayer != nullptr && mHitLayer == bar()) {
        // From 50 to 150 the glide takes 100 / 200 = 0.5 seconds. A press exactly at the holder's
        // x gives a time of 0: no glide runs and drags move the thumb directly. With startX at 0
        // they aim at the pointer itself.
        mHeld = true;
        mGlideFrom = GetBegunokX();
        mGlideTo = GetValidBegunokX(p.x);
        mGlideTime = math::FAbs(mGlideTo - mGlideFrom) / kGlideSpeed;
        mGlideElapsed = 0.0f;
        startX = 0.0f;
    } else if (mHitLayer != nullptr && mHitLayer == mBegunokImage) {
        // A time of 0 also stops a glide left over from an earlier press. With the holder at 100,
        // a press at 104 gives a startX of 4, so a pointer at 150 puts the holder at 146.
        mHeld = true;
        mGlideElapsed = 0.0f;
        mGlideTime = 0.0f;
        // The thumb keeps its grip point under the pointer.
        startX = p.x - GetBegunokX();
    }
    info.Init(this, widget::Widget::GetLayer(), math::Point3(startX, p.y, p.z), false);
    return 0;
}

ZUResultEnum OstrelSlider::OnDragMouseDrag(const widget::DragInfo& info, const math::Point3& point)
{
    if (const ZUResultEnum r = widget::WidgetListener::OnDragMouseDrag(info, point))
        return r;
    if (!mHeld)
        return 0;
    const float x = GetValidBegunokX(point.x - info.mStartPoint.x);
    if (mGlideTime != 0.0f) {
        // The glide keeps its length and now ends under the pointer.
        mGlideTo = x;
        return 0;
    }
    SetBegunokX(x);
    return DragValue(GetValueByBegunokX(x), false);
}

ZUResultEnum OstrelSlider::OnDragMouseUp(const widget::DragInfo& info, const math::Point3& point,
                                         input::MouseButton button)
{
    if (const ZUResultEnum r = widget::WidgetListener::OnDragMouseUp(info, point, button))
        return r;
    // While a glide runs the release point is not read; the target stays the one from the press or
    // the last drag.
    if (mHeld && mGlideTime == 0.0f) {
        const float x = GetValidBegunokX(point.x - info.mStartPoint.x);
        SetBegunokX(x);
        if (const ZUResultEnum r = SetValue(GetValueByBegunokX(x), false))
            return r;
    }
    // A glide that outlasts the release goes on and sets the value itself.
    mHeld = false;
    return 0;
}

ZUResultEnum OstrelSlider::Update(float dt)
{
    if (mGlareEmitter != nullptr)
        mGlareEmitter->Update(dt);
    const bool active = mOver || widget::Widget::mDragging || mGlideTime != 0.0f;
    if (active != mGlareOn) {
        mGlareOn = active;
        if (mGlareEmitter != nullptr)
            mGlareEmitter->SetState(active ? render::ParticleEmitter::STATE_PLAYING
                                           : render::ParticleEmitter::STATE_INTERRUPTED);
    }
    // At 10 per second the blend is full after 0.1 seconds, and the scale is then 0.95. During a
    // glide the target is 0, so the thumb shrinks once it has arrived and the press still holds.
    math::MoveToVal(mPressValue, kPressSpeed * dt, mGlideTime == 0.0f && mHeld ? 1.0f : 0.0f);
    if (layer::ImageLayer* holder = mStateImages[kThumbHolder]) {
        const float s = 1.0f - kPressShrink * mPressValue;
        const math::Point3& scale = holder->GetScale();
        if (scale.x != s || scale.y != s)
            holder->SetScale(math::Point3(s, s, scale.z));
    }
    if (mGlideTime == 0.0f)
        return 0;
    // The glide's fields are cleared before the value goes out, so that code called from there
    // finds no glide running.
    if (math::MoveToVal(mGlideElapsed, dt, mGlideTime)) {
        mGlideElapsed = 0.0f;
        mGlideTime = 0.0f;
        SetBegunokX(mGlideTo);
        const float v = GetValueByBegunokX(mGlideTo);
        // Still held: the release will report the final value.
        return mHeld ? DragValue(v, false) : SetValue(v, false);
    }
    // Half a cosine wave, flat at both ends: k is about 0.15 after a quarter of the time and 0.5
    // after half, so a glide from 50 to 150 passes about 65 and then 100.
    const float k = 0.5f - 0.5f * math::Cos(math::PI * mGlideElapsed / mGlideTime);
    const float x = mGlideFrom + (mGlideTo - mGlideFrom) * k;
    SetBegunokX(x);
    return DragValue(GetValueByBegunokX(x), false);
}
