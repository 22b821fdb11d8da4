// td-bench: what one frame costs through our engine (path A: the command
// stream and the OpenGL back end) against SDL's own 2D renderer (path B),
// the same frames drawn through both in alternation, A B A B, so that drift
// of the machine falls on both alike.
//
// The C library never trims the heap or maps big blocks of its own in this
// process: given back between scenes or frames, the memory had to be
// faulted in again by whichever path drew next, so the ratios followed the
// order. The order can still be turned round to check (--order ba).
//
//   td-bench                       every scene, both paths
//   td-bench --scene quads5000p4   only the scenes whose id contains the text
//   td-bench --frames 60           timed frames per path and scene
//   td-bench --order ba            B before A in each pair (default ab)
//   td-bench --pacing 8192:4       path A's replay paced every 8192
//                                  primitives, waiting with 4 fences out
//                                  (off: no pacing; see RenderOSX.h)
//   td-bench --only-a quads5000p1 --frames 100
//                                  path A alone, a fixed number of frames,
//                                  for valgrind --tool=callgrind
//                                  --collect-atstart=no: only those frames
//                                  are counted (--only-b: path B alone)
//
// Time per frame runs from the start of recording until the swap returns.
// "wall" is elapsed time, "cpu" the main thread's processor time (the
// software rasteriser's own threads excluded). "cpu split" parts the main
// thread's time at the hand-over to the driver: A's recording and replay,
// B's queueing and SDL_RenderPresent (which draws the queue and swaps).
// Both paths hand llvmpipe the same triangles, and its vertex work, triangle
// setup and binning run on the main thread inside the replay and the
// present, so "A replay / B" is as low as A/B cpu can go with a recording
// that cost nothing.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_TOGGLE_COLLECT() CALLGRIND_TOGGLE_COLLECT
#else
#define BENCH_TOGGLE_COLLECT() ((void)0)
#endif

#include "BenchAssets.h"
#include "BenchWindow.h"
#include "EnginePath.h"
#include "Pacing.h"
#include "Scene.h"
#include "SdlPath.h"
#include "sim/Clock.h"

#include "render/OpenGL/GLHeaders.h"

namespace {

constexpr int kDefaultFrames = 30;
constexpr int kWarmupFrames = 3;
constexpr double kMillisPerSecond = 1.0e3;
constexpr unsigned kTextGlyphs = 5000;
// The runtime's cap of live particles per emitter.
constexpr unsigned kParticles = 10000;

struct Options
{
    std::string filter;
    std::string onlyA;
    std::string onlyB;
    int frames = kDefaultFrames;
    bool list = false;
    bool bFirst = false;
    // Empty: the renderer's own pacing.
    std::string pacing;
};

struct Timing
{
    double wall;   // ms
    double cpu;    // ms
    double before; // ms of cpu before the hand-over to the driver
};

struct Stats
{
    double median, p25, p75;
};

Stats Summarise(std::vector<double> values)
{
    if (values.empty())
        return Stats{0.0, 0.0, 0.0};
    std::sort(values.begin(), values.end());
    auto at = [&values](double q) {
        const double pos = q * static_cast<double>(values.size() - 1);
        const size_t lo = static_cast<size_t>(pos);
        const size_t hi = std::min(lo + 1, values.size() - 1);
        const double t = pos - static_cast<double>(lo);
        return values[lo] * (1.0 - t) + values[hi] * t;
    };
    return Stats{at(0.5), at(0.25), at(0.75)};
}

// handOver() gives the path's thread cpu (s) at its last hand-over to the
// driver.
template <typename F, typename H>
Timing TimeFrame(F&& frame, H&& handOver, bool& ok)
{
    const double cpu0 = Cpu();
    const double wall0 = Wall();
    ok = frame() && ok;
    const double wall1 = Wall();
    const double cpu1 = Cpu();
    return Timing{(wall1 - wall0) * kMillisPerSecond, (cpu1 - cpu0) * kMillisPerSecond,
                  (handOver() - cpu0) * kMillisPerSecond};
}

double PeakMemoryMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB
}

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--scene" && hasValue)
            options.filter = argv[++i];
        else if (arg == "--only-a" && hasValue)
            options.onlyA = argv[++i];
        else if (arg == "--only-b" && hasValue)
            options.onlyB = argv[++i];
        else if (arg == "--frames" && hasValue)
            options.frames = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--pacing" && hasValue)
            options.pacing = argv[++i];
        else if (arg == "--list")
            options.list = true;
        else if (arg == "--order" && hasValue &&
                 (std::strcmp(argv[i + 1], "ab") == 0 || std::strcmp(argv[i + 1], "ba") == 0))
            options.bFirst = std::strcmp(argv[++i], "ba") == 0;
        else {
            std::fprintf(stderr, "usage: td-bench [--scene TEXT] [--frames N] [--order ab|ba] [--pacing off|N[:DEPTH]] "
                                 "[--only-a SCENE | --only-b SCENE] [--list]\n");
            return false;
        }
    }
    return true;
}

