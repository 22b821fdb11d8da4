// The pointer on the map: the press, which calls a wave early, picks an
// enemy and carries out the tower menu's choice while a level is played; the
// move, which tells the ring what is hovered; and the release, the screen
// router, which alone navigates between screens: it switches on the screen
// state and on the name of the button the top screen reports.
#include "td/map/TDMap.h"

#include "td/Game.h"
#include "td/data/LocalStrings.h"
#include "td/data/SoundTags.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDWaveHints.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDShopWindow.h"
#include "td/screens/HUDSpellButton.h"
#include "td/screens/options/OptionsDialog.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDSpell.h"
#include "td/units/TDSpells.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "render/ParticleEmitter.h"

#include <cmath>
#include <string>

namespace {

// A release this close to a spot's centre hits it; closer than this to a
// tower hits the tower.
constexpr float kSpotReach = 25.0f;
constexpr float kTowerReach = 50.0f;
// The tutorial's third tower hint belongs to the spot here.
const math::Point2<float> kTutorialTowerSpot(896.0f, 563.0f);
// The spell (the towers' boost) that goes off as soon as it is chosen.
constexpr int kInstantSpellIndex = 4;
// The tutorial lets the early wave call through at these levels of its
// interface block, the play button up to kPlayBlockLimit, and the fast
// button and the spells only without a block.
constexpr int kWaveCallAllowedAt = 3;
constexpr int kPlayBlockLimit = 1;

// The upgrade shop opened from a menu, not after a level.
constexpr int kShopFromMenu = 0;

// Above the menu, which stays; so does the state.
void OpenOptionsDialog()
{
    OptionsDialog::open();
}

// The program ends: the application's task shuts down.
void QuitGame()
{
    if (Game::mGame != nullptr)
        Game::mGame->Shutdown();
}

float Distance(const math::Point2<float>& a, const math::Point2<float>& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy);
}

math::Point2<float> FrameCentre(const TDFrameEntry* frame)
{
    return math::Point2<float>(frame->rect.x + frame->rect.width / 2.0f, frame->rect.y + frame->rect.height / 2.0f);
}

} // namespace

math::Point2<float> TDMap::toMapPoint(int x, int y) const
{
    return math::Point2<float>((float(x) - viewOffset.x) / viewScale, (float(y) - viewOffset.y) / viewScale);
}

int TDMap::leftMouseDown(int x, int y)
{
    if (hud == nullptr)
        return 0;
    hud->mouseMove(x, y);
    TDTutorial::Instance()->mouseMove(x, y);
    if (screenState == kScreenPlaying && !pressOnLevel(x, y))
        return 0;
    // A press moves the splash screens on; past the last one the main menu
    // opens at once.
    if (screenState == kScreenSplashes && hud->buttonClickStr(x, y) == L"done") {
        hud->pop();
        hud->doMainMenu();
    }
    hud->mouseDown(x, y);
    return 0;
}

bool TDMap::pressOnLevel(int x, int y)
{
    const math::Point2<float> point = toMapPoint(x, y);
    const int mx = int(point.x);
    const int my = int(point.y);

    if (waveHints != nullptr && waveHints->isClick(mx, my)) {
        if (hud->uiBlocked != 0 && hud->uiBlocked != kWaveCallAllowedAt)
            return false;
        callWaveEarly(point);
    }

    // A press on empty ground keeps the selection.
    if (waveSet != nullptr)
        if (TDEnemy* enemy = waveSet->mouseOver(mx, my))
            selectedEnemy = enemy;

    if (towerMenu == nullptr || !towerMenu->visible)
        return true;
    const int value = towerMenu->mouseClick(mx, my);
    switch (towerMenu->mode) {
    case TDTowerMenu::kBuild:
        if (value > 0 && dataLib != nullptr) {
            // Short of money the ring stays open: the crystals offer decides.
            if (spawnTower2(dataLib->getProto(value), towerMenu->spot) == nullptr)
                return false;
            postTutorial(L"tower_built");
        }
        break;
    case TDTowerMenu::kBuySpot:
        if (value > 0)
            buySpot(towerMenu->spot);
        break;
    default:
        if (value == TDTowerMenu::kSellValue && towerMenu->tower != nullptr) {
            if (towerMenu->spot != nullptr)
                towerMenu->spot->visible = true;
            sellTower(towerMenu->tower);
            towerMenu->tower = nullptr;
        } else if (value > 0 && towerMenu->tower != nullptr) {
            upgradeFromRing(towerMenu->tower, value);
        }
        break;
    }
    towerMenu->hide();
    return false;
}

