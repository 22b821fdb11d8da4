// Every bundled level of the episode table, normal and hardcore, played
// headless at full speed: a scripted player who builds and upgrades towers
// on the spots with the level's own money wins each, and a player who
// builds nothing loses each. The winner's lives and spending are printed
// per level, so that the balance of the set can be read from a test run.
#include "../../../Core/render/DrawTestSupport.h"
#include "LevelTestSupport.h"

#include "td/data/TDFrameEntry.h"
#include "td/map/TDLinks.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDPoints.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/map/TDTowerMenu.h"
#include "td/map/TDWaveHints.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/screens/HUDSpellButton.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDUnitProto.h"
#include "td/units/TDWaves.h"

#include "file/Profiles.h"
#include "render/Graphics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

using td_test::LevelGame;

namespace {

// Full speed, the bar's fast button.
constexpr float kFullSpeed = 2.0f;
// Half an hour of game time ends a level that never ends.
constexpr int kMaxFrames = 60 * 60 * 30 / 2;
// The player looks at the level four times a second of game time.
constexpr int kFramesPerLook = 8;
// A tower that hits flyers weighs their line this much more than the road.
constexpr int kFlightWeight = 3;
// Walkers at least this fast (wolves) outrun the towers unless slowed.
constexpr float kFastWalker = 60.0f;

struct LevelRun
{
    bool won = false;
    bool lost = false;
    float lives = 0.0f;
    float maxLives = 0.0f;
    int budget = 0;
    int spent = 0;
    int towers = 0;
    // Of the towers, those that slow.
    int slowing = 0;
    int upgrades = 0;
    int casts = 0;
    int leaks = 0;
};

// Calls sample(x, y) at 101 points along every link curve of the road.
template <typename Sample>
void ForEachRoadSample(const TDMap& map, Sample sample)
{
    for (const TDLink* link : map.linkSet->links) {
        const TDPoint* from = map.pointSet->getPoint(link->sid);
        const TDPoint* to = map.pointSet->getPoint(link->eid);
        if (from == nullptr || to == nullptr)
            continue;
        for (int i = 0; i <= 100; ++i) {
            const float t = float(i) / 100.0f;
            const float u = 1.0f - t;
            sample(u * u * from->x + 2.0f * t * u * link->anchorX + t * t * to->x,
                   u * u * from->y + 2.0f * t * u * link->anchorY + t * t * to->y);
        }
    }
}

// How much of the enemies' ways a tower on the spot would see: the number
// of samples within reach along every link of the road and, each counted
// flightWeight times, along the straight line that flyers take from each
// spawn point to the goal.
int RoadInReach(const TDMap& map, const TDFrameEntry& frame, float reach, int flightWeight)
{
    int count = 0;
    const point2f at = frame.spot->spotPos;
    const TDPoint* goal = map.pointSet->getGoal();
    for (const TDPoint* spawn : map.pointSet->points) {
        if (goal == nullptr || !spawn->isSpawn())
            continue;
        for (int i = 0; i <= 100; ++i) {
            const float t = float(i) / 100.0f;
            if (std::hypot(spawn->x + t * (goal->x - spawn->x) - at.x, spawn->y + t * (goal->y - spawn->y) - at.y) <=
                reach)
                count += flightWeight;
        }
    }
    ForEachRoadSample(map, [&](float x, float y) {
        if (std::hypot(x - at.x, y - at.y) <= reach)
            ++count;
    });
    return count;
}

bool Fights(const TDUnitProto& proto)
{
    return proto.strength > 0.0f && !proto.boostTower && proto.goldIncome <= 0;
}

// A tower whose hits slow walkers (the frost tower).
bool Slows(const TDUnitProto& proto)
{
    return proto.stun && !proto.air;
}

bool FastWalker(const TDUnitProto& unit)
{
    return !unit.air && unit.speed >= kFastWalker;
}

bool Flyer(const TDUnitProto& unit)
{
    return unit.air;
}

// Whether any wave of the level sends a unit of the kind.
bool WavesBring(const TDMap& map, bool (*kind)(const TDUnitProto&))
{
    if (map.waveSet == nullptr || map.dataLib == nullptr)
        return false;
    for (const TDWaveProto* wave : map.waveSet->waves)
        for (const TDMobRec* mob : wave->mobs) {
            const TDUnitProto* proto = map.dataLib->getProto(mob->unitId);
            if (proto != nullptr && kind(*proto))
                return true;
        }
    return false;
}

// The player: builds the fighting towers the ring offers, one of each in
// turn, on the spots that see the most road (buying spots with gold when
// that pays), and raises its towers level by level, keeping about one
// upgrade for every tower built. It reads the level's waves: where they
// bring flyers, the towers that hit them go where they fly; where they
// bring fast walkers, every fourth tower from the fifth on slows them. It
// waits for the money of its next choice and never sells.
class ScriptedPlayer
{
public:
    explicit ScriptedPlayer(LevelGame& game)
        : g(game),
          flyersCome(WavesBring(*game.map, Flyer)),
          fastWalkersCome(WavesBring(*game.map, FastWalker))
    {
    }