std::vector<Scene> MakeScenes()
{
    std::vector<Scene> scenes;
    for (unsigned count : {1000u, 5000u, 20000u})
        for (int pages : {1, kMaxPages})
            scenes.push_back(MakeQuadScene(count, pages));
    scenes.push_back(MakeTextScene(kTextGlyphs));
    scenes.push_back(MakeParticleScene(kParticles));
    return scenes;
}

// A private working folder for the generated images and descriptions, removed at exit.
class WorkFolder
{
public:
    WorkFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "td-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr && chdir(pattern.c_str()) == 0)
            mPath = pattern;
    }
    ~WorkFolder()
    {
        if (mPath.empty())
            return;
        std::error_code ignored;
        std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
        std::filesystem::remove_all(mPath, ignored);
    }
    bool IsReady() const { return !mPath.empty(); }

private:
    std::string mPath;
};

void PrintCounts(const Scene& scene, const DrawCounts& counts)
{
    const unsigned sceneChanges = CountTextureChanges(scene.quads);
    // Batching works when every draw but the first follows a change of what
    // was submitted; a change of texture and of buffers at the same draw
    // counts once. The draw window may reorder the scene's quads, so the
    // scene's own order can have more texture changes than were submitted.
    const bool batched = counts.draws <= counts.changedDraws + 1;
    std::printf("  path A: %u GL draw calls per frame; %u changes between them (%u of texture, %u in the scene's "
                "own order; %u of other state); draws <= changes + 1: %s\n",
                counts.draws, counts.changedDraws, counts.textureChanges, sceneChanges, counts.stateChanges,
                batched ? "yes" : "NO");
}

const Scene* FindScene(const std::vector<Scene>& scenes, const std::string& id)
{
    for (const Scene& s : scenes)
        if (s.id == id)
            return &s;
    std::fprintf(stderr, "td-bench: no scene %s (see --list)\n", id.c_str());
    return nullptr;
}

// One path alone, a fixed number of frames after the warm-up; under
// callgrind only these frames are counted.
template <typename F>
bool RunOnePath(int frames, F&& frame)
{
    for (int i = 0; i < kWarmupFrames; ++i)
        frame();
    bool ok = true;
    BENCH_TOGGLE_COLLECT();
    for (int i = 0; i < frames; ++i)
        ok = frame() && ok;
    BENCH_TOGGLE_COLLECT();
    return ok;
}

