/*
 * Builds the shop's tab row and scroll bar out of layers and turns pointer input into their state.
 * The row passes presses and hover to its tabs, and selecting one deselects the others; a tab's
 * update() then applies its scale to the layers. The scroll bar keeps position and the slider's
 * place in step in both directions: mouseMove() derives position from the pointer, update() places
 * the slider from position. Both hang their root on the board's root layer and take it off again
 * before deleting it.
 */
#include "td/screens/HUDTabs.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/HoverScale.h"
#include "td/data/LocalStrings.h"
#include "td/data/TDDrawHelpers.h"

#include "base/ImageInfo.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"

#include <algorithm>

const wchar_t* const HUDTab::kActiveImage = L"tabs/up_button_ac";
const wchar_t* const HUDTab::kNormalImage = L"tabs/up_button_in";
const wchar_t* const HUDVerticalScrollBar::kTrackImage = L"scroll/bar";
const wchar_t* const HUDVerticalScrollBar::kSliderImage = L"scroll/slider_in";

namespace {

// Null without a board; the widgets are then built but attached to nothing, and their own layers
// still work.
layer::Layer* BoardRoot()
{
    GameWindow* board = td::CurrentBoard();
    return board != nullptr ? board->GetRectLayer() : nullptr;
}

// The record's rectangle, or an empty one (with a log line) when the
// layout lacks it.
math::Rect<float> RecordRect(file::ImageContainer* container, const wchar_t* name, const wchar_t* owner)
{
    const base::ImageInfo* info = extractInfo(container, name);
    if (info == nullptr) {
        LOG_LINE(L"Shop: the layout has no \"%s\"; the %s is drawn without it") % name % owner;
        return math::Rect<float>();
    }
    return info->mPixelRect;
}

void SetFont(layer::TextLayer* text, resource::ResPtr<render::Font> GameWindow::*which)
{
    text->mFont = td::BoardFont(which);
    // The cached content box was measured with the old font, so it has to be marked stale whenever
    // the font changes.
    text->mContentBBoxValid = false;
}

} // namespace

// --- one tab

HUDTab::HUDTab(file::ImageContainer* container, const std::wstring& key)
{
    const math::Rect<float> active = RecordRect(container, kActiveImage, L"tab");
    const math::Rect<float> normal = RecordRect(container, kNormalImage, L"tab");
    // A missing record leaves both sizes 0, and the strict comparisons in isHit() then have no
    // point that passes.
    width = int(active.width);
    height = int(active.height);

    activeImage = new layer::ImageLayer;
    normalImage = new layer::ImageLayer;
    setupLayer(activeImage, container, kActiveImage, math::Point2<float>(0.0f, 0.0f));
    setupLayer(normalImage, container, kNormalImage, math::Point2<float>(0.0f, 0.0f));
    activeImage->SetPosition(0.0f, 0.0f);
    normalImage->SetPosition(0.0f, 0.0f);

    label = new layer::TextLayer(td::BoardFont(&GameWindow::mFont42_1), LocalStrings::Instance()->getString(key));
    label->mDrawInfo.mMaxWidth = 211.0f;
    label->mDrawInfo.mFirstLineIndent = 0.0f;
    label->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
    label->mHAlign = layer::ImageLayer::ALIGN_CENTER;
    label->mVAlign = layer::ImageLayer::ALIGN_CENTER;
    label->mContentBBoxValid = false;
    label->SetPosition(active.width / 2.0f, active.height / 2.0f);
    label->SetIntDrawCoords();

    body = new layer::Layer;
    // The label goes in last to stand over both pictures, of which activate(), deactivate() and
    // update() show one at a time.
    body->AddLayer(normalImage);
    body->AddLayer(activeImage);
    body->AddLayer(label);
    // Shifts the body so that root's origin is the bottom centre: a normal picture 201 wide and 60
    // high goes to -100, -60. Scaling root then makes the tab grow upwards and sideways while its
    // bottom edge stays in place.
    body->SetPosition(float(-(int(normal.width) / 2)), -normal.height);
    root = new layer::Layer;
    root->AddLayer(body);
}

HUDTab::~HUDTab()
{
    removeLayer(root);
    delete label;
    delete activeImage;
    delete normalImage;
    delete body;
    delete root;
}

// Uses the unscaled size, so the enlarged selected tab has no larger hit area. With a size of 200
// by 60 and root at 336, 100, x must lie between 236 and 436 and y between 40 and 100, edges
// excluded.
bool HUDTab::isHit(int x, int y) const
{
    if (!enabled)
        return false;
    const float X = root->GetPosition().x;
    const float Y = root->GetPosition().y;
    const float half = float(width / 2);
    return X - half < float(x) && float(x) < X + half && Y - float(height) < float(y) && float(y) < Y;
}

void HUDTab::mouseOver(int x, int y)
{
    // The selected tab ignores the pointer; whatever hovered held at selection is cleared by
    // deactivate().
    if (!active)
        hovered = isHit(x, y);
}

void HUDTab::activate()
{
    SetFont(label, &GameWindow::mFont42_1);
    active = true;
    // The scale jumps to its full value, but reaches the layer only at the next update().
    scale = kActiveScale;
    normalImage->mVisible = false;
    activeImage->mVisible = true;
}

// scale is left alone here, so the tab does not snap back: update() carries it on from
// kActiveScale step by step.
void HUDTab::deactivate()
{
    SetFont(label, &GameWindow::mFont42_2);
    active = false;
    hovered = false;
    normalImage->mVisible = true;
    activeImage->mVisible = false;
}

