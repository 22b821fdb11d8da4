// The audio back end without a device: the test pulls the mixed frames.
#include "sound/AudioDevice.h"

#include "SoundTestUtil.h"
#include "sound/AudioDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sound;
using namespace sound_test;

namespace {

// These tests run the mixer with no output device, so time passes only as they pull frames and can
// be counted exactly. A test loads a WAV made in memory, takes a channel of that sample, sets
// syncs and attributes, plays it, and then compares the mixed floats or the channel's state.
// Mixing only queues syncs; Poll delivers them, so a test that expects a callback has to do both,
// in that order. SyncRecorder collects the callbacks, with its clock moved on by the test.
struct Offline : ::testing::Test
{
    AudioDevice dev;

    void SetUp() override { ASSERT_TRUE(dev.Init(kNoOutputDevice, kRate, 0)); }

    Handle Load(const std::string& wav, std::uint32_t maxChannels = 65535)
    {
        const Handle s = dev.SampleLoad(true, wav.data(), 0, static_cast<std::uint32_t>(wav.size()), maxChannels, 0);
        // ASSERT needs a function returning void, so this records the failure and still hands the
        // 0 on to the test.
        EXPECT_NE(s, 0u);
        return s;
    }

    // Does not poll: syncs raised by these frames stay queued until the test calls Poll.
    std::vector<float> Mix(std::uint32_t frames)
    {
        std::vector<float> out(2 * frames);
        dev.Mix(out.data(), frames);
        return out;
    }

    // Mixes in blocks, polling after each, with the recorder's clock at the
    // end of the block.
    void MixPolled(SyncRecorder& rec, std::uint32_t frames, std::uint32_t block)
    {
        std::vector<float> out(2 * block);
        // Whole blocks only, so the total is rounded up: 30000 frames in blocks of 512 become 59
        // blocks, 30208 frames.
        for (std::uint32_t done = 0; done < frames; done += block) {
            dev.Mix(out.data(), block);
            // Moved on before Poll, so that a sync delivered there is noted at the end of its
            // block, not at the start.
            rec.frame += block;
            dev.Poll();
        }
    }
};

} // namespace

TEST_F(Offline, VolumeAndPan)
{
    const Handle s = Load(ToneWav(kRate, 0.8));
    const struct
    {
        // Pan only lowers the side it moves away from. Volume 0.5 and pan 0.5 on a tone of 0.8
        // give 0.8 x 0.5 x 0.5 = 0.2 on the left and 0.4 on the right.
        float volume, pan, left, right;
    } table[] = {
        {1.0f, 0.0f, 0.8f, 0.8f}, {0.5f, 0.0f, 0.4f, 0.4f}, {1.0f, -1.0f, 0.8f, 0.0f}, {1.0f, 1.0f, 0.0f, 0.8f},
        {0.5f, 0.5f, 0.2f, 0.4f}, {0.0f, 0.0f, 0.0f, 0.0f}, {2.0f, -3.0f, 0.8f, 0.0f}, // clamped to 1 and -1
    };
    for (const auto& row : table) {
        [&] {
            // Each row takes its own channel and frees it at the end, because the mix adds up all
            // playing channels.
            const Handle c = dev.SampleGetChannel(s, true);
            ASSERT_TRUE(dev.ChannelSetAttribute(c, kAttribVolume, row.volume));
            ASSERT_TRUE(dev.ChannelSetAttribute(c, kAttribPan, row.pan));
            ASSERT_TRUE(dev.ChannelPlay(c, true));
            float left, right;
            Peaks(Mix(4410), left, right);
            EXPECT_NEAR(left, row.left, 0.01f * 0.8f) << row.volume << " " << row.pan;
            EXPECT_NEAR(right, row.right, 0.01f * 0.8f) << row.volume << " " << row.pan;
            // No volume can be -1, so a read that wrote nothing would show.
            float v = -1.0f;
            EXPECT_TRUE(dev.ChannelGetAttribute(c, kAttribVolume, &v));
            // The clamp applies when the volume is set, so 2 reads back as 1.
            EXPECT_FLOAT_EQ(v, std::min(row.volume, 1.0f));
            ASSERT_TRUE(dev.ChannelFree(c));
        }();
    }
}

