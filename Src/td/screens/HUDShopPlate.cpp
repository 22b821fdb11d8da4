/*
 * Builds one upgrade's row as a tree of layers under root and sells the upgrade's next step. The
 * constructor makes and places the layers, then update() fills in what depends on the player; it
 * reads the level and the upgrade afresh from the current map, so it can be called after any
 * change. A release goes from mouseUp through isBuyHit to buy(), which changes the profile and
 * calls update() again. Once no next step exists, complete is set, and both the hover and buy()
 * stop there.
 */
#include "td/screens/HUDShopPlate.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/HoverScale.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/progress/TDUpgrades.h"
#include "td/screens/HUD.h"

#include "base/ImageInfo.h"
#include "base/Log.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/TextLayer.h"

#include <algorithm>
#include <cmath>

namespace {

const wchar_t* const kPlateImage = L"item_plate/Layer_1";
const wchar_t* const kClearStar = L"item_plate/stars/clear_star";
const wchar_t* const kStarPrefix = L"item_plate/stars/star_0";
const wchar_t* const kBuyActive = L"item_plate/buy_ac";
const wchar_t* const kBuyNormal = L"item_plate/buy_in";
const wchar_t* const kGemIcon = L"item_plate/grem";
const wchar_t* const kIconPrefix = L"icons/";
const wchar_t* const kBoughtMessage = L"shop_upgrade_bought";

// Fixed places of the plate's texts and icon, in plate pixels.
const math::Point2<float> kIconCentre(58.0f, 60.0f);
const math::Point2<float> kNameAt(271.0f, 43.0f);
const math::Point2<float> kDescriptionAt(279.0f, 79.0f);
const math::Point2<float> kPriceAt(750.0f, 60.0f);
constexpr float kTextWidth = 333.0f;
constexpr float kPriceWidth = 70.0f;
const render::Color kShortColour(0.94f, 0.44f, 0.44f, 1.0f);

// Builds the string table keys: Key(7, L"step2") is "upgrade_7_step2".
std::wstring Key(int id, const std::wstring& tail)
{
    return L"upgrade_" + std::to_wstring(id) + L"_" + tail;
}

// A missing picture counts as size zero, so the centring sums below put its corner on the centre
// point instead of failing.
math::Point2<float> RecordSize(file::ImageContainer* container, const std::wstring& name)
{
    const base::ImageInfo* info = extractInfo(container, name);
    return info != nullptr ? math::Point2<float>(info->mPixelRect.width, info->mPixelRect.height)
                           : math::Point2<float>(0.0f, 0.0f);
}

// The font is given as a member of GameWindow, so that td::BoardFont can pick it from the current
// board. With centred set, the layer's position is the middle of the text and not its corner. The
// cached content box is marked invalid because the draw settings have changed.
layer::TextLayer* NewText(resource::ResPtr<render::Font> GameWindow::*font, float width, bool centred)
{
    layer::TextLayer* text = new layer::TextLayer(td::BoardFont(font), std::wstring());
    text->mDrawInfo.mMaxWidth = width;
    text->mDrawInfo.mFirstLineIndent = 0.0f;
    text->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
    if (centred) {
        text->mHAlign = layer::ImageLayer::ALIGN_CENTER;
        text->mVAlign = layer::ImageLayer::ALIGN_CENTER;
    }
    text->mContentBBoxValid = false;
    return text;
}

// The content box depends on the text, so it is marked invalid with each new value; otherwise
// alignment could use the old text's size.
void SetText(layer::TextLayer* text, const std::wstring& value, const math::Point2<float>& at, bool snap)
{
    text->mText = value;
    text->mContentBBoxValid = false;
    // Snapping moves the layer off its point: start from the point again.
    text->SetPosition(at.x, at.y);
    if (snap)
        text->SetIntDrawCoords();
}

} // namespace

int HUDShopPlate::ownedLevel(int upgradeId)
{
    TDMap* map = td::CurrentMap();
    if (map == nullptr || map->profile == nullptr)
        return TDProfile::kNoUpgrade;
    // Stored values below kNoUpgrade are raised to it, so level + 1 is never less than the first
    // step's index, 0.
    return std::max(map->profile->getStoredUpgradeLevel(upgradeId), TDProfile::kNoUpgrade);
}

TDUpgradeEntry* HUDShopPlate::entry() const
{
    TDMap* map = td::CurrentMap();
    return map != nullptr && map->upgrades != nullptr ? map->upgrades->getUpgrade(upgradeId) : nullptr;
}

