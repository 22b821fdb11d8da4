// Sound through the application's real frame loop, on SDL's disk audio
// driver (the mixed frames written to a file as a sound card would play
// them), in a child process on a private X server.
#include "ShellHarness.h"
#include "ShellTestApp.h"
#include "ToneOgg.h"

#include "App/OSX/PlatformApplication.h"
#include "sound/AudioDevice.h"
#include "sound/SoundSystem.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kRate = 44100;
constexpr double kTrackSeconds = 8.0;
constexpr double kAmplitude = 0.5;
// Longer than the music stream's buffer, which lasts two seconds without
// the frame's polls.
constexpr double kListenAfterSeconds = 5.0;
constexpr double kListenSeconds = 0.3;

std::string Failure(const shell_test::ChildResult& r)
{
    return "child exit " + std::to_string(r.exitCode) + "\n--- stdout\n" + r.out + "\n--- stderr\n" + r.err;
}

} // namespace

TEST(Sound, AMusicTrackStartedThroughTheFrameIsStillAudibleAfterFiveSeconds)
{
    testing_support::TempDir dir;
    const std::string raw = dir / "out.raw";
    const std::string resources = dir / "resources";
    std::filesystem::copy(shell_test::FixtureResources(), resources, std::filesystem::copy_options::recursive);
    const std::string track = shell_test::ToneOgg(kTrackSeconds, kAmplitude);
    ASSERT_FALSE(track.empty());
    ASSERT_TRUE(testing_support::WriteFile(resources + "/music/long.ogg", track));

    const shell_test::ChildResult r = shell_test::RunOnDisplay(1366, 768, [&] {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
        Clock::time_point started;
        int stateAtTheEnd = -1;
        shell_test::AppConfig config;
        config.resources = resources;
        config.onFrame = [&](int frame) {
            if (frame == 1) {
                // The game starts its music from a frame's update.
                SoundSystem::Instance()->PlayMusic("music/long.ogg");
                started = Clock::now();
                return;
            }
            if (Clock::now() - started >= std::chrono::duration<double>(kListenAfterSeconds + kListenSeconds + 0.2)) {
                stateAtTheEnd = sound::AudioDevice::Instance().ChannelIsActive(SoundSystem::Instance()->GetMusicStream());
                app::PlatformApplication::Shared().Terminate();
            }
        };
        return shell_test::RunScenario(config, [&](shell_test::ShellTestApp&) {
            app::PlatformApplication::Shared().Run();
            // Playing, neither stalled (its buffer run dry) nor stopped.
            EXPECT_EQ(sound::kActivePlaying, stateAtTheEnd);
            delete SoundSystem::sm_pInstance;
            sound::AudioDevice::Instance().Free(); // closes the file
        });
    });
    ASSERT_TRUE(r.finished) << Failure(r);
    ASSERT_EQ(0, r.exitCode) << Failure(r);

    const std::string bytes = testing_support::ReadFile(raw);
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    const std::size_t frames = samples.size() / 2;
    auto level = [&](std::size_t frame) { return std::max(std::fabs(samples[2 * frame]), std::fabs(samples[2 * frame + 1])); };
    std::size_t first = 0;
    while (first < frames && level(first) <= 1e-3f)
        ++first;
    ASSERT_LT(first, frames) << "nothing was heard";
    // Every 10 ms of the stretch heard five seconds into the track holds the
    // tone at its level.
    const std::size_t from = first + static_cast<std::size_t>(kListenAfterSeconds * kRate);
    const std::size_t to = from + static_cast<std::size_t>(kListenSeconds * kRate);
    ASSERT_LE(to, frames) << "the device ran " << static_cast<double>(frames) / kRate << " s";
    constexpr std::size_t kPiece = kRate / 100;
    for (std::size_t at = from; at + kPiece <= to; at += kPiece) {
        float peak = 0.0f;
        for (std::size_t i = at; i < at + kPiece; ++i)
            peak = std::max(peak, level(i));
        EXPECT_NEAR(kAmplitude, peak, 0.1) << "at " << static_cast<double>(at - first) / kRate << " s";
    }
}
