// Sound samples found by name and loaded through the file manager, and one
// sound's channel: play, pause, volume slides, pan, notifications, and the
// channel given back when the sound goes.
#include "sound/Sound.h"
#include "LogCapture.h"
#include "Resource/ResourceManager.h"
#include "Resource/ResourceSound.h"

#include "SoundWorld.h"

#include <cstdio>
#include <memory>
#include <thread>

using namespace sound_test;
using sound::Handle;

namespace {

// The thread is noted inside each callback, so a test can tell where the notification was
// delivered, not just that it came.
struct Heard : SoundListener
{
    std::vector<Sound*> ends, fades;
    std::vector<std::thread::id> threads;
    void OnSoundPlayEnd(Sound* s) override
    {
        ends.push_back(s);
        threads.push_back(std::this_thread::get_id());
    }
    void OnSoundFadeEnd(Sound* s) override
    {
        fades.push_back(s);
        threads.push_back(std::this_thread::get_id());
    }
};

using SoundTest = SoundWorld;

std::unique_ptr<Sound> Make(const std::string& name)
{
    return std::unique_ptr<Sound>(SoundSystem::Instance()->CreateSound(name));
}

// Frames the sound plays before it stops.
std::uint64_t Length(sound::AudioDevice& dev, Sound& s)
{
    // Play starts from the beginning, so the count is the full length whatever was heard before.
    // The limit of ten seconds ends the count for a sound that does not stop.
    s.Play();
    return PlayedFrames(dev, s.GetChannel(), 10 * kRate);
}

} // namespace

TEST_F(SoundTest, NameTriedAsItStandsThenOggThenWav)
{
    const std::string ogg = Fixture("tone_32k_mono.ogg"); // 33075 frames here
    const std::string wav = Fixture("tone_22k_mono.wav"); // 22050 frames here
    // The two fixtures differ in length, 0.75 s and 0.5 s, so the number of frames played tells
    // which of a row's files was loaded.
    const struct
    {
        const char* name;
        std::vector<std::pair<std::string, const std::string*>> files;
        std::uint64_t frames;
    } table[] = {
        {"snd/bare", {{"snd/bare", &wav}, {"snd/bare.ogg", &ogg}}, 22050},
        {"snd/both", {{"snd/both.wav", &wav}, {"snd/both.ogg", &ogg}}, 33075},
        {"snd/wavonly", {{"snd/wavonly.wav", &wav}}, 22050},
        {"snd/named.ogg", {{"snd/named.ogg", &ogg}, {"snd/named.ogg.wav", &wav}}, 33075},
    };
    for (const auto& row : table) {
        // ASSERT returns from the function it stands in. Inside this lambda it gives up one row
        // only, and the later rows still run.
        [&] {
            for (const auto& file : row.files)
                ASSERT_TRUE(testing_support::WriteFile(file.first, *file.second));
            std::unique_ptr<Sound> s = Make(row.name);
            ASSERT_NE(s->GetChannel(), 0u) << row.name;
            EXPECT_EQ(Length(dev, *s), row.frames) << row.name;
        }();
    }
    // Names are exact: another case is another file.
    EXPECT_EQ(Make("snd/BOTH")->GetChannel(), 0u);
}

