/*
 * Runs the upgrade shop: a scrolling column of HUDShopPlate rows for one section, with tabs, a
 * scroll bar and the crystal count around it. A tab press rebuilds the rows through setupSection,
 * while wheel, drag and arrows all end in scrollTo, which moves the bar and the column together.
 * Mouse events are handed to the plates, which do the buying; update() then picks up the new
 * crystal count by itself. The column is drawn by render(), but the header, footer and texts hang
 * on the board's layer, and the buttons are drawn after the footer.
 */
#include "td/screens/HUDShopWindow.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/map/TDScoreCounter.h"
#include "td/progress/TDTutorial.h"
#include "td/progress/TDUpgrades.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDMainMenu.h"
#include "td/screens/HUDShopPlate.h"
#include "td/screens/HUDTabs.h"

#include "base/Delegate.h"
#include "base/ImageInfo.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"

#include <algorithm>

const wchar_t* const HUDShopWindow::kLayout = L"td/shop";
std::wstring HUDShopWindow::back_to;

namespace {

const wchar_t* const kBack = L"back_ac";
const wchar_t* const kReturn = L"return_ac";
const wchar_t* const kUp = L"up_in";
const wchar_t* const kDown = L"down_in";
const wchar_t* const kHeader = L"back_header";
const wchar_t* const kFooter = L"back_footer";
const wchar_t* const kCaptionPlace = L"text/caption";
const wchar_t* const kGemsPlace = L"text/gems";
const wchar_t* const kPlateImage = L"item_plate/Layer_1";
const wchar_t* const kCaptionKey = L"shop";
// One key per section, in section order: the index of a tab is the section it opens.
const wchar_t* const kTabKeys[HUDShopWindow::kSections] = {L"shop_tab_0", L"shop_tab_1", L"shop_tab_2"};
// The caption on the board stands this much above its place.
constexpr float kCaptionRise = 10.0f;
constexpr float kCaptionWidth = 429.0f;
constexpr float kGemsWidth = 200.0f;

resource::ResPtr<render::Font> BigFont()
{
    const GameWindow* board = td::CurrentBoard();
    return board != nullptr ? board->mFont80 : resource::ResPtr<render::Font>();
}

layer::Layer* BoardRoot()
{
    GameWindow* board = td::CurrentBoard();
    return board != nullptr ? board->GetRectLayer() : nullptr;
}

// Nonzero keeps presses from the tabs and the scroll bar and clicks from the layout's buttons.
// Without a HUD nothing is blocked.
int ShopBlocked()
{
    const TDMap* map = td::CurrentMap();
    return map != nullptr && map->hud != nullptr ? map->hud->shopBlocked : 0;
}

// Appends to out without clearing it. Both the tab states and the rows come from this list, so a
// tab is enabled exactly when its section has rows to show.
void ListSection(int s, std::vector<TDUpgradeEntry*>& out)
{
    const TDMap* map = td::CurrentMap();
    if (map == nullptr || map->upgrades == nullptr)
        return;
    std::vector<TDUpgradeEntry*> all;
    map->upgrades->getItemsForSection(s, all);
    for (TDUpgradeEntry* entry : all)
        if (entry->isUnlocked(true))
            out.push_back(entry);
}

} // namespace

int itemsCountSection(int s)
{
    std::vector<TDUpgradeEntry*> listed;
    ListSection(s, listed);
    return int(listed.size());
}

