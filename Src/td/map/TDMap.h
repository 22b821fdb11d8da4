#pragma once
// The level map: the one object that holds the running game. Game code reads
// and writes its members directly; there are no accessors. It owns the
// configuration (prototype library, episode table, unlock and upgrade
// tables), the player's profile view, the interface images, and everything
// of the level being played: the road graph and its path cache, the waves,
// the build spots and scenery, the units, effects and counters. Levels are
// loaded into it and cleared again; the map itself lives as long as the main
// board.
#include "td/map/LaneCurves.h"

#include "math/Rect.h"

#include <map>
#include <string>
#include <vector>

namespace math {
class Transform3D;
}
namespace render {
class Graphics;
class Image;
class ParticleEmitter;
class RenderTargetImage;
} // namespace render

class HUD;
class HUDPopups;
class HUDSpellButton;
class TDAnimatedFrame;
class TDBullets;
class TDCell;
class TDDataLib;
class TDEmitterWrapper;
class TDEnemy;
class TDFrameEntry;
class TDLink;
class TDLinks;
class TDMapFXs;
class TDMapImage;
class TDMobRec;
class TDModifier;
class TDParticle;
class TDPoint;
class TDPoints;
class TDPrecalcPath;
class TDProfile;
class TDScoreCounter;
class TDSpecials;
class TDSpells;
class TDSpots;
class TDSpritesLayer;
class TDTower;
class TDTowerMenu;
class TDUnitProto;
class TDUnlocks;
class TDUpgrades;
class TDWaveHints;
class TDWaves;

class TDMap
{
public:
    // One record of the episode table.
    struct TEpisodeInfo
    {
        int levelCount = 0;
        int hardcoreLevelCount = 0;
        // Stars over all episodes that open this one.
        int unlockStars = 0;
    };

    // A tower upgrade waiting for the crystals-for-money answer.
    struct TPendingUpgrade
    {
        TDTower* tower = nullptr;
        int upgradeId = 0;
        float cost = 0.0f;
    };
    // A tower build waiting for the same answer.
    struct TPendingBuild
    {
        TDUnitProto* prototype = nullptr;
        TDFrameEntry* spot = nullptr;
        float cost = 0.0f;
    };

    // The screen flow: every screen opener sets one of these.
    enum EScreenState
    {
        kScreenNone = -1,
        kScreenPlaying = 0,
        kScreenWon = 1,
        kScreenLost = 2,
        kScreenRestarting = 3,
        kScreenPause = 4,
        kScreenEpisodeSelect = 5,
        kScreenLevelSelect = 6,
        kScreenMainMenu = 7,
        kScreenShop = 8,
        kScreenUnlockMessage = 11,
        kScreenSplashes = 12,
        kScreenProfiles = 13,
        kScreenNewProfile = 14,
        kScreenRenameProfile = 15,
        kScreenModal = 16,
        kScreenCrystalsForMoney = 21,
    };

    // Builds the whole object in a fixed order: the upgrade catalogue, the
    // atlases and interface images, the unlock table, the sounds, the
    // counters, the profile view, the level's empty lists, then the
    // configuration (whose prototypes find their sprite folders among the
    // atlases parsed before) and the two interface effects.
    TDMap();
    // Deletes what the map owns, the level's lists last but the profile,
    // and empties the unit-resource cache.
    ~TDMap();
    TDMap(const TDMap&) = delete;
    TDMap& operator=(const TDMap&) = delete;

    // Rebuilds the prototype library from the three unit sheets (prototypes
    // held from before are gone), reads the episode table from kSetupSheet (again at every level start)
    // and sets sellRatio and startGems. The table is overwritten by the ids
    // the sheet names and never emptied.
    void loadConfig();

    int getEpisodeCount() const;
    // Normal plus hardcore levels over the episodes 0, 1, 2, ... up to the
    // first id the table lacks; an episode without normal levels adds none.
    int getTotalLevelsCount() const;
    // -1 for an id the table lacks.
    int getEpisodeLevelsCount(int episode) const;
    int getEpisodeHardcoreLevelsCount(int episode) const;
    int getEpisodeUnlockStarsCount(int episode) const;
    // In the table, with levels, and the stars over all episodes reach its
    // unlock stars.
    bool isEpisodeUnlocked(int episode) const;
    // The stars of the episode reach three per normal level; an id the table
    // lacks counts as -1 levels.
    bool isHardcoreLevelsUnlockedForEpisode(int episode) const;

