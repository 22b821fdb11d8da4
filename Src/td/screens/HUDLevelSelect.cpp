/*
 * Shows the levels of one episode as a grid of plates, each built from the profile's record of its
 * level. The screen loads the layout first, because the title's place, the switch buttons and the
 * pictures of plates and badges come from it. Plates keep their own layer trees and are drawn by
 * the screen after the base. The title and the hardcore badge hang in the board's root layer
 * instead, so the destructor has to take them out. Levels are marked as viewed only after the
 * plates exist, since the plates read that mark for their "new" badges.
 */
#include "td/screens/HUDLevelSelect.h"

#include "td/CurrentGame.h"
#include "td/MainBoard.h"
#include "td/data/HoverScale.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TextPlaces.h"
#include "td/map/TDLevelResult.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"
#include "td/screens/HUD.h"

#include "base/ImageInfo.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "file/ImageContainer.h"
#include "layer/ImageLayer.h"
#include "layer/ParticlesLayer.h"
#include "layer/RectHitLayer.h"
#include "layer/TextLayer.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <algorithm>
#include <memory>
#include <string>

const wchar_t* const HUDLevelPlate::kSuperImage = L"plate/super";
const wchar_t* const HUDLevelPlate::kCompleteImage = L"plate/complete";
const wchar_t* const HUDLevelPlate::kIncompleteImage = L"plate/incomplete";
const wchar_t* const HUDLevelPlate::kLockedImage = L"plate/locked";
const wchar_t* const HUDLevelPlate::kNewImage = L"plate/new";
const wchar_t* const HUDLevelPlate::kStarsPlateImage = L"stars_plate/plate";
const wchar_t* const HUDLevelPlate::kStarImage = L"stars_plate/star";
const char* const HUDLevelPlate::kActiveEffect = "active_lvl";
const render::Color HUDLevelPlate::kNextNumberColour(0.6f, 1.0f, 0.6f, 1.0f);

const wchar_t* const HUDLevelSelect::kLayout = L"td/level_select";
const wchar_t* const HUDLevelSelect::kMusic = L"td/data/music/main_menu.ogg";

