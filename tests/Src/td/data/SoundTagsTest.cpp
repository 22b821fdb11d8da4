#include "TdTestSupport.h"

#include "file/Profiles.h"
#include "file/UserDataFileContainer.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "td/CurrentGame.h"
#include "td/data/SoundTags.h"
#include "td/map/TDMap.h"
#include "td/progress/TDProfile.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using td_test::FlatWav;
using td_test::U;
using td_test::WorkingFolder;

namespace {

// Sound files written below the sound folder of every test.
const char* const kSoundFiles[] = {"click.wav", "build.wav", "ab.wav", "first.wav", "second.wav", "tab\tname.wav"};

class SoundTagsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        file::UserDataFileContainer::Instance()->SetCurrentFolder(L"Vandel/KR-PV/");
        // The offline mixer: nothing reaches a sound card, channels still play.
        device.Free();
        ASSERT_TRUE(device.Init(sound::kNoOutputDevice, 44100, 0));
        for (const char* name : kSoundFiles)
            ASSERT_TRUE(wd.Write(std::string(r7::SoundTags::kSoundFolder) + name, FlatWav(4410)));
        // Tags play at the volumes of the map's profile.
        map = std::make_unique<TDMap>();
        game.setMap(map.get());
    }

    void TearDown() override
    {
        game.setMap(nullptr);
        map.reset();
        delete r7::SoundTags::sm_pInstance;
        delete SoundSystem::sm_pInstance;
        // The profiles document goes without its exit-time save.
        if (file::Profiles* p = file::Profiles::sm_pInstance) {
            delete p->mDocument;
            p->mDocument = nullptr;
            delete p;
        }
        device.Free();
    }

    r7::SoundTags& Load(const std::string& sheet)
    {
        EXPECT_TRUE(wd.Write("td/sounds_sheet.csv", sheet));
        r7::SoundTags* tags = r7::SoundTags::Instance();
        EXPECT_EQ(tags->loadConfig(r7::SoundTags::kSoundSheet), 1);
        return *tags;
    }

    const r7::SoundTag* Find(const std::wstring& tag)
    {
        for (const r7::SoundTag* record : r7::SoundTags::Instance()->getTags())
            if (record->tag == tag)
                return record;
        return nullptr;
    }

    // Sets a volume of the current profile without saving.
    void SetProfileVolume(const char* element, const char* value)
    {
        TDProfile view(L"");
        tinyxml2::XMLElement* profile = file::Profiles::Instance()->mCurrentProfile;
        ASSERT_NE(profile, nullptr);
        tinyxml2::XMLElement* e = profile->FirstChildElement(element);
        if (e == nullptr)
            e = profile->InsertNewChildElement(element);
        e->SetAttribute("v", value);
    }

    WorkingFolder wd;
    sound::AudioDevice& device = sound::AudioDevice::Instance();
    std::unique_ptr<TDMap> map;
    td_test::GameWithBoard game;
};

} // namespace

TEST_F(SoundTagsTest, SheetRowsBecomeTags)
{
    r7::SoundTags& tags = Load("\xEF\xBB\xBF"
                               "simple;click.wav;1;0\n"
                               "click sound; a b.wav;0,5;2;spare;more\n"
                               "\t#old;build.wav;1;0\n"
                               "\n  \n"
                               "tabbed;tab\tname.wav\n"
                               "nofile;\n"
                               "bare\n");
    // Group 2 is a level's: its sound waits for the level's sounds.
    struct Row
    {
        const char* tag;
        const char* file;
        bool sound;
        bool inLevel;
    };
    const Row rows[] = {
        {"simple", "click.wav", true, false},
        {"clicksound", "ab.wav", false, true},
        {"tabbed", "tab\tname.wav", true, false},
        {"nofile", "", false, false},
        {"bare", "", false, false},
    };
    ASSERT_EQ(tags.getTags().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].tag);
        const r7::SoundTag* record = tags.getTags()[i];
        EXPECT_EQ(U(record->tag), rows[i].tag);
        EXPECT_EQ(U(record->fileName), rows[i].file);
        EXPECT_EQ(record->sound != nullptr, rows[i].sound);
        EXPECT_EQ(record->inLevel, rows[i].inLevel);
    }
    EXPECT_TRUE(tags.playTag(L"clicksound"));
    ASSERT_NE(tags.getTags()[1]->sound, nullptr);
    EXPECT_TRUE(tags.getTags()[1]->sound->IsPlaying());
}