    // The unit and interface atlases into the unit-resource cache, then the
    // interface images, the wave hints and the popups; sets
    // resourcesLoaded at the end. Once, from the constructor. The atlases
    // come without their pictures, which only the levels draw
    // (loadEpisode): the images are bound, with their sizes.
    void loadResourcesNormal();
    void setupDepended();
    // The atlases' pictures (units, towers, the level's interface) and the
    // levels' sounds, loaded when an episode's level select or a level
    // opens (nothing when they are loaded already), so that the start and
    // the menus hold none.
    void loadEpisode();
    // As leaveLevel, from the main menu: the atlases' pictures and the
    // levels' sounds go too, with what the level left (a sound still
    // playing once it has ended).
    void leaveEpisode();

    // Clears what the last level left, reads the level file and builds the
    // level from it: graph, spots with their frames and badges, waves,
    // scenery, start money; then the map plays (screenState 0). A file that
    // cannot be read or parsed, whose root is not "map", or that lacks what
    // a level needs (a wave with mobs, a goal point) is refused: the level's
    // lists stay empty, no scenery or spot frame is left, the screen state
    // is not changed, a log line names the file, and the result is false.
    bool loadMap(const wchar_t* path);
    // Starts the level that episodeIndex and levelIndex name: its difficulty,
    // its file for the game mode, a restart on it, the tutorial's start.
    void loadLevel();
    // Rebuilds the level of levelPath from nothing: counters, bonuses,
    // configuration, waves, lives, the level file, music, path cache and
    // unlocks; ends playing at normal speed. A level file that is refused
    // leaves the game paused on the level select, and the result is false.
    bool gameRestart();
    // The level is left for a screen off it (a menu, a select, the shop),
    // which leads back onto one only through a load: some frames later
    // what the level left goes, its scenery's pictures included, unless a
    // load came first. The tutorial's view goes at once.
    void leaveLevel();
    // The unlock message of what the level opens, the level's name when it
    // opens nothing, nothing for a line that opens everything.
    void checkUnlocks();
    // The difficulty's share on units: -0.1 easy, +0.1 hard, 0 otherwise.
    float gameModeModifier() const;
    // Shows the normal or the active look of the speed buttons for
    // gameSpeed and moves the glow onto the active one ((0, 0) for a speed
    // that has none).
    void markUISelected();
    // Rebuilds the road mask: every link stamped with the road brush into a
    // target of the part of game space the screen shows (screenRect). No
    // mask without a renderer or a brush.
    void prepareSpellTarget();

    // Stamps the image along the link's centre line every 25 pixels of arc,
    // from its start point.
    void renderCurve3(TDLink* link, render::Graphics* graphics, render::Image* image);
    // The developer view of the wave schedule: each record's state and
    // seconds to go.
    void renderWavesData(render::Graphics* graphics, TDWaves* waves);

    // The frame, with the real frame time dt: menus, effects and the head-up
    // display in real time, and while a level is played (screenState 0) the
    // level's units in game time, gameSpeed x dt.
    void update(float dt);
    // The application lost the focus: a level being played pauses.
    void deactivate();
    // The wheel step, to every stacked screen.
    void mouseWheel(int delta);

    // What the main board calls besides the frame, with points in whole
    // game pixels: the drawing of the level and its screens (the scene in
    // the level's screen states, the head-up display and the level-wide
    // effects in every state; nothing before the resources are loaded), the
    // press, the release and the move.
    void render(render::Graphics* graphics);
    int leftMouseDown(int x, int y);
    void leftMouseUp(int x, int y);
    void mouseMove(int x, int y);
    // The pause: the game stops and the pause menu opens.
    void ingameMenu();
    // Money one crystal buys when the money is short.
    static constexpr float kMoneyPerCrystal = 50.0f;
    // Named profiles the player can keep.
    static constexpr size_t kMaxProfiles = 5;

    // The enemy reached the goal: it leaves play and takes its unit's
    // strength from the lives; at none left the level is lost.
    void hitGoal(TDEnemy* enemy);
    // The level ends lost or won: the game stops, the music too, the
    // jingle plays and the result window is queued. A level ends once:
    // either call while the level is not being played does nothing.
    void failLevel();
    void winLevel();
    // The waves ran out and not one of their mobs could be sent: the level
    // is refused as a broken file is (logged, back to the level select,
    // never won).
    void refuseUnsentLevel();