namespace {

const wchar_t* const kNewKey = L"episodeSelectNew";
const wchar_t* const kEpisodeKey = L"episode";
const wchar_t* const kHardcoreEpisodeKey = L"episodeHardcore";
const wchar_t* const kHardcoreTitleKey = L"HardcoreTitle";
const wchar_t* const kHardcoreDescKey = L"HardcoreDescMessage";
const wchar_t* const kTitlePlace = L"text/episode";
const wchar_t* const kGemsText = L"gems";
const wchar_t* const kStarsText = L"stars";
const wchar_t* const kSkullsFrame = L"skulls";
const wchar_t* const kLockedSwitch = L"locked_d";
const wchar_t* const kUnlockedSwitch = L"unlocked_d";
const wchar_t* const kUpgradeButton = L"upgrade";

// The number's and the badge's text widths, and where the badge sits on a
// plate's corner and beside the hardcore switch.
constexpr float kNumberWidth = 170.0f;
// The badge's label wraps at 80 pixels, or at the badge's width when that is
// wider: 80 cannot hold a short word of the window font.
constexpr float kBadgeTextWidth = 80.0f;
constexpr float kTitleWidth = 1024.0f;
constexpr float kBadgeX = 50.0f;
constexpr float kBadgeY = -20.0f;
// The stars row hangs this far below the plate's lower edge.
constexpr float kStarsRowDrop = 16.0f;
constexpr int kStarsPerLevel = 3;

const render::Color kNumberColour(1.0f, 1.0f, 1.0f, 1.0f);

layer::Layer* BoardRoot()
{
    GameWindow* board = td::CurrentBoard();
    return board != nullptr ? board->GetRectLayer() : nullptr;
}

std::wstring Text(const std::wstring& key)
{
    return LocalStrings::Instance()->getString(key);
}

// A text layer centred on its position, wrapped at width.
layer::TextLayer* CentredText(const resource::ResPtr<render::Font>& font, const std::wstring& text, float width)
{
    layer::TextLayer* layer = new layer::TextLayer(font, text);
    layer->mDrawInfo.mMaxWidth = width;
    layer->mDrawInfo.mFirstLineIndent = 0.0f;
    layer->mDrawInfo.mJustification = render::JUSTIFY_CENTER;
    layer->mHAlign = layer::ImageLayer::ALIGN_CENTER;
    layer->mVAlign = layer::ImageLayer::ALIGN_CENTER;
    // Width and alignment were changed after construction, so a content box measured earlier no
    // longer holds.
    layer->mContentBBoxValid = false;
    return layer;
}

// A picture layer at the point; owns the image.
layer::ImageLayer* PictureAt(render::Image* image, float x, float y)
{
    layer::ImageLayer* layer = new layer::ImageLayer;
    layer->SetImage(image, true);
    layer->SetPosition(x, y);
    return layer;
}

int Width(const render::Image* image)
{
    // A missing picture counts as size 0. A plate without a face then has an empty rectangle, and
    // holds() is false for every point.
    return image != nullptr ? image->GetWidth() : 0;
}

int Height(const render::Image* image)
{
    return image != nullptr ? image->GetHeight() : 0;
}

// The "new" badge with its label centred on it; null without the picture.
layer::ImageLayer* NewBadge(file::ImageContainer* container, float x, float y, layer::TextLayer*& label)
{
    // The label is returned beside the badge and not attached to it, so the caller decides where
    // it hangs: a plate makes it a child of the badge, the hardcore switch puts both in the root.
    // Without a picture both are null.
    label = nullptr;
    render::Image* image = extractImageFromContainer(container, HUDLevelPlate::kNewImage);
    if (image == nullptr)
        return nullptr;
    layer::ImageLayer* badge = PictureAt(image, x, y);
    // The buttons' face: the title face's letters stood taller than the
    // tag and ran over its rim.
    label = CentredText(td::BoardFont(&GameWindow::mFont32_1), Text(kNewKey),
                        std::max(kBadgeTextWidth, float(Width(image))));
    label->SetPosition(float(Width(image) / 2), float(Height(image) / 2));
    td::RecordTextPlace(HUDLevelPlate::kNewImage, label->mFont.Get(), label->mText, label->mDrawInfo,
                        math::Rect<float>(0.0f, 0.0f, float(Width(image)), float(Height(image))));
    return badge;
}

void DeleteLayer(layer::Layer*& layer)
{
    // Detached before it is deleted, so that its parent keeps no pointer to freed memory.
    removeLayer(layer);
    delete layer;
    layer = nullptr;
}

} // namespace

// --- plate

