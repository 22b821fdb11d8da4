#include "BenchParticles.h"

#include <cmath>
#include <string>
#include <sys/stat.h>

#include "particles/Runtime.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"

#include "Atlas.h"
#include "BenchWindow.h"

namespace {

const char* const kParticleFolder = "fx";
const char* const kParticleImage = "dot.tga";
const char* const kEmitterName = "swarm";
// The runtime's own step; the emitter is run in it until full.
constexpr double kStepSeconds = 1.0 / 60.0;
constexpr int kMaxFillSteps = 600;

// Emits far more than the cap holds, each particle living long enough
// that the cap, not the rate, sets the count.
const char* const kEffects =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<effects version=\"1\" name=\"bench\">\n"
    "  <atlas file=\"dot.tga\" width=\"16\" height=\"16\"/>\n"
    "  <folder name=\"bench\">\n"
    "    <emitter name=\"swarm\" duration=\"1000\" loop=\"2\" random=\"0\">\n"
    "      <particles atlas=\"0\" intense=\"0\" rate=\"20000\" life=\"4000\" lifeVariation=\"500\"\n"
    "                 speed=\"90\" speedVariation=\"80\" direction=\"0\" spread=\"360\">\n"
    "        <size at=\"0\" value=\"6\"/>\n"
    "        <size at=\"1\" value=\"18\"/>\n"
    "        <color at=\"0\" value=\"255,240,160,255\"/>\n"
    "        <color at=\"1\" value=\"255,80,20,64\"/>\n"
    "      </particles>\n"
    "    </emitter>\n"
    "  </folder>\n"
    "</effects>\n";

unsigned LiveParticles(render::ParticleEmitter& emitter)
{
    particles::Runtime& runtime = particles::GetRuntime();
    unsigned total = 0;
    particles::RenderedList list;
    runtime.CreateFirstRenderedParticlesList(emitter.mHandle, &list);
    while (list.count != 0) {
        total += list.count;
        for (unsigned i = 0; i < list.count; ++i) {
            particles::ParticleVertexes skipped;
            runtime.GetNextParticleVertexes(&skipped);
        }
        runtime.CreateNextRenderedParticlesList(&list);
    }
    return total;
}

} // namespace

BenchParticles::BenchParticles() : mPixels(static_cast<size_t>(kParticleImageSize) * kParticleImageSize, 0u)
{
    const float centre = 0.5f * kParticleImageSize;
    for (int y = 0; y < kParticleImageSize; ++y)
        for (int x = 0; x < kParticleImageSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centre;
            const float dy = static_cast<float>(y) + 0.5f - centre;
            const float d = std::sqrt(dx * dx + dy * dy) / centre;
            const float a = d >= 1.0f ? 0.0f : (1.0f - d) * (1.0f - d);
            mPixels[static_cast<size_t>(y) * kParticleImageSize + x] =
                0x00FFFFFFu | static_cast<uint32_t>(a * 255.0f) << 24;
        }
}

BenchParticles::~BenchParticles() = default;

ZUResultEnum BenchParticles::WriteFiles()
{
    mkdir(kParticleFolder, 0700);
    const std::string folder = std::string(kParticleFolder) + "/";
    return WriteTga(folder + kParticleImage, kParticleImageSize, kParticleImageSize, mPixels) ? 0 : 1;
}

ZUResultEnum BenchParticles::Load(render::Render& render, unsigned count)
{
    render::ParticleSystem* system = render::ParticleSystem::Instance();
    system->mPathPrefix = std::string(kParticleFolder) + "/";
    system->LoadPTCFileFromMemory(kEffects, &render);
    mEmitter.reset(system->CreateEmitter(kEmitterName));
    if (!mEmitter || system->GetAtlas(0) == nullptr)
        return 1;
    mEmitter->SetPosition(math::Point2<float>(0.5f * BenchWindow::kWidth, 0.5f * BenchWindow::kHeight), false);
    mEmitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    for (int i = 0; i < kMaxFillSteps && LiveParticles(*mEmitter) < count; ++i)
        mEmitter->Update(kStepSeconds);
    return LiveParticles(*mEmitter) >= count ? 0 : 1;
}

void BenchParticles::Unload()
{
    mEmitter.reset();
    render::ParticleSystem::Instance()->Unload();
}