    void look(LevelRun& run)
    {
        TDMap& map = *g.map;
        if (map.screenState != TDMap::kScreenPlaying || map.mapImage == nullptr)
            return;
        // A spot is bought through its ring, pressed once the ring is open.
        if (buying != nullptr) {
            TDTowerMenu* ring = map.towerMenu;
            if (ring != nullptr && ring->state == TDTowerMenu::kOpening)
                return;
            if (ring != nullptr && ring->state == TDTowerMenu::kOpen && ring->mode == TDTowerMenu::kBuySpot &&
                !ring->buttons.empty()) {
                const math::Point2<float> at = ring->buttonCentre(*ring->buttons[0], 1.0f);
                map.leftMouseDown(int(at.x), int(at.y));
            }
            buying = nullptr;
            return;
        }
        // The choices of a build ring, as the player sees them.
        std::vector<std::pair<int, float>> kinds;
        {
            TDTowerMenu ring;
            ring.setupBuild(nullptr, nullptr);
            for (const TDContextButton* button : ring.buttons)
                if (button->proto != nullptr && Fights(*button->proto))
                    kinds.emplace_back(button->value, button->cost);
        }
        const int choice = kinds.empty() ? -1 : kindIndex(map, kinds);
        TDFrameEntry* spot =
            bestFreeSpot(map, flyersCome && choice >= 0 && map.dataLib->getProto(kinds[size_t(choice)].first)->air);
        int levels = 0;
        for (const TDTower* tower : map.towers)
            levels += tower->upgradeLevel;
        TDTower* raised = nullptr;
        int level = 0;
        float price = 0.0f;
        cheapestUpgrade(map, raised, level, price);
        const int built = int(map.towers.size());
        const bool wantUpgrade =
            raised != nullptr && (spot == nullptr || kinds.empty() || (built >= 4 && levels * 2 < built));
        if (wantUpgrade) {
            if (price <= float(map.scoreCounter->money)) {
                raised->nextUpgrade(level, price);
                ++run.upgrades;
            }
            return;
        }
        if (spot == nullptr || kinds.empty())
            return;
        const std::pair<int, float>& kind = kinds[size_t(choice)];
        const int spotPrice = spot->spot->isFree ? 0 : spot->spot->costGold;
        if (float(map.scoreCounter->money) < kind.second + float(spotPrice))
            return;
        if (!spot->spot->isFree) {
            const point2f at = spot->spot->spotPos;
            map.leftMouseUp(int(at.x), int(at.y));
            if (map.towerMenu != nullptr && map.towerMenu->mode == TDTowerMenu::kBuySpot)
                buying = spot;
            return;
        }
        TDUnitProto* proto = map.dataLib->getProto(kind.first);
        if (map.spawnTower2(proto, spot) != nullptr) {
            ++(Slows(*proto) ? slowing : next);
            ++run.towers;
            run.slowing = slowing;
        }
    }

private:
    // On a level whose waves bring fast walkers, the fifth tower and every
    // fourth after it slow them. Otherwise every other tower hits flyers;
    // the ones between take in turn the two other kinds that hit hardest.
    int kindIndex(TDMap& map, const std::vector<std::pair<int, float>>& kinds) const
    {
        std::vector<int> air;
        std::vector<int> ground;
        std::vector<int> slowers;
        for (size_t i = 0; i < kinds.size(); ++i) {
            const TDUnitProto& proto = *map.dataLib->getProto(kinds[i].first);
            (Slows(proto) ? slowers : proto.air ? air : ground).push_back(int(i));
        }
        if (fastWalkersCome && !slowers.empty() && (slowing + 1) * 4 <= int(map.towers.size()))
            return slowers[0];
        std::stable_sort(ground.begin(), ground.end(), [&](int a, int b) {
            return map.dataLib->getProto(kinds[size_t(a)].first)->strength >
                   map.dataLib->getProto(kinds[size_t(b)].first)->strength;
        });
        if (ground.size() > 2)
            ground.resize(2);
        if (air.empty() || ground.empty())
            return next % int(kinds.size());
        if (next % 2 == 0)
            return air[size_t(next / 2) % air.size()];
        return ground[size_t(next / 2) % ground.size()];
    }

