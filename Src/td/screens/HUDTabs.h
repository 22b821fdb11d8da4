#pragma once
// Two small widgets of the upgrade shop, built from its layout and drawn on
// the main board's root layer over the shop's plates: the row of section
// tabs, and the vertical scroll bar whose slider the player drags. The shop
// creates, drives and deletes both; neither reports anything to the router.
#include <string>
#include <vector>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class Layer;
class TextLayer;
} // namespace layer

// One section tab: enlarged and drawn on top while selected, shrinking a
// little under the pointer while not.
class HUDTab
{
public:
    static const wchar_t* const kActiveImage;
    static const wchar_t* const kNormalImage;
    static constexpr float kActiveScale = 1.2f;

    // The label is the localised text of key. A layout without the tab's
    // pictures gives a tab of that label alone, which is never hit.
    HUDTab(file::ImageContainer* container, const std::wstring& key);
    ~HUDTab();
    HUDTab(const HUDTab&) = delete;
    HUDTab& operator=(const HUDTab&) = delete;

    // Strictly inside the active picture standing on root's position; never
    // while disabled.
    bool isHit(int x, int y) const;
    void mouseOver(int x, int y);
    void activate();
    void deactivate();
    void update(float dt);

    bool enabled = true;
    bool hovered = false;
    bool active = false;
    float scale = 1.0f;
    // Owned. root's position is the tab's bottom centre.
    layer::TextLayer* label = nullptr;
    layer::Layer* root = nullptr;
    layer::Layer* body = nullptr;
    layer::ImageLayer* activeImage = nullptr;
    layer::ImageLayer* normalImage = nullptr;
    // The active picture's size.
    int width = 0;
    int height = 0;
};

class HUDTabs
{
public:
    // Tab k stands this far from the first, k counting the enabled tabs
    // before it.
    static constexpr float kFirstX = 336.0f;
    static constexpr float kSpacing = 190.0f;

    // One tab per key, tab i enabled by flags[i] (a missing flag enables
    // it); attached to the board's root layer; tab 0 is selected.
    HUDTabs(file::ImageContainer* container, const std::vector<std::wstring>& keys, const std::vector<bool>& flags);
    // The tabs, then root after it leaves the board.
    ~HUDTabs();
    HUDTabs(const HUDTabs&) = delete;
    HUDTabs& operator=(const HUDTabs&) = delete;

    // Selects tab i and draws it over its neighbours; an index past the
    // end changes nothing.
    void activate(unsigned i);
    // The first tab hit, selected (again when it is selected already); -1
    // for none.
    int mouseDown(int x, int y);
    void mouseOver(int x, int y);
    void update(float dt);

    // Owned, in section order.
    std::vector<HUDTab*> tabs;
    // Owned; parent of every tab's root.
    layer::Layer* root = nullptr;
};

// The slider's top edge runs from kTop (position 0) to kBottom (position 1).
class HUDVerticalScrollBar
{
public:
    static const wchar_t* const kTrackImage;
    static const wchar_t* const kSliderImage;
    static constexpr float kTop = 228.0f;
    static constexpr float kBottom = 470.0f;
    static constexpr float kTravel = kBottom - kTop;
    // Where the slider stands before the first reset.
    static constexpr float kStartY = 231.0f;
    static constexpr int kFree = -1;
    static constexpr int kHeld = 0;

    // Track and slider at their layout places, attached to the board's
    // root layer.
    explicit HUDVerticalScrollBar(file::ImageContainer* container);
    ~HUDVerticalScrollBar();
    HUDVerticalScrollBar(const HUDVerticalScrollBar&) = delete;
    HUDVerticalScrollBar& operator=(const HUDVerticalScrollBar&) = delete;

    void reset();
    // The slider to position.
    void update();
    bool hitSlider(int x, int y) const;
    // Only while enabled: a press on the slider holds it.
    void mouseDown(int x, int y);
    // While held: the slider's top follows the pointer within its travel.
    void mouseMove(int x, int y);
    void mouseUp(int x, int y);

    int grab = kFree;
    bool enabled = false;
    // Owned; its visibility shows or hides the bar.
    layer::Layer* root = nullptr;
    layer::ImageLayer* slider = nullptr;
    layer::ImageLayer* track = nullptr;
    // 0 at the top, 1 at the bottom.
    float position = 0.0f;
    // The slider picture's size.
    int sliderWidth = 0;
    int sliderHeight = 0;
};