    // A new enemy of the record at the point, on its route to the goal and
    // listed by the waves. No enemy is made, and the record ends as killed,
    // when it could not walk: no point, a unit the library lacks, or no
    // route to the goal (a line in the log says which).
    TDEnemy* spawnEnemy(TDMobRec* mob, TDPoint* point);
    // Count troops of the carrier's wave where the carrier is, spread along
    // its link; nothing when the carrier's route point is missing.
    void dropTroops(TDEnemy* carrier, int count);
    // Forgets an enemy that leaves play, before the waves delete it.
    void informEnemyKill(TDEnemy* enemy);
    // Builds a tower of the prototype on the spot's frame, paying its price
    // with the permanent upgrades applied, and hides the frame. Null when
    // the money is short; when the crystals cover it the build waits in
    // pendingBuild for the crystals-for-money answer, the game paused.
    TDTower* spawnTower2(TDUnitProto* proto, TDFrameEntry* spot);
    // The crystals-for-money dialog for that many crystals, the game paused
    // until it is answered (screen state 21); the request waits in
    // pendingBuild or pendingUpgrade.
    void offerCrystals(int crystals);
    // Pays back sellRatio of the tower's value (its level's price and its
    // parent's), then removes the tower with its bullets and state sprites.
    void sellTower(TDTower* tower);
    // An enemy that blocks towers, within half its r, or one that weakens
    // them, within its r, and not brought to a full stop; never while the
    // boost spell holds the tower.
    bool isShamanBlocking(TDTower* tower);
    bool isTowerDebuffed(TDTower* tower);
    // Offers a game event to the tutorial.
    void postTutorial(const std::wstring& message);

    // "td/levels_hardcore/" in hardcore, "td/levels_normal/" otherwise,
    // then "level_EE_LL.xml" with the one-based episode and level.
    static std::wstring levelFilePath(int gameMode, int episode, int level);
    // The in-game music of an episode.
    static const wchar_t* levelMusic(int episode);

    // Every point joined to p by a link, in link order, each id once; a link
    // from p to p gives p itself. Empty for null.
    std::vector<TDPoint*> getNeighbours(const TDPoint* p) const;
    // The ids of the shortest chain of points from a to b, both included;
    // empty when b cannot be reached, a point is null, or a and b are one.
    std::vector<int> findPath(TDPoint* from, TDPoint* to);
    // The parameter reached by walking distance along the link's curve
    // shifted by offset, in steps of 0.001; 1.0 past the end, and for a link
    // whose points the level lacks.
    float findT2(const TDLink* link, float t0, float distance, float offset) const;
    // The parameter on a lane polyline after moving distance from t: the
    // lane's points lie one first-segment length apart. Can pass 1, the end
    // of the link; a lane of fewer than two points or a first segment of no
    // length is finished at once (1.0).
    float findT3(const std::vector<TDPathPoint*>& lane, float t, float distance) const;
    // Position at t on a polyline of n points: segment floor((n - 1) t) at
    // the fraction n t - i, so that t from 0 to 1 covers the lane up to one
    // spacing past its last point. (0, 0) for an empty polyline.
    point2f calcLinearPath(const std::vector<TDPathPoint*>& path, float t, TDEnemy* unused) const;

    // Members in the map's declaration order. Owned objects are created and
    // deleted by the map; images of the interface belong to the
    // unit-resource cache.

