/*
 * Buttons that track hover and press and show them, leaving the decision about a click to the
 * screen that holds them. A mouse move sets a hover flag, update eases a scale from that flag, and
 * the scale is applied in render or written to the layer. HUDButtonOver reads its rectangle and
 * label place from a container and owns two frame entries, one per press state; HUDLayerButton
 * builds child layers around its origin and borrows the images. Hit tests use unscaled sizes, so a
 * shrinking button keeps its hit area.
 */
#include "td/screens/HUDButton.h"

#include "GameApplication.h"
#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/HoverScale.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TextPlaces.h"

#include "base/ImageInfo.h"
#include "base/Log.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "layer/ImageLayer.h"
#include "layer/TextLayer.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"
#include "render/Image.h"

namespace {

const wchar_t* const kButtonFolder = L"button/";
const wchar_t* const kPosLayer = L"/pos";
const wchar_t* const kLabelLayer = L"/label";
const wchar_t* const kNormalSuffix = L"_normal";
const wchar_t* const kOverSuffix = L"_over";

// Strips spaces and tabs, so a folder named "green _ play" still yields "green" and "play".
std::wstring Trimmed(const std::wstring& text)
{
    const size_t first = text.find_first_not_of(L" \t");
    if (first == std::wstring::npos)
        return std::wstring();
    const size_t last = text.find_last_not_of(L" \t");
    return text.substr(first, last - first + 1);
}

// The style's picture on the button's rectangle, named by its file name.
TDFrameEntry* StyleFrame(file::ImageContainer* container, const std::wstring& picture, const math::Rect<float>& rect)
{
    // The entry is made even when the picture can't be loaded: it still carries the rectangle that
    // isOver needs, and render skips its null image.
    TDFrameEntry* frame = new TDFrameEntry;
    frame->ownsImage = true;
    frame->rect = rect;
    frame->name = file::GetFileName(picture);
    framework::GameApplication* app = framework::GameApplication::mInstance;
    if (container != nullptr && container->IsImageInfoExist(picture) && app != nullptr)
        frame->image = app->GetImage(picture, container);
    if (frame->image == nullptr && container != nullptr)
        LOG_LINE(L"Button: no picture \"%s\" in \"%s\"; it draws nothing") % picture % container->GetName();
    return frame;
}

math::Transform2D ScaledAboutPoint(float x, float y, float s)
{
    math::Transform2D place;
    // Scale comes before the move, so the scaling happens about the origin and a centred picture
    // stays on (x, y). In the other order the position would be scaled too: x 200 at 0.9 would
    // land on 180.
    place.Scale(s, s);
    place.Translate(x, y);
    return place;
}

} // namespace

HUDButton::HUDButton() : font(td::BoardFont(&GameWindow::mFont32_1)) {}

HUDButton::~HUDButton() = default;

void HUDButton::render(render::Graphics*) {}

void HUDButton::update(float dt)
{
    timer += dt;
}

bool HUDButton::isClick(int, int)
{
    return false;
}

bool HUDButton::isOver(int, int)
{
    return false;
}

void HUDButton::mouseDown(int, int) {}

void HUDButton::mouseUp(int, int) {}

void HUDButton::mouseMove(int, int) {}

void HUDButton::stepHoverScale(float dt)
{
    // Values of hovered other than 0 and 1 freeze the scale where it is.
    if (hovered == 0 || hovered == 1)
        hoverScale = td::StepHoverScale(hoverScale, hovered == 1, dt);
}

