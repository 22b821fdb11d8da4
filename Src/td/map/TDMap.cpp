#include "td/map/TDMap.h"

#include "td/data/SoundTags.h"
#include "td/data/TDAnimatedFrame.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDFrameEntry.h"
#include "td/data/TDResources.h"
#include "td/data/TDSpritesLayer.h"
#include "td/map/HUDPopups.h"
#include "td/map/TDCell.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMapFXs.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDParticle.h"
#include "td/map/TDPoints.h"
#include "td/map/TDPrecalcPath.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDUnlocks.h"
#include "td/map/TDWaveHints.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/progress/TDUpgrades.h"
#include "td/screens/HUD.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDModifier.h"
#include "td/units/TDSpecials.h"
#include "td/units/TDSpells.h"
#include "td/units/TDTower.h"
#include "td/units/TDWaves.h"

#include "base/Log.h"
#include "base/Owned.h"
#include "base/StringConvert.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include <cwchar>

namespace {

const wchar_t* const kEnemyMarkerFolder = L"td/enemy_spot";
// The marker of an armed spell's target and the glow on the active speed
// button.
const char* const kSpellTargetEffect = "active";
const char* const kButtonGlowEffect = "active_btn";

// The speed buttons: the normal look and the active one ("_ac"), the speed
// that makes the active one show, and the options button's active look,
// which never shows.
struct SpeedButton
{
    const wchar_t* normal;
    const wchar_t* active;
    float speed;
};
const SpeedButton kSpeedButtons[] = {
    {L"pause_btn", L"pause_btn_ac", 0.0f},
    {L"play_btn", L"play_btn_ac", 1.0f},
    {L"speed_btn", L"speed_btn_ac", 2.0f},
};
const wchar_t* const kOptionsActive = L"options_btn_ac";

const wchar_t* const kMusicEpisode1 = L"td/data/music/ingame2.ogg";
const wchar_t* const kMusicEpisode2 = L"td/data/music/ingame3.ogg";
const wchar_t* const kMusicOther = L"td/data/music/ingame.ogg";

constexpr size_t kLevelPathSize = 64;

render::ParticleEmitter* PlayingEmitter(const char* name)
{
    render::ParticleEmitter* emitter = render::ParticleSystem::Instance()->CreateEmitter(name);
    if (emitter == nullptr) {
        LOG_LINE(L"effect missing, nothing shown: %s") % base::StringToWString(name, base::SE_UTF8);
        return nullptr;
    }
    emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    return emitter;
}

} // namespace

TDMap::TDMap()
{
    upgrades = new TDUpgrades(TDUpgrades::kUpgradesFile);
    pathCache = new TDPrecalcPath(this);
    loadResourcesNormal();
    unlocks = new TDUnlocks(this);
    enemyMarker = new TDAnimatedFrame(kEnemyMarkerFolder, L"");
    pickups = new TDSpecials;
    r7::SoundTags::Instance()->loadConfig(r7::SoundTags::kSoundSheet);
    scoreCounter = new TDScoreCounter(this);
    hud = new HUD;
    spellSet = new TDSpells;
    profile = new TDProfile(L"");
    profile->map = this;
    profile->catalogue = upgrades;
    upgrades->profile = profile;
    upgrades->map = this;
    gameMode = profile->getGameMode();
    mapFXs = new TDMapFXs(this);
    waveSet = new TDWaves;
    pointSet = new TDPoints;
    linkSet = new TDLinks;
    bulletSet = new TDBullets;
    spotSet = new TDSpots;
    mapScale = 1.0f;
    // After the atlases: prototypes find their sprite folders among them.
    loadConfig();
    spritesLayer = new TDSpritesLayer;
    spellTargetEmitter = PlayingEmitter(kSpellTargetEffect);
    buttonGlowEmitter = PlayingEmitter(kButtonGlowEffect);
    markUISelected();
}

TDMap::~TDMap()
{
    delete towerMenu;
    delete upgrades;
    delete enemyMarker;
    delete pickups;
    delete unlocks;
    delete spellTargetEmitter;
    delete roadMask;
    delete mapFXs;
    delete spritesLayer;
    delete waveHints;
    delete spotSet;
    // Its spot frames point at the spots but never touch them when deleted.
    delete mapImage;
    delete scoreCounter;
    delete spellSet;
    delete hud;
    delete waveSet;
    delete linkSet;
    delete dataLib;
    delete bulletSet;
    delete pointSet;
    delete popups;
    base::DeleteAll(mapModifiers);
    base::DeleteAll(cells);
    base::DeleteAll(queuedEffects);
    base::DeleteAll(topEffects);
    base::DeleteAll(ambientEffects);
    base::DeleteAll(particles);
    base::DeleteAll(towers);
    // The interface images go with the cache, after everything that drew
    // them. The tutorial's view goes off the board with the map.
    if (TDTutorial* tutorial = TDTutorial::sm_pInstance)
        tutorial->clearView();
    TDResources::Instance()->clear();
    delete profile;
    delete buttonGlowEmitter;
    // Its entries point at links but never touch them when deleted.
    delete pathCache;
    base::DeleteAll(buildEffects);
    base::DeleteAll(drawQueue);
    base::DeleteAll(topDrawQueue);
}

void TDMap::markUISelected()
{
    math::Rect<float> active(0.0f, 0.0f, 0.0f, 0.0f);
    if (hud != nullptr) {
        for (const SpeedButton& button : kSpeedButtons) {
            // Exact: only the three speeds have an active look.
            const bool on = gameSpeed == button.speed;
            if (TDButtonFrame* normal = hud->getButton(button.normal))
                normal->visible = !on;
            if (TDButtonFrame* lit = hud->getButton(button.active)) {
                lit->visible = on;
                if (on)
                    active = lit->rect;
            }
        }
        if (TDButtonFrame* options = hud->getButton(kOptionsActive))
            options->visible = false;
        // While the level waits (after the pause menu or the crystals offer)
        // the glow shows the way on: the play button.
        if (gameSpeed == 0.0f)
            if (const TDButtonFrame* play = hud->getButton(kSpeedButtons[1].normal))
                active = play->rect;
    }
    if (buttonGlowEmitter != nullptr)
        buttonGlowEmitter->SetPosition(
            math::Point2<float>(active.x + active.width * 0.5f, active.y + active.height * 0.5f), true);
}

std::wstring TDMap::levelFilePath(int mode, int episode, int level)
{
    wchar_t path[kLevelPathSize];
    std::swprintf(path, kLevelPathSize, L"td/levels_%ls/level_%02d_%02d.xml",
                  mode == kHardcoreMode ? L"hardcore" : L"normal", episode + 1, level + 1);
    return path;
}

const wchar_t* TDMap::levelMusic(int episode)
{
    if (episode == 2)
        return kMusicEpisode2;
    if (episode == 1)
        return kMusicEpisode1;
    return kMusicOther;
}