void TDMap::callWaveEarly(const math::Point2<float>& at)
{
    postTutorial(L"wave_forced");
    r7::SoundTags::Instance()->playTag(L"simple");
    const float nextWave = waveHints->nextWaveTime;
    const int bonus = int(2.0f * (nextWave - (waveSet != nullptr ? waveSet->waveTime : 0.0f)));
    scoreCounter->addScore(bonus);
    hud->doUpdateMoney();
    if (waveSet != nullptr)
        waveSet->shiftTime(nextWave);
    if (popups != nullptr) {
        // Popups live on the map, like the press point converted here.
        HUDPopup* popup = popups->addPopup(at, HUDPopups::kMoneyKind);
        popup->text = L"+ " + std::to_wstring(bonus);
    }
    waveHints->clearHints();
}

void TDMap::buySpot(TDFrameEntry* frame)
{
    TDMapSpot* spot = frame != nullptr ? frame->spot : nullptr;
    if (spot == nullptr || scoreCounter->money < spot->costGold || scoreCounter->reals < spot->costReal)
        return;
    postTutorial(L"buildspot_bought");
    // The counter refreshes the bar and keeps the profile's crystal count.
    scoreCounter->spend(spot->costGold);
    scoreCounter->spendReals(spot->costReal);
    if (mapImage != nullptr && mapImage->spotImages[0] != nullptr)
        frame->image = mapImage->spotImages[0];
    spot->isFree = true;
    if (profile != nullptr)
        profile->ownSpot(frame->name, episodeIndex, levelIndex);
    r7::SoundTags::Instance()->playTag(L"buySpot");
}

void TDMap::upgradeFromRing(TDTower* tower, int value)
{
    const TDUnitProto* base =
        dataLib != nullptr && tower->baseProto != nullptr ? dataLib->getProto(tower->baseProto->id) : nullptr;
    if (base != nullptr && tower->tierCount < base->tierUpdates) {
        tower->tierUpgrade();
        return;
    }
    tower->tierCount = 0;
    float cost = 0.0f;
    for (const TDContextButton* button : towerMenu->buttons)
        if (button->value == value) {
            cost = button->cost;
            break;
        }
    tower->nextUpgrade(value, cost);
}

void TDMap::mouseMove(int x, int y)
{
    if (towerMenu != nullptr)
        towerMenu->hoveredValue = towerMenu->mouseClick(x, y);
    if (hud != nullptr)
        hud->mouseMove(x, y);
    TDTutorial::Instance()->mouseMove(x, y);
}

void TDMap::leftMouseUp(int x, int y)
{
    if (hud == nullptr)
        return;
    // The skip button sees every release first.
    TDTutorial::Instance()->mouseDown(x, y);
    bool ends = false;
    switch (screenState) {
    case kScreenPlaying: ends = releaseOnLevel(x, y); break;
    case kScreenModal: ends = releaseOnMessage(x, y); break;
    case kScreenCrystalsForMoney: releaseOnCrystalsOffer(x, y); break;
    case kScreenWon:
    case kScreenLost: releaseOnResult(x, y); break;
    case kScreenPause: ends = releaseOnPauseMenu(x, y); break;
    case kScreenProfiles: releaseOnProfiles(x, y); break;
    case kScreenNewProfile: releaseOnNewProfileName(x, y); break;
    // The rename input acts on its own buttons when asked.
    case kScreenRenameProfile: hud->buttonClickStr(x, y); break;
    case kScreenEpisodeSelect: ends = releaseOnEpisodeSelect(x, y); break;
    case kScreenLevelSelect: ends = releaseOnLevelSelect(x, y); break;
    case kScreenMainMenu: releaseOnMainMenu(x, y); break;
    case kScreenShop: ends = releaseOnShop(x, y); break;
    case kScreenUnlockMessage: releaseOnUnlockMessage(x, y); break;
    default:
        // The other screens' handlers join with their screens.
        break;
    }
    if (ends)
        return;
    hud->mouseUp(x, y);
    hud->mouseMove(-1, -1);
}