TEST_F(SoundTest, MissingFileIsTriedAgainAndUndecodableDataIsSilent)
{
    // A file left by an earlier run would make the first load succeed.
    std::remove("snd/late.wav");
    std::unique_ptr<Sound> early = Make("snd/late");
    EXPECT_EQ(early->GetChannel(), 0u);
    auto& table = resource::ResourceManager::Instance()->GetResMap<resource::ResourceSound>();
    // The entry exists although nothing was loaded, because the silent sound holds the resource.
    ASSERT_EQ(table.count(L"snd/late"), 1u);
    EXPECT_FALSE(table[L"snd/late"].first->IsLoaded());
    // A silent sound does nothing, whatever it is asked.
    early->Play();
    early->SetVolume(0.5f, 1.0f);
    early->SetListener(nullptr);
    EXPECT_FALSE(early->IsPlaying());
    // The volume set above was not stored: without a channel there is nothing to read it from.
    EXPECT_EQ(early->GetVolume(), 0.0f);

    // The same resource, still held by the first sound, loads once the file is there.
    ASSERT_TRUE(testing_support::WriteFile("snd/late.wav", ToneWav(441, 0.5)));
    std::unique_ptr<Sound> later = Make("snd/late");
    EXPECT_NE(later->GetChannel(), 0u);
    EXPECT_TRUE(table[L"snd/late"].first->IsLoaded());
    EXPECT_EQ(Length(dev, *later), 441u);

    ASSERT_TRUE(testing_support::WriteFile("snd/junk.ogg", std::string(500, 'x')));
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    log.clear();
    std::unique_ptr<Sound> junk = Make("snd/junk");
    // Silent as before, and named once.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(L"sound snd/junk.ogg refused, it stays silent: it is no Ogg Vorbis or WAV file"),
              std::wstring::npos);
    EXPECT_EQ(junk->GetChannel(), 0u);
    ASSERT_EQ(table.count(L"snd/junk"), 1u);
    // Unlike the missing file, data that does not decode counts as loaded, with sample handle 0.
    EXPECT_TRUE(table[L"snd/junk"].first->IsLoaded());
    EXPECT_EQ(table[L"snd/junk"].first->GetSampleHandle(), 0u);

    // The last sound of a name takes its resource with it.
    early.reset();
    // Both sounds share the entry of snd/late, so it can go only after this second one.
    later.reset();
    junk.reset();
    EXPECT_EQ(table.count(L"snd/late"), 0u);
    EXPECT_EQ(table.count(L"snd/junk"), 0u);
}

TEST_F(SoundTest, AnOggCutShortPlaysAsFarAsItDecodesAndIsNamedOnce)
{
    const std::string whole = Fixture("music_44k_stereo.ogg");
    const std::vector<std::size_t> pages = OggPageStarts(whole);
    ASSERT_GE(pages.size(), 3u);
    // Cut inside its last page.
    ASSERT_TRUE(testing_support::WriteFile("snd/cut.ogg", whole.substr(0, pages[pages.size() - 2] + 100)));
    ASSERT_TRUE(testing_support::WriteFile("snd/whole.ogg", whole));
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    log.clear();
    std::unique_ptr<Sound> complete = Make("snd/whole");
    EXPECT_TRUE(log.empty());
    std::unique_ptr<Sound> cut = Make("snd/cut");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(L"sound snd/cut.ogg is cut short: it plays as far as it decodes"), std::wstring::npos)
        << log[0];
    ASSERT_NE(cut->GetChannel(), 0u);
    // Both lengths are counted in mixed frames: the cut file must give some sound, but less than
    // the whole one.
    const std::uint64_t played = Length(dev, *cut);
    EXPECT_GT(played, 0u);
    EXPECT_LT(played, Length(dev, *complete));
}

TEST_F(SoundTest, PlayRestartsAndStopPauses)
{
    std::unique_ptr<Sound> s = Make(kTone);
    s->Play();
    Run(0.05);
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    // Stop leaves the channel paused, not ended, which is why the next Play has to go back to the
    // beginning by itself.
    EXPECT_EQ(dev.ChannelIsActive(s->GetChannel()), sound::kActivePaused);
    Run(0.2);
    // Play after a pause and during play starts from the beginning.
    EXPECT_EQ(Length(dev, *s), kToneFrames);
    s->Play();
    Run(0.05);
    // About 2205 frames were already heard. Had Play merely gone on, the count would be short by
    // that many.
    EXPECT_EQ(Length(dev, *s), kToneFrames);
}

