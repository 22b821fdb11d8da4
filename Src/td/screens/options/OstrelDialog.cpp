/*
 * Holds back a dialog's input around its show and hide effects, and puts centred captions into the
 * rectangles of its layout. Construction and Close disable the dialog; OnShowEffectDone enables it
 * in between. AddDialogTitle looks its rectangle up in mContainer, so the layout must be bound
 * first.
 */
#include "td/screens/options/OstrelDialog.h"

#include "base/ImageInfo.h"
#include "base/MissRecorder.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/TextLayer.h"
#include "td/data/LocalStrings.h"
#include "td/data/TextPlaces.h"
#include "widget/FrameManager.h"

namespace {

constexpr float kTitleLetterSpacing = 2.0f;

void SetCoordinate(layer::TextLayer& text, float x, float y)
{
    const math::Point3& at = text.GetPosition();
    if (at.x != x || at.y != y)
        text.SetPosition(x, y);
}

} // namespace

OstrelDialog::OstrelDialog()
{
    SetDisabled(true);
}

OstrelDialog::~OstrelDialog() = default;

ZUResultEnum OstrelDialog::OnShowEffectDone()
{
    // Enabling comes before the mouse refresh, which should find a dialog that takes input.
    // Without a frame manager the refresh is skipped.
    SetDisabled(false);
    if (const ZUResultEnum r = widget::Dialog::OnShowEffectDone())
        return r;
    if (mFrameManager != nullptr)
        return mFrameManager->RehupMouse();
    return 0;
}

ZUResultEnum OstrelDialog::Close(bool deleteOnClose)
{
    SetDisabled(true);
    return widget::Dialog::Close(deleteOnClose);
}

int OstrelDialog::AddDialogTitle(const std::wstring& rectName, const std::wstring& key,
                                 resource::ResPtr<render::Font>& font, layer::TextLayer** out, float drawnScale)
{
    const base::ImageInfo* info = mContainer != nullptr ? mContainer->GetImageInfo(rectName) : nullptr;
    if (info == nullptr) {
        base::RecordMiss(base::MissKind::Layer, rectName);
        return 1;
    }
    const math::Rect<float> rect = info->mPixelRect;
    layer::TextLayer* text = new layer::TextLayer(font, LocalStrings::Instance()->getString(key));
    text->mHAlign = layer::ImageLayer::ALIGN_CENTER;
    text->mVAlign = layer::ImageLayer::ALIGN_CENTER;
    text->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
    text->mContentBBoxValid = false;
    // On failure here out is left unwritten.
    if (const int r = AddFrontLayer(text, gui::LayerModeNoHit))
        return r;
    text->SetIntDrawCoords();
    SetCoordinate(*text, rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f);
    text->mDrawInfo.mLetterSpacing = kTitleLetterSpacing;
    // Letter spacing changes the text's extent, so the content box is marked stale again.
    text->mContentBBoxValid = false;
    // Dividing by the scale gives the room in unscaled text units: a rectangle 200 wide with text
    // drawn at 0.5 holds 400. drawnScale must not be 0.
    td::RecordTextPlace(rectName, text->mFont.Get(), text->mText, text->mDrawInfo,
                        math::Rect<float>(rect.x, rect.y, rect.width / drawnScale, rect.height / drawnScale));
    // An odd width centres on a half pixel; the snap takes it to a whole one.
    text->SetIntDrawCoords();
    if (out != nullptr)
        *out = text;
    return 0;
}