void TDMap::releaseOnResult(int x, int y)
{
    const std::wstring name = hud->buttonClickStr(x, y);
    if (name == L"restart") {
        gameRestart();
    } else if (name == L"menu") {
        hud->pop();
        hud->doLevelSelect();
    } else if (name == L"done" || name == L"close") {
        hud->pop();
        hud->doShop(1);
        HUDShopWindow::back_to = L"game";
    }
}

bool TDMap::releaseOnShop(int x, int y)
{
    const std::wstring name = hud->buttonClickStr(x, y);
    if (name == L"back_ac") {
        postTutorial(L"shop_state_changed");
        const std::wstring& to = HUDShopWindow::back_to;
        if (to == L"mmenu") {
            hud->pop();
            hud->doMainMenu();
        } else if (to == L"levels") {
            hud->pop();
            hud->doLevelSelect();
        } else if (to == L"episodes") {
            hud->pop();
            hud->doEpisodeSelect();
        }
        // After a level only "return_ac" leads on.
        return true;
    }
    if (name == L"return_ac") {
        postTutorial(L"shop_state_changed");
        hud->pop();
        if (levelOutcome == kOutcomeDefeat)
            gameRestart();
        else if (levelOutcome == kOutcomeVictory)
            hud->doNextLevel();
        levelOutcome = -1;
    }
    return false;
}

bool TDMap::releaseOnPauseMenu(int x, int y)
{
    const std::wstring name = hud->buttonClickStr(x, y);
    if (name == L"resume" || name == L"close") {
        // The level stays paused until the bar's play or fast button.
        TDTutorial::Instance()->show();
        hud->pop();
        screenState = kScreenPlaying;
        return true;
    }
    if (name == L"restart") {
        hud->pop();
        gameRestart();
        return true;
    }
    if (name == L"levels") {
        hud->pop();
        hud->doLevelSelect();
        return false;
    }
    if (name == L"mmenu") {
        hud->pop();
        hud->doMainMenu();
        return true;
    }
    if (name == L"options") {
        OpenOptionsDialog();
        return true;
    }
    return false;
}

void TDMap::releaseOnProfiles(int x, int y)
{
    const std::wstring name = hud->buttonClickStr(x, y);
    if (name.empty() || profile == nullptr)
        return;
    if (name == L"create") {
        if (profile->profileNames.size() >= kMaxProfiles) {
            LocalStrings* strings = LocalStrings::Instance();
            hud->doModalMessage(strings->getString(L"profiles_error"), strings->getString(L"profiles_maxcount"),
                                kScreenProfiles);
        } else {
            screenState = kScreenNewProfile;
            hud->doModalInput();
        }
    }
    if (name == L"back" || name == L"confirm") {
        hud->pop();
        hud->doMainMenu();
        return;
    }
    if (name == L"rename" && !profile->currentProfileName.empty()) {
        screenState = kScreenRenameProfile;
        hud->doModalInput();
    }
}

void TDMap::releaseOnNewProfileName(int x, int y)
{
    // The input acts on "ok" itself.
    if (hud->buttonClickStr(x, y) != L"cancel")
        return;
    hud->pop();
    screenState = menuOrigin == L"mmenu" || menuOrigin == L"shop" ? kScreenMainMenu : kScreenProfiles;
}

bool TDMap::releaseOnEpisodeSelect(int x, int y)
{
    const std::wstring name = hud->buttonClickStr(x, y);
    const int episode = hud->buttonClick(x, y);
    if (name == L"back") {
        hud->pop();
        hud->doMainMenu();
        return true;
    }
    if (name == L"shop") {
        hud->pop();
        hud->doShop(kShopFromMenu);
        HUDShopWindow::back_to = L"episodes";
        return true;
    }
    if (episode == -1 || !isEpisodeUnlocked(episode))
        return false;
    episodeIndex = episode;
    hud->pop();
    hud->doLevelSelect();
    return false;
}

