// The bundled particle-effects file opens in our particle runtime through the
// engine's particle front end, as the main board loads it, and every effect
// the game starts by name plays the way the game plays it.
#include "TdTestSupport.h"

#include "../../../Core/render/DrawTestSupport.h"
#include "particles/Runtime.h"
#include "render/Image.h"
#include "render/ParticleEmitter.h"
#include "render/ParticleSystem.h"
#include "td/data/CSVXMLAdaptor.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

namespace {

// How the game plays an effect.
enum class Play
{
    Once,    // loop mode 0: it must end by itself
    Looping, // loop mode 1: it must go on
    AsLoaded // started without a loop mode, and kept for the whole level
};

struct GameEffect
{
    const char* name;
    Play play;
};

const GameEffect kGameEffects[] = {
    {"build", Play::Once},    {"upgrade", Play::Once},    {"damage_h", Play::Once},       {"mg_00", Play::Once},
    {"blow_bub", Play::Once}, {"hammer", Play::Looping},  {"t_line", Play::Looping},      {"portal_1", Play::Looping},
    {"btfly", Play::Looping}, {"active", Play::AsLoaded}, {"active_btn", Play::AsLoaded},
};

constexpr double kFrame = 1.0 / 60.0;
// A one-shot effect is over by then; a lasting one still shows.
constexpr double kOneShotSeconds = 3.0;
// A zone's effect dies down within this after its zone ends.
constexpr double kZoneTailSeconds = 1.5;
constexpr double kWatchSeconds = 12.0;
// No particle of an effect strays farther from where it was started.
constexpr float kReach = 400.0f;
const math::Point2<float> kAt(512.0f, 384.0f);

// The effect names of the bundled ammunition sheet (launch, trail and hit),
// each with the seconds its spell's zone lasts when it is a spell's cast
// effect over burning ground, a zone of damage over time or a zone that
// holds the enemies (the game stretches the effect to the zone's time), or
// 0.
std::map<std::string, double> AmmoEffects()
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* data = doc.NewElement("data");
    doc.InsertEndChild(data);
    tinyxml2::XMLElement* ammo = doc.NewElement("ammo");
    data->InsertEndChild(ammo);
    CSVXMLAdaptor adaptor;
    adaptor.loadFileElement("td/ammo_sheet.csv", ammo, &doc);
    TDDataLib lib(data);
    std::map<std::string, double> names;
    for (const TDUnitProto* proto : lib.protos) {
        for (const std::string* name : {&proto->onFire, &proto->onAmmo, &proto->onHit})
            if (!name->empty())
                names.emplace(*name, 0.0);
        if (!proto->onAmmo.empty() && (proto->firesplash || proto->dot || proto->hold))
            names[proto->onAmmo] = proto->speed;
    }
    return names;
}

struct Look
{
    unsigned particles = 0; // live now
    float reach = 0.0f;     // farthest corner from the start point
};

Look LookAt(const render::ParticleEmitter& emitter)
{
    particles::Runtime& runtime = particles::GetRuntime();
    Look look;
    particles::RenderedList list;
    for (runtime.CreateFirstRenderedParticlesList(emitter.mHandle, &list); list.count > 0;
         runtime.CreateNextRenderedParticlesList(&list)) {
        look.particles += list.count;
        for (std::uint32_t i = 0; i < list.count; ++i) {
            particles::ParticleVertexes quad;
            runtime.GetNextParticleVertexes(&quad);
            for (const auto& corner : quad.corners)
                look.reach = std::max(look.reach, std::hypot(corner.x - kAt.x, corner.y - kAt.y));
        }
    }
    return look;
}

class BundledEffects : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(r.Init(), 0);
        delete render::ParticleSystem::sm_pInstance;
        render::ParticleSystem* system = render::ParticleSystem::Instance();
        system->mPathPrefix = "td/fx/";
        system->LoadPTCFile("fx2.ptc", &r);
    }
    void TearDown() override
    {
        if (render::ParticleSystem* system = render::ParticleSystem::sm_pInstance) {
            system->Unload();
            delete system;
        }
    }

    // The bundled resources are the working folder while the test runs.
    testing_support::InFolder mResources{TD_RESOURCES_DIR};
    testing_draw::DrawRender r;
};

} // namespace

