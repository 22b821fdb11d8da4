/*
 * Turns a screen layout into three owned collections, frames, buttons and named text rectangles,
 * then draws them and tests clicks against them. parseXML fills the collections; setText,
 * setTextColor and setVisible change what the next render shows without going back to the layout.
 * Frames are drawn first, then buttons, then texts, so a text lies on top of both. Frames and
 * texts go through ScaledAbout with the window's offset and scale, buttons receive the scale
 * alone, and hit tests use the plain layout rectangles. A click is only reported, as an index or a
 * name, and changes nothing in the window.
 */
#include "td/screens/HUDWindow.h"

#include "GameApplication.h"
#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LayoutImages.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TextPlaces.h"

#include "base/ImageInfo.h"
#include "base/Log.h"
#include "base/MissRecorder.h"
#include "base/Owned.h"
#include "file/FileManager.h"
#include "file/ImageContainer.h"
#include "file/Path.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"

#include <algorithm>

// writeText compares a text's name with these two by content, not by pointer.
const wchar_t* const HUDWindow::kCaptionText = L"caption";
const wchar_t* const HUDWindow::kLevelResultText = L"levelResult";
// ClickedButtonName plays the same tag, so plain and hover buttons sound alike.
const wchar_t* const HUDWindow::kClickSound = L"simple";

namespace {

const wchar_t* const kButtonFolder = L"button";
const wchar_t* const kTextFolder = L"text";

// The design area's centre, for a window drawn without an application.
constexpr float kDesignCentreX = 512.0f;
constexpr float kDesignCentreY = 384.0f;

// Scaled by s about c after the move to at.
math::Transform2D ScaledAbout(const math::Point2<float>& at, float s, const math::Point2<float>& c)
{
    // The order matters: at is taken relative to c, scaled, then moved back. With c = (512, 384),
    // at = (612, 384) and s = 0.5, the distance of 100 shrinks to 50 and the result is (562, 384);
    // with s = 1 it is at itself.
    math::Transform2D place;
    place.Translate(at.x - c.x, at.y - c.y);
    place.Scale(s, s);
    place.Translate(c.x, c.y);
    return place;
}

} // namespace

HUDWindow::HUDWindow()
{
    font = td::BoardFont(&GameWindow::mFont42_3);
}

HUDWindow::HUDWindow(const std::wstring& layout) : HUDWindow()
{
    parseXML(layout);
    // Null when the layout could not be opened, which delete accepts. layoutPath outlives the
    // container because later misses are still reported under it.
    delete layoutContainer;
    layoutContainer = nullptr;
}

HUDWindow::~HUDWindow()
{
    base::DeleteAll(buttons);
    base::DeleteAll(frames);
    base::DeleteAllValues(textRects);
}

void HUDWindow::parseXML(const std::wstring& layout)
{
    file::ImageContainer* container = file::FileManager::Instance()->CreateImageContainer(layout);
    layoutContainer = container;
    layoutPath = layout;
    if (container == nullptr) {
        base::RecordMiss(base::MissKind::Layer, layout);
        LOG_LINE(L"Window: the layout \"%s\" cannot be opened; the window shows nothing") % layout;
        return;
    }
    for (const td::LayoutImage& image : td::LayoutImages(*container, L"")) {
        TDFrameEntry* frame = td::NewLayoutEntry(*container, image, true);
        frame->name = image.name;
        frames.push_back(frame);
    }
    for (const td::LayoutImage& image : td::LayoutImages(*container, kButtonFolder, true)) {
        TDButtonFrame* button = td::NewLayoutEntry<TDButtonFrame>(*container, image, true);
        button->name = file::GetFileName(image.name);
        buttons.push_back(button);
    }
    for (const td::LayoutImage& image : td::LayoutImages(*container, kTextFolder)) {
        // A new key starts as null and the delete does nothing. For a repeated name the earlier
        // rectangle is freed before its only pointer is overwritten, so the last image of that
        // name wins, whereas frames and buttons keep their duplicates.
        TDFrameEntry*& slot = textRects[file::GetFileName(image.name)];
        delete slot;
        slot = td::NewLayoutEntry(*container, image, false);
    }

    // Stable, so frames that compare equal keep the container's listing order. The buttons stay
    // unsorted: the index from buttonClick and the first-hit rule both follow their listing order.
    std::stable_sort(frames.begin(), frames.end(), compareOrder);
}

