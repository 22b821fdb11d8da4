#pragma once
// The upgrade shop: the screen on which crystals buy permanent upgrades.
// Three tabs show the catalogue's three sections; the selected one lists its
// unlocked upgrades as plates in a column that scrolls, by wheel, drag,
// arrow buttons and scroll bar, once it holds more than four. Like every
// screen it never navigates: the router acts on "back_ac" (opened from a
// menu) and "return_ac" (opened after a level). The plates buy by
// themselves.
//
// The header, footer, caption, crystal count, tabs and scroll bar are drawn
// on the main board's root layer, after every screen: the plates scroll
// under the header and footer.
#include "td/screens/HUDWindow.h"

#include "base/ZUResultEnum.h"

#include <string>
#include <vector>

namespace layer {
class ImageLayer;
class Layer;
class TextLayer;
} // namespace layer

class HUDShopPlate;
class HUDTabs;
class HUDVerticalScrollBar;

class HUDShopWindow : public HUDWindow
{
public:
    static const wchar_t* const kLayout;
    static constexpr int kSections = 3;
    // Plates stand this far apart; the column scrolls this far per plate
    // beyond the third.
    static constexpr float kPlateSpacing = 99.0f;
    static constexpr float kScrollPerPlate = 105.0f;
    // More plates than this scroll.
    static constexpr int kVisiblePlates = 4;
    // A press in this band may start a drag.
    static constexpr int kDragTop = 176;
    static constexpr int kDragBottom = 574;
    // A scroll amount of this much covers the whole range; dragging
    // scrolls 2 a pixel.
    static constexpr float kWheelRange = 1024.0f;
    // The input layer counts a wheel notch as 100 (hundredths of the
    // platform's step); a notch scrolls 256, a quarter of the range, as far
    // as one press of an arrow button.
    static constexpr int kInputUnitsPerNotch = 100;
    static constexpr int kAmountPerNotch = 256;
    static constexpr float kArrowStep = 0.25f;

    // Where "back_ac" leads: "mmenu", "levels", "episodes", or "game" after
    // a level. Written and read by the router.
    static std::wstring back_to;

    // 0 opened from a menu, 1 after a level.
    explicit HUDShopWindow(int afterLevel);
    ~HUDShopWindow() override;

    void render(render::Graphics* graphics) override;
    void update(float dt) override;
    // Every plate.
    void updateView() override;
    void mouseMove(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseDown(int x, int y) override;
    // The wheel, in the input layer's units.
    void mouseWheel(int units) override;
    // Nothing while the tutorial blocks the shop; the arrows scroll and
    // report nothing.
    std::wstring buttonClickStr(int x, int y) override;

    // The plates of section s, scrolled to the top.
    void setupSection(int s);
    void scrollPlates(float p);
    // Up by amount / kWheelRange of the range (down for a negative amount),
    // within it; nothing unless the column scrolls.
    void scrollBy(int amount);
    // Drawn after the footer: the buttons stay above it.
    ZUResultEnum postRender(render::Graphics* graphics, layer::Layer* layer);

    int afterLevel = 0;
    int section = 0;
    // Owned, top to bottom.
    std::vector<HUDShopPlate*> plates;
    HUDTabs* tabs = nullptr;
    HUDVerticalScrollBar* scrollBar = nullptr;
    // Owned; its y is the scroll offset.
    layer::Layer* platesLayer = nullptr;
    layer::ImageLayer* headerLayer = nullptr;
    layer::ImageLayer* footerLayer = nullptr;
    layer::TextLayer* captionText = nullptr;
    layer::TextLayer* gemsText = nullptr;
    // 0 no press, 1 pressed in the band, 2 dragging.
    int dragState = 0;
    int dragLastY = 0;

private:
    bool scrolls() const;
    void setArrowsVisible(bool visible);
    void scrollTo(float p);
    int crystals() const;
};

// The entries of section s that the shop lists, on the map's catalogue.
int itemsCountSection(int s);