HUDShopWindow::HUDShopWindow(int afterLevel_) : afterLevel(afterLevel_)
{
    parseXML(kLayout);
    // The layout has two ways out and one is hidden: "return_ac" when afterLevel is 0, "back_ac"
    // otherwise.
    if (TDFrameEntry* hidden = getButton(afterLevel == 0 ? kReturn : kBack))
        hidden->visible = false;
    if (TDMap* map = td::CurrentMap())
        map->screenState = TDMap::kScreenShop;
    // The menus' music: opened from a menu it goes on; after a level, whose
    // end stopped the level's music, the shop is not silent.
    r7::SoundTags::Instance()->playMusic(HUDMainMenu::kMusic);
    setFont(BigFont());
    const std::wstring caption = LocalStrings::Instance()->getString(kCaptionKey);
    setText(kCaptionText, caption);

    section = 0;
    // This layer is not added to the board; render() draws it. It and the scroll bar must exist
    // before setupSection, which resets both.
    platesLayer = new layer::Layer;
    std::vector<std::wstring> keys(std::begin(kTabKeys), std::end(kTabKeys));
    std::vector<bool> enabled;
    for (int k = 0; k < kSections; ++k)
        enabled.push_back(itemsCountSection(k) > 0);

    scrollBar = new HUDVerticalScrollBar(layoutContainer);

    headerLayer = new layer::ImageLayer;
    footerLayer = new layer::ImageLayer;
    setupLayer(headerLayer, layoutContainer, kHeader, math::Point2<float>(0.0f, 0.0f));
    setupLayer(footerLayer, layoutContainer, kFooter, math::Point2<float>(0.0f, 0.0f));

    const base::ImageInfo* captionPlace = extractInfo(layoutContainer, kCaptionPlace);
    const base::ImageInfo* gemsPlace = extractInfo(layoutContainer, kGemsPlace);
    if (captionPlace == nullptr || gemsPlace == nullptr)
        LOG_LINE(L"Shop: the layout lacks \"%s\" or \"%s\"; the texts stand at the corner") % kCaptionPlace %
            kGemsPlace;
    captionText = new layer::TextLayer(BigFont(), caption);
    captionText->mDrawInfo.mMaxWidth = kCaptionWidth;
    captionText->mDrawInfo.mFirstLineIndent = 0.0f;
    captionText->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
    // The block is the whole width, so the line is centred in the place.
    captionText->mWidestLineFlag = false;
    captionText->mContentBBoxValid = false;
    gemsText = new layer::TextLayer(BigFont(), std::to_wstring(crystals()));
    gemsText->mDrawInfo.mMaxWidth = kGemsWidth;
    gemsText->mDrawInfo.mFirstLineIndent = 0.0f;
    gemsText->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
    gemsText->mHAlign = layer::ImageLayer::ALIGN_CENTER;
    gemsText->mVAlign = layer::ImageLayer::ALIGN_CENTER;
    gemsText->mContentBBoxValid = false;
    if (gemsPlace != nullptr) {
        const math::Rect<float>& r = gemsPlace->mPixelRect;
        // The count is aligned to its centre, so it goes to the middle of its place: a place at
        // (900, 20) of 200 by 60 gives (1000, 50). The caption below is set by its corner instead.
        gemsText->SetPosition(r.x + r.width / 2.0f, r.y + r.height / 2.0f);
    }
    if (captionPlace != nullptr)
        captionText->SetPosition(captionPlace->mPixelRect.x, captionPlace->mPixelRect.y - kCaptionRise);

    layer::Layer* board = BoardRoot();
    // Without a board the layers are still made, just not attached; the destructor deletes them
    // either way.
    if (board != nullptr) {
        board->AddLayer(headerLayer);
        board->AddLayer(footerLayer);
    }
    // The delegate holds a plain pointer to this window, so the footer must not outlive it; the
    // destructor detaches and deletes the footer.
    footerLayer->mPostDrawDelegate.Reset(
        new base::MemberDelegate2<HUDShopWindow, render::Graphics*, layer::Layer*, ZUResultEnum>(
            this, &HUDShopWindow::postRender));

    tabs = new HUDTabs(layoutContainer, keys, enabled);
    if (board != nullptr) {
        board->AddLayer(captionText);
        board->AddLayer(gemsText);
    }

    TDTutorial::Instance()->postMessage(L"shop_open");
    setupSection(0);
    gemsText->mText = std::to_wstring(crystals());
    gemsText->mContentBBoxValid = false;
}