HUDLevelPlate::HUDLevelPlate(int episode_, int level_, file::ImageContainer* container)
    : episode(episode_),
      level(level_)
{
    TDMap* map = td::CurrentMap();
    TDProfile* profile = map != nullptr ? map->profile : nullptr;
    const int mode = map != nullptr ? map->gameMode : 0;
    if (profile != nullptr) {
        // Without a map or profile this block is skipped, and the plate keeps the default state of
        // its fields.
        available = profile->isLevelAvailable(episode, level, mode);
        std::unique_ptr<TDLevelResult> result(profile->getLevelResult(episode, level, mode));
        // The clamp also bounds the loop that fills starLayers, so a stored value above 3 cannot
        // run past its three entries.
        stars = std::clamp(result->stars, 0, kStarsPerLevel);
        completed = result->stars != 0;
    }

    starsPlateImage = extractImageFromContainer(container, kStarsPlateImage);
    // A level with stars is judged by them first: 3 give the super face, fewer the complete one.
    // Only a level without stars is split into open and locked.
    const wchar_t* face = kLockedImage;
    if (completed)
        face = stars == kStarsPerLevel ? kSuperImage : kCompleteImage;
    else if (available)
        face = kIncompleteImage;
    plateImage = extractImageFromContainer(container, face);
    // The stars plate was extracted for this plate and no layer owns it yet, so an uncompleted
    // level must free it here.
    if (!completed) {
        delete starsPlateImage;
        starsPlateImage = nullptr;
    }
    width = Width(plateImage);
    height = Height(plateImage);

    root = new layer::Layer;
    plateLayer = new layer::ImageLayer;
    // The layer does not own the face; the destructor deletes plateImage itself. The stars plate
    // below is handed over with true and goes with its layer.
    plateLayer->SetImage(plateImage, false);

    if (completed && starsPlateImage != nullptr) {
        starsRow = new layer::ImageLayer;
        starsRow->SetImage(starsPlateImage, true);
        for (int i = 0; i < stars; ++i) {
            // Each star layer owns its image, so a fresh one is extracted for every star. A
            // missing one leaves a gap and a null entry, and the others keep their places.
            render::Image* star = extractImageFromContainer(container, kStarImage);
            if (star == nullptr)
                continue;
            starLayers[i] = PictureAt(star, float(kStarPitch * i), 0.0f);
            starsRow->AddLayer(starLayers[i]);
        }
    }

    numberText = CentredText(td::BoardFont(&GameWindow::mFont80), std::to_wstring(level + 1), kNumberWidth);
    numberText->mColor = kNumberColour;
    numberText->SetPosition(width * 0.5f, height * 0.5f);
    plateLayer->AddLayer(numberText);

    // Levels fill the grid row by row: level kColumns has remainder 0 and quotient 1, so it opens
    // the second row.
    x = (level % kColumns) * kPitch + kFirstX;
    y = (level / kColumns) * kPitch + kFirstY;
    // The face is shifted back by half its size, and the root is placed at the plate's centre
    // below. Scaling the root on hover therefore grows the plate about its middle, while at scale
    // 1 its corner is exactly at x, y.
    plateLayer->SetPosition(-width * 0.5f, -height * 0.5f);

    // Marks the level the player has reached but not yet completed. The green number is set even
    // when the effect is missing, so the mark is not lost with it.
    if (profile != nullptr && level == profile->getAvailableLevel(episode, mode) && !completed) {
        activeEmitter = render::ParticleSystem::Instance()->CreateEmitter(kActiveEffect);
        if (activeEmitter != nullptr) {
            activeEmitter->SetState(render::ParticleEmitter::STATE_PLAYING);
            activeLayer = new layer::ParticlesLayer;
            activeLayer->SetParticles(activeEmitter, false);
            activeLayer->SetPosition(width * 0.5f, height * 0.5f);
            plateLayer->AddLayer(activeLayer);
        } else {
            LOG_LINE(L"level select: the effect \"active_lvl\" is missing; the next level shows without it");
        }
        numberText->mColor = kNextNumberColour;
    }

    if (starsRow != nullptr) {
        // Centres the row and lets it hang over the edge: a plate 120 high and a row 30 high give
        // y = 120 - 30 + 16 = 106, so the row ends at 136, 16 below the plate.
        starsRow->SetPosition((width - Width(starsPlateImage)) * 0.5f,
                              float(height - Height(starsPlateImage)) + kStarsRowDrop);
        plateLayer->AddLayer(starsRow);
    }

    // The profile keeps a count of viewed levels, not an index: with 3 viewed, level 2 compares 3
    // < 3 and has no badge, level 3 compares 3 < 4 and gets one if it is open.
    if (profile != nullptr && profile->getLevelViewed(episode, mode) < level + 1 && available) {
        newBadge = NewBadge(container, kBadgeX, kBadgeY, newText);
        if (newBadge != nullptr) {
            newBadge->AddLayer(newText);
            plateLayer->AddLayer(newBadge);
        }
    }

    // Only the incomplete and complete faces carry a number; it is hidden on a locked plate and on
    // one with all three stars.
    numberText->mVisible = available && stars != kStarsPerLevel;
    root->AddLayer(plateLayer);
    root->SetPosition(x + width * 0.5f, y + height * 0.5f);
}

HUDLevelPlate::~HUDLevelPlate()
{
    // Children first, so that no layer is left pointing at a deleted one.
    layer::Layer* leaves[] = {newText, starLayers[0], starLayers[1], starLayers[2]};
    for (layer::Layer* leaf : leaves) {
        removeLayer(leaf);
        delete leaf;
    }
    for (layer::Layer* node : {static_cast<layer::Layer*>(newBadge), static_cast<layer::Layer*>(starsRow),
                               static_cast<layer::Layer*>(activeLayer), static_cast<layer::Layer*>(numberText),
                               static_cast<layer::Layer*>(plateLayer), root}) {
        removeLayer(node);
        delete node;
    }
    // The face and the emitter were lent to their layers, so they are freed here, once the layers
    // that pointed to them are gone.
    delete plateImage;
    delete activeEmitter;
}