HUDButtonOver::HUDButtonOver(file::ImageContainer* container, const std::wstring& folder)
{
    // "green_play_2" gives style "green" and name "play": the name stops at a second underscore.
    // Without an underscore the whole folder is the style and the name stays empty.
    const size_t split = folder.find(L'_');
    const std::wstring style = Trimmed(folder.substr(0, split));
    if (split != std::wstring::npos) {
        const size_t end = folder.find(L'_', split + 1);
        name = Trimmed(folder.substr(split + 1, end == std::wstring::npos ? std::wstring::npos : end - split - 1));
    }

    const std::wstring base = kButtonFolder + folder;
    // Stays empty without a "pos" layer. isOver checks placed and not the size, since its
    // inclusive edges would still let an empty rectangle be hit at (0, 0).
    math::Rect<float> rect(0.0f, 0.0f, 0.0f, 0.0f);
    if (const base::ImageInfo* pos = container != nullptr ? container->GetImageInfo(base + kPosLayer) : nullptr) {
        rect = pos->mPixelRect;
        placed = true;
    } else {
        LOG_LINE(L"Button: \"%s\" has no \"pos\" layer; it is never hit") % base;
    }
    if (const base::ImageInfo* place = container != nullptr ? container->GetImageInfo(base + kLabelLayer) : nullptr) {
        hasLabel = true;
        labelRect = place->mPixelRect;
    }
    normalFrame = StyleFrame(container, kButtonFolder + style + kNormalSuffix, rect);
    overFrame = StyleFrame(container, kButtonFolder + style + kOverSuffix, rect);
}

HUDButtonOver::~HUDButtonOver()
{
    delete normalFrame;
    delete overFrame;
}

void HUDButtonOver::restyle(file::ImageContainer* container, const std::wstring& style)
{
    const std::wstring normal = kButtonFolder + style + kNormalSuffix;
    const std::wstring over = kButtonFolder + style + kOverSuffix;
    // Both pictures are checked before anything is deleted, so a half-present style leaves the
    // button as it was.
    if (container == nullptr || normalFrame == nullptr || overFrame == nullptr ||
        !container->IsImageInfoExist(normal) || !container->IsImageInfoExist(over))
        return;
    // Copied by value, because the entry that holds it is deleted next.
    const math::Rect<float> rect = normalFrame->rect;
    delete normalFrame;
    delete overFrame;
    normalFrame = StyleFrame(container, normal, rect);
    overFrame = StyleFrame(container, over, rect);
}

TDFrameEntry* HUDButtonOver::getFrame() const
{
    return state == 0 ? normalFrame : overFrame;
}

void HUDButtonOver::render(render::Graphics* graphics)
{
    if (!visible || graphics == nullptr)
        return;
    if (const TDFrameEntry* frame = getFrame()) {
        if (frame->image != nullptr) {
            auto draw = graphics->DrawImage(frame->image);
            draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
            draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
            // The centre of a rectangle at x 100 and width 80 with xOffset 20 is 160, which
            // matches the hit range 120 to 200 in isOver.
            draw.Transform(ScaledAboutPoint(frame->rect.x + frame->rect.width * 0.5f + xOffset,
                                            frame->rect.y + frame->rect.height * 0.5f, hoverScale));
        }
    }
    graphics->SetColor(render::Color::White);
    // Without a font of its own the label uses whatever font the graphics already holds.
    if (font)
        graphics->mFont = font.Get();
    if (hasLabel && !label.empty()) {
        td::RecordTextPlace(L"button/" + name + L"/label", graphics->mFont, label, 0.0f, labelRect);
        auto draw = graphics->WriteString(label);
        draw->mAlignX = render::DrawTextParam::ALIGN_CENTER;
        draw->mAlignY = render::DrawTextParam::ALIGN_CENTER;
        draw.Transform(ScaledAboutPoint(labelRect.x + labelRect.width * 0.5f + xOffset,
                                        labelRect.y + labelRect.height * 0.5f, hoverScale));
    }
}

void HUDButtonOver::update(float dt)
{
    timer += dt;
    stepHoverScale(dt);
}

bool HUDButtonOver::isClick(int, int)
{
    return false;
}

bool HUDButtonOver::isOver(int x, int y)
{
    const TDFrameEntry* frame = getFrame();
    if (!visible || !placed || frame == nullptr)
        return false;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const math::Rect<float>& r = frame->rect;
    return r.x + xOffset <= fx && fx <= r.x + r.width + xOffset && r.y <= fy && fy <= r.y + r.height;
}