TEST_F(SoundTest, VolumeAtOnceOrSlidingAndPan)
{
    // Two seconds outlast all the runs below, and a peak of 1.0 lets a block's level be read
    // directly as the volume.
    ASSERT_TRUE(testing_support::WriteFile("snd/long.wav", ToneWav(2 * kRate, 1.0)));
    std::unique_ptr<Sound> s = Make("snd/long");
    Heard heard;
    s->SetListener(&heard);
    s->SetVolume(0.7f, 0.0f);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.7f);
    s->Play();
    s->SetVolume(0.1f, 0.5f); // 500 ms from 0.7
    Run(0.25);
    // Half of the 500 ms has passed: 0.7 - 0.6 * 0.5 = 0.4.
    EXPECT_NEAR(s->GetVolume(), 0.4f, 0.01f);
    EXPECT_TRUE(heard.fades.empty());
    Run(0.25);
    EXPECT_FLOAT_EQ(s->GetVolume(), 0.1f);
    // Only the slide is notified. The volume set at once before it gave no fade end, as the empty
    // list half way showed.
    ASSERT_EQ(heard.fades.size(), 1u);
    EXPECT_EQ(heard.fades[0], s.get());

    s->SetVolume(0.5f, 0.0f);
    s->SetPan(-1.0f);
    const Block left = Loudest(Run(0.1));
    EXPECT_NEAR(left.left, 0.5f, 0.01f);
    // Exactly zero: full pan silences the far side, while the near side stays at the volume and is
    // not raised.
    EXPECT_EQ(left.right, 0.0f);
    s->SetPan(1.0f);
    const Block right = Loudest(Run(0.1));
    EXPECT_EQ(right.left, 0.0f);
    EXPECT_NEAR(right.right, 0.5f, 0.01f);
}

TEST_F(SoundTest, ListenerHearsEachEndOnceOnTheMainThread)
{
    std::unique_ptr<Sound> s = Make(kTone);
    Heard first, second;
    s->SetListener(&first);
    // A second listener replaces the first.
    s->SetListener(&second);
    s->Play();
    Run(0.2);
    EXPECT_TRUE(first.ends.empty());
    ASSERT_EQ(second.ends.size(), 1u);
    EXPECT_EQ(second.ends[0], s.get());
    for (const std::thread::id& t : second.threads)
        EXPECT_EQ(t, std::this_thread::get_id());

    s->SetListener(nullptr);
    s->Play();
    Run(0.2);
    // Still the one end from the first play. The second play ended with nobody listening.
    EXPECT_EQ(second.ends.size(), 1u);
}

TEST_F(SoundTest, DestroyedSoundGivesItsChannelBackAndHearsNothingMore)
{
    // Holds the sample for the whole loop. Without it each pass would drop the last user of the
    // resource, and no single sample would be put to the test.
    std::unique_ptr<Sound> keeper = Make(kTone);
    // More sounds, one after the other, than one sample has channels.
    constexpr int kMoreThanTheChannelLimit = 70000;
    Handle last = 0;
    for (int i = 0; i < kMoreThanTheChannelLimit; ++i) {
        // Made on the stack, so its channel is given back at the end of each pass. If channels
        // were kept, the sample would run out and the handle would become 0.
        Sound s(resource::ResourceManager::Instance()->Get<resource::ResourceSound>(L"snd/tone.wav"));
        last = s.GetChannel();
        ASSERT_NE(last, 0u) << i;
    }
    float v = 0.0f;
    // The handle of a destroyed sound no longer names a channel, so the device refuses it.
    EXPECT_FALSE(dev.ChannelGetAttribute(last, sound::kAttribVolume, &v));

    // An end already mixed but not yet handed over goes with its sound.
    Heard heard;
    auto s = Make(kTone);
    s->SetListener(&heard);
    s->Play();
    std::vector<float> out(2 * kRate);
    // One second is past the tone's end, so the notification is waiting when the sound is
    // destroyed, before the poll.
    dev.Mix(out.data(), kRate);
    s.reset();
    SoundSystem::Poll();
    EXPECT_TRUE(heard.ends.empty());
}

TEST(SoundSlide, WholeMillisecondsOfTheGivenTime)
{
    // A part of a millisecond is dropped, so 0.0004 s is 0. Times too long for 32 bits stop at the
    // largest value and do not wrap: 1e7 s would be 1e10 ms, above 4294967295.
    const struct
    {
        float seconds;
        std::uint32_t ms;
    } table[] = {
        {0.5f, 500u}, {0.7f, 700u}, {1.0f, 1000u}, {0.0004f, 0u}, {1e7f, 0xFFFFFFFFu}, {1e30f, 0xFFFFFFFFu},
    };
    for (const auto& row : table)
        EXPECT_EQ(Sound::SlideMilliseconds(row.seconds), row.ms) << row.seconds;
}
