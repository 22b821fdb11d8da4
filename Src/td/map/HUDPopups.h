#pragma once
// Short floating notes over the level: an optional icon and an optional text
// that rise from a map point, live a moment and fade out at the end (kill
// rewards, early-wave bonuses, gold income, immune hits, upgrade notes). The
// level map owns one list, advances it with the game step and draws it with
// its view transform installed.
#include "Resource/ResPtr.h"
#include "math/Point2.h"

#include <string>
#include <vector>

namespace render {
class Font;
class Graphics;
class Image;
} // namespace render

class HUDPopup
{
public:
    // Seconds a popup lives unless its user changes it.
    static constexpr float kLifetime = 0.75f;
    // Its last seconds fade from opaque to clear.
    static constexpr float kFadeSeconds = 0.25f;
    // Map pixels per second of rising.
    static constexpr float kRiseSpeed = 15.0f;
    // The text starts this far right of the popup's point, at this scale.
    static constexpr float kTextOffsetX = 14.0f;
    static constexpr float kTextScale = 0.75f;

    HUDPopup(const math::Point2<float>& at, int kind, render::Image* icon);

    void update(float dt);
    // Leaves the context's colour opaque white.
    void render(render::Graphics* graphics);

    // False from the update in which the age reaches the lifetime.
    bool alive = true;
    // Not owned; null for kinds without an icon.
    render::Image* icon = nullptr;
    // Empty until the user sets it.
    std::wstring text;
    // Centre of the icon, in map coordinates.
    math::Point2<float> position;
    int kind = 0;
    float lifetime = kLifetime;
    float age = 0.0f;
    // Direction of travel; scaled by kRiseSpeed.
    math::Point2<float> velocity{0.0f, -1.0f};
};

class HUDPopups
{
public:
    // Kinds with an icon; every other kind has none.
    static constexpr int kImmuneKind = 2;
    static constexpr int kMoneyKind = 4;
    // Kind of the tower upgrade notes: no icon.
    static constexpr int kNoteKind = 5;

    // Takes both icons from the cached interface resource "td/ui"; an icon
    // the cache lacks is logged once and its popups show no icon.
    HUDPopups();
    ~HUDPopups();
    HUDPopups(const HUDPopups&) = delete;
    HUDPopups& operator=(const HUDPopups&) = delete;

    // A new popup at the map point, kept by the list; the caller fills in
    // its text and may change its lifetime.
    HUDPopup* addPopup(const math::Point2<float>& at, int kind);
    // With the game step: every popup advances, then the dead ones go; the
    // others keep their order.
    void update(float dt);
    // Every popup in creation order, with font made the context's font when
    // it is set.
    void render(render::Graphics* graphics);
    void clear();

    // The "ui/immune" and "ui/money" images of "td/ui"; not owned.
    render::Image* immuneIcon = nullptr;
    render::Image* moneyIcon = nullptr;
    // Owned, in creation order.
    std::vector<HUDPopup*> popupList;
    // The text font; the main board gives its "main_32_2". Empty: texts are
    // drawn with whatever font the context holds.
    resource::ResPtr<render::Font> font;
};
