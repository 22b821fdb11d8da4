/*
 * Times the ambient particle effects and hands them to the map. load2 makes one timer per marker
 * for the episode current at that moment, update passes game time to each, and a timer that runs
 * out calls spawnFX, which appends a new emitter wrapper to map->ambientEffects. From there the
 * map advances, draws and deletes the wrapper, so reset removes only the timers.
 */
#include "td/map/TDMapFXs.h"

#include "td/data/LayoutImages.h"
#include "td/data/TDEmitterWrapper.h"
#include "td/map/TDMap.h"

#include "base/Log.h"
#include "base/StringConvert.h"
#include "file/ImageContainer.h"
#include "math/Random.h"
#include "render/ParticleEmitter.h"

namespace {

// The ambient effect of each episode.
struct EpisodeEffect
{
    const wchar_t* name;
    float maxInterval;
    bool looping;
};

const EpisodeEffect kEpisodeEffects[] = {
    {L"btfly", 0.0f, true},  {L"sh_snow", 0.0f, true},  {L"tr1", 30.0f, false},
    {L"bird", 30.0f, false}, {L"lava_3", 30.0f, false}, {L"fire_fly_2", 0.0f, true},
};
constexpr int kEpisodesWithEffects = sizeof(kEpisodeEffects) / sizeof(kEpisodeEffects[0]);

} // namespace

const wchar_t* const TDMapFXs::kMarkerFolder = L"fx";

TDMapFX::TDMapFX(const math::Point2<float>& where, int episode, TDMap* owner) : position(where), map(owner)
{
    // An episode outside 0 to 5 leaves the name empty and looping true, so the timer runs out
    // once, starts nothing and then rests.
    if (episode >= 0 && episode < kEpisodesWithEffects) {
        const EpisodeEffect& effect = kEpisodeEffects[episode];
        effectName = effect.name;
        maxInterval = effect.maxInterval;
        looping = effect.looping;
    }
    // Drawn even when the episode has no effect, so the shared random sequence advances equally
    // for each marker.
    firstDelay = kFirstDelayMin + kFirstDelaySpread * math::RandomUnit(0);
}

void TDMapFX::update(float dt)
{
    if (!started) {
        timer += dt;
        if (timer > firstDelay) {
            spawnFX();
            timer = 0.0f;
        }
        return;
    }
    if (looping)
        return;
    timer += dt;
    if (timer > interval) {
        spawnFX();
        // Lies between 20 and 30 seconds for the effects that play once.
        interval = math::RandomInterval(kMinInterval, maxInterval, 0);
        timer = 0.0f;
    }
}

void TDMapFX::spawnFX()
{
    // Set before the checks, so an effect that cannot start still leaves the first-delay phase.
    started = true;
    if (effectName.empty() || map == nullptr)
        return;
    TDEmitterWrapper* wrapper = new TDEmitterWrapper(base::WStringToString(effectName, base::SE_UTF8));
    if (wrapper->emitter == nullptr) {
        LOG_LINE(L"effect missing, nothing shown: %s") % effectName;
        delete wrapper;
        return;
    }
    wrapper->emitter->SetPosition(position, true);
    wrapper->emitter->SetLoop(looping ? render::ParticleEmitter::LOOP_REPEAT : render::ParticleEmitter::LOOP_ONCE);
    wrapper->emitter->SetState(render::ParticleEmitter::STATE_PLAYING);
    map->ambientEffects.push_back(wrapper);
}

TDMapFXs::TDMapFXs(TDMap* owner) : map(owner) {}

TDMapFXs::~TDMapFXs()
{
    reset();
}

void TDMapFXs::load2(file::ImageContainer* container)
{
    if (container == nullptr)
        return;
    // Effects are appended to those already held; call reset first when loading another level.
    const int episode = map != nullptr ? map->episodeIndex : 0;
    for (const td::LayoutImage& image : td::LayoutImages(*container, kMarkerFolder)) {
        const math::Rect<float>& at = image.info->mPixelRect;
        effects.push_back(new TDMapFX(math::Point2<float>(at.x, at.y), episode, map));
    }
}

void TDMapFXs::update(float dt)
{
    for (TDMapFX* effect : effects)
        effect->update(dt);
}

void TDMapFXs::reset()
{
    for (TDMapFX* effect : effects)
        delete effect;
    effects.clear();
}