TEST_F(Offline, SlideReachesItsTargetOnTimeAndFiresOnce)
{
    // Two seconds of tone, so the channel is still playing at the end of the test, after about
    // 42000 frames.
    const Handle s = Load(ToneWav(2 * kRate, 0.8));
    const Handle c = dev.SampleGetChannel(s, true);
    SyncRecorder rec;
    ASSERT_NE(dev.ChannelSetSync(c, kSyncSlide | kSyncMixTime, 0, SyncRecorder::Proc, &rec), 0u);
    dev.ChannelPlay(c, true);
    ASSERT_TRUE(dev.ChannelSlideAttribute(c, kAttribVolume, 0.0f, 500));
    constexpr std::uint32_t kBlock = 512;
    // Rounded down to whole blocks, 10752 frames. The slide has then covered 10752 of 22050
    // frames, and the volume is about 0.51.
    MixPolled(rec, 11025 - 11025 % kBlock, kBlock);
    float v = 0.0f;
    dev.ChannelGetAttribute(c, kAttribVolume, &v);
    EXPECT_NEAR(v, 0.5f, 0.02f);
    EXPECT_TRUE(rec.calls.empty());

    MixPolled(rec, 30000, kBlock);
    ASSERT_EQ(rec.calls.size(), 1u);
    // 500 ms is frame 22050: the sync comes with the block that holds it.
    EXPECT_GE(rec.calls[0].atFrame, 22050u);
    // The block from 22016 holds frame 22050, so the sync is noted at 22528. Had it been called
    // from within Mix, it would carry 22016 and fail the check above.
    EXPECT_LT(rec.calls[0].atFrame, 22050u + kBlock);
    EXPECT_EQ(rec.calls[0].channel, c);
    // For a slide, the data of the sync names the attribute that slid.
    EXPECT_EQ(rec.calls[0].data, kAttribVolume);
    dev.ChannelGetAttribute(c, kAttribVolume, &v);
    EXPECT_EQ(v, 0.0f);
    float left, right;
    Peaks(Mix(1000), left, right);
    EXPECT_EQ(left, 0.0f);
    // Silent is not stopped: a channel slid to volume 0 plays on.
    EXPECT_EQ(dev.ChannelIsActive(c), kActivePlaying);
}

TEST_F(Offline, SettingTheVolumeCancelsASlide)
{
    const Handle s = Load(ToneWav(kRate, 0.8));
    const Handle c = dev.SampleGetChannel(s, true);
    SyncRecorder rec;
    dev.ChannelSetSync(c, kSyncSlide, 0, SyncRecorder::Proc, &rec);
    dev.ChannelPlay(c, true);
    // 100 ms are 4410 frames. The slide is cut off after 1000, and the 10000 mixed later go well
    // past its end, so a sync that survived would show.
    dev.ChannelSlideAttribute(c, kAttribVolume, 0.0f, 100);
    Mix(1000);
    dev.ChannelSetAttribute(c, kAttribVolume, 0.7f);
    MixPolled(rec, 10000, 1000);
    EXPECT_TRUE(rec.calls.empty());
    float v = 0.0f;
    dev.ChannelGetAttribute(c, kAttribVolume, &v);
    EXPECT_FLOAT_EQ(v, 0.7f);
    // A slide of 0 ms lands at once and still notifies.
    dev.ChannelSlideAttribute(c, kAttribVolume, 0.2f, 0);
    // Nothing is mixed between the slide and this Poll, so the call itself must have queued the
    // sync.
    dev.Poll();
    EXPECT_EQ(rec.calls.size(), 1u);
}

