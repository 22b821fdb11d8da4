// The simulation benchmark: the bundled first level (--level N: another of
// the first episode) made heavy (500 enemies,
// 60 towers, 300 bullets in flight with their trails and hit effects) and
// played by the real main board on the OpenGL renderer. Prints the median
// and spread of TDMap::update per tick (elapsed; its processor time beside)
// and of the whole frame (update, record, replay and swap), the time from
// start to the main menu, the level load time and the peak memory.
// --helpers N sets the particle effects' helper threads (0: the main thread
// alone). --alternate N runs the measured ticks in turns of N with a frame, with
// nothing and with --evict MiB written between the ticks, and prints the
// update's median for each: what a frame costs the next update, against a
// plain eviction of the caches, under the same load.
// Built with the rest, run by scripts/simbench.sh; --smoke runs a few ticks
// for the test command, so that the program keeps working.
#include "CountingRender.h"
#include "Pacing.h"
#include "ToolWindow.h"
#include "sim/Clock.h"
#include "sim/Floors.h"

#include "td/Game.h"
#include "td/MainBoard.h"
#include "td/TMobShader.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/data/TDFrameEntry.h"
#include "td/map/TDMap.h"
#include "td/map/TDMapImage.h"
#include "td/map/TDPoints.h"
#include "td/map/TDScoreCounter.h"
#include "td/map/TDSpots.h"
#include "td/progress/TDProfile.h"
#include "td/progress/TDTutorial.h"
#include "td/screens/HUD.h"
#include "td/units/TDBullets.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDEnemy.h"
#include "td/units/TDTower.h"
#include "td/units/TDWaves.h"

#include "App/OSX/ApplicationOSX.h"
#include "App/OSX/TickSchedule.h"
#include "file/UserDataFileContainer.h"
#include "math/Random.h"
#include "particles/EffectsRuntime.h"
#include "render/Graphics.h"
#include "render/OpenGL/MacGLView.h"
#include "render/OpenGL/RenderOSX.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"
#include "sound/AudioDevice.h"

#include <tinyxml2.h>

// Under valgrind --tool=callgrind --collect-atstart=no only the measured
// ticks' updates are counted (scripts/simbench.sh --callgrind).
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define SIM_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define SIM_TOGGLE_COLLECT() ((void)0)
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr size_t kEnemies = 500;
constexpr size_t kBullets = 300;
constexpr int kTowerColumns = 10;
constexpr int kTowerRows = 6;
// Walkers, golems, wyverns (air), ogres, trolls and wolves: none of them
// drops, raises or summons others, so the count stays where it is put.
const int kEnemyUnits[] = {1, 2, 3, 4, 12, 16};
// The base of each tower family but the booster and the gold mine.
const int kTowerUnits[] = {10000, 20000, 30000, 60000};
// Nobody dies and nobody leaks the level away while it is measured.
constexpr float kEnemyHealth = 1.0e9f;
constexpr float kLives = 1.0e9f;

// Median and interquartile range of a sample, in milliseconds.
struct Spread
{
    double median = 0, q1 = 0, q3 = 0, max = 0;
};
Spread SpreadOf(std::vector<double> seconds)
{
    Spread s;
    if (seconds.empty())
        return s;
    std::sort(seconds.begin(), seconds.end());
    auto at = [&](double q) { return 1000.0 * seconds[size_t(q * double(seconds.size() - 1) + 0.5)]; };
    s.median = at(0.5);
    s.q1 = at(0.25);
    s.q3 = at(0.75);
    s.max = 1000.0 * seconds.back();
    return s;
}
void PrintSpread(const char* what, const std::vector<double>& seconds, double target)
{
    const Spread s = SpreadOf(seconds);
    std::printf("  %-28s median %7.3f ms  IQR %7.3f .. %7.3f  max %7.3f  (target %.0f ms: %s)\n", what, s.median, s.q1,
                s.q3, s.max, target, s.median <= target ? "met" : "MISSED");
}

long PeakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
// Resident now, from the second field of /proc/self/statm (pages).
long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}
// The target is 200 MB, read strictly: 200e6 bytes.
constexpr double kPeakTargetBytes = 200e6;

