// The sound system on a real SDL output: the disk driver writes the mixed
// frames to a file while the frame loop polls.
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"

#include "SoundTestUtil.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace sound_test;

namespace {

using Clock = std::chrono::steady_clock;

struct Heard : SoundListener
{
    int ends = 0;
    std::vector<std::thread::id> threads;
    void OnSoundPlayEnd(Sound*) override
    {
        ++ends;
        threads.push_back(std::this_thread::get_id());
    }
    void OnSoundFadeEnd(Sound*) override { threads.push_back(std::this_thread::get_id()); }
};

// A 60 Hz frame loop until the time has passed.
void Frames(Clock::time_point until)
{
    while (Clock::now() < until) {
        SoundSystem::Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
}

double Since(Clock::time_point start, Clock::time_point t)
{
    return std::chrono::duration<double>(t - start).count();
}

} // namespace

TEST(SoundSystemSdl, DiskDriverWritesEachSoundAtItsTime)
{
    testing_support::TempDir dir;
    const std::string file = dir / "out.raw";
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    const std::string savedDriver = driver ? driver : "";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    sound::AudioDevice& dev = sound::AudioDevice::Instance();
    dev.Free();
    constexpr std::uint32_t kToneFrames = kRate / 10;
    ASSERT_TRUE(testing_support::WriteFile("snd/beep.wav", ToneWav(kToneFrames, 0.5)));

    // Made by its first user, the system opens the device.
    SoundSystem& ss = *SoundSystem::Instance();
    const Clock::time_point opened = Clock::now();
    ASSERT_TRUE(dev.IsOpen());
    ASSERT_EQ(dev.Frequency(), kRate);

    // A fire-and-forget beep at once, and a sound of our own 300 ms later.
    ss.PlaySound("snd/beep", 1.0f);
    const Clock::time_point firstAt = Clock::now();
    Frames(firstAt + std::chrono::milliseconds(300));
    std::unique_ptr<Sound> own(ss.CreateSound("snd/beep"));
    Heard heard;
    own->SetListener(&heard);
    own->Play();
    const Clock::time_point secondAt = Clock::now();
    Frames(secondAt + std::chrono::milliseconds(400));
    // Both ends were handed over by the frame loop's polls, on this thread.
    EXPECT_TRUE(ss.GetSounds().empty());
    EXPECT_EQ(heard.ends, 1);
    for (const std::thread::id& t : heard.threads)
        EXPECT_EQ(t, std::this_thread::get_id());
    const double ran = Since(opened, Clock::now());
    own.reset();
    delete SoundSystem::sm_pInstance;
    dev.Free(); // flushes the file
    if (driver)
        setenv("SDL_AUDIODRIVER", savedDriver.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");

    const std::string raw = testing_support::ReadFile(file);
    std::vector<float> samples(raw.size() / sizeof(float));
    std::memcpy(samples.data(), raw.data(), samples.size() * sizeof(float));
    const std::size_t frames = samples.size() / 2;
    EXPECT_NEAR(static_cast<double>(frames) / kRate, ran, 0.3);
    // The sounding stretches of the file: start and length.
    std::vector<std::pair<std::size_t, std::size_t>> bursts;
    constexpr std::size_t kGap = kRate / 20; // silence that separates two sounds
    for (std::size_t i = 0; i < frames; ++i) {
        if (std::max(std::fabs(samples[2 * i]), std::fabs(samples[2 * i + 1])) <= 1e-4f)
            continue;
        if (bursts.empty() || i > bursts.back().first + bursts.back().second + kGap)
            bursts.push_back({i, 0});
        bursts.back().second = i - bursts.back().first + 1;
    }
    ASSERT_EQ(bursts.size(), 2u);
    // The first within the device's first few buffers (a busy machine may
    // let the device run a little ahead of the loop)...
    EXPECT_LT(bursts[0].first, 8 * sound::kDeviceBufferFrames + std::size_t(Since(opened, firstAt) * kRate));
    // ...the second as long after it as the loop waited, give or take a few
    // buffers; each for its whole length.
    EXPECT_NEAR(static_cast<double>(bursts[1].first - bursts[0].first) / kRate, Since(firstAt, secondAt), 0.1);
    EXPECT_EQ(bursts[0].second, kToneFrames);
    EXPECT_EQ(bursts[1].second, kToneFrames);
}
