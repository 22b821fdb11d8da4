// The level file and the level's start and restart.
#include "td/map/TDMap.h"

#include "td/Game.h"
#include "td/MainBoard.h"

#include "td/data/GameImage.h"
#include "td/data/GetFileAsString.h"
#include "td/data/ScanNumber.h"
#include "td/data/SoundTags.h"
#include "td/data/TDAttributes.h"
#include "td/data/TDDrawHelpers.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMapFXs.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDParticle.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpotLayout.h"
#include "td/map/TDSpots.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDUnlocks.h"
#include "td/map/TDWaveHints.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/progress/TDUpgrades.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDLevelName.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDModifier.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "GameApplication.h"
#include "base/Log.h"
#include "base/Owned.h"
#include "math/Truncate.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <string>

namespace {

const char* const kRootName = "map";
// Only what follows the last of these in the "li" text names the scenery,
// below kSceneryRoot.
const char* const kSceneryMark = "/td/data/";
const char* const kSceneryRoot = "td/data/";

// Levels up to this index of the first episode are easy, later ones normal;
// every level of a later episode is hard.
constexpr int kLastEasyLevel = 9;
constexpr int kEasyMode = 0;
constexpr int kNormalMode = 1;
constexpr int kHardMode = 2;
constexpr float kEasyModifier = -0.1f;
constexpr float kHardModifier = 0.1f;

// Frames a left level stays before it goes.
constexpr int kReleaseDelayFrames = 10;

const wchar_t* const kDropChanceParam = L"dropChanceOverride";

void LogLine(const std::wstring& text)
{
    LOG_LINE(L"%s") % text;
}

// The start money: the budget and its bonus, the product in single
// precision truncated towards zero.
int StartMoney(int budget, float bonus)
{
    const float product = static_cast<float>(budget) * bonus;
    const long long sum = static_cast<long long>(budget) + math::TruncToIntClamped(product);
    return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, sum)));
}

const char* ElementText(const tinyxml2::XMLElement* element)
{
    const char* text = element != nullptr ? element->GetText() : nullptr;
    return text != nullptr ? text : "";
}

} // namespace

void TDMap::clearUnits()
{
    selectedEnemy = nullptr;
    // Sprites that follow an enemy stay where it was.
    for (TDEnemy* enemy : waveSet->enemies)
        spritesLayer->unlinkEnemy(enemy);
    waveSet->deleteEnemies();
    base::DeleteAll(towers);
    base::DeleteAll(mapModifiers);
    bulletSet->clear();
}

void TDMap::clearLevel()
{
    delete towerMenu;
    towerMenu = nullptr;
    hud->clearSpells();
    spritesLayer->clear();
    for (int spell = 0; spell < kSpellSlots; ++spell)
        hud->addSpell(spell);
    armedSpell = nullptr;
    selectedEnemy = nullptr;
    waveHints->clearHints();
    waveSet->clear();
    base::DeleteAll(mapModifiers);
    // Bullets point at their towers.
    bulletSet->clear();
    base::DeleteAll(towers);
    spotSet->clear();
    spritesLayer->clear();
    mapFXs->reset();
    base::DeleteAll(queuedEffects);
    base::DeleteAll(topEffects);
    base::DeleteAll(ambientEffects);
    base::DeleteAll(particles);
}

void TDMap::leaveLevel()
{
    // The menus and the shop never draw the map, and the next load makes
    // the pictures anew: kept, they would lie under the new screens' own.
    // Some frames on, so that no frame the driver may still hold drew them:
    // deleted at once, their memory was seen to stay with the driver.
    framesToRelease = kReleaseDelayFrames;
    // The level's lesson goes with it: its plate and arrow point into the
    // level, and the board would draw them over the screens off it.
    if (TDTutorial* tutorial = TDTutorial::sm_pInstance)
        tutorial->clearView();
}

void TDMap::leaveEpisode()
{
    leaveLevel();
    keepEpisode = false;
}

void TDMap::releaseLevel()
{
    clearLevel();
    delete mapImage;
    mapImage = nullptr;
    if (!keepEpisode)
        releaseEpisode();
}

namespace {

// The ranges of a level file's numbers, all in this one place: positions in
// game space (1366 x 768), the money a level starts with or pays and its
// times, each way, far inside what the game adds and multiplies them in. A value outside, NaN
// included, is logged with the file and the field and held to its range.
constexpr float kMaxCoordinate = 100000.0f;
constexpr int kMaxLevelMoney = 10000000;
constexpr int kMaxWaveSeconds = 100000;
constexpr float kMaxWaveScale = 1000.0f;

// A hostile file can be all damage: the first lines name it, a count the rest.
constexpr unsigned kMaxLoggedNumbers = 20;

class LevelNumbers
{
public:
    explicit LevelNumbers(const std::wstring& path) : file(path) {}
    ~LevelNumbers()
    {
        if (held > kMaxLoggedNumbers)
            LOG_LINE(L"level file %s: %u numbers held to their ranges in all, the first %u named above") % file % held %
                kMaxLoggedNumbers;
    }