// The game's application object over the benchmark's own board and the
// caller's renderer.
class BenchGame : public Game
{
public:
    explicit BenchGame(render::Render& renderer)
    {
        mGameWindow = &board;
        mRender = &renderer;
    }
    // On every way out: everything that holds images goes while the
    // renderer lives, and the renderer stays the caller's (the
    // application's destructor would delete it).
    ~BenchGame() override
    {
        delete board.mMap;
        board.mMap = nullptr;
        board.setOverlayWindow(nullptr);
        board.setModalWindow(nullptr);
        mMobShader.Release();
        if (render::ParticleSystem* effects = render::ParticleSystem::sm_pInstance) {
            effects->Unload();
            delete effects;
        }
        mGameWindow = nullptr;
        mRender = nullptr;
    }
    GameWindow board;
};

// The level made heavy: spots of its own in a grid over the screen, the
// records of the enemies it sends.
class HeavyLevel
{
public:
    explicit HeavyLevel(TDMap& map) : mMap(map) {}

    bool BuildTowers()
    {
        // The level's own prebuilt tower goes: the grid holds them all.
        while (!mMap.towers.empty())
            mMap.sellTower(mMap.towers.back());
        mMap.scoreCounter->money = 100000000;
        for (int row = 0; row < kTowerRows; ++row)
            for (int column = 0; column < kTowerColumns; ++column) {
                const float x = 60.0f + float(column) * 100.0f;
                const float y = 110.0f + float(row) * 110.0f;
                const std::string xml = "<spot x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/>";
                tinyxml2::XMLDocument doc;
                doc.Parse(xml.c_str());
                mSpots.push_back(std::make_unique<TDMapSpot>(doc.RootElement()));
                mFrames.push_back(std::make_unique<TDFrameEntry>());
                TDFrameEntry* frame = mFrames.back().get();
                frame->rect = math::Rect<float>(x - 30.0f, y - 20.0f, 60.0f, 40.0f);
                frame->spot = mSpots.back().get();
                const int id = kTowerUnits[size_t(row * kTowerColumns + column) % std::size(kTowerUnits)];
                TDUnitProto* proto = mMap.dataLib->getProto(id);
                if (proto == nullptr || mMap.spawnTower2(proto, frame) == nullptr) {
                    std::fprintf(stderr, "td-simbench: tower %d could not be built\n", id);
                    return false;
                }
            }
        return true;
    }

    // Done outside the clock before each tick: at most one new enemy every
    // spacing ticks until there are kEnemies, bullets fired until kBullets
    // fly, and the level kept from ending.
    void TopUp(int tick, int spacing)
    {
        mMap.lives = kLives;
        std::vector<TDEnemy*>& enemies = mMap.waveSet->enemies;
        if (enemies.size() < kEnemies && tick % spacing == 0) {
            TDMobRec* mob = new TDMobRec(&mWave);
            mob->unitId = kEnemyUnits[mSent++ % std::size(kEnemyUnits)];
            mob->level = 1;
            mob->y = float(int(mSent % 9) * 16 - 64);
            mWave.mobs.push_back(mob);
            if (TDEnemy* enemy = mMap.spawnEnemy(mob, mMap.pointSet->getSpawner(0)))
                enemy->hp = kEnemyHealth;
        }
        for (TDEnemy* enemy : enemies)
            enemy->hp = std::max(enemy->hp, kEnemyHealth * 0.5f);
        std::vector<TDBullet*>& bullets = mMap.bulletSet->bullets;
        for (size_t tries = 0; bullets.size() < kBullets && tries < mMap.towers.size(); ++tries) {
            TDTower* tower = mMap.towers[mNextShooter++ % mMap.towers.size()];
            tower->fire();
        }
    }

private:
    TDMap& mMap;
    TDWaveProto mWave;
    size_t mSent = 0;
    size_t mNextShooter = 0;
    std::vector<std::unique_ptr<TDMapSpot>> mSpots;
    std::vector<std::unique_ptr<TDFrameEntry>> mFrames;
};