bool HUDLevelPlate::holds(int px, int py) const
{
    // Tests the unscaled rectangle with its edges left out. The hover scale does not enter, so a
    // growing plate does not enlarge its own click area.
    return px > x && px < x + width && py > y && py < y + height;
}

void HUDLevelPlate::mouseMove(int px, int py)
{
    // A locked plate never becomes hovered, so it does not react to the pointer.
    if (available)
        hovered = holds(px, py) ? 1 : 0;
}

void HUDLevelPlate::update(float dt)
{
    scale = td::StepHoverScale(scale, hovered != 0, dt);
    root->SetScale(math::Point3(scale, scale, 1.0f));
    if (activeEmitter != nullptr)
        activeEmitter->Update(dt);
}

void HUDLevelPlate::render(render::Graphics* graphics)
{
    // The root has no parent, so the plate appears only through this call.
    if (graphics != nullptr)
        root->DrawAll(graphics);
}

// --- screen

HUDLevelSelect::HUDLevelSelect()
{
    // Fills layoutContainer, which the title, the badges and the plates below read from.
    parseXML(kLayout);
    r7::SoundTags::Instance()->playMusic(kMusic);
    setFont(td::BoardFont(&GameWindow::mFont42_3));

    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return;
    TDProfile* profile = map->profile;
    map->menuOrigin = L"levels";
    const int episode = map->episodeIndex;
    const bool hardcore = map->gameMode == TDMap::kHardcoreMode;

    const std::wstring title = Text((hardcore ? kHardcoreEpisodeKey : kEpisodeKey) + std::to_wstring(episode));
    episodeTitle =
        CentredText(td::BoardFont(hardcore ? &GameWindow::mFont42_3 : &GameWindow::mFont80), title, kTitleWidth);
    // The title is centred on the place's rectangle: x 400 and width 224 put it at 512.
    if (const base::ImageInfo* place = extractInfo(layoutContainer, kTitlePlace)) {
        const math::Rect<float>& r = place->mPixelRect;
        episodeTitle->SetPosition(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    } else {
        LOG_LINE(L"level select: the layout has no \"text/episode\"; the title stands in the corner");
    }

    setupHardcoreSwitch(hardcore);

    if (profile != nullptr) {
        setText(kGemsText, std::to_wstring(profile->getGems()));
        // The total counts normal and hardcore levels together: 15 and 5 levels make 60 possible
        // stars.
        const int possible =
            kStarsPerLevel * (map->getEpisodeLevelsCount(episode) + map->getEpisodeHardcoreLevelsCount(episode));
        setText(kStarsText, std::to_wstring(profile->getOverallStars(episode)) + L"/" + std::to_wstring(possible));
    }

    if (layer::Layer* root = BoardRoot())
        root->AddLayer(episodeTitle);

    // This order matters: marking the levels as viewed first would leave no plate with a "new"
    // badge. Only the current mode's count is recorded.
    const int count = setupSection();
    if (profile != nullptr)
        profile->setLevelViewed(episode, map->gameMode, count);
}

void HUDLevelSelect::setupHardcoreSwitch(bool hardcore)
{
    // The map is used unchecked; the constructor has already returned when there is none.
    TDMap* map = td::CurrentMap();
    const int episode = map->episodeIndex;
    TDButtonFrame* locked = getButton(kLockedSwitch);
    TDButtonFrame* unlocked = getButton(kUnlockedSwitch);
    // Within hardcore there is nothing to switch to, so both switches and the upgrade button go,
    // and the skulls frame stays. In normal play the skulls are hidden instead.
    if (hardcore) {
        for (const wchar_t* name : {kLockedSwitch, kUnlockedSwitch, kUpgradeButton})
            if (TDButtonFrame* button = getButton(name))
                button->visible = false;
        return;
    }
    setVisible(kSkullsFrame, false);
    const int hardcoreLevels = map->getEpisodeHardcoreLevelsCount(episode);
    if (hardcoreLevels < 1) {
        for (TDButtonFrame* button : {locked, unlocked})
            if (button != nullptr)
                button->visible = false;
        return;
    }
    const bool open = map->isHardcoreLevelsUnlockedForEpisode(episode);
    for (TDButtonFrame* button : {locked, unlocked}) {
        if (button == nullptr)
            continue;
        // Exactly one of the two shows: when closed, the locked button compares false == false and
        // is visible, the unlocked one true == false and is not. Both stand at the same point, so
        // the switch seems to change in place.
        button->visible = (button == unlocked) == open;
        button->rect.x = float(kSwitchX);
        button->rect.y = float(kSwitchY);
    }
    // The badge stays until every hardcore level has been viewed: 2 of 5 still shows it. It does
    // not depend on whether the switch is open.
    if (map->profile == nullptr || map->profile->getLevelViewed(episode, TDMap::kHardcoreMode) >= hardcoreLevels)
        return;
    hardcoreNewBadge = NewBadge(layoutContainer, float(kSwitchX) + kBadgeX, float(kSwitchY) + kBadgeY, hardcoreNewText);
    if (hardcoreNewBadge == nullptr)
        return;
    // Beside each other in the root, the label at the badge's centre.
    hardcoreNewText->SetPosition(hardcoreNewBadge->GetPosition().x + hardcoreNewText->GetPosition().x,
                                 hardcoreNewBadge->GetPosition().y + hardcoreNewText->GetPosition().y);
    if (layer::Layer* root = BoardRoot()) {
        root->AddLayer(hardcoreNewBadge);
        root->AddLayer(hardcoreNewText);
    }
}

HUDLevelSelect::~HUDLevelSelect()
{
    // DeleteLayer() takes a reference to a plain Layer pointer, which the typed members cannot
    // bind to, so copies are passed. The calls clear the copies and not the members.
    layer::Layer* title = episodeTitle;
    layer::Layer* text = hardcoreNewText;
    layer::Layer* badge = hardcoreNewBadge;
    DeleteLayer(title);
    DeleteLayer(text);
    DeleteLayer(badge);
    base::DeleteAll(plates);
    delete layoutContainer;
    layoutContainer = nullptr;
}

int HUDLevelSelect::setupSection()
{
    base::DeleteAll(plates);
    TDMap* map = td::CurrentMap();
    if (map == nullptr)
        return 0;
    const int episode = map->episodeIndex;
    // The mode selects which set of levels is shown. The count returned is the one the constructor
    // stores as viewed; without a map it is 0 and there are no plates.
    const int count = map->gameMode == TDMap::kHardcoreMode ? map->getEpisodeHardcoreLevelsCount(episode)
                                                            : map->getEpisodeLevelsCount(episode);
    for (int i = 0; i < count; ++i)
        addPlate(i);
    return count;
}

void HUDLevelSelect::addPlate(int level)
{
    const TDMap* map = td::CurrentMap();
    plates.push_back(new HUDLevelPlate(map != nullptr ? map->episodeIndex : 0, level, layoutContainer));
}

void HUDLevelSelect::render(render::Graphics* graphics)
{
    if (graphics == nullptr)
        return;
    HUDWindow::render(graphics);
    for (HUDLevelPlate* plate : plates)
        plate->render(graphics);
}

void HUDLevelSelect::update(float dt)
{
    HUDWindow::update(dt);
    for (HUDLevelPlate* plate : plates)
        plate->update(dt);
    TDMap* map = td::CurrentMap();
    // The HUD is tested before the event is set, so the one showing is not used up while there is
    // nothing to open the message.
    if (map == nullptr || map->profile == nullptr || map->hud == nullptr || map->gameMode != TDMap::kHardcoreMode)
        return;
    if (map->profile->checkEvent(TDProfile::kEventHardcoreShown))
        return;
    // Saved before the message opens: the notice shows once a profile.
    map->profile->setEvent(TDProfile::kEventHardcoreShown);
    map->hud->doModalMessage(Text(kHardcoreTitleKey), Text(kHardcoreDescKey), map->screenState);
}

void HUDLevelSelect::mouseMove(int x, int y)
{
    HUDWindow::mouseMove(x, y);
    for (HUDLevelPlate* plate : plates)
        plate->mouseMove(x, y);
}

// A press does nothing on this screen, not even the base's handling; levels are picked through
// buttonClick().
void HUDLevelSelect::mouseDown(int, int) {}

int HUDLevelSelect::buttonClick(int x, int y)
{
    // Returns the level's index from 0, which is why a miss is -1. Availability is not tested
    // here: a locked plate answers with its level too.
    for (const HUDLevelPlate* plate : plates)
        if (plate->holds(x, y))
            return plate->level;
    return -1;
}