TEST_F(SoundTagsTest, PlayTagPlaysTheFirstRowWithAFileAtTheProfileVolume)
{
    r7::SoundTags& tags = Load("dup;;1;0\n"
                               "dup;first.wav;1;0\n"
                               "dup;second.wav;1;0\n"
                               "buildTower;build.wav;0.3;1\n");
    SetProfileVolume("sound", "0.25");
    const r7::SoundTag* first = tags.getTags()[1];
    const r7::SoundTag* second = tags.getTags()[2];
    EXPECT_TRUE(tags.playTag(L"dup"));
    EXPECT_TRUE(first->sound->IsPlaying());
    EXPECT_FLOAT_EQ(first->sound->GetVolume(), 0.25f);
    EXPECT_FALSE(second->sound->IsPlaying());

    // The row's own volume has no effect.
    SetProfileVolume("sound", "0.75");
    EXPECT_TRUE(tags.playTag(L"buildTower"));
    EXPECT_FLOAT_EQ(Find(L"buildTower")->sound->GetVolume(), 0.75f);

    EXPECT_FALSE(tags.playTag(L"BuildTower"));
    EXPECT_FALSE(tags.playTag(L"unknown"));
    EXPECT_FALSE(tags.playTag(L""));
}

// The profile view parses a volume text once; whatever changes the text
// (the options, a profile switch, a hand edit of the document) reaches the
// next sound played.
TEST_F(SoundTagsTest, EveryChangeOfTheSoundVolumeReachesTheNextSoundPlayed)
{
    r7::SoundTags& tags = Load("simple;click.wav\n");
    TDProfile* profile = map->profile;
    ASSERT_NE(profile, nullptr);
    struct Row
    {
        const char* change;
        std::function<void()> apply;
        float volume;
    };
    const Row rows[] = {
        {"the options", [&] { profile->setSoundVolume(0.25f); }, 0.25f},
        {"the options again", [&] { profile->setSoundVolume(0.75f); }, 0.75f},
        {"a new profile", [&] { profile->createProfile(L"Other"); }, 1.0f},
        {"the options there", [&] { profile->setSoundVolume(0.5f); }, 0.5f},
        {"another new profile", [&] { profile->selectProfile(L"Third"); }, 1.0f},
        {"a hand edit", [&] { SetProfileVolume("sound", "0.125"); }, 0.125f},
        {"the options to silence", [&] { profile->setSoundVolume(0.0f); }, 0.0f},
        {"back to the other", [&] { profile->selectProfile(L"Other"); }, 0.5f},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        row.apply();
        EXPECT_TRUE(tags.playTag(L"simple"));
        EXPECT_FLOAT_EQ(tags.getTags()[0]->sound->GetVolume(), row.volume);
    }
}

TEST_F(SoundTagsTest, ATagMadeFromAFormatAndAnIdPlaysItsRowAndIsFoundAnewInAReloadedSheet)
{
    r7::SoundTags& tags = Load("enemy3hit;;1;0\n"
                               "enemy3hit;first.wav;1;0\n"
                               "enemy4hit;second.wav;1;0\n");
    const wchar_t* const format = L"enemy%dhit";
    EXPECT_TRUE(tags.playTag(format, 3));
    ASSERT_NE(tags.getTags()[1]->sound, nullptr);
    EXPECT_TRUE(tags.getTags()[1]->sound->IsPlaying());
    EXPECT_FALSE(tags.getTags()[2]->sound->IsPlaying());
    EXPECT_FALSE(tags.playTag(format, 5));
    // Again, from what was made the first time.
    EXPECT_TRUE(tags.playTag(format, 3));
    EXPECT_FALSE(tags.playTag(format, 5));

    // A new sheet: the rows of the first are gone.
    Load("enemy5hit;click.wav;1;0\n");
    EXPECT_FALSE(tags.playTag(format, 3));
    EXPECT_TRUE(tags.playTag(format, 5));
    ASSERT_NE(tags.getTags()[0]->sound, nullptr);
    EXPECT_TRUE(tags.getTags()[0]->sound->IsPlaying());
}

// The row a made tag found stays the row when its sound goes and comes back
// with the level's sounds: played then, it makes the sound or plays the one
// loaded again, at the profile's volume of the moment.
TEST_F(SoundTagsTest, ATagMadeFromAFormatAndAnIdPlaysALevelsRowAfterItsSoundsWentAndCameBack)
{
    r7::SoundTags& tags = Load("ammo2001hit;first.wav;1;3\n");
    const wchar_t* const format = L"ammo%dhit";
    const r7::SoundTag* row = tags.getTags()[0];
    tags.loadLevelSounds();
    SetProfileVolume("sound", "0.5");
    EXPECT_TRUE(tags.playTag(format, 2001));
    ASSERT_NE(row->sound, nullptr);
    EXPECT_TRUE(row->sound->IsPlaying());
    row->sound->Stop();
    EXPECT_TRUE(tags.releaseLevelSounds());
    EXPECT_EQ(row->sound, nullptr);

    // Let go: made again as it is played.
    SetProfileVolume("sound", "0.25");
    EXPECT_TRUE(tags.playTag(format, 2001));
    ASSERT_NE(row->sound, nullptr);
    EXPECT_TRUE(row->sound->IsPlaying());
    EXPECT_FLOAT_EQ(row->sound->GetVolume(), 0.25f);
    row->sound->Stop();
    EXPECT_TRUE(tags.releaseLevelSounds());

    // Loaded again with the level.
    tags.loadLevelSounds();
    ASSERT_NE(row->sound, nullptr);
    EXPECT_FALSE(row->sound->IsPlaying());
    SetProfileVolume("sound", "0.75");
    EXPECT_TRUE(tags.playTag(format, 2001));
    EXPECT_TRUE(row->sound->IsPlaying());
    EXPECT_FLOAT_EQ(row->sound->GetVolume(), 0.75f);
    EXPECT_FALSE(tags.playTag(format, 2002));
}