// Played at a volume, a channel sounds as one given the volume and then
// played from the start: whether stopped, half played or sliding (the slide
// ends without its sync), the volume clamped.
TEST_F(Offline, PlayingAtAVolumeIsSettingItAndPlayingFromTheStart)
{
    const Handle s = Load(ToneWav(4410, 0.8));
    const struct
    {
        const char* before;
        bool halfPlayed;
        bool sliding;
        float volume;
    } table[] = {{"stopped", false, false, 0.5f},
                 {"half played", true, false, 0.25f},
                 {"sliding", true, true, 0.5f},
                 {"stopped, too loud", false, false, 2.0f}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.before);
        const Handle oneStep = dev.SampleGetChannel(s, true);
        // Both channels get the same preparation; then one is started by the single call and the
        // other by the two calls it stands for.
        const Handle twoSteps = dev.SampleGetChannel(s, true);
        SyncRecorder rec;
        for (const Handle c : {oneStep, twoSteps}) {
            dev.ChannelSetSync(c, kSyncSlide, 0, SyncRecorder::Proc, &rec);
            if (!row.halfPlayed)
                continue;
            dev.ChannelPlay(c, true);
            // A second is 44100 frames, so the slide is still under way after the 2205 mixed
            // below.
            if (row.sliding)
                dev.ChannelSlideAttribute(c, kAttribVolume, 0.0f, 1000);
        }
        if (row.halfPlayed)
            Mix(2205);
        ASSERT_TRUE(dev.ChannelPlayAtVolume(oneStep, row.volume));
        ASSERT_TRUE(dev.ChannelSetAttribute(twoSteps, kAttribVolume, row.volume));
        ASSERT_TRUE(dev.ChannelPlay(twoSteps, true));
        // Different starting values, so two failed reads cannot pass as equal.
        float a = -1.0f, b = -2.0f;
        dev.ChannelGetAttribute(oneStep, kAttribVolume, &a);
        dev.ChannelGetAttribute(twoSteps, kAttribVolume, &b);
        EXPECT_FLOAT_EQ(a, std::min(row.volume, 1.0f));
        EXPECT_EQ(a, b);
        // Paused before any frame is mixed, this channel still stands at its start. That lets the
        // other be heard alone now, and this one play in full when resumed without a restart.
        ASSERT_TRUE(dev.ChannelPause(twoSteps));
        std::vector<float> alone;
        EXPECT_EQ(PlayedFrames(dev, oneStep, 10 * kRate, &alone), 4410u);
        dev.ChannelPause(oneStep);
        ASSERT_TRUE(dev.ChannelPlay(twoSteps, false));
        std::vector<float> other;
        EXPECT_EQ(PlayedFrames(dev, twoSteps, 10 * kRate, &other), 4410u);
        EXPECT_EQ(alone, other);
        // Delivers whatever is queued, so an empty recorder proves that neither way of ending the
        // slide raised its sync.
        dev.Poll();
        EXPECT_TRUE(rec.calls.empty());
        ASSERT_TRUE(dev.ChannelFree(oneStep));
        ASSERT_TRUE(dev.ChannelFree(twoSteps));
    }
    // 0 is what failed calls return as a handle, and it is refused like any unknown channel.
    EXPECT_FALSE(dev.ChannelPlayAtVolume(0, 1.0f));
}

TEST_F(Offline, EndNotificationOncePerPlay)
{
    const Handle s = Load(ToneWav(4410, 0.5));
    const Handle c = dev.SampleGetChannel(s, true);
    SyncRecorder rec;
    const Handle sync = dev.ChannelSetSync(c, kSyncEnd, 0, SyncRecorder::Proc, &rec);
    ASSERT_NE(sync, 0u);
    dev.ChannelPlay(c, true);
    EXPECT_EQ(dev.ChannelIsActive(c), kActivePlaying);
    // The tone ends in the fifth block and 15 more follow, which must not notify again.
    MixPolled(rec, 20000, 1000);
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].sync, sync);
    EXPECT_EQ(rec.calls[0].atFrame, 5000u); // the block of frames 4000..4999
    EXPECT_EQ(dev.ChannelIsActive(c), kActiveStopped);
    // The sync stays set after it has fired, so a second play notifies once more without another
    // ChannelSetSync.
    dev.ChannelPlay(c, true);
    MixPolled(rec, 20000, 1000);
    EXPECT_EQ(rec.calls.size(), 2u);
}

TEST_F(Offline, SyncsOnlyArriveThroughPoll)
{
    const Handle s = Load(ToneWav(100, 0.5));
    const Handle c = dev.SampleGetChannel(s, true);
    SyncRecorder rec;
    dev.ChannelSetSync(c, kSyncEnd, 0, SyncRecorder::Proc, &rec);
    dev.ChannelPlay(c, true);
    // The 100-frame tone ends within this mix, but its notification only waits in the queue.
    Mix(1000);
    EXPECT_TRUE(rec.calls.empty());
    dev.Poll();
    EXPECT_EQ(rec.calls.size(), 1u);
    dev.Poll();
    EXPECT_EQ(rec.calls.size(), 1u);
}

