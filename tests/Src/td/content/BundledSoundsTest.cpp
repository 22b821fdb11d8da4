// The bundled sound sheet, its effects and the in-game music decode through
// the engine's audio back end and give every tag the game plays.
#include "TdTestSupport.h"

#include "base/Stream.h"
#include "file/FileUtils.h"
#include "sound/AudioDecoder.h"
#include "sound/AudioDevice.h"
#include "sound/Sound.h"
#include "sound/SoundSystem.h"
#include "td/data/CSVXMLAdaptor.h"
#include "td/data/SoundTags.h"
#include "td/units/TDDataLib.h"
#include "td/units/TDUnitProto.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

using td_test::U;
using td_test::W;

namespace {

constexpr unsigned kRate = 44100;
// Longest effect: the win and lose jingles.
constexpr float kLongestEffectSeconds = 4.0f;
// A decoded sample at or past this level was clipped before encoding.
constexpr float kClipped = 0.999f;
// Quietest peak that still carries a sound.
constexpr float kAudible = 0.1f;

// The level music of the first episode (and of every episode without its own).
const char* const kLevelMusic = "td/data/music/ingame.ogg";
// The second episode's own score, and the menus' tune.
const char* const kWinterMusic = "td/data/music/ingame2.ogg";
const char* const kMenuMusic = "td/data/music/main_menu.ogg";
constexpr float kShortestMusicSeconds = 60.0f;
constexpr float kLongestMusicSeconds = 120.0f;

// A whole binary file, found through the file manager as the game finds it.
std::string ReadData(const std::string& path)
{
    std::unique_ptr<base::Stream> stream = file::OpenDataStream(W(path));
    if (!stream)
        return std::string();
    std::string bytes(stream->GetSize(), '\0');
    if (stream->Read(bytes.data(), static_cast<unsigned>(bytes.size())) != bytes.size())
        return std::string();
    return bytes;
}

struct Measure
{
    float seconds = 0.0f;
    float peak = 0.0f;
};

Measure MeasureOf(const std::vector<float>& stereo)
{
    Measure m;
    m.seconds = static_cast<float>(stereo.size() / 2) / kRate;
    for (float v : stereo)
        m.peak = std::max(m.peak, std::fabs(v));
    return m;
}

// Tags the screens and the level map play, whatever the units.
const char* const kFixedTags[] = {"simple",       "context_in", "context_out", "buySpot",   "buildTower",
                                  "upgradeTower", "sellTower",  "winSound",    "loseSound", "spell0",
                                  "spell1",       "spell2",     "spell3",      "spell4",    "teleportEnemy"};

// Every prototype of one bundled unit sheet ("units", "towers" or "ammo"),
// top-level rows and their levels, as the level map's library reads them.
void ForEachProto(const char* sheet, const std::function<void(const TDUnitProto&)>& visit)
{
    tinyxml2::XMLDocument doc;
    tinyxml2::XMLElement* data = doc.NewElement("data");
    doc.InsertEndChild(data);
    tinyxml2::XMLElement* element = doc.NewElement(sheet);
    data->InsertEndChild(element);
    CSVXMLAdaptor adaptor;
    adaptor.loadFileElement(std::string("td/") + sheet + "_sheet.csv", element, &doc);
    TDDataLib lib(data);
    for (const TDUnitProto* proto : lib.protos) {
        visit(*proto);
        for (const TDUnitProto* level : proto->levels)
            visit(*level);
    }
}

std::vector<int> SheetIds(const char* sheet, bool withHitEffectOnly = false)
{
    std::vector<int> ids;
    ForEachProto(sheet, [&](const TDUnitProto& p) {
        if (!withHitEffectOnly || !p.onHit.empty())
            ids.push_back(p.id);
    });
    return ids;
}

// The tags the units of the bundled sheets play: each tower level's shot,
// each ammunition's hit (when it has a hit effect), each enemy's hit and
// death.
std::set<std::string> UnitTags()
{
    std::set<std::string> tags;
    for (int id : SheetIds("towers"))
        tags.insert("tower" + std::to_string(id) + "shot");
    for (int id : SheetIds("ammo", true))
        tags.insert("ammo" + std::to_string(id) + "hit");
    for (int id : SheetIds("units")) {
        tags.insert("enemy" + std::to_string(id) + "hit");
        tags.insert("enemy" + std::to_string(id) + "die");
    }
    return tags;
}

class BundledSounds : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The offline mixer: nothing reaches a sound card, samples still decode.
        device.Free();
        ASSERT_TRUE(device.Init(sound::kNoOutputDevice, kRate, 0));
    }
    void TearDown() override
    {
        delete r7::SoundTags::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        device.Free();
    }

    // The bundled resources are the working folder while the test runs.
    testing_support::InFolder mResources{TD_RESOURCES_DIR};
    sound::AudioDevice& device = sound::AudioDevice::Instance();
};

} // namespace

