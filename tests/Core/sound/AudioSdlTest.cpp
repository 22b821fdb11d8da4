// The audio back end on SDL's own drivers: "dummy" (a device that plays
// nothing) and "disk" (a device that writes the mixed frames to a file).
#include "sound/AudioDevice.h"

#include "base/Log.h"
#include "base/Singletone.h"

#include "LogCapture.h"
#include "SoundTestUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

using namespace sound;
using namespace sound_test;

namespace {

Handle Load(AudioDevice& dev, const std::string& wav)
{
    return dev.SampleLoad(true, wav.data(), 0, static_cast<std::uint32_t>(wav.size()), 65535, 0);
}

// Polls like a 60 Hz frame loop until done() or the timeout.
template <class Done>
bool PollUntil(AudioDevice& dev, Done done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end) {
        dev.Poll();
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return false;
}

} // namespace

TEST(AudioSdl, DummyDeviceDeliversSyncsOnTheMainThread)
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AudioDevice dev;
    ASSERT_TRUE(dev.Init(kDefaultDevice, kRate, 0));
    EXPECT_EQ(dev.Frequency(), kRate);
    EXPECT_TRUE(dev.SetConfig(34, 4));
    const Handle c = dev.SampleGetChannel(Load(dev, ToneWav(kRate / 10, 0.5)), true);
    ASSERT_NE(c, 0u);
    SyncRecorder rec;
    dev.ChannelSetSync(c, kSyncEnd, 0, SyncRecorder::Proc, &rec);
    dev.ChannelSetSync(c, kSyncSlide | kSyncMixTime, 0, SyncRecorder::Proc, &rec);
    dev.ChannelSlideAttribute(c, kAttribVolume, 0.0f, 50);
    ASSERT_TRUE(dev.ChannelPlay(c, true));
    EXPECT_TRUE(PollUntil(
        dev, [&] { return rec.calls.size() >= 2; }, 3000));
    ASSERT_EQ(rec.calls.size(), 2u);
    for (const SyncCall& call : rec.calls)
        EXPECT_EQ(call.thread, std::this_thread::get_id());
    EXPECT_EQ(dev.ChannelIsActive(c), kActiveStopped);
    dev.Free();
}

// Like the sound singleton: made first, it opens the device, and its
// destructor, run by the singleton manager at exit, still calls in.
class ExitUser : public base::Singletone<ExitUser>
{
public:
    ExitUser()
    {
        AudioDevice& dev = AudioDevice::Instance();
        if (!dev.IsOpen())
            dev.Init(kDefaultDevice, kRate, 0);
        const std::string wav = ToneWav(10 * kRate, 0.5);
        mChannel = dev.SampleGetChannel(
            dev.SampleLoad(true, wav.data(), 0, static_cast<std::uint32_t>(wav.size()), 65535, 0), true);
        dev.ChannelPlay(mChannel, true);
    }
    ~ExitUser() override
    {
        AudioDevice& dev = AudioDevice::Instance();
        dev.ChannelStop(mChannel);
        dev.ChannelFree(mChannel);
        dev.Poll();
    }
    Handle mChannel = 0;
};

// The process ends with the device still open: each case ends a process of
// its own (the test program run again for it alone), so the tests after it
// find the process-wide device closed.
class AudioSdlProcessEnd : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(AudioSdlProcessEnd, SingletonsMayUseTheDeviceWhileTheProcessEnds)
{
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            if (ExitUser::Instance()->mChannel == 0)
                std::_Exit(3);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST_F(AudioSdlProcessEnd, ProcessEndsCleanlyWithSoundsPlaying)
{
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            AudioDevice& dev = AudioDevice::Instance();
            if (!dev.Init(kDefaultDevice, kRate, 0))
                std::_Exit(3);
            const Handle s = Load(dev, ToneWav(10 * kRate, 0.5));
            for (int i = 0; i < 4; ++i)
                dev.ChannelPlay(dev.SampleGetChannel(s, true), true);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            // No Free: the process exit closes the device under the mixer.
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(AudioSdl, NoDeviceLeavesEverythingSilent)
{
    setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
    AudioDevice dev;
    std::vector<std::wstring>& captured = testing_support::LoggedLines();
    captured.clear();
    const std::vector<std::wstring>& lines = captured;
    EXPECT_FALSE(dev.Init(kDefaultDevice, kRate, 0));
    EXPECT_FALSE(dev.Init(kDefaultDevice, kRate, 0));
    // Logged once per process.
    int logged = 0;
    for (const std::wstring& l : lines)
        logged += l.find(L"Audio: no output device") != std::wstring::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_EQ(Load(dev, ToneWav(100, 0.5)), 0u);
    EXPECT_FALSE(dev.Start());
    dev.Poll();
}

TEST(AudioSdl, DiskDriverWritesTheSoundAtItsTime)
{
    testing_support::TempDir dir;
    const std::string file = dir / "out.raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    AudioDevice dev;
    ASSERT_TRUE(dev.Init(kDefaultDevice, kRate, 0));
    // 200 ms at 0.5, then silence; the device runs about 600 ms in all.
    constexpr std::uint32_t kToneFrames = kRate / 5;
    const Handle c = dev.SampleGetChannel(Load(dev, ToneWav(kToneFrames, 0.5)), true);
    ASSERT_NE(c, 0u);
    ASSERT_TRUE(dev.ChannelPlay(c, true));
    const auto start = std::chrono::steady_clock::now();
    PollUntil(
        dev, [] { return false; }, 600);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    dev.Free(); // flushes the file

    const std::string raw = testing_support::ReadFile(file);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    const std::size_t frames = samples.size() / 2;
    ASSERT_GT(frames, kToneFrames);
    // About as many frames as the time the device ran (SDL paces the disk).
    EXPECT_NEAR(static_cast<double>(frames) / kRate, seconds, 0.3);
    std::size_t first = frames, last = 0;
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        const float v = std::max(std::fabs(samples[2 * i]), std::fabs(samples[2 * i + 1]));
        if (v > 1e-4f) {
            first = std::min(first, i);
            last = i;
        }
        peak = std::max(peak, v);
    }
    ASSERT_LT(first, frames);
    // Played at once: it starts within the device's first few buffers (a
    // busy test machine may let the device run a little ahead)...
    EXPECT_LT(first, 8 * kDeviceBufferFrames);
    // ...lasts exactly its length, and at its volume.
    EXPECT_EQ(last - first + 1, kToneFrames);
    EXPECT_NEAR(peak, 0.5f, 0.01f);
}