TEST_F(Offline, RemovedOrFreedSyncsNeverFire)
{
    const Handle s = Load(ToneWav(100, 0.5));
    SyncRecorder rec;
    const Handle a = dev.SampleGetChannel(s, true);
    const Handle b = dev.SampleGetChannel(s, true);
    const Handle syncA = dev.ChannelSetSync(a, kSyncEnd, 0, SyncRecorder::Proc, &rec);
    dev.ChannelSetSync(b, kSyncEnd, 0, SyncRecorder::Proc, &rec);
    dev.ChannelPlay(a, true);
    dev.ChannelPlay(b, true);
    Mix(1000); // both ends queued
    // Removing a sync also drops a call already queued for it, so its user data may go right
    // after. Freeing the channel below does the same.
    EXPECT_TRUE(dev.ChannelRemoveSync(a, syncA));
    EXPECT_FALSE(dev.ChannelRemoveSync(a, syncA));
    EXPECT_TRUE(dev.ChannelFree(b));
    dev.Poll();
    EXPECT_TRUE(rec.calls.empty());
    // Unknown sync types and missing procedures are refused.
    EXPECT_EQ(dev.ChannelSetSync(a, 7, 0, SyncRecorder::Proc, &rec), 0u);
    EXPECT_EQ(dev.ChannelSetSync(a, kSyncEnd, 0, nullptr, &rec), 0u);
    // This channel was freed above; its handle takes no new syncs.
    EXPECT_EQ(dev.ChannelSetSync(b, kSyncEnd, 0, SyncRecorder::Proc, &rec), 0u);
}

TEST_F(Offline, GlobalPauseAndChannelPause)
{
    const Handle s = Load(ToneWav(3000, 0.5));
    const Handle c = dev.SampleGetChannel(s, true);
    dev.ChannelPlay(c, true);
    Mix(1000);
    // Pausing the device keeps the channels where they are and mixes silence. A channel's own
    // state does not change, so it still reports playing.
    ASSERT_TRUE(dev.Pause());
    float left, right;
    Peaks(Mix(5000), left, right);
    EXPECT_EQ(left, 0.0f);
    EXPECT_EQ(dev.ChannelIsActive(c), kActivePlaying);
    ASSERT_TRUE(dev.Start());
    // The paused time did not count: 2000 frames are left.
    EXPECT_EQ(PlayedFrames(dev, c, 10000), 2000u);

    dev.ChannelPlay(c, true);
    Mix(500);
    ASSERT_TRUE(dev.ChannelPause(c));
    EXPECT_EQ(dev.ChannelIsActive(c), kActivePaused);
    // False means there was nothing to pause, as the channel already was.
    EXPECT_FALSE(dev.ChannelPause(c));
    Peaks(Mix(1000), left, right);
    EXPECT_EQ(left, 0.0f);
    dev.ChannelPlay(c, false); // resumes
    // 500 of the 3000 frames were played before the pause.
    EXPECT_EQ(PlayedFrames(dev, c, 10000), 2500u);
    // Restart plays from the beginning, also from pause.
    dev.ChannelPlay(c, true);
    Mix(500);
    dev.ChannelPause(c);
    dev.ChannelPlay(c, true);
    EXPECT_EQ(PlayedFrames(dev, c, 10000), 3000u);
}

TEST_F(Offline, ChannelsPerSampleAndFreeing)
{
    const Handle s = Load(ToneWav(1000, 0.5), 2);
    const Handle a = dev.SampleGetChannel(s, true);
    const Handle b = dev.SampleGetChannel(s, true);
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    // The sample was loaded with a limit of 2 channels, and both are taken, though neither is
    // playing.
    EXPECT_EQ(dev.SampleGetChannel(s, true), 0u);
    ASSERT_TRUE(dev.ChannelFree(a));
    EXPECT_FALSE(dev.ChannelFree(a));
    const Handle c = dev.SampleGetChannel(s, true);
    EXPECT_NE(c, 0u);
    EXPECT_NE(c, a); // handles are not reused
    dev.ChannelPlay(c, true);
    // Frees the sample's channels with it, the idle b as well as the playing c; their handles then
    // act like unknown ones.
    ASSERT_TRUE(dev.SampleFree(s));
    EXPECT_EQ(dev.ChannelIsActive(c), kActiveStopped);
    EXPECT_FALSE(dev.ChannelPlay(b, true));
    EXPECT_FALSE(dev.ChannelSetAttribute(b, kAttribVolume, 1.0f));
    // A failed read must leave the caller's value alone.
    float v = 0.25f;
    EXPECT_FALSE(dev.ChannelGetAttribute(b, kAttribVolume, &v));
    EXPECT_EQ(v, 0.25f);
    EXPECT_EQ(dev.SampleGetChannel(s, true), 0u);
    float left, right;
    Peaks(Mix(100), left, right);
    EXPECT_EQ(left, 0.0f);
}