TEST_F(BundledSounds, EveryRowOfTheSheetDecodesToAShortUnclippedSound)
{
    r7::SoundTags* tags = r7::SoundTags::Instance();
    ASSERT_EQ(tags->loadConfig(r7::SoundTags::kSoundSheet), 1);
    tags->loadLevelSounds();
    ASSERT_FALSE(tags->getTags().empty());

    std::set<std::string> present;
    for (const r7::SoundTag* row : tags->getTags()) {
        const std::string tag = U(row->tag);
        SCOPED_TRACE(tag + " " + U(row->fileName));
        present.insert(tag);
        // The engine made a playable sound of the row.
        ASSERT_NE(row->sound, nullptr);
        EXPECT_NE(row->sound->GetChannel(), 0u);

        const std::string bytes = ReadData(r7::SoundTags::kSoundFolder + U(row->fileName));
        std::vector<float> stereo;
        ASSERT_TRUE(sound::DecodeSample(bytes.data(), bytes.size(), kRate, stereo));
        const Measure m = MeasureOf(stereo);
        EXPECT_GT(m.seconds, 0.02f);
        EXPECT_LT(m.seconds, kLongestEffectSeconds);
        EXPECT_LT(m.peak, kClipped);
        EXPECT_GT(m.peak, kAudible);
    }

    std::set<std::string> wanted(std::begin(kFixedTags), std::end(kFixedTags));
    const std::set<std::string> units = UnitTags();
    // At least the archer, its arrow and one enemy.
    EXPECT_GE(units.size(), 4u);
    wanted.insert(units.begin(), units.end());
    for (const std::string& tag : wanted)
        EXPECT_EQ(present.count(tag), 1u) << tag << " has no sound";
}

TEST_F(BundledSounds, EveryEnemyKindHasAHitAndADeathOfItsOwn)
{
    r7::SoundTags* tags = r7::SoundTags::Instance();
    ASSERT_EQ(tags->loadConfig(r7::SoundTags::kSoundSheet), 1);
    const auto fileOf = [&](const std::string& tag) {
        for (const r7::SoundTag* row : tags->getTags())
            if (U(row->tag) == tag)
                return U(row->fileName);
        return std::string();
    };
    // The kinds by their sprite folders, as the units sheet gives them.
    std::map<std::string, std::pair<std::string, std::string>> kinds;
    ForEachProto("units", [&](const TDUnitProto& proto) {
        SCOPED_TRACE(proto.psd);
        const std::string hit = fileOf("enemy" + std::to_string(proto.id) + "hit");
        const std::string death = fileOf("enemy" + std::to_string(proto.id) + "die");
        EXPECT_FALSE(hit.empty());
        EXPECT_NE(hit, death);
        const auto known = kinds.emplace(proto.psd, std::make_pair(hit, death));
        // Enemies of one kind sound alike.
        EXPECT_EQ(known.first->second, std::make_pair(hit, death));
    });
    ASSERT_GE(kinds.size(), 10u);
    // No two kinds share a sound, nor sounds of the same bytes.
    std::map<std::string, std::string> bytesOf;
    for (const auto& kind : kinds)
        for (const std::string& file : {kind.second.first, kind.second.second}) {
            const std::string bytes = ReadData(r7::SoundTags::kSoundFolder + file);
            ASSERT_FALSE(bytes.empty()) << file;
            EXPECT_TRUE(bytesOf.emplace(bytes, file).second) << file << " sounds as " << bytesOf[bytes];
        }
    EXPECT_EQ(bytesOf.size(), 2 * kinds.size());
}

namespace {

// A track of a minute or two, stereo, unclipped, that plays again from its
// start without a click.
void ExpectALongSeamlessLoop(const std::string& bytes)
{
    ASSERT_FALSE(bytes.empty());

    struct Memory
    {
        const std::string* bytes;
        std::uint64_t pos = 0;
    } memory{&bytes};
    const sound::FileProcs procs = {
        [](void*) {},
        [](void* user) -> std::uint64_t { return static_cast<Memory*>(user)->bytes->size(); },
        [](void* buffer, std::uint32_t length, void* user) -> std::uint32_t {
            auto* m = static_cast<Memory*>(user);
            const std::uint64_t n = std::min<std::uint64_t>(length, m->bytes->size() - m->pos);
            std::copy_n(m->bytes->data() + m->pos, n, static_cast<char*>(buffer));
            m->pos += n;
            return static_cast<std::uint32_t>(n);
        },
        [](std::uint64_t offset, void* user) {
            auto* m = static_cast<Memory*>(user);
            if (offset > m->bytes->size())
                return false;
            m->pos = offset;
            return true;
        },
    };
    std::unique_ptr<sound::VorbisStream> stream = sound::VorbisStream::Open(procs, &memory, kRate);
    ASSERT_NE(stream, nullptr);
    std::vector<float> stereo;
    while (stream->Decode(kRate, stereo)) {
    }
    const Measure m = MeasureOf(stereo);
    EXPECT_GE(m.seconds, kShortestMusicSeconds);
    EXPECT_LE(m.seconds, kLongestMusicSeconds);
    EXPECT_LT(m.peak, kClipped);
    EXPECT_GT(m.peak, kAudible);

    // Played again from its start, the track goes on as smoothly as it does
    // between any two of its frames: no click at the seam.
    ASSERT_GE(stereo.size(), 4u);
    float largestStep = 0.0f;
    for (size_t i = 2; i < stereo.size(); ++i)
        largestStep = std::max(largestStep, std::fabs(stereo[i] - stereo[i - 2]));
    for (size_t channel = 0; channel < 2; ++channel) {
        SCOPED_TRACE(channel);
        const float seam = std::fabs(stereo[channel] - stereo[stereo.size() - 2 + channel]);
        EXPECT_LT(seam, largestStep * 0.5f);
    }
}

} // namespace

TEST_F(BundledSounds, EveryMusicIsALongSeamlessStereoLoopThatStreams)
{
    // The levels' of each episode and the menus'.
    for (const char* music : {kLevelMusic, kWinterMusic, kMenuMusic}) {
        SCOPED_TRACE(music);
        ExpectALongSeamlessLoop(ReadData(music));
    }
    // The sound system streams it under the name the level start asks for.
    SoundSystem* system = SoundSystem::Instance();
    system->PlayMusic(kLevelMusic);
    EXPECT_NE(system->GetMusicStream(), 0u);
    EXPECT_EQ(system->GetCurrentMusic(), kLevelMusic);
}