    // The usable spot without a tower that sees the most road, for a tower
    // meant for flyers the most of their line. Spots priced in crystals are
    // left to players who have them.
    TDFrameEntry* bestFreeSpot(TDMap& map, bool forFlyers) const
    {
        TDFrameEntry* best = nullptr;
        int bestReach = 0;
        for (TDFrameEntry* frame : map.mapImage->spots) {
            if (!frame->visible || frame->spot == nullptr)
                continue;
            if (!frame->spot->isFree && frame->spot->costReal > map.scoreCounter->reals)
                continue;
            const int reach =
                RoadInReach(map, *frame, 110.0f, forFlyers ? kFlightWeight : 1) - (frame->spot->isFree ? 0 : 5);
            if (reach > bestReach) {
                best = frame;
                bestReach = reach;
            }
        }
        return best;
    }

    // The cheapest next level any tower can be raised to.
    void cheapestUpgrade(TDMap& map, TDTower*& tower, int& level, float& price) const
    {
        for (TDTower* candidate : map.towers) {
            TDTowerMenu ring;
            ring.setupUpgrade(candidate);
            for (const TDContextButton* button : ring.buttons) {
                if (button->value == TDTowerMenu::kSellValue || ring.mode != TDTowerMenu::kUpgrade ||
                    button->value != candidate->upgradeLevel + 1)
                    continue;
                if (tower == nullptr || button->cost < price) {
                    tower = candidate;
                    level = button->value;
                    price = button->cost;
                }
            }
        }
    }

    LevelGame& g;
    int next = 0;
    int slowing = 0;
    const bool flyersCome;
    const bool fastWalkersCome;
    const TDFrameEntry* buying = nullptr;
};

// The distance from a point to the road's centre line, sampled along every
// link.
float RoadDistance(const TDMap& map, const point2f& at)
{
    float best = 1e9f;
    ForEachRoadSample(map, [&](float x, float y) { best = std::min(best, std::hypot(x - at.x, y - at.y)); });
    return best;
}

// A first-time player: does what the tutorial's hint on the screen asks,
// through the screen as the hint says (the marked spot and the ring's first
// tower, the wave marker, the tower's ring and its up arrow, the spell tray
// and the road), and otherwise only builds up to kExtraTowers more of the
// same tower, each on the free spot nearest the road, when the gold is
// there. It never upgrades or casts unless a hint asks, buys no spot and
// never sells.
class NewcomerPlayer
{
public:
    static constexpr int kExtraTowers = 3;

