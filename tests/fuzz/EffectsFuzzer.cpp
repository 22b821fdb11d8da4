// Our particle-effects file: read by the runtime, every folder walked and
// every emitter loaded, copied, started and run for a short while (moved,
// turned and interrupted on the way), its rendered particle lists read to
// the end.
#include "FuzzSupport.h"

#include "particles/EffectsRuntime.h"

#include <string>

namespace {

// Bounds of the walk and the run per input; the file itself is read whole.
const int kMaxFolderDepth = 8;
const unsigned kMaxEmittersRun = 16;
const int kUpdateSteps = 30;
const double kStepMilliseconds = 1000.0 / 60.0;
const int kInterruptFrom = 20;
const int kInterruptUntil = 24;

unsigned RunEmitter(particles::EffectsRuntime& runtime, particles::EmitterHandle proto)
{
    const particles::EmitterHandle emitter = runtime.DuplicateEmitter(proto);
    if (emitter == 0)
        return 0;
    runtime.EmitterToInterval1(emitter, 1.0f, nullptr);
    unsigned sum = 0;
    for (int step = 0; step < kUpdateSteps; ++step) {
        // The emitter wanders and turns, with and without its live
        // particles, and is interrupted for a while, as in the game.
        const float where[2] = {100.0f + 7.0f * step, 50.0f - 3.0f * step};
        const float turn = 37.0f * step;
        runtime.SetEmitterPositionMode(emitter, step % 10 < 5);
        runtime.SetEmitterPosition(emitter, where);
        runtime.SetEmitterDirection(emitter, &turn);
        runtime.SetInterrupt(emitter, step >= kInterruptFrom && step < kInterruptUntil);
        runtime.Update(emitter, kStepMilliseconds);
        particles::RenderedList list;
        for (runtime.CreateFirstRenderedParticlesList(emitter, &list); list.count;
             runtime.CreateNextRenderedParticlesList(&list)) {
            for (std::uint32_t i = 0; i < list.count; ++i) {
                particles::ParticleVertexes vertexes;
                runtime.GetNextParticleVertexes(&vertexes);
                sum = fuzz_support::Checksum(&vertexes, sizeof(vertexes), sum);
            }
        }
    }
    runtime.UnloadEmitter(emitter);
    return sum;
}

void Walk(particles::EffectsRuntime& runtime, particles::FileHandle file, const char* folder, int depth,
          unsigned& emittersRun)
{
    if (depth > kMaxFolderDepth || runtime.SetCurrentFolder(file, folder) != 0)
        return;
    particles::FindRecord record;
    for (const char* name = runtime.FindFirst(file, &record, particles::kFindFoldersAndEmitters); name;
         name = runtime.FindNext(file, &record)) {
        const std::string entry = name;
        if (!record.isEmitter) {
            Walk(runtime, file, entry.c_str(), depth + 1, emittersRun);
            continue;
        }
        const particles::EmitterHandle proto = runtime.LoadEmitter(file, entry.c_str());
        if (proto != 0 && emittersRun++ < kMaxEmittersRun)
            fuzz_support::Keep(RunEmitter(runtime, proto));
        runtime.UnloadEmitter(proto);
    }
    runtime.SetCurrentFolder(file, "..");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The runtime reads the file up to a zero byte.
    const std::string text(reinterpret_cast<const char*>(data), size);
    particles::EffectsRuntime runtime;
    const particles::FileHandle file = runtime.OpenFileInMemory(text.c_str());
    if (file < 1)
        return 0;
    runtime.GetFileName(file);
    runtime.HasTextures(file);
    const int atlases = runtime.GetStaticAtlasCount(file);
    for (int i = 0; i < atlases; ++i) {
        particles::StaticAtlas atlas;
        runtime.GetStaticAtlas(file, i, &atlas);
    }
    unsigned emittersRun = 0;
    Walk(runtime, file, "", 0, emittersRun);
    return 0;
}