// The running effects of the shots (hits, launches, trails) and their live
// particles.
struct EffectCount
{
    size_t emitters = 0;
    size_t particles = 0;
};
EffectCount CountEffects(const TDMap& map)
{
    EffectCount c;
    const particles::EffectsRuntime& runtime = particles::EffectsRuntime::Instance();
    auto add = [&](const render::ParticleEmitter* emitter) {
        if (emitter == nullptr)
            return;
        ++c.emitters;
        c.particles += runtime.LiveParticles(emitter->mHandle);
    };
    for (const std::vector<TDEmitterWrapper*>* list : {&map.queuedEffects, &map.topEffects})
        for (const TDEmitterWrapper* effect : *list)
            add(effect->emitter);
    for (const TDBullet* bullet : map.bulletSet->bullets)
        add(bullet->trailEmitter);
    return c;
}

// Records a frame of the board and replays it; the swap is in the replay.
bool DrawFrame(render::Render& r, GameWindow& board)
{
    if (r.BeginScene() != 0)
        return false;
    {
        render::Graphics g(&r);
        g.Clear(render::CLEAR_COLOR, render::Color::Black, 1.0f, 0);
        board.PreDraw(&g, nullptr);
        board.PostDraw(&g, nullptr);
    }
    return r.EndScene() == 0 && r.Present() == 0 && r.ExecuteCommandsBuffer() == 0;
}

// The measured frames' drawing, in a function of its own so that a profiler
// can take them alone (valgrind --tool=callgrind
// --toggle-collect='*DrawMeasuredFrame*').
[[gnu::noinline]] bool DrawMeasuredFrame(render::Render& r, GameWindow& board)
{
    return DrawFrame(r, board);
}

struct Options
{
    int warmup = 1500;
    int ticks = 120;
    int spacing = 2;
    // Zero-based, of the first episode.
    int level = 0;
    // Where the counted frame's picture goes (a PPM); none when empty.
    std::string shot;
    // The measured ticks only update: for callgrind, where one frame of
    // the software rasteriser takes minutes.
    bool draw = true;
    // Empty: the renderer's own pacing (see bench/Pacing.h).
    std::string pacing;
    // Ticks per turn of --alternate; 0: a frame between every two ticks.
    int alternate = 0;
    int evictMiB = 256;
    // Helper threads for the particle effects; -1: the runtime's own choice.
    int helpers = -1;
};

// What comes between two measured ticks in a turn of --alternate, in turn.
enum class Between
{
    Frame,
    Nothing,
    Eviction
};
constexpr const char* kBetweenNames[] = {"a frame", "nothing", "MiB written"};
// The first ticks of a turn feel the turn before; they are left out.
constexpr int kChangeOverTicks = 5;

Between BetweenTicks(const Options& o, int tick)
{
    if (o.alternate <= 0)
        return o.draw ? Between::Frame : Between::Nothing;
    return Between((tick / o.alternate) % 3);
}

bool ParseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--smoke") {
            o.warmup = 20;
            o.ticks = 5;
        } else if (a == "--no-draw") {
            o.draw = false;
        } else if (a == "--warmup" && i + 1 < argc) {
            o.warmup = std::atoi(argv[++i]);
        } else if (a == "--spacing" && i + 1 < argc) {
            o.spacing = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--level" && i + 1 < argc) {
            o.level = std::atoi(argv[++i]) - 1;
        } else if (a == "--shot" && i + 1 < argc) {
            // Taken from the caller's folder: the run works in the data's.
            o.shot = argv[++i];
            char here[4096];
            if (o.shot[0] != '/' && getcwd(here, sizeof here) != nullptr)
                o.shot = std::string(here) + "/" + o.shot;
        } else if (a == "--pacing" && i + 1 < argc) {
            o.pacing = argv[++i];
        } else if (a == "--alternate" && i + 1 < argc) {
            o.alternate = std::max(kChangeOverTicks + 1, std::atoi(argv[++i]));
        } else if (a == "--evict" && i + 1 < argc) {
            o.evictMiB = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--helpers" && i + 1 < argc) {
            o.helpers = std::max(0, std::atoi(argv[++i]));
        } else if (a == "--ticks" && i + 1 < argc) {
            o.ticks = std::max(1, std::atoi(argv[++i]));
        } else {
            std::fprintf(stderr, "usage: td-simbench [--smoke] [--no-draw] [--level N] [--warmup TICKS] "
                                 "[--spacing TICKS] [--ticks TICKS] [--shot FILE.ppm] [--pacing off|N[:DEPTH]] "
                                 "[--alternate TICKS [--evict MIB]] [--helpers N]\n");
            return false;
        }
    }
    if (o.alternate > 0 && !o.draw) {
        std::fprintf(stderr, "td-simbench: --alternate draws frames in its turns; it goes without --no-draw\n");
        return false;
    }
    return true;
}