TEST_F(SoundTagsTest, ProfileWithoutVolumePlaysAtFullVolume)
{
    r7::SoundTags& tags = Load("simple;click.wav\n");
    EXPECT_TRUE(tags.playTag(L"simple"));
    EXPECT_FLOAT_EQ(tags.getTags()[0]->sound->GetVolume(), 1.0f);
    // The missing element is added with its default, for the next save.
    const tinyxml2::XMLElement* sound = file::Profiles::Instance()->mCurrentProfile->FirstChildElement("sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_STREQ(sound->Attribute("v"), "1.000000");
    // An element without a value reads as silence.
    file::Profiles::Instance()->mCurrentProfile->FirstChildElement("sound")->DeleteAttribute("v");
    EXPECT_FLOAT_EQ(TDProfile(L"").getSoundVolume(), 0.0f);
}

TEST_F(SoundTagsTest, MissingSoundFileStillCountsAsPlayed)
{
    r7::SoundTags& tags = Load("lost;nowhere.wav\n"
                               "lostInLevel;nowhere.wav;1;7\n");
    ASSERT_EQ(tags.getTags().size(), 2u);
    // The interface's row at once, the level's row when played before its
    // level's sounds and when they load.
    for (int loaded = 0; loaded < 2; ++loaded) {
        for (const wchar_t* tag : {L"lost", L"lostInLevel"}) {
            SCOPED_TRACE(U(tag) + (loaded ? " loaded" : ""));
            EXPECT_TRUE(tags.playTag(tag));
            const Sound* sound = Find(tag)->sound;
            if (sound != nullptr) {
                EXPECT_EQ(sound->GetChannel(), 0u);
            }
        }
        tags.releaseLevelSounds();
        tags.loadLevelSounds();
    }
    EXPECT_TRUE(tags.releaseLevelSounds());
    EXPECT_EQ(Find(L"lostInLevel")->sound, nullptr);
}

// The menus hold only the interface's sounds: a level's rows (a group other
// than 0) make theirs when the level's sounds load, rows sharing a file
// included, and lose them again, but for one still playing, which goes once
// it has ended.
TEST_F(SoundTagsTest, ALevelsRowsHaveSoundsOnlyWhileTheLevelsSoundsAreLoaded)
{
    r7::SoundTags& tags = Load("simple;click.wav;1;0\n"
                               "buildTower;build.wav;1;1\n"
                               "tower1shot;first.wav;1;5\n"
                               "tower2shot;first.wav;1;5\n"
                               "old;second.wav\n");
    const auto made = [&] {
        std::string out;
        for (const r7::SoundTag* row : tags.getTags())
            if (row->sound != nullptr)
                out += (out.empty() ? "" : " ") + U(row->tag);
        return out;
    };
    EXPECT_EQ(made(), "simple old");

    tags.loadLevelSounds();
    EXPECT_EQ(made(), "simple buildTower tower1shot tower2shot old");
    for (const r7::SoundTag* row : tags.getTags()) {
        SCOPED_TRACE(U(row->tag));
        EXPECT_NE(row->sound->GetChannel(), 0u);
    }
    // Loading again makes nothing anew.
    const Sound* build = Find(L"buildTower")->sound;
    tags.loadLevelSounds();
    EXPECT_EQ(Find(L"buildTower")->sound, build);

    EXPECT_TRUE(tags.playTag(L"buildTower"));
    EXPECT_TRUE(tags.playTag(L"tower2shot"));
    Find(L"tower2shot")->sound->Stop();
    EXPECT_FALSE(tags.releaseLevelSounds());
    EXPECT_EQ(made(), "simple buildTower old");
    EXPECT_TRUE(Find(L"buildTower")->sound->IsPlaying());
    // A second of mixing ends the tenth of a second it lasts.
    std::vector<float> out(2 * 44100);
    device.Mix(out.data(), 44100);
    EXPECT_FALSE(Find(L"buildTower")->sound->IsPlaying());
    EXPECT_TRUE(tags.releaseLevelSounds());
    EXPECT_EQ(made(), "simple old");

    // Played before the level's sounds are loaded again: made then.
    EXPECT_TRUE(tags.playTag(L"tower1shot"));
    ASSERT_NE(Find(L"tower1shot")->sound, nullptr);
    EXPECT_TRUE(Find(L"tower1shot")->sound->IsPlaying());
    EXPECT_EQ(made(), "simple tower1shot old");
}

TEST_F(SoundTagsTest, CarriageReturnLineEndsKeepFileNamesWhole)
{
    r7::SoundTags& tags = Load("simple;click.wav\r\n"
                               "buildTower;build.wav;1;0;x\r\n"
                               "\r\n");
    ASSERT_EQ(tags.getTags().size(), 2u);
    EXPECT_EQ(U(tags.getTags()[0]->fileName), "click.wav");
    EXPECT_TRUE(tags.playTag(L"simple"));
    EXPECT_TRUE(tags.getTags()[0]->sound->IsPlaying());
}

TEST_F(SoundTagsTest, CommentsAndFilelessRowsMakeNoSound)
{
    // Nothing to make: the sound system is not even opened.
    r7::SoundTags& tags = Load("#old;click.wav;1;0\nempty;;1;0\n");
    EXPECT_EQ(SoundSystem::sm_pInstance, nullptr);
    EXPECT_FALSE(tags.playTag(L"#old"));
    EXPECT_FALSE(tags.playTag(L"empty"));
}

TEST_F(SoundTagsTest, LoadingReplacesTheTableAndAMissingSheetEmptiesIt)
{
    r7::SoundTags& tags = Load("simple;click.wav\n");
    ASSERT_TRUE(wd.Write("td/other.csv", "winSound;first.wav\n"));
    EXPECT_EQ(tags.loadConfig(L"td/other.csv"), 1);
    EXPECT_FALSE(tags.playTag(L"simple"));
    EXPECT_TRUE(tags.playTag(L"winSound"));

    EXPECT_EQ(tags.loadConfig(L"td/missing.csv"), 1);
    EXPECT_TRUE(tags.getTags().empty());
    EXPECT_FALSE(tags.playTag(L"winSound"));

    // A fresh table is empty until a sheet is loaded.
    delete r7::SoundTags::sm_pInstance;
    EXPECT_FALSE(r7::SoundTags::Instance()->playTag(L"simple"));
}

TEST_F(SoundTagsTest, PlayMusicMakesTheOnlyTrackAtTheProfileMusicVolume)
{
    const std::string track =
        testing_support::ReadFile(testing_support::SourceDir() + "/Src/td/data/fixtures/tone.ogg");
    ASSERT_FALSE(track.empty());
    ASSERT_TRUE(wd.Write("td/data/music/main_menu.ogg", track));
    SetProfileVolume("music", "0.5");
    r7::SoundTags::Instance()->playMusic(L"td/data/music/main_menu.ogg");
    SoundSystem* system = SoundSystem::sm_pInstance;
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetCurrentMusic(), "td/data/music/main_menu.ogg");
    EXPECT_FLOAT_EQ(system->GetMusicVolume(), 0.5f);
    EXPECT_TRUE(system->IsMusicPlaying());
}

