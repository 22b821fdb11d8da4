#pragma once
// Path A: our engine on the benchmark window. A frame is what the
// application's frame does with the renderer: begin the scene, clear, the
// scene's draws, end the scene, present, and the replay of the recorded
// stream, whose present swaps the buffers.
#include <memory>

#include "base/ZUResultEnum.h"

#include "CountingRender.h"

class AtlasSet;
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
    ZUResultEnum DrawFrame(const Scene& scene, const AtlasSet& atlas);

    CountingRender& Render() { return *mRender; }

private:
    // Everything up to the replay; kept out of line so that a profile
    // shows recording and replay apart.
    [[gnu::noinline]] ZUResultEnum RecordFrame(const Scene& scene, const AtlasSet& atlas);
    ZUResultEnum DrawQuads(const Scene& scene, const AtlasSet& atlas);

    std::unique_ptr<CountingRender> mRender;
};