    // The ring is drawn on screen before it is pressed (its buttons take
    // their places as it is drawn): the player sees it through r.
    NewcomerPlayer(LevelGame& game, testing_draw::DrawRender& r) : g(game), screen(r) {}

    void look(LevelRun& run)
    {
        TDMap& map = *g.map;
        if (map.screenState != TDMap::kScreenPlaying || map.mapImage == nullptr)
            return;
        TDTowerMenu* ring = map.towerMenu;
        if (ring != nullptr && ring->state == TDTowerMenu::kOpening)
            return;
        // A ring it opened: the first tower of a build ring, the up arrow of
        // a tower's ring.
        if (pressing != kNothing) {
            if (ring != nullptr && ring->state == TDTowerMenu::kOpen && screen.BeginScene() == 0) {
                {
                    render::Graphics graphics(&screen);
                    ring->render(&graphics);
                }
                screen.EndScene();
            }
            if (ring != nullptr && ring->state == TDTowerMenu::kOpen)
                for (const TDContextButton* button : ring->buttons) {
                    const bool wanted = pressing == kBuild
                                            ? ring->mode == TDTowerMenu::kBuild && button->proto != nullptr
                                            : ring->mode == TDTowerMenu::kUpgrade && ring->tower != nullptr &&
                                                  button->value == ring->tower->upgradeLevel + 1;
                    if (!wanted || float(map.scoreCounter->money) < button->cost)
                        continue;
                    const size_t before = map.towers.size();
                    const int level = ring->tower != nullptr ? ring->tower->upgradeLevel : 0;
                    TDTower* raised = ring->tower;
                    const math::Point2<float> at = ring->buttonCentre(*button, 1.0f);
                    if (pressing == kBuild)
                        towerCost = button->cost;
                    map.leftMouseDown(int(at.x), int(at.y));
                    if (map.towers.size() > before) {
                        ++run.towers;
                        extraTowers += extra ? 1 : 0;
                    }
                    if (pressing == kUpgrade && raised->upgradeLevel > level)
                        ++run.upgrades;
                    break;
                }
            pressing = kNothing;
            return;
        }
        const TDTutorialStep* hint = ActiveStep();
        if (hint != nullptr && hint->completeMessage == L"tower_built") {
            if (TDFrameEntry* spot = MarkedSpot(map))
                open(map, spot->spot->spotPos, kBuild, false);
            return;
        }
        if (hint != nullptr && hint->completeMessage == L"wave_forced") {
            if (map.waveHints != nullptr && !map.waveHints->markers.empty()) {
                const TDFrameEntry& marker = *map.waveHints->markers.front();
                const float x = marker.rect.x <= TDWaveHints::kMiddleX ? marker.rect.x + marker.rect.width / 2.0f
                                                                       : marker.rect.x - marker.rect.width / 2.0f;
                map.leftMouseDown(int(x), int(marker.rect.y));
            }
            return;
        }
        if (hint != nullptr && hint->completeMessage == L"tower_upgraded") {
            if (!map.towers.empty())
                open(map, map.towers.front()->towerPos, kUpgrade, false);
            return;
        }
        if (hint != nullptr && hint->completeMessage == L"spell_casted") {
            castOnTheRoad(map, run);
            return;
        }
        buildNearTheRoad(map);
    }

    int extraTowers = 0;

private:
    enum EPress
    {
        kNothing,
        kBuild,
        kUpgrade,
    };

    static const TDTutorialStep* ActiveStep()
    {
        TDTutorial* tutorial = TDTutorial::Instance();
        if (!tutorial->enabled)
            return nullptr;
        for (const TDTutorialStep* step : tutorial->steps)
            if (step->state == TDTutorialStep::kActive)
                return step;
        return nullptr;
    }