// The frame against this machine's floors, measured after it (the peak
// memory above is the game's): the fill floor for its fragments and the
// one-draw reference for its quads.
constexpr double kFillTarget = 1.5;
constexpr double kReferenceTarget = 1.2;
constexpr int kFloorFrames = 9;

bool PrintFloors(render::Render& renderer, const DrawCounts& counts, const Spread& cpu, const Spread& wall, int ticks)
{
    const int frames = std::clamp(ticks, 1, kFloorFrames);
    const double screen = double(kWidth) * double(kHeight);
    const unsigned layers = unsigned(std::max(1.0, std::ceil(double(counts.fragments) / screen)));
    const unsigned quads = unsigned(std::max<unsigned long long>(1, counts.triangles / 2));
    // Square quads of the frame's mean area.
    const float side = float(std::clamp(std::sqrt(double(counts.fragments) / double(quads)), 1.0, 256.0));
    FloorFrames floors(renderer, kWidth, kHeight);
    QuadFrameTimes fill, reference;
    if (!floors.Measure(layers, float(kWidth), float(kHeight), false, frames, fill) ||
        !floors.Measure(quads, side, side, true, frames, reference)) {
        std::fprintf(stderr, "td-simbench: the floors' frames failed\n");
        return false;
    }
    const double nsPerFragment = fill.wall * 1e6 / (double(layers) * screen);
    const double floorMs = nsPerFragment * double(counts.fragments) * 1e-6;
    const double fillRatio = floorMs > 0.0 ? wall.median / floorMs : 0.0;
    const double cpuRatio = reference.cpu > 0.0 ? cpu.median / reference.cpu : 0.0;
    std::printf("  floors, measured after the frames (medians of %d frames):\n", frames);
    std::printf("  %-28s %u full-screen layers of one blended texture: %.3f ms, %.3f ns per fragment; the frame's "
                "%.1f M fragments: %.3f ms\n",
                "fill floor", layers, fill.wall, nsPerFragment, double(counts.fragments) * 1e-6, floorMs);
    std::printf("  %-28s %u quads of %.0fx%.0f in one draw: cpu %.3f ms (recording %.3f), wall %.3f ms\n",
                "one-draw reference", quads, double(side), double(side), reference.cpu, reference.recordCpu,
                reference.wall);
    std::printf("  %-28s elapsed / fill floor %.2f (target %.1f: %s); cpu / one-draw reference %.2f (target %.1f: "
                "%s)\n",
                "whole frame against them", fillRatio, kFillTarget, fillRatio <= kFillTarget ? "met" : "MISSED",
                cpuRatio, kReferenceTarget, cpuRatio <= kReferenceTarget ? "met" : "MISSED");
    std::fflush(stdout);
    return true;
}