int RunBoth(const Options& options, const std::vector<Scene>& scenes, EnginePath& engine, SdlPath& sdl,
            const BenchAssets& assets)
{
    bool allOk = true;
    for (const Scene& scene : scenes) {
        if (!options.filter.empty() && scene.id.find(options.filter) == std::string::npos)
            continue;
        std::printf("%s (%s)\n", scene.name.c_str(), scene.id.c_str());
        bool ok = true;
        engine.MakeCurrent();
        engine.Render().StartCounting(true);
        ok = engine.DrawFrame(scene, assets) == 0 && ok;
        const DrawCounts counts = engine.Render().GetCounts();
        if (scene.kind == SCENE_PARTICLES && engine.ParticlesDrawn() != scene.particles) {
            std::printf("  path A drew %u particles instead of %u\n", engine.ParticlesDrawn(), scene.particles);
            ok = false;
        }

        std::vector<double> wallA, wallB, cpuA, cpuB, beforeA, beforeB, afterA, afterB;
        auto frameA = [&] {
            engine.MakeCurrent();
            engine.Render().StartCounting(false);
            const Timing t = TimeFrame([&] { return engine.DrawFrame(scene, assets) == 0; },
                                       [&] { return engine.HandOverCpu(); }, ok);
            ok = engine.Render().GetCounts().draws == counts.draws && ok;
            return t;
        };
        auto frameB = [&] {
            sdl.MakeCurrent();
            return TimeFrame([&] { return sdl.DrawFrame(scene, assets); }, [&] { return sdl.HandOverCpu(); }, ok);
        };
        for (int i = 0; i < kWarmupFrames + options.frames; ++i) {
            Timing a{}, b{};
            if (options.bFirst) {
                b = frameB();
                a = frameA();
            } else {
                a = frameA();
                b = frameB();
            }
            if (i < kWarmupFrames)
                continue;
            wallA.push_back(a.wall);
            cpuA.push_back(a.cpu);
            beforeA.push_back(a.before);
            afterA.push_back(a.cpu - a.before);
            wallB.push_back(b.wall);
            cpuB.push_back(b.cpu);
            beforeB.push_back(b.before);
            afterB.push_back(b.cpu - b.before);
        }
        const Stats wa = Summarise(wallA), wb = Summarise(wallB), ca = Summarise(cpuA), cb = Summarise(cpuB);
        std::printf("  wall ms/frame  A %7.3f (IQR %7.3f-%7.3f)  B %7.3f (IQR %7.3f-%7.3f)  A/B %.2f\n", wa.median,
                    wa.p25, wa.p75, wb.median, wb.p25, wb.p75, wb.median > 0.0 ? wa.median / wb.median : 0.0);
        std::printf("  cpu  ms/frame  A %7.3f (IQR %7.3f-%7.3f)  B %7.3f (IQR %7.3f-%7.3f)  A/B %.2f\n", ca.median,
                    ca.p25, ca.p75, cb.median, cb.p25, cb.p75, cb.median > 0.0 ? ca.median / cb.median : 0.0);
        const double replayA = Summarise(afterA).median;
        std::printf("  cpu split      A recording %7.3f replay %7.3f  B queueing %7.3f present %7.3f  A replay / B "
                    "%.2f\n",
                    Summarise(beforeA).median, replayA, Summarise(beforeB).median, Summarise(afterB).median,
                    cb.median > 0.0 ? replayA / cb.median : 0.0);
        PrintCounts(scene, counts);
        std::printf("  peak memory %.1f MiB%s\n", PeakMemoryMiB(), ok ? "" : "  (a frame FAILED)");
        std::fflush(stdout);
        allOk = allOk && ok;
    }
    return allOk ? 0 : 1;
}

} // namespace

// Keeps every freed block in the heap: no trimming at the top, and no block
// mapped on its own (those go back to the system when freed).
void KeepTheHeap()
{
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_MMAP_MAX, 0);
}