TEST_F(SoundTagsTest, SoundsGoBeforeTheSoundSystemAtExit)
{
    Load("simple;click.wav\n");
    const std::vector<base::SingletoneBase*> depends = r7::SoundTags::Instance()->GetDependedList();
    ASSERT_EQ(depends.size(), 1u);
    EXPECT_EQ(depends[0], SoundSystem::sm_pInstance);
}

TEST_F(SoundTagsTest, BundledSheetPlaysEveryFixedTagFromABundledFile)
{
    const testing_support::InFolder resources(TD_RESOURCES_DIR);
    r7::SoundTags* tags = r7::SoundTags::Instance();
    tags->loadConfig(r7::SoundTags::kSoundSheet);
    for (const wchar_t* tag :
         {L"simple", L"buySpot", L"sellTower", L"winSound", L"loseSound", L"context_in", L"context_out", L"buildTower",
          L"upgradeTower", L"teleportEnemy", L"spell0", L"spell1", L"spell2", L"spell3", L"spell4"}) {
        SCOPED_TRACE(U(tag));
        EXPECT_TRUE(tags->playTag(tag));
        const r7::SoundTag* record = Find(tag);
        ASSERT_NE(record, nullptr);
        ASSERT_NE(record->sound, nullptr);
        EXPECT_TRUE(record->sound->IsPlaying());
    }
}