// The board started, the main menu, the first level made heavy and played;
// 0, or 1 when something on the way fails.
int Play(const Options& o, double start, double windowReady, double windowMiB, CountingRender& renderer)
{
    BenchGame game(renderer);
    game.mViewRect = math::Rect<float>(0.0f, 0.0f, float(kWidth), float(kHeight));
    renderer.GetShader<TMobShader>(TMobShader::kName, game.mMobShader);
    GameWindow& board = game.board;
    int result = 0;
    // The first screen: the board starts as the game starts it, and its
    // first frame is on the screen.
    if (board.Init() != 0 || board.mMap == nullptr) {
        std::fprintf(stderr, "td-simbench: the main board did not start\n");
        return 1;
    }
    const double boardReady = Wall();
    board.Update(app::kFrameStep);
    DrawFrame(renderer, board);
    const double firstScreen = Wall() - start;
    // The splash screens skipped, as a click on the last one does: the
    // main menu's first frame.
    TDMap& map = *board.mMap;
    map.hud->clearWindows();
    map.hud->doMainMenu();
    board.Update(app::kFrameStep);
    DrawFrame(renderer, board);
    const double mainMenu = Wall() - start;
    const double firstScreenPeak = double(PeakKiB()) / 1024.0;
    const double menuResident = double(ResidentKiB()) / 1024.0;

    // The level (the first unless --level says), without its tutorial,
    // timed on its own, after its episode's level select opened (which
    // loads the units' and towers' pictures).
    map.hud->clearWindows();
    map.profile->setTutorialEnabled(false);
    TDTutorial::Instance()->onProfileChange();
    map.gameMode = 1;
    map.episodeIndex = 0;
    map.levelIndex = o.level;
    const double selectStart = Wall();
    map.hud->doLevelSelect();
    board.Update(app::kFrameStep);
    DrawFrame(renderer, board);
    const double levelSelect = Wall() - selectStart;
    map.hud->clearWindows();
    // The level's unlock message closed, as its last "ok" does.
    auto closeUnlockMessage = [&map]() {
        if (map.screenState == TDMap::kScreenUnlockMessage) {
            map.hud->clearWindows();
            map.screenState = TDMap::kScreenPlaying;
            map.gameSpeed = 1;
        }
    };
    const double loadStart = Wall();
    map.loadLevel();
    const double load = Wall() - loadStart;
    closeUnlockMessage();
    // And once more, as a restart of the level loads it.
    const double againStart = Wall();
    map.loadLevel();
    const double loadAgain = Wall() - againStart;
    closeUnlockMessage();
    if (map.screenState != TDMap::kScreenPlaying) {
        std::fprintf(stderr, "td-simbench: level %d of the first episode did not start\n", o.level + 1);
        return 1;
    }

    HeavyLevel level(map);
    if (!level.BuildTowers())
        return 1;
    for (int tick = 0; tick < o.warmup; ++tick) {
        level.TopUp(tick, o.spacing);
        board.Update(app::kFrameStep);
    }

    // Drawn before the clock starts: the driver compiles its programs for
    // the level's state on a first draw.
    if (o.draw)
        DrawFrame(renderer, board);
    // The update's elapsed time, its main thread's processor time and every
    // thread's (the particle effects move on several).
    std::vector<double> updates, updatesCpu, updatesAllCpu, frameCpu, frameWall;
    // Per kind of what came before each update, for --alternate.
    std::vector<double> updatesAfter[3];
    std::vector<unsigned char> evicted(o.alternate > 0 ? size_t(o.evictMiB) << 20 : 0);
    KernelShare inUpdates, inFrames;
    int coreChanges = 0;
    double enemies = 0, bullets = 0, particles = 0, effects = 0, effectParticles = 0;
    for (int tick = 0; tick < o.ticks; ++tick) {
        level.TopUp(o.warmup + tick, o.spacing);
        enemies += double(map.waveSet->enemies.size());
        bullets += double(map.bulletSet->bullets.size());
        particles += double(map.particles.size());
        const EffectCount counted = CountEffects(map);
        effects += double(counted.emitters);
        effectParticles += double(counted.particles);
        const Between between = BetweenTicks(o, tick);
        const KernelShare kernel0 = KernelShare::Now();
        const int core0 = sched_getcpu();
        const double wall0 = Wall();
        const double cpu0 = Cpu();
        const double all0 = ProcessCpu();
        SIM_TOGGLE_COLLECT();
        board.Update(app::kFrameStep);
        SIM_TOGGLE_COLLECT();
        const double cpu1 = Cpu();
        const double all1 = ProcessCpu();
        const double wall1 = Wall();
        coreChanges += sched_getcpu() != core0;
        const KernelShare kernel1 = KernelShare::Now();
        inUpdates += kernel1 - kernel0;
        if (between == Between::Frame && !DrawMeasuredFrame(renderer, board)) {
            std::fprintf(stderr, "td-simbench: a frame failed\n");
            result = 1;
            break;
        }
        if (between == Between::Eviction)
            for (size_t at = 0; at < evicted.size(); at += 64)
                evicted[at] = static_cast<unsigned char>(evicted[at] + 1);
        inFrames += KernelShare::Now() - kernel1;
        // An update feels what came before it: the turn's kind from its
        // change-over on.
        if (o.alternate > 0 && tick % o.alternate >= kChangeOverTicks)
            updatesAfter[int(BetweenTicks(o, tick - 1))].push_back(wall1 - wall0);
        updates.push_back(wall1 - wall0);
        updatesCpu.push_back(cpu1 - cpu0);
        updatesAllCpu.push_back(all1 - all0);
        if (o.alternate == 0 || between == Between::Frame) {
            frameCpu.push_back(Cpu() - cpu0);
            frameWall.push_back(Wall() - wall0);
        }
    }
    // One more frame, untimed, counts the draw calls and what changes
    // between them.
    DrawCounts counts{};
    if (o.draw) {
        renderer.StartCounting(true);
        if (!o.shot.empty())
            renderer.ShootNextFrame(o.shot);
        board.Update(app::kFrameStep);
        DrawFrame(renderer, board);
        counts = renderer.GetCounts();
        renderer.StartCounting(false);
    }
    const double n = double(std::max(1, o.ticks));
    std::printf("td-simbench: level %d with %d towers; per measured tick on average %.0f enemies, "
                "%.0f bullets, %.0f effect particles of the map, %.0f effects (hits, shots, trails) with %.0f "
                "particles (%d ticks after %d of warm-up)\n",
                o.level + 1, int(map.towers.size()), enemies / n, bullets / n, particles / n, effects / n,
                effectParticles / n, o.ticks, o.warmup);
    std::printf("  GL draws per frame %u, after a change of texture %u, of other state (program, buffers, "
                "blend) %u; replay paced %s\n",
                counts.draws, counts.textureChanges, counts.stateChanges, DescribePacing(renderer).c_str());
    std::printf("  vertices per frame %llu, fragments %.1f M (%.1f M of additive draws)\n", counts.vertices,
                double(counts.fragments) * 1e-6, double(counts.additiveFragments) * 1e-6);
    PrintSpread("TDMap::update per tick", updates, 1.0);
    const Spread mainCpu = SpreadOf(updatesCpu);
    const Spread allCpu = SpreadOf(updatesAllCpu);
    std::printf("  %-28s median %7.3f ms  IQR %7.3f .. %7.3f  (the main thread's processor time)\n", "", mainCpu.median,
                mainCpu.q1, mainCpu.q3);
    std::printf("  %-28s median %7.3f ms  IQR %7.3f .. %7.3f  (every thread's: the effects move on %u helpers too)\n",
                "", allCpu.median, allCpu.q1, allCpu.q3, render::EmitterHelpers());
    std::printf("  processor time of the main thread (the rasteriser's threads are not in it):\n");
    auto printKernel = [n](const char* what, const KernelShare& k) {
        std::printf("  %-28s system %.3f ms, %.1f minor and %.1f major faults, %.2f voluntary and %.2f involuntary "
                    "switches\n",
                    what, 1000.0 * k.system / n, double(k.minorFaults) / n, double(k.majorFaults) / n,
                    double(k.voluntarySwitches) / n, double(k.involuntarySwitches) / n);
    };
    printKernel("  of it in the kernel", inUpdates);
    std::printf("  %-28s %d of %d updates\n", "  moved to another core", coreChanges, o.ticks);
    printKernel("  what came after it", inFrames);
    for (int kind = 0; kind < 3 && o.alternate > 0; ++kind) {
        const Spread s = SpreadOf(updatesAfter[kind]);
        std::printf("  update after %-15s median %7.3f ms  IQR %7.3f .. %7.3f  (%zu updates)\n",
                    kind == int(Between::Eviction) ? (std::to_string(o.evictMiB) + " " + kBetweenNames[kind]).c_str()
                                                   : kBetweenNames[kind],
                    s.median, s.q1, s.q3, updatesAfter[kind].size());
    }
    PrintSpread("whole frame (cpu)", frameCpu, 8.0);
    std::printf("  elapsed time:\n");
    PrintSpread("whole frame (wall)", frameWall, 8.0);
    std::printf("  %-28s %7.1f ms  (target 500 ms: %s; the splash screens skipped)\n", "start to the main menu",
                mainMenu * 1000.0, mainMenu <= 0.5 ? "met" : "MISSED");
    std::printf("  %-28s %7.1f ms window and OpenGL, %.1f ms the board's start, %.1f ms the first splash's "
                "frame, %.1f ms the menu's\n",
                "", (windowReady - start) * 1000.0, (boardReady - windowReady) * 1000.0,
                (start + firstScreen - boardReady) * 1000.0, (mainMenu - firstScreen) * 1000.0);
    std::printf("  %-28s %7.1f ms  (its first frame, the units' and towers' pictures loaded)\n", "level select opened",
                levelSelect * 1000.0);
    std::printf("  %-28s %7.1f ms  (target 100 ms: %s; %.1f ms loaded again)\n", "level load", load * 1000.0,
                load <= 0.1 ? "met" : "MISSED", loadAgain * 1000.0);
    const double peak = double(PeakKiB()) / 1024.0;
    std::printf("  %-28s %7.1f MiB (target 200 MB = %.1f MiB: %s; %.1f MiB at the main menu, %.1f MiB resident "
                "with the window and OpenGL alone)\n",
                "peak memory", peak, kPeakTargetBytes / 1048576.0,
                peak * 1048576.0 <= kPeakTargetBytes ? "met" : "MISSED", firstScreenPeak, windowMiB);
    std::printf("  %-28s %7.1f MiB resident\n", "at the main menu", menuResident);
    std::fflush(stdout);
    if (o.draw && result == 0 && !PrintFloors(renderer, counts, SpreadOf(frameCpu), SpreadOf(frameWall), o.ticks))
        result = 1;
    return result;
}