HUDShopPlate::HUDShopPlate(file::ImageContainer* container, TDUpgradeEntry* upgrade)
{
    // Without an upgrade the plate is still built, with no stars and marked complete.
    upgradeId = upgrade != nullptr ? upgrade->id : 0;
    stepCount = upgrade != nullptr ? int(upgrade->steps.size()) : 0;
    if (stepCount > kStarSlots)
        LOG_LINE(L"Shop: upgrade %d has %d steps; its plate shows stars for the first %d") % upgradeId % stepCount %
            kStarSlots;
    const int level = ownedLevel(upgradeId);
    complete = upgrade == nullptr || upgrade->getLevel(level + 1) == nullptr;

    const base::ImageInfo* plate = extractInfo(container, kPlateImage);
    if (plate == nullptr)
        LOG_LINE(L"Shop: the layout has no \"%s\"; the plates stand at the corner") % kPlateImage;
    const math::Point2<float> origin = plate != nullptr ? math::Point2<float>(plate->mPixelRect.x, plate->mPixelRect.y)
                                                        : math::Point2<float>(0.0f, 0.0f);

    root = new layer::ImageLayer;
    setupLayer(root, container, kPlateImage, origin);
    // Root stands at zero only for now; HUDShopWindow::setupSection gives it its row in the
    // column.
    root->SetPosition(0.0f, 0.0f);

    icon = new layer::ImageLayer;
    const std::wstring iconName = kIconPrefix + (upgrade != nullptr ? upgrade->icon : std::wstring());
    setupLayer(icon, container, iconName, origin);
    const math::Point2<float> iconSize = RecordSize(container, iconName);
    // Centres icons of any size on the same point: one of 80 by 60 goes to (18, 30).
    icon->SetPosition(kIconCentre.x - iconSize.x / 2.0f, kIconCentre.y - iconSize.y / 2.0f);

    nameText = NewText(&GameWindow::mFont32_2, kTextWidth, true);
    SetText(nameText, LocalStrings::Instance()->getString(Key(upgradeId, L"name")), kNameAt, true);

    clearStar = new layer::ImageLayer;
    setupLayer(clearStar, container, kClearStar, origin);
    for (int i = 0; i < std::min(stepCount, int(kStarSlots)); ++i) {
        stars[i] = new layer::ImageLayer;
        setupLayer(stars[i], container, kStarPrefix + std::to_wstring(i + 1), origin);
        // Star i stands for step i, and the level is the index of the last owned step: level 1
        // shows stars 0 and 1, level -1 shows none.
        stars[i]->mVisible = level >= i;
    }

    buyActive = new layer::ImageLayer;
    buyNormal = new layer::ImageLayer;
    setupLayer(buyActive, container, kBuyActive, origin);
    setupLayer(buyNormal, container, kBuyNormal, origin);
    // The lit picture's layout place must be read before the picture is moved below.
    const math::Point3 place = buyActive->GetPosition();
    const math::Point2<float> activeSize = RecordSize(container, kBuyActive);
    const math::Point2<float> normalSize = RecordSize(container, kBuyNormal);
    buyWidth = int(activeSize.x);
    buyHeight = int(activeSize.y);
    // Both pictures are centred on buyButton's origin and buyButton is put at the middle of the
    // lit one, so scaling works about the centre. A 100 by 50 picture placed at (800, 40) goes to
    // (-50, -25) inside a button at (850, 65); the two add up to (800, 40) again, which isBuyHit
    // relies on.
    buyActive->SetPosition(-activeSize.x / 2.0f, -activeSize.y / 2.0f);
    buyNormal->SetPosition(-normalSize.x / 2.0f, -normalSize.y / 2.0f);
    buyButton = new layer::Layer;
    buyButton->AddLayer(buyNormal);
    buyButton->AddLayer(buyActive);
    buyButton->SetPosition(place.x + activeSize.x / 2.0f, place.y + activeSize.y / 2.0f);

    descriptionText = NewText(&GameWindow::mFont32_1, kTextWidth, true);
    descriptionText->SetPosition(kDescriptionAt.x, kDescriptionAt.y);
    gemIcon = new layer::ImageLayer;
    setupLayer(gemIcon, container, kGemIcon, origin);
    priceText = NewText(&GameWindow::mFont42_3, kPriceWidth, true);
    priceText->SetPosition(kPriceAt.x, kPriceAt.y);

    root->AddLayer(icon);
    root->AddLayer(nameText);
    root->AddLayer(clearStar);
    for (layer::ImageLayer* star : stars)
        if (star != nullptr)
            root->AddLayer(star);
    root->AddLayer(buyButton);
    root->AddLayer(descriptionText);
    root->AddLayer(gemIcon);
    root->AddLayer(priceText);

    // The lit picture waits for the mouse: update() can hide it, and mouseMove shows it.
    buyActive->mVisible = false;
    update();
}