    // The road mask must be redrawn before the next draw.
    bool roadMaskDirty = false;
    // Game seconds while resources are loaded.
    float gameTime = 0.0f;
    // Owned; the road curves, for where a spell may be cast.
    render::RenderTargetImage* roadMask = nullptr;
    render::Image* roadBrush = nullptr;
    TDPrecalcPath* pathCache = nullptr;
    // The part of game space the screen shows.
    math::Rect<float> screenRect;
    std::map<int, TEpisodeInfo> episodes;
    // Screen = map x viewScale + viewOffset.
    float viewScale = 1.0f;
    point2f viewOffset{0.0f, 0.0f};
    // The atlases and interface images are in place; the frame update does
    // nothing before.
    bool resourcesLoaded = false;
    std::wstring typedProfileName;
    // The state a modal message returns to; -1 keeps the state.
    int modalReturnState = 0;
    // 1 after a defeat, 2 after a victory, -1 none yet.
    int levelOutcome = -1;
    // The build spot the tutorial points at, -1 none.
    int highlightedSpot = -1;
    bool developerMode = false;
    // 0 easy, 1 normal, 2 hard, 3 hardcore.
    int gameMode = 0;
    float dropChanceOverride = 0.0f;
    // The unscaled step of the last update.
    float frameTime = 0.0f;
    // 0 paused, 1 normal, 2 fast.
    float gameSpeed = 1.0f;
    std::wstring menuOrigin;
    // Owned, from kUpgradesFile.
    TDUpgrades* upgrades = nullptr;
    // The spell waiting for its target click; not owned.
    HUDSpellButton* armedSpell = nullptr;
    int screenState = kScreenNone;
    // Zero-based.
    int levelIndex = 0;
    int episodeIndex = 0;
    TDUnlocks* unlocks = nullptr;
    // Owned; the current profile.
    TDProfile* profile = nullptr;
    bool showTargetLines = false;
    bool showEnemyHealth = false;
    // The common permanent upgrades, set at every level start: the
    // fractions added to kill rewards and to the start money, and lives
    // added.
    float killRewardBonus = 0.0f;
    float startBudgetBonus = 0.0f;
    int extraLives = 0;
    // Share of a tower's cost paid back on selling.
    float sellRatio = 0.5f;
    // The level file's start money before bonuses.
    int levelBudget = 0;
    // Crystals of a profile without a crystal record.
    int startGems = 0;
    TDSpecials* pickups = nullptr;
    // What tower tier upgrades spend; nothing adds to it.
    int tierPoints = 0;
    TDSpritesLayer* spritesLayer = nullptr;
    // Entries drawn this frame, not owned: the drawing deletes what it
    // queued. The map deletes whatever is still queued when it goes.
    std::vector<TDFrameEntry*> drawQueue;
    std::vector<TDFrameEntry*> topDrawQueue;
    TDMapFXs* mapFXs = nullptr;
    // The level file last loaded.
    std::wstring levelPath;
    // Owned, playing; null when the effects file lacks them.
    render::ParticleEmitter* spellTargetEmitter = nullptr;
    render::ParticleEmitter* buttonGlowEmitter = nullptr;
    render::Image* powerBuffImage = nullptr;
    render::Image* healthBarImage = nullptr;
    render::Image* radiusImage = nullptr;
    // The marks of tower levels 1, 2 and 3.
    render::Image* levelMarks[3] = {};
    // Tower menu icons by tower prototype id.
    std::map<int, render::Image*> towerIcons;
    render::Image* sellImage = nullptr;
    render::Image* buyImage = nullptr;
    // Tower menu feature icons by feature name.
    std::map<std::string, render::Image*> featureIcons;
    render::Image* level2Image = nullptr;
    render::Image* level3Image = nullptr;
    // Owned; drawn under the selected enemy.
    TDAnimatedFrame* enemyMarker = nullptr;
    // Not owned.
    TDEnemy* selectedEnemy = nullptr;
    // Owned; null while no ring is open.
    TDTowerMenu* towerMenu = nullptr;
    // Owned; the in-game bar and the stack of screens.
    HUD* hud = nullptr;
    TDSpots* spotSet = nullptr;
    TDPoints* pointSet = nullptr;
    TDLinks* linkSet = nullptr;
    TDBullets* bulletSet = nullptr;
    TDWaves* waveSet = nullptr;
    TDWaveHints* waveHints = nullptr;
    // The level's lists, owned.
    std::vector<TDTower*> towers;
    std::vector<TDCell*> cells;
    std::vector<TDModifier*> mapModifiers;
    std::vector<TDEmitterWrapper*> queuedEffects;
    std::vector<TDEmitterWrapper*> topEffects;
    // The level's ambient effects (butterflies, snow): drawn with the level's
    // scene, under the HUD and its windows, unlike the top effects.
    std::vector<TDEmitterWrapper*> ambientEffects;
    std::vector<render::ParticleEmitter*> buildEffects;
    std::vector<TDParticle*> particles;
    TDSpells* spellSet = nullptr;
    HUDPopups* popups = nullptr;
    TDScoreCounter* scoreCounter = nullptr;
    // The prototype library, built by loadConfig.
    TDDataLib* dataLib = nullptr;
    // The level file's "li" text.
    std::string sceneryPath;
    // Owned; null before the first level, after a refused one and once a
    // left level has gone.
    TDMapImage* mapImage = nullptr;
    // Frames until a left level goes; 0 when none is left.
    int framesToRelease = 0;
    // Whether the atlases' pictures and the levels' sounds stay once the
    // left level goes.
    bool keepEpisode = false;
    // Levels' sounds that were still playing when the episode went: tried
    // again every frame.
    bool levelSoundsLeft = false;
    float lives = 0.0f;
    float maxLives = 0.0f;
    TPendingUpgrade pendingUpgrade;
    TPendingBuild pendingBuild;
    // Factor of the coordinates read from a level's points and links.
    float mapScale = 1.0f;
    // The language code.
    std::wstring language = L"en";

