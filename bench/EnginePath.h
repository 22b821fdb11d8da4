#pragma once
// Path A: our engine on the benchmark window. A frame is what the
// application's frame does with the renderer: begin the scene, clear, the
// scene's draws through a drawing context, end the scene, present, and the
// replay of the recorded stream, whose present swaps the buffers.
#include <memory>

#include "base/ZUResultEnum.h"

#include "CountingRender.h"

struct BenchAssets;
class BenchWindow;
struct Scene;

class EnginePath
{
public:
    EnginePath();
    ~EnginePath();

    ZUResultEnum Init(BenchWindow& window);
    // Before the clock starts: the path's context becomes current.
    void MakeCurrent();
    ZUResultEnum DrawFrame(const Scene& scene, const BenchAssets& assets);

    CountingRender& Render() { return *mRender; }
    // The main thread's processor time (s) when the last frame's recording
    // ended and its replay began.
    double HandOverCpu() const { return mHandOverCpu; }
    // Particles the last frame drew.
    unsigned ParticlesDrawn() const { return mParticlesDrawn; }

private:
    // Everything up to the replay; kept out of line so that a profile
    // shows recording and replay apart.
    [[gnu::noinline]] ZUResultEnum RecordFrame(const Scene& scene, const BenchAssets& assets);

    std::unique_ptr<CountingRender> mRender;
    unsigned mParticlesDrawn = 0;
    double mHandOverCpu = 0.0;
};