bool TDMap::releaseOnLevelSelect(int x, int y)
{
    const std::wstring name = hud->buttonClickStr(x, y);
    if (name.empty()) {
        const int level = hud->buttonClick(x, y);
        if (level == -1 || profile == nullptr || !profile->isLevelAvailable(episodeIndex, level, gameMode))
            return false;
        levelIndex = level;
        hud->pop();
        loadLevel();
        return true;
    }
    if (name == L"back") {
        hud->pop();
        // From the hardcore levels back to the normal ones of the episode.
        if (gameMode == kHardcoreMode) {
            gameMode = profile != nullptr ? profile->getGameMode() : 0;
            hud->doLevelSelect();
        } else {
            hud->doEpisodeSelect();
        }
        return false;
    }
    if (name == L"unlocked_d") {
        hud->pop();
        gameMode = kHardcoreMode;
        hud->doLevelSelect();
        return true;
    }
    if (name == L"locked_d") {
        hud->doModalMessage(LocalStrings::Instance()->getString(L"HardcoreTitle"),
                            LocalStrings::Instance()->getString(L"HardcoreUnlockMessage"), kScreenLevelSelect);
        // The badge beside the switch goes from the next visit on.
        if (profile != nullptr)
            profile->setLevelViewed(episodeIndex, kHardcoreMode, getEpisodeHardcoreLevelsCount(episodeIndex));
        return true;
    }
    if (name == L"upgrade") {
        hud->pop();
        hud->doShop(kShopFromMenu);
        HUDShopWindow::back_to = L"levels";
        return true;
    }
    return false;
}

void TDMap::releaseOnMainMenu(int x, int y)
{
    const std::wstring name = hud->buttonClickStr(x, y);
    const bool named = profile != nullptr && !profile->currentProfileName.empty();
    if (name == L"play" || name == L"shop") {
        if (!named) {
            // A new profile is named first; the name input goes on from
            // where it was opened.
            menuOrigin = name == L"play" ? L"mmenu" : L"shop";
            screenState = kScreenNewProfile;
            hud->doModalInput();
            return;
        }
        hud->pop();
        if (name == L"play") {
            hud->doEpisodeSelect();
        } else {
            hud->doShop(kShopFromMenu);
            HUDShopWindow::back_to = L"mmenu";
        }
    } else if (name == L"cloze") {
        QuitGame();
    } else if (name == L"options") {
        OpenOptionsDialog();
    } else if (name == L"profile") {
        hud->pop();
        hud->doProfiles();
    }
}

void TDMap::releaseOnUnlockMessage(int x, int y)
{
    if (hud->buttonClickStr(x, y) != L"ok")
        return;
    hud->pop();
    screenState = kScreenPlaying;
    showLevelName();
    gameSpeed = 1.0f;
    postTutorial(L"unlock_window_close");
}

bool TDMap::releaseOnLevel(int x, int y)
{
    const math::Point2<float> at = toMapPoint(x, y);

    if (armedSpell != nullptr && hud->buttonClick(x, y) == -1) {
        castSpell(armedSpell, at, true);
        return true;
    }

    const std::wstring name = hud->buttonClickStr(x, y);
    if (!name.empty()) {
        r7::SoundTags::Instance()->playTag(L"simple");
        if (name == L"ok") {
            hud->pop();
            return true;
        }
        if (name == L"options_btn") {
            ingameMenu();
            return true;
        }
        if (name == L"pause_btn_ac" || name == L"play_btn_ac" || name == L"options_btn_ac" || name == L"speed_btn_ac")
            return true;
        if (name == L"pause_btn") {
            gameSpeed = 0.0f;
            markUISelected();
            return true;
        }
        if (name == L"play_btn") {
            if (hud->uiBlocked <= kPlayBlockLimit) {
                gameSpeed = 1.0f;
                markUISelected();
                postTutorial(L"game_play");
            }
            return true;
        }
        if (name == L"speed_btn") {
            if (hud->uiBlocked == 0) {
                gameSpeed = 2.0f;
                markUISelected();
            }
            return true;
        }
    }

    // The bar reports a button's place in the tray, which differs from its
    // spell's number once a spell before it is locked: the armed button is
    // found by its place, the instant spell by its number.
    const int index = hud->buttonClick(x, y);
    if (armedSpell != nullptr && armedSpell->index == index) {
        armedSpell = nullptr;
        return true;
    }
    if (index != -1) {
        if (hud->uiBlocked != 0 || index < 0 || index >= int(hud->spellButtons.size()))
            return true;
        armedSpell = static_cast<HUDSpellButton*>(hud->spellButtons[size_t(index)]);
        r7::SoundTags::Instance()->playTag(L"simple");
        if (spellTargetEmitter != nullptr)
            spellTargetEmitter->SetPosition(armedSpell->position, false);
        // The instant spell has no target: it goes off where the release
        // was, converted to the map like every other spell.
        if (armedSpell->spellIndex == kInstantSpellIndex)
            castSpell(armedSpell, at, false);
    }
    return releaseOnSpotOrTower(at);
}