    static TDFrameEntry* MarkedSpot(TDMap& map)
    {
        for (TDFrameEntry* frame : map.mapImage->spots)
            if (frame->visible && frame->spot != nullptr && frame->spot->isFree &&
                (map.highlightedSpot == -1 || frame->name == L"#" + std::to_wstring(map.highlightedSpot)))
                return frame;
        return nullptr;
    }

    void open(TDMap& map, const point2f& at, EPress press, bool extraTower)
    {
        if (map.towerMenu == nullptr || !map.towerMenu->visible)
            map.leftMouseUp(int(at.x), int(at.y));
        if (map.towerMenu != nullptr) {
            pressing = press;
            extra = extraTower;
        }
    }

    // The tray's first spell pressed, then the road under an enemy.
    void castOnTheRoad(TDMap& map, LevelRun& run)
    {
        if (map.hud == nullptr || map.hud->spellButtons.empty() || map.waveSet == nullptr)
            return;
        const TDEnemy* target = nullptr;
        for (const TDEnemy* enemy : map.waveSet->enemies)
            if (enemy->alive) {
                target = enemy;
                break;
            }
        if (target == nullptr)
            return;
        // The tray's button is armed as a press on it arms it: headless,
        // its picture has no size to be hit.
        if (map.armedSpell == nullptr) {
            auto* spell = dynamic_cast<HUDSpellButton*>(map.hud->spellButtons.front());
            if (spell == nullptr || spell->state != 0 || map.hud->uiBlocked != 0)
                return;
            map.armedSpell = spell;
            return;
        }
        map.leftMouseUp(int(target->pos.x), int(target->pos.y));
        if (map.armedSpell == nullptr)
            ++run.casts;
    }

    void buildNearTheRoad(TDMap& map)
    {
        if (extraTowers >= kExtraTowers || map.towers.empty())
            return;
        TDFrameEntry* nearest = nullptr;
        float best = 1e9f;
        for (TDFrameEntry* frame : map.mapImage->spots) {
            if (!frame->visible || frame->spot == nullptr || !frame->spot->isFree)
                continue;
            const float d = RoadDistance(map, frame->spot->spotPos);
            if (d < best) {
                best = d;
                nearest = frame;
            }
        }
        if (nearest == nullptr)
            return;
        // The same tower as the first, when the gold covers it.
        if (float(map.scoreCounter->money) < towerCost)
            return;
        open(map, nearest->spot->spotPos, kBuild, true);
    }