TEST_F(BundledEffects, FileOpensWithItsAtlasAndEveryEffectTheGameNames)
{
    render::ParticleSystem* system = render::ParticleSystem::Instance();
    ASSERT_FALSE(system->mEmitters.empty());
    ASSERT_FALSE(system->mAtlases.empty());
    for (size_t i = 0; i < system->mAtlases.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(system->GetAtlas(static_cast<unsigned>(i)), nullptr);
        EXPECT_GT(system->GetAtlas(static_cast<unsigned>(i))->mWidth, 0);
    }
    std::set<std::string> wanted;
    for (const auto& ammo : AmmoEffects())
        wanted.insert(ammo.first);
    // At least the arrow's hit.
    EXPECT_FALSE(wanted.empty());
    for (const GameEffect& effect : kGameEffects)
        wanted.insert(effect.name);
    for (const std::string& name : wanted) {
        std::unique_ptr<render::ParticleEmitter> emitter(system->CreateEmitter(name));
        EXPECT_NE(emitter, nullptr) << name;
    }
}

TEST_F(BundledEffects, EveryEffectPlaysAsTheGamePlaysItAndStaysInPlace)
{
    render::ParticleSystem* system = render::ParticleSystem::Instance();
    std::vector<GameEffect> effects(std::begin(kGameEffects), std::end(kGameEffects));
    const std::map<std::string, double> ammo = AmmoEffects();
    for (const auto& entry : ammo)
        effects.push_back({entry.first.c_str(), Play::Once});

    for (const GameEffect& effect : effects) {
        SCOPED_TRACE(effect.name);
        std::unique_ptr<render::ParticleEmitter> emitter(system->CreateEmitter(effect.name));
        ASSERT_NE(emitter, nullptr);
        emitter->SetPosition(kAt, true);
        if (effect.play == Play::Once)
            emitter->SetLoop(render::ParticleEmitter::LOOP_ONCE);
        if (effect.play == Play::Looping)
            emitter->SetLoop(render::ParticleEmitter::LOOP_REPEAT);
        emitter->SetState(render::ParticleEmitter::STATE_PLAYING);

        // A zone's effect shows the zone for as long as it acts, to its
        // last half second, and ends soon after it.
        const auto zone = ammo.find(effect.name);
        const double lasts = zone != ammo.end() ? zone->second : 0.0;
        unsigned most = 0;
        unsigned nearTheEnd = 0;
        float reach = 0.0f;
        double ended = -1.0;
        for (double t = 0.0; t < kWatchSeconds && ended < 0.0; t += kFrame) {
            emitter->Update(kFrame);
            if (emitter->GetState() == render::ParticleEmitter::STATE_STOPPED) {
                ended = t;
                break;
            }
            const Look look = LookAt(*emitter);
            most = std::max(most, look.particles);
            if (t >= lasts - 0.5 && t < lasts)
                nearTheEnd = std::max(nearTheEnd, look.particles);
            reach = std::max(reach, look.reach);
        }
        EXPECT_GT(most, 0u) << "never showed a particle";
        EXPECT_LT(reach, kReach);
        if (effect.play == Play::Once) {
            EXPECT_GE(ended, 0.0) << "never ended";
            EXPECT_LT(ended, std::max(kOneShotSeconds, lasts + kZoneTailSeconds));
            if (lasts > 0.0) {
                EXPECT_GT(nearTheEnd, 0u) << "gone before the end of its zone's " << lasts << " s";
            }
        } else {
            EXPECT_LT(ended, 0.0) << "ended after " << ended << " s";
            EXPECT_GT(LookAt(*emitter).particles, 0u);
        }
    }
}