    void holdInt(int& value, int low, int high, const std::wstring& field)
    {
        if (value >= low && value <= high)
            return;
        const int to = value < low ? low : high;
        note(field + L" " + std::to_wstring(value) + L" is outside " + std::to_wstring(low) + L".." +
             std::to_wstring(high) + L", held to " + std::to_wstring(to));
        value = to;
    }

    void holdFloat(float& value, float low, float high, const std::wstring& field)
    {
        if (value >= low && value <= high)
            return;
        const float to = std::isnan(value) ? 0.0f : (value < low ? low : high);
        note(field + L" " + Shown(value) + L" is outside " + Shown(low) + L".." + Shown(high) + L", held to " +
             Shown(to));
        value = to;
    }

    void holdPosition(float& x, float& y, const std::wstring& field)
    {
        holdFloat(x, -kMaxCoordinate, kMaxCoordinate, field + L" x");
        holdFloat(y, -kMaxCoordinate, kMaxCoordinate, field + L" y");
    }

    // One line naming the file and what is wrong with it.
    void note(const std::wstring& what)
    {
        if (++held <= kMaxLoggedNumbers)
            LOG_LINE(L"level file %s: %s") % file % what;
    }

    const std::wstring file;
    unsigned held = 0;

private:
    static std::wstring Shown(float value)
    {
        wchar_t text[32];
        std::swprintf(text, 32, L"%g", static_cast<double>(value));
        return text;
    }
};

std::wstring Nth(const wchar_t* what, size_t index)
{
    return std::wstring(what) + L" " + std::to_wstring(index + 1);
}

} // namespace

void TDMap::holdLevelNumbers(const wchar_t* path)
{
    LevelNumbers numbers(path);
    numbers.holdInt(levelBudget, -kMaxLevelMoney, kMaxLevelMoney, L"budget");
    for (size_t i = 0; i < pointSet->points.size(); ++i)
        numbers.holdPosition(pointSet->points[i]->x, pointSet->points[i]->y, Nth(L"point", i));
    for (size_t i = 0; i < linkSet->links.size(); ++i) {
        TDLink* link = linkSet->links[i];
        numbers.holdPosition(link->anchorX, link->anchorY, Nth(L"link", i) + L" anchor");
        // The game goes on without the link's route, as before; said once.
        if (pointSet->getPoint(link->sid) == nullptr || pointSet->getPoint(link->eid) == nullptr)
            numbers.note(Nth(L"link", i) + L" joins the points " + std::to_wstring(link->sid) + L" and " +
                         std::to_wstring(link->eid) + L", and one of them is missing");
    }
    for (size_t i = 0; i < spotSet->spots.size(); ++i) {
        TDMapSpot* spot = spotSet->spots[i];
        numbers.holdPosition(spot->spotPos.x, spot->spotPos.y, Nth(L"spot", i));
        numbers.holdInt(spot->costGold, -kMaxLevelMoney, kMaxLevelMoney, Nth(L"spot", i) + L" cost_gold");
        numbers.holdInt(spot->costReal, -TDProfile::kMaxCrystals, TDProfile::kMaxCrystals,
                        Nth(L"spot", i) + L" cost_real");
    }
    for (size_t i = 0; i < waveSet->waves.size(); ++i) {
        TDWaveProto* wave = waveSet->waves[i];
        numbers.holdInt(wave->wipeAward, -kMaxLevelMoney, kMaxLevelMoney, Nth(L"wave", i) + L" wipeAward");
        numbers.holdInt(wave->timeout, -kMaxWaveSeconds, kMaxWaveSeconds, Nth(L"wave", i) + L" timeout");
        numbers.holdFloat(wave->scale, -kMaxWaveScale, kMaxWaveScale, Nth(L"wave", i) + L" scale");
        for (size_t m = 0; m < wave->mobs.size(); ++m)
            numbers.holdPosition(wave->mobs[m]->x, wave->mobs[m]->y, Nth(L"wave", i) + L" " + Nth(L"mob", m));
    }
}

const wchar_t* TDMap::checkLevel() const
{
    // Either would be won at once, at full lives.
    if (waveSet->waves.empty())
        return L"it has no wave with mobs";
    if (pointSet->getGoal() == nullptr)
        return L"it has no goal point";
    return nullptr;
}

namespace {

void LogRefusal(const std::wstring& path, const wchar_t* reason)
{
    LOG_LINE(L"level file refused, it is not played: %s (%s)") % path % reason;
}

} // namespace