void HUDWindow::setFont(const resource::ResPtr<render::Font>& newFont)
{
    font = newFont;
}

// The name is not checked against textRects, so a text may be set before the layout is read. If no
// rectangle turns up, writeText records a miss each time it tries to draw the text.
void HUDWindow::setText(const std::wstring& name, const std::wstring& text)
{
    for (auto& value : textValues) {
        if (value.first == name) {
            value.second = text;
            return;
        }
    }
    textValues.emplace_back(name, text);
}

void HUDWindow::setTextColor(const std::wstring& name, const render::Color& color)
{
    // An unknown name is ignored. Indexing the map instead would insert a null entry, which
    // writeText would then dereference.
    const auto found = textRects.find(name);
    if (found != textRects.end())
        found->second->color = color;
}

void HUDWindow::setVisible(const std::wstring& name, bool visible)
{
    bool found = false;
    for (TDFrameEntry* frame : frames)
        if (frame->name == name) {
            frame->visible = visible;
            found = true;
        }
    // Hiding a frame the layout lacks shows nothing wrong; showing one does.
    if (!found && visible)
        base::RecordMiss(base::MissKind::Layer, layoutPath + L"/" + name);
}

TDButtonFrame* HUDWindow::getButton(const std::wstring& name)
{
    // The downcast relies on the list holding nothing but TDButtonFrame objects, which is what
    // parseXML puts there. Anything else added to buttons would break it.
    for (TDFrameEntry* button : buttons)
        if (button->name == name)
            return static_cast<TDButtonFrame*>(button);
    base::RecordMiss(base::MissKind::Layer, layoutPath + L"/button/" + name);
    return nullptr;
}

math::Point2<float> HUDWindow::viewCentre()
{
    const framework::GameApplication* app = framework::GameApplication::mInstance;
    if (app == nullptr)
        return math::Point2<float>(kDesignCentreX, kDesignCentreY);
    const math::Rect<float>& view = app->mViewRect;
    // The view's origin counts too: a view from x = -128 with width 1280 has its centre at -128 +
    // 640 = 512.
    return math::Point2<float>(view.x + view.width * 0.5f, view.y + view.height * 0.5f);
}

bool HUDWindow::rectHolds(const TDFrameEntry& entry, int x, int y)
{
    const float fx = static_cast<float>(x);
    const float fy = static_cast<float>(y);
    const math::Rect<float>& r = entry.rect;
    // Rectangles that touch share an edge: x = 10 with width 20 holds 10 to 30, and one starting
    // at 30 holds 30 as well. The callers settle such a tie by list order.
    return fx >= r.x && fx <= r.x + r.width && fy >= r.y && fy <= r.y + r.height;
}

void HUDWindow::drawDim(render::Graphics* graphics)
{
    // Far past the widest screen in the design space.
    drawDim(graphics, math::Rect<float>(-4096.0f, -4096.0f, 8192.0f, 8192.0f));
}

void HUDWindow::drawDim(render::Graphics* graphics, const math::Rect<float>& area)
{
    if (graphics == nullptr)
        return;
    // Saved because the dim may come between other drawing that relies on the current colour. Only
    // the colour is put back; the blend mode stays at alpha.
    const render::Color previous = graphics->mColor;
    graphics->SetBlend(render::BLEND_ALPHA);
    graphics->SetColor(0.0f, 0.0f, 0.0f, kDimAlpha);
    graphics->FillRect(area);
    graphics->SetColor(previous);
}

void HUDWindow::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    renderCommon(graphics);
    renderButtons(graphics);
    renderTexts(graphics);
}

