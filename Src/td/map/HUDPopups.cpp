/*
 * Keeps a list of short-lived notes and draws them: addPopup makes one with the icon of its kind,
 * update moves and ages them, and render draws those left. A popup ends by clearing its own alive
 * flag, which the list reads right after the popup's update, deleting it in the same step. The two
 * icons are looked up once, on construction, so one cached later is not picked up.
 */
#include "td/map/HUDPopups.h"

#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"

#include "base/Log.h"
#include "math/Transform2D.h"
#include "render/DrawImageParam.h"
#include "render/DrawTextParam.h"
#include "render/Font.h"
#include "render/Graphics.h"

namespace {

constexpr wchar_t kIconResource[] = L"td/ui";
constexpr wchar_t kImmuneIcon[] = L"ui/immune";
constexpr wchar_t kMoneyIcon[] = L"ui/money";

render::Image* IconOf(const wchar_t* name)
{
    const TDFrameEntry* entry = TDResources::Instance()->getLayerFromResource(kIconResource, name, "");
    if (entry == nullptr || entry->image == nullptr) {
        LOG_LINE(L"Popups: no icon \"%s\" in \"%s\"; its popups show none") % name % kIconResource;
        return nullptr;
    }
    return entry->image;
}

} // namespace

HUDPopup::HUDPopup(const math::Point2<float>& at, int kind_, render::Image* icon_)
    : icon(icon_),
      position(at),
      kind(kind_)
{
}

void HUDPopup::update(float dt)
{
    if (!alive)
        return;
    // With the default values, 0.75 seconds of rising at 15 pixels per second lowers y by about
    // 11.
    age += dt;
    position += velocity * (kRiseSpeed * dt);
    alive = age < lifetime;
}

void HUDPopup::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    // At the default lifetime the fade begins past age 0.5; at age 0.65 alpha is (0.75 - 0.65) /
    // 0.25 = 0.4. The clamp to 0 covers a lifetime shortened below the current age.
    if (age > lifetime - kFadeSeconds) {
        const float alpha = (lifetime - age) / kFadeSeconds;
        graphics->SetColor(1.0f, 1.0f, 1.0f, alpha > 0.0f ? alpha : 0.0f);
    }
    if (icon != nullptr) {
        math::Transform2D place;
        place.Translate(position.x, position.y);
        auto draw = graphics->DrawImage(icon);
        draw->mAlignX = render::DrawImageParam::ALIGN_CENTER;
        draw->mAlignY = render::DrawImageParam::ALIGN_CENTER;
        draw.Transform(place);
    }
    if (!text.empty()) {
        math::Transform2D place;
        place.Scale(kTextScale, kTextScale);
        place.Translate(position.x + kTextOffsetX, position.y);
        auto draw = graphics->WriteString(text);
        draw->mAlignX = render::DrawTextParam::ALIGN_START;
        draw->mAlignY = render::DrawTextParam::ALIGN_CENTER;
        draw.Transform(place);
    }
    // A popup sets no colour before its own fade, so without this reset the next one would be
    // drawn with this one's alpha.
    graphics->SetColor(render::Color::White);
}

HUDPopups::HUDPopups() : immuneIcon(IconOf(kImmuneIcon)), moneyIcon(IconOf(kMoneyIcon)) {}

HUDPopups::~HUDPopups()
{
    clear();
}

HUDPopup* HUDPopups::addPopup(const math::Point2<float>& at, int kind)
{
    render::Image* icon = nullptr;
    if (kind == kImmuneKind)
        icon = immuneIcon;
    else if (kind == kMoneyKind)
        icon = moneyIcon;
    HUDPopup* popup = new HUDPopup(at, kind, icon);
    popupList.push_back(popup);
    return popup;
}

void HUDPopups::update(float dt)
{
    for (HUDPopup* popup : popupList)
        popup->update(dt);
    std::vector<HUDPopup*> kept;
    kept.reserve(popupList.size());
    // Survivors move over in order and the rest are deleted, so a pointer from addPopup must not
    // be used after the update that ends its popup.
    for (HUDPopup* popup : popupList) {
        if (popup->alive)
            kept.push_back(popup);
        else
            delete popup;
    }
    popupList.swap(kept);
}

void HUDPopups::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    if (font)
        graphics->mFont = font.Get();
    for (HUDPopup* popup : popupList)
        popup->render(graphics);
}

void HUDPopups::clear()
{
    for (HUDPopup* popup : popupList)
        delete popup;
    popupList.clear();
}