int main(int argc, char** argv)
{
    KeepTheHeap();
    Options options;
    if (!ParseOptions(argc, argv, options))
        return 2;
    const std::vector<Scene> scenes = MakeScenes();
    if (options.list) {
        for (const Scene& s : scenes)
            std::printf("%-16s %6u  %s\n", s.id.c_str(), s.Primitives(), s.name.c_str());
        return 0;
    }

    WorkFolder folder;
    BenchAssets assets;
    if (!folder.IsReady() || assets.atlas.WriteFiles() != 0 || assets.font.WriteFiles() != 0 ||
        assets.particles.WriteFiles() != 0) {
        std::fprintf(stderr, "td-bench: cannot write the generated images\n");
        return 1;
    }
    BenchWindow window;
    if (!window.IsOpen()) {
        std::fprintf(stderr, "td-bench: no window: %s\n", SDL_GetError());
        return 1;
    }
    int status = 1;
    {
        EnginePath engine;
        const char* failed = nullptr;
        if (engine.Init(window) != 0)
            failed = "the engine's renderer";
        else if (assets.atlas.LoadImages(engine.Render()) != 0)
            failed = "the atlas images";
        else if (assets.font.Load(engine.Render()) != 0)
            failed = "the font";
        else if (assets.particles.Load(engine.Render(), kParticles) != 0)
            failed = "the particle effect";
        if (failed != nullptr) {
            std::fprintf(stderr, "td-bench: %s failed to load\n", failed);
            return 1;
        }
        if (!options.pacing.empty() && !SetPacing(engine.Render(), options.pacing)) {
            std::fprintf(stderr, "td-bench: --pacing takes off or PRIMITIVES[:DEPTH]\n");
            return 2;
        }
        SDL_version sdlVersion;
        SDL_GetVersion(&sdlVersion);
        std::printf("window %dx%d; OpenGL %s, %s; SDL %d.%d.%d; heap never trimmed; order %s; path A paced %s\n",
                    BenchWindow::kWidth, BenchWindow::kHeight, reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                    reinterpret_cast<const char*>(glGetString(GL_RENDERER)), sdlVersion.major, sdlVersion.minor,
                    sdlVersion.patch, options.bFirst ? "B A" : "A B", DescribePacing(engine.Render()).c_str());
        if (!options.onlyA.empty()) {
            const Scene* scene = FindScene(scenes, options.onlyA);
            if (scene == nullptr)
                return 2;
            engine.MakeCurrent();
            engine.Render().StartCounting(false);
            const bool ok = RunOnePath(options.frames, [&] { return engine.DrawFrame(*scene, assets) == 0; });
            const unsigned perFrame = engine.Render().GetCounts().draws / (kWarmupFrames + options.frames);
            std::printf("%s: %d frames of %u primitives through path A, %u GL draw calls per frame, peak memory "
                        "%.1f MiB%s\n",
                        scene->name.c_str(), options.frames, scene->Primitives(), perFrame, PeakMemoryMiB(),
                        ok ? "" : ", FAILED");
            status = ok ? 0 : 1;
        } else {
            const Scene* scene = options.onlyB.empty() ? nullptr : FindScene(scenes, options.onlyB);
            if (!options.onlyB.empty() && scene == nullptr)
                return 2;
            SdlPath sdl;
            if (!sdl.Init(window.GetNative(), assets)) {
                std::fprintf(stderr, "td-bench: no SDL OpenGL renderer: %s\n", SDL_GetError());
                return 1;
            }
            if (scene != nullptr) {
                sdl.MakeCurrent();
                const bool ok = RunOnePath(options.frames, [&] { return sdl.DrawFrame(*scene, assets); });
                std::printf("%s: %d frames of %u primitives through path B, peak memory %.1f MiB%s\n",
                            scene->name.c_str(), options.frames, scene->Primitives(), PeakMemoryMiB(),
                            ok ? "" : ", FAILED");
                status = ok ? 0 : 1;
            } else {
                status = RunBoth(options, scenes, engine, sdl, assets);
            }
        }
        engine.MakeCurrent();
        assets.particles.Unload();
        assets.font.Unload();
        assets.atlas.ReleaseImages();
    }
    return status;
}