TEST(AudioDeviceClosed, EveryCallIsAQuietNoOp)
{
    // Never opened, which is why this test does not use the fixture.
    AudioDevice dev;
    const std::string wav = ToneWav(100, 0.5);
    EXPECT_EQ(dev.SampleLoad(true, wav.data(), 0, static_cast<std::uint32_t>(wav.size()), 10, 0), 0u);
    EXPECT_EQ(dev.SampleGetChannel(1, true), 0u);
    EXPECT_FALSE(dev.ChannelPlay(1, true));
    EXPECT_FALSE(dev.ChannelPlayAtVolume(1, 1.0f));
    EXPECT_EQ(dev.ChannelIsActive(1), kActiveStopped);
    EXPECT_FALSE(dev.Start());
    EXPECT_FALSE(dev.Pause());
    const FileProcs procs{};
    EXPECT_EQ(dev.StreamCreateFileUser(kStreamFileBuffer, 0, &procs, nullptr), 0u);
    dev.Poll();
    // Filled with ones, so the zeros prove that Mix on a closed device writes silence and does not
    // leave the buffer as it was.
    std::vector<float> out(20, 1.0f);
    dev.Mix(out.data(), 10);
    for (float f : out)
        EXPECT_EQ(f, 0.0f);
    // An unknown device number opens nothing.
    EXPECT_FALSE(dev.Init(5, kRate, 0));
    EXPECT_FALSE(dev.IsOpen());
}

TEST_F(Offline, FreeDropsEverything)
{
    const Handle s = Load(ToneWav(100, 0.5));
    const Handle c = dev.SampleGetChannel(s, true);
    SyncRecorder rec;
    dev.ChannelSetSync(c, kSyncEnd, 0, SyncRecorder::Proc, &rec);
    dev.ChannelPlay(c, true);
    Mix(1000);
    // The end of the tone is queued by now; Free discards it along with the sample, the channel
    // and the sync.
    dev.Free();
    dev.Poll();
    EXPECT_TRUE(rec.calls.empty());
    EXPECT_FALSE(dev.IsOpen());
    EXPECT_EQ(dev.ChannelIsActive(c), kActiveStopped);
    ASSERT_TRUE(dev.Init(kNoOutputDevice, kRate, 0));
    // Opening the device again does not bring back the old sample: its handle stays invalid.
    EXPECT_EQ(dev.SampleGetChannel(s, true), 0u);
}

// Samples of mono files are kept one value a frame; what plays must still be
// the decoder's stereo frames, every one of them, from either kind of file.
TEST_F(Offline, SamplesPlayTheirDecodedFramesWhetherMonoOrStereo)
{
    const struct
    {
        const char* name;
        std::string wav;
    } table[] = {
        {"mono", ToneWav(1000, 0.5)},
        {"stereo, sides apart", MakeWav(kRate, 2, 1000,
                                        [](std::uint32_t i, unsigned c) {
                                            // Different curves on the two sides, so keeping only
                                            // one of them, or swapping them, would show.
                                            return c == 0 ? 0.25 * std::cos(0.01 * i) : -0.5 * std::sin(0.02 * i);
                                        })},
        {"stereo, sides alike",
         MakeWav(kRate, 2, 1000, [](std::uint32_t i, unsigned) { return 0.3 * std::cos(0.05 * i); })},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        std::vector<float> decoded;
        // The decoder's output is the reference: two floats a frame, for the mono file too.
        ASSERT_TRUE(DecodeSample(row.wav.data(), row.wav.size(), kRate, decoded));
        const Handle s = Load(row.wav);
        const Handle c = dev.SampleGetChannel(s, true);
        ASSERT_TRUE(dev.ChannelPlay(c, true));
        std::vector<float> played;
        EXPECT_EQ(PlayedFrames(dev, c, 5000, &played), decoded.size() / 2);
        // The frame in which the channel found its end was silent.
        played.resize(std::min(played.size(), decoded.size()));
        // The resize only ever shortens, so a channel that played too few frames fails here and is
        // not padded with zeros. The comparison is exact, as the channel is at full volume and
        // centred.
        EXPECT_EQ(played, decoded);
        // Takes the channel with it, so the next row is mixed alone.
        ASSERT_TRUE(dev.SampleFree(s));
    }
}