// state follows the press alone: moving off the button while holding keeps the pressed picture
// until mouseUp, which clears it wherever the release happens. A screen that wants a click must
// call isOver itself.
void HUDButtonOver::mouseDown(int x, int y)
{
    state = isOver(x, y) ? 1 : 0;
}

void HUDButtonOver::mouseUp(int, int)
{
    state = 0;
}

void HUDButtonOver::mouseMove(int x, int y)
{
    hovered = isOver(x, y) ? 1 : 0;
}

namespace {

// An image layer centred on its parent's origin by the entry's size.
layer::ImageLayer* CentredImageLayer(const TDFrameEntry* entry)
{
    layer::ImageLayer* layer = new layer::ImageLayer;
    if (entry != nullptr) {
        layer->SetImage(entry->image, false);
        // Half the size to the left and up puts the picture's middle on the parent's origin: a 200
        // by 100 entry sits at (-100, -50). The parent's scale then shrinks it toward its middle.
        layer->SetPosition(-entry->rect.width / 2.0f, -entry->rect.height / 2.0f);
    }
    return layer;
}

} // namespace

HUDLayerButton::HUDLayerButton(TDFrameEntry* first, TDFrameEntry* second, const std::wstring& label)
    : firstImage(first != nullptr ? first->image : nullptr),
      secondImage(second != nullptr ? second->image : nullptr)
{
    firstLayer = CentredImageLayer(first);
    secondLayer = CentredImageLayer(second);
    labelLayer = new layer::TextLayer(td::BoardFont(&GameWindow::mFont42_3), label);
    labelLayer->mDrawInfo.mMaxWidth = kLabelWidth;
    labelLayer->mDrawInfo.mFirstLineIndent = 0.0f;
    labelLayer->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
    labelLayer->mHAlign = layer::ImageLayer::ALIGN_CENTER;
    labelLayer->mVAlign = layer::ImageLayer::ALIGN_CENTER;
    labelLayer->mContentBBoxValid = false;
    if (first != nullptr)
        td::RecordTextPlace(L"layer button", labelLayer->mFont.Get(), label, labelLayer->mDrawInfo,
                            math::Rect<float>(0.0f, 0.0f, first->rect.width, first->rect.height));
    AddLayer(firstLayer);
    AddLayer(secondLayer);
    AddLayer(labelLayer);
}

HUDLayerButton::~HUDLayerButton()
{
    // Children this button made; a caller may have taken one away already.
    for (layer::Layer* child : {static_cast<layer::Layer*>(firstLayer), static_cast<layer::Layer*>(secondLayer),
                                static_cast<layer::Layer*>(labelLayer)}) {
        if (child->GetParent() == this)
            delete child;
    }
}

void HUDLayerButton::update(float dt)
{
    // Until the limit is reached, a hovered step of 0.02 seconds takes 0.02 off the scale, and an
    // unhovered one gives 0.01 back.
    layerScale = td::StepHoverScale(layerScale, layerHovered, dt, kShrinkPerSecond, kGrowPerSecond);
    SetScale(math::Point3(layerScale, layerScale, layerScale));
}

bool HUDLayerButton::isOver(int x, int y)
{
    if (!mVisible || firstImage == nullptr)
        return false;
    // The layer's position plus the first picture's offset is the picture's top left corner. A
    // button at x 500 with an entry and image 200 wide is hit strictly between 400 and 600. The
    // parent's own position is not added, so the mouse must come in the parent's coordinates.
    const float px = mPosition.x + firstLayer->GetPosition().x;
    const float py = mPosition.y + firstLayer->GetPosition().y;
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    return px < fx && fx < px + static_cast<float>(firstImage->GetWidth()) && py < fy &&
           fy < py + static_cast<float>(firstImage->GetHeight());
}

void HUDLayerButton::mouseMove(int x, int y)
{
    layerHovered = isOver(x, y);
}

void HUDLayerButton::mouseDown(int, int) {}