bool TDMap::releaseOnSpotOrTower(const math::Point2<float>& at)
{
    const math::Point2<float> p(float(int(at.x)), float(int(at.y)));
    if (mapImage != nullptr)
        for (TDFrameEntry* frame : mapImage->spots) {
            if (!frame->visible || Distance(p, FrameCentre(frame)) > kSpotReach)
                continue;
            if (towerMenu != nullptr) {
                if (towerMenu->spot == frame && towerMenu->tower == nullptr) {
                    towerMenu->hide();
                } else {
                    delete towerMenu;
                    towerMenu = nullptr;
                }
                return true;
            }
            if (highlightedSpot != -1 && frame->name != L"#" + std::to_wstring(highlightedSpot))
                return true;
            towerMenu = new TDTowerMenu;
            if (frame->spot != nullptr && frame->spot->isFree)
                towerMenu->setupBuild(nullptr, frame);
            else
                towerMenu->setupBuySpot(frame);
            towerMenu->centre = FrameCentre(frame);
            return true;
        }

    for (TDTower* tower : towers) {
        if (Distance(p, tower->towerPos) >= kTowerReach)
            continue;
        if (towerMenu != nullptr) {
            if (towerMenu->tower == tower) {
                towerMenu->hide();
            } else {
                delete towerMenu;
                towerMenu = nullptr;
            }
            return true;
        }
        towerMenu = new TDTowerMenu;
        towerMenu->setupUpgrade(tower);
        const TDMapSpot* spot = tower->spotEntry != nullptr ? tower->spotEntry->spot : nullptr;
        if (spot != nullptr && spot->spotPos.x == kTutorialTowerSpot.x && spot->spotPos.y == kTutorialTowerSpot.y)
            postTutorial(L"tower_select_3");
        towerMenu->centre = tower->towerPos;
        return false;
    }
    return false;
}

void TDMap::castSpell(HUDSpellButton* button, const math::Point2<float>& at, bool withSound)
{
    if (withSound)
        r7::SoundTags::Instance()->playTag(L"spell" + std::to_wstring(button->spellIndex));
    // A new spell of the button's prototype at the point, cast at once and
    // then flying with the bullets for its life.
    const TDSpellProto* record = spellSet != nullptr ? spellSet->getSpell(button->spellIndex) : nullptr;
    if (record != nullptr && bulletSet != nullptr) {
        TDSpell* spell = new TDSpell(record->protoId);
        spell->position = at;
        bulletSet->addBullet(spell);
        spell->cast();
    }
    button->cast();
    armedSpell = nullptr;
}

bool TDMap::releaseOnMessage(int x, int y)
{
    if (hud->buttonClickStr(x, y) != L"ok")
        return false;
    hud->pop();
    // A message opened to keep the state leaves it as it is.
    if (modalReturnState != -1)
        screenState = modalReturnState;
    // The click that closed the message does not reach the screen below;
    // only the hover is taken off.
    hud->mouseMove(-1, -1);
    return true;
}

void TDMap::releaseOnCrystalsOffer(int x, int y)
{
    const std::wstring name = hud->buttonClickStr(x, y);
    if (name != L"ok" && name != L"cancel")
        return;
    const TPendingUpgrade upgrade = pendingUpgrade;
    const TPendingBuild build = pendingBuild;
    pendingUpgrade = TPendingUpgrade();
    pendingBuild = TPendingBuild();
    hud->pop();
    screenState = kScreenPlaying;
    if (name != L"ok")
        return;
    const float cost = upgrade.tower != nullptr ? upgrade.cost : build.cost;
    if (upgrade.tower == nullptr && build.prototype == nullptr)
        return;
    // Money is credited only for crystals actually paid.
    const int crystals = int(std::ceil(cost / kMoneyPerCrystal));
    if (scoreCounter->reals < crystals)
        return;
    scoreCounter->spendReals(crystals);
    scoreCounter->addScore(int(kMoneyPerCrystal) * crystals);
    if (upgrade.tower != nullptr)
        upgrade.tower->nextUpgrade(upgrade.upgradeId, upgrade.cost);
    else
        spawnTower2(build.prototype, build.spot);
}