HUDShopWindow::~HUDShopWindow()
{
    // These four hang on the board's layer, so they are detached before being deleted, or the
    // board would keep pointers to dead layers.
    removeLayer(headerLayer);
    removeLayer(footerLayer);
    removeLayer(captionText);
    removeLayer(gemsText);
    // The plates go before platesLayer, because each plate's destructor detaches its root from
    // that parent.
    base::DeleteAll(plates);
    delete gemsText;
    delete captionText;
    delete platesLayer;
    delete layoutContainer;
    layoutContainer = nullptr;
    delete tabs;
    // Only the tabs draw them.
    if (GameWindow* board = td::CurrentBoard())
        board->releaseLaterFonts();
    delete scrollBar;
    delete headerLayer;
    delete footerLayer;
}

int HUDShopWindow::crystals() const
{
    const TDMap* map = td::CurrentMap();
    return map != nullptr && map->scoreCounter != nullptr ? map->scoreCounter->reals : 0;
}

bool HUDShopWindow::scrolls() const
{
    return int(plates.size()) > kVisiblePlates;
}

void HUDShopWindow::setArrowsVisible(bool visible)
{
    for (const wchar_t* name : {kDown, kUp})
        if (TDFrameEntry* button = getButton(name))
            button->visible = visible;
}

void HUDShopWindow::setupSection(int s)
{
    for (HUDShopPlate* plate : plates)
        removeLayer(plate->root);
    base::DeleteAll(plates);
    // The list must be empty here, since its size gives each new plate its row below.
    plates.clear();
    // The bar and the column return to the top together, so the position shown matches the rows.
    scrollBar->reset();
    platesLayer->SetPosition(math::Point3(0.0f, 0.0f, 0.0f));

    const base::ImageInfo* first = extractInfo(layoutContainer, kPlateImage);
    const float x = first != nullptr ? first->mPixelRect.x : 0.0f;
    const float y = first != nullptr ? first->mPixelRect.y : 0.0f;
    std::vector<TDUpgradeEntry*> listed;
    ListSection(s, listed);
    for (TDUpgradeEntry* entry : listed) {
        HUDShopPlate* plate = new HUDShopPlate(layoutContainer, entry);
        // The size is read before the plate is added: the first row stands at y, the third at y
        // plus twice kPlateSpacing.
        plate->root->SetPosition(math::Point3(x, y + kPlateSpacing * float(plates.size()), 0.0f));
        plates.push_back(plate);
        platesLayer->AddLayer(plate->root);
    }

    // Asked only now, since scrolls() counts the plates just made.
    const bool scrolling = scrolls();
    scrollBar->enabled = scrolling;
    scrollBar->root->mVisible = scrolling;
    setArrowsVisible(scrolling);
}

// p is the share of the range scrolled, and a negative y moves the rows up. Five plates give a
// range of two kScrollPerPlate, so p = 0.5 lifts the column by one.
void HUDShopWindow::scrollPlates(float p)
{
    const float range = kScrollPerPlate * float(int(plates.size()) - 3);
    platesLayer->SetPosition(math::Point3(0.0f, -range * p, 0.0f));
}

void HUDShopWindow::scrollTo(float p)
{
    scrollBar->position = std::min(clampFromZero(p), 1.0f);
    scrollPlates(scrollBar->position);
    scrollBar->update();
}

// A positive amount goes towards the top: half of kWheelRange takes the position from 0.75 to
// 0.25. Short lists do not move.
void HUDShopWindow::scrollBy(int amount)
{
    if (!scrolls())
        return;
    scrollTo(scrollBar->position - float(amount) / kWheelRange);
}

// Multiplies before dividing, so that half a notch still gives half of kAmountPerNotch.
void HUDShopWindow::mouseWheel(int units)
{
    // Widened first: a whole notch's amount overflows no int.
    scrollBy(int(long(units) * kAmountPerNotch / kInputUnitsPerNotch));
}