    LevelGame& g;
    testing_draw::DrawRender& screen;
    EPress pressing = kNothing;
    bool extra = false;
    float towerCost = 0.0f;
};

// Called after every tick of a played level.
using TickObserver = std::function<void(const TDMap&)>;

// Plays the level to its end at full speed, with or without the player.
// With reloadProfile the profiles file is read back before the level starts,
// as a later session of the game would find it.
LevelRun Play(int episode, int level, bool hardcore, bool withPlayer, const TickObserver& eachTick = nullptr,
              bool reloadProfile = false)
{
    LevelGame g(LevelGame::kBundledData);
    g.SwitchTutorialOff();
    TDMap& map = *g.map;
    if (reloadProfile) {
        file::Profiles* profiles = file::Profiles::Instance();
        EXPECT_EQ(map.profile->save(), 0);
        profiles->Load();
        map.profile->selectProfile(profiles->GetCurrentProfileName());
    }
    map.gameMode = hardcore ? TDMap::kHardcoreMode : 1;
    map.episodeIndex = episode;
    map.levelIndex = level;
    map.loadLevel();
    // What a level opens is told first.
    td_test::AnswerUnlockMessage(map);
    LevelRun run;
    EXPECT_EQ(map.screenState, TDMap::kScreenPlaying);
    run.budget = map.scoreCounter->money;
    run.maxLives = map.maxLives;
    ScriptedPlayer player(g);
    for (int frame = 0; frame < kMaxFrames && map.screenState == TDMap::kScreenPlaying; ++frame) {
        map.gameSpeed = kFullSpeed;
        if (withPlayer && frame % kFramesPerLook == 0)
            player.look(run);
        map.update(td_test::kFrameStep);
        if (eachTick)
            eachTick(map);
    }
    run.won = map.screenState == TDMap::kScreenWon;
    run.lost = map.screenState == TDMap::kScreenLost;
    run.lives = map.lives;
    run.spent = map.scoreCounter->spent;
    run.leaks = map.scoreCounter->leakCount;
    return run;
}

struct LevelCase
{
    int episode;
    int level;
    bool hardcore;
};

// Every level the episode table names, in both modes. The sanitized build
// plays the last level of each episode only: the simulation runs many
// times slower there.
std::vector<LevelCase> LevelSet()
{
    std::vector<LevelCase> cases;
    LevelGame g(LevelGame::kBundledData);
    for (int episode = 0; episode < g.map->getEpisodeCount(); ++episode)
        for (bool hardcore : {false, true}) {
            const int count =
                hardcore ? g.map->getEpisodeHardcoreLevelsCount(episode) : g.map->getEpisodeLevelsCount(episode);
            for (int level = 0; level < count; ++level) {
#if defined(__SANITIZE_ADDRESS__)
                if (level != count - 1)
                    continue;
#endif
                cases.push_back({episode, level, hardcore});
            }
        }
    return cases;
}

} // namespace

TEST(TDBundledLevelSet, EveryLevelIsWonByTheScriptedPlayerAndLostWithoutTowers)
{
    const std::vector<LevelCase> cases = LevelSet();
    ASSERT_FALSE(cases.empty());
    std::printf("level  mode      won lives/max  spent/budget towers (slowing) upgrades | idle: lost lives\n");
    for (const LevelCase& c : cases) {
        const std::string name = "level_" + std::to_string(c.episode + 1) + "_" + std::to_string(c.level + 1) +
                                 (c.hardcore ? " hardcore" : " normal");
        SCOPED_TRACE(name);
        const LevelRun played = Play(c.episode, c.level, c.hardcore, true);
        const LevelRun idle = Play(c.episode, c.level, c.hardcore, false);
        std::printf("%02d_%02d  %-8s  %-3s %5.0f/%-3.0f  %5d/%-6d %6d (%d)     %8d | %-4s %.0f\n", c.episode + 1,
                    c.level + 1, c.hardcore ? "hardcore" : "normal", played.won ? "yes" : "no", played.lives,
                    played.maxLives, played.spent, played.budget, played.towers, played.slowing, played.upgrades,
                    idle.lost ? "yes" : "no", idle.lives);
        EXPECT_TRUE(played.won);
        EXPECT_TRUE(idle.lost);
        // Not trivially easy: the winner needs most of what the level pays.
        EXPECT_GE(played.spent, played.budget);
        if (!c.hardcore) {
            EXPECT_GT(played.lives, 0.0f);
        }
    }
}

namespace {

// The first level in normal play, as a fresh player meets it: the tutorial
// on, the unlock message paged through.
void StartTheFirstLevelWithTheTutorial(TDMap& map)
{
    map.profile->setTutorialEnabled(true);
    TDTutorial::Instance()->onProfileChange();
    map.gameMode = 1;
    map.episodeIndex = 0;
    map.levelIndex = 0;
    map.loadLevel();
    td_test::AnswerUnlockMessage(map);
}

} // namespace