void TDMap::refuseUnsentLevel()
{
    if (screenState != kScreenPlaying)
        return;
    LogRefusal(levelPath, L"none of its mobs could be sent");
    gameSpeed = 0.0f;
    TDTutorial::Instance()->hide();
    hud->clearWindows();
    hud->doLevelSelect();
}

void TDMap::refuseLevel(const wchar_t* path, const wchar_t* reason)
{
    LogRefusal(path, reason);
    pointSet->clear();
    linkSet->clear();
    spotSet->clear();
    waveSet->clear();
    // Its entries would point at the links just deleted.
    pathCache->clearVector();
    // Its spot frames would point at the spots just deleted.
    delete mapImage;
    mapImage = nullptr;
}

bool TDMap::loadMap(const wchar_t* path)
{
    framesToRelease = 0;
    clearLevel();
    levelPath = path;

    tinyxml2::XMLDocument document;
    const std::string text = GetFileAsString(levelPath);
    if (document.Parse(text.c_str(), text.size()) != tinyxml2::XML_SUCCESS) {
        refuseLevel(path, L"it cannot be read or does not parse");
        return false;
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    if (root == nullptr || std::strcmp(root->Name(), kRootName) != 0) {
        refuseLevel(path, L"its root is not \"map\"");
        return false;
    }
    const tinyxml2::XMLElement* li = root->FirstChildElement("li");
    const tinyxml2::XMLElement* waves = root->FirstChildElement("waves");
    const tinyxml2::XMLElement* spots = root->FirstChildElement("spots");
    const tinyxml2::XMLElement* budget = root->FirstChildElement("budget");

    // Without a number the budget is 0.
    levelBudget = 0;
    td::ScanInt(ElementText(budget), levelBudget);

    pointSet->loadFromXML(root->FirstChildElement("points"), mapScale);
    linkSet->loadFromXML(root->FirstChildElement("links"), mapScale);
    spotSet->loadFromXML(spots);
    waveSet->parseData(waves);
    holdLevelNumbers(path);
    if (const wchar_t* reason = checkLevel()) {
        refuseLevel(path, reason);
        return false;
    }

    scoreCounter->startBudget(StartMoney(levelBudget, startBudgetBonus));

    // An empty "li" keeps the last level's scenery.
    if (*ElementText(li) != '\0')
        sceneryPath = ElementText(li);
    std::string sceneryFile;
    const size_t mark = sceneryPath.rfind(kSceneryMark);
    if (mark != std::string::npos)
        sceneryFile = kSceneryRoot + sceneryPath.substr(mark + std::strlen(kSceneryMark));
    else
        LOG_LINE(L"level file names no scenery, the level shows none: %s") % path;
    // A restart, or a level on the same scenery, finds the scenery's
    // pictures still held by the old image and takes them as they are,
    // without reading them again: so the old image goes after the new one is
    // made. Another scenery's goes first, so that two never fill the memory
    // at once.
    TDMapImage* previous = mapImage;
    mapImage = nullptr;
    if (previous != nullptr && previous->path != sceneryFile) {
        delete previous;
        previous = nullptr;
    }
    mapImage = new TDMapImage(sceneryFile, mapFXs);
    delete previous;

    addSpotFrames();
    // The spot frames (order -1) come first.
    std::stable_sort(mapImage->frames.begin(), mapImage->frames.end(), compareOrder);
    screenState = kScreenPlaying;
    prepareSpellTarget();
    return true;
}

void TDMap::addSpotFrames()
{
    TDResources* resources = TDResources::Instance();
    const TDFrameEntry* radiusLayer = resources->getLayerFromResource(td::kBadgeResource, td::kRadiusBadgeLayer, "");
    const TDFrameEntry* damageLayer = resources->getLayerFromResource(td::kBadgeResource, td::kDamageBadgeLayer, "");
    bool incomeMissing = false;

    for (size_t n = 0; n < spotSet->spots.size(); ++n) {
        TDMapSpot* spot = spotSet->spots[n];
        TDFrameEntry* frame = new TDFrameEntry;
        frame->name = td::SpotFrameName(static_cast<int>(n));
        frame->order = td::kSpotFrameOrder;
        const bool owned = profile->spotOwned(frame->name, episodeIndex, levelIndex);
        if (owned)
            spot->isFree = true;
        const int type = td::SpotPictureType(*spot, owned);
        frame->image = mapImage->spotImages[type];
        frame->rect = td::SpotFrameRect(spot->spotPos, mapImage->spotSizes[type].x, mapImage->spotSizes[type].y);
        frame->spot = spot;
        mapImage->spots.push_back(frame);
        mapImage->frames.push_back(frame);

        for (td::ESpotBadge kind : td::SpotBadges(*spot)) {
            TDFrameEntry* badge = new TDFrameEntry;
            badge->name = td::kBadgeFrameName;
            if (kind == td::SB_RADIUS) {
                badge->image = radiusLayer != nullptr ? radiusLayer->image : nullptr;
            } else if (kind == td::SB_DAMAGE) {
                badge->image = damageLayer != nullptr ? damageLayer->image : nullptr;
            } else {
                badge->image = td::GetImage(td::kIncomeBadgeImage, nullptr);
                badge->ownsImage = true;
                incomeMissing = incomeMissing || badge->image == nullptr;
            }
            mapImage->frames.push_back(badge);
            spot->badges.push_back(badge);
        }
        const int count = static_cast<int>(spot->badges.size());
        for (int i = 0; i < count; ++i) {
            TDFrameEntry* badge = spot->badges[static_cast<size_t>(i)];
            const math::Point2<float> corner = td::BadgeCorner(frame->rect, count, i);
            badge->rect.x = corner.x;
            badge->rect.y = corner.y;
            badge->sortY = corner.y + td::kBadgeSortYOffset;
        }

        const int towerId = math::TruncToIntClamped(spot->spotAttributes->getFloat("tower_id"));
        if (towerId != 0) {
            TDUnitProto* prototype = dataLib != nullptr ? dataLib->getProto(towerId) : nullptr;
            if (prototype != nullptr)
                buildPrebuiltTower(prototype, frame);
            else
                LOG_LINE(L"prebuilt tower %d has no prototype, the spot stays free: %s") % towerId % frame->name;
        }
    }

    if (radiusLayer == nullptr || damageLayer == nullptr || incomeMissing)
        LogLine(L"spot badge images missing, drawn as nothing");
}

void TDMap::loadLevel()
{
    if (gameMode != kHardcoreMode) {
        gameMode = levelIndex <= kLastEasyLevel ? kEasyMode : kNormalMode;
        if (episodeIndex > 0)
            gameMode = kHardMode;
    }
    levelPath = levelFilePath(gameMode, episodeIndex, levelIndex);
    if (!gameRestart())
        return;
    dropChanceOverride = static_cast<float>(profile->getTutorialParam(kDropChanceParam));
    postTutorial(L"level_" + std::to_wstring(episodeIndex + 1) + L"_" + std::to_wstring(levelIndex + 1) + L"_start");
}

bool TDMap::gameRestart()
{
    viewScale = 1.0f;
    viewOffset = point2f(0.0f, 0.0f);
    showLoading();
    loadEpisode();
    scoreCounter->resetScore();
    killRewardBonus = 0.0f;
    startBudgetBonus = 0.0f;
    extraLives = 0;
    upgrades->applyCommon();
    // The units go before the prototypes they point at.
    clearUnits();
    loadConfig();
    armedSpell = nullptr;
    screenState = kScreenRestarting;
    gameSpeed = 0.0f;
    hud->reset();
    waveSet->waveTime = 0.0f;
    waveSet->restartWaves();
    waveSet->waveIndex = 0;
    waveHints->clearHints();
    lives = gameMode == kHardcoreMode ? kHardcoreLives : kStartLives + static_cast<float>(extraLives);
    maxLives = lives;
    hud->clearWindows();

    if (!loadMap(levelPath.c_str())) {
        // Back to the level select, paused; nothing of the level runs.
        screenState = kScreenLevelSelect;
        hud->doLevelSelect();
        return false;
    }

    gameSpeed = 1.0f;
    screenState = kScreenPlaying;
    markUISelected();
    r7::SoundTags::Instance()->playMusic(levelMusic(episodeIndex));
    pathCache->build();
    restartTutorialChains();
    checkUnlocks();
    hud->doUpdateWaves();
    hud->doUpdateGems();
    hud->doUpdateMoney();
    hud->doUpdateHealth();
    return true;
}

void TDMap::checkUnlocks()
{
    std::vector<int> ids;
    unlocks->justUnlocked(ids);
    if (ids.empty())
        showLevelName();
    else if (ids.front() == TDUnlocks::kEverything)
        return;
    else
        hud->doUnlockMessage(ids);
}

float TDMap::gameModeModifier() const
{
    if (gameMode == kEasyMode)
        return kEasyModifier;
    if (gameMode == kHardMode)
        return kHardModifier;
    return 0.0f;
}

void TDMap::postTutorial(const std::wstring& message)
{
    TDTutorial::Instance()->postMessage(message);
}

void TDMap::restartTutorialChains()
{
    TDTutorial::Instance()->resetChains();
}

void TDMap::showLoading()
{
    if (Game::mGame != nullptr)
        Game::mGame->doLoading();
}

void TDMap::showLevelName()
{
    if (Game::mGame != nullptr && Game::mGame->mGameWindow != nullptr)
        Game::mGame->mGameWindow->setOverlayWindow(new HUDLevelName);
}