void HUDShopWindow::mouseDown(int x, int y)
{
    // Only arms the drag: 1 means pressed within the drag band, and the next move makes it 2.
    if (y >= kDragTop && y <= kDragBottom)
        dragState = 1;
    if (ShopBlocked() == 0) {
        scrollBar->mouseDown(x, y);
        const int hit = tabs->mouseDown(x, y);
        if (hit >= 0) {
            section = hit;
            r7::SoundTags::Instance()->playTag(kClickSound);
            // The section again when it is the selected one: back to the top.
            setupSection(hit);
            TDTutorial::Instance()->postMessage(L"shop_state_changed");
        }
    }
    // Each press brings the plates up to date with the profile, whatever was hit.
    updateView();
}

void HUDShopWindow::mouseMove(int x, int y)
{
    // The first move after the press only notes y, so that the difference is never taken from an
    // old value. With y 300 noted, a move to 290 calls scrollBy(-20), and the rows follow the
    // mouse upwards. Since any move makes the state 2, mouseUp then passes no release to the
    // plates.
    if (dragState == 2)
        scrollBy((y - dragLastY) * 2);
    else if (dragState == 1)
        dragState = 2;
    if (dragState != 0)
        dragLastY = y;
    for (HUDShopPlate* plate : plates)
        plate->mouseMove(x, y);
    HUDWindow::mouseMove(x, y);
    tabs->mouseOver(x, y);
    scrollBar->mouseMove(x, y);
    // A held bar has already set its own position, so only the column has to follow.
    if (scrollBar->grab == HUDVerticalScrollBar::kHeld)
        scrollPlates(scrollBar->position);
}

void HUDShopWindow::mouseUp(int x, int y)
{
    // A release that ends a drag buys nothing.
    if (dragState != 2)
        for (HUDShopPlate* plate : plates)
            plate->mouseUp(x, y);
    scrollBar->mouseUp(x, y);
    dragState = 0;
}

std::wstring HUDShopWindow::buttonClickStr(int x, int y)
{
    // Tested before the base call, so that a blocked click does not reach the buttons at all.
    if (ShopBlocked() != 0)
        return std::wstring();
    const std::wstring name = HUDWindow::buttonClickStr(x, y);
    // The arrows are used up here and reported as an empty name; other names go on to the caller.
    // A step past either end stops at 0 or 1.
    if (name == kDown) {
        scrollTo(std::min(scrollBar->position + kArrowStep, 1.0f));
        return std::wstring();
    }
    if (name == kUp) {
        scrollTo(std::max(scrollBar->position - kArrowStep, 0.0f));
        return std::wstring();
    }
    return name;
}

void HUDShopWindow::update(float dt)
{
    HUDWindow::update(dt);
    tabs->update(dt);
    for (HUDShopPlate* plate : plates)
        plate->updateDt(dt);
    // Compared each frame, so a purchase needs no notice to this window, and the content box is
    // only marked invalid when the number changes.
    const std::wstring shown = std::to_wstring(crystals());
    if (gemsText->mText != shown) {
        gemsText->mText = shown;
        gemsText->mContentBBoxValid = false;
    }
}

// Refreshes the rows in place and does not rebuild the list, which mouseUp may be walking while a
// plate buys. An upgrade unlocked meanwhile is listed at the next setupSection.
void HUDShopWindow::updateView()
{
    for (HUDShopPlate* plate : plates)
        plate->update();
}

void HUDShopWindow::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    HUDWindow::render(graphics);
    platesLayer->DrawAll(graphics);
}

// Called through the footer's post-draw delegate, which puts the buttons over the footer and over
// rows scrolled beneath it.
ZUResultEnum HUDShopWindow::postRender(render::Graphics* graphics, layer::Layer*)
{
    renderButtons(graphics);
    return 0;
}