// A first-time player who follows the tutorial of the first level, and
// builds no more than three towers of its own, wins it in normal play and
// keeps most of its lives.
TEST(TDBundledLevelSet, TheFirstLevelIsWonByANewcomerWhoFollowsTheTutorial)
{
    LevelGame g(LevelGame::kBundledData);
    TDMap& map = *g.map;
    StartTheFirstLevelWithTheTutorial(map);
    ASSERT_EQ(map.screenState, TDMap::kScreenPlaying);
    ASSERT_TRUE(TDTutorial::Instance()->enabled);
    testing_draw::DrawRender screen;
    ASSERT_EQ(screen.Init(), 0);
    LevelRun run;
    run.maxLives = map.maxLives;
    NewcomerPlayer player(g, screen);
    for (int frame = 0; frame < kMaxFrames && map.screenState == TDMap::kScreenPlaying; ++frame) {
        // The newcomer plays at the normal speed the bar starts at, and
        // looks at the level as often as the scripted player.
        if (map.gameSpeed > 0.0f)
            map.gameSpeed = 1.0f;
        if (frame % kFramesPerLook == 0)
            player.look(run);
        map.update(td_test::kFrameStep);
    }
    int done = 0;
    for (const TDTutorialStep* step : TDTutorial::Instance()->steps)
        done += step->state == TDTutorialStep::kDone ? 1 : 0;
    std::printf("newcomer on level_1_1 normal: %s, lives %.0f/%.0f, towers %d (%d of its own), upgrades %d, "
                "casts %d, tutorial steps done %d of %zu\n",
                map.screenState == TDMap::kScreenWon ? "won" : "lost", map.lives, run.maxLives, run.towers,
                player.extraTowers, run.upgrades, run.casts, done, TDTutorial::Instance()->steps.size());
    EXPECT_EQ(map.screenState, TDMap::kScreenWon);
    EXPECT_GE(map.lives, 15.0f);
    EXPECT_LE(player.extraTowers, NewcomerPlayer::kExtraTowers);
    // What the tutorial asked for, and no more.
    EXPECT_EQ(run.upgrades, 1);
    EXPECT_EQ(run.casts, 1);
    EXPECT_EQ(size_t(done), TDTutorial::Instance()->steps.size());
}

namespace {

// The next run starts on a fresh profile: the document goes without its
// exit-time save, and its file with it.
void ForgetProfiles()
{
    if (file::Profiles* profiles = file::Profiles::sm_pInstance) {
        std::remove(td_test::U(profiles->GetFilePath()).c_str());
        delete profiles->mDocument;
        profiles->mDocument = nullptr;
        delete profiles;
    }
}

// FNV-1a over the bytes of each value.
template <typename T>
void Mix(std::uint64_t& hash, const T& value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) {
        hash ^= b;
        hash *= 0x100000001B3ull;
    }
}

// What a tick leaves: the lives, the money and crystals, every enemy's place
// and health, in list order.
std::uint64_t TickDigest(const TDMap& map)
{
    std::uint64_t hash = 0xCBF29CE484222325ull;
    Mix(hash, map.lives);
    Mix(hash, map.scoreCounter->money);
    Mix(hash, map.scoreCounter->reals);
    for (const TDEnemy* enemy : map.waveSet->enemies) {
        Mix(hash, enemy->pos.x);
        Mix(hash, enemy->pos.y);
        Mix(hash, enemy->hp);
    }
    return hash;
}

struct RecordedRun
{
    LevelRun run;
    std::vector<std::uint64_t> ticks;
};

RecordedRun PlayRecorded(int episode, int level, bool reloadProfile)
{
    ForgetProfiles();
    RecordedRun recorded;
    recorded.run = Play(
        episode, level, false, true, [&](const TDMap& map) { recorded.ticks.push_back(TickDigest(map)); },
        reloadProfile);
    return recorded;
}

// The first tick whose digest differs, or -1 when every tick is the same.
long FirstDifference(const std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b)
{
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return long(i);
    return a.size() == b.size() ? -1 : long(common);
}

} // namespace

