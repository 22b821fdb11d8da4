// The sound system's rules over the offline mixer: fire-and-forget sounds
// and their volumes, music switched with a one-second fade-out, playlists,
// the music volume, and what is left when the system goes.
#include "sound/SoundSystem.h"
#include "LogCapture.h"
#include "Resource/ResourceManager.h"
#include "Resource/ResourceSound.h"

#include "SoundWorld.h"

#include <dirent.h>

#include <cstdlib>
#include <memory>
#include <set>

using namespace sound_test;
using sound::Handle;

namespace {

using SoundSystemTest = SoundWorld;

// One mix block, in seconds: the granularity of every time below.
constexpr double kBlock = 1.0 / 100;

// The music names current at each change, in order.
struct TrackLog
{
    // The two vectors run in parallel: starts[i] is the time at which names[i] was first seen.
    std::vector<std::string> names;
    std::vector<double> starts;
    // Only a name that differs from the last one is added, so a list going round shows as A, B, C,
    // A, B, while one track repeated shows as a single entry. Callers pass the end of a block, so
    // a start is known to about one block.
    void Note(const SoundSystem& s, double at)
    {
        if (names.empty() || names.back() != s.GetCurrentMusic()) {
            names.push_back(s.GetCurrentMusic());
            starts.push_back(at);
        }
    }
};

// Counts the directory entries of the process's open descriptors. The number includes "." and ".."
// and the descriptor opendir itself uses, so only the difference between two calls means anything.
int OpenFileCount()
{
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

} // namespace

TEST_F(SoundSystemTest, FireAndForgetPlaysAtTheSoundVolumeAndGoesAtItsEnd)
{
    SoundSystem& ss = System();
    ss.SetSoundVolume(0.5f);
    ss.PlaySound(kTone, 0.5f);
    ASSERT_EQ(ss.GetSounds().size(), 1u);
    const Block first = Loudest(Run(0.05));
    // The two volumes multiply: 0.5 of the system times 0.5 of the call leaves 0.25 of the tone's
    // peak.
    EXPECT_NEAR(first.left, kTonePeak * 0.25f, 0.01f);
    Run(0.1);
    EXPECT_TRUE(ss.GetSounds().empty());

    // A new sound volume overwrites every live sound's, its own factor lost.
    ss.SetSoundVolume(1.0f);
    ss.PlaySound(kTone, 0.5f);
    ss.PlaySound(kTone, 0.5f);
    ASSERT_EQ(ss.GetSounds().size(), 2u);
    // Both tones start in the same block, so their peaks add up: two times 1.0 * 0.5.
    EXPECT_NEAR(Loudest(Run(0.02)).left, 2 * kTonePeak * 0.5f, 0.02f);
    ss.SetSoundVolume(0.25f);
    // Each tone is now at 0.25 itself. Had its own factor of 0.5 been kept, the sum would be half
    // of this.
    EXPECT_NEAR(Loudest(Run(0.02)).left, 2 * kTonePeak * 0.25f, 0.02f);
    Run(0.1);
    EXPECT_TRUE(ss.GetSounds().empty());
}

TEST_F(SoundSystemTest, SoundsWithoutAChannelAreNotKept)
{
    SoundSystem& ss = System();
    ASSERT_TRUE(testing_support::WriteFile("snd/junk.wav", "RIFF....WAVEjunk"));
    // Repeated so that anything kept from a failed sound would pile up, in the list of sounds or
    // in the resource table checked below.
    for (int i = 0; i < 100; ++i) {
        ss.PlaySound("snd/missing", 1.0f);
        ss.PlaySound("snd/junk", 1.0f);
    }
    EXPECT_TRUE(ss.GetSounds().empty());
    auto& table = resource::ResourceManager::Instance()->GetResMap<resource::ResourceSound>();
    EXPECT_EQ(table.count(L"snd/missing"), 0u);
    EXPECT_EQ(table.count(L"snd/junk"), 0u);
}

TEST_F(SoundSystemTest, NotificationsArriveOnlyThroughPoll)
{
    SoundSystem& ss = System();
    ss.PlaySound(kTone, 1.0f);
    // Interleaved stereo takes two floats a frame, so this holds one second. Mix is given frames,
    // not floats.
    std::vector<float> out(2 * kRate);
    dev.Mix(out.data(), kRate); // past the sound's end, no poll
    // The mixer is past the end, but the sound stays listed until the notification is handed over.
    EXPECT_EQ(ss.GetSounds().size(), 1u);
    SoundSystem::Poll();
    EXPECT_TRUE(ss.GetSounds().empty());

    // Every call of the system hands over what is due before it acts.
    ss.PlaySound(kTone, 1.0f);
    dev.Mix(out.data(), kRate);
    ss.SetSoundVolume(0.5f);
    EXPECT_TRUE(ss.GetSounds().empty());
}

TEST_F(SoundSystemTest, MusicSwitchFadesTheOldTrackOutOverOneSecond)
{
    SoundSystem& ss = System();
    ss.PlayMusic(kLongTrack);
    EXPECT_EQ(ss.GetCurrentMusic(), kLongTrack);
    const Block playing = Loudest(Run(0.3));
    EXPECT_NEAR(playing.left, kTrackPeak, kMusicTolerance);
    EXPECT_NEAR(playing.right, kTrackPeak, kMusicTolerance);

    const double switchAt = Seconds();
    ss.PlayMusic(kTrackA);
    EXPECT_EQ(ss.GetCurrentMusic(), kLongTrack); // until the fade ends
    EXPECT_TRUE(ss.IsMusicPlaying());
    TrackLog log;
    std::vector<Block> fade;
    Run(1.3, [&](const Block& b) {
        log.Note(ss, b.end);
        // Asked after the switch could have happened in this block, so only blocks in which the
        // old track is still current are compared with the fade.
        if (ss.GetCurrentMusic() == kLongTrack)
            fade.push_back(b);
    });
    ASSERT_EQ(log.names, (std::vector<std::string>{kLongTrack, kTrackA}));
    EXPECT_NEAR(log.starts[1] - switchAt, SoundSystem::mMusicMixTime, 2 * kBlock);
    // Linear: half way through the fade, half the level.
    for (const Block& b : fade) {
        // The level expected at the end of the block: 0.25 s after the switch it is 0.75 of the
        // track's peak. The clamp below keeps a block that ends just after the fade from expecting
        // a negative level.
        const double expected = kTrackPeak * (1.0 - (b.end - switchAt) / SoundSystem::mMusicMixTime);
        EXPECT_NEAR(b.left, std::max(0.0, expected), kMusicTolerance) << b.end - switchAt;
    }
    // The new track at the full music volume, from its start: mono, 0.75 s.
    const Block next = Loudest(Run(0.2));
    EXPECT_NEAR(next.left, kTrackPeak, kMusicTolerance);
    // A mono file goes to both sides alike.
    EXPECT_NEAR(next.right, next.left, 1e-6f);
    bool ended = false;
    Run(0.75, [&](const Block& b) {
        if (!ended && !ss.IsMusicPlaying()) {
            ended = true;
            // Measured from the block where the new track became current, not from this Run: 33075
            // frames at 44100 are 0.75 s.
            EXPECT_NEAR(b.end - log.starts[1], kShortTrackFrames / double(kRate), 2 * kBlock);
        }
    });
    EXPECT_TRUE(ended);
}

TEST_F(SoundSystemTest, EmptyNameStopsAtOnceAndTheCurrentTrackIsKeptOrRestarted)
{
    SoundSystem& ss = System();
    ss.PlayMusic(kLongTrack);
    Run(0.1);
    ss.PlayMusic("");
    EXPECT_FALSE(ss.IsMusicPlaying());
    // Handle 0 stands for no stream.
    EXPECT_EQ(ss.GetMusicStream(), 0u);
    EXPECT_EQ(ss.GetCurrentMusic(), "");
    EXPECT_EQ(Loudest(Run(0.05)).left, 0.0f);

    // Asked again while it plays, the track goes on.
    ss.PlayMusic(kTrackA);
    const Handle stream = ss.GetMusicStream();
    const double start = Seconds();
    Run(0.4);
    ss.PlayMusic(kTrackA);
    // An unchanged handle shows that the stream was neither reopened nor replaced.
    EXPECT_EQ(ss.GetMusicStream(), stream);
    double end = 0.0;
    Run(1.0, [&](const Block& b) {
        // Zero means that no end was seen yet, so only the first silent block sets the time.
        if (end == 0.0 && !ss.IsMusicPlaying())
            end = b.end;
    });
    // Counted from the first request. A restart at 0.4 s would have moved the end from 0.75 s to
    // about 1.15 s.
    EXPECT_NEAR(end - start, kShortTrackFrames / double(kRate), 2 * kBlock);

    // Asked again once finished, it plays again from its beginning.
    ss.PlayMusic(kTrackA);
    EXPECT_TRUE(ss.IsMusicPlaying());
    const double again = Seconds();
    end = 0.0;
    Run(1.0, [&](const Block& b) {
        if (end == 0.0 && !ss.IsMusicPlaying())
            end = b.end;
    });
    EXPECT_NEAR(end - again, kShortTrackFrames / double(kRate), 2 * kBlock);
}

TEST_F(SoundSystemTest, PlaylistsLoopInOrder)
{
    SoundSystem& ss = System();
    const double track = kShortTrackFrames / double(kRate);
    const struct
    {
        std::vector<std::string> list;
        std::vector<std::string> heard;
    } table[] = {
        {{kTrackA}, {kTrackA}},
        {{kTrackA, kTrackB, kTrackC}, {kTrackA, kTrackB, kTrackC, kTrackA, kTrackB}},
    };
    for (const auto& row : table) {
        // Stops what the row before left playing. Otherwise track A would simply go on into the
        // second list, and its first interval would come out short.
        ss.PlayMusic("");
        ss.PlayMusicList(row.list);
        TrackLog log;
        log.Note(ss, Seconds());
        // Seeded with the stream of the first track. The callback adds the handle seen after each
        // block, and handle 0 among them would mean a gap between tracks.
        std::set<Handle> streams{ss.GetMusicStream()};
        // Four and a half tracks hold four changes, so five names are heard from the list of
        // three, and the run ends in the middle of a track, clear of a change.
        Run(4.5 * track, [&](const Block& b) {
            log.Note(ss, b.end);
            streams.insert(ss.GetMusicStream());
            EXPECT_TRUE(ss.IsMusicPlaying()) << b.end;
        });
        // The list of one gives a single name however often it repeats. There the number of
        // different streams below is what shows that the track was started again.
        EXPECT_EQ(log.names, row.heard);
        for (std::size_t i = 1; i < log.starts.size(); ++i)
            EXPECT_NEAR(log.starts[i] - log.starts[i - 1], track, 2 * kBlock);
        // A fresh stream for every track, the single one included.
        EXPECT_EQ(streams.count(0u), 0u);
        EXPECT_GE(streams.size(), 4u);
    }

    // A track that is not in the list leads to its first entry.
    ss.PlayMusic("");
    ss.PlayMusicList({kTrackA, kTrackB});
    ss.StartPlayMusic(kTrackC); // fades A out first
    TrackLog log;
    // One second of fade, then C and A in full and half of B: 1.0 + 2.5 * 0.75 = 2.875 s, with B
    // starting at about 2.5 s.
    Run(1.0 + 2.5 * track, [&](const Block& b) { log.Note(ss, b.end); });
    EXPECT_EQ(log.names, (std::vector<std::string>{kTrackA, kTrackC, kTrackA, kTrackB}));
}

TEST_F(SoundSystemTest, PlaylistGoesOnFromATrackAlreadyPlaying)
{
    SoundSystem& ss = System();
    ss.PlayMusic(kTrackA);
    Run(0.2);
    ss.PlayMusicList({kTrackA, kTrackB});
    TrackLog log;
    // A has 0.55 s left, so one second sees the change to B and stops before B ends.
    Run(1.0, [&](const Block& b) { log.Note(ss, b.end); });
    EXPECT_EQ(log.names, (std::vector<std::string>{kTrackA, kTrackB}));
}

TEST_F(SoundSystemTest, MusicVolumeAtOnceAndForLaterTracks)
{
    SoundSystem& ss = System();
    ss.PlayMusic(kLongTrack);
    Run(0.1);
    ss.SetMusicVolume(0.5f);
    EXPECT_NEAR(Loudest(Run(0.1)).left, kTrackPeak * 0.5f, kMusicTolerance);
    // Stopping first lets the next track start without a fade, so the level measured is that of a
    // new stream under the volume set earlier.
    ss.PlayMusic("");
    ss.PlayMusic(kTrackA);
    EXPECT_NEAR(Loudest(Run(0.1)).left, kTrackPeak * 0.5f, kMusicTolerance);

    // During a fade-out the old track keeps fading, and the next one comes
    // in on time at the new volume.
    ss.SetMusicVolume(1.0f);
    ss.PlayMusic("");
    ss.PlayMusic(kLongTrack);
    Run(0.1);
    const double switchAt = Seconds();
    ss.PlayMusic(kTrackA);
    Run(0.5);
    ss.SetMusicVolume(0.4f);
    // Half way through the fade the old track is at half its peak. The new volume of 0.4 must not
    // pull it there, nor lift it back.
    EXPECT_NEAR(Loudest(Run(0.05)).left, kTrackPeak * 0.5f, kMusicTolerance);
    TrackLog log;
    // Ends about 1.15 s after the switch: past the fade, with the new track still sounding for the
    // last measurement.
    Run(0.6, [&](const Block& b) { log.Note(ss, b.end); });
    ASSERT_EQ(log.names, (std::vector<std::string>{kLongTrack, kTrackA}));
    EXPECT_NEAR(log.starts[1] - switchAt, SoundSystem::mMusicMixTime, 2 * kBlock);
    EXPECT_NEAR(Loudest(Run(0.2)).left, kTrackPeak * 0.4f, kMusicTolerance);
}

TEST_F(SoundSystemTest, AskingForTheFadingTrackCancelsTheFade)
{
    SoundSystem& ss = System();
    ss.PlayMusic(kLongTrack);
    Run(0.1);
    const Handle stream = ss.GetMusicStream();
    ss.PlayMusic(kTrackA);
    // The loudest block is the first of the fade, still close to the full level. By the end of
    // this run the track is down to about half.
    EXPECT_NEAR(Loudest(Run(0.5)).left, kTrackPeak, kMusicTolerance);
    ss.PlayMusic(kLongTrack);
    TrackLog log;
    // About half a second of the fade was left, so 1.5 s runs well past the moment at which it
    // would have switched to track A.
    const std::vector<Block> after = Run(1.5, [&](const Block& b) { log.Note(ss, b.end); });
    EXPECT_EQ(log.names, (std::vector<std::string>{kLongTrack}));
    EXPECT_EQ(ss.GetMusicStream(), stream);
    // Back at the music volume at once.
    EXPECT_NEAR(after.front().left, kTrackPeak, kMusicTolerance);
    EXPECT_NEAR(after.back().left, kTrackPeak, kMusicTolerance);
    // Cancelled, not merely delayed: the old slide's end never switches.
    ss.SetMusicVolume(0.5f);
    // The volume reaches the track that was kept, which shows that it is treated as ordinary
    // playing music again.
    EXPECT_NEAR(Loudest(Run(0.1)).left, kTrackPeak * 0.5f, kMusicTolerance);
}

TEST_F(SoundSystemTest, LastSwitchDuringAFadeWins)
{
    SoundSystem& ss = System();
    ss.PlayMusic(kLongTrack);
    Run(0.1);
    ss.PlayMusic(kTrackA);
    Run(0.3);
    ss.PlayMusic(kTrackB);
    TrackLog log;
    // Covers the remaining 0.7 s of the fade and all of B, so track A would appear in the log had
    // its request survived.
    Run(2.0, [&](const Block& b) { log.Note(ss, b.end); });
    EXPECT_EQ(log.names, (std::vector<std::string>{kLongTrack, kTrackB}));
}

TEST_F(SoundSystemTest, MissingTrackLeavesNothingCurrentSoTheOldOneCanReturn)
{
    SoundSystem& ss = System();
    // Switched while finished: freed at once.
    ss.PlayMusic(kTrackA);
    // The track lasts 0.75 s, so it is over and there is nothing to fade when the next one is
    // asked for.
    Run(1.0);
    ASSERT_FALSE(ss.IsMusicPlaying());
    ss.PlayMusic("music/missing.ogg");
    EXPECT_EQ(ss.GetCurrentMusic(), "");
    EXPECT_EQ(ss.GetMusicStream(), 0u);
    ss.PlayMusic(kTrackA);
    EXPECT_TRUE(ss.IsMusicPlaying());
    EXPECT_EQ(ss.GetCurrentMusic(), kTrackA);

    // Switched while playing: faded out, then nothing.
    ss.PlayMusic("music/missing.ogg");
    // One second of fade and a little more. The missing track is found out only in place of a
    // start, after the old one has faded.
    Run(1.1);
    EXPECT_FALSE(ss.IsMusicPlaying());
    EXPECT_EQ(ss.GetCurrentMusic(), "");
    ss.PlayMusic(kTrackA);
    EXPECT_TRUE(ss.IsMusicPlaying());

    // Not music at all: nothing plays and no file stays open.
    ASSERT_TRUE(testing_support::WriteFile("music/junk.ogg", std::string(4000, 'j')));
    ss.PlayMusic("");
    // Taken with the music stopped, so the baseline holds no stream's file.
    const int files = OpenFileCount();
    // Odd turns ask for the junk file and even ones stop the music. The last turn is a junk one,
    // so no stop tidies up before the checks.
    for (int i = 0; i < 20; ++i)
        ss.PlayMusic(i % 2 ? "music/junk.ogg" : "");
    EXPECT_FALSE(ss.IsMusicPlaying());
    EXPECT_EQ(OpenFileCount(), files);
}

TEST_F(SoundSystemTest, PausedMusicStillCounts)
{
    SoundSystem& ss = System();
    ss.PlayMusic(kLongTrack);
    std::unique_ptr<Sound> s(ss.CreateSound(kTone));
    s->Play();
    Run(0.02);
    // Paused on the device itself, behind the sound system's back.
    dev.ChannelPause(ss.GetMusicStream());
    s->Stop();
    // The two differ on purpose: paused music still counts as playing, a paused sound does not.
    EXPECT_TRUE(ss.IsMusicPlaying());
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(SoundSystemTest, DeactivationPausesAllOutput)
{
    SoundSystem& ss = System();
    ss.PlayMusic(kLongTrack);
    ss.PlaySound(kTone, 1.0f);
    Run(0.05);
    ss.OnApplicationDeactivate();
    // Half a second is longer than the tone, so its end would have come had the mixer moved on.
    EXPECT_EQ(Loudest(Run(0.5)).left, 0.0f);
    EXPECT_EQ(ss.GetSounds().size(), 1u); // time stands still for it
    ss.OnApplicationActivate();
    // More than the track's peak alone, so both the track and the rest of the tone are sounding
    // again.
    EXPECT_GT(Loudest(Run(0.05)).left, kTrackPeak);
    Run(0.1);
    EXPECT_TRUE(ss.GetSounds().empty());
}

TEST_F(SoundSystemTest, NothingIsNotifiedOnceTheSystemIsGone)
{
    SoundSystem& ss = System();
    const std::vector<base::SingletoneBase*> depends = ss.GetDependedList();
    ASSERT_EQ(depends.size(), 1u);
    EXPECT_EQ(depends[0], resource::ResourceManager::sm_pInstance);

    for (int i = 0; i < 3; ++i)
        ss.PlaySound(kTone, 1.0f);
    ss.PlayMusicList({kTrackA, kTrackB});
    ss.PlayMusic(kLongTrack); // A fades out
    Run(0.05);
    std::vector<float> out(2 * 2 * kRate);
    // Mixed straight on the device, without a poll, so the notifications are still waiting when
    // the system is deleted.
    dev.Mix(out.data(), 2 * kRate); // every end and the fade's end are due
    delete SoundSystem::sm_pInstance;
    EXPECT_EQ(SoundSystem::sm_pInstance, nullptr);
    // With no system there is nobody to hand anything to, and polling must not create one.
    SoundSystem::Poll();
    Run(1.0);
    // Nothing made the system again, and every sample went with its sounds.
    EXPECT_EQ(SoundSystem::sm_pInstance, nullptr);
    EXPECT_EQ(resource::ResourceManager::Instance()->GetResMap<resource::ResourceSound>().count(L"snd/tone.wav"), 0u);
    EXPECT_EQ(Loudest(Run(0.05)).left, 0.0f);
}

TEST(SoundSystemNoDevice, EveryCallIsQuiet)
{
    sound::AudioDevice& dev = sound::AudioDevice::Instance();
    // Closed first, because the system opens the device when it is made and only a new opening
    // looks at the driver named below.
    dev.Free();
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    // Copied, because the pointer from getenv may no longer hold the old value after setenv.
    const std::string saved = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    ASSERT_TRUE(testing_support::WriteFile(kTone, ToneWav(kToneFrames, kTonePeak)));
    ASSERT_TRUE(testing_support::WriteFile(kTrackA, Fixture("tone_32k_mono.ogg")));
    ASSERT_TRUE(testing_support::WriteFile(kLongTrack, Fixture("music_44k_stereo.ogg")));
    SoundSystem& ss = *SoundSystem::Instance();
    EXPECT_FALSE(dev.IsOpen());

    for (int i = 0; i < 50; ++i)
        ss.PlaySound(kTone, 1.0f);
    EXPECT_TRUE(ss.GetSounds().empty());
    std::unique_ptr<Sound> s(ss.CreateSound(kTone));
    // With no device a sound object is still handed out, only without a channel, so callers need
    // no null check here.
    EXPECT_EQ(s->GetChannel(), 0u);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    // The files exist and are good, so each request below could open one. None may stay open
    // without a device to play it.
    const int files = OpenFileCount();
    for (int i = 0; i < 20; ++i)
        ss.PlayMusic(i % 2 ? kTrackA : kLongTrack);
    ss.PlayMusicList({kTrackA});
    EXPECT_EQ(OpenFileCount(), files);
    EXPECT_FALSE(ss.IsMusicPlaying());
    ss.SetMusicVolume(0.5f);
    ss.SetSoundVolume(0.5f);
    ss.OnApplicationDeactivate();
    ss.OnApplicationActivate();
    SoundSystem::Poll();
    s.reset();
    // The system goes before the variable is put back, so the next user makes a new one under the
    // restored driver.
    delete SoundSystem::sm_pInstance;
    if (driver)
        setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
}

TEST_F(SoundSystemTest, MusicCutShortOrDamagedPlaysWhatDecodesAndIsNamedOncePerFile)
{
    const std::string whole = Fixture("music_44k_stereo.ogg");
    // The list ends with the size of the file, so n pages give n + 1 entries and pages[size - 2]
    // is where the last page starts. Six entries are therefore five pages.
    const std::vector<std::size_t> pages = OggPageStarts(whole);
    // Two header pages and at least three of sound, tiling the file.
    ASSERT_GE(pages.size(), 6u);
    ASSERT_EQ(pages.back(), whole.size());
    std::string flipped = whole;
    // The middle of the fourth page, which is the second one of sound, so playing begins normally.
    // A mask other than zero changes the byte whatever its value.
    flipped[(pages[3] + pages[4]) / 2] ^= 0x5A; // found only once decoding gets there
    const struct
    {
        const char* name;
        std::string bytes;
        const wchar_t* said; // null: nothing to say
    } cases[] = {
        {"music/whole.ogg", whole, nullptr},
        {"music/cut.ogg", whole.substr(0, pages[pages.size() - 2] + 100),
         L"music music/cut.ogg is cut short: it plays as far as it decodes"},
        {"music/cut-after-a-page.ogg", whole.substr(0, pages[pages.size() - 2]),
         L"music music/cut-after-a-page.ogg is cut short: it plays as far as it decodes"},
        {"music/flipped.ogg", flipped,
         L"music music/flipped.ogg is damaged: the parts that do not decode are passed over"},
        {"music/trailing.ogg", whole + std::string(40, 'x'),
         L"music music/trailing.ogg is damaged: the parts that do not decode are passed over"},
    };
    SoundSystem& ss = System();
    std::vector<std::wstring>& log = testing_support::LoggedLines();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(testing_support::WriteFile(c.name, c.bytes));
        // Cleared for each case, so the count below covers both plays of this file and nothing
        // else.
        log.clear();
        // Played to its end, twice: the file is named once.
        double heard = 0.0;
        for (int time = 0; time < 2; ++time) {
            ss.PlayMusic(c.name);
            ASSERT_NE(ss.GetMusicStream(), 0u);
            // Longer than the three-second track, so each play reaches its end. Blocks above half
            // the peak are added up as 0.01 s each, which gives the time heard.
            for (const Block& b : Run(3.5))
                if (b.left > kTrackPeak / 2)
                    heard += kBlock;
            // Closes the stream, so the second round opens the file afresh and could report it
            // again.
            ss.PlayMusic("");
        }
        if (c.said == nullptr) {
            EXPECT_TRUE(log.empty()) << (log.empty() ? std::wstring() : log[0]);
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_NE(log[0].find(c.said), std::wstring::npos) << log[0];
        }
        // What decodes still plays, no longer than the whole track.
        EXPECT_GT(heard, 2 * 1.0);
        // Over two plays of at most 3 s, with one block of slack each: 6.02 s.
        EXPECT_LE(heard, 2 * (3.0 + kBlock));
    }
}
