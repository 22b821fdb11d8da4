#pragma once
// One row of the upgrade shop: an upgrade's icon, name, the description and
// crystal price of its next step, one star per owned step and a buy button.
// The plate buys the step itself; the shop places the plate's layers in its
// scrolling column and forwards the mouse to it.
//
// The plate reads the level the profile stores, whatever the game mode:
// after a hardcore level, where the upgrades do not act and the profile
// reports none as owned, the shop still shows and sells on top of what the
// player owns, so that buying never lowers a stored level nor charges for a
// step already owned.
#include "math/Point2.h"

#include <string>

namespace file {
class ImageContainer;
}
namespace layer {
class ImageLayer;
class Layer;
class TextLayer;
} // namespace layer

class TDUpgradeEntry;

class HUDShopPlate
{
public:
    static constexpr int kStarSlots = 10;
    // The shop's visible band: a buy button outside it takes no click.
    static constexpr int kBandTop = 170;
    static constexpr int kBandBottom = 580;

    // Built from the shop layout; plate coordinates have their origin at
    // the layout place of the plate's picture.
    HUDShopPlate(file::ImageContainer* container, TDUpgradeEntry* entry);
    // Detaches root and deletes every layer of the plate.
    ~HUDShopPlate();
    HUDShopPlate(const HUDShopPlate&) = delete;
    HUDShopPlate& operator=(const HUDShopPlate&) = delete;

    // Stars, price, description and the buy button from the profile.
    void update();
    void updateDt(float dt);
    void mouseMove(int x, int y);
    // The drawn buy button on the screen (the plate's place and the
    // column's scroll included), strictly inside, within the band.
    bool isBuyHit(int x, int y) const;
    void mouseDown(int x, int y);
    void mouseUp(int x, int y);
    // The next step when the crystals suffice; the shop is refreshed
    // unless the plate is complete.
    void buy();

    // The owned step's index as the profile stores it, -1 for none; the
    // next step is the one after it.
    static int ownedLevel(int upgradeId);

    int upgradeId = 0;
    float buttonScale = 1.0f;
    int buttonHover = 0;
    // Owned: the plate's picture, parent of its other layers.
    layer::ImageLayer* root = nullptr;
    layer::ImageLayer* clearStar = nullptr;
    layer::ImageLayer* stars[kStarSlots] = {};
    layer::ImageLayer* buyActive = nullptr;
    layer::ImageLayer* buyNormal = nullptr;
    layer::Layer* buyButton = nullptr;
    layer::ImageLayer* gemIcon = nullptr;
    layer::TextLayer* priceText = nullptr;
    layer::TextLayer* descriptionText = nullptr;
    layer::TextLayer* nameText = nullptr;
    layer::ImageLayer* icon = nullptr;
    bool complete = false;
    // The size of the buy button's lit picture.
    int buyWidth = 0;
    int buyHeight = 0;

private:
    TDUpgradeEntry* entry() const;
    int stepCount = 0;
};