// The same start plays the same game tick by tick: once more from a fresh
// profile, and again from the profile read back from its file. The level is
// the last of the first episode, whose waves bring the most kinds of enemy.
TEST(TDBundledLevelSet, ALevelPlaysTheSameTickByTickFromTheSameStart)
{
    int levels = 0;
    {
        LevelGame g(LevelGame::kBundledData);
        levels = g.map->getEpisodeLevelsCount(0);
    }
    ASSERT_GT(levels, 0);
    const RecordedRun first = PlayRecorded(0, levels - 1, false);
    ASSERT_TRUE(first.run.won || first.run.lost);
    ASSERT_FALSE(first.ticks.empty());
    const struct
    {
        const char* name;
        RecordedRun run;
    } others[] = {{"again", PlayRecorded(0, levels - 1, false)},
                  {"after the profile was saved and read back", PlayRecorded(0, levels - 1, true)}};
    for (const auto& other : others) {
        SCOPED_TRACE(other.name);
        EXPECT_EQ(-1, FirstDifference(first.ticks, other.run.ticks))
            << "the first tick that differs, of " << first.ticks.size() << " and " << other.run.ticks.size();
        EXPECT_EQ(first.run.won, other.run.run.won);
        EXPECT_EQ(first.run.lives, other.run.run.lives);
        EXPECT_EQ(first.run.spent, other.run.run.spent);
        EXPECT_EQ(first.run.towers, other.run.run.towers);
        EXPECT_EQ(first.run.upgrades, other.run.run.upgrades);
    }
    ForgetProfiles();
}

// The first wave of the first level, on a fresh profile with the tutorial
// on, walks past the level's own archer and the tower the tutorial has the
// player build: both fire at it, and every enemy of the wave is hit.
TEST(TDBundledLevelSet, TheFirstWaveIsHitByTheLevelsArcherAndTheTutorialsTower)
{
    LevelGame g(LevelGame::kBundledData);
    TDMap& map = *g.map;
    StartTheFirstLevelWithTheTutorial(map);
    ASSERT_EQ(map.screenState, TDMap::kScreenPlaying);
    ASSERT_EQ(map.towers.size(), 1u);
    const TDTower* archer = map.towers[0];
    testing_draw::DrawRender screen;
    ASSERT_EQ(screen.Init(), 0);
    LevelRun run;
    NewcomerPlayer player(g, screen);
    const TDTower* tutorials = nullptr;
    std::set<const TDTower*> fired;
    // Each enemy's health when first seen, and whether it fell below it.
    std::map<const TDEnemy*, std::pair<float, bool>> hit;
    for (int frame = 0;
         frame < kMaxFrames && map.screenState == TDMap::kScreenPlaying && map.waveSet->completedWaves < 1; ++frame) {
        if (map.gameSpeed > 0.0f)
            map.gameSpeed = 1.0f;
        // Only what the tutorial asks for: no tower of the player's own.
        if (frame % kFramesPerLook == 0 && tutorials == nullptr)
            player.look(run);
        if (tutorials == nullptr && map.towers.size() > 1)
            tutorials = map.towers[1];
        map.update(td_test::kFrameStep);
        for (const TDBullet* bullet : map.bulletSet->bullets)
            fired.insert(bullet->tower);
        for (const TDEnemy* enemy : map.waveSet->enemies) {
            auto seen = hit.emplace(enemy, std::make_pair(enemy->hp, false)).first;
            seen->second.second = seen->second.second || enemy->hp < seen->second.first;
        }
    }
    ASSERT_NE(tutorials, nullptr);
    EXPECT_EQ(map.waveSet->completedWaves, 1);
    EXPECT_EQ(fired.count(archer), 1u) << "the level's archer fires at the first wave";
    EXPECT_EQ(fired.count(tutorials), 1u) << "the tutorial's tower fires at the first wave";
    ASSERT_GE(hit.size(), 4u);
    for (const auto& enemy : hit)
        EXPECT_TRUE(enemy.second.second) << "an enemy of the first wave went unharmed";
}