int Run(const Options& o, double start)
{
    if (o.helpers >= 0)
        render::SetEmitterHelpers(unsigned(o.helpers));
    ToolWindow window("td-simbench", kWidth, kHeight, false);
    if (!window.IsOpen()) {
        std::fprintf(stderr, "td-simbench: no window (%s)\n", SDL_GetError());
        return 1;
    }
    CountingRender renderer;
    render::RenderInitParam param;
    param.mWidth = kWidth;
    param.mHeight = kHeight;
    param.mBuildOrthoProjection = true;
    if (renderer.InitRender(window.AsAppWindow(), param) != 0) {
        std::fprintf(stderr, "td-simbench: no OpenGL renderer\n");
        return 1;
    }
    if (!o.pacing.empty() && !SetPacing(renderer, o.pacing)) {
        std::fprintf(stderr, "td-simbench: --pacing takes off or PRIMITIVES[:DEPTH]\n");
        return 2;
    }
    const double windowReady = Wall();
    const double windowMiB = double(ResidentKiB()) / 1024.0;
    // The offline mixer: the music and effects are mixed, nothing is heard.
    sound::AudioDevice::Instance().Init(sound::kNoOutputDevice, 44100, 0);
    math::RandomSeed() = 0;
    const int result = Play(o, start, windowReady, windowMiB, renderer);
    sound::AudioDevice::Instance().Free();
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    const double start = Wall();
    // As the game's platform start-up does.
    app::KeepBigBlocksMapped();
    Options options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    // A user-data folder of the run's own: no player's profile is read or
    // written. The bundled data is the working folder.
    char xdg[] = "/tmp/td-simbench.XXXXXX";
    if (mkdtemp(xdg) == nullptr || setenv("XDG_DATA_HOME", xdg, 1) != 0 || chdir(TD_RESOURCES_DIR) != 0) {
        std::perror("td-simbench");
        return 1;
    }
    file::UserDataFileContainer::Instance()->SetCurrentFolder(L"Vandel/KR-PV/");
    const int result = Run(options, start);
    const std::string cleanup = std::string("rm -rf '") + xdg + "'";
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "td-simbench: %s left behind\n", xdg);
    return result;
}