void HUDWindow::renderCommon(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    // One centre for the whole pass, so the frames keep their arrangement when scale differs from
    // 1.
    const math::Point2<float> centre = viewCentre();
    for (TDFrameEntry* frame : frames) {
        if (!frame->visible || frame->image == nullptr)
            continue;
        const math::Point2<float> corner(frame->rect.x + offsetX, frame->rect.y + offsetY);
        graphics->DrawImage(frame->image).Transform(ScaledAbout(corner, scale, centre));
    }
}

void HUDWindow::renderButtons(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    for (TDFrameEntry* button : buttons)
        if (button->visible)
            button->render(graphics, scale);
    // The texts set their own colour, but whatever is drawn after the buttons should not inherit a
    // tint from them.
    graphics->SetColor(render::Color::White);
}

void HUDWindow::renderTexts(render::Graphics* graphics)
{
    for (const auto& value : textValues)
        writeText(graphics, value.first, value.second);
}

void HUDWindow::writeText(render::Graphics* graphics, const std::wstring& name, const std::wstring& text)
{
    if (graphics == nullptr)
        return;
    // The big font is looked up at each drawing and ignores setFont, which affects the other names
    // only.
    const resource::ResPtr<render::Font> chosen =
        name == kCaptionText || name == kLevelResultText ? td::BoardFont(&GameWindow::mFont80) : font;
    // Without a font handle the context keeps the font it already had. The chosen font is left in
    // the context afterwards.
    if (chosen)
        graphics->mFont = chosen.Get();
    const auto found = textRects.find(name);
    if (found == textRects.end()) {
        base::RecordMiss(base::MissKind::Layer, layoutPath + L"/text/" + name);
        return;
    }
    const TDFrameEntry& place = *found->second;
    td::RecordTextPlace(layoutPath + L"/text/" + name, graphics->mFont, text, place.rect.width, place.rect);
    graphics->SetColor(place.color);
    // The rectangle's middle, moved by the offset: x = 100 with width 200 and offsetX = 10 gives
    // 210. Both alignments below are centred, so the text spreads evenly around this point.
    const math::Point2<float> anchor(place.rect.x + place.rect.width * 0.5f + offsetX,
                                     place.rect.y + place.rect.height * 0.5f + offsetY);
    // Wrapped at the unscaled width, because the transform shrinks or grows the finished block.
    // Line breaks therefore stay the same while scale changes.
    auto draw = graphics->WriteParagraphs(text, place.rect.width, 0.0f, render::JUSTIFY_CENTER, true);
    draw->mAlignX = render::DrawTextParam::ALIGN_CENTER;
    draw->mAlignY = render::DrawTextParam::ALIGN_CENTER;
    draw.Transform(ScaledAbout(anchor, scale, viewCentre()));
}

void HUDWindow::update(float dt)
{
    time += dt;
    for (TDFrameEntry* button : buttons)
        button->update(dt);
}

// Empty defaults from here on, so that a subclass overrides just the events it handles.
void HUDWindow::updateView() {}

void HUDWindow::onPop() {}

void HUDWindow::onKill() {}

void HUDWindow::mouseMove(int x, int y)
{
    mouseX = x;
    mouseY = y;
    // Hidden buttons are told as well, so they have the latest point when they are shown again.
    for (TDFrameEntry* button : buttons)
        button->mouseMove(x, y);
}

void HUDWindow::mouseUp(int, int) {}

void HUDWindow::mouseDown(int, int) {}

void HUDWindow::mouseWheel(int) {}

void HUDWindow::charInput(wchar_t) {}

void HUDWindow::keyDown(input::KeyboardButton) {}

int HUDWindow::buttonClick(int x, int y)
{
    for (size_t i = 0; i < buttons.size(); ++i)
        if (rectHolds(*buttons[i], x, y))
            return static_cast<int>(i);
    return -1;
}

std::wstring HUDWindow::buttonClickStr(int x, int y)
{
    for (TDFrameEntry* button : buttons) {
        // A hidden button is passed over, so a visible one lying under it can still take the
        // click.
        if (button->visible && rectHolds(*button, x, y)) {
            r7::SoundTags::Instance()->playTag(kClickSound);
            return button->name;
        }
    }
    // Empty stands for no hit, so a button with an empty name could not be told apart from a miss.
    return std::wstring();
}