    static const wchar_t* const kSetupSheet;
    static const char* const kTowersSheet;
    static const char* const kUnitsSheet;
    static const char* const kAmmoSheet;
    // The game mode in which every level is hardcore.
    static constexpr int kHardcoreMode = 3;
    // Lives at a level's start, before upgrades; hardcore has one.
    static constexpr float kStartLives = 25.0f;
    static constexpr float kHardcoreLives = 1.0f;
    // Spell indices whose buttons a level offers.
    static constexpr int kSpellSlots = 5;
    // levelOutcome after a defeat and after a victory.
    static constexpr int kOutcomeDefeat = 1;
    static constexpr int kOutcomeVictory = 2;

private:
    // The pointer in map coordinates.
    math::Point2<float> toMapPoint(int x, int y) const;
    // The press while a level is played; false when it ends there and the
    // HUD does not get it.
    bool pressOnLevel(int x, int y);
    void callWaveEarly(const math::Point2<float>& at);
    void buySpot(TDFrameEntry* frame);
    // The ring's upgrade or tier button of that value on the tower.
    void upgradeFromRing(TDTower* tower, int value);
    // The release handlers of the screen states; true when the release ends
    // there, without the default step.
    bool releaseOnLevel(int x, int y);
    bool releaseOnSpotOrTower(const math::Point2<float>& at);
    bool releaseOnMessage(int x, int y);
    void releaseOnCrystalsOffer(int x, int y);
    // The level result window's buttons (won or lost).
    void releaseOnResult(int x, int y);
    // The pause menu's buttons; true when the release ends there.
    bool releaseOnPauseMenu(int x, int y);
    // The profiles screen's buttons, and the new profile's name input.
    void releaseOnProfiles(int x, int y);
    void releaseOnNewProfileName(int x, int y);
    // The picked episode, and the picked level or the level select's
    // buttons.
    bool releaseOnEpisodeSelect(int x, int y);
    bool releaseOnLevelSelect(int x, int y);
    // The main menu's buttons and its profile band.
    void releaseOnMainMenu(int x, int y);
    // State 8: the upgrade shop's way back.
    bool releaseOnShop(int x, int y);
    // The unlock message's last "ok": play goes on under the level's name.
    void releaseOnUnlockMessage(int x, int y);
    // The button's spell at the map point, and the button's cooldown.
    void castSpell(HUDSpellButton* button, const math::Point2<float>& at, bool withSound);
    // The scene: queued, sorted and drawn under the view transform, then
    // the marks and labels over it and the bullets.
    void renderScene(render::Graphics* graphics, const math::Transform3D* view, const math::Transform3D* remembered);
    void loadPrototypes();
    // Why a level file is refused, or null when it can be played.
    const wchar_t* checkLevel() const;
    // Holds the level file's numbers just read to their ranges, logging each
    // one outside with the file and the field, and names links to missing
    // points.
    void holdLevelNumbers(const wchar_t* path);
    // Empties what a level left in the map.
    void clearLevel();
    void clearUnits();
    // What leaveLevel lets go.
    void releaseLevel();
    void releaseEpisode();
    void addSpotFrames();
    void refuseLevel(const wchar_t* path, const wchar_t* reason);
    // A tower the level file puts on a spot: its price is credited and then
    // paid like any build, but never through the crystals offer and never
    // below no money.
    void buildPrebuiltTower(TDUnitProto* prototype, TDFrameEntry* spotFrame);
    // The prototype's price with the permanent upgrades applied.
    float upgradedCost(const TDUnitProto* proto) const;
    // The tower itself, once it is paid for.
    TDTower* placeTower(TDUnitProto* proto, TDFrameEntry* spot);
    bool enemyNear(TDTower* tower, bool blocking) const;
    // The loading picture, shown at once; and parts of the game that join
    // later: the tutorial's chains, the level name banner.
    void restartTutorialChains();
    void showLoading();
    void showLevelName();
};

// The draw queues' order: a before b when a lies higher on the map.
bool compareFrameY(const TDFrameEntry* a, const TDFrameEntry* b);