HUDShopPlate::~HUDShopPlate()
{
    // Root is taken out of the shop's column and buyButton out of root before anything is deleted.
    // Star slots beyond the upgrade's steps are null, and deleting null does nothing.
    removeLayer(root);
    removeLayer(buyButton);
    delete buyActive;
    delete buyNormal;
    delete buyButton;
    for (layer::ImageLayer* star : stars)
        delete star;
    delete clearStar;
    delete gemIcon;
    delete priceText;
    delete descriptionText;
    delete nameText;
    delete icon;
    delete root;
}

void HUDShopPlate::update()
{
    const int level = ownedLevel(upgradeId);
    const TDUpgradeEntry* upgrade = entry();
    for (int i = 0; i < kStarSlots; ++i)
        if (stars[i] != nullptr)
            stars[i]->mVisible = level >= i;
    // With level 1 the next step is 2, and its text key ends in "step2"; with nothing owned (-1)
    // it is step 0.
    const int next = level + 1;
    const TDUpgradeStep* step = upgrade != nullptr ? upgrade->getLevel(next) : nullptr;
    // No step is left to sell, so the price and button go and the closing text takes the
    // description's place. Nothing in this class sets complete back to false.
    if (step == nullptr) {
        complete = true;
        SetText(descriptionText, LocalStrings::Instance()->getString(Key(upgradeId, L"complete")), kDescriptionAt,
                true);
        buyActive->mVisible = false;
        buyNormal->mVisible = false;
        gemIcon->mVisible = false;
        priceText->mVisible = false;
        return;
    }
    TDMap* map = td::CurrentMap();
    const int crystals = map != nullptr && map->profile != nullptr ? map->profile->getGems() : 0;
    // A count equal to the price is enough, here as in buy().
    if (crystals < step->cost_r) {
        priceText->mColor = kShortColour;
        buyActive->mVisible = false;
    } else {
        priceText->mColor = render::Color::White;
    }
    SetText(priceText, std::to_wstring(step->cost_r), kPriceAt, false);
    SetText(descriptionText, LocalStrings::Instance()->getString(Key(upgradeId, L"step" + std::to_wstring(next))),
            kDescriptionAt, true);
}

void HUDShopPlate::updateDt(float dt)
{
    // mouseMove only records the hover; the scale moves towards its goal here, by the time passed.
    buttonScale = td::StepHoverScale(buttonScale, buttonHover != 0, dt);
    buyButton->SetScale(math::Point3(buttonScale, buttonScale, 1.0f));
}

void HUDShopPlate::mouseMove(int x, int y)
{
    if (complete)
        return;
    const bool hit = isBuyHit(x, y);
    buttonHover = hit ? 1 : 0;
    buyActive->mVisible = hit;
}

bool HUDShopPlate::isBuyHit(int x, int y) const
{
    // Rows scrolled out of the visible band keep their layers, so without this test their buttons
    // could still be hit there.
    if (y < kBandTop || y > kBandBottom)
        return false;
    const layer::Layer* column = root->GetParent();
    const float columnX = column != nullptr ? column->GetPosition().x : 0.0f;
    const float columnY = column != nullptr ? column->GetPosition().y : 0.0f;
    // The drawn button at scale 1: the hover shrink does not move the area.
    const float left = columnX + root->GetPosition().x + buyButton->GetPosition().x + buyActive->GetPosition().x;
    const float top = columnY + root->GetPosition().y + buyButton->GetPosition().y + buyActive->GetPosition().y;
    return left < float(x) && float(x) < left + float(buyWidth) && top < float(y) && float(y) < top + float(buyHeight);
}

// Buying waits for the release, which the shop does not pass on after a drag.
void HUDShopPlate::mouseDown(int, int) {}

void HUDShopPlate::mouseUp(int x, int y)
{
    if (!isBuyHit(x, y))
        return;
    r7::SoundTags::Instance()->playTag(L"simple");
    buy();
}

void HUDShopPlate::buy()
{
    if (complete)
        return;
    TDMap* map = td::CurrentMap();
    const TDUpgradeEntry* upgrade = entry();
    const int level = ownedLevel(upgradeId);
    const TDUpgradeStep* step = upgrade != nullptr ? upgrade->getLevel(level + 1) : nullptr;
    if (map != nullptr && step != nullptr && map->profile != nullptr && map->scoreCounter != nullptr &&
        map->scoreCounter->reals >= step->cost_r) {
        // The new level is set before update(), which reads it back for the stars and the next
        // price. save() comes last, when both the level and the crystal count have changed. With
        // level 1, a price of 300 and 450 crystals, the player ends at level 2 with 150.
        map->profile->setUpgradeLevel(upgradeId, level + 1);
        // Takes the crystals, refreshes the bar and stores the new count.
        map->scoreCounter->spendReals(step->cost_r);
        TDTutorial::Instance()->postMessage(kBoughtMessage);
        update();
        map->profile->save();
    }
    if (map != nullptr && map->hud != nullptr)
        map->hud->updateTopView();
}