void HUDTab::update(float dt)
{
    if (!active) {
        // A hovered tab borrows the active picture, so the pictures alone do not tell which tab is
        // selected.
        activeImage->mVisible = hovered;
        normalImage->mVisible = !hovered;
        scale = td::StepHoverScale(scale, hovered, dt);
    }
    root->SetScale(math::Point3(scale, scale, 1.0f));
}

// --- the row

HUDTabs::HUDTabs(file::ImageContainer* container, const std::vector<std::wstring>& keys, const std::vector<bool>& flags)
{
    root = new layer::Layer;
    const math::Rect<float> active = RecordRect(container, HUDTab::kActiveImage, L"tab row");
    const float bottom = active.y + active.height;
    // Counts enabled tabs only. With flags true, false, true the tabs stand at 336, 526 and 526.
    int placed = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        HUDTab* tab = new HUDTab(container, keys[i]);
        tab->enabled = i < flags.size() ? flags[i] : true;
        // A disabled tab stands where the next enabled one does.
        tab->root->SetPosition(math::Point3(kFirstX + kSpacing * float(placed), bottom, 0.0f));
        if (tab->enabled)
            ++placed;
        root->AddLayer(tab->root);
        tabs.push_back(tab);
    }
    if (layer::Layer* board = BoardRoot())
        board->AddLayer(root);
    activate(0);
}

HUDTabs::~HUDTabs()
{
    // The tabs go first, because each one's destructor takes its root out of this row, which must
    // still exist.
    base::DeleteAll(tabs);
    removeLayer(root);
    delete root;
}

void HUDTabs::activate(unsigned i)
{
    // The index is unsigned, so a -1 passed in becomes a huge value and is turned away here too.
    if (i >= tabs.size())
        return;
    // Adding the root again moves it to the end of the row, which puts the enlarged tab over its
    // neighbours.
    root->AddLayer(tabs[i]->root);
    for (size_t k = 0; k < tabs.size(); ++k)
        if (k != i)
            tabs[k]->deactivate();
    tabs[i]->activate();
}

int HUDTabs::mouseDown(int x, int y)
{
    // Tabs are tried in index order, not drawing order, so where two overlap the lower index wins.
    for (size_t i = 0; i < tabs.size(); ++i)
        if (tabs[i]->isHit(x, y)) {
            activate(unsigned(i));
            return int(i);
        }
    return -1;
}

void HUDTabs::mouseOver(int x, int y)
{
    for (HUDTab* tab : tabs)
        tab->mouseOver(x, y);
}

void HUDTabs::update(float dt)
{
    for (HUDTab* tab : tabs)
        tab->update(dt);
}

// --- the scroll bar

HUDVerticalScrollBar::HUDVerticalScrollBar(file::ImageContainer* container)
{
    track = new layer::ImageLayer;
    slider = new layer::ImageLayer;
    setupLayer(track, container, kTrackImage, math::Point2<float>(0.0f, 0.0f));
    setupLayer(slider, container, kSliderImage, math::Point2<float>(0.0f, 0.0f));
    const math::Rect<float> knob = RecordRect(container, kSliderImage, L"scroll bar");
    // The rectangle is not needed; the call is made for the log line when the track is missing.
    RecordRect(container, kTrackImage, L"scroll bar");
    sliderWidth = int(knob.width);
    sliderHeight = int(knob.height);
    root = new layer::Layer;
    root->AddLayer(track);
    root->AddLayer(slider);
    slider->SetPosition(slider->GetPosition().x, kStartY);
    if (layer::Layer* board = BoardRoot())
        board->AddLayer(root);
}

HUDVerticalScrollBar::~HUDVerticalScrollBar()
{
    removeLayer(root);
    delete track;
    delete slider;
    delete root;
}

void HUDVerticalScrollBar::reset()
{
    slider->SetPosition(slider->GetPosition().x, kTop);
    position = 0.0f;
}

// For a caller that has changed position itself: 0.5 puts the slider's top at 228 + 242 * 0.5 =
// 349. position is not clamped here, so it must already lie within 0 to 1.
void HUDVerticalScrollBar::update()
{
    slider->SetPosition(slider->GetPosition().x, kTop + kTravel * position);
}

bool HUDVerticalScrollBar::hitSlider(int x, int y) const
{
    // The slider's place is relative to root and is compared with the pointer directly, so root
    // must stay unmoved and unscaled.
    const float X = slider->GetPosition().x;
    const float Y = slider->GetPosition().y;
    return X < float(x) && float(x) < X + float(sliderWidth) && Y < float(y) && float(y) < Y + float(sliderHeight);
}

void HUDVerticalScrollBar::mouseDown(int x, int y)
{
    if (enabled && hitSlider(x, y))
        grab = kHeld;
}

void HUDVerticalScrollBar::mouseMove(int, int y)
{
    if (grab != kHeld)
        return;
    // Clamping before the division keeps position within 0 to 1: y 300 gives 72 / 242, about 0.3,
    // and y 600 gives exactly 1.
    const float top = std::min(std::max(float(y), kTop), kBottom);
    position = (top - kTop) / kTravel;
    slider->SetPosition(slider->GetPosition().x, top);
}

void HUDVerticalScrollBar::mouseUp(int, int)
{
    // Released wherever the pointer is, so a drag that ends off the slider does not stay held.
    grab = kFree;
}
